#include "app/geomtools/areas/layer_reconstruction.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/duplicates.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// Quietly, as a step of the host's work.
template <class Cleaner>
void Clean(TTool& host, TEntity& lines, const QString& text)
{
    const Owned<Cleaner> cleaner = New<Cleaner>();
    cleaner->FWithoutPrompt = true;
    RunStep(host, *cleaner, &lines, text, 0);
}

/// A part whose reference point has strayed outside would be given its neighbour's ground.
void BringRefPointsInside(const TEntity& layer)
{
    for (TElement* element : layer.ElementsView()) {
        auto* area = GeometryOf<TAreaElement>(element);
        for (TAreaElement* part : area ? area->Parts() : std::vector<TAreaElement*>()) {
            if (!part->XYIsInside(part->GetRefX(), part->GetRefY()))
                part->CalculateLabelProps();
        }
    }
}

/// Why the areas of the layer cannot all be given new ones, or nothing: an element that is no geometry element,
/// or one whose geometry is no area. Told before anything changes, as a layer left half rebuilt would keep old
/// areas over lines that are cleaned and cut already.
QString WhyNotAllAreas(const TEntity& layer)
{
    for (TElement* element : layer.ElementsView()) {
        auto* held = As<TGeometryElement>(element);
        if (!held)
            return "Vrstva ploch neobsahuje Geometry elementy, končíme...";
        if (!held->GetNoGeometry() && !GeometryOf<TAreaElement>(held))
            return "Vrstva ploch neobsahuje plochy jako geometrii, končíme...";
    }
    return {};
}

} // namespace

KIB_PUBLISH(TAreaLayerReconstruction, "t_AreaLayerTools")
{
    p.Field("Lines", &Self::FLines);
    p.Field("Areas", &Self::FAreas);
    p.Field("LostEntity", &Self::FLostEntity);
    p.Field("Comment", &Self::FComment);
}

void TAreaLayerReconstruction::DoIt()
{
    // Refused, the lines and the areas stay as they were, and Error tells why: 1 no lines, 2 no areas, 3 an
    // element of the areas that can take no new area.
    FError = 0;
    const QString needs = "Rekonstrukce ploch vyžaduje funkčni vrstvu ";
    if (!FLines || FLines->NoElements()) {
        FError = 1;
        return ShowMessage(needs + "linií");
    }
    if (!FAreas)
        FAreas = As<TEntity>(GetInput());
    if (!FAreas || FAreas->NoElements()) {
        FError = 2;
        return ShowMessage(needs + "ploch");
    }
    if (const QString why = WhyNotAllAreas(*FAreas); !why.isEmpty()) {
        FError = 3;
        return ShowMessage(why);
    }

    const ProgressScope progress(*this, FComment, 0);
    BringRefPointsInside(*FAreas);
    ReconstructLines();
    ReconstructAreas();
}

void TAreaLayerReconstruction::ReconstructLines()
{
    const QString cleaning = "Rekonstrukce linií ...čištění";
    Clean<TClearNoValidLines>(*this, *FLines, cleaning);
    RunStep(*this, *New<TClearLines>(), FLines, cleaning, 0);
    const QString duplicates = "Rekonstrukce linií ...odstranění duplicit";
    Clean<TFreeDuplicateGeometryLines>(*this, *FLines, duplicates);
    Clean<TClearNoValidLines>(*this, *FLines, duplicates);
}

void TAreaLayerReconstruction::ReconstructAreas()
{
    SetProgressText("Rekonstrukce ploch ...přeplochování");
    const auto builder = New<TAreasFromClearLines>();
    builder->SetInput(FLines);
    builder->DoIt();
    const Owned<TElement> areas = builder->TakeOutput();

    SetProgressText("Rekonstrukce ploch ...tvorba QTree");
    const auto built = New<TRectEntityQTree>();
    if (const auto* list = As<TEntity>(areas.Get()))
        built->AddEntriesOf(*list);

    SetProgressText("Rekonstrukce ploch ...Záměna ploch");
    SetMaxProgress(FAreas->GetLastIndex());
    taken_.clear();
    const TSuperList elements = FAreas->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        SetProgress(i);
        {
            // The elements are being rewired: only the progress may show meanwhile.
            const ProgressOnlyScope modelStaysStill;
            LetMessagesRun();
        }
        // DoIt has seen that each is a geometry element with an area or with none.
        auto* element = As<TGeometryElement>(elements[i]);
        if (!element->GetNoGeometry())
            ReplaceParts(*element, *built);
    }
}

void TAreaLayerReconstruction::ReplaceParts(TGeometryElement& element, const TQTree& built)
{
    const auto parts = New<TOwnerEntity>();
    for (TAreaElement* old : GeometryOf<TAreaElement>(&element)->Parts()) {
        auto* fresh = As<TAreaElement>(FindEntryAt(built, old->GetRefPoint()));
        if (!fresh) {
            ReportLost("NewArea lost: " + element.GetName(), *old);
            parts->AddElement(old);
        } else if (taken_.contains(fresh)) {
            ReportLost("Plocha splynula s jinou: " + element.GetName(), *old);
        } else {
            taken_ << fresh;
            fresh->PlaceRefPoint(old->GetRefPoint());
            fresh->SetFixedArea(old->GetFixedArea());
            fresh->SetFixedAreaIndex(old->GetFixedAreaIndex());
            parts->AddElement(fresh);
        }
    }
    element.SetGeometry(nullptr);
    for (TAreaElement* part : parts->ElementsOf<TAreaElement>())
        element.AddGeometry(part);
}

void TAreaLayerReconstruction::ReportLost(const QString& text, TAreaElement& part)
{
    PostProtocolLine(text);
    if (FLostEntity)
        FLostEntity->AddElement(&part);
}

} // namespace kib
