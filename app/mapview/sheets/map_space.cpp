/*
 * Builds, names and finds the sheets of the SMO system. Under the TSMO root stand the 50 sheets;
 * the 10, 5 and 2 sheets nest below them in columns, while the 25 sheets are direct children of a
 * 50 sheet. Column and row indices count from the north-east corner of a 50 sheet, westwards and
 * southwards. A point query finds the 50 sheet and derives the finer indices by arithmetic, so
 * names need no finer sheets, whereas sheet lookups return only what has been made. The copy
 * methods rebuild the finer sheets in a new object instead of copying them.
 */
#include "app/mapview/sheets/map_space.h"

#include "app/mapview/sheets/user_spaces.h"
#include "draw/geometry/coordinate_systems.h"
#include "draw/geometry/raw_block.h"
#include "draw/geometry/wcs_world.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_file.h"

namespace kib {
namespace {

// The size of an SMO 5 sheet is the step of the column and row indices: ten by ten of them fill a
// 50 sheet of 25000 by 20000.
constexpr double kWidth5 = 2500;
constexpr double kHeight5 = 2000;

QString ColRow(int col, int row)
{
    return QString::number(col) + '-' + QString::number(row);
}

// Leads from an SMO 5 index to that of the SMO 10 sheet around it, which is named by its even
// indices: 6 and 7 both give 6. A negative odd index also goes down, -1 to -2.
int Evened(int index)
{
    return index % 2 != 0 ? index - 1 : index;
}

/// The rectangle with its north-east corner at (maxX, maxY).
TDoubleRect FromNorthEast(double maxX, double maxY, double width, double height)
{
    return {maxX - width, maxY - height, maxX, maxY};
}

/// The first sheet of a column whose first sheet has that column, and then that row.
template <class Sheet>
Sheet* SheetByColRow(const TSpaceTree& tree, int col, int row)
{
    // The first sheet speaks for its whole column, so a column must hold sheets of one FCol only.
    // The cast to TSMO_2 works for the coarser sheets too, since they derive from it and share its
    // FCol and FRow.
    for (int index = 0; index < tree.GetColumnCount(); ++index) {
        const TSpaces* column = tree.GetColumn(index);
        if (!column || column->GetNoSpaces())
            continue;
        const auto* first = As<TSMO_2>(column->GetSpace(0));
        if (!first || first->FCol != col)
            continue;
        for (TElement* element : column->ElementsView())
            if (auto* sheet = As<Sheet>(element); sheet && sheet->FRow == row)
                return sheet;
    }
    return nullptr;
}

/// The number of an SMO 2 sheet by its half indices.
int SMO2Number(int col, int row)
{
    // Column 0 is the east half and row 0 the north half. The numbers run 1 north-west, 2
    // north-east, 3 south-west, 4 south-east, so column 1 with row 0 gives 1.
    if (col != 0)
        return row != 0 ? 3 : 1;
    return row != 0 ? 4 : 2;
}

} // namespace

KIB_PUBLISH(TMapSpace, "E_MSpace")
{
    p.Property("Jmeno", &Self::GetName, &Self::SetName).NotStored();
    p.Property("Zkratka", &Self::GetZkratka, &Self::SetZkratka);
    p.Computed("FullName", &Self::GetFullName);
    p.Computed("ColRowText", &Self::GetColRowText);
    p.Property("Cislo", &Self::GetCislo, &Self::SetCislo);
    p.Field("Selected", &Self::FSelected);
    p.Field("Touched", &Self::FTouched).NotStored();
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    // A computed property passes only the object, so each of the four sides needs its own lambda
    // with the side fixed in it.
    p.Computed("TopMSName", [](Self& s) { return s.GetNeighbourName(Side::Top); });
    p.Computed("BottomMSName", [](Self& s) { return s.GetNeighbourName(Side::Bottom); });
    p.Computed("LeftMSName", [](Self& s) { return s.GetNeighbourName(Side::Left); });
    p.Computed("RightMSName", [](Self& s) { return s.GetNeighbourName(Side::Right); });
    p.Computed("TopMSFullName", [](Self& s) { return s.GetNeighbourFullName(Side::Top); });
    p.Computed("BottomMSFullName", [](Self& s) { return s.GetNeighbourFullName(Side::Bottom); });
    p.Computed("LeftMSFullName", [](Self& s) { return s.GetNeighbourFullName(Side::Left); });
    p.Computed("RightMSFullName", [](Self& s) { return s.GetNeighbourFullName(Side::Right); });
    p.Computed("SelfCopyWithDetail", &Self::GetSelfCopyWithDetail);
    p.Computed("PageWidth", &Self::GetPageWidth);
    p.Computed("PageHeight", &Self::GetPageHeight);
    p.Alias("Abbrev", "Zkratka").Public();
    p.Alias("Number", "Cislo").Public();
    p.Computed("SMO", &Self::GetSMO).Public();
    p.Computed("ZTM", &Self::GetZTM).Public();
    p.Computed("TopMapSpace", [](Self& s) { return s.GetNeighbour(Side::Top); }).Public();
    p.Computed("BottomMapSpace", [](Self& s) { return s.GetNeighbour(Side::Bottom); }).Public();
    p.Computed("LeftMapSpace", [](Self& s) { return s.GetNeighbour(Side::Left); }).Public();
    p.Computed("RightMapSpace", [](Self& s) { return s.GetNeighbour(Side::Right); }).Public();
    p.Method("MakeDetail", &Self::MakeDetail);
}

KIB_PUBLISH(TSMO_2, "E_MSpace")
{
    p.Field("Col", &Self::FCol);
    p.Field("Row", &Self::FRow);
}

KIB_PUBLISH(TSMO_5, "E_MSpace")
{
    p.Method("Get_SMO_2_ByCR", &Self::Get_SMO_2_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_2_ByCR", &Self::Add_SMO_2_ByCR, {"aCol", "aRow"});
}

KIB_PUBLISH(TSMO_10, "E_MSpace")
{
    p.Method("Get_SMO_5_ByCR", &Self::Get_SMO_5_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_5_ByCR", &Self::Add_SMO_5_ByCR, {"aCol", "aRow"});
}

KIB_PUBLISH(TSMO_25, "E_MSpace")
{
    p.Method("Make5Detail", &Self::Make5Detail);
}

KIB_PUBLISH(TSMO_50, "E_MSpace")
{
    p.Computed("SelfCopyWithDetail10", &Self::GetSelfCopyWithDetail10);
    p.Computed("SelfCopyWithDetail25", &Self::GetSelfCopyWithDetail25);
    p.Method("Get_SMO_10_ByCR", &Self::Get_SMO_10_ByCR, {"aCol", "aRow"});
    p.Method("Get_SMO_5_ByCR", &Self::Get_SMO_5_ByCR, {"aCol", "aRow"});
    p.Method("Get_SMO_25_ByCR", &Self::Get_SMO_25_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_10_ByCR", &Self::Add_SMO_10_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_5_ByCR", &Self::Add_SMO_5_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_25_ByCR", &Self::Add_SMO_25_ByCR, {"aCol", "aRow"});
    p.Method("Add_SMO_25_ByNo", &Self::Add_SMO_25_ByNo, {"aNo"});
    p.Method("Make10Detail", &Self::Make10Detail);
    p.Method("Make25Detail", &Self::Make25Detail);
}

KIB_PUBLISH(TSMO, "E_MSpace")
{
    p.Command("SMO50ByScript", &Self::Create_SMO_50_ByScript);
    p.Command("AutoCreate50", &Self::SetAutoCreate50);
    p.Command("Create10DetailByEntity", &Self::SetCreate10DetailByEntity);
    p.Command("Create5DetailByEntity", &Self::SetCreate5DetailByEntity);
    p.Method("Create_SMO_50_ByScript", &Self::Create_SMO_50_ByScript, {"aScript"});
    p.Method("Add_SMO_50_ByName", &Self::Add_SMO_50_ByName, {"aCol", "aRow", "aAbbrev", "aName"});
    p.Method("Add_SMO_5_ByAbbrev", &Self::Add_SMO_5_ByAbbrev, {"aCol", "aRow", "aAbbrev"});
    p.Method("GetSMO_50", &Self::GetSMO_50, {"aX", "aY"});
    p.Method("GetSMO_25", &Self::GetSMO_25, {"aX", "aY"});
    p.Method("GetSMO_10", &Self::GetSMO_10, {"aX", "aY"});
    p.Method("GetSMO_5", &Self::GetSMO_5, {"aX", "aY"});
    p.Method("GetSMO_2", &Self::GetSMO_2, {"aX", "aY"});
    p.Method("GetUserMapSpace", &Self::GetUserMapSpace, {"aX", "aY"});
    // A second spelling of the same method; ExtraMap further down is a third name for it.
    p.Method("GeTUserMapSpace", &Self::GetUserMapSpace, {"aX", "aY"});
    // Each level by point: the sheet, its name and its full name, also under the names of the indexed
    // properties that older scripts use.
    static constexpr struct {
        SmoLevel level;
        const char* sheet;
        const char* getName;
        const char* name;
        const char* getFullName;
        const char* fullName;
    } levels[] = {
        {SmoLevel::SMO_50, "SMO_50", "GetSMO_50Name", "SMO_50Name", "GetSMO_50FullName", "SMO_50FullName"},
        {SmoLevel::SMO_25, "SMO_25", "GetSMO_25Name", "SMO_25Name", "GetSMO_25FullName", "SMO_25FullName"},
        {SmoLevel::SMO_10, "SMO_10", "GetSMO_10Name", "SMO_10Name", "GetSMO_10FullName", "SMO_10FullName"},
        {SmoLevel::SMO_5, "SMO_5", "GetSMO_5Name", "SMO_5Name", "GetSMO_5FullName", "SMO_5FullName"},
        {SmoLevel::SMO_2, "SMO_2", "GetSMO_2Name", "SMO_2Name", "GetSMO_2FullName", "SMO_2FullName"},
    };
    for (const auto& names : levels) {
        const SmoLevel at = names.level;
        // Each round ties one level to three lambdas. They capture the level by value, because
        // they are called after the loop has ended.
        const auto sheet = [at](Self& s, double x, double y) { return s.GetSheet(at, x, y); };
        const auto name = [at](Self& s, double x, double y) { return s.GetName(at, x, y); };
        const auto fullName = [at](Self& s, double x, double y) { return s.GetFullName(at, x, y); };
        p.Method(names.sheet, sheet, {"aX", "aY"});
        p.Method(names.getName, name, {"aX", "aY"});
        p.Method(names.name, name, {"aX", "aY"});
        p.Method(names.getFullName, fullName, {"aX", "aY"});
        p.Method(names.fullName, fullName, {"aX", "aY"});
    }
    p.Method("ExtraMap", &Self::GetUserMapSpace, {"aX", "aY"});
    p.Computed("WCS", &Self::GetWCS).Public();
    // The callers name an SMO 50 sheet and give SMO 5 indices; the finer levels are not looked up by name.
    p.Method("Add_SMO_10_ByAbbrev", [](Self&, int, int, const QString&) {}, {"aCol", "aRow", "aAbbrev"});
    p.Method("Add_SMO_2_ByAbbrev", [](Self&, int, int, const QString&) {}, {"aCol", "aRow", "aAbbrev"});
    // These names answer null whatever the arguments are.
    for (const char* lookup : {"Get_SMO_10_ByName", "Get_SMO_10_ByAbbrev", "Get_SMO_5_ByName",
                               "Get_SMO_5_ByAbbrev", "Get_SMO_2_ByName", "Get_SMO_2_ByAbbrev"})
        p.Method(lookup, [](Self&, const QString&, int, int) -> TMapSpace* { return nullptr; },
                 {"aName", "aCol", "aRow"});
    p.Method("Get_SMO_25_ByName", [](Self&, const QString&) -> TMapSpace* { return nullptr; }, {"aName"});
    p.Method("Get_SMO_50_ByName", &Self::Get_SMO_50_ByName, {"aName"});
    p.Method("Get_SMO_50_ByAbbrev", &Self::Get_SMO_50_ByAbbrev, {"aAbbrev"});
    p.Method("Get_SMO_25_ByAbbrev", &Self::Get_SMO_25_ByAbbrev, {"aAbbrev"});
}

// Every map space.

QString TMapSpace::GetFullName()
{
    auto* sheet50 = FindClassInOwners<TSMO_50>();
    return (sheet50 ? sheet50->GetName() : QString()) + "  " + GetColRowText();
}

// The width on paper: a sheet 2500 wide at scale 5000 gives 0.5. A scale of zero means no page
// size and gives 0 instead of a division by zero.
double TMapSpace::GetPageWidth() const
{
    return GetScale() != 0 ? GetRect()->GetWidth() / GetScale() : 0;
}

double TMapSpace::GetPageHeight() const
{
    return GetScale() != 0 ? GetRect()->GetHeight() / GetScale() : 0;
}

// Moves the centre of the sheet by one full sheet size, which lands at the centre of the neighbour
// and so far from any edge where two sheets meet. Y grows northwards, so the top side adds.
TDoubleCoord TMapSpace::NeighbourPoint(Side side) const
{
    const TDoubleCoord size = SheetSize();
    TDoubleCoord point = GetRect()->GetCenter();
    switch (side) {
    case Side::Top:
        point.Y += size.Y;
        break;
    case Side::Bottom:
        point.Y -= size.Y;
        break;
    case Side::Left:
        point.X -= size.X;
        break;
    case Side::Right:
        point.X += size.X;
        break;
    }
    return point;
}

// A level without a sheet size has no neighbours. Without this test a size of zero would leave the
// point at the sheet's own centre, and the sheet would be reported as its own neighbour.
TMapSpace* TMapSpace::GetNeighbour(Side side)
{
    return SheetSize().X > 0 ? LevelSheetAt(NeighbourPoint(side)) : nullptr;
}

QString TMapSpace::GetNeighbourName(Side side)
{
    return SheetSize().X > 0 ? LevelNameAt(NeighbourPoint(side)) : QString();
}

QString TMapSpace::GetNeighbourFullName(Side side)
{
    return SheetSize().X > 0 ? LevelFullNameAt(NeighbourPoint(side)) : QString();
}

TSMO* TMapSpace::GetSMO()
{
    return FindClassInOwners<TSMO>();
}

TZTM* TMapSpace::GetZTM()
{
    return FindClassInOwners<TZTM>();
}

Owned<TMapSpace> TMapSpace::GetSelfCopyWithDetail()
{
    Owned<TMapSpace> copy = OwnedAs<TMapSpace>(Class().New());
    // Only the TRectEntity part is assigned, so the sheets inside are not taken over by a
    // TMapSpace assignment; the fields of this class follow by hand.
    copy->TRectEntity::Assign(this);
    copy->SetName(GetName());
    copy->FZkratka = FZkratka;
    copy->FCislo = FCislo;
    // Comes last, because the finer sheets made there take their position and names from the
    // rectangle, name and abbreviation set above. Derived classes override this step to add their
    // indices.
    CopyInto(*copy);
    return copy;
}

void TMapSpace::CopyInto(TMapSpace& copy)
{
    copy.MakeDetail();
}

// The values carry no names in the stream, so the order here must match Save exactly: number,
// abbreviation, selection, scale.
void TMapSpace::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FCislo = reader.ReadInteger();
    FZkratka = reader.ReadString();
    FSelected = reader.ReadBoolean();
    SetScale(reader.ReadFloat());
}

void TMapSpace::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteInteger(FCislo);
    writer.WriteString(FZkratka);
    writer.WriteBoolean(FSelected);
    writer.WriteFloat(GetScale());
}

// SMO sheets.

int Get_SMO_25_No(int col, int row)
{
    if (col > 4 && row < 5)
        return 1;
    if (col < 5 && row < 5)
        return 2;
    // The two tests above have dealt with the northern rows, so the column alone decides here
    // between 4 and 3.
    if (col < 5 || row < 5)
        return 4;
    return 3;
}

// In the 5 sheet 3-2, the quarter numbered 4 reads "3-2 / 4"; without a 5 sheet among the owners
// only " / 4" is left.
QString TSMO_2::GetColRowText()
{
    auto* sheet5 = FindClassInOwners<TSMO_5>();
    return (sheet5 ? sheet5->GetColRowText() : QString()) + " / " + QString::number(FCislo);
}

// The search starts again from the root because a neighbour may lie in another 10 or 50 sheet. The
// Level of the sheet's class picks the kind of sheet; outside a TSMO tree the result is null.
TMapSpace* TSMO_2::LevelSheetAt(TDoubleCoord point)
{
    TSMO* root = GetSMO();
    return root ? root->GetSheet(Level(), point.X, point.Y) : nullptr;
}

// Needs only the 50 sheet at the point, so a neighbour that has not been made still gets a name
// even though LevelSheetAt returns null for it.
QString TSMO_2::LevelNameAt(TDoubleCoord point)
{
    TSMO* root = GetSMO();
    return root ? root->GetName(Level(), point.X, point.Y) : QString();
}

QString TSMO_2::LevelFullNameAt(TDoubleCoord point)
{
    TSMO* root = GetSMO();
    return root ? root->GetFullName(Level(), point.X, point.Y) : QString();
}

void TSMO_2::CopyInto(TMapSpace& copy)
{
    // The cast holds because the copy was made from this object's own class.
    auto& sheet = static_cast<TSMO_2&>(copy);
    sheet.FCol = FCol;
    sheet.FRow = FRow;
    // The indices must be in place first: TSMO_10 works out from FCol and FRow which sheets to
    // make.
    sheet.MakeDetail();
    // Blanked only after the detail is made, since a 5 sheet builds the names of its quarters from
    // its own name.
    sheet.SetName(" ");
}

void TSMO_2::LoadColRow(ValueReader& reader)
{
    ReadRawBlock(reader, FCol, FRow);
}

void TSMO_2::SaveColRow(ValueWriter& writer) const
{
    WriteRawBlock(writer, FCol, FRow);
}

void TSMO_2::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    LoadColRow(reader);
}

void TSMO_2::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    SaveColRow(writer);
}

