/*
 * Walks the forest model from its top units down to the single stands and shares each stand's
 * recorded area out over the parts of its groups. One way treats the stand as a whole, the other
 * balances each stand part with the group parts lying in it; both prepare the parts and leave the
 * arithmetic to Balance. Drawn areas are in square metres and recorded ones in hectares, so
 * comparisons convert by 10000. Stands that need attention are gathered in the OE entity, which is
 * refreshed once at the end, and the counters start from zero in each run.
 */
#include "app/geomtools/models/area_balancing.h"

#include "app/gis/forest/forest_model.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/pump.h"

#include <cmath>

namespace kib {

namespace {

std::vector<TAreaElement*> PartsOf(TGeometryElement& element)
{
    // An element without an area geometry gives an empty list, which ProcessPorost takes as the
    // sign of a group without a shape.
    auto* area = GeometryOf<TAreaElement>(&element);
    return area ? area->Parts() : std::vector<TAreaElement*>{};
}

/// The recorded area and the quality index of each part, to tell afterwards which of them a balancing changed.
std::vector<std::pair<double, quint8>> Recorded(const std::vector<TAreaElement*>& parts)
{
    std::vector<std::pair<double, quint8>> recorded;
    recorded.reserve(parts.size());
    for (const TAreaElement* part : parts)
        recorded.emplace_back(part->GetFixedArea(), part->GetFixedAreaIndex());
    return recorded;
}

/// Up to six parts, largest drawn area first; of equal ones the earlier stays first.
class LargestParts {
public:
    void Insert(TAreaElement* part)
    {
        // A part offered twice is kept once; otherwise it would receive two shares of the
        // remainder.
        if (std::ranges::find(parts_, part) != parts_.end())
            return;
        // The comparison is strict, so a new part goes behind those of equal area: 5, 9, 5, 7
        // become 9, 7, 5, 5 with the earlier 5 first. A part smaller than all others goes to the
        // end, and is dropped again at once if six are already there.
        const auto before = std::ranges::find_if(parts_, [&](TAreaElement* e) { return e->GetArea() < part->GetArea(); });
        parts_.insert(before, part);
        if (parts_.size() > 6)
            parts_.pop_back();
    }
    const std::vector<TAreaElement*>& Parts() const { return parts_; }

private:
    std::vector<TAreaElement*> parts_;
};

} // namespace

KIB_PUBLISH(TVyrovnani_ZAK_DET, "t_LHCUtils")
{
    p.Field("Comment", &Self::FComment);
    p.Field("aDigit", &Self::FaDigit);
    p.Field("FillVymeraByPlocha", &Self::FFillVymeraByPlocha);
    p.Field("ByGeometry", &Self::FByGeometry);
    p.Computed("OE", &Self::GetOE).Public();
    p.Field("Stands", &Self::FStands).Public().NotStored();
    p.Field("Changed", &Self::FChanged).Public().NotStored();
    p.Field("Unrecorded", &Self::FUnrecorded).Public().NotStored();
}

TRectEntity* TVyrovnani_ZAK_DET::GetOE()
{
    // Created on first use and also set as the tool's output. DoIt asks for it at the end of a
    // run, so the output exists even when nothing was listed.
    if (!FOE) {
        FOE = Add<TRectEntity>();
        FOE->SetName("OE");
        SetOutput(FOE);
    }
    return FOE;
}

double TVyrovnani_ZAK_DET::Rounded(double value) const
{
    // A negative FaDigit is a number of decimals: -2 gives the factor 100 and turns 3.14159 into
    // 3.14. A positive one rounds coarser: 1 gives the factor 0.1 and turns 47 into 50.
    const double factor = std::pow(10.0, -FaDigit);
    return std::round(value * factor) / factor;
}

void TVyrovnani_ZAK_DET::CountChanged(const std::vector<TAreaElement*>& parts,
                                      const std::vector<std::pair<double, quint8>>& before)
{
    // Both lists must be in the same order, since before[i] describes parts[i]. The comparison is
    // exact, and a part whose area and index both changed counts once.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (before[i] != std::pair{parts[i]->GetFixedArea(), parts[i]->GetFixedAreaIndex()})
            ++FChanged;
    }
}

