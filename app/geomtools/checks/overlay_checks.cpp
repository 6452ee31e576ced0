#include "app/geomtools/checks/overlay_checks.h"

#include "app/geomtools/search/spatial_relations.h"
#include "app/gis/forest/stands.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "draw/geometry/angles.h"
#include "geo/kavon/elements.h"
#include "geo/network/plane/box_index.h"
#include "geo/space/area_element.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"

#include <array>
#include <cmath>
#include <numeric>
#include <unordered_set>
#include <utility>

namespace kib {

KIB_PUBLISH(TCheck_ARE_Overlay, "T_Chk")
{
    p.Field("Areas", &Self::FAreas).NotStored();
    p.Field("Down", &Self::FDown);
    p.Field("Relations", &Self::FRelations);
    p.Command("NextErrText", [](Self& check, const QString& text) { check.FNextErrText = text; });
}

QString TCheck_ARE_Overlay::GetErrorMsg()
{
    TElement* input = GetInput();
    return (input ? input->GetName() : QString()) + " " + FNextErrText;
}

namespace {

/// What the overlay walk asks of one element of the layer.
struct LayerArea {
    TGeometryElement* element = nullptr;
    /// Null where the element carries no area.
    TAreaElement* area = nullptr;
    TDoubleCoord reference;
    /// A multi-area, whatever the number of its parts.
    bool multi = false;
    /// Whether the layer lists the element.
    bool listed = false;
    /// Whether the area's own rectangle is valid: the element's box is then that rectangle.
    bool areaBoxValid = false;
};

/// What the walk and the pairing ask of the layer's elements, by position. The boxes lie apart from the rest,
/// which the walk reads for each neighbour and which so stays small: only the index reads the boxes.
struct LayerTable {
    std::vector<LayerArea> areas;
    /// Each element's box, empty where it has none. An element's box is its geometry's rectangle, so that of
    /// an area is the area's own: a point outside it does not hit the area.
    std::vector<TDoubleRect> boxes;
    /// The map elements without a shape, which the check cannot look at.
    int shapeless = 0;
};

/// Asks for what the read of the layer's areas takes from memory, in stages some elements ahead of the one
/// read: each element, then the head of its shape, then what leads to the shape's rectangle and reference
/// point, then the two themselves; no more, as the read needs neither the rings nor the rest of the shape.
/// Each stage may read what the stage before asked for, so no stage waits for memory. In a whole plan the
/// areas are so many that they do not stay in the caches, and each read would otherwise wait in turn for
/// the element, its shape, and the rectangle and reference point behind it.
class LayerPrefetch {
public:
    explicit LayerPrefetch(std::span<TElement* const> elements) : elements_(elements) {}

    /// Before the element at `index` is read.
    void Ahead(size_t index)
    {
        if (const size_t next = index + 4 * kStages; next < elements_.size())
            PrefetchBytes(elements_[next], sizeof(TGeometryElement));
        if (const size_t next = index + 3 * kStages; next < elements_.size()) {
            const auto* element = As<TGeometryElement>(elements_[next]);
            const TGeometry* shape = element ? element->GetGeometry() : nullptr;
            shapes_[next % kKept] = shape;
            PrefetchBytes(shape, sizeof(TRectEntity));
        }
        if (const size_t next = index + 2 * kStages; next < elements_.size() && shapes_[next % kKept])
            shapes_[next % kKept]->PrefetchBounds(1);
        if (const size_t next = index + kStages; next < elements_.size() && shapes_[next % kKept])
            shapes_[next % kKept]->PrefetchBounds(2);
    }

private:
    /// The elements between two stages.
    static constexpr size_t kStages = 4;
    static constexpr size_t kKept = 4 * kStages;