QString TSMO_5::GetColRowText()
{
    return ColRow(FCol, FRow);
}

// The stored form has the column and the row twice.
void TSMO_5::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    LoadColRow(reader);
}

// The second pair has to stay in the stream: Load reads it again after the inherited part, and
// without it everything read afterwards would be shifted.
void TSMO_5::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    SaveColRow(writer);
}

TSMO_2* TSMO_5::Get_SMO_2_ByCR(int col, int row) const
{
    return SheetByColRow<TSMO_2>(*this, col, row);
}

// Returns the quarter already there or makes it. Here col and row are 0 or 1 within this sheet,
// not indices of the 50 sheet.
TSMO_2* TSMO_5::Add_SMO_2_ByCR(int col, int row)
{
    if (TSMO_2* existing = Get_SMO_2_ByCR(col, row))
        return existing;
    Owned<TSMO_2> sheet = Create_SMO_2();
    // For col 1 and row 0 the north-east corner moves 1250 west and stays at the north edge, which
    // is the north-west quarter, number 1.
    sheet->SetByDoubleRect(FromNorthEast(col != 0 ? GetMaxX() - 1250 : GetMaxX(),
                                         row != 0 ? GetMaxY() - 1000 : GetMaxY(), 1250, 1000));
    sheet->FCol = col;
    sheet->FRow = row;
    // The number has to be set before the name, which reads it back.
    sheet->SetCislo(SMO2Number(col, row));
    sheet->SetName(GetName() + " / " + QString::number(sheet->GetCislo()));
    sheet->SetZkratka(FZkratka);
    // The plain pointer is taken before Release empties the owner; from then on the tree holds the
    // sheet. The other Add methods do the same.
    TSMO_2* added = sheet.Get();
    AddSpace(sheet.Release());
    return added;
}

