#pragma once

#include "app/editors/areas/area_editor.h"

namespace kib {

/// Edits the areas of a layer, and adds those that a line layer encloses. The lines must meet only at their
/// ends. The candidates are built on activation, for what is in view then.
class TPolyLineAreaEditorNoFrame : public TClickedAreaEditor {
    KIB_CLASS(TPolyLineAreaEditorNoFrame, TClickedAreaEditor)
public:
    void On_Activate() override;
    void On_DeActivate() override;
    void PrepareAreas();

    // Layer paths.
    QString FOldAreasLevel;
    QString FLinesLevel;
    /// Candidates to start with; those that the lines give replace them.
    QString FNewAreasLevel;
    /// Areas that, reaching into the view, are covered whole.
    QString FFrameAreasLevel;
    /// A deleted area leaves its element behind.
    bool FKillGeometryOnly = false;

protected:
    void Prepare() override;
    void OnClick(TShiftState shift) override;

private:
    TDoubleRect WorkingRegion();
    void FindOldArea();
    void PickNewArea();
    void StoreArea();
    void DeleteArea();

    Ref<TEntity> FOldAreas;
    Ref<TEntity> FNewAreas;
    Owned<TEntity> builtAreas_;
};

/// The same within the frame, such as a forest unit, that the window's frame selector finds under the click.
/// The frame holds the layers, which are given by their names.
class TPolyLineAreaEditor : public TClickedAreaEditor {
    KIB_CLASS(TPolyLineAreaEditor, TClickedAreaEditor)
public:
    /// The layer of the areas.
    QString FLevelName;
    // Line layers between commas. A stored area takes its borders out of the working ones.
    QString FCopyLinesLevels;
    QString FWorkingLinesLevels;
    QString FNeighbourhoodCopyLinesLevels;
    QString FNeighbourhoodWorkingLinesLevels;

protected:
    void OnClick(TShiftState shift) override;

private:
    bool SelectFrame();
    void PickArea();
    void CollectLines();
    void ExtractLevels(TEntity& frame, const QString& working, const QString& copied);
    void StoreArea();

    Ref<TEntity> FFrame;
    /// Adds the neighbours of its input to its output.
    Ref<TTool> FNeighbourhoodTool;
};

} // namespace kib
