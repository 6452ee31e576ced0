#pragma once

#include "kernel/entity.h"

namespace kib {

/// A sketch drawn in the field application: a folder with two tile layers, one of fills and one of lines.
///
/// The layers are of the class registered as TGis_ZarnoTilesLayer, and are reached through its properties
/// MapDir, ReadDefinition and Error.
class TDoodleMap : public TOwnerEntity {
    KIB_CLASS(TDoodleMap, TOwnerEntity)
public:
    enum DoodleError { kNoError = 0, kFolderMissing = 1, kBadDefinition = 2 };

    /// Made on first use. Null in a program without tile layers.
    TElement* GetBrush_Layer() { return Layer("Brush_Layer"); }
    TElement* GetPen_Layer() { return Layer("Pen_Layer"); }

    const QString& GetMapDirectory() const { return FMapDirectory; }
    void SetMapDirectory(const QString& folder);
    /// Has both layers read their definitions. Without an error the sketch is then ready.
    void SetReadDefinition(bool read);

    void Loaded() override;

    bool FVisible = false;
    bool FVisible_Brush = false;
    bool FExists = false;
    bool FIsReady = false;
    int FError = kNoError;

private:
    TElement* Layer(const QString& name);
    void GiveLayersTheirFolders();

    QString FMapDirectory;
};

} // namespace kib
