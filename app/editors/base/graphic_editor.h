#pragma once

#include "app/shell/dialogs/zarno_dialog.h"
#include "app/shell/interaction/frame_tool.h"
#include "geo/space/attachments.h"
#include "geo/space/geometry_element.h"
#include "geo/space/quad_tree_tools.h"

namespace kib {

enum TGraphicEditorStatus : quint8 {
    /// Building its working structures; input is ignored.
    gesPrepare,
    /// Waiting for the user to pick an element.
    gesSelect,
    gesEdit,
    /// These two are for descendants' own modes.
    gesAdd,
    gesSetup
};
KIB_ENUM(TGraphicEditorStatus, "gesPrepare", "gesSelect", "gesEdit", "gesAdd", "gesSetup")

/// The base of the interactive map editors. The input is the element that was picked, if any; the output is
/// the element under edit, which the editor owns.
///
/// Feedback is drawn in exclusive-or, so every change of state lies between two calls of XORDraw.
/// The light grey of editors' XOR marks where no other colour is set: it shows on dark and light maps.
inline constexpr TColor kMarkGrey = 0xC0C0C0;

class TGraphicEditor : public TFrameTool {
    KIB_CLASS(TGraphicEditor, TFrameTool)
public:
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void On_tm_Cursor(TZarnoCursorEvent& event, bool& handled) override;
    void On_Activate() override;
    bool IsPossibleToDeactivate() override { return FEditorStatus != gesPrepare; }
    void BeforeFlashReview() override { XORDraw(); }
    void EndFlashTool() override;

    virtual void XORDraw() {}
    /// A picked element has become the output.
    virtual void StartEditing() {}
    virtual void CreateNewObject() {}
    virtual Owned<TElement> CreateObjectCopy();
    virtual void On_tm_ElementSelected(TZarnoMessage& message, bool& handled);
    virtual void ExecuteDialog() {}

    bool GetNewObject() const { return GetInput() == nullptr; }
    void SetSelectTool(TInterfaceTool* tool) { ExchangeSubTool(FSelectTool, tool); }
    void SetStoreTool(TTool* tool) { ExchangeSubTool(FStoreTool, tool); }
    TZarnoDialog* GetDialog() const { return FDialog; }
    void SetDialog(TZarnoDialog* dialog) { ExchangeSubTool(FDialog, dialog); }
    TFindRectEntityInQTreeByXY* GetQTFinder() { return NamedPart(FQTFinder, "QTFinder"); }
    TMultimediaFilesLog* GetMMFileLog() { return NamedPart(FMMFileLog, "MMFileLog"); }

    /// Takes the element out of everything that holds it; the caller must give it an owner.
    static void RemoveElementOwners(TElement* element);
    /// The entity of a script path, or null. "$L" stands for the project's layers, "$USR" for the user word.
    TEntity* FindLevel(const QString& path);
    /// The same for a path that starts at the entity, without the two abbreviations.
    TEntity* FindLevelInEntity(TEntity* entity, const QString& path);
    /// The levels of paths between commas, in their order, without those that are not found.
    std::vector<TEntity*> FindLevels(const QString& paths);
    /// Sets ResolveRights, where the main tool has "User_Rights" switched on.
    void SetupRightsForLayer(TElement* layer);
    /// What the user knows the editor by: the caption of its button, else its name.
    QString Caption();

    bool FCanCreateNewObject = false;
    TColor FColor = clBlack;
    bool FModified = false;
    QString FConfirmText;
    TGraphicEditorStatus FEditorStatus = gesPrepare;
    bool FResolveRights = false;

protected:
    /// Makes the element the output and a child. The former one is freed unless it has another owner.
    void SetEditedElement(TElement* element);
    /// Unlike ExchangeFieldTool, keeps a tool that is given again.
    template <class T>
    void ExchangeSubTool(Ref<T>& field, std::type_identity_t<T>* tool)
    {
        if (field != tool)
            ExchangeFieldTool(field, tool);
    }

