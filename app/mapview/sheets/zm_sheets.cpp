/*
 * Computes the corners and names of the ZM map sheets and draws their outlines. A sheet is
 * selected by one number for each level; the corners of the coarsest level come from a table, and
 * those of a finer level from dividing the sheet above it. The numbers, the corners and the scale
 * are the state shared by naming, searching and drawing, so the setters have to be called from the
 * coarsest level to the finest. The search by coordinates and the drawing walk through the sheets
 * with these same setters and thereby move the selection.
 */
#include "app/mapview/sheets/zm_sheets.h"

#include "app/mapview/interprets/exact_class.h"
#include "draw/device/device.h"
#include "draw/device/projection.h"
#include "draw/geometry/angles.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

/// The corner points of the 1:200 000 sheets in S-JTSK: X_jtsk, Y_jtsk by the index 10·row + column.
struct TablePoint {
    int index;
    double xJtsk;
    double yJtsk;
};

// Four entries bound one sheet: n and n + 1 on the north, n + 10 and n + 11 on the south.
// IsValidMap200 admits just the numbers whose four entries are all here, so the two must change
// together.
constexpr TablePoint ZM200Corners[] = {
    {1, 909652.431, 898025.984},   {2, 924005.96, 805128.319},    {3, 936890.985, 712015.612},
    {4, 948304.295, 618711.076},   {5, 958243.045, 525237.972},   {11, 984669.564, 910223.928},
    {12, 999206.329, 816140.335},  {13, 1012255.843, 721838.956}, {14, 1023814.856, 627343.298},
    {15, 1033880.484, 532676.92},  {16, 1042450.217, 437863.421}, {21, 1059686.696, 922421.873},
    {22, 1074406.698, 827152.352}, {23, 1087620.702, 731662.299}, {24, 1099325.417, 635975.52},
    {25, 1109517.92, 540115.869},  {26, 1118195.676, 444107.241}, {27, 1125356.52, 347973.572},
    {31, 1134703.829, 934619.816}, {32, 1149607.067, 838164.368}, {33, 1162985.561, 741485.642},
    {34, 1174835.977, 644607.742}, {35, 1185155.36, 547554.817},  {36, 1193941.137, 450351.061},
    {37, 1201191.119, 353020.707}, {42, 1224807.436, 849176.384}, {43, 1238350.418, 751308.986},
    {44, 1250346.538, 653239.964}, {45, 1260792.797, 554993.765}, {46, 1269686.596, 456594.881},
};

// X_jtsk grows to the south and Y_jtsk to the west, so the axes are swapped and negated to get X
// to the east and Y to the north. Index 1 gives X -898025.984 and Y -909652.431.
TDoubleCoord TableCorner(int index)
{
    for (const TablePoint& point : ZM200Corners)
        if (point.index == index)
            return {-point.yJtsk, -point.xJtsk};
    return {};
}

TDoubleCoord Mid(TDoubleCoord a, TDoubleCoord b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

TDoubleCoord Along(TDoubleCoord from, TDoubleCoord to, double fraction)
{
    return {from.X + fraction * (to.X - from.X), from.Y + fraction * (to.Y - from.Y)};
}

QString TwoDigits(int number)
{
    return QString::number(number).rightJustified(2, '0');
}

// The sheets are skewed quadrilaterals, so no two corners alone are sure to give the bounds.
TDoubleRect BoxOf(const TCorns& corners)
{
    TDoubleRect box = TDoubleRect::Empty();
    for (TDoubleCoord corner : corners)
        box.Include(corner);
    return box;
}

} // namespace

KIB_PUBLISH(TMapsZM, "E_zm")
{
    p.Field("Color", &Self::FColor);
    p.Field("PenWidth", &Self::FPenWidth);
    p.Field("PenStyle", &Self::FPenStyle);
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    // Listed from the coarsest level to the finest, the order in which the setters have to run.
    p.Property("Map200", &Self::GetMap200, &Self::SetMap200);
    p.Property("Map100", &Self::GetMap100, &Self::SetMap100);
    p.Property("Map50", &Self::GetMap50, &Self::SetMap50);
    p.Property("Map25", &Self::GetMap25, &Self::SetMap25);
    p.Property("Map10", &Self::GetMap10, &Self::SetMap10);
    // Not stored, since the name is made up from the scale and the level numbers above.
    p.Property("MapName", &Self::GetMapName, &Self::SetMapName).NotStored();
    p.Computed("ZMCenterX", &Self::GetZMCenterX);
    p.Computed("ZMCenterY", &Self::GetZMCenterY);
    p.Computed("Angle", &Self::GetAngle);
    p.Method("GetXCorn", &Self::GetXCorn, {"aIndex"});
    p.Method("GetYCorn", &Self::GetYCorn, {"aIndex"});
    p.Method("GetNameByCoords", &Self::GetNameByCoords, {"X", "Y"});
}

