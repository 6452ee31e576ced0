/*
 * Picks, moves, turns, restyles, copies and deletes the free texts of a layer through a small
 * state machine. Hovering makes the text under the pointer the editor's input; press, drag and
 * release then act on that input, and a release may open the dialog or begin a turn. Finished
 * changes end in Refile, which measures the text, files it in the layer and the search tree, and
 * asks for a redraw. The outline is drawn in exclusive-or, with drawn_ telling whether it is on
 * screen, so Erase must run before the text's place, angle or wording changes. While a text is
 * being turned, the editor itself holds it and turning_ remembers its layer.
 */
#include "app/editors/texts/simple_text_editor.h"

#include "draw/interpret/interpret.h"
#include "draw/symbol/settings.h"
#include "geo/kavon/interprets.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace kib {

namespace {

constexpr TColor kXorColor = 0x909090;
constexpr TColor kCopyColor = 0xAA00FF;
/// A copy lies this far from its source, in model units, in x and in y.
constexpr double kCopyOffset = 10;
/// Style applies, and the text is valid.
constexpr quint8 kNewTextAttributes = OkT | T30;

/// The rectangle with half its size added around it.
TDoubleRect GrownByHalf(const TDoubleRect& rect)
{
    // The growth follows the longer side, so a flat text gets the same margin in both directions:
    // a rectangle of 40 by 10 passes 10 to Grown.
    return rect.Grown(std::max(rect.Width(), rect.Height()) / 4);
}

} // namespace

// The dialog.

TSimpleTextDialog_Form::TSimpleTextDialog_Form() : Edit(new QLineEdit), ed_Styl(new QComboBox)
{
    auto* rows = new QFormLayout(Client);
    rows->addRow("Text:", Edit);
    rows->addRow("Styl:", ed_Styl);
    Edit->setMinimumWidth(260);
    b_Anchor = AddButton("Otočit", strTurn);
    b_JoinNext = AddButton("-", strJoin);
    b_JoinNext->setEnabled(false);
    b_Copy = AddButton("Vytvořit kopii", strCopy);
    b_Remove = AddButton("Zrušit text", strRemove);
    connect(ed_Styl, &QComboBox::activated, this, [this](int index) {
        if (const auto* style = Styly ? As<TTextStyle>(Styly->Get(index)) : nullptr)
            Styl = style->Druh;
    });
}

void TSimpleTextDialog_Form::SetStyly(TTextStyles* styles)
{
    // The list must be in place before SetStyl looks up a code in it. Filling the box does not
    // change Styl, because only a choice by the user raises the activated signal.
    Styly = styles;
    ed_Styl->clear();
    if (styles) {
        for (const TTextStyle* style : styles->ElementsOf<TTextStyle>())
            ed_Styl->addItem(QString::number(style->Druh) + ' ' + style->GetName());
    }
    // Refilling the box loses the shown entry, so a code chosen earlier is selected again. Zero
    // means that no style has been set yet.
    if (Styl > 0)
        SetStyl(Styl);
}

void TSimpleTextDialog_Form::SetStyl(int code)
{
    // The code is kept even when no listed style has it. The box then becomes editable and shows
    // the bare number, so an unknown style stays visible and OK hands the same code back.
    Styl = code;
    const TTextStyle* style = Styly ? Styly->GetStyleOfCode(code) : nullptr;
    const int index = style ? Styly->IndexOf(style) : -1;
    if (index >= 0) {
        ed_Styl->setEditable(false);
        ed_Styl->setCurrentIndex(index);
    } else {
        ed_Styl->setEditable(true);
        ed_Styl->setEditText(QString::number(code));
    }
}

// A text that does not exist yet cannot be removed, copied or turned, so those buttons are open
// for an existing text only.
void TSimpleTextDialog_Form::SetNew(bool isNew)
{
    for (QPushButton* button : {b_Remove, b_Copy, b_Anchor})
        button->setEnabled(!isNew);
}