// Makes the quarters in the order 2, 4, 1, 3. Calling it again adds nothing, because existing
// quarters are found.
void TSMO_5::MakeDetail()
{
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 2; ++row)
            Add_SMO_2_ByCR(col, row);
}

TSMO_5* TSMO_10::Get_SMO_5_ByCR(int col, int row) const
{
    return SheetByColRow<TSMO_5>(*this, col, row);
}

// Takes the indices of the 50 sheet, not 0 and 1. They must belong to this sheet, that is FCol or
// FCol + 1 and FRow or FRow + 1, because only their parity places the new sheet.
TSMO_5* TSMO_10::Add_SMO_5_ByCR(int col, int row)
{
    if (TSMO_5* existing = Get_SMO_5_ByCR(col, row))
        return existing;
    Owned<TSMO_5> sheet = New_SMO_5();
    // An odd column is the west half and an odd row the south half: 7-2 in the 10 sheet 6-2 lies
    // north-west.
    sheet->SetByDoubleRect(FromNorthEast(col % 2 != 0 ? GetMaxX() - kWidth5 : GetMaxX(),
                                         row % 2 != 0 ? GetMaxY() - kHeight5 : GetMaxY(), kWidth5, kHeight5));
    sheet->FCol = col;
    sheet->FRow = row;
    sheet->SetName(FZkratka + ' ' + ColRow(col, row));
    sheet->SetZkratka(FZkratka);
    TSMO_5* added = sheet.Get();
    AddSpace(sheet.Release());
    return added;
}