    /// These need a device.
    TDoubleCoord ModelPoint(const TZarnoMouseEvent& event) const;
    double ModelLength(double pixels) const;
    /// Asks the window to redraw a place, with a margin for thick lines and symbols.
    void RedrawRegion(const TDoubleRect& place);
    /// Gives a stored element its identifier, the time and the user, and commits its attachment files.
    void StampElement(TMapEntity& element);
    /// For an element that is about to be deleted: deletes its attachment files, and has its layer note it.
    void NoteDeletion(TGeometryElement& element, TEntity* level);
    /// Runs the finder, which keeps the point and the answer. Null for a miss, or without a tree.
    TRectEntity* FindAt(TQTree* tree, TDoubleCoord point, double tolerance = 0);
    /// The same in a tree of a layer's elements, for an element that the layer still holds. One that a script or a
    /// command has taken out of the layer meanwhile leaves the tree, so that it is never picked nor filed back.
    TRectEntity* FindInLayerAt(TRectEntityQTree* tree, TDoubleCoord point, double tolerance,
                               const std::function<bool(const TElement&)>& inLayer);
    /// The cursors of the editor, each at the index of its name.
    void RegisterCursorNames(std::initializer_list<const char*> names);
    /// The elements of the layer in a new tree named "LEVEL QT"; nothing without a layer.
    void PrepareLevelQTree(TEntity* level, Owned<TRectEntityQTree>& tree);
    /// Draws the marks light grey where the editor has been given no colour of its own.
    void DefaultMarkColour()
    {
        if (FColor == clBlack)
            FColor = kMarkGrey;
    }
    /// For activation: with the status telling of it, builds the editor's trees by `prepare` unless the
    /// editor is active already, and leaves it ready to select.
    template <class Prepare>
    void PrepareToSelect(Prepare&& prepare)
    {
        FEditorStatus = gesPrepare;
        if (!GetActive())
            prepare();
        FEditorStatus = gesSelect;
    }
    /// Keeps the path of the editor's layer and finds the layer at once.
    void NameLevel(QString& path, Ref<TEntity>& level, const QString& name);
    // For an editor whose feedback is one mark that XORDraw flips, as `drawn` records: a resize takes the mark
    // off, and a review, which has drawn the map over it, draws it again.
    void TakeMarkOffForResize(bool& handled);
    void DrawMarkAfterReview(bool& drawn);
    /// Flips such a mark when it is not as `wanted`.
    void ShowMark(bool drawn, bool wanted);
    /// After another tool's flash: not told of a redraw, the editor cannot know what that tool has left of
    /// a drawn mark, so it has the map drawn again.
    void ReviewAfterFlash(bool drawn);

    Ref<TInterfaceTool> FSelectTool;
    Ref<TTool> FStoreTool;
    Ref<TZarnoDialog> FDialog;

private:
    /// Whether the selection tool has the window's events.
    bool selecting_ = false;
    Ref<TFindRectEntityInQTreeByXY> FQTFinder;
    Ref<TMultimediaFilesLog> FMMFileLog;
};

/// TGraphicEditor::FindLevel for any tool.
TEntity* FindLevelFor(TTool& tool, QString path);

/// Gives the device an exclusive-or pen and no brush. False if there is nothing to draw on.
bool UseXorPen(TDevice* device, TColor color, int width = 1, TPenStyle style = TPenStyle::psSolid);

/// Adds the element to a layer, whose rectangle grows if it has one.
void AddToLevel(TEntity& level, TElement* element);

Owned<TRectEntityQTree> NewQTree(const QString& name);

/// Adds the lines below the source, or copies of them, to `lines`.
void ExtractLines(TElement& source, TEntity& lines, bool copies);

/// Puts the dialog's corner at the mouse when it next shows, as far as the desktop allows.
void PlaceAtMouse(TZarnoDialog& dialog);

/// A graphic editor that scripts create by this name to pick elements that they then free. It builds
/// nothing of its own, so it never leaves the preparing state: it may be left at any time.
class TSelectElementKiller : public TGraphicEditor {
    KIB_CLASS(TSelectElementKiller, TGraphicEditor)
public:
    bool IsPossibleToDeactivate() override { return true; }
};

} // namespace kib