KIB_PUBLISH(TInterpretZM, "E_zm") {}

// Corners go north-west, north-east, south-west, south-east, and the result keeps that order so
// that it can be divided again. Quarters are numbered the same way. The default branch serves
// quarter 4; the setters reject numbers outside 1 to 4 before they call this.
TCorns QuarterCorners(const TCorns& c, int quarter)
{
    const TDoubleCoord m12 = Mid(c[0], c[1]), m34 = Mid(c[2], c[3]);
    const TDoubleCoord m13 = Mid(c[0], c[2]), m24 = Mid(c[1], c[3]);
    // The middle of the two midpoints is the mean of all four corners, so the quarters meet in one
    // point without gaps.
    const TDoubleCoord g = Mid(m12, m34);
    switch (quarter) {
    case 1:
        return {c[0], m12, m13, g};
    case 2:
        return {m12, c[1], g, m24};
    case 3:
        return {m13, g, c[2], m34};
    default:
        return {g, m24, m34, c[3]};
    }
}

// Parts run by rows of five from the north-west. Part 7 gives k = 2 and j = 1, the second column
// of the second row; part 10 has remainder 0 and so takes k = 5, still with j = 1.
TCorns Corners25(const TCorns& c, int part)
{
    const int k = part % 5 == 0 ? 5 : part % 5;
    const int j = (part - 1) / 5;
    const auto top = [&](int t) { return Along(c[0], c[1], t / 5.0); };
    const auto bottom = [&](int t) { return Along(c[2], c[3], t / 5.0); };
    // First goes along the northern and southern edges to the column, then down between those two
    // points to the row, so neighbouring parts share their corners even in a skewed sheet.
    const auto at = [&](int column, int row) { return Along(top(column), bottom(column), row / 5.0); };
    return {at(k - 1, j), at(k, j), at(k - 1, j + 1), at(k, j + 1)};
}

void TMapsZM::Create()
{
    Inherited::Create();
    FScale = 200000;
    // The numbers that are no sheets leave the corners of the last one, so this ends with the bounds of all.
    for (int number = 1; number <= 58; ++number) {
        // Number 1 is a sheet, so the corners are set before they are first included. Number 58 is
        // none, so the loop ends with no 1:200 000 sheet selected, while the corners are still
        // those of sheet 35.
        SetMap200(number);
        TDoubleRect bounds = GetDoubleRect();
        for (TDoubleCoord corner : FCorners[L200])
            bounds.Include(corner);
        GetRect()->SetDoubleRect(bounds);
    }
}

bool TMapsZM::IsValidMap200(int number)
{
    return (number >= 1 && number <= 4) || (number >= 11 && number <= 15) || (number >= 21 && number <= 26) ||
           (number >= 32 && number <= 35);
}

// A number that is no sheet leaves 0 and the former corners. The finer levels are not touched, so
// they have to be set again after a change here to lie in the new sheet. Number 12 takes the table
// entries 12, 13, 22 and 23.
void TMapsZM::SetMap200(int number)
{
    FMap[L200] = 0;
    if (!IsValidMap200(number))
        return;
    FMap[L200] = number;
    FCorners[L200] = {TableCorner(number), TableCorner(number + 1), TableCorner(number + 10),
                      TableCorner(number + 11)};
}

void TMapsZM::SetMap100(int quarter)
{
    FMap[L100] = 0;
    // The level above is checked because its corners are divided below; with none selected they
    // would belong to an earlier sheet.
    if (!IsValidMap200(FMap[L200]) || quarter < 1 || quarter > 4)
        return;
    FMap[L100] = quarter;
    FCorners[L100] = QuarterCorners(FCorners[L200], quarter);
}

void TMapsZM::SetMap50(int quarter)
{
    FMap[L50] = 0;
    if (FMap[L100] < 1 || FMap[L100] > 4 || quarter < 1 || quarter > 4)
        return;
    FMap[L50] = quarter;
    FCorners[L50] = QuarterCorners(FCorners[L100], quarter);
}

void TMapsZM::SetMap25(int quarter)
{
    FMap[L25] = 0;
    if (FMap[L50] < 1 || FMap[L50] > 4 || quarter < 1 || quarter > 4)
        return;
    FMap[L25] = quarter;
    FCorners[L25] = QuarterCorners(FCorners[L50], quarter);
}

