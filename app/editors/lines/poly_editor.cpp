/*
 * Edits the vertices of one line or shape by mouse, keys or an external device. A pointer move
 * turns the event into FAct and works out what lies under it, leaving the answer in FMovedCrdIndex
 * and FMovedBetween. A press then adds or selects a vertex, and a drag moves one or inserts it
 * into a segment. FActualCrdIndex is the selected vertex, and FHeaderAtTale tells at which end the
 * line grows. FEditorStatus gates the input: gesEdit lets the editing through, gesPrepare shuts it
 * out. Each change of the coordinates is made within the scope of a Change.
 */
#include "app/editors/lines/poly_editor.h"

#include "draw/geometry/segments.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

constexpr TColor kSilver = 0xC0C0C0;
/// From a segment; a vertex is taken from twice as far.
constexpr double kPickPixels = 3;
constexpr double kSmallestArea = 1e-7;

// The test ignores case, so a layer named pnt_x counts too. Entries of such a layer go straight
// into the point tree, while other layers are searched for lines.
bool IsPointLayer(const TEntity& level)
{
    const QString name = level.GetName().toUpper();
    return name.startsWith("PNT_") || name.startsWith("NOT_");
}

} // namespace

KIB_PUBLISH(TPolyElementEditor, "t_PolyElementEditors")
{
    p.Property("SnapTool", &Self::GetSnapTool, &Self::SetSnapTool);
    p.Property("AllowDeleteTool", &Self::FAllowDeleteTool, [](Self& editor, TBooleanTool* tool) {
        editor.ExchangeSubTool(editor.FAllowDeleteTool, tool);
    });
    p.Property("AllowChangeGeometryTool", &Self::FAllowChangeGeometryTool,
               [](Self& editor, TBooleanTool* tool) {
                   editor.ExchangeSubTool(editor.FAllowChangeGeometryTool, tool);
               });
    p.Field("AllowSwapDirection", &Self::FAllowSwapDirection);
    p.Command("DoSwapDirection", [](Self& editor, bool swap) {
        if (swap)
            editor.SwapDirection();
    });
    p.Property("PolyElement", &Self::GetPolyElement, &Self::SetPolyElement).Public();
    p.Property("GElement", &Self::GetGElement, &Self::SetGElement).Public();
    p.Computed("ActX", [](Self& editor) { return editor.FAct.X; }).Public();
    p.Computed("ActY", [](Self& editor) { return editor.FAct.Y; }).Public();
    p.Computed("PolyElementBackUp", [](Self& editor) { return editor.FPolyElementBackUp.Get(); }).Public();
    p.Computed("PropertiesCopy", [](Self& editor) { return editor.FPropertiesCopy.Get(); }).Public();
    p.Computed("MMPropertiesCopy", [](Self& editor) { return editor.FMMPropertiesCopy.Get(); }).Public();
    p.Computed("Snapping", &Self::GetSnapping).Public();
    p.Field("FreeToDelete", &Self::FFreeToDelete).Public();
    p.Field("FreeToChangeGeometry", &Self::FFreeToChangeGeometry).Public();
    p.Field("Swap", &Self::FSwap).Public();
}

KIB_PUBLISH(TPolyLineEditor, "t_PolyElementEditors")
{
    p.Computed("Length", &Self::GetLength);
}

KIB_PUBLISH(TShapeEditor, "t_PolyElementEditors")
{
    p.Computed("Length", &Self::GetLength);
    p.Computed("Area", &Self::GetArea);
}

void TPolyElementEditor::Create()
{
    Inherited::Create();
    CreateNewObject();
    FColor = kSilver;
    FEditorStatus = gesEdit;
}

void TPolyElementEditor::RegisterCursors()
{
    for (const char* name : {"SELECTLINE", "MOVE_POINT", "INSERT_POINT", "SNAP_POINT"})
        NewCursorname(name);
}

void TPolyElementEditor::On_Activate()
{
    HideFeedback();
    Inherited::On_Activate();
}

