/*
 * Measures and compares points and rectangles held with Y before X, converting them to the X-first
 * plane types where those already have the test. Lengths and margins are rounded to the 48-bit
 * real before use, while most fixed tolerances are compared directly. A circumscribed rectangle
 * starts inside out from IniOpObdelnik and is then widened value by value; huge coordinates mean
 * "not set" and are passed over.
 */
#include "draw/geometry/surveying.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

// A marker recognised by exact comparison, so setting and testing must share this constant.
constexpr TObdelnik kWholePlane{{9'999'999, 9'999'999}, {-9'999'999, -9'999'999}};

TDoubleCoord ToCoord(TSour point)
{
    // Members are named because the two types order them differently.
    return {point.X, point.Y};
}

TDoubleRect ToRect(const TObdelnik& rect, double margin = 0)
{
    // The corners are not sorted: a rectangle turned inside out stays so.
    return TDoubleRect{rect.LD.X, rect.LD.Y, rect.PH.X, rect.PH.Y}.Grown(RoundToReal48(margin));
}

/// The larger of the differences along the two axes.
double AxisGap(TSour a, TSour b)
{
    return std::max(std::abs(a.X - b.X), std::abs(a.Y - b.Y));
}

double CornerGap(const TObdelnik& a, const TObdelnik& b)
{
    return std::max(AxisGap(a.PH, b.PH), AxisGap(a.LD, b.LD));
}