// Divides the 1:50 000 sheet, not the 1:25 000 one: the two finest levels are alternatives beside
// each other, and neither depends on the other.
void TMapsZM::SetMap10(int part)
{
    FMap[L10] = 0;
    if (FMap[L50] < 1 || FMap[L50] > 4 || part < 1 || part > 25)
        return;
    FMap[L10] = part;
    FCorners[L10] = Corners25(FCorners[L50], part);
}

// With the numbers 12, 3, 4 and then 1 or 7, the name is "12" at 1:200 000, "12-3" at 1:100 000,
// "12-34" at 1:50 000, "12-341" at 1:25 000 and "12-34-07" at 1:10 000. A level that is not
// selected shows as 0.
QString TMapsZM::GetMapName() const
{
    if (!IsValidMap200(FMap[L200]))
        return {};
    QString name = TwoDigits(FMap[L200]);
    if (FScale < 200000)
        name += '-' + QString::number(FMap[L100]);
    if (FScale < 100000)
        name += QString::number(FMap[L50]);
    if (FScale == 25000)
        name += QString::number(FMap[L25]);
    else if (FScale == 10000)
        name += '-' + TwoDigits(FMap[L10]);
    return name;
}

// Reads only the 1:10 000 form. "12-34-07" gives 12 from position 0, 3 from position 3, 4 from
// position 4 and 07 from position 6; the characters between are not checked.
void TMapsZM::SetMapName(const QString& name)
{
    FScale = 10000;
    const struct {
        qsizetype start;
        qsizetype length;
        void (TMapsZM::*set)(int);
    } fields[] = {{0, 2, &TMapsZM::SetMap200},
                  {3, 1, &TMapsZM::SetMap100},
                  {4, 1, &TMapsZM::SetMap50},
                  {6, 2, &TMapsZM::SetMap10}};
    for (const auto& field : fields) {
        // A part that is no number stops the reading, with the scale and the levels before it
        // already changed. A number out of range gives no message; its setter leaves 0, and the
        // finer setters then do the same.
        const std::optional<int> number = TryStrToInt(name.mid(field.start, field.length));
        if (!number) {
            ShowMessage("Špatné jméno mapy ZM: " + name);
            return;
        }
        (this->*field.set)(*number);
    }
}

const TCorns& TMapsZM::CurrentCorners() const
{
    switch (FScale) {
    case 10000:
        return FCorners[L10];
    case 25000:
        return FCorners[L25];
    case 100000:
        return FCorners[L100];
    case 200000:
        return FCorners[L200];
    // Takes 1:50 000 and also each scale that is not listed.
    default:
        return FCorners[L50];
    }
}

// The index counts from 1: north-west, north-east, south-west, south-east. Others give 0.
double TMapsZM::GetXCorn(int index) const
{
    return index >= 1 && index <= 4 ? CurrentCorners()[index - 1].X : 0;
}

double TMapsZM::GetYCorn(int index) const
{
    return index >= 1 && index <= 4 ? CurrentCorners()[index - 1].Y : 0;
}

double TMapsZM::GetZMCenterX() const
{
    const TCorns& c = CurrentCorners();
    return (c[0].X + c[1].X + c[2].X + c[3].X) / 4;
}

double TMapsZM::GetZMCenterY() const
{
    const TCorns& c = CurrentCorners();
    return (c[0].Y + c[1].Y + c[2].Y + c[3].Y) / 4;
}

double TMapsZM::GetAngle() const
{
    const TCorns& c = CurrentCorners();
    // The direction of the southern edge, from its western to its eastern corner. For sheet 1 the
    // differences are 94083.593 in X and -14536.765 in Y, so the edge falls towards the east.
    return ATan2M(c[3].X - c[2].X, c[3].Y - c[2].Y);
}

// Descends only into a sheet that holds the point and stops at the level of the scale: at 100000
// it passes the first test and returns after finding the quarter. The setters leave the found
// sheet selected, which is what GetMapName reads. A point in no sheet gives an empty name.
QString TMapsZM::GetNameByCoords(double x, double y)
{
    const TDoubleCoord point{x, y};
    const auto inside = [&](Level level) { return InsideCorns(point, FCorners[level]); };
    // Each call of the setter recomputes the corners that inside then tests, and a hit ends the
    // loop with that part still selected.
    const auto findPart = [&](Level level, int count, void (TMapsZM::*set)(int)) {
        for (int part = 1; part <= count; ++part) {
            (this->*set)(part);
            if (inside(level))
                return true;
        }
        return false;
    };
    // 35 is the last valid number. Those in between that are no sheets keep the corners of the
    // sheet before them.
    for (int number = 1; number <= 35; ++number) {
        SetMap200(number);
        if (!inside(L200))
            continue;
        if (FScale > 100000)
            return GetMapName();
        for (int quarter = 1; quarter <= 4; ++quarter) {
            SetMap100(quarter);
            if (!inside(L100))
                continue;
            if (FScale > 50000)
                return GetMapName();
            for (int quarter50 = 1; quarter50 <= 4; ++quarter50) {
                SetMap50(quarter50);
                if (!inside(L50))
                    continue;
                if (FScale == 25000 && findPart(L25, 4, &TMapsZM::SetMap25))
                    return GetMapName();
                if (FScale == 10000 && findPart(L10, 25, &TMapsZM::SetMap10))
                    return GetMapName();
                if (FScale != 25000 && FScale != 10000)
                    return GetMapName();
            }
        }
    }
    return {};
}