void TPolyElementEditor::On_DeActivate()
{
    SetActive(false);
    // The tool stays set after deactivation and must not go on using the frame's tree.
    if (FSnapTool)
        FSnapTool->FFrameQT = nullptr;
    HideFeedback();
}

bool TPolyElementEditor::IsPossibleToDeactivate()
{
    // The status is tested first, so in gesPrepare ConfirmAndStore is not reached.
    return FEditorStatus != gesPrepare && ConfirmAndStore();
}

QStringList TPolyElementEditor::UnsavedWork()
{
    if (FEditorStatus == gesPrepare || !FModified)
        return Inherited::UnsavedWork();
    return Inherited::UnsavedWork() << "změny linie nástroje " + Caption();
}

// The element.

void TPolyElementEditor::SetPolyElement(TPolyElement* element)
{
    // Setting the line that is already edited keeps the selected vertex. Another line resets the
    // indices to -1, since they counted the old line's vertices.
    if (element == GetOutput())
        return;
    HideFeedback();
    SetEditedElement(element);
    FActualCrdIndex = FMovedCrdIndex = -1;
    FMovedBetween = FCloseEnds = false;
}

void TPolyElementEditor::SetGElement(TGeometryElement* element)
{
    // Null takes away the carrier alone and leaves the edited line. StartEmptyLine relies on this
    // when it sets its new line first.
    if (element != FGElement)
        ExchangeFieldElement(FGElement, element);
    if (element)
        SetPolyElement(As<TPolyElement>(element->GetGeometry()));
}

TMapEntity* TPolyElementEditor::WholeElement() const
{
    return FGElement ? static_cast<TMapEntity*>(FGElement.Get()) : GetPolyElement();
}

void TPolyElementEditor::StartEmptyLine()
{
    const auto line = New<TPolyLineElement>();
    SetPolyElement(line);
    SetGElement(nullptr);
    FHeaderAtTale = false;
}

double TPolyElementEditor::GetLength() const
{
    return GetPolyElement() ? GetPolyElement()->GetLength() : 0;
}

double TPolyElementEditor::GetLastLength() const
{
    return GetPolyElement() ? GetPolyElement()->GetLastLength() : 0;
}

double TPolyElementEditor::GetArea() const
{
    // The sign is dropped, and anything below 1e-7 becomes exactly 0: -12.5 gives 12.5, and 4e-8
    // gives 0.
    const double area = GetPolyElement() ? std::abs(GetPolyElement()->GetRealWholeArea()) : 0;
    return area < kSmallestArea ? 0 : area;
}

void TPolyElementEditor::SendInfo()
{
    // Receivers get one text with colons between length, last length and area, in that order.
    PostTextMsgToOwners(tm_LengthChanged, FloatToStr(GetLength()) + ':' + FloatToStr(GetLastLength()) + ':' +
                                              FloatToStr(GetArea()));
}

// The pointer.

bool TPolyElementEditor::GetSnapping() const
{
    // Snapping to lines counts only with one of its two kinds on: FSnapToLine alone, with neither
    // line points nor line bodies, gives false.
    return FSnapTool &&
           (FSnapTool->FSnapToGrid || FSnapTool->FSnapToPoint ||
            (FSnapTool->FSnapToLine && (FSnapTool->FSnapToLinePoint || FSnapTool->FSnapToLineBody)));
}

void TPolyElementEditor::PrepareSnapTrees(const QString& levels,
                                          const std::function<void(TRectEntity& lines)>& addFurther)
{
    if (levels.isEmpty() || !FSnapTool)
        return;
    const ProgressScope progress(*this, "Příprava chňapáků...", 0);
    const auto lines = New<TRectEntity>();
    FSnapQT_PNT = NewQTree("SNAP QT PNT");
    for (TEntity* level : FindLevels(levels)) {
        if (IsPointLayer(*level)) {
            SetProgressText("Body v " + level->GetName());
            FSnapQT_PNT->AddEntriesOf(*level);
        } else {
            SetProgressText("Hledání linií v " + level->GetName());
            ExtractLines(*level, *lines, false);
        }
    }
    // Has to run before the line tree is filled, because what it adds goes into the same
    // collection.
    if (addFurther)
        addFurther(*lines);

    SetProgressText("chňapáci lezou na strom");
    FSnapQT = NewQTree("SNAP QT");
    FSnapQT->AddEntriesOf(*lines);
    FSnapTool->FSnapQT = FSnapQT.Get();
    FSnapTool->FSnapQT_PNT = FSnapQT_PNT.Get();
}