KIB_PUBLISH(TSimpleTextDialog, "t_SimpleTextDialog")
{
    p.Property("Text", &Self::GetText, &Self::SetText);
    p.Property("Styl", [](Self& dialog) { return dialog.STForm()->Styl; },
               [](Self& dialog, int code) { dialog.STForm()->SetStyl(code); });
    p.Command("New", [](Self& dialog, bool isNew) { dialog.STForm()->SetNew(isNew); });
}

void TSimpleTextDialog::CreateForm()
{
    SetForm(new TSimpleTextDialog_Form);
    BindFormEvents();
}

QString TSimpleTextDialog::GetText() const
{
    return STForm()->Edit->text();
}

void TSimpleTextDialog::SetText(const QString& text)
{
    STForm()->Edit->setText(text);
    // With the whole wording selected, the first key typed replaces it.
    STForm()->Edit->selectAll();
}

// The editor.

KIB_PUBLISH(TSimpleTextEditor, "t_SimpleTextEditor")
{
    p.Property("LevelName", [](Self& editor) { return editor.FLevelName; }, &Self::SetLevelName);
    p.Field("AuxProjectsName", &Self::FAuxProjectsName);
    p.Field("AuxLevelName", &Self::FAuxLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("Level", &Self::FLevel).Public();
    p.Field("AuxProjects", &Self::FAuxProjects).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Field("DragBusy", &Self::FDragBusy).Public();
}

void TSimpleTextEditor::RegisterCursors()
{
    RegisterCursorNames({"NEWTEXT", "EDITTEXT", "MOVE_POINT", "SELECTAREANEW"});
}

TBGIFont* TSimpleTextEditor::GetBGIF()
{
    // The font and FTextInfo are joined once and for good: callers fill FTextInfo through
    // CopyLayout, and the font measures and draws what it finds there. The device is set on every
    // call, so a change of device reaches the font.
    if (!FBGIF) {
        FBGIF = New<TBGIFont>();
        FBGIF->SetTextInfo(FTextInfo);
    }
    FBGIF->SetDevice(GetDevice());
    return FBGIF;
}

void TSimpleTextEditor::On_Activate()
{
    FLevel = FindLevel(FLevelName);
    // Without its layer the editor stays inactive, and another tool can be chosen.
    if (!FLevel)
        return;
    SetHighActivity(true);
    PrepareToSelect([this] { PrepareQTree(); });
    FDragBusy = false;
    Inherited::On_Activate();
    SetHighActivity(false);
}

void TSimpleTextEditor::On_DeActivate()
{
    // A text still being turned is in no layer, so it is filed before the input is dropped. The
    // exchange also empties turning_, so no stale layer is left for the next turn.
    if (FEditorStatus == gesSetup && GetText())
        Refile(*GetText(), std::exchange(turning_, {}));
    // Erase draws the current input once more, so it has to come before SetInput(nullptr).
    Erase();
    SetInput(nullptr);
    FEditorStatus = gesSelect;
    FLevelQT = {};
    Inherited::On_DeActivate();
}

void TSimpleTextEditor::AddTextsOf(TEntity& level, TRectEntity& into)
{
    for (TKavonTextElement* text : level.ElementsOf<TKavonTextElement>()) {
        // The tree finds texts by their rectangles, so each one is measured before it is
        // collected.
        CHeckRectangle(*text);
        into.AddElement(text);
    }
}

void TSimpleTextEditor::PrepareQTree()
{
    FLevel = FindLevel(FLevelName);
    if (!FLevel)
        return;
    const auto texts = New<TRectEntity>();
    AddTextsOf(*FLevel, *texts);
    if (!FAuxProjectsName.isEmpty()) {
        FAuxProjects = FindLevel(FAuxProjectsName);
        // Without auxiliary projects the loop runs over an empty vector, and the tree holds the
        // texts of the editor's own layer alone.
        for (TEntity* project : FAuxProjects ? FAuxProjects->ElementsOf<TEntity>() : std::vector<TEntity*>{}) {
            if (TEntity* level = FindLevelInEntity(project, FAuxLevelName))
                AddTextsOf(*level, *texts);
        }
    }
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    FLevelQT = NewQTree("LEVEL QT");
    FLevelQT->AddEntriesOf(*texts);
}

// The text's layout goes into the shared FTextInfo, the font computes the surrounding rectangle
// there, and the result goes into the geometry. Without a text geometry or a device nothing
// changes.
void TSimpleTextEditor::CHeckRectangle(TKavonTextElement& text)
{
    auto* shape = As<TTextElement>(text.GetGeometry());
    if (!shape || !GetDevice())
        return;
    TBGIFont& font = *GetBGIF();
    CopyLayout(text, *FTextInfo);
    try {
        // The style's settings replace the copied layout only where T30 is set and txtZmena is
        // not; otherwise the text is measured with its own layout. XORDraw makes the same choice,
        // so the outline and the rectangle agree.
        if (FTextInfo->FAtributy.testFlag(T30) && !FTextInfo->FAtributy.testFlag(txtZmena))
            font.NastavInfoPodleDruhu(FTextInfo->FDruh);
        font.CalculateOpsanyObdelnik();
    } catch (const Error&) {
        // A text that cannot be composed keeps the rectangle it had.
        return;
    }
    shape->SetByDoubleRect(FTextInfo->GetRegion());
    shape->PlaceRefPoint(text.GetStartPoint()->GetCoord());
    text.Update();
}

void TSimpleTextEditor::CHangeSelectCursor()
{
    // The tolerance is set in pixels and turned into model units here, so the catching distance on
    // screen stays the same at every zoom.
    auto* found = As<TKavonTextElement>(FindAt(FLevelQT.Get(), {FX, FY}, ModelLength(FPixelTolerance)));
    SetInput(found);
    SetCursorIndex(found ? kEditText : kNewText);
}

void TSimpleTextEditor::CHangeSetupCursor()
{
    TKavonTextElement* text = GetText();
    if (!text)
        return;
    // The old outline must go while FSmer still has the old angle; drawn with a new one, the
    // strokes would not cancel and would stay on the map.
    Erase();
    const TDoubleCoord start = text->GetStartPoint()->GetCoord();
    // The angle is in radians from the start point to the pointer. With the start at (10, 10) and
    // the pointer at (10, 30) it is atan2(20, 0), a quarter turn; with the pointer exactly on the
    // start it is 0.
    text->FSmer = std::atan2(FY - start.Y, FX - start.X);
    XORDraw();
}

void TSimpleTextEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    // The first move with the button held comes before the drag starts, and a quick hand makes it far from
    // where the button went down: the drag steps count from there.
    if (event.Shift.testFlag(ssLeft) && FEditorStatus == gesSelect)
        return;
    const TDoubleCoord at = ModelPoint(event);
    FX = at.X;
    FY = at.Y;
    // While an outline is shown the input is not picked anew, so the text that was pressed stays
    // the one acted on.
    if (FEditorStatus == gesSelect && !FDragBusy && !drawn_)
        CHangeSelectCursor();
    else if (FEditorStatus == gesSetup)
        CHangeSetupCursor();
}

