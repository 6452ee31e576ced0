#pragma once

#include "app/editors/lines/poly_editor.h"

namespace kib {

/// The editor of one line layer. It picks a line of the layer, or with CanCreateNewObject draws new ones,
/// and files the result there. A picked line is out of its layer until the edit ends.
class TPolyLineEditorNoFrame : public TPolyLineEditor {
    KIB_CLASS(TPolyLineEditorNoFrame, TPolyLineEditor)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void RestoreObject() override;
    void StoreObject() override;
    void DeleteObject() override;
    void NextNearLine() override;

    /// Joins and splits the lines of the layer around a stored element. They are gathered in `region`, which
    /// comes with the element's rectangle.
    virtual void ClearKavonogy(TEntity& level, TRectEntity& element, TRectEntity& region);
    virtual void PrepareQTree();
    virtual void PrepareSnapQTree();
    void CHangeSelectCursor();
    /// Sets the actual layer and project to those that hold the element.
    void FindLevel_ProjectEntity(TElement& element);
    /// The layer, of the main project or an auxiliary one, that holds the line; null for none.
    TEntity* LevelOf(const TElement& line);
    TEntity* GetActualProject() const { return FActualProject; }
    void SendProjectChange();
    void SetLevelName(const QString& path);
    /// An attribute of the picked element as it was, such as "Druh"; 0 when it had none.
    int BackedUp(const QString& name) const;

    int FPixelTolerance = 0;
    /// Whether a stored line is joined into the network of its layer.
    bool FKavonogy = false;
    /// Layer paths between commas.
    QString FSnapLevels;
    /// The entity that holds further projects, and paths within each of them.
    QString FAuxProjectsName;
    QString FAuxLevelName;
    QString FAuxSnapLevels;
    QString FActualProjectName;
    QString FOnProjectChangeScript;
    bool FCheckLineClass = false;

protected:
    TEntity* GetLevel() const { return FLevel; }
    TRectEntityQTree* GetLevelQT() const { return FLevelQT.Get(); }

private:
    std::vector<TEntity*> AuxLevels(const QString& path);
    void AddPickable(const TEntity& level);
    void Pick(TRectEntity& element);
    void BackUpAttributes();
    void FileElement();
    bool IsLocked() const { return !FFreeToDelete || !FFreeToChangeGeometry; }

    QString FLevelName;
    Ref<TEntity> FLevel;
    Ref<TEntity> FAuxProjects;
    Ref<TEntity> FActualLevel;
    /// None for the main project.
    Ref<TEntity> FActualProject;
    Owned<TRectEntityQTree> FLevelQT;
    /// The kind, colour, symbol and accuracy of the picked element, by property name.
    std::map<QString, int> lookBackUp_;
    bool pressedToPick_ = false;
};

} // namespace kib