void TPolyElementEditor::FreeSnapTrees()
{
    FSnapQT = {};
    FSnapQT_PNT = {};
}

// A hit moves FAct onto the snapped place, so callers that go on to use FAct work with the snapped
// point. Without a hit FAct stays and the result is empty.
std::optional<TPolyElementEditor::Cursor> TPolyElementEditor::Snap()
{
    if (!GetSnapping())
        return {};
    FSnapTool->FX = FAct.X;
    FSnapTool->FY = FAct.Y;
    // A dragged vertex would stick to itself.
    FSnapTool->FTabuElement = GetPolyElement();
    FSnapTool->DoIt();
    FSnapTool->FTabuElement = nullptr;
    if (!FSnapTool->FSnapped)
        return {};
    FAct = {FSnapTool->FSnapX, FSnapTool->FSnapY};
    return FSnapTool->FSnapStatus == snapLineBody ? kSnapBody : kSnapPoint;
}

bool TPolyElementEditor::NearTo(int index) const
{
    return InTolerance(GetPolyElement()->GetCoord(index), FAct, 2 * ModelLength(kPickPixels));
}

// Tries vertices, then segments, then free space. Vertices come first because each also lies on
// its segments, which would otherwise hide it. The member itself counts the loops, so an early
// return leaves it at the hit: over the segment from vertex 1 to 2 it is 1, with FMovedBetween
// true. It is -1 in free space, the only case here in which Snap may move FAct.
void TPolyElementEditor::UpdateCursorByPosition()
{
    FMovedBetween = false;
    for (FMovedCrdIndex = 0; FMovedCrdIndex < VertexCount(); ++FMovedCrdIndex) {
        if (NearTo(FMovedCrdIndex))
            return SetCursorIndex(kMovePoint);
    }
    const Path points = GetPolyElement()->Coords();
    for (FMovedCrdIndex = 0; FMovedCrdIndex + 1 < VertexCount(); ++FMovedCrdIndex) {
        const auto relation = DejVztahyBod_Usecka(FAct, points[FMovedCrdIndex], points[FMovedCrdIndex + 1]);
        FMovedBetween = relation.OnSegment && relation.Dist < ModelLength(kPickPixels);
        if (FMovedBetween)
            return SetCursorIndex(kInsertPoint);
    }
    FMovedCrdIndex = -1;
    SetCursorIndex(Snap().value_or(kFree));
}

void TPolyElementEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (FEditorStatus == gesPrepare)
        return;
    FAct = ModelPoint(event);
    if (GetActive() && GetPolyElement())
        UpdateCursorByPosition();
}

void TPolyElementEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (event.Button == TMouseButton::mbRight && FEditorStatus == gesEdit)
        return ExecuteDialog();
    if (event.Button != TMouseButton::mbLeft || FEditorStatus == gesPrepare || !FFreeToChangeGeometry)
        return;

    handled = false;
    // The line or the view may have changed since the pointer last moved.
    On_tm_MouseMove(event, handled);
    if (GetSnapping())
        SnapDraw({event.X, event.Y});
    // Kept for a drag that may follow. A press in free space adds a vertex at once; one on a
    // segment changes nothing until a drag inserts a vertex.
    pressedOn_ = Pressed{FMovedCrdIndex, FMovedBetween};
    if (FMovedCrdIndex < 0) {
        AddCrdToActualEnd();
        FModified = true;
        SendInfo();
    } else if (!FMovedBetween) {
        SelectVertex(FMovedCrdIndex);
    }
}