bool TVyrovnani_ZAK_DET::IsOff(double drawn, double fixedHectares)
{
    // For 1 ha the recorded area is 10000 square metres and the allowance 2.5 × 100 + 50 = 300: a
    // drawn 10250 passes, 10400 is off. The max keeps a negative area out of the square root.
    const double recorded = fixedHectares * 10000;
    return std::abs(drawn - recorded) > 2.5 * std::sqrt(std::max(recorded, 0.0)) + 0.005 * recorded;
}

bool TVyrovnani_ZAK_DET::Unrecorded(double fixedHectares, TElement& element)
{
    // Zero and negative areas both count as not recorded. Besides answering, the call lists the
    // element and raises the counter, so ask only once for each element.
    if (fixedHectares > 0)
        return false;
    ++FUnrecorded;
    GetOE()->AddElement(&element);
    return true;
}

void TVyrovnani_ZAK_DET::DoIt()
{
    FStands = 0;
    FChanged = 0;
    FUnrecorded = 0;
    auto* model = As<Tgis_ForestModel>(GetInput());
    if (!model)
        return;
    ProgressScope progress(*this, FComment, 0);
    for (Tgis_LHC* unit : model->ElementsOf<Tgis_LHC>()) {
        for (auto* district : unit->ItemsOf<Tgis_LS>()) {
            const auto compartments = district->ItemsOf<Tgis_Oddeleni>();
            // The range is set anew for each district, so the bar runs through its compartments
            // and then starts again.
            SetMaxProgress(int(compartments.size()) - 1);
            for (size_t c = 0; c < compartments.size(); ++c) {
                SetProgress(int(c));
                for (auto* sub : compartments[c]->ItemsOf<Tgis_Dilec>()) {
                    for (Tgis_ForestUnit* item : sub->ItemsOf()) {
                        auto* stand = As<Tgis_Porost>(item);
                        // A unit of another kind among the stands is listed, and the run goes on.
                        if (!stand) {
                            GetOE()->AddElement(item);
                            continue;
                        }
                        SetProgressText("vyrovnání:" + unit->GetName() + "-" + compartments[c]->GetName() + "-" +
                                        sub->GetName() + "-" + stand->GetName());
                        Pump();
                        ++FStands;
                        if (FByGeometry)
                            ProcessPorostByGeometry(*stand);
                        else
                            ProcessPorost(*stand);
                    }
                }
            }
        }
    }
    GetOE()->ResetAndUpdate();
}

void TVyrovnani_ZAK_DET::ProcessPorost(Tgis_Porost& stand)
{
    // Zero stands for not set and becomes two decimals, which is hundredths of a hectare. The
    // field keeps the new value.
    if (FaDigit == 0)
        FaDigit = -2;
    const auto groups = stand.ItemsOf<Tgis_PorostniSkupina>();
    if (groups.empty())
        return GetOE()->AddElement(&stand);
    std::vector<TAreaElement*> parts;
    bool shapeless = false;
    for (Tgis_PorostniSkupina* group : groups) {
        const auto pieces = PartsOf(*group);
        shapeless = shapeless || pieces.empty();
        parts.insert(parts.end(), pieces.begin(), pieces.end());
    }
    // A stand without a shape has no recorded area either.
    const double fixedArea = ShapeFixedArea(stand);
    if (Unrecorded(fixedArea, stand))
        return;
    double drawn = 0;
    // The stand's own shape is preferred for the comparison; the sum of the group parts steps in
    // only when it has none.
    if (stand.GetGeometry()) {
        drawn = ShapeArea(stand);
    } else {
        for (TAreaElement* part : parts)
            drawn += part->GetArea();
    }
    // Groups without a shape would leave the stand short: the planner sees it among the rest.
    if (shapeless || parts.empty() || IsOff(drawn, fixedArea))
        GetOE()->AddElement(&stand);
    const auto standParts = PartsOf(stand);
    // Must be taken before the loop below resets the areas and indexes, or CountChanged would have
    // nothing true to compare with.
    const auto before = Recorded(parts);
    for (TAreaElement* part : parts) {
        // Balance overwrites this value whenever the parts have a drawn area. It remains only
        // where Balance returns early, so it decides what parts without any drawn area end up
        // with.
        part->SetFixedArea(FFillVymeraByPlocha ? Rounded(part->GetArea() / 10000) : 0);
        const TDoubleCoord at = part->GetRefPoint();
        // The first stand part that contains the group part's reference point gives the quality
        // index. If none does, or the stand has no parts, the index is 1.
        const auto under = std::ranges::find_if(standParts, [&](TAreaElement* s) { return s->XYIsInside(at.X, at.Y); });
        part->SetFixedAreaIndex(under == standParts.end() ? 1 : (*under)->GetFixedAreaIndex());
    }
    Balance(fixedArea, parts);
    CountChanged(parts, before);
}

