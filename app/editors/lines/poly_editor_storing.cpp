/*
 * Covers how an edit ends: the dialog or a confirmation picks an outcome, the element is stored,
 * restored or dropped, and the editor starts over. ActOnDialogResult is the hub for the dialog's
 * answers, and StoreObject is where most of its paths meet. StoreObject and DeleteObject let go of
 * the element, so whatever still needs it must come before them. The flags for deleting and
 * changing geometry are worked out by the two tests and handed to the dialog.
 */
#include "app/editors/lines/poly_editor.h"

#include "app/shell/dialogs/confirm_dialog.h"
#include "platform/core/numbers.h"
#include "platform/core/scoped_value.h"

#include <QMenu>

namespace kib {

void TPolyElementEditor::StartEditing()
{
    if (GetPolyElement())
        RedrawRegion(GetPolyElement()->GetDoubleRect());
    LetMessagesRun(true);
    HideFeedback();
}

Owned<TElement> TPolyElementEditor::CreateObjectCopy()
{
    if (!GetPolyElement())
        return {};
    return CopyWithVertices(*GetPolyElement());
}

// Takes the snap circle away first, then resets the flags to those of an untouched element that
// may be changed freely. FNearLines is left as it is.
void TPolyElementEditor::ForgetElement()
{
    SnapDraw({});
    SetPolyElement(nullptr);
    SetGElement(nullptr);
    FPolyElementBackUp = {};
    FPropertiesCopy = {};
    FMMPropertiesCopy = {};
    FModified = FSwap = false;
    FFreeToDelete = FFreeToChangeGeometry = true;
}

void TPolyElementEditor::EndEditing()
{
    ForgetElement();
    On_Activate();
    LetMessagesRun(true);
}

bool TPolyElementEditor::ConfirmAndStore()
{
    if (!FModified) {
        // An unchanged element goes through the store as well, which also ends the edit.
        StoreObject();
        return true;
    }
    switch (AskDialog(Caption(), FConfirmText)) {
    case mrOk:
        CheckAndStoreObject();
        return true;
    case TZarnoConfirmDialog::kNo:
        RestoreObject();
        // The measure monitor shows the line as it goes back, not the change dropped.
        SendInfo();
        // For a new line without a backup, RestoreObject has already let go of the element, so
        // this stores nothing and just starts over.
        StoreObject();
        return true;
    default:
        return false;
    }
}

void TPolyElementEditor::CheckAndStoreObject()
{
    if (FDialog && VertexCount() > 1) {
        // The dialog runs for its effect on the element; its result is not acted on, and the form
        // flag goes back when the scope ends.
        const ScopedValue unseen(FDialog->FDontShowForm, true);
        RunDialog();
    }
    StoreObject();
}

void TPolyElementEditor::StoreObject()
{
    if (TPolyElement* element = GetPolyElement()) {
        HideFeedback();
        element->CalculateLabelProps();
        // A line of fewer than two vertices is not stored, but EndEditing still runs and drops it.
        if (FStoreTool && VertexCount() > 1) {
            FStoreTool->SetInput(element);
            FStoreTool->DoIt();
            PostMsg(tm_ModelChanged);
            PostMsgToOwners(tm_ReView, GetPolyElement());
        }
    }
    EndEditing();
}

void TPolyElementEditor::FinishEditing()
{
    if (!GetPolyElement())
        return;
    HideFeedback();
    GetPolyElement()->CalculateLabelProps();
    if (FStoreTool) {
        FStoreTool->SetInput(GetPolyElement());
        FStoreTool->DoIt();
        PostMsgToOwners(tm_ReView, GetPolyElement());
    }
    SetPolyElement(nullptr);
    LetMessagesRun(true);
    On_Activate();
}

void TPolyElementEditor::CreatePopUp(int x, int y)
{
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("X=" + FloatToStr(FAct.X));
    menu->addAction("Y=" + FloatToStr(FAct.Y));
    // The popup does not block, so the editor may be gone by the time the item is chosen.
    menu->addAction("Potvrzení", [editor = Ref<Self>(this)] {
        if (editor)
            editor->FinishEditing();
    });
    menu->popup({x, y});
}

void TPolyElementEditor::RestoreObject()
{
    // Without a backup there is nothing to go back to: a new element is dropped, and a picked one
    // stays as it is.
    if (!FPolyElementBackUp) {
        if (GetNewObject())
            SetPolyElement(nullptr);
        return;
    }
    const Change change(*this);
    // Turning it back also turns it back in the areas that it bounds.
    if (FSwap)
        GetPolyElement()->Reverse();
    GetPolyElement()->SetCoords(FPolyElementBackUp->Coords());
    // The index belonged to the changed vertices and may not fit the restored ones.
    FActualCrdIndex = -1;
    FModified = FSwap = false;
}

void TPolyElementEditor::DeleteObject()
{
    // Asked before the element is let go and a new one is started, because the end of the method
    // depends on it.
    const bool picked = !GetNewObject();
    ForgetElement();
    CreateNewObject();
    PostMsg(tm_ModelChanged);
    LetMessagesRun(true);
    if (picked)
        On_Activate();
}

// The dialog.

void TPolyElementEditor::RunDialog()
{
    FDialog->SetInput(WholeElement());
    // Cleared so that a geometry element from an earlier run is not taken for this run's answer.
    FDialog->SetOutput(nullptr);
    FDialog->FModified = FModified;
    FDialog->DoIt();
    FModified = FDialog->FModified;
    if (auto* carrier = As<TGeometryElement>(FDialog->GetOutput()))
        SetGElement(carrier);
}

void TPolyElementEditor::ExecuteDialog()
{
    if (!FDialog || !GetPolyElement())
        return;
    FDialog->SetCaption(GetNewObject() ? "Nová linie" : "Stará linie");
    FDialog->SetMMLog(GetMMFileLog());
    FDialog->SetPropertyByName("SnapTool", Value(FSnapTool.Get()));
    FDialog->SetPropertyBooleanByName("FreeToDelete", FFreeToDelete);
    FDialog->SetPropertyBooleanByName("FreeToChangeGeometry", FFreeToChangeGeometry);
    FDialog->SetPropertyBooleanByName("AllowSwapDirection", FAllowSwapDirection);
    PlaceAtMouse(*FDialog);
    RunDialog();
    FDialog->SendStatus();
    ActOnDialogResult(FDialog->FResult);
}

void TPolyElementEditor::ActOnDialogResult(int result)
{
    switch (result) {
    case mrOk:
        return StoreObject();
    case lrDeleteLine:
        return DeleteObject();
    case lrDeletePoint:
        return DeletePoint();
    case lrClose:
        return CloseObject();
    case lrContinue:
        return;
    case lrCopy: {
        // The copy takes the place of the edited element, also inside its geometry element, and
        // the permissions are then tested again for it.
        const Change change(*this);
        const auto copy = CopyWithVertices(*GetPolyElement());
        SetPolyElement(copy);
        if (FGElement)
            FGElement->SetGeometry(GetPolyElement());
        TestForDelete();
        return TestForChangeGeometry();
    }
    case lrNext:
        return GoToNextLine();
    case lrSwap:
        return SwapDirection();
    case lrCloseAndStore:
        // Closing has to come first, since StoreObject lets go of the element.
        CloseObject();
        return StoreObject();
    default:
        // Cancel ends here too: the user is asked if something has changed, and may still go on
        // editing.
        ConfirmAndStore();
    }
}

// What may be done to a picked element.

bool TPolyElementEditor::Allows(TBooleanTool* test)
{
    // A new element may be changed and deleted freely, and so may any element when no test is set.
    if (!test || GetNewObject())
        return true;
    test->SetInput(GetPolyElement());
    test->DoIt();
    return test->FResult;
}

void TPolyElementEditor::TestForDelete()
{
    // Sets both flags, so TestForChangeGeometry has to run after it. If deleting is refused, both
    // stay false and the second test is skipped; if it is allowed, the second test may still
    // refuse the change of geometry.
    FFreeToDelete = FFreeToChangeGeometry = Allows(FAllowDeleteTool);
}

void TPolyElementEditor::TestForChangeGeometry()
{
    if (FFreeToDelete)
        FFreeToChangeGeometry = Allows(FAllowChangeGeometryTool);
}

// Lines that lie on one another.

void TPolyElementEditor::FindNearLines()
{
    FNearLines.clear();
    const TFindRectEntityInQTreeByXY& finder = *GetQTFinder();
    const auto* tree = As<TQTree>(finder.GetInput());
    if (!tree || finder.FTolerance <= 0)
        return;
    const TDoubleCoord point{finder.FX, finder.FY};
    // The tree is searched by a box around the point; the hit test then keeps the entries that
    // really pass within the tolerance.
    for (TRectEntity* entry : tree->Find(TDoubleRect::Spanning(point, point).Grown(finder.FTolerance))) {
        if (entry->IsHitByXY(point.X, point.Y, finder.FTolerance))
            FNearLines.emplace_back(entry);
    }
}

void TPolyElementEditor::GoToNextLine()
{
    // A change must first be stored or dropped by the user, so it is not stored silently on the
    // way to the next line.
    if (FModified || FCanCreateNewObject)
        return;
    StoreObject();
    NextNearLine();
}

} // namespace kib
