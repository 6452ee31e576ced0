/*
 * Clears a parcel layer in two passes: the first frees the parcels and parts whose colour equals
 * FAreaColor, the second frees the lines whose geometry no area element owns. The order matters,
 * because the second pass judges by the owners left after the first. Both passes run from the last
 * index down, so that freeing an element does not shift those still to be visited.
 */
#include "app/geomtools/parcels/colour_cleanup.h"

#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_part.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TTestTool, "t_TestTool")
{
    p.Field("AreasEntity", &Self::FAreasEntity);
    p.Field("LinesEntity", &Self::FLinesEntity);
    p.Field("AreaColor", &Self::FAreaColor);
    p.Field("Removed", &Self::FRemoved).Public();
}

void TTestTool::DoIt()
{
    FRemoved = 0;
    // Without areas the lines are left alone too, and FRemoved stays 0.
    if (!FAreasEntity || !FLinesEntity || FAreasEntity->Count() == 0)
        return;
    SetProgressText("Rušení parcel se špatnou barvou");
    int removed = 0;
    for (int i = FAreasEntity->GetLastIndex(); i >= 0; --i) {
        // Freeing can shorten the layer by more than one element in a step, so an index counted
        // from the old length may lie past the end.
        if (i >= FAreasEntity->Count())
            continue;
        TElement* element = FAreasEntity->Get(i);
        if (auto* parcel = As<Tgis_Parcela>(element); parcel && parcel->FBarva == FAreaColor) {
            kib::Free(parcel);
            ++removed;
        } else if (auto* part = As<Tgis_ParcelaCast>(element); part && part->FBarva == FAreaColor) {
            // The owner is read first, since the part cannot be asked once it is freed.
            Tgis_Parcela* owner = part->GetParcela();
            kib::Free(part);
            if (owner && owner->Parts().empty())
                kib::Free(owner);
            ++removed;
        } else if (!Is<Tgis_Parcela>(element) && !Is<Tgis_ParcelaCast>(element)) {
            continue;
        }
        SetProgressText(QString("plochy %1/%2").arg(i).arg(removed));
        if (i % 50 == 0)
            LetMessagesRun();
    }

    FRemoved = removed;
    removed = 0;
    for (int i = FLinesEntity->GetLastIndex(); i >= 0; --i) {
        // A text or point in the line layer is passed over: the lines before it want clearing as much.
        auto* line = As<TKavonLineElement>(FLinesEntity->Get(i));
        if (!line)
            continue;
        TGeometry* shape = line->GetGeometry();
        const bool bounds = shape && std::ranges::any_of(shape->Owners(), [](TEntity* owner) {
            return Is<TAreaElement>(owner);
        });
        if (!bounds) {
            kib::Free(line);
            ++removed;
            ++FRemoved;
        }
        SetProgressText(QString("linie %1/%2").arg(i).arg(removed));
        if (i % 50 == 0)
            LetMessagesRun();
    }
}

} // namespace kib
