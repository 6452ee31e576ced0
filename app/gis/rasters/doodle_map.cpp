/*
 * Keeps a sketch's folder, its two tile layers and its error state in step. SetMapDirectory checks
 * the folder and passes its subfolders b and p to the layers, or leaves that to Loaded while a
 * model is being restored. SetReadDefinition then has the layers read, and only a run without an
 * error makes the sketch ready.
 */
#include "app/gis/rasters/doodle_map.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TDoodleMap, "e_Doodle")
{
    p.Property("MapDirectory", &Self::GetMapDirectory, &Self::SetMapDirectory);
    p.Field("Visible", &Self::FVisible);
    p.Field("Visible_Brush", &Self::FVisible_Brush);
    p.Computed("Brush_Layer", &Self::GetBrush_Layer);
    p.Computed("Pen_Layer", &Self::GetPen_Layer);
    p.Command("ReadDefinition", &Self::SetReadDefinition);
    p.Field("Exists", &Self::FExists).NotStored();
    p.Field("IsReady", &Self::FIsReady).NotStored();
    p.Field("Error", &Self::FError).NotStored();
}

TElement* TDoodleMap::Layer(const QString& name)
{
    // The class is looked up by its registered name, and the result can be null, so callers test
    // each layer.
    const ClassInfo* layerClass = GetZarnoClass("TGis_ZarnoTilesLayer");
    return layerClass ? FindOrCreateElementName(*layerClass, name) : nullptr;
}

void TDoodleMap::SetMapDirectory(const QString& folder)
{
    FMapDirectory = folder;
    FExists = DirectoryExists(folder);
    // Also clears an earlier kBadDefinition. SetReadDefinition never resets the error, so after a
    // failure the folder has to be set again before the sketch can become ready.
    FError = FExists ? kNoError : kFolderMissing;
    FIsReady = false;
    // A model file brings the layers only after the properties.
    if (!IsRestoringProperties())
        GiveLayersTheirFolders();
}

void TDoodleMap::Loaded()
{
    Inherited::Loaded();
    GiveLayersTheirFolders();
}

void TDoodleMap::GiveLayersTheirFolders()
{
    for (const auto& [layer, folder] : {std::pair(GetBrush_Layer(), "b"), std::pair(GetPen_Layer(), "p")}) {
        if (layer)
            layer->SetPropertyStringByName("MapDir", JoinPath(FMapDirectory, folder));
    }
}

void TDoodleMap::SetReadDefinition(bool read)
{
    GiveLayersTheirFolders();
    for (TElement* layer : {GetBrush_Layer(), GetPen_Layer()}) {
        if (layer)
            layer->SetPropertyBooleanByName("ReadDefinition", read);
        // A layer that could not be made counts as a bad definition too.
        if (!layer || layer->GetPropertyLongIntByName("Error") > 0)
            FError = kBadDefinition;
    }
    if (FError == kNoError)
        FIsReady = true;
}

} // namespace kib
