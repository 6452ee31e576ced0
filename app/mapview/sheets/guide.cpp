/*
 * Keeps a guide reduced to the sheets the user has selected and holds its other parts together. A
 * cleanup is handed down by the 50 and 25 pages to the sheets inside them, while the 10 and 5
 * pages free their unselected sheets themselves. The user map spaces, the ZM space, the ZM sheets
 * and the drawing are children of the guide, which EnsureParts finds or makes when one of the two
 * kept in fields is read.
 */
#include "app/mapview/sheets/guide.h"

#include "app/mapview/sheets/zm_sheets.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"

namespace kib {
namespace {

const QString kVectorsName = "Vektorová kresba průvodce";
const QString kUserSpacesName = "Uživatelské mapové prostory";

/// Frees the sheets of each column that are not selected, the last first, and then the emptied columns.
void FreeUnselected(TSpaceTree& page)
{
    // Counting down keeps the indices still to be visited valid while columns are removed from the
    // matrix; the rows below go backwards for the same reason.
    for (int index = page.GetColumnCount() - 1; index >= 0; --index) {
        TSpaces* column = page.GetColumn(index);
        if (!column)
            continue;
        for (int row = column->Count() - 1; row >= 0; --row)
            if (auto* sheet = As<TMapSpace>(column->Get(row)); sheet && !sheet->FSelected)
                column->FreeElement(sheet);
        // A column that still holds a space stays, as does any element in it that is not a
        // TMapSpace.
        if (column->GetNoSpaces())
            page.GetMatrix()->FreeElement(column);
    }
}

/// Each sheet drops what it does not need, and then the tree what has become empty.
void FreeInSheets(TSpaceTree& page)
{
    page.ForEachSpace([](TSpaceTree& sheet) { sheet.FreeEmptySpaces(); });
    // The qualified call bypasses the override. An ordinary call would land in the page's own
    // FreeEmptySpaces and from there here again without end.
    page.TSpaceTree::FreeEmptySpaces();
}

} // namespace

KIB_PUBLISH(TUserMapSpaces, "E_guide") {}
KIB_PUBLISH(TVectors, "E_guide") {}
KIB_PUBLISH(TGuidePage_2, "E_guide") {}

KIB_PUBLISH(TGuidePage_5, "E_guide")
{
    p.Computed("FileName", &Self::GetFileName).Public();
    // These names read as false on every sheet.
    for (const char* name : {"CIT", "RAS", "RAK", "TRAS", "TRAK"})
        p.Computed(name, [](Self&) { return false; });
}

KIB_PUBLISH(TGuidePage_10, "E_guide") {}
KIB_PUBLISH(TGuidePage_25, "E_guide") {}
KIB_PUBLISH(TGuidePage_50, "E_guide") {}

KIB_PUBLISH(TGuide, "E_guide")
{
    // Both are children, so a model file brings them back; they are bound again when first read.
    p.Property("Vectors", &Self::GetVectors, &Self::SetVectors).NotStored();
    p.Property("UserMapSpaces", &Self::GetUserMapSpaces, &Self::SetUserMapSpaces).NotStored();
    p.Computed("ZM", &Self::GetZM);
    p.Computed("ZMSpace", &Self::GetZMSpace);
    p.Method("GetUserMapSpace", &Self::GetUserMapSpace, {"x", "y"});
    p.Method("AddUserMapSpace", &Self::AddUserMapSpace, {"space"});
    p.Method("FreeEmptySpaces", &Self::FreeEmptySpacesAll, {"all"});
    p.Method("CreateByStandardScript", &Self::CreateByStandardScript);
    p.Method("CreateByRasters", &Self::CreateByRasters);
}

void TGuidePage_5::FreeEmptySpaces()
{
    FreeUnselected(*this);
}

QString TGuidePage_5::GetFileName() const
{
    // Abbreviation "ABCD", column 3 and row 2 give "ABCD32".
    return FZkratka + QString::number(FCol) + QString::number(FRow);
}

void TGuidePage_10::FreeEmptySpaces()
{
    FreeUnselected(*this);
}

void TGuidePage_25::FreeEmptySpaces()
{
    FreeInSheets(*this);
}

void TGuidePage_50::FreeEmptySpaces()
{
    FreeInSheets(*this);
}

void TGuide::EnsureParts()
{
    // An empty reference does not mean a missing part: after loading, the child exists but is not
    // bound yet. It is therefore sought by class first and made only when the search fails, or a
    // loaded guide would get a second one.
    if (!FUserMapSpaces) {
        FUserMapSpaces = FindElementClass<TUserMapSpaces>();
        if (!FUserMapSpaces)
            FUserMapSpaces = AddNamed<TUserMapSpaces>(kUserSpacesName);
    }
    TZMSpace* space = GetZMSpace();
    // The space makes its own sheet when first read; saving reads it after it has written the space's parts.
    space->GetZM();
    TMapsZM* zm = GetZM();
    if (!FVectors) {
        FVectors = FindElementClass<TVectors>();
        if (!FVectors)
            FVectors = AddNamed<TVectors>(kVectorsName);
    }
    if (IndexOf(zm) > IndexOf(FVectors))
        ExchangeElements(zm, FVectors);
    if (IndexOf(space) > IndexOf(zm))
        ExchangeElements(space, zm);
}

TVectors* TGuide::GetVectors()
{
    EnsureParts();
    return FVectors;
}

void TGuide::SetVectors(TVectors* vectors)
{
    // Writing frees the part held before, so writing back the same object must do nothing.
    if (vectors != FVectors)
        ExchangeFieldElement(FVectors, vectors);
}

TUserMapSpaces* TGuide::GetUserMapSpaces()
{
    EnsureParts();
    return FUserMapSpaces;
}

void TGuide::SetUserMapSpaces(TUserMapSpaces* spaces)
{
    if (spaces != FUserMapSpaces)
        ExchangeFieldElement(FUserMapSpaces, spaces);
}

TMapsZM* TGuide::GetZM()
{
    // This part is known by its name, not its class: under another name it would be passed over
    // and a new one made.
    return static_cast<TMapsZM*>(FindOrCreateElementName(TMapsZM::StaticClass(), "ZM"));
}

TZMSpace* TGuide::GetZMSpace()
{
    if (auto* space = FindElementClass<TZMSpace>())
        return space;
    return Add<TZMSpace>();
}

TUserMapSpace* TGuide::GetUserMapSpace(double x, double y)
{
    const std::vector<TUserMapSpace*> spaces = GetUserMapSpaces()->ElementsOf<TUserMapSpace>();
    // Searched backwards, so where spaces overlap the one later in the list wins.
    for (auto space = spaces.rbegin(); space != spaces.rend(); ++space)
        if ((*space)->PointIsInside(x, y))
            return *space;
    return nullptr;
}

void TGuide::AddUserMapSpace(TUserMapSpace* space)
{
    if (space)
        GetUserMapSpaces()->AddAndUpdateRect(space);
}

void TGuide::FreeEmptySpacesAll(bool all)
{
    if (all)
        ForEachSpace([](TSpaceTree& sheet) { sheet.FreeEmptySpaces(); });
    TSpaceTree::FreeEmptySpaces();
}

void TGuide::CreateByStandardScript()
{
    Create_SMO_50_ByScript(GetAbsolutePath(ExecPath(), "MAPLSMO.txt"));
}

void TGuide::Loaded()
{
    Inherited::Loaded();
    // A drawing that came as another class is taken over by a TVectors of the same name.
    auto* former = FindElementName(kVectorsName);
    if (!former || Is<TVectors>(former) || !Is<TEntity>(former))
        return;
    Owned<TVectors> vectors = New<TVectors>();
    vectors->SetName(former->GetName());
    // The contents have to be taken over before the former drawing is freed.
    vectors->AddAllFrom(former);
    // Noted before the former element goes, so that the new one takes its place among the
    // children. FVectors is not set here; EnsureParts binds it by class at the next read.
    const int position = IndexOf(former);
    FreeElement(former);
    InsertElement(position, vectors);
}

} // namespace kib