void TSimpleTextEditor::On_tm_MouseDown(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    if (FEditorStatus != gesSelect || !GetText())
        return;
    // The rectangle from before the drag is kept so that Refile can redraw the place the text
    // leaves as well as the one it reaches.
    before_ = GetText()->GetDoubleRect();
    XORDraw();
}

void TSimpleTextEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    TKavonTextElement* text = GetText();
    if (FDragBusy || !text || FEditorStatus != gesSelect)
        return;
    // The flag turns away a drag event that arrives while this one is still being handled.
    FDragBusy = true;
    const TDoubleCoord to = ModelPoint(event);
    Erase();
    // Each event moves the text by the step since the last one, not to the pointer, so the text
    // does not jump to it. With the last point at (100, 50), the pointer at (103, 49) and the
    // start at (20, 20), the new start is (23, 19).
    const TDoubleCoord start = text->GetStartPoint()->GetCoord() + (to - TDoubleCoord{FX, FY});
    text->SetStartPoint(start);
    text->GetGeometry()->PlaceRefPoint(start);
    XORDraw();
    FX = to.X;
    FY = to.Y;
    FDragBusy = false;
}

void TSimpleTextEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    TKavonTextElement* text = GetText();
    if (!text)
        return;
    SetCursorIndex(kNewText);
    Erase();
    if (FEditorStatus == gesSetup) {
        // The turn goes on until a release outside a drag.
        FDragBusy = false;
        XORDraw();
        return;
    }
    // The drag changed only the start point and the geometry, and the tree still files the text by
    // its old place; Refile brings both up to date.
    Refile(*text, FindLevel_ProjectEntity(*text));
    FDragBusy = false;
}

