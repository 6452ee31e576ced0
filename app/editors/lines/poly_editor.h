#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/geomtools/search/snapping.h"
#include "draw/symbol/font/bgi_font.h"
#include "geo/space/geometry_element.h"
#include "geo/space/properties.h"

#include <optional>

namespace kib {

/// Texts of numbers between colons, to the owners: "length:last length:area" and "area:last length".
inline constexpr int tm_LengthChanged = 58, tm_AreaChanged = 59;

/// What the user has chosen in the dialog of a line, beside mrOk (store) and mrCancel.
enum LineDialogResult : int {
    lrDeleteLine = 3,
    lrDeletePoint = 4,
    lrClose = 5,
    lrContinue = 6,
    lrCopy = 7,
    lrNext = 8,
    lrSwap = 9,
    lrCloseAndStore = 10,
};

/// Edits the vertices of one line or ring. A click adds a vertex at the active end, a drag moves a vertex or
/// pulls a new one out of a segment, and the right button opens the dialog.
class TPolyElementEditor : public TGraphicEditor {
    KIB_CLASS(TPolyElementEditor, TGraphicEditor)
public:
    void Create() override;
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    /// A line under edit whose change is not stored: an end that cannot ask would lose it.
    QStringList UnsavedWork() override;
    void BeforeFlashReview() override { HideFeedback(); }
    void EndFlashTool() override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_StartDrag(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_ExternalDeviceDown(TZarnoExternalDeviceEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

    /// Descendants override DrawFeedback; this also notes whether the feedback is on the screen.
    void XORDraw() final;
    void StartEditing() override;
    Owned<TElement> CreateObjectCopy() override;
    void ExecuteDialog() override;

    // The element under edit, and the geometry element that carries it, if one does.
    TPolyElement* GetPolyElement() const { return As<TPolyElement>(GetOutput()); }
    void SetPolyElement(TPolyElement* element);
    TGeometryElement* GetGElement() const { return FGElement; }
    void SetGElement(TGeometryElement* element);
    double GetLength() const;
    double GetLastLength() const;
    /// What the vertices enclose; never negative.
    double GetArea() const;

    TPointLineSnapTool* GetSnapTool() const { return FSnapTool; }
    void SetSnapTool(TPointLineSnapTool* tool) { ExchangeSubTool(FSnapTool, tool); }
    bool GetSnapping() const;
    /// Gives the snap tool the lines and points of the layers, paths between commas, and the further lines
    /// that `addFurther` puts beside them. The trees own what they hold until FreeSnapTrees.
    void PrepareSnapTrees(const QString& levels,
                          const std::function<void(TRectEntity& lines)>& addFurther = {});
    void FreeSnapTrees();

    // Vertices.
    virtual void UpdateCursorByPosition();
    virtual void DoStartDrag();
    virtual void AddCrdToActualEnd();
    virtual void DeletePoint();
    virtual void CloseObject();
    virtual void SwapDirection();
    /// Whether the vertex is near enough to the current position to be taken.
    bool NearTo(int index) const;
    virtual void SendInfo();

    // Ending an edit.
    /// Asks the user about a changed element. False if they want to go on editing.
    virtual bool ConfirmAndStore();
    /// Lets the dialog apply its defaults unseen, and stores.
    virtual void CheckAndStoreObject();
    virtual void StoreObject();
    virtual void RestoreObject();
    virtual void DeleteObject();
    virtual void FinishEditing();
    /// Shows the current position, and an item that finishes, at that point of the screen.
    virtual void CreatePopUp(int x, int y);
    virtual void TestForDelete();
    virtual void TestForChangeGeometry();
    /// Notes every entry under the finder's last point.
    virtual void FindNearLines();
    virtual void NextNearLine() {}

    // Feedback.
    void DrawRect(TDoubleCoord center, double halfSize);
    /// Moves the circle that shows the reach of snapping to a pixel; (0, 0) takes it away.
    void SnapDraw(TPoint center);

    bool FAllowSwapDirection = false;
    bool FFreeToDelete = true;
    bool FFreeToChangeGeometry = true;
    /// Reversed since it was picked.
    bool FSwap = false;

protected:
    enum Cursor { kFree, kMovePoint, kInsertPoint, kSnapPoint, kSnapBody, kNoSelect };

    /// Takes the feedback off the screen for a change, and draws it when the scope ends.
    class [[nodiscard]] Change {
    public:
        explicit Change(TPolyElementEditor& editor) : editor_(editor) { editor.HideFeedback(); }
        ~Change() { editor_.ShowFeedback(); }
        Change(const Change&) = delete;

    private:
        TPolyElementEditor& editor_;
    };

    void ShowFeedback();
    void HideFeedback();
    /// Makes a change that only one part of the feedback shows: on the screen, that part is drawn in
    /// exclusive-or before and after it, and the rest stays as it is drawn.
    void ChangeShownPart(const std::function<void()>& drawPart, const std::function<void()>& change);
    /// Called with a device, an element and the pen ready.
    virtual void DrawFeedback();
    /// The two looks that descendants choose from: a line with its lengths, and a ring.
    void DrawAsLine();
    void DrawAsShape(TBrushStyle fill);

    void StartEmptyLine();
    /// Lets go of the element and of all that was kept to restore it.
    void ForgetElement();
    /// The same, and then starts over.
    void EndEditing();
    /// The geometry element, or else the bare shape.
    TMapEntity* WholeElement() const;
    int VertexCount() const { return GetPolyElement() ? GetPolyElement()->VertexCount() : 0; }
    int ActiveEnd() const { return FHeaderAtTale ? 0 : VertexCount() - 1; }
    int OtherEnd() const { return FHeaderAtTale ? VertexCount() - 1 : 0; }

    /// The pointer, or the place that it has snapped to.
    TDoubleCoord FAct;
    /// The dragged end lies on the other one.
    bool FCloseEnds = false;
    Owned<TPolyElement> FPolyElementBackUp;
    Owned<TProperties> FPropertiesCopy;
    Owned<TMultiMediaProperties> FMMPropertiesCopy;
    std::vector<Ref<TRectEntity>> FNearLines;
    Owned<TRectEntityQTree> FSnapQT;
    Owned<TRectEntityQTree> FSnapQT_PNT;

private:
    /// Pulls the current position onto what is near, and answers the cursor for that.
    std::optional<Cursor> Snap();
    void ToggleSnapping(int key);
    void EditByKey(const TZarnoKeyEvent& event);
    void DeleteVertex(int index);
    void SelectVertex(int index);
    void GoToNextLine();
    void RunDialog();

protected:
    /// What the line dialog's answer does: store, delete, close, copy, go on.
    void ActOnDialogResult(int result);

private:
    bool Allows(TBooleanTool* test);
    void DrawMarkers();
    void DrawLength(TDoubleCoord from, TDoubleCoord to);

    Ref<TGeometryElement> FGElement;
    Ref<TPointLineSnapTool> FSnapTool;
    Ref<TBooleanTool> FAllowDeleteTool;
    Ref<TBooleanTool> FAllowChangeGeometryTool;
    bool FDragIsStarted = false;
    /// The vertex that a drag moves and Delete removes, or -1.
    int FActualCrdIndex = -1;
    /// The vertex under the pointer, or with FMovedBetween the first one of the segment there; or -1.
    int FMovedCrdIndex = -1;
    bool FMovedBetween = false;
    /// FMovedCrdIndex and FMovedBetween when the left button went down. A drag takes what was pressed on,
    /// though the pointer has left it by the time that the drag starts.
    struct Pressed {
        int index;
        bool between;
    };
    std::optional<Pressed> pressedOn_;
    /// New vertices go before the first one.
    bool FHeaderAtTale = false;

    bool feedbackShown_ = false;
    TPoint snapCenter_;
    int snapRadius_ = 0;
    Owned<TBGIText> lengthText_;
    Owned<TBGIFont> lengthFont_;
};

/// A line, shown with the lengths of its segments. Dropping one end on the other closes it.
class TPolyLineEditor : public TPolyElementEditor {
    KIB_CLASS(TPolyLineEditor, TPolyElementEditor)
public:
    void On_tm_DragDrop(TZarnoMouseEvent& event, bool& handled) override;
    void CreateNewObject() override { StartEmptyLine(); }

protected:
    void DrawFeedback() override { DrawAsLine(); }
};

/// A ring.
class TShapeEditor : public TPolyElementEditor {
    KIB_CLASS(TShapeEditor, TPolyElementEditor)
public:
    void CreateNewObject() override { StartEmptyLine(); }
    void SendInfo() override {}

protected:
    void DrawFeedback() override { DrawAsShape(TBrushStyle::bsClear); }
};

} // namespace kib