void TSMO_10::MakeDetail()
{
    // FCol and FRow are even and name the north-east quarter, so the sheet 6-2 gets 6-2, 6-3, 7-2
    // and 7-3.
    for (int col = FCol; col <= FCol + 1; ++col)
        for (int row = FRow; row <= FRow + 1; ++row)
            Add_SMO_5_ByCR(col, row);
}

void TSMO_25::Make5Detail()
{
    TSMO* root = GetSMO();
    // The point lies 10 inside the south-west corner, because the corner itself is on an edge
    // shared with neighbouring sheets.
    TSMO_50* sheet50 = root ? root->GetSMO_50(GetMinX() + 10, GetMinY() + 10) : nullptr;
    if (!sheet50)
        return;
    // Covers five by five indices from the sheet's own first pair, for the north-west sheet
    // columns 5 to 9 and rows 0 to 4. The 5 sheets are looked up, not made, so they have to exist
    // in the 50 sheet beforehand.
    for (int col = FCol; col <= FCol + 4; ++col)
        for (int row = FRow; row <= FRow + 4; ++row)
            AddElement(sheet50->Get_SMO_5_ByCR(col, row));
}

void TSMO_25::CopyInto(TMapSpace& copy)
{
    auto& sheet = static_cast<TSMO_25&>(copy);
    sheet.FCol = FCol;
    sheet.FRow = FRow;
    if (TSMO* root = GetSMO()) {
        // The copy must hang under the root before its detail is made: Make5Detail looks for the
        // TSMO among the owners and returns at once without one.
        root->AddElement(&sheet);
        sheet.Make5Detail();
    }
    sheet.SetName(" ");
}