TSimpleTextEditor::Home TSimpleTextEditor::FindLevel_ProjectEntity(TKavonTextElement& text) const
{
    Home home{FLevel, nullptr};
    if (FLevel && FLevel->Contains(&text))
        return home;
    // A text of an auxiliary project goes back where it was, whatever its layer is called.
    for (TEntity* owner : text.Owners()) {
        // The search tree can be among the owners too, but it is no layer to go back to.
        if (owner == FLevelQT.Get())
            continue;
        home.level = owner;
        // Climbs by first owners until it reaches an entity that lies directly in FAuxProjects.
        // For a layer in project P, the first step looks at the layer, whose owner is P, and the
        // second at P, whose owner is FAuxProjects, so P is the project.
        for (TEntity* up = owner; up; up = up->NoOwners() ? nullptr : up->GetOwnerEntity(0)) {
            if (!up->NoOwners() && up->GetOwnerEntity(0) == FAuxProjects.Get()) {
                home.project = up;
                break;
            }
        }
        break;
    }
    return home;
}

void TSimpleTextEditor::Refile(TKavonTextElement& text, Home home)
{
    TDoubleRect region = before_.IsValid() ? before_ : text.GetDoubleRect();
    // This reference keeps the text alive while it is taken out of its owners.
    const Ref<TKavonTextElement> keep = &text;
    TEntity* level = home.level ? home.level : FLevel.Get();
    if (FLevelQT)
        FLevelQT->Remove(&text);
    // After a drag or a restyle the text is still in its layer and this step is skipped. It
    // matters when a turn is cut short by On_DeActivate, where the text has to leave the editor
    // and return to its layer.
    if (level && !level->Contains(&text)) {
        RemoveElementOwners(&text);
        AddToLevel(*level, &text);
    }
    CHeckRectangle(text);
    if (FLevelQT)
        FLevelQT->Add(&text);
    if (auto* bounded = As<TRectEntity>(level))
        bounded->ResetAndUpdate();
    // The redraw covers the old and the new place together, so no remains of the text are left
    // where it was.
    if (region.IsValid())
        region.Include(text.GetDoubleRect());
    else
        region = text.GetDoubleRect();
    PostMsg(tm_ModelChanged, nullptr, home.project);
    RedrawRegion(GrownByHalf(region));
    // An emptied before_ makes the next call start from the text's own rectangle, unless a new one
    // is stored first.
    before_ = {};
}

void TSimpleTextEditor::StartTurning(TKavonTextElement& text)
{
    Erase();
    // The layer is found through the text's owners, so it must be looked up before the text is
    // removed from them.
    turning_ = FindLevel_ProjectEntity(text);
    before_ = text.GetDoubleRect();
    // The map is drawn without it; the redraw brings the outline that turns.
    if (FLevelQT)
        FLevelQT->Remove(&text);
    if (turning_.level)
        turning_.level->RemoveElement(&text);
    AddElement(&text);
    FEditorStatus = gesSetup;
    // The coming redraw wipes the outline, so it no longer counts as drawn; On_tm_Review then
    // draws it afresh.
    drawn_ = false;
    PostMsgToOwners(tm_BreakAndReview);
}

void TSimpleTextEditor::FinishTurning()
{
    Erase();
    FEditorStatus = gesSelect;
    TKavonTextElement* text = GetText();
    if (!text)
        return;
    const Ref<TKavonTextElement> keep = text;
    RemoveElement(text);
    const Home home = std::exchange(turning_, {});
    // The text is back in its layer before Refile runs, which then only has to measure it, renew
    // its tree entry and redraw.
    if (home.level)
        AddToLevel(*home.level, text);
    Refile(*text, home);
}

