/*
 * Divides a parcel group's recorded area among drawn areas in proportion to their size and
 * corrects the rounded parts until they add up. For each group Prepare fills QE through the
 * subclass's Collect and returns the drawn sum, ProcessSKP sorts out groups that cannot be shared
 * out, and Share writes the fixed areas. QE is the state these steps have in common and holds one
 * group at a time, so it is cleared before and after each. The subclasses differ in where the
 * areas come from: links in the forest model, or a spatial search through Ares.
 */
#include "app/geomtools/parcels/area_balancing.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/forest/stands.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"

#include <QLocale>

namespace kib {

namespace {

/// The six largest areas of a group, largest first; of equal ones the earlier stays ahead.
class TopSix {
public:
    void Offer(TAreaElement* area)
    {
        // An area held twice would take two shares of the rounding residue.
        if (std::ranges::find(areas_, area) != areas_.end())
            return;
        const double size = area->GetArea();
        // Inserting before the first smaller area keeps the list sorted, so with six held the one
        // pushed out is the smallest.
        auto place = std::ranges::find_if(areas_, [&](TAreaElement* held) { return size > held->GetArea(); });
        if (place == areas_.end() && areas_.size() >= kSize)
            return;
        areas_.insert(place, area);
        if (areas_.size() > kSize)
            areas_.pop_back();
    }
    const std::vector<TAreaElement*>& Areas() const { return areas_; }

private:
    static constexpr size_t kSize = 6;
    std::vector<TAreaElement*> areas_;
};

/// Whether the drawn area cannot carry a share: nothing to divide by.
bool NoArea(double area)
{
    // The negated form makes NaN count as no area too, which a test for area <= 0 would let
    // through.
    return !(area > 0);
}

} // namespace

KIB_PUBLISH(TVyrovnaniSKPBase, "t_ParcelyUtils")
{
    p.Field("aDigit", &Self::FaDigit);
    p.Field("FillVymeraByPlocha", &Self::FFillVymeraByPlocha);
    p.Computed("QE", &Self::GetQE).Public();
    p.Computed("SKPPart", &Self::GetSKPPart).Public();
    p.Computed("SKPZeroArea", &Self::GetSKPZeroArea).Public();
}

TQuickEntity* TVyrovnaniSKPBase::GetQE()
{
    if (!FQE)
        FQE = Add<TQuickEntity>();
    return FQE;
}

void TVyrovnaniSKPBase::Destroy()
{
    // The list only borrows map elements.
    if (FQE)
        FQE->Clear();
    Inherited::Destroy();
}

std::vector<TAreaElement*> TVyrovnaniSKPBase::CollectedAreas() const
{
    std::vector<TAreaElement*> areas;
    // QE holds either simple areas or elements that carry a geometry, which may consist of several
    // areas; both end up in one flat list.
    for (TElement* element : FQE->ElementsView()) {
        if (auto* area = As<TAreaElement>(element)) {
            areas.push_back(area);
            continue;
        }
        auto* carrier = As<TGeometryElement>(element);
        for (TAreaElement* piece : AreasOf(carrier ? carrier->GetGeometry() : nullptr))
            areas.push_back(piece);
    }
    return areas;
}

double TVyrovnaniSKPBase::Prepare(Tgis_SkupinaParcel& group)
{
    // Naming the class keeps this call from being virtual. The overriding ProcessSKP calls
    // Prepare, so a virtual call would never end.
    TFindSKPInParcelModel::ProcessSKP(group);
    // The digit is a power of ten: -2 rounds 1.2345 to 1.23, -4 keeps it whole. As 0 means not
    // set, rounding to whole hectares cannot be asked for with 0.
    if (FaDigit == 0)
        FaDigit = -2;
    if (FaSKPDigit == 0)
        FaSKPDigit = -4;
    if (group.FVymera > 0)
        group.FVymera = Simple_RoundTo(group.FVymera, FaSKPDigit);
    SetProgressText(FPText + " vyrovnání SKP " + group.GetName());
    LetMessagesRun();
    GetQE()->Clear();
    Collect(group);
    double sum = 0;
    for (TAreaElement* area : CollectedAreas()) {
        // Dividing m² by 10000 gives hectares: 25340 m² becomes 2.53. Share overwrites this value,
        // so it lasts only where the group is not shared out.
        area->SetFixedArea(FFillVymeraByPlocha ? Simple_RoundTo(area->GetArea() / 10000, FaDigit) : 0);
        area->SetFixedAreaIndex(group.FKVAL_P);
        sum += area->GetArea();
    }
    return sum;
}

// The caller must have ruled out a zero drawn area, both of the group and of the collected areas,
// because both serve as divisors here.
double TVyrovnaniSKPBase::Share(Tgis_SkupinaParcel& group, double collected)
{
    double recorded = group.FVymera;
    const double drawn = group.GetPlocha();
    // A difference of up to 10 m² counts as full cover. Beyond it the recorded area is split by
    // drawn size: 3 ha on 30000 m² drawn, with 20000 m² collected, leaves 2 ha to share out and 1
    // ha as the rest.
    if (collected > 0 && std::abs(drawn - collected) > 10) {
        double covered = Simple_RoundTo(collected * recorded / drawn, FaSKPDigit);
        double rest = Simple_RoundTo(recorded / drawn * (drawn - collected), FaSKPDigit);
        const double residue = recorded - (covered + rest);
        if (residue > 0)
            (covered > rest ? covered : rest) += residue;
        recorded = covered;
        GetSKPPart()->AddAndUpdateRect(&group);
    }
    // The target has to be rounded to the same digit as the parts, or they could not add up to it.
    recorded = Simple_RoundTo(recorded, FaDigit);

    const std::vector<TAreaElement*> areas = CollectedAreas();
    TopSix largest;
    double fixed = 0;
    for (TAreaElement* area : areas) {
        area->SetFixedArea(Simple_RoundTo(area->GetArea() * recorded / collected, FaDigit));
        largest.Offer(area);
        fixed += area->GetFixedArea();
    }
    // Three equal areas sharing 1.00 ha get 0.33 each, which leaves 0.01. Rounding the difference
    // clears the noise of binary fractions, so that the comparison with 0 holds.
    double residue = Simple_RoundTo(recorded - fixed, FaDigit);
    if (residue == 0 || largest.Areas().empty())
        return recorded;
    double held = 0;
    for (TAreaElement* area : largest.Areas())
        held += area->GetArea();
    // Each share is worked out from what the earlier ones have left over, and may itself round to
    // 0.
    for (TAreaElement* area : largest.Areas()) {
        const double share = Simple_RoundTo(area->GetArea() * residue / held, FaDigit);
        area->SetFixedArea(area->GetFixedArea() + share);
        residue = Simple_RoundTo(residue - share, FaDigit);
    }
    // In the example all three shares of 0.01 round to 0, so the first area takes it whole: 0.34,
    // 0.33 and 0.33 make 1.00.
    if (residue != 0) {
        TAreaElement* first = largest.Areas().front();
        first->SetFixedArea(first->GetFixedArea() + residue);
    }
    return recorded;
}

KIB_PUBLISH(TVyrovnani_SKP_DET, "t_ParcelyUtils")
{
    p.Computed("SKPNoDet", &Self::GetSKPNoDet).Public();
}

// A stand group can be reached through its stand and through the group's own list, so it is taken
// only once. The link back to the group is checked as well, because a stand may hold stand groups
// of another parcel group.
void TVyrovnani_SKP_DET::Collect(Tgis_SkupinaParcel& group)
{
    TQuickEntity& found = *GetQE();
    const auto take = [&](Tgis_PorostniSkupina* standGroup) {
        if (standGroup && !standGroup->GetNoGeometry() && standGroup->GetSkupinaParcel() == &group &&
            !found.Contains(standGroup))
            found.AddElement(standGroup);
    };
    if (auto* stands = group.GetPorosty()) {
        for (auto* stand : stands->ElementsOf<Tgis_Porost>()) {
            for (auto* standGroup : stand->ItemsOf<Tgis_PorostniSkupina>())
                take(standGroup);
        }
    }
    if (auto* standGroups = group.GetSkupiny()) {
        for (auto* standGroup : standGroups->ElementsOf<Tgis_PorostniSkupina>())
            take(standGroup);
    }
}

void TVyrovnani_SKP_DET::ProcessSKP(Tgis_SkupinaParcel& group)
{
    const double collected = Prepare(group);
    const auto done = qScopeGuard([this] { GetQE()->Clear(); });
    // Comes after Prepare, so the areas of a group without a recorded area still get their index
    // and first fixed area.
    if (group.FVymera == 0)
        return;
    if (GetQE()->NoElements())
        return GetSKPNoDet()->AddAndUpdateRect(&group);
    // Nothing drawn, on the group or on its areas, has no share to take.
    if (NoArea(group.GetPlocha()) || NoArea(collected))
        return GetSKPZeroArea()->AddAndUpdateRect(&group);
    Share(group, collected);
}

KIB_PUBLISH(TVyrovnani_SKP_ARES, "t_ParcelyUtils")
{
    p.Field("Ares", &Self::FAres);
    p.Command("QTree", &Self::SetQTree).Public();
    p.Computed("SKPNoARES", &Self::GetSKPNoARES).Public();
    p.Computed("SKPNotSolvedAres", &Self::GetSKPNotSolvedAres).Public();
    p.Computed("SKPPostError", &Self::GetSKPPostError).Public();
    p.Computed("SKPSolvedAres", &Self::GetSKPSolvedAres).Public();
}

void TVyrovnani_SKP_ARES::SetQTree(TQTree* tree)
{
    // Setting the same tree again must do nothing: the next step would free the very tree that is
    // to be kept.
    if (tree == FQTree.Get())
        return;
    kib::Free(FQTree.Get());
    FQTree = tree;
    if (tree && !Contains(tree))
        AddElement(tree);
}

void TVyrovnani_SKP_ARES::DoIt()
{
    if (!FAres) {
        GetSKPNoARES();
        return;
    }
    Owned<TRectEntityQTree> tree = QTreeOf(*FAres, "ARES QT");
    SetQTree(tree.Get());
    TFindSKPInParcelModel::DoIt();
    // Has to follow the walk, since an area counts as left over only when no group has taken it.
    FindNotSolvedAres();
}

void TVyrovnani_SKP_ARES::Collect(Tgis_SkupinaParcel& group)
{
    if (!FQTree || group.GetNoGeometry())
        return;
    TQuickEntity& found = *GetQE();
    const TDoubleRect bounds = group.GetDoubleRect();
    // The tree narrows the choice down by bounding rectangle, then the reference point decides. An
    // area whose outline crosses the group's border thus goes whole to the group that holds its
    // point.
    for (TRectEntity* entry : FQTree->Find(bounds)) {
        auto* element = As<TGeometryElement>(entry);
        if (!element)
            continue;
        for (TAreaElement* area : AreasOf(element->GetGeometry())) {
            const TDoubleCoord at = area->GetRefPoint();
            if (found.Contains(area) || !group.IsHitByXY(at.X, at.Y, 0))
                continue;
            found.AddElement(area);
            // Marked as taken at once, even if the group turns out to have nothing to share.
            GetSKPSolvedAres()->AddElement(area);
        }
    }
}

void TVyrovnani_SKP_ARES::ProcessSKP(Tgis_SkupinaParcel& group)
{
    const double collected = Prepare(group);
    const auto done = qScopeGuard([this] { GetQE()->Clear(); });
    // A group without a positive number is left out of the lists of missing and zero areas.
    const bool numbered = group.GetCislo() > 0;
    if (GetQE()->NoElements()) {
        if (numbered)
            GetSKPNoARES()->AddAndUpdateRect(&group);
        return;
    }
    if (NoArea(group.GetPlocha()) || NoArea(collected)) {
        if (numbered)
            GetSKPZeroArea()->AddAndUpdateRect(&group);
        return;
    }
    // Tested after the lists, so a group without a recorded area can still be reported there.
    if (group.FVymera == 0)
        return;
    const double shared = Share(group, collected);

    // Adds the fixed areas up afresh and compares them with what Share gave out, which for a
    // partly covered group is not the whole recorded area.
    double fixed = 0;
    const std::vector<TAreaElement*> areas = CollectedAreas();
    for (TAreaElement* area : areas)
        fixed += area->GetFixedArea();
    const double miss = Simple_RoundTo(std::abs(shared - fixed), FaDigit);
    if (miss == 0)
        return;
    auto* entry = GetSKPPostError()->Add<TRectEntity>();
    // The entry bears the missing hectares as its name, such as 0.01, and holds the group together
    // with its areas.
    entry->SetName(QString::number(miss, 'g', QLocale::FloatingPointShortest));
    entry->AddAndUpdateRect(&group);
    auto* pieces = entry->Add<TMultiAreaElement>();
    for (TAreaElement* area : areas)
        pieces->AddElement(area);
    // Rectangles grow from the inside out: the entry takes in its pieces before the list takes in
    // the entry.
    entry->UpdateRect(pieces);
    GetSKPPostError()->UpdateRect(entry);
}

void TVyrovnani_SKP_ARES::FindNotSolvedAres()
{
    TRectEntity* solved = GetSKPSolvedAres();
    for (auto* element : FAres->ElementsOf<TGeometryElement>()) {
        for (TAreaElement* area : AreasOf(element->GetGeometry())) {
            if (!solved->Contains(area))
                GetSKPNotSolvedAres()->AddAndUpdateRect(area);
        }
    }
    // The list only borrowed the areas.
    solved->Clear();
    kib::Free(solved);
    // Without the reset the field would still refer to the freed list when the next run asks for
    // it.
    FSKPSolvedAres = nullptr;
}

} // namespace kib