void TPolyElementEditor::On_tm_MouseUp(TZarnoMouseEvent&, bool&)
{
    pressedOn_.reset();
    SnapDraw({});
}

void TPolyElementEditor::On_tm_StartDrag(TZarnoMouseEvent&, bool&)
{
    FDragIsStarted = true;
}

void TPolyElementEditor::DoStartDrag()
{
    // The moves that came between the press and the drag recomputed what lies under the pointer.
    const Pressed pressed =
        std::exchange(pressedOn_, std::nullopt).value_or(Pressed{FMovedCrdIndex, FMovedBetween});
    // After a press in free space the index is -1, and FActualCrdIndex still points to the vertex
    // just added, so the drag moves that one.
    if (pressed.index < 0 || pressed.index >= VertexCount())
        return;
    const Change change(*this);
    FActualCrdIndex = pressed.index;
    // Segment 1 runs from vertex 1 to 2, so the new vertex gets index 2 and becomes the dragged
    // one.
    if (pressed.between)
        GetPolyElement()->InsertXY(++FActualCrdIndex, FAct.X, FAct.Y);
}

void TPolyElementEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus != gesEdit || !GetPolyElement() || !FFreeToChangeGeometry)
        return;
    handled = true;
    try {
        // Comes before FAct is updated: an inserted vertex starts at the earlier position and is
        // brought to the pointer further down.
        if (std::exchange(FDragIsStarted, false))
            DoStartDrag();
        FAct = ModelPoint(event);
        if (GetSnapping()) {
            SnapDraw({event.X, event.Y});
            SetCursorIndex(Snap().value_or(kMovePoint));
        }
        if (FActualCrdIndex < 0)
            return;
        const Change change(*this);
        // Only notes that the ends meet; the drop joins them. With 2 vertices the ends would fall
        // together and leave no line.
        FCloseEnds = VertexCount() > 2 && FActualCrdIndex == ActiveEnd() && NearTo(OtherEnd());
        GetPolyElement()->GetVertex(FActualCrdIndex)->SetCoord(FAct);
        FModified = true;
        SendInfo();
    } catch (const Error& error) {
        ShowMessage("Měření: " + error.Text());
    }
}

/// No mouse-up follows a drag.
void TPolyElementEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool&)
{
    pressedOn_.reset();
    SnapDraw({});
}

// Gives the dragged end the exact coordinates of the other, where the drag only came within
// tolerance. No vertex is added, unlike in CloseObject.
void TPolyLineEditor::On_tm_DragDrop(TZarnoMouseEvent&, bool&)
{
    if (!FCloseEnds)
        return;
    const Change change(*this);
    GetPolyElement()->GetVertex(ActiveEnd())->SetCoord(GetPolyElement()->GetCoord(OtherEnd()));
    FCloseEnds = false;
    SendInfo();
}

void TPolyElementEditor::On_tm_ExternalDeviceDown(TZarnoExternalDeviceEvent& event, bool&)
{
    if (FEditorStatus != gesEdit)
        return;
    switch (event.Button) {
    case 1:
        // The device's coordinates are used as model coordinates, without ModelPoint. Snap may
        // then shift them, and the vertex is added at the shifted place.
        FAct = {event.X, event.Y};
        if (Snap() && (FSnapTool->FSnapStatus == snapLinePoint || FSnapTool->FSnapStatus == snapLineBody))
            Beep();
        AddCrdToActualEnd();
        FModified = true;
        return;
    case 2:
        return DeletePoint();
    case 3:
        return DeleteObject();
    case 4:
        return CheckAndStoreObject();
    }
}

// Keys.

void TPolyElementEditor::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (FEditorStatus == gesPrepare)
        return;
    if (FEditorStatus == gesEdit) {
        // The snapping keys work even before the line has a vertex; the editing keys need one.
        ToggleSnapping(event.Key);
        if (VertexCount() > 0)
            EditByKey(event);
    } else if (event.Key == vk::Return && event.Shift.testFlag(ssCtrl)) {
        CheckAndStoreObject();
    } else if (event.Key == vk::Escape) {
        EndEditing();
    }
}