// Accepts any of the four index pairs that a 10 sheet covers; 7-3 finds the sheet 6-2.
TSMO_10* TSMO_50::Get_SMO_10_ByCR(int col, int row) const
{
    return SheetByColRow<TSMO_10>(*this, Evened(col), Evened(row));
}

TSMO_5* TSMO_50::Get_SMO_5_ByCR(int col, int row) const
{
    // The 10 sheet is found by the evened pair, but the pair handed on stays as it came, since it
    // names the 5 sheet.
    const TSMO_10* sheet10 = Get_SMO_10_ByCR(col, row);
    return sheet10 ? sheet10->Get_SMO_5_ByCR(col, row) : nullptr;
}

// Compares numbers, not indices, so all 25 pairs of a quadrant lead to the same sheet. The search
// runs over the direct elements, where Add_SMO_25 puts these sheets, and not over the columns.
TSMO_25* TSMO_50::Get_SMO_25_ByCR(int col, int row) const
{
    const int number = Get_SMO_25_No(col, row);
    for (TElement* element : ElementsView())
        if (auto* sheet = As<TSMO_25>(element); sheet && sheet->GetCislo() == number)
            return sheet;
    return nullptr;
}

TSMO_10* TSMO_50::Add_SMO_10_ByCR(int col, int row)
{
    // Evened before the search and the placing, so that every pair inside a 10 sheet yields the
    // same rectangle and name.
    col = Evened(col);
    row = Evened(row);
    if (TSMO_10* existing = Get_SMO_10_ByCR(col, row))
        return existing;
    Owned<TSMO_10> sheet = New_SMO_10();
    // Halving gives the steps of 5000 by 4000: the pair 6-2 has its corner 15000 west and 4000
    // south of the 50 sheet's north-east corner.
    sheet->SetByDoubleRect(
        FromNorthEast(GetMaxX() - (col / 2) * 5000, GetMaxY() - (row / 2) * 4000, 5000, 4000));
    sheet->FCol = col;
    sheet->FRow = row;
    sheet->SetName(FZkratka + ' ' + ColRow(col, row));
    sheet->SetZkratka(FZkratka);
    TSMO_10* added = sheet.Get();
    AddSpace(sheet.Release());
    return added;
}

TSMO_5* TSMO_50::Add_SMO_5_ByCR(int col, int row)
{
    // The 10 sheet in between is made when it is missing, so the chained call always has an object
    // to work on.
    return Add_SMO_10_ByCR(col, row)->Add_SMO_5_ByCR(col, row);
}

TSMO_25* TSMO_50::Add_SMO_25_ByCR(int col, int row)
{
    if (TSMO_25* existing = Get_SMO_25_ByCR(col, row))
        return existing;
    return Add_SMO_25_ByNo(Get_SMO_25_No(col, row));
}

// Adds a new sheet at each call; the search for an existing one is in Add_SMO_25_ByCR.
TSMO_25* TSMO_50::Add_SMO_25_ByNo(int number)
{
    Owned<TSMO_25> sheet = New_SMO_25();
    const double midX = GetMinX() + 12500;
    const double midY = GetMinY() + 10000;
    // Numbers 1 and 3 are the west half, 1 and 2 the north half, in agreement with Get_SMO_25_No.
    // The first indices follow from that: number 3 starts at column 5 and row 5 and fills the
    // south-west quarter.
    const bool west = number == 1 || number == 3;
    const bool north = number == 1 || number == 2;
    if (number >= 1 && number <= 4) {
        sheet->SetByDoubleRect({west ? GetMinX() : midX, north ? midY : GetMinY(), west ? midX : GetMaxX(),
                                north ? GetMaxY() : midY});
        sheet->FCol = west ? 5 : 0;
        sheet->FRow = north ? 0 : 5;
    }
    sheet->SetCislo(number);
    sheet->SetName(FZkratka + "25-" + QString::number(number));
    sheet->SetZkratka(FZkratka);
    TSMO_25* added = sheet.Get();
    Add_SMO_25(sheet.Release());
    return added;
}