    std::span<TElement* const> elements_;
    /// The shapes of the elements from one stage ahead to three, by their index.
    std::array<const TGeometry*, kKept> shapes_{};
};

LayerTable ReadLayer(const TEntity& layer)
{
    const std::span<TElement* const> elements = layer.ElementsView();
    LayerTable table;
    table.areas.reserve(elements.size());
    table.boxes.resize(elements.size(), TDoubleRect::Empty());
    LayerPrefetch prefetch(elements);
    for (size_t i = 0; i < elements.size(); ++i) {
        prefetch.Ahead(i);
        TElement* element = elements[i];
        LayerArea& entry = table.areas.emplace_back();
        if (auto* bounded = As<TRectEntity>(element); bounded && bounded->GetIsValid())
            table.boxes[i] = bounded->GetDoubleRect();
        entry.element = As<TGeometryElement>(element);
        entry.area = entry.element ? As<TAreaElement>(entry.element->GetGeometry()) : nullptr;
        if (!entry.area) {
            table.shapeless += entry.element && !entry.element->GetGeometry();
            continue;
        }
        // Asked here, while the element is at hand, rather than in the walk, which would fetch it again.
        entry.listed = layer.Contains(entry.element);
        entry.multi = Is<TMultiAreaElement>(entry.area);
        entry.areaBoxValid = table.boxes[i].IsValid();
        entry.reference = entry.area->GetRefPoint();
    }
    return table;
}

/// What the pairing asks of each area, kept in the index's order: the areas near one another lie near each
/// other on the ground and so next to each other here, where in the layer's order they lie anywhere in it.
struct Neighbour {
    const TGeometryElement* element = nullptr;
    TDoubleCoord reference;
    int position = 0;
    bool area = false;
    bool multi = false;
    bool areaBoxValid = false;
    /// Whether it looks for the areas that overlap it: an area that the layer lists.
    bool searching = false;
};

/// The candidates for an external overlap of each area of the layer: the other areas whose boxes meet its
/// box widened by 1, less the plain ones whose reference point lies outside its rectangle where the walk
/// judges by reference points, each list in the layer's order. None of this depends on what the walk finds,
/// so they are all found before it, by pairing the index's boxes with one another: the tree is walked
/// against itself, in its own order, where a search for each area would walk down from the top of the tree
/// and sort out the boxes around it again.
class Candidates {
public:
    Candidates(const std::vector<LayerArea>& table, const BoxIndex& index, bool byReference)
    {
        // The table is read in the index's order only here: what the pairs ask of their areas comes from the
        // neighbours and the index, which lie in that order.
        std::vector<Neighbour> neighbours(table.size());
        for (size_t slot = 0; slot < neighbours.size(); ++slot) {
            const int position = index.PositionAt(int(slot));
            const LayerArea& entry = table[size_t(position)];
            neighbours[slot] = {
                entry.element,      entry.reference,           position, entry.area != nullptr, entry.multi,
                entry.areaBoxValid, entry.area && entry.listed};
        }
        // Each area that searches, with each area that its search would find: the position of both.
        std::vector<std::pair<int, int>> found;
        index.ForEachNearSlot(1, [&](int slot, int other) {
            const Neighbour& current = neighbours[size_t(slot)];
            const Neighbour& neighbour = neighbours[size_t(other)];
            if (!current.searching || neighbour.element == current.element || !neighbour.area)
                return;
            if (!neighbour.multi && byReference && current.areaBoxValid &&
                !index.BoxAt(slot).Contains(neighbour.reference))
                return;
            found.emplace_back(current.position, neighbour.position);
        });
        std::ranges::sort(found);
        starts_.assign(table.size() + 1, 0);
        found_.reserve(found.size());
        for (const auto& [position, other] : found) {
            ++starts_[size_t(position) + 1];
            found_.push_back(other);
        }
        std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    }