bool TSimpleTextEditor::IsPossibleToDeactivate()
{
    if (FEditorStatus == gesSetup)
        FinishTurning();
    return true;
}

QStringList TSimpleTextEditor::UnsavedWork()
{
    if (FEditorStatus != gesSetup || !GetText())
        return Inherited::UnsavedWork();
    return Inherited::UnsavedWork() << "změny textu nástroje " + Caption();
}

void TSimpleTextEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    // Without its layer the editor has nowhere to write a text.
    if (!FLevel)
        return;
    // Any release ends a turn, whichever button or key is held, and does nothing else.
    if (FEditorStatus == gesSetup)
        return FinishTurning();
    FEditorStatus = gesSelect;
    const bool right = event.Button == TMouseButton::mbRight;
    // The right button opens the dialog on a text as well as beside one; the left button does so
    // only on an empty place.
    if ((right || !GetText()) && FDialog) {
        bool ended = false;
        RunDialog(ended);
        if (ended)
            return;
    }
    if (event.Shift.testFlag(ssCtrl))
        return;
    // The input is read again because OK in the dialog may have just created a text and made it
    // the input.
    TKavonTextElement* text = GetText();
    if (text && event.Shift.testFlag(ssShift))
        return StartTurning(*text);
    Erase();
}

void TSimpleTextEditor::RunDialog(bool& ended)
{
    auto* dialog = As<TSimpleTextDialog>(FDialog.Get());
    if (!dialog)
        return;
    TKavonTextElement* text = GetText();
    TSimpleTextDialog_Form& form = *dialog->STForm();
    TTextStyles* styles = GetBGIF()->GetTextStyles();
    // The styles go in before the code, since SetStyl looks the code up among them.
    form.SetStyly(styles);
    // A new text takes its look from its style: until one is chosen, the first.
    if (const auto listed = styles->ElementsOf<TTextStyle>(); lastStyle_ == 0 && !listed.empty())
        lastStyle_ = listed.front()->Druh;
    form.SetStyl(text ? text->FDruh : lastStyle_);
    form.SetNew(!text);
    dialog->SetText(text ? text->GetText() : QString("Nový text"));
    PlaceAtMouse(*dialog);
    dialog->FDontShowForm = false;
    dialog->DoIt();
    // The style shown last is remembered whatever the answer was, Cancel included, and is offered
    // for the next new text.
    lastStyle_ = form.Styl;
    switch (dialog->FResult) {
    case mrOk:
        StoreFromDialog(dialog->GetText(), form.Styl);
        return;
    case strTurn:
        // Setting ended tells On_tm_MouseUp to stop, so its Shift handling and its Erase do not
        // run after the action.
        ended = true;
        if (text)
            StartTurning(*text);
        return;
    case strCopy:
        ended = true;
        Erase();
        CreateCopy();
        return;
    case strRemove: {
        ended = true;
        if (!text)
            return;
        Erase();
        // The layer, project and rectangle are read now, because they cannot be found once the
        // text has left its owners.
        const Home home = FindLevel_ProjectEntity(*text);
        const TDoubleRect region = text->GetDoubleRect();
        if (FLevelQT)
            FLevelQT->Remove(text);
        NoteDeletion(*text, home.level);
        SetInput(nullptr);
        {
            Owned<TElement> dropped(text);
            RemoveElementOwners(text);
        }
        PostMsg(tm_ModelChanged, nullptr, home.project);
        RedrawRegion(GrownByHalf(region));
        return;
    }
    default:
        return;
    }
}