// Goes in as a direct child at the front of the elements, not through AddSpace, which files sheets
// into columns.
void TSMO_50::Add_SMO_25(TSMO_25* sheet)
{
    if (NoElements())
        AddElement(sheet);
    else
        InsertElement(0, sheet);
}

void TSMO_50::Make10Detail()
{
    // A hundred pairs make 25 sheets: four pairs even out to the same one, and the later three
    // find it already there.
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            Add_SMO_10_ByCR(col, row);
}

void TSMO_50::Make25Detail()
{
    for (int number = 1; number <= 4; ++number)
        Add_SMO_25_ByNo(number);
}

void TSMO_50::MakeDetail()
{
    Make10Detail();
    Make25Detail();
}

// The counterpart of GetSelfCopyWithDetail for a 50 sheet that is to get one kind of finer sheet
// only; the member pointer says which.
Owned<TMapSpace> TSMO_50::CopyWith(void (TSMO_50::*detail)())
{
    Owned<TMapSpace> copy = OwnedAs<TMapSpace>(Class().New());
    copy->TRectEntity::Assign(this);
    // Needed before the detail step, because the names of the 10 and 25 sheets begin with the
    // abbreviation.
    copy->SetZkratka(FZkratka);
    copy->SetCislo(FCislo);
    auto& sheet = static_cast<TSMO_50&>(*copy);
    sheet.FCol = FCol;
    sheet.FRow = FRow;
    (sheet.*detail)();
    sheet.SetName(" ");
    return copy;
}

Owned<TMapSpace> TSMO_50::GetSelfCopyWithDetail10()
{
    return CopyWith(&TSMO_50::Make10Detail);
}

Owned<TMapSpace> TSMO_50::GetSelfCopyWithDetail25()
{
    return CopyWith(&TSMO_50::Make25Detail);
}

// The root.

void TSMO::Create()
{
    Inherited::Create();
    // In a world of another class FWCS stays empty, and ToInternal then falls back on changing the
    // signs.
    if (auto* world = As<TWCSWorld>(World()))
        FWCS = world->GetIDWCS(TJTSK::kID);
}

TDoubleCoord TSMO::ToInternal(double yJtsk, double xJtsk) const
{
    // JTSK axes run south and west while internal ones run north and east, so without a coordinate
    // system the two values are only negated.
    if (!FWCS)
        return {-yJtsk, -xJtsk};
    // The coordinate is converted in place and then read back.
    const auto corner = New<T2DCoordinate>(yJtsk, xJtsk);
    FWCS->RecalculateToICS(corner.Get());
    return {corner->GetX(), corner->GetY()};
}

TSMO_50* TSMO::Add_SMO_50_ByName(int col, int row, const QString& abbreviation, const QString& name)
{
    Owned<TSMO_50> sheet = New_SMO_50();
    // The indices count steps of 25000 by 20000 in JTSK. Column 30 and row 50 span 750000 to
    // 775000 and 1000000 to 1020000, which by plain negation becomes X -775000 to -750000 and Y
    // -1020000 to -1000000.
    const TDoubleCoord a = ToInternal(col * 25000.0, row * 20000.0);
    const TDoubleCoord b = ToInternal(col * 25000.0 + 25000, row * 20000.0 + 20000);
    // The conversion turns the axes round, so the first corner is no longer the minimum; Spanning
    // puts the two in order.
    sheet->SetByDoubleRect(TDoubleRect::Spanning(a, b));
    sheet->SetName(name);
    sheet->SetZkratka(abbreviation);
    TSMO_50* added = sheet.Get();
    Add_SMO_50(sheet.Release());
    return added;
}

// Reads a table of fixed-width fields: column and row of 2 characters, abbreviation of 4, name of
// up to 30. The first line is passed over, and the second sets where the fields start in every
// line.
void TSMO::Create_SMO_50_ByScript(const QString& fileName)
{
    const QStringList lines = ReadLines(fileName);
    struct Line {
        int col;
        int row;
        QString abbreviation;
        QString name;
    };
    std::vector<Line> sheets;
    qsizetype colStart = 0, rowStart = 0, abbreviationStart = 0, nameStart = 0;
    const auto skipBlanks = [](const QString& line, qsizetype position) {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t'))
            ++position;
        return position;
    };
    for (qsizetype number = 1; number < lines.size(); ++number) {
        const QString& line = lines[number];
        if (number == 1) {
            // Each field is sought behind the full width of the one before. In "30 50 ABCD Name"
            // the starts are 0, 3, 6 and 11. Later lines must keep this alignment, as they are cut
            // at the same positions.
            colStart = skipBlanks(line, 0);
            rowStart = skipBlanks(line, colStart + 2);
            abbreviationStart = skipBlanks(line, rowStart + 2);
            nameStart = skipBlanks(line, abbreviationStart + 4);
        }
        const std::optional<int> col = TryStrToInt(line.mid(colStart, 2));
        const std::optional<int> row = TryStrToInt(line.mid(rowStart, 2));
        // A line without both numbers stops the reading; the message counts lines from 1, hence
        // the added one.
        if (!col || !row)
            throw Error(QString("Seznam listů SMO %1: řádek %2 nezačíná sloupcem a řadou listu: \"%3\"")
                            .arg(fileName, QString::number(number + 1), line));
        sheets.push_back({*col, *row, line.mid(abbreviationStart, 4), line.mid(nameStart, 30)});
    }
    // Sheets are made only after all lines have been read, so a bad line leaves the tree as it
    // was.
    for (const Line& sheet : sheets)
        Add_SMO_50_ByName(sheet.col, sheet.row, sheet.abbreviation, sheet.name);
}