    std::span<const int> Of(int position) const
    {
        const size_t begin = starts_[size_t(position)];
        return std::span<const int>(found_).subspan(begin, starts_[size_t(position) + 1] - begin);
    }

private:
    /// Where each area's list begins in `found_`, and after the last where the last ends.
    std::vector<size_t> starts_;
    std::vector<int> found_;
};

} // namespace

void TCheck_ARE_Overlay::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    StartLayerRun();
    if (Lacks(FAreas, "ARE_DET") || IsEmpty(*FAreas, "ARE_DET"))
        return;
    // The layer is told by its first element with a shape: a group that lost its own when the areas were built
    // again, first in a layer from elsewhere, makes no layer of stand groups one of another kind.
    const std::span<TElement* const> elements = FAreas->ElementsView();
    const auto shaped = std::ranges::find_if(elements, [](TElement* element) {
        return Is<TGeometryElement>(element) && GeometryOf(element);
    });
    if (shaped == elements.end() || !GeometryOf<TAreaElement>(*shaped))
        return CannotCheck("vrstva neobsahuje plochy");

    const int last = FAreas->GetLastIndex();
    ProgressScope progress(*this, "Kontrola duplicitních ploch", last);
    SetProgressText("příprava ...");
    // The layer does not change during the run, so what the walk asks of every area is read once into a table
    // beside a packed index of the boxes: a quad tree keeps the areas that straddle its cells high up, where
    // every search has to look at them, and each area's element, rectangle and reference point lie apart in
    // memory, where the neighbours of every area would be fetched again.
    LayerTable layer = ReadLayer(*FAreas);
    // A group without a shape overlaps nothing that the check could see: it is told apart.
    FUnlooked = layer.shapeless;
    const std::vector<LayerArea>& table = layer.areas;
    // The index keeps the boxes it needs, and the room of the rest is free for what comes after.
    const BoxIndex areasIndex(std::exchange(layer.boxes, {}));
    // Elements already reported as partners.
    std::unordered_set<const TElement*> reported;
    std::vector<TAreaElement*> internal;
    TGeometryElement* working = WorkingElement();
    Owned<TSpatialAnalysisTool> relation;
    if (FRelations)
        relation = New<TSpatialAnalysisTool>();
    const Candidates candidates(table, areasIndex, !relation);
    int errors = 0;
    const auto record = [&](TGeometry* shape, const QString& name, const QString& kind) {
        working->SetName(name);
        FNextErrText = kind;
        ReportShape(shape);
        ++errors;
    };
    const auto relates = [&](TAreaElement& area, TAreaElement& other, TDoubleCoord otherReference) {
        if (relation)
            return relation->Relate(&area, &other);
        return area.IsHitByXY(otherReference.X, otherReference.Y, 0);
    };

    const QString overlap = "externí překryv!";
    for (int step = 0; step <= last; ++step) {
        const int index = FDown ? last - step : step;
        progress.MoveTo(step);
        if (BrokenOff())
            return;
        // With the bar's steps, not for each area.
        if (step % 50 == 0)
            SetProgressText("Duplicity: " + QString::number(errors));
        const LayerArea& current = table[size_t(index)];
        TGeometryElement* element = current.element;
        TAreaElement* area = current.area;
        if (!area || reported.contains(element) || !current.listed)
            continue;

        if (const std::vector<TAreaElement*> parts =
                current.multi ? area->Parts() : std::vector<TAreaElement*>();
            parts.size() > 1) {
            internal.clear();
            for (size_t j = 0; j + 1 < parts.size(); ++j) {
                if (std::ranges::find(internal, parts[j]) != internal.end())
                    continue;
                bool found = false;
                for (size_t k = j + 1; k < parts.size(); ++k) {
                    if (parts[j]->IsHitByXY(parts[k]->GetRefX(), parts[k]->GetRefY(), 0)) {
                        internal.push_back(parts[k]);
                        found = true;
                    }
                }
                if (found)
                    record(parts[j], element->GetName(), "interní překryv!");
            }
        }

        for (const int position : candidates.Of(index)) {
            const LayerArea& neighbour = table[size_t(position)];
            TGeometryElement* partner = neighbour.element;
            TAreaElement* other = neighbour.area;
            if (reported.contains(partner))
                continue;
            if (neighbour.multi) {
                std::vector<TAreaElement*> hit;
                const std::vector<TAreaElement*> otherParts = other->Parts();
                for (TAreaElement* part : otherParts) {
                    if (relates(*area, *part, part->GetRefPoint()))
                        hit.push_back(part);
                }
                if (hit.empty())
                    continue;
                const QString kind = hit.size() == otherParts.size() ? " úplný " : " částečný ";
                for (TAreaElement* part : hit)
                    record(part, partner->GetName(), kind + overlap);
                reported.insert(partner);
            } else if (relates(*area, *other, neighbour.reference)) {
                reported.insert(partner);
                record(other, partner->GetName(), (FRelations ? " rel " : " úplný ") + overlap);
            }
        }
    }
    SetProgressText("Hledání duplicit: " + QString::number(errors));
}