void TSimpleTextEditor::StoreFromDialog(const QString& wording, int style)
{
    Erase();
    TKavonTextElement* text = GetText();
    if (!text) {
        if (!FLevel)
            return;
        auto created = New<TKavonTextElement>();
        auto shape = New<TTextElement>();
        shape->SetText(wording);
        created->SetGeometry(shape);
        created->SetStartPoint({FX, FY});
        created->FDruh = quint16(style);
        created->FSmer = 0;
        created->FAtributy = kNewTextAttributes;
        created->SetCodePage(DefaultCodePage == cpWindows ? cpWindows : cpLatin2);
        // The style gives the new text its font, size and colour.
        CopyLayout(*created, *FTextInfo);
        // The layout goes from the new text into FTextInfo, takes the style's settings there and
        // comes back through TakeLayout. If the style cannot be applied, the error goes to the
        // protocol and the text is still stored.
        try {
            GetBGIF()->NastavInfoPodleDruhu(style);
        } catch (const Error& error) {
            PostTextMsg(tm_AddToProtocol, error.Text());
        }
        TakeLayout(*FTextInfo, *created);
        StampElement(*created);
        AddToLevel(*FLevel, created);
        SetInput(created);
        Refile(*created, {FLevel, nullptr});
        return;
    }
    if (text->GetText() == wording && text->FDruh == style) {
        // OK with the wording and the style as they were changes nothing that a save would write.
        RedrawRegion(GrownByHalf(text->GetDoubleRect()));
        return;
    }
    // Taken before the wording changes, so that a longer old text is fully redrawn when a shorter
    // one replaces it.
    before_ = text->GetDoubleRect();
    text->SetText(wording);
    text->FDruh = quint16(style);
    Refile(*text, FindLevel_ProjectEntity(*text));
}

void TSimpleTextEditor::CreateCopy()
{
    TKavonTextElement* source = GetText();
    if (!source)
        return;
    // The copy goes into the layer of its source, even when that lies in an auxiliary project.
    const Home home = FindLevel_ProjectEntity(*source);
    TEntity* level = home.level ? home.level : FLevel.Get();
    if (!level)
        return;
    auto copy = New<TKavonTextElement>();
    CopyStoredProperties(*source, *copy);
    copy->SetCodePage(source->GetCodePage());
    auto shape = OwnedAs<TGeometry>(CreateElementCopy(source->GetGeometry()));
    // The copy joins a layer only further down, so giving up here leaves the model as it was.
    if (!shape)
        return;
    copy->SetGeometry(shape);
    const TDoubleCoord offset{kCopyOffset, kCopyOffset};
    // Start point and geometry must move together: a source starting at (20, 20) gives a copy
    // starting at (30, 30), and its shape is placed there too.
    copy->SetStartPoint(source->GetStartPoint()->GetCoord() + offset);
    shape->PlaceRefPoint(copy->GetStartPoint()->GetCoord());
    StampElement(*copy);
    AddToLevel(*level, copy);
    SetInput(copy);
    Refile(*copy, home);
}

void TSimpleTextEditor::On_tm_Review(TZarnoMessage&, bool&)
{
    // The map has been drawn anew and the outline is gone with it. Left at true, drawn_ would make
    // the next Erase draw an outline instead of removing one.
    drawn_ = false;
    if (FEditorStatus == gesSetup)
        XORDraw();
}

void TSimpleTextEditor::Erase()
{
    if (drawn_)
        XORDraw();
}

/// The text's strokes in exclusive-or, so that drawing them again takes them away.
void TSimpleTextEditor::XORDraw()
{
    TKavonTextElement* text = GetText();
    TBGIFont& font = *GetBGIF();
    if (font.FChybaFontu && !font.OuKej()) {
        PostTextMsg(tm_AddToProtocol, "Annotation Text interpret - FontError !");
        return;
    }
    if (!text || !GetDevice() || !GetDevice()->GetPen())
        return;
    try {
        CopyLayout(*text, *FTextInfo);
        if (FTextInfo->FAtributy.testFlag(T30) && !FTextInfo->FAtributy.testFlag(txtZmena))
            font.NastavInfoPodleDruhu(FTextInfo->FDruh);
        font.CalculateOpsanyObdelnik();
        GetDevice()->SetPen({.Color = kXorColor, .Mode = TPenMode::pmXor});
        font.ZobrazText();
        // The flag flips only after the strokes were drawn, so an error on the way leaves it as it
        // was.
        drawn_ = !drawn_;
    } catch (const Error&) {
        // A text that cannot be composed shows no outline.
    }
}

} // namespace kib