void TSMO::SetAutoCreate50(bool create)
{
    // Writing false does nothing; sheets already made stay.
    if (create)
        Create_SMO_50_ByScript(GetAbsolutePath("MAPLSMO.TXT"));
}

// An unknown abbreviation gives null. Otherwise the 5 sheet is returned, and it and the 10 sheet
// around it are made where they are missing.
TSMO_5* TSMO::Add_SMO_5_ByAbbrev(int col, int row, const QString& abbreviation)
{
    TSMO_50* sheet = Get_SMO_50_ByAbbrev(abbreviation);
    return sheet ? sheet->Add_SMO_5_ByCR(col, row) : nullptr;
}

SmoPlace TSMO::Locate(double x, double y) const
{
    SmoPlace place;
    // A damaged file may put a finer sheet where an SMO 50 sheet belongs: that is no sheet of this level.
    place.sheet = As<TSMO_50>(FindSpaceByCoord(x, y));
    if (!place.sheet)
        return place;
    const double east = place.sheet->GetMaxX();
    const double north = place.sheet->GetMaxY();
    // Distances are measured from the north-east corner and rounded before the division. A point
    // 8700 west and 5300 south of it gets column 3 and row 2, hence the 10 sheet 2-2 and the 25
    // sheet number 2. A distance of 2499.7 rounds to 2500 and already counts as column 1.
    place.col = static_cast<int>(RoundToEven(east - x) / 2500);
    place.row = static_cast<int>(RoundToEven(north - y) / 2000);
    place.col10 = Evened(place.col);
    place.row10 = Evened(place.row);
    place.no25 = Get_SMO_25_No(place.col, place.row);
    // What is left within the 5 sheet picks the quarter. For 8700 and 5300 the rests are 1200 and
    // 1300, so column half 0 and row half 1 give number 4. A rest slightly below zero, left by the
    // rounding above, rounds to 0 and stays in the first half.
    const qint64 half = RoundToEven(east - 2500.0 * place.col - x) / 1250;
    const qint64 halfRow = RoundToEven(north - 2000.0 * place.row - y) / 1000;
    place.no2 = SMO2Number(half != 0, halfRow != 0);
    return place;
}

TSMO_50* TSMO::GetSMO_50(double x, double y) const
{
    return As<TSMO_50>(FindSpaceByCoord(x, y));
}

// Does not search by rectangle: the indices from Locate give the number, and the sheet must
// already exist under it.
TSMO_25* TSMO::GetSMO_25(double x, double y) const
{
    const SmoPlace place = Locate(x, y);
    return place.sheet ? place.sheet->Get_SMO_25_ByCR(place.col, place.row) : nullptr;
}

TSMO_10* TSMO::GetSMO_10(double x, double y)
{
    // The level counts the depth in the tree, where 10 sheets come second below the 50 sheets and
    // 5 sheets third. A sheet of another class at that depth gives null.
    return As<TSMO_10>(FindLevelSpace(2, x, y));
}

TSMO_5* TSMO::GetSMO_5(double x, double y)
{
    return As<TSMO_5>(FindLevelSpace(3, x, y));
}

TMapSpace* TSMO::GetSheet(SmoLevel level, double x, double y)
{
    switch (level) {
    case SmoLevel::SMO_50:
        return GetSMO_50(x, y);
    case SmoLevel::SMO_25:
        return GetSMO_25(x, y);
    case SmoLevel::SMO_10:
        return GetSMO_10(x, y);
    case SmoLevel::SMO_5:
        return GetSMO_5(x, y);
    case SmoLevel::SMO_2:
        return GetSMO_2(x, y);
    }
    return nullptr;
}

TElement* TSMO::GetUserMapSpace(double x, double y)
{
    return FindSpaceOfClass(TUserMapSpace::StaticClass(), x, y);
}

// Built from the computed indices alone, so only the 50 sheet has to exist. With abbreviation
// "ABCD" and the place 3-2, quarter 4, the levels give "ABCD25-2", "ABCD 2-2", "ABCD 3-2" and
// "ABCD 3-2 / 4". The texts match the names given when the sheets are made.
QString TSMO::GetName(SmoLevel level, double x, double y) const
{
    const SmoPlace place = Locate(x, y);
    if (!place.sheet)
        return {};
    const QString abbreviation = place.sheet->GetZkratka();
    switch (level) {
    case SmoLevel::SMO_50:
        return place.sheet->GetName();
    case SmoLevel::SMO_25:
        return abbreviation + "25-" + QString::number(place.no25);
    case SmoLevel::SMO_10:
        return abbreviation + ' ' + ColRow(place.col10, place.row10);
    case SmoLevel::SMO_5:
        return abbreviation + ' ' + ColRow(place.col, place.row);
    case SmoLevel::SMO_2:
        return abbreviation + ' ' + ColRow(place.col, place.row) + " / " + QString::number(place.no2);
    }
    return {};
}