KIB_PUBLISH(TCheck_PULSLU_Pairs, "T_Chk")
{
    p.Field("Points", &Self::FPoints).NotStored();
    p.Field("PulsluGroup", &Self::FPulsluGroup);
    p.Field("Comment", &Self::FComment);
    p.Field("CheckForest", &Self::FCheckForest);
    p.Field("ByProperties", &Self::FByProperties);
    p.Field("ByPropertiesLevel", &Self::FByPropertiesLevel).NotStored();
    p.Field("ByPropertiesList", &Self::FByPropertiesList);
    p.Field("ByPropertiesComment", &Self::FByPropertiesComment);
    p.Field("ByPropertiesMissingComment", &Self::FByPropertiesMissingComment);
}

QString TCheck_PULSLU_Pairs::GetErrorMsg()
{
    TElement* input = GetInput();
    const QString code = input ? input->GetPropertyStringByName("Presnost") : QString();
    switch (FError) {
    case 1:
        return "Presnost: " + code;
    case 2:
        return "Lichá: " + code;
    case 3:
        return "Uhel: " + code;
    case 4:
        if (FCheckForest)
            return "Různá PSK: " + code;
        return FByPropertiesComment + " " + code + ":" + FS1 + ":" + FS2;
    default:
        return "?";
    }
}

bool TCheck_PULSLU_Pairs::FaceEachOther(double firstAngle, double secondAngle, TDoubleCoord first,
                                        TDoubleCoord second)
{
    const auto opposite = [](double difference) {
        return std::abs(difference) > 3 * kPi / 4 && std::abs(difference) < 5 * kPi / 4;
    };
    const double alpha = Angle22PI(firstAngle);
    const double beta = Angle22PI(secondAngle);
    if (!opposite(beta - alpha))
        return false;
    const double normal = Angle22PI(alpha + kPi / 2);
    return opposite(normal - XYToPolar(first, second).Angle);
}

void TCheck_PULSLU_Pairs::Record(TKavonPointElement& point, int error)
{
    SetInput(&point);
    FError = error;
    AddErrorElement();
}

std::optional<QString> TCheck_PULSLU_Pairs::PropertiesAt(TDoubleCoord place)
{
    TElement* found = FPropertyQT ? FindEntryAt(*FPropertyQT, place) : nullptr;
    if (!found)
        return std::nullopt;
    QString texts;
    for (const QString& name : FPropertyNames)
        texts += found->GetPropertyStringByName(name) + " ";
    return texts;
}