void Widen(double& low, double& high, double value)
{
    value = RoundToReal48(value);
    if (std::abs(value) < RoundToReal48(1e19)) {
        // Both ends are tested, so the first value after IniOpObdelnik becomes the low and the
        // high one.
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

} // namespace

TVektor DelejVektor(TSour from, TSour to)
{
    const double x = RoundToReal48(to.X - from.X);
    const double y = RoundToReal48(to.Y - from.Y);
    // The length comes from the rounded components: 4 along X and 3 along Y give 5.
    return {x, y, RoundToReal48(std::sqrt(x * x + y * y))};
}

double Uhel2Vektoru(const TVektor& first, const TVektor& second)
{
    // Guards the divisions below. The stored lengths are trusted, so Modul must match X and Y, as
    // DelejVektor leaves it.
    if (std::abs(first.Modul) <= 1e-10 || std::abs(second.Modul) <= 1e-10)
        return 0;
    return Acos((first.X * second.X + first.Y * second.Y) / first.Modul / second.Modul);
}

double VzdalenostBodu(TSour a, TSour b)
{
    // The gap from the zero point is the largest absolute coordinate.
    if (std::max(AxisGap(a, {}), AxisGap(b, {})) >= 1e20)
        return 0;
    return RoundToReal48(Distance(ToCoord(a), ToCoord(b)));
}

TSour DejStred(TSour a, TSour b)
{
    return {(a.Y + b.Y) / 2, (a.X + b.X) / 2};
}

bool PrisneIdentickeBody(TSour a, TSour b)
{
    return AxisGap(a, b) < 0.00001;
}

bool IdentickeBody(TSour a, TSour b)
{
    return AxisGap(a, b) < 0.0001;
}

bool VolneIdentickeBody(TSour a, TSour b)
{
    return AxisGap(a, b) < 0.0002;
}

bool RealneIdentickeBody(TSour a, TSour b)
{
    const auto agree = [](double u, double v) {
        // The limit scales with the smaller value: 0.01 at 1,000,000. At zero it is 0, so two
        // zeros do not agree either.
        return std::abs(u - v) < RoundToReal48(std::min(u, v) / 1e8);
    };
    return agree(a.X, b.X) && agree(a.Y, b.Y);
}

bool PrekryvOO(const TIntObdelnik& a, const TIntObdelnik& b)
{
    // Both corners belong to the rectangle, so 0 to 4 and 4 to 8 share pixel 4.
    return a.LH.x() <= b.PD.x() && b.LH.x() <= a.PD.x() && a.LH.y() <= b.PD.y() && b.LH.y() <= a.PD.y();
}

bool BodVIObdelniku(TPoint point, const TIntObdelnik& rect)
{
    return PrekryvOO({point, point}, rect);
}

double VyskaObdelniku(const TObdelnik& rect)
{
    // Negative when the corners are swapped: -775,000 for `ObdelnikCSFR`.
    return RoundToReal48(rect.PH.Y - rect.LD.Y);
}

double SirkaObdelniku(const TObdelnik& rect)
{
    return RoundToReal48(rect.PH.X - rect.LD.X);
}

TSour VratStred(const TObdelnik& rect)
{
    return DejStred(rect.PH, rect.LD);
}

bool DobryObdelnik(const TObdelnik& rect)
{
    return rect.PH.Y - rect.LD.Y > 0.01 && rect.PH.X - rect.LD.X > 0.01;
}

bool BodovyObdelnik(const TObdelnik& rect)
{
    // A rectangle 5 wide and 0.005 high passes; one turned inside out fails both this test and
    // DobryObdelnik.
    return !DobryObdelnik(rect) && rect.LD.Y <= rect.PH.Y && rect.LD.X <= rect.PH.X;
}

bool BodVObdelniku(TSour point, const TObdelnik& rect, double tolerance)
{
    return ToRect(rect, tolerance).Contains(ToCoord(point));
}

bool BodVObdelnikuSouradnicemi(TSour point, TSour corner1, TSour corner2, double tolerance)
{
    const TDoubleRect box = TDoubleRect::Spanning(ToCoord(corner1), ToCoord(corner2));
    return box.Grown(RoundToReal48(tolerance)).Contains(ToCoord(point));
}

bool PrekryvObdelniku(const TObdelnik& a, const TObdelnik& b, double tolerance)
{
    // Only one side is widened, or the tolerance would count twice.
    return ToRect(a, tolerance).Overlaps(ToRect(b));
}

bool ObdelnikUvnitrObdelniku(const TObdelnik& inner, const TObdelnik& outer, double margin)
{
    // With `outer` from 0 to 10 and `inner` from 2 to 8, a margin of 1 fits as 1 to 9, while 3
    // gives -1 to 11 and fails.
    return ToRect(outer).Contains(ToRect(inner, margin));
}

bool ObdelnikRovnaSeObdelniku(const TObdelnik& a, const TObdelnik& b, double tolerance)
{
    return CornerGap(a, b) <= RoundToReal48(tolerance);
}

bool ShodneObdelniky(const TObdelnik& a, const TObdelnik& b, double tolerance)
{
    // At tolerance 0 a gap of 0.00005 passes here but not in ObdelnikRovnaSeObdelniku.
    return CornerGap(a, b) <= RoundToReal48(tolerance) + 0.0001;
}

void IniOpObdelnik(TObdelnik& rect)
{
    // The upper right corner gets the lowest values and the lower left the highest, so any usable
    // value replaces both.
    rect = {{-1e20, -1e20}, {1e20, 1e20}};
}

void AktualizaceOpObdelnika(double y, double x, TObdelnik& rect)
{
    Widen(rect.LD.Y, rect.PH.Y, y);
    Widen(rect.LD.X, rect.PH.X, x);
}

void AktualizaceObdelnikemOpObdelnika(const TObdelnik& by, TObdelnik& rect)
{
    // Two opposite corners carry all four sides. A rectangle fresh from IniOpObdelnik changes
    // nothing, as its values are beyond the limit.
    AktualizaceOpObdelnika(by.LD.Y, by.PH.X, rect);
    AktualizaceOpObdelnika(by.PH.Y, by.LD.X, rect);
}

void ZvetsiObdelnikDoStran(TObdelnik& rect, double margin)
{
    const TDoubleRect grown = ToRect(rect, margin);
    // Each corner is filled Y first.
    rect = {{grown.MaxY, grown.MaxX}, {grown.MinY, grown.MinX}};
}

void NastavMaxObdelnik(TObdelnik& rect)
{
    rect = kWholePlane;
}

bool JeToMaxObdelnik(const TObdelnik& rect)
{
    return rect == kWholePlane;
}

void NastavObdelnikCSFR(TObdelnik& rect)
{
    rect = ObdelnikInM;
}

bool NastavenObdelnikCSFR(const TObdelnik& rect)
{
    // Exact comparison: a rectangle widened since it was set is no longer recognised.
    return rect == ObdelnikInM;
}

} // namespace kib