QString TSMO::GetFullName(SmoLevel level, double x, double y) const
{
    const SmoPlace place = Locate(x, y);
    // Only the 50 level says in words that there is no sheet; the finer levels return an empty
    // text.
    if (!place.sheet)
        return level == SmoLevel::SMO_50 ? "Není" : QString();
    // The finer levels have two spaces more than the SMO 50 full name.
    const QString name = place.sheet->GetName() + "  ";
    switch (level) {
    case SmoLevel::SMO_50:
        return name;
    // The 25 level has two spaces before its number, the three finer ones four before their
    // indices.
    case SmoLevel::SMO_25:
        return name + "25-" + QString::number(place.no25);
    case SmoLevel::SMO_10:
        return name + "  " + ColRow(place.col10, place.row10);
    case SmoLevel::SMO_5:
        return name + "  " + ColRow(place.col, place.row);
    case SmoLevel::SMO_2:
        return name + "  " + ColRow(place.col, place.row) + " / " + QString::number(place.no2);
    }
    return {};
}

void TSMO::GetSMONamesByCoord(double x, double y, Names& names) const
{
    names.name50 = names.name10 = names.name5 = names.name2 = " ";
    const SmoPlace place = Locate(x, y);
    if (!place.sheet)
        return;
    const QString abbreviation = place.sheet->GetZkratka();
    names.name50 = place.sheet->GetName();
    // Here the bare number, without the abbreviation and "25-" that GetName puts before it.
    names.name25 = QString::number(place.no25);
    names.name5 = abbreviation + ' ' + ColRow(place.col, place.row);
    names.name10 = abbreviation + ' ' + ColRow(place.col10, place.row10);
    // Only the ending that follows the 5 sheet's name in GetName, not a name that stands by
    // itself.
    names.name2 = " / " + QString::number(place.no2);
}

std::vector<TSMO_50*> TSMO::Sheets50() const
{
    std::vector<TSMO_50*> sheets;
    ForEachSpace([&](TSpaceTree& space) {
        if (auto* sheet = As<TSMO_50>(&space))
            sheets.push_back(sheet);
    });
    return sheets;
}

// Ignores case, unlike the search by abbreviation below, which must match exactly. If several
// sheets fit, the first in tree order is returned.
TSMO_50* TSMO::Get_SMO_50_ByName(const QString& name) const
{
    for (TSMO_50* sheet : Sheets50())
        if (sheet->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return sheet;
    return nullptr;
}

TSMO_50* TSMO::Get_SMO_50_ByAbbrev(const QString& abbreviation) const
{
    for (TSMO_50* sheet : Sheets50())
        if (sheet->GetZkratka() == abbreviation)
            return sheet;
    return nullptr;
}

// Gives the 50 sheets under the entity's bounding rectangle their 10 sheets, and with withSMO5
// also 5 sheets, and frees those outside it. An entity without a rectangle or an empty tree
// changes nothing.
void TSMO::CreateDetailByEntity(TElement* entity, bool withSMO5)
{
    auto* target = As<TRectEntity>(entity);
    if (!target || GetNoSpaces())
        return;
    const TDoubleRect area = target->GetDoubleRect();
    const auto overlaps = [&area](const TRectEntity& sheet) {
        return sheet.IsOverRegion(area.MinX, area.MinY, area.MaxX, area.MaxY);
    };
    for (int index = 0; index < GetColumnCount(); ++index) {
        TSpaces* column = GetColumn(index);
        // Testing the column's own bounds first saves looking at each of its sheets.
        if (!overlaps(*column))
            continue;
        for (TElement* element : column->Elements()) {
            auto* sheet50 = As<TSMO_50>(element);
            if (!sheet50 || !overlaps(*sheet50))
                continue;
            // The sheet is filled completely and then thinned out, so 10 sheets that existed
            // before are freed as well when they miss the area.
            sheet50->Make10Detail();
            // Four index pairs lead to each 10 sheet, so one freed at the first of them is looked
            // up again; the null check covers that.
            for (int col = 9; col >= 0; --col)
                for (int row = 9; row >= 0; --row)
                    if (TSMO_10* sheet10 = sheet50->Get_SMO_10_ByCR(col, row); sheet10 && !overlaps(*sheet10))
                        sheet10->Free();
            if (!withSMO5)
                continue;
            // Runs after the thinning, so only 10 sheets that touch the area are divided further.
            sheet50->ForEachSpace([&](TSpaceTree& space) {
                auto* sheet10 = As<TSMO_10>(&space);
                if (!sheet10 || !overlaps(*sheet10))
                    return;
                sheet10->MakeDetail();
                // The same fill and thin one level down. FCol and FRow with their successors are
                // the four pairs MakeDetail has just used, and only children of the visited 10
                // sheet are freed, not that sheet itself.
                for (int col = sheet10->FCol + 1; col >= sheet10->FCol; --col)
                    for (int row = sheet10->FRow + 1; row >= sheet10->FRow; --row)
                        if (TSMO_5* sheet5 = sheet10->Get_SMO_5_ByCR(col, row); sheet5 && !overlaps(*sheet5))
                            sheet5->Free();
            });
        }
    }
}

} // namespace kib