void TCheck_PULSLU_Pairs::JudgePair(TKavonPointElement& first, TKavonPointElement& second)
{
    TGeometry* a = first.GetGeometry();
    TGeometry* b = second.GetGeometry();
    if (!a || !b || !FaceEachOther(a->GetAngle(), b->GetAngle(), a->GetRefPoint(), b->GetRefPoint())) {
        Record(first, 3);
        Record(second, 3);
        ++FErrorsFound;
        if (!a || !b)
            return;
    }
    const TDoubleCoord probeA = VratPosunutyBod(a->GetRefPoint(), a->GetAngle() + kPi / 2, 2);
    const TDoubleCoord probeB = VratPosunutyBod(b->GetRefPoint(), b->GetAngle() + kPi / 2, 2);
    if (FCheckForest && FSelector) {
        const auto frameAt = [&](TDoubleCoord probe) -> TElement* {
            FSelector->FX = probe.X;
            FSelector->FY = probe.Y;
            FSelector->DoIt();
            return FSelector->GetActualFrame();
        };
        TElement* sideA = frameAt(probeA);
        TElement* sideB = frameAt(probeB);
        if (!sideA || !sideB || sideA != sideB) {
            Record(first, 4);
            Record(second, 4);
        }
    } else if (FByProperties) {
        const std::optional<QString> sideA = PropertiesAt(probeA);
        const std::optional<QString> sideB = PropertiesAt(probeB);
        FS1 = sideA.value_or(FByPropertiesMissingComment);
        FS2 = sideB.value_or(FByPropertiesMissingComment);
        if (!sideA || !sideB || FS1.compare(FS2, Qt::CaseInsensitive) != 0) {
            Record(first, 4);
            std::swap(FS1, FS2);
            Record(second, 4);
            ++FErrorsFound;
        }
    }
}

void TCheck_PULSLU_Pairs::DoIt()
{
    FNotChecked.clear();
    FEmpty.clear();
    // A run that finds nothing passes, whatever the one before found.
    FError = 0;
    StartLayerRun();
    if (Lacks(FPoints, "PNT_SLU") || IsEmpty(*FPoints, "PNT_SLU"))
        return;
    FErrorsFound = 0;
    ProgressScope progress(*this, FComment, FPoints->GetLastIndex());
    if (FCheckForest) {
        if (!FSelector)
            FSelector = Add<TForestModelSelector>();
        FSelector->FindInput(this);
        FSelector->FFrameClass = &Tgis_PorostniSkupina::StaticClass();
        FSelector->FReferenceFrameClass = &Tgis_PorostniSkupina::StaticClass();
    } else if (FByProperties) {
        if (!FByPropertiesLevel || FByPropertiesLevel->NoElements() || FByPropertiesList.isEmpty()) {
            FByProperties = false;
        } else {
            FPropertyNames.clear();
            for (const QString& name : FByPropertiesList.split(','))
                FPropertyNames << name.trimmed();
            Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
            tree->SetName("BPQT");
            tree->AddEntriesOf(*FByPropertiesLevel);
            FPropertyQT = As<TQTree>(Adopt(std::move(tree)));
        }
    }

    Ref<TKavonPointElement> pending;
    int index = 0;
    const bool whole = WalkUnlessBroken(*FPoints, progress, [&](TElement& element) {
        if (++index % 50 == 0)
            SetProgressText("Chyb: " + QString::number(FErrorsFound));
        auto* point = As<TKavonPointElement>(&element);
        if (!point || point->GetGroup() != FPulsluGroup)
            return;
        const int code = point->FPresnost;
        if (!pending) {
            if (code == 10) {
                pending = point;
            } else {
                Record(*point, code == 11 ? 2 : 1);
                ++FErrorsFound;
            }
        } else if (code == 10) {
            Record(*pending, 2);
            ++FErrorsFound;
            pending = point;
        } else if (code == 11) {
            JudgePair(*pending, *point);
            pending = nullptr;
        } else {
            Record(*point, 1);
            ++FErrorsFound;
        }
    });
    if (pending && whole)
        Record(*pending, 2);
    if (FPropertyQT) {
        FreeElement(std::exchange(FPropertyQT, nullptr));
        FPropertyNames.clear();
    }
}

} // namespace kib