void TPolyElementEditor::ToggleSnapping(int key)
{
    if (!FSnapTool)
        return;
    // Each comparison holds for its own key only, and XOR with false leaves a flag alone, so one
    // press flips at most one of the three.
    FSnapTool->FSnapToLineBody ^= key == vk::Shift;
    FSnapTool->FSnapToLine ^= key == vk::Space;
    FSnapTool->FSnapToGrid ^= key == vk::Home;
}

void TPolyElementEditor::EditByKey(const TZarnoKeyEvent& event)
{
    const bool control = event.Shift.testFlag(ssCtrl);
    switch (event.Key) {
    case vk::Back:
        // Removes the vertex at the growing end and selects the one that has become that end, so
        // repeated presses take the line back step by step.
        DeleteVertex(ActiveEnd());
        SelectVertex(ActiveEnd());
        return SendInfo();
    case vk::Delete:
        if (!control)
            DeletePoint();
        else if (FFreeToDelete)
            DeleteObject();
        return SendInfo();
    case vk::Tab:
        return GoToNextLine();
    case vk::Return:
        if (!control)
            return;
        if (event.Shift.testFlag(ssShift))
            CloseObject();
        if (event.Shift.testFlag(ssAlt))
            SwapDirection();
        return CheckAndStoreObject();
    case vk::Escape:
        ConfirmAndStore();
        return;
    case vk::Insert: {
        const Change change(*this);
        LineEditorNoLengths = !LineEditorNoLengths;
        return;
    }
    case 'R':
    case vk::F3:
        return XORDraw();
    }
}

// Vertices.

void TPolyElementEditor::SelectVertex(int index)
{
    if (index == FActualCrdIndex)
        return;
    const Change change(*this);
    FActualCrdIndex = index;
    // The last index is tested before the first, so a single vertex, which is both, makes the line
    // grow by appending. An inner vertex leaves the growing end as it was.
    if (index == VertexCount() - 1)
        FHeaderAtTale = false;
    else if (index == 0)
        FHeaderAtTale = true;
}

void TPolyElementEditor::AddCrdToActualEnd()
{
    if (!GetPolyElement())
        return;
    try {
        const Change change(*this);
        // At the start a new vertex takes index 0 and shifts the others up by one; at the end of a
        // line of 4 it takes index 4.
        const int index = FHeaderAtTale ? 0 : VertexCount();
        GetPolyElement()->InsertXY(index, FAct.X, FAct.Y);
        FActualCrdIndex = index;
    } catch (const Error& error) {
        ShowMessage("Zahájení snímání: " + error.Text());
    }
}

void TPolyElementEditor::DeleteVertex(int index)
{
    if (VertexCount() < 2 || index < 0 || !FFreeToChangeGeometry)
        return;
    const Change change(*this);
    GetPolyElement()->FreeElementIndex(index);
    // Deleting index 3 of 4 vertices leaves 3, and min(3, 2) selects the new last one. Deleting
    // index 1 keeps 1 selected, which was vertex 2 before.
    FActualCrdIndex = std::min(index, VertexCount() - 1);
    FModified = true;
}

void TPolyElementEditor::DeletePoint()
{
    DeleteVertex(FActualCrdIndex);
}

void TPolyElementEditor::CloseObject()
{
    if (VertexCount() < 3)
        return;
    const Change change(*this);
    const TDoubleCoord first = GetPolyElement()->GetCoord(0);
    // The line is closed by a further vertex equal to the first, so 3 vertices become 4.
    GetPolyElement()->AddXY(first.X, first.Y);
    FModified = true;
}

void TPolyElementEditor::SwapDirection()
{
    if (!GetPolyElement())
        return;
    const Change change(*this);
    GetPolyElement()->Reverse();
    FModified = true;
    FSwap = !FSwap;
}

} // namespace kib
