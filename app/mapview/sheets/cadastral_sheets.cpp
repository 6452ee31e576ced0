/*
 * Keeps cadastral squares in a tree, finds one by name, number or point, and draws them. TMaps_SK
 * files each TMap_SK under a quadrant group and a column group. Names and SK coordinates become
 * numbers, and numbers become list positions, which needs sorted lists; map coordinates are tested
 * against rectangles and then corners, which needs those rectangles up to date. So SetSort and
 * SetUpdateAll belong between filling the tree and searching it. The searches share FActualMap,
 * the square found last, and TInterpretMap_SK fills the system's actual square in red.
 */
#include "app/mapview/sheets/cadastral_sheets.h"

#include "app/mapview/interprets/exact_class.h"
#include "draw/device/device.h"
#include "draw/geometry/coordinate.h"
#include "draw/geometry/segments.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

#include <cmath>
#include <limits>

namespace kib {
namespace {

// The position plus one is the quadrant number that the bounds rely on: 1 and 4 have x from 0 up,
// 1 and 2 have y from 0 up. Reordering the texts would rename squares already stored by number.
constexpr const char* kQuadrantTexts[] = {"VS", "ZS", "ZJ", "VJ"};

/// 1 to 4 by the first two characters; 0 for anything else.
int QuadrantOf(QStringView text)
{
    if (text.size() < 2)
        return 0;
    // Case does not matter and text after the second character is ignored, so "vs-IV-12" gives 1.
    // GetMapByName uses this to pass the whole name.
    const QString start = text.left(2).toString().toUpper();
    for (int quadrant = 1; quadrant <= 4; ++quadrant)
        if (start == kQuadrantTexts[quadrant - 1])
            return quadrant;
    return 0;
}

// Linear interpolation: 0 gives `from`, 1 gives `to`, and 0.25 between (0, 0) and (8, 4) gives (2,
// 1). The fraction is not clamped.
TDoubleCoord Along(TDoubleCoord from, TDoubleCoord to, double fraction)
{
    return {from.X + fraction * (to.X - from.X), from.Y + fraction * (to.Y - from.Y)};
}

/// The group of that name among the entity's elements, made when missing, with its index set.
TRectEntity* Group(TEntity& entity, const QString& name, int index)
{
    auto* group = As<TRectEntity>(entity.FindElementName(name));
    if (!group) {
        group = entity.Add<TRectEntity>();
        group->SetName(name);
    }
    group->FIndex = index;
    return group;
}

/// The element at the position counted from the first one's number; null outside the list.
template <class Number>
TElement* ByNumber(const TEntity* entity, int number, Number numberOf)
{
    // Get(0) below needs at least one element. Accepting null lets GetMapByQXRS chain its three
    // lookups and test only the last result.
    if (!entity || entity->NoElements())
        return nullptr;
    // The numbers come from the file: a difference of any two of them fits 64 bits.
    const qint64 position = qint64{number} - numberOf(entity->Get(0));
    // A direct access, not a search: the list has to be sorted by number and have no gaps or
    // duplicates. With a first row of 12, row 15 is taken from position 3; row 11 gives -1 and so
    // null.
    return position >= 0 && position < entity->Count() ? entity->Get(position) : nullptr;
}

int GroupIndex(const TElement* element)
{
    const auto* entity = As<TRectEntity>(element);
    return entity ? entity->FIndex : 0;
}

int RowOf(const TElement* element)
{
    const auto* square = As<TMap_SK>(element);
    return square ? square->FRow : 0;
}

} // namespace

// The number of the row that touches the x axis, on either side of it. Numbers fall with the
// distance from the axis: with code 1, row 33 is the nearest and row 30 starts three miles away.
int CadastralRowOrigin(int kladCode)
{
    return kladCode == 1 ? 33 : kladCode == 2 ? 32 : 45;
}

KIB_PUBLISH(TMap_SK, "e_SKmap")
{
    p.Field("Klad_Code", &Self::FKlad_Code);
    p.Field("Quadrant", &Self::FQuadrant);
    // The text properties are other views of the stored numbers, so only the numbers are stored:
    // writing "ZS" here sets Quadrant to 2.
    p.Property("Quadrant_Text", &Self::GetQuadrant_Text, &Self::SetQuadrant_Text).NotStored();
    p.Field("Column", &Self::FColumn);
    p.Property("Column_Text", &Self::GetColumn_Text, &Self::SetColumn_Text).NotStored();
    p.Field("Row", &Self::FRow);
    p.Field("Section", &Self::FSection);
    p.Field("X1", &Self::FX1);
    p.Field("Y1", &Self::FY1);
    p.Field("X2", &Self::FX2);
    p.Field("Y2", &Self::FY2);
    p.Field("X3", &Self::FX3);
    p.Field("Y3", &Self::FY3);
    p.Field("X4", &Self::FX4);
    p.Field("Y4", &Self::FY4);
    p.Computed("MinX_SK", &Self::GetMinX_SK);
    p.Computed("MinY_SK", &Self::GetMinY_SK);
    p.Computed("MaxX_SK", &Self::GetMaxX_SK);
    p.Computed("MaxY_SK", &Self::GetMaxY_SK);
    // Writing goes through SetName, which also reads the section that GetFullName appends.
    p.Property("FullName", &Self::GetFullName, &Self::SetName).NotStored();
    p.Command("ByGeometry", &Self::SetByGeometry);
    p.Method("CreateSection", &Self::CreateSection, {"aSection"});
    p.Method("SectionByXY", &Self::SectionByXY, {"aX", "aY"});
    p.Method("XY_SK_IsInside", &Self::XY_SK_IsInside, {"aX", "aY"});
    p.Method("Update", &Self::Update);
}

KIB_PUBLISH(TMaps_SK, "e_SKmap")
{
    p.Field("Klad_Code", &Self::FKlad_Code);
    p.Property("ActualMap", &Self::GetActualMap, &Self::SetActualMap).NotStored();
    p.Field("Sections", &Self::FSections).NotStored();
    p.Field("FindX", &Self::FFindX).NotStored();
    p.Field("FindY", &Self::FFindY).NotStored();
    p.Command("NextMap", &Self::SetNextMap);
    p.Command("Sort", &Self::SetSort);
    p.Command("UpdateAll", &Self::SetUpdateAll);
    p.Command("ResetSections", &Self::SetResetSections);
    p.Command("FindMapName", [](Self& s, const QString& name) { s.GetMapByName(name); });
    // FindX and FindY have to be set before this command, which takes only the flag. The returned
    // square is dropped here; a hit stays behind as the actual map.
    p.Command("FindMapXY", [](Self& s, bool find) {
        if (find)
            s.GetMapByXY(s.FFindX, s.FFindY);
    });
    p.Command("FindMapXY_SK", [](Self& s, bool find) {
        if (find)
            s.GetMapByXY_SK(s.FFindX, s.FFindY);
    });
    p.Method("GetMapByName", &Self::GetMapByName, {"Value"});
    p.Method("GetMapByXY", &Self::GetMapByXY, {"aX", "aY"});
    p.Method("GetMapByXY_SK", &Self::GetMapByXY_SK, {"aX", "aY"});
    p.Method("GetMapByQXRS", &Self::GetMapByQXRS, {"Q", "C", "R", "S"});
}

KIB_PUBLISH(TInterpretMap_SK, "e_SKmap")
{
    p.Field("ShowSections", &Self::FShowSections);
    p.Field("NoSelect", &Self::FNoSelect);
    p.Field("Color", &Self::FColor);
    p.Field("SectionsColor", &Self::FSectionsColor);
}

// Squares.

QString TMap_SK::GetName() const
{
    return GetQuadrant_Text() + '-' + GetColumn_Text() + '-' + QString::number(FRow);
}

void TMap_SK::SetName(const QString& name)
{
    // All four numbers are cleared first, because parsing stops at the first missing part:
    // "VS-IV-12-7" gives 1, 4, 12 and 7, while "VS-IV" leaves row and section at 0. FKlad_Code is
    // not part of the name and keeps its value.
    FQuadrant = FColumn = FRow = FSection = 0;
    const DelimitedText quadrant = ReadToDelimiterWithoutWS(name, u"-");
    if (quadrant.text.isEmpty())
        return;
    SetQuadrant_Text(quadrant.text);
    if (quadrant.delimiter != '-')
        return;
    const DelimitedText column = ReadToDelimiterWithoutWS(name, u"-", quadrant.next);
    if (column.text.isEmpty())
        return;
    SetColumn_Text(column.text);
    if (column.delimiter != '-')
        return;
    const DelimitedText row = ReadToDelimiterWithoutWS(name, u"-", column.next);
    if (row.text.isEmpty())
        return;
    FRow = TryStrToInt(row.text).value_or(0);
    if (row.delimiter != '-')
        return;
    const DelimitedText section = ReadToDelimiterWithoutWS(name, u"-", row.next);
    if (!section.text.isEmpty())
        FSection = TryStrToInt(section.text).value_or(0);
}

QString TMap_SK::GetQuadrant_Text() const
{
    // The range check guards the array, since the number can come from a file. The "?" reads back
    // as 0 through SetQuadrant_Text.
    return FQuadrant >= 1 && FQuadrant <= 4 ? kQuadrantTexts[FQuadrant - 1] : "?";
}

void TMap_SK::SetQuadrant_Text(const QString& text)
{
    FQuadrant = QuadrantOf(text);
}

QString TMap_SK::GetColumn_Text() const
{
    const QString roman = IntegerToRome(FColumn);
    return roman.isEmpty() ? "?" : roman;
}

void TMap_SK::SetColumn_Text(const QString& text)
{
    FColumn = RomeToInteger(text.toUpper());
}

QString TMap_SK::GetFullName() const
{
    return FSection > 0 ? GetName() + '-' + QString::number(FSection) : GetName();
}

int TMap_SK::RowOrigin() const
{
    return CadastralRowOrigin(FKlad_Code);
}

// Columns count from 1 away from the y axis: column 3 spans 2 to 3 miles in quadrants 1 and 4, and
// -3 to -2 in 2 and 3. The conversion to double comes before the arithmetic, so an extreme column
// from a file cannot overflow an int.
double TMap_SK::GetMinX_SK() const
{
    switch (FQuadrant) {
    case 1:
    case 4:
        return (double(FColumn) - 1) * kCadastralMile;
    case 2:
    case 3:
        return -double(FColumn) * kCadastralMile;
    default:
        return 0;
    }
}

double TMap_SK::GetMaxX_SK() const
{
    switch (FQuadrant) {
    case 1:
    case 4:
        return FColumn * kCadastralMile;
    case 2:
    case 3:
        return (1 - double(FColumn)) * kCadastralMile;
    default:
        return 0;
    }
}

// South of the origin the rows count away from it as in the north (see GetQCRSByXY_SK), so a southern
// square spans -(a - Row + 1) to -(a - Row) miles.
double TMap_SK::GetMinY_SK() const
{
    switch (FQuadrant) {
    case 1:
    case 2:
        // With code 1, row 30 starts at 33 - 30 = 3 miles in the north; in the south its lower
        // edge is at -(3 + 1) = -4 miles.
        return (RowOrigin() - double(FRow)) * kCadastralMile;
    case 3:
    case 4:
        return -(RowOrigin() - double(FRow) + 1) * kCadastralMile;
    default:
        return 0;
    }
}

bool TMap_SK::XY_SK_IsInside(double x, double y) const
{
    // All four edges count as inside, so a point on a shared edge belongs to both neighbours.
    return GetMinX_SK() <= x && x <= GetMaxX_SK() && GetMinY_SK() <= y && y <= GetMaxY_SK();
}

// Takes the corners from a polygon's extreme vertices: 1 has the greatest y, 2 the greatest x, 3
// the least y, 4 the least x. Vertices (-10, -1), (-2, -4), (-5, -12), (-13, -9) become corners 1
// to 4 in that order. This suits squares tilted against the axes; on a tie the first vertex wins.
// Anything but a TPolyElement is ignored.
void TMap_SK::SetByGeometry(TElement* geometry)
{
    auto* poly = As<TPolyElement>(geometry);
    if (!poly)
        return;
    // These starting values fit coordinates between -5000000 and 0; a vertex outside that range
    // may never replace them.
    FY1 = -5000000;
    FX2 = -5000000;
    FY3 = 0;
    FX4 = 0;
    for (int index = 0; index < poly->VertexCount(); ++index) {
        const TCoordinate* vertex = poly->GetVertex(index);
        if (!vertex)
            continue;
        const double x = vertex->GetX(), y = vertex->GetY();
        if (y > FY1)
            FX1 = x, FY1 = y;
        if (x > FX2)
            FX2 = x, FY2 = y;
        if (y < FY3)
            FX3 = x, FY3 = y;
        if (x < FX4)
            FX4 = x, FY4 = y;
    }
    Update();
}

void TMap_SK::Update()
{
    // No scan is needed, because corner 4 holds the least x, 3 the least y, 2 the greatest x and 1
    // the greatest y. Call this after every change of the corners, or the rectangle stays at the
    // old place.
    GetRect()->SetDoubleRect({FX4, FY3, FX2, FY1});
}

bool TMap_SK::IsHitByXY(double x, double y, double /*tolerance*/)
{
    const auto c = Corners();
    // Tests the tilted square itself, not its rectangle. Corners() runs round the square, while
    // TCorns is given the last two swapped: 1, 2, 4, 3. The tolerance has no effect.
    return InsideCorns({x, y}, TCorns{c[0], c[1], c[3], c[2]});
}

bool TMap_SK::IsHit(TCoordinate* point, double tolerance)
{
    return point && IsHitByXY(point->GetX(), point->GetY(), tolerance);
}

// Builds a new square for one of 20 sections, four across and five down, and hands it to the
// caller; null for other numbers. Section 7 has b = 2 and t = 1: the third strip along edge 1-2,
// the second from that edge towards 4-3.
Owned<TMap_SK> TMap_SK::CreateSection(int section) const
{
    if (section < 1 || section > 20)
        return nullptr;
    Owned<TMap_SK> square = New<TMap_SK>();
    square->FKlad_Code = FKlad_Code;
    square->SetName(GetName());
    // Has to follow SetName, which clears the section.
    square->FSection = section;
    const auto [p1, p2, p3, p4] = Corners();
    const int b = (section - 1) % 4;
    const int t = (section - 1) / 4;
    // First the strip is cut from the two opposite edges, then c1 to c4 divide its sides. The
    // corner order of the parent is kept, which Update depends on.
    const TDoubleCoord a1 = Along(p1, p2, b / 4.0), a2 = Along(p1, p2, (b + 1) / 4.0);
    const TDoubleCoord a4 = Along(p4, p3, b / 4.0), a3 = Along(p4, p3, (b + 1) / 4.0);
    const TDoubleCoord c1 = Along(a1, a4, t / 5.0), c4 = Along(a1, a4, (t + 1) / 5.0);
    const TDoubleCoord c2 = Along(a2, a3, t / 5.0), c3 = Along(a2, a3, (t + 1) / 5.0);
    square->FX1 = c1.X, square->FY1 = c1.Y;
    square->FX2 = c2.X, square->FY2 = c2.Y;
    square->FX3 = c3.X, square->FY3 = c3.Y;
    square->FX4 = c4.X, square->FY4 = c4.Y;
    square->Update();
    return square;
}

// The inverse of CreateSection: column 3 and row 2 give 3 + 4 * 1 = 7. The first dividing line
// that passes the test decides, and the last line of each loop is the far edge, so a point beyond
// it leaves section 0. The near edges 1-4 and 1-2 are not tested; GetMapByXY therefore checks the
// hit first.
void TMap_SK::SectionByXY(double x, double y)
{
    FSection = 0;
    const auto [p1, p2, p3, p4] = Corners();
    const TDoubleCoord point{x, y};
    int column = 0;
    for (int i = 1; i <= 4 && !column; ++i)
        if (JeVlevoOdPrimky(Along(p4, p3, i / 4.0), Along(p1, p2, i / 4.0), point))
            column = i;
    int row = 0;
    for (int j = 1; j <= 5 && !row; ++j)
        if (JeVlevoOdPrimky(Along(p1, p4, j / 5.0), Along(p2, p3, j / 5.0), point))
            row = j;
    if (column && row)
        FSection = column + 4 * (row - 1);
}

// Systems.

void TMaps_SK::SetNextMap(TElement* element)
{
    auto* square = As<TMap_SK>(element);
    if (!square)
        return;
    TRectEntity* quadrant = Group(*this, square->GetQuadrant_Text(), square->FQuadrant);
    TRectEntity* column = Group(*quadrant, square->GetColumn_Text(), square->FColumn);
    column->AddElement(square);
    square->FKlad_Code = FKlad_Code;
}

void TMaps_SK::SetSort(bool sort)
{
    if (!sort)
        return;
    // Sorts all three levels, quadrants and columns by FIndex and squares by row, as ByNumber
    // expects.
    const auto byIndex = [](TElement* a, TElement* b) { return GroupIndex(a) < GroupIndex(b); };
    SortElements(byIndex);
    for (auto* quadrant : ElementsOf<TRectEntity>()) {
        quadrant->SortElements(byIndex);
        for (auto* column : quadrant->ElementsOf<TRectEntity>())
            column->SortElements([](TElement* a, TElement* b) { return RowOf(a) < RowOf(b); });
    }
}

// Works from the squares outwards, so each group is updated after its members. GetMapByXY skips a
// whole group by its rectangle, so a stale one would hide its squares. The flag is ignored.
void TMaps_SK::SetUpdateAll(bool)
{
    for (auto* quadrant : ElementsOf<TRectEntity>()) {
        for (auto* column : quadrant->ElementsOf<TRectEntity>()) {
            for (auto* square : column->ElementsOf<TMap_SK>())
                square->Update();
            column->Update();
        }
        quadrant->Update();
    }
    Update();
}

void TMaps_SK::SetResetSections(bool reset)
{
    if (!reset)
        return;
    for (auto* quadrant : ElementsOf<TRectEntity>())
        for (auto* column : quadrant->ElementsOf<TRectEntity>())
            for (auto* square : column->ElementsOf<TMap_SK>())
                square->FSection = 0;
}

TMap_SK* TMaps_SK::GetMapByQXRS(int quadrant, int column, int row, int section)
{
    // The same square again needs no lookup, only its new section. Otherwise the actual map is
    // dropped first, so that a failed lookup leaves none.
    if (FActualMap && FActualMap->FQuadrant == quadrant && FActualMap->FColumn == column &&
        FActualMap->FRow == row) {
        FActualMap->FSection = section;
        return FActualMap;
    }
    FActualMap = nullptr;
    const auto* quadrantGroup = As<TEntity>(ByNumber(this, quadrant, GroupIndex));
    const auto* columnGroup = As<TEntity>(ByNumber(quadrantGroup, column, GroupIndex));
    auto* square = As<TMap_SK>(ByNumber(columnGroup, row, RowOf));
    if (!square)
        return nullptr;
    square->FSection = section;
    FActualMap = square;
    return square;
}

bool TMaps_SK::GetQCRSByXY_SK(double x, double y, Numbers& numbers) const
{
    if (x >= 0)
        numbers.quadrant = y >= 0 ? 1 : 4;
    else
        numbers.quadrant = y >= 0 ? 2 : 3;
    // Whole miles from the origin; a point farther than any square, or no number, lies in none.
    const auto miles = [](double coordinate) {
        // One below the int limit, because the column adds 1. NaN fails the comparison below and
        // ends here too, instead of in an undefined conversion.
        constexpr int kFarthest = std::numeric_limits<int>::max() - 1;
        const double whole = std::trunc(std::abs(coordinate) / kCadastralMile);
        return whole < kFarthest ? static_cast<int>(whole) : kFarthest;
    };
    // With code 1, x = 2.5 and y = 3.5 miles give column 3 and row 33 - 3 = 30, matching the
    // bounds in GetMinX_SK and GetMinY_SK. Points on an axis count to the side from 0 up.
    numbers.column = miles(x) + 1;
    numbers.row = CadastralRowOrigin(FKlad_Code) - miles(y);
    if (!FSections)
        numbers.section = 0;
    return true;
}

TMap_SK* TMaps_SK::GetMapByXY_SK(double x, double y)
{
    // A point on an edge of the actual square stays with it, although the numbers computed below
    // could name its neighbour.
    if (FActualMap && FActualMap->XY_SK_IsInside(x, y))
        return FActualMap;
    Numbers numbers;
    GetQCRSByXY_SK(x, y, numbers);
    return GetMapByQXRS(numbers.quadrant, numbers.column, numbers.row, numbers.section);
}

TMap_SK* TMaps_SK::GetMapByXY(double x, double y)
{
    const auto found = [&](TMap_SK* square) {
        if (FSections)
            square->SectionByXY(x, y);
        return square;
    };
    if (FActualMap && FActualMap->IsHitByXY(x, y, 0))
        return found(FActualMap);
    FActualMap = nullptr;
    if (!PointIsInside(x, y))
        return nullptr;
    for (auto* quadrant : ElementsOf<TRectEntity>()) {
        if (!quadrant->PointIsInside(x, y))
            continue;
        // Rectangles of tilted columns overlap, so a point can lie in several of them. A column
        // without a hit therefore does not end the search; the corners of a square decide.
        for (auto* column : quadrant->ElementsOf<TRectEntity>()) {
            if (!column->PointIsInside(x, y))
                continue;
            for (auto* square : column->ElementsOf<TMap_SK>()) {
                if (square->IsHitByXY(x, y, 0)) {
                    FActualMap = square;
                    return found(square);
                }
            }
        }
    }
    return nullptr;
}

// Needs quadrant, column and row, unlike SetName, and returns null for less, with no actual map
// left. "VS-IV-12-7" looks up 1, 4, 12 and 7; without the last part the found square's section
// becomes 0.
TMap_SK* TMaps_SK::GetMapByName(const QString& name)
{
    FActualMap = nullptr;
    const DelimitedText first = ReadToDelimiterWithoutWS(name, u"-");
    if (first.text.isEmpty() || first.delimiter != '-')
        return nullptr;
    const int quadrant = first.text.size() >= 2 ? QuadrantOf(name) : 0;
    const DelimitedText column = ReadToDelimiterWithoutWS(name, u"-", first.next);
    if (column.text.isEmpty() || column.delimiter != '-')
        return nullptr;
    const DelimitedText row = ReadToDelimiterWithoutWS(name, u"-", column.next);
    if (row.text.isEmpty())
        return nullptr;
    int section = 0;
    if (row.delimiter == '-')
        section = TryStrToInt(ReadToDelimiterWithoutWS(name, u"-", row.next).text).value_or(0);
    return GetMapByQXRS(quadrant, RomeToInteger(column.text.toUpper()), TryStrToInt(row.text).value_or(0),
                        section);
}

// Drawing.

bool TInterpretMap_SK::IsItsClass(TElement* element)
{
    // Exact classes only: derived ones and the TRectEntity groups are not accepted.
    return IsExactly<TMaps_SK>(element) || IsExactly<TMap_SK>(element);
}

void TInterpretMap_SK::Process(TElement* element)
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    // For the system itself only the actual square is painted, as a red area with no outline;
    // FNoSelect turns that off.
    if (auto* system = As<TMaps_SK>(element); system && IsExactly<TMaps_SK>(element)) {
        TMap_SK* actual = system->GetActualMap();
        if (FNoSelect || !actual)
            return;
        const auto ring = New<TEntity>();
        for (TDoubleCoord corner : actual->Corners())
            ring->Add<T2DCoordinate>(corner);
        // Repeats the first corner to close the ring.
        ring->Add<T2DCoordinate>(actual->Corners()[0]);
        device->SetBrush({clRed, TBrushStyle::bsSolid});
        device->SetPen({.Color = clRed, .Style = TPenStyle::psClear});
        device->PolyPolygon(ring);
        return;
    }
    auto* square = As<TMap_SK>(element);
    if (!square || !square->IsOverRegion(FRect.MinX, FRect.MinY, FRect.MaxX, FRect.MaxY))
        return;
    const auto [p1, p2, p3, p4] = square->Corners();
    const auto line = [device](TDoubleCoord from, TDoubleCoord to) {
        device->MoveTo(from.X, from.Y);
        device->LineTo(to.X, to.Y);
    };
    // Three lines one way and four the other give the 4 by 5 division of CreateSection. They come
    // before the outline, which then covers their ends.
    if (FShowSections) {
        device->SetPen({.Color = FSectionsColor});
        for (int i = 1; i <= 3; ++i)
            line(Along(p1, p2, i / 4.0), Along(p4, p3, i / 4.0));
        for (int j = 1; j <= 4; ++j)
            line(Along(p1, p4, j / 5.0), Along(p2, p3, j / 5.0));
    }
    device->SetPen({.Color = FColor});
    device->MoveTo(p1.X, p1.Y);
    device->LineTo(p2.X, p2.Y);
    device->LineTo(p3.X, p3.Y);
    device->LineTo(p4.X, p4.Y);
    device->LineTo(p1.X, p1.Y);
}

} // namespace kib
