#pragma once

// Points and rectangles in the surveyor's order, Y before X, as older data and the symbol files hold them.
// Tolerances and lengths have the precision of the 48-bit real.

#include "platform/core/pixel_rect.h"

namespace kib {

/// The axis conventions: the national grid, the Gauss-Krüger grid and the mathematical plane.
enum class TSourSystem { JTSK, Gauss, Matematicky };

struct TSour {
    double Y = 0;
    double X = 0;

    bool operator==(const TSour&) const = default;
};

struct TObdelnik {
    TSour PH; ///< The upper right corner.
    TSour LD; ///< The lower left corner.

    bool operator==(const TObdelnik&) const = default;
};

/// A rectangle of pixels with both corners inside it.
struct TIntObdelnik {
    TPoint LH; ///< The smaller X and Y.
    TPoint PD; ///< The larger X and Y.
};

/// A vector with its length.
struct TVektor {
    double X = 0;
    double Y = 0;
    double Modul = 0;
};

/// The extent of the national grid of the former federation; `PH` holds the smaller values here.
inline constexpr TObdelnik ObdelnikCSFR{{150'000, 920'000}, {925'000, 1'340'000}};
inline constexpr TObdelnik ObdelnikInM{{1'500'000, 5'000}, {1'000'000, 1'000}};
inline constexpr TObdelnik ObdelnikInG{{500'000, 500'000}, {100'000, 100'000}};
inline constexpr TObdelnik Obdelnik00{};

TVektor DelejVektor(TSour from, TSour to);
/// The unsigned angle of two vectors, 0..π; 0 when one has no length.
double Uhel2Vektoru(const TVektor& first, const TVektor& second);

/// 0 when a coordinate is 1e20 or beyond, which stands for "not set".
double VzdalenostBodu(TSour a, TSour b);
TSour DejStred(TSour a, TSour b);
/// Closer than 0.00001 on both axes.
bool PrisneIdentickeBody(TSour a, TSour b);
/// Closer than 0.0001 on both axes.
bool IdentickeBody(TSour a, TSour b);
/// Closer than 0.0002 on both axes.
bool VolneIdentickeBody(TSour a, TSour b);
/// Equal to eight digits; never true for negative coordinates.
bool RealneIdentickeBody(TSour a, TSour b);

bool PrekryvOO(const TIntObdelnik& a, const TIntObdelnik& b);
bool BodVIObdelniku(TPoint point, const TIntObdelnik& rect);

double VyskaObdelniku(const TObdelnik& rect);
double SirkaObdelniku(const TObdelnik& rect);
TSour VratStred(const TObdelnik& rect);
/// More than 0.01 wide and high.
bool DobryObdelnik(const TObdelnik& rect);
/// Too thin to be good, but not turned inside out.
bool BodovyObdelnik(const TObdelnik& rect);

bool BodVObdelniku(TSour point, const TObdelnik& rect, double tolerance);
/// The same for the rectangle of two opposite corners in any order.
bool BodVObdelnikuSouradnicemi(TSour point, TSour corner1, TSour corner2, double tolerance);
bool PrekryvObdelniku(const TObdelnik& a, const TObdelnik& b, double tolerance);
/// Whether `inner` keeps at least `margin` from every side of `outer`.
bool ObdelnikUvnitrObdelniku(const TObdelnik& inner, const TObdelnik& outer, double margin);
bool ObdelnikRovnaSeObdelniku(const TObdelnik& a, const TObdelnik& b, double tolerance);
/// The same with 0.0001 added to the tolerance.
bool ShodneObdelniky(const TObdelnik& a, const TObdelnik& b, double tolerance);

/// Starts a circumscribed rectangle, which the next two routines widen.
void IniOpObdelnik(TObdelnik& rect);
/// A value of 1e19 or beyond leaves its axis alone.
void AktualizaceOpObdelnika(double y, double x, TObdelnik& rect);
void AktualizaceObdelnikemOpObdelnika(const TObdelnik& by, TObdelnik& rect);
void ZvetsiObdelnikDoStran(TObdelnik& rect, double margin);

void NastavMaxObdelnik(TObdelnik& rect);
bool JeToMaxObdelnik(const TObdelnik& rect);
/// Sets `ObdelnikInM`.
void NastavObdelnikCSFR(TObdelnik& rect);
bool NastavenObdelnikCSFR(const TObdelnik& rect);

} // namespace kib