// Drawing.

bool TInterpretZM::IsCornersVisible(const TCorns& corners) const
{
    // Compares bounding boxes, so a skewed sheet just outside the view may pass; that costs only a
    // needless outline. FRegion is set by DoIt.
    return BoxOf(corners).Overlaps(FRegion);
}

// The corners are stored by rows, so the outline goes 0, 1, 3, 2 and back to 0; in index order the
// lines would cross.
void TInterpretZM::DrawCorners(const TCorns& c) const
{
    TDevice& device = *GetDevice();
    device.MoveTo(c[0].X, c[0].Y);
    device.LineTo(c[1].X, c[1].Y);
    device.LineTo(c[3].X, c[3].Y);
    device.LineTo(c[2].X, c[2].Y);
    device.LineTo(c[0].X, c[0].Y);
}

void TInterpretZM::DoIt()
{
    // Taken before the inherited run, as the visibility test depends on it. Without a device the
    // region is a default one and Process draws nothing.
    FRegion = GetDevice() ? GetDevice()->GetProjection()->GetModelView() : TDoubleRect{};
    Inherited::DoIt();
}

bool TInterpretZM::QProcessBefore(TElement* element)
{
    // Classes derived from TMapsZM are not accepted here.
    return IsExactly<TMapsZM>(element);
}

void TInterpretZM::Process(TElement* element)
{
    auto* zm = As<TMapsZM>(element);
    TDevice* device = GetDevice();
    if (!zm || !device)
        return;
    // Finer levels appear as this value falls: 1:200 000 sheets up to 8000000, 1:100 000 below
    // 4000000, 1:50 000 below 2000000, 1:25 000 below 1000000 and 1:10 000 below 400000. The
    // element's own scale limits the depth as well.
    const double viewScale = device->GetProjection()->GetScale();
    if (viewScale > 8000000)
        return;
    // The width is rounded and kept at 1 or more, so 0.4 still gives a pen of 1 and 2.5 gives 2.
    device->SetPen({zm->FColor, std::max(1, static_cast<int>(RoundToEven(zm->FPenWidth))), zm->FPenStyle,
                    TPenMode::pmCopy});
    // Draws the current sheet of the level when it shows, and answers whether it did.
    const auto draw = [&](TMapsZM::Level level) {
        const TCorns& corners = zm->Corners(level);
        if (!IsCornersVisible(corners))
            return false;
        DrawCorners(corners);
        return true;
    };
    const int scale = zm->GetScale();
    zm->SetMap100(0);
    zm->SetMap50(0);
    zm->SetMap25(0);
    zm->SetMap10(0);
    for (int number = 1; number <= 35; ++number) {
        // SetMap200 would keep the former corners for such a number, and sheet 4 would be drawn
        // again for 5 to 10.
        if (!TMapsZM::IsValidMap200(number))
            continue;
        zm->SetMap200(number);
        // draw stands first so that the sheet is outlined even when its quarters are not wanted. A
        // sheet out of view ends the descent, as its parts lie inside it.
        if (draw(TMapsZM::L200) && scale <= 100000 && viewScale < 4000000) {
            for (int quarter = 1; quarter <= 4; ++quarter) {
                zm->SetMap100(quarter);
                // Again drawn before the other tests, which decide only about going deeper.
                if (!draw(TMapsZM::L100) || scale > 50000 || viewScale >= 2000000)
                    continue;
                for (int quarter50 = 1; quarter50 <= 4; ++quarter50) {
                    zm->SetMap50(quarter50);
                    if (!draw(TMapsZM::L50))
                        continue;
                    if (scale == 25000 && viewScale < 1000000)
                        for (int part = 1; part <= 4; ++part) {
                            zm->SetMap25(part);
                            draw(TMapsZM::L25);
                        }
                    if (scale == 10000 && viewScale < 400000)
                        for (int part = 1; part <= 25; ++part) {
                            zm->SetMap10(part);
                            draw(TMapsZM::L10);
                        }
                }
            }
        }
        // Clears the quarter, so that it does not stay paired with the next sheet.
        zm->SetMap100(0);
    }
}

} // namespace kib