void TVyrovnani_ZAK_DET::ProcessPorostByGeometry(Tgis_Porost& stand)
{
    if (FaDigit == 0)
        FaDigit = -2;
    const auto groups = stand.ItemsOf<Tgis_PorostniSkupina>();
    if (groups.empty())
        return GetOE()->AddElement(&stand);
    // Tested for the whole stand first, so a stand without any recorded area is counted once and
    // not again for each of its parts.
    if (Unrecorded(ShapeFixedArea(stand), stand))
        return;
    std::vector<TAreaElement*> all;
    for (Tgis_PorostniSkupina* group : groups) {
        const auto pieces = PartsOf(*group);
        all.insert(all.end(), pieces.begin(), pieces.end());
    }
    // Covers the parts of all groups at once, before any stand part is handled, and is compared
    // only after the last one.
    const auto before = Recorded(all);
    for (TAreaElement* standPart : PartsOf(stand)) {
        const double fixedArea = standPart->GetFixedArea();
        // The group parts inside this stand part are not touched and keep their earlier areas; the
        // other stand parts are still balanced.
        if (Unrecorded(fixedArea, *standPart))
            continue;
        if (IsOff(standPart->GetArea(), fixedArea))
            GetOE()->AddElement(standPart);
        std::vector<TAreaElement*> parts;
        for (TAreaElement* part : all) {
            const TDoubleCoord at = part->GetRefPoint();
            // Membership is decided by the reference point alone, so a part reaching across a
            // boundary goes whole to one side. A part whose point lies in no stand part keeps its
            // values.
            if (!standPart->XYIsInside(at.X, at.Y))
                continue;
            part->SetFixedArea(0);
            part->SetFixedAreaIndex(standPart->GetFixedAreaIndex());
            parts.push_back(part);
        }
        Balance(fixedArea, parts);
    }
    CountChanged(all, before);
}

void TVyrovnani_ZAK_DET::Balance(double fixedArea, const std::vector<TAreaElement*>& parts)
{
    double drawn = 0;
    for (TAreaElement* part : parts)
        drawn += part->GetArea();
    // With nothing to share or no drawn area to share by, the parts stay as the caller prepared
    // them. This also covers an empty list and prevents a division by zero.
    if (fixedArea == 0 || drawn <= 0)
        return;
    LargestParts largest;
    double shared = 0;
    for (TAreaElement* part : parts) {
        // Three equal parts of a 1.00 ha stand each get 0.33, which makes 0.99 and leaves 0.01 to
        // place.
        part->SetFixedArea(Rounded(part->GetArea() * fixedArea / drawn));
        largest.Insert(part);
        shared += part->GetFixedArea();
    }
    // Rounding clears the floating-point noise of the sum, so that shares which already fit give
    // exactly 0. The remainder is negative when the shares were rounded up: six equal parts of
    // 1.00 get 0.17 each, 1.02 together, leaving -0.02.
    const double remainder = Rounded(fixedArea - shared);
    double largestDrawn = 0;
    for (TAreaElement* part : largest.Parts())
        largestDrawn += part->GetArea();
    if (remainder == 0 || largestDrawn <= 0)
        return;
    double left = remainder;
    for (TAreaElement* part : largest.Parts()) {
        // Each share is rounded as well, so a small remainder may vanish here: -0.02 over six
        // equal parts is -0.0033 each and rounds to 0. left keeps track of what has not been
        // placed.
        const double share = Rounded(part->GetArea() * remainder / largestDrawn);
        part->SetFixedArea(part->GetFixedArea() + share);
        left -= share;
    }
    // The largest part takes the rest; in the example of six it drops from 0.17 to 0.15, and the
    // total is 1.00 again. The list cannot be empty here, as largestDrawn was above zero.
    if (Rounded(left) != 0)
        largest.Parts().front()->SetFixedArea(largest.Parts().front()->GetFixedArea() + Rounded(left));
}

} // namespace kib
