/*
 * Lets the user pick a text label on a map layer with the mouse and move, turn, copy, split, join,
 * link, hide or delete it. The mouse handlers branch on FEditorStatus: a move in gesSelect sets
 * the picked label as the input, and later presses, drags and releases act on that label, with the
 * dialog's result codes choosing the longer operations. XORDraw calls come in pairs around a
 * change, so a step that alters the label or the status has to erase the outline first. UpdateR
 * gathers the areas touched before and after a change, RedrawR repaints them together, and
 * ModelChanged reports the edit along with the auxiliary project it belongs to. The layers and
 * spatial indexes that picking relies on are prepared in On_Activate, so nothing can be picked
 * before it has run.
 */
#include "app/editors/texts/annotation_editor.h"

#include "app/geomtools/labels/annotation_creator.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include <cmath>
#include <utility>

namespace kib {

namespace {

// Used with a pmXor pen, where drawing the same figure twice restores the pixels beneath it.
constexpr TColor kXorColor = 0x909090;
constexpr TColor kPickedColor = 0xA0A0A0;
constexpr TColor kNewColor = 0xAA00FF;
// In model units, as it goes straight into Move, so the distance seen on screen depends on the
// zoom.
constexpr double kCopyOffset = 10;
// Half the side of the square handle at the start of a leader line. DrawOne draws from -5 to +5
// pixels around the point, and CHangeSetupCursor converts the same 5 to model units, so the area
// that reacts matches the square that is seen.
constexpr int kHandlePixels = 5;

void FillList(TIntegerListElement& list, const QString& codes)
{
    list.FreeAll();
    list.SetValuesString(codes);
}

// Gives the position of the first match, so a code listed twice counts by its first place, and -1
// when the code is absent.
int IndexIn(const TIntegerListElement& list, int code)
{
    for (int index = 0; index < list.Count(); ++index)
        if (list.GetInteger(index) == code)
            return index;
    return -1;
}

} // namespace

TTextAnnotationDialog_Form::TTextAnnotationDialog_Form()
    : cb_Visible(new QCheckBox("Viditelný")), cb_Fous(new QCheckBox("Fous")), cb_Angle(new QCheckBox("0"))
{
    cb_Visible->setObjectName("cb_Visible");
    cb_Fous->setObjectName("cb_Fous");
    cb_Angle->setObjectName("cb_Angle");
    // Each button closes the dialog with its own result code, and RunDialog switches on that code.
    // A new button needs a case there, or its click falls into the default branch.
    const auto button = [this](const QString& caption, int result) {
        auto* made = new QPushButton(caption);
        connect(made, &QPushButton::clicked, this, [this, result] { done(result); });
        return made;
    };
    b_Anchor = button("Posun fousu", tarAnchor);
    b_JoinNext = button("Připojit (geom)", tarJoinNext);
    b_Copy = button("Vytvořit kopii", tarCopy);
    b_Remove = button("Odpojit (geom)", tarRemove);
    b_Delete = button("Z&rušit text", tarDelete);
    b_Link = button("Připojit (text)", tarLink);
    b_Angle = button("Úhel", tarAngle);
    // The widgets are created without a parent. Adding them to a layout installed on Client makes
    // them its children, and Qt then deletes them along with it.
    auto* layout = new QGridLayout(Client);
    layout->addWidget(cb_Visible, 0, 0);
    layout->addWidget(cb_Fous, 0, 1);
    layout->addWidget(b_Angle, 1, 0);
    layout->addWidget(cb_Angle, 1, 1);
    layout->addWidget(b_Anchor, 2, 0);
    layout->addWidget(b_Copy, 2, 1);
    layout->addWidget(b_JoinNext, 3, 0);
    layout->addWidget(b_Remove, 3, 1);
    layout->addWidget(b_Link, 4, 0);
    layout->addWidget(b_Delete, 4, 1);
}

KIB_PUBLISH(TTextAnnotationDialog, "t_TextAnnotationDialog")
{
    // The member pointer is captured by value because the accessors are kept after this function
    // has returned. The form is looked up from the dialog at each call, so nothing here is tied to
    // one instance.
    const auto check = [&p](const char* name, QCheckBox* TTextAnnotationDialog_Form::*box) {
        p.Property(
            name, [box](Self& dialog) { return (dialog.Form()->*box)->isChecked(); },
            [box](Self& dialog, bool on) { (dialog.Form()->*box)->setChecked(on); });
    };
    check("IsVisible", &TTextAnnotationDialog_Form::cb_Visible);
    check("Fous", &TTextAnnotationDialog_Form::cb_Fous);
    check("ZeroAngle", &TTextAnnotationDialog_Form::cb_Angle);
    // Works in one direction: reading gives false whatever was written. Writing also switches the
    // link button, so it overrides an earlier CanBeLinked.
    p.Property("NoGeometry", [](Self&) { return false; },
               [](Self& dialog, bool none) {
                   for (QPushButton* button : {dialog.Form()->b_Anchor, dialog.Form()->b_JoinNext, dialog.Form()->b_Link})
                       button->setEnabled(!none);
               });
    p.Property("CanBeDeleted", [](Self& dialog) { return dialog.Form()->b_Delete->isEnabled(); },
               [](Self& dialog, bool can) { dialog.Form()->b_Delete->setEnabled(can); });
    p.Property("CanBeLinked", [](Self& dialog) { return dialog.Form()->b_Link->isEnabled(); },
               [](Self& dialog, bool can) { dialog.Form()->b_Link->setEnabled(can); });
    // The state is kept in the caption itself: true means the button offers to link, false that it
    // offers to unlink. The text compared here must stay identical to the one in the setter and in
    // the form's constructor, or a translated caption would read as false.
    p.Property("Link", [](Self& dialog) { return dialog.Form()->b_Link->text() == "Připojit (text)"; },
               [](Self& dialog, bool link) { dialog.Form()->b_Link->setText(link ? "Připojit (text)" : "Odpojit (text)"); });
}

void TTextAnnotationDialog::CreateForm()
{
    SetForm(new TTextAnnotationDialog_Form);
    BindFormEvents();
}

KIB_PUBLISH(TGeometryTextAnnotationEditor, "t_GeometryTextAnnotationEditor")
{
    // Names and style codes go through setters because something is derived from them, a cached
    // layer or a parsed list, that must not outlive the old string. Plain fields have no such
    // companion.
    p.Property("LevelName", [](Self& editor) { return editor.FLevelName; }, &Self::SetLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("NoGeometry", &Self::FNoGeometry);
    p.Property("Styles", [](Self& editor) { return editor.FStyles; }, &Self::SetStyles);
    p.Property("AltStyles", [](Self& editor) { return editor.FAltStyles; }, &Self::SetAltStyles);
    p.Field("Link", &Self::FLink);
    p.Property("LinkLevelName", [](Self& editor) { return editor.FLinkLevelName; }, &Self::SetLinkLevelName);
    p.Field("LinkDistance", &Self::FLinkDistance);
    p.Field("ByText", &Self::FByText);
    // The cached layer is dropped with the name, because PrepareQTree searches for it only when
    // the pointer is null.
    p.Property(
        "ByTextLevelName", [](Self& editor) { return editor.FByTextLevelName; },
        [](Self& editor, const QString& name) {
            editor.FByTextLevelName = name;
            editor.FByTextLevel = nullptr;
        });
    p.Field("AuxProjectsName", &Self::FAuxProjectsName);
    p.Field("AuxLevelName", &Self::FAuxLevelName);
    p.Field("AuxLinkLevelName", &Self::FAuxLinkLevelName);
    p.Field("AuxByTextLevelName", &Self::FAuxByTextLevelName);
    p.Field("ByTextLevel", &Self::FByTextLevel).Public();
    p.Field("AuxProjects", &Self::FAuxProjects).Public();
    p.Field("Level", &Self::FLevel).Public();
    p.Field("LinkToLevel", &Self::FLinkToLevel).Public();
    p.Field("X", &Self::FX).Public();
    p.Field("Y", &Self::FY).Public();
    p.Field("DragBusy", &Self::FDragBusy).Public();
    p.Field("Disconect", &Self::FDisconect).Public();
    p.Field("OldAngle", &Self::FOldAngle).Public();
    p.Field("LinkGTA", &Self::FLinkGTA).Public();
    p.Field("DragFous", &Self::FDragFous).Public();
    p.Field("AddingElement", &Self::FAddingElement).Public();
    p.Computed("Q", &Self::GetQ).Public();
    p.Computed("QAdd", &Self::GetQAdd).Public();
    p.Computed("R", &Self::GetR).Public();
    p.Computed("BGIF", &Self::GetBGIF).Public();
    p.Computed("TextInfo", &Self::GetTextInfo).Public();
    p.Computed("StylesList", &Self::GetStylesList).Public();
    p.Computed("StylesList1", &Self::GetStylesList1).Public();
}

void TGeometryTextAnnotationEditor::Destroy()
{
    // A dying list frees what only it holds, and these hold borrowed elements.
    for (Owned<TQuickEntity>* list : {&Q, &QAdd})
        if (*list)
            (*list)->Clear();
    Inherited::Destroy();
}

void TGeometryTextAnnotationEditor::RegisterCursors()
{
    RegisterCursorNames({"NOSELECT", "EDITTEXT", "MOVE_POINT", "SELECTAREANEW"});
}

// The label layers are made with the labels, after the tools: the layers are looked for at activation.
void TGeometryTextAnnotationEditor::SetLevelName(const QString& name)
{
    FLevelName = name;
    FLevel = nullptr;
}

void TGeometryTextAnnotationEditor::SetLinkLevelName(const QString& name)
{
    FLinkLevelName = name;
    FLinkToLevel = nullptr;
}

void TGeometryTextAnnotationEditor::SetStyles(const QString& codes)
{
    FStyles = codes;
    FillList(*GetStylesList(), codes);
}

// The two style lists are paired by position: SetAlternateStyle swaps entry i of one for entry i
// of the other, so their order matters as much as their contents.
void TGeometryTextAnnotationEditor::SetAltStyles(const QString& codes)
{
    FAltStyles = codes;
    FillList(*GetStylesList1(), codes);
}

// One layout object is shared by all labels. CHeckRectangle and DrawOne copy a label's layout into
// it before they use the font, so between calls it holds whichever label was handled last.
TBGIText* TGeometryTextAnnotationEditor::GetTextInfo()
{
    return Made(FTextInfo);
}

// The repaint area is kept between events: On_tm_MouseDown resets it, and later steps of the same
// operation enlarge it until RedrawR uses it.
TRectEntity* TGeometryTextAnnotationEditor::GetR()
{
    if (!R) {
        R = New<TRectEntity>();
        R->GetRect()->Reset();
    }
    return R;
}

// Collects the label's geometries into a borrowed list and hands them to CheckLeaderLines. The
// list is emptied before and after, so it carries nothing from one label to the next and does not
// hold on to elements between calls. Callers run this after changing a label's position, angle,
// style or geometries.
void TGeometryTextAnnotationEditor::CheckFousy(TGeometryTextAnnotation& annotation)
{
    TQuickEntity& parts = *GetQ();
    parts.Clear();
    annotation.ForEach<TGeometry>([&](TGeometry& part) { parts.AddElement(&part); });
    CheckLeaderLines(annotation, parts.ElementsOf<TGeometry>());
    parts.Clear();
}

TBGIFont* TGeometryTextAnnotationEditor::GetBGIF()
{
    if (!FBGIF) {
        FBGIF = New<TBGIFont>();
        FBGIF->SetTextInfo(GetTextInfo());
    }
    // The font object is made once, but the device is passed on at each call, so a device that has
    // changed since is picked up.
    FBGIF->SetDevice(GetDevice());
    return FBGIF;
}

void TGeometryTextAnnotationEditor::On_Activate()
{
    FLevel = FindLevel(FLevelName);
    // Without its layer the editor stays inert, and another tool can be chosen.
    if (!FLevel)
        return;
    if (!FLinkLevelName.isEmpty())
        FLinkToLevel = FindLevel(FLinkLevelName);
    SetHighActivity(true);
    // While the indexes are built, gesPrepare makes On_tm_MouseMove ignore the pointer and
    // IsPossibleToDeactivate refuse to leave, so no picking starts on a half-built index.
    FEditorStatus = gesPrepare;
    if (!GetActive())
        PrepareQTree();
    // Linking stays on only if the partner layer was found. RunDialog passes this flag on as
    // CanBeLinked, which enables or disables the link button.
    FLink = FLink && FLinkToLevel;
    FEditorStatus = gesSelect;
    FDragBusy = false;
    Inherited::On_Activate();
    // The distance starts at 2 on each activation that gets this far, and is replaced by the value
    // under Setup, Annotation, LinkDistance. If an element on that path is missing or its text is
    // not a number, 2 remains.
    FLinkDistance = 2;
    TEntity* setup = As<TEntity>(WorldOfOrScoped(this).GetObjectModel()->FindElementName("Setup"));
    TEntity* annotation = setup ? As<TEntity>(setup->FindElementName("Annotation")) : nullptr;
    if (auto* distance = annotation ? As<TStringElement>(annotation->FindElementName("LinkDistance")) : nullptr)
        if (const auto value = TryStrToFloat(distance->FValue))
            FLinkDistance = *value;
    SetHighActivity(false);
}

void TGeometryTextAnnotationEditor::On_DeActivate()
{
    // A turn in progress is finished first, because EndTurn needs both the input label and the
    // index, and the lines below release them.
    if (FEditorStatus == gesEdit) {
        XORDraw();
        EndTurn(true);
    }
    SetInput(nullptr);
    FLinkGTA = nullptr;
    FEditorStatus = gesSelect;
    FLevelQT = {};
    GetQAdd()->Clear();
    Inherited::On_DeActivate();
}

/// A label that is being turned is filed at its new angle, as the left button's release files it, so that a save
/// or another tool on the way neither keeps half a turn nor loses it.
bool TGeometryTextAnnotationEditor::IsPossibleToDeactivate()
{
    if (FEditorStatus == gesEdit) {
        XORDraw();
        EndTurn(true);
    }
    // Leaving is refused only while the index of a found layer is being prepared. An editor
    // without its layer can be left in any status.
    return FEditorStatus != gesPrepare || !FLevel;
}

QStringList TGeometryTextAnnotationEditor::UnsavedWork()
{
    // During a turn the new angle is already on the label, but its frame, its index entry and the
    // ModelChanged message wait for EndTurn, so the turn is reported as unsaved until then.
    if (FEditorStatus != gesEdit || !GetText())
        return Inherited::UnsavedWork();
    return Inherited::UnsavedWork() << "změny popisu nástroje " + Caption();
}

Owned<TRectEntityQTree> TGeometryTextAnnotationEditor::TreeOf(TEntity& level, const QString& auxLevelName,
                                                               const QString& name, const QString& work)
{
    // The main layer and the matching layer of each auxiliary project are merged into one list, so
    // a single search finds labels from all of them. A project without such a layer is skipped.
    const auto entries = New<TRectEntity>();
    entries->AddAllFrom(&level);
    if (FAuxProjects) {
        for (TEntity* project : FAuxProjects->ElementsOf<TEntity>())
            if (TEntity* aux = FindLevelInEntity(project, auxLevelName))
                entries->AddAllFrom(aux);
    }
    const ProgressScope progress(*this, work, 0);
    Owned<TRectEntityQTree> tree = NewQTree(name);
    tree->AddEntriesOf(*entries);
    return tree;
}

void TGeometryTextAnnotationEditor::PrepareQTree()
{
    if (!FLevel)
        return;
    // Has to come before TreeOf, which reads FAuxProjects to decide whose layers join the index.
    FAuxProjects = FAuxProjectsName.isEmpty() ? nullptr : FindLevel(FAuxProjectsName);
    FLevelQT = TreeOf(*FLevel, FAuxLevelName, "LEVEL QT", "Příprava vrstev...");
    if (!FByText)
        return;
    if (!FByTextLevel && !FByTextLevelName.isEmpty())
        FByTextLevel = FindLevel(FByTextLevelName);
    // Without a text layer the editor turns off joining by text, and PrepareAdding then offers the
    // neighbouring parts of the same multi-area instead.
    if (!FByTextLevel) {
        FByText = false;
        return;
    }
    FByTextLevelQT = TreeOf(*FByTextLevel, FAuxByTextLevelName, "ByTextLEVEL QT", "Příprava ByText...");
}

// Finds the auxiliary project an element comes from, or null when it lies in the main layer or
// there are no such projects. From an owner named like the main layer it climbs through first
// owners until it stands directly below FAuxProjects. With FAuxProjects holding P, P holding the
// layer and the layer holding the label, the climb starts at the layer and returns P.
TEntity* TGeometryTextAnnotationEditor::FindProjectEntity(TElement* element)
{
    if (!element || !FLevel || FLevel->Contains(element) || !FAuxProjects)
        return nullptr;
    for (TEntity* owner : element->Owners()) {
        if (owner->GetName().compare(FLevel->GetName(), Qt::CaseInsensitive) != 0)
            continue;
        for (TEntity* up = owner; up && !up->NoOwners(); up = up->GetOwnerEntity(0))
            if (up->GetOwnerEntity(0) == FAuxProjects.Get())
                return up;
    }
    return nullptr;
}

void TGeometryTextAnnotationEditor::ModelChanged(TElement* element)
{
    PostMsg(tm_ModelChanged, nullptr, FindProjectEntity(element));
}

// Recalculates the label's frame and reference point from its text as the font lays it out. It
// needs a device, and it skips a label that has neither a collection nor a style of its own. The
// text may be slanted, so the stored rectangle is the upright bounds of the slanted box.
void TGeometryTextAnnotationEditor::CHeckRectangle(TGeometryTextAnnotation& annotation)
{
    if (!GetDevice())
        return;
    if (!annotation.GetGACollection() && annotation.FStyle < 1)
        return;
    try {
        // The layout is copied before the font measures it, because the font works from that
        // shared object. An Error thrown while copying or measuring leaves the label's old frame
        // untouched.
        annotation.CopyLayout(*GetTextInfo());
        TBGIFont& font = *GetBGIF();
        font.NastavInfoPodleDruhu(GetTextInfo()->FDruh);
        font.CalculateOpsanyObdelnik();
        annotation.SetByDoubleRect(font.OpsanyKosodelnik().Bounds());
        annotation.SetAbsRefX(GetTextInfo()->StartPoint().X);
        annotation.SetAbsRefY(GetTextInfo()->StartPoint().Y);
    } catch (const Error&) {
    }
}

void TGeometryTextAnnotationEditor::DrawOne(TGeometryTextAnnotation& annotation, bool xorMode)
{
    TGeometryAnnotationCollection* collection = annotation.GetGACollection();
    if (!collection) {
        PostTextMsg(tm_AddToProtocol, "Annotation Text interpret - Lost collection !");
        return;
    }
    TDevice& device = *GetDevice();
    try {
        annotation.CopyLayout(*GetTextInfo());
        TBGIFont& font = *GetBGIF();
        font.NastavInfoPodleDruhu(GetTextInfo()->FDruh);
        font.CalculateOpsanyObdelnik();
        if (xorMode)
            device.SetPen({.Color = kXorColor, .Mode = TPenMode::pmXor});
        font.ZobrazText();
    } catch (const Error&) {
        // The leader lines are drawn all the same.
    }
    if (collection->FNoGeometry)
        return;
    // Leader lines belong to the XOR outline. In copy mode just the text has been painted by this
    // point.
    if (!xorMode || !UseXorPen(&device, kXorColor, 1))
        return;
    TCanvas& canvas = *device.GetHandle();
    auto& projection = *device.GetProjection();
    const int h = kHandlePixels;
    for (TAnnotationAbscissa* leader : annotation.ElementsOf<TAnnotationAbscissa>()) {
        const TPoint from = projection.GetPagePoint(leader->FX1, leader->FY1);
        const TPoint to = projection.GetPagePoint(leader->FX2, leader->FY2);
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
        // The status shapes the outline, since handles appear in gesSetup alone. An outline must
        // therefore be erased in the status it was drawn in, before FEditorStatus changes.
        if (FEditorStatus == gesSetup) {
            canvas.MoveTo(from.x() + h, from.y() + h);
            canvas.LineTo(from.x() - h, from.y() + h);
            canvas.LineTo(from.x() - h, from.y() - h);
            canvas.LineTo(from.x() + h, from.y() - h);
            canvas.LineTo(from.x() + h, from.y() + h);
        }
    }
}

void TGeometryTextAnnotationEditor::DrawText(bool xorMode)
{
    TBGIFont& font = *GetBGIF();
    if (font.FChybaFontu && !font.OuKej()) {
        PostTextMsg(tm_AddToProtocol, "Annotation Text interpret - FontError !");
        return;
    }
    TGeometryTextAnnotation* text = GetText();
    if (!text || !GetDevice() || !GetDevice()->GetPen())
        return;
    DrawOne(*text, xorMode);
    // The XOR outline includes a linked label even when it is hidden, so the user sees what will
    // move along. Copy mode leaves a hidden one out.
    if (FLinkGTA && (xorMode || FLinkGTA->FVisible))
        DrawOne(*FLinkGTA, xorMode);
}

void TGeometryTextAnnotationEditor::ReDraw(TColor color)
{
    if (!GetDevice() || !GetDevice()->GetPen())
        return;
    GetDevice()->SetPen({.Color = color, .Mode = TPenMode::pmCopy});
    DrawText(false);
}

// Enlarges the repaint area by the label's frame and its leader lines and never shrinks it.
// Calling it before and after a change covers both the old and the new place. Null is accepted, so
// callers can pass the result of a search directly.
void TGeometryTextAnnotationEditor::UpdateR(TGeometryTextAnnotation* annotation)
{
    if (!annotation)
        return;
    TDoubleRect area = GetR()->GetRect()->GetDoubleRect();
    area.Include(annotation->GetDoubleRect());
    for (TAnnotationAbscissa* leader : annotation->ElementsOf<TAnnotationAbscissa>())
        area.Include(TDoubleRect::Spanning(leader->Start(), leader->End()));
    GetR()->GetRect()->SetDoubleRect(area);
}

void TGeometryTextAnnotationEditor::RedrawR()
{
    if (const TDoubleRect area = GetR()->GetDoubleRect(); area.IsValid())
        RedrawRegion(area);
}

void TGeometryTextAnnotationEditor::CHangeSelectCursor()
{
    // The tolerance is given in pixels and converted to model units, so the reach around the
    // pointer looks the same at any zoom.
    auto* found = As<TGeometryTextAnnotation>(FindAt(FLevelQT.Get(), {FX, FY}, ModelLength(FPixelTolerance)));
    // The pointer mostly stays over the same label.
    if (found == GetInput())
        return;
    SetInput(found);
    // The link is stored as one label inside another, so the first label found within the picked
    // one is its partner. SetInput and FLinkGTA have to change together, because drawing and
    // dragging treat them as a pair.
    FLinkGTA = found ? found->FindElementClass<TGeometryTextAnnotation>() : nullptr;
    SetCursorIndex(found ? kEditText : kNoSelect);
}

void TGeometryTextAnnotationEditor::ChangeEditCursor()
{
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    // The outline is erased at the old angle and drawn at the new one. The angle is in radians
    // from the reference point to the pointer: a pointer 10 to the right and 10 up in model
    // coordinates gives pi/4, about 0.785.
    XORDraw();
    text->FAngle = std::atan2(FY - text->GetRefY(), FX - text->GetRefX());
    XORDraw();
}

void TGeometryTextAnnotationEditor::ChangeAddCursor()
{
    int cursor = kEditText;
    // While the pointer stays inside the current candidate, it is kept without a new search.
    if (auto* geometry = As<TGeometry>(FAddingElement.Get()); geometry && geometry->IsHitByXY(FX, FY, 0)) {
        SetCursorIndex(kSelectArea);
        return;
    }
    FAddingElement = nullptr;
    if (FByText && !FDisconect) {
        auto* element = As<TGeometryElement>(FindAt(FByTextLevelQT.Get(), {FX, FY}, 0));
        TGeometry* part = element && element->GetGeometry() ? element->GetGeometry()->GetSimpleGeometryByXY(FX, FY) : nullptr;
        TGeometryTextAnnotation* text = GetText();
        // A part qualifies when the label does not hold it yet and its element's property, named
        // by the collection, equals the label's text. A label reading 12 thus accepts parts of
        // elements whose property is also 12.
        if (part && text && !text->Contains(part) &&
            element->GetPropertyStringByName(FByTextPropertyName) == text->GetText()) {
            FAddingElement = part;
            cursor = kSelectArea;
        }
        SetCursorIndex(cursor);
        return;
    }
    // Reached when detaching, or when joining without text: the candidates are those PrepareAdding
    // has listed, and the first one under the pointer wins.
    for (TElement* candidate : GetQAdd()->Elements()) {
        if (auto* geometry = As<TGeometry>(candidate); geometry && geometry->IsHitByXY(FX, FY, 0)) {
            FAddingElement = geometry;
            cursor = kSelectArea;
            break;
        }
    }
    SetCursorIndex(cursor);
}

void TGeometryTextAnnotationEditor::CHangeSetupCursor()
{
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    FDragFous = nullptr;
    // If one pixel covers 0.5 model units, h is 2.5, and a start point is taken when the pointer
    // is within 2.5 of it on both axes. The first such leader line wins.
    const double h = ModelLength(kHandlePixels);
    for (TAnnotationAbscissa* leader : text->ElementsOf<TAnnotationAbscissa>()) {
        if (std::abs(leader->FX1 - FX) <= h && std::abs(leader->FY1 - FY) <= h) {
            FDragFous = leader;
            break;
        }
    }
    SetCursorIndex(FDragFous ? kMovePoint : kEditText);
}

void TGeometryTextAnnotationEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    // The first move with the button held comes before the drag starts: the picked label stays, and the drag
    // steps count from where the button went down.
    if (event.Shift.testFlag(ssLeft) && FEditorStatus == gesSelect)
        return;
    const TDoubleCoord at = ModelPoint(event);
    // The position is stored before the checks below, so it follows the pointer even when the move
    // is not handled further.
    FX = at.X;
    FY = at.Y;
    if (!GetActive() || FDragBusy)
        return;
    switch (FEditorStatus) {
    case gesSelect:
        return CHangeSelectCursor();
    case gesEdit:
        return ChangeEditCursor();
    case gesAdd:
        return ChangeAddCursor();
    case gesSetup:
        return CHangeSetupCursor();
    default:
        return;
    }
}

void TGeometryTextAnnotationEditor::On_tm_MouseDown(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    TGeometryTextAnnotation* text = GetText();
    // During a turn the press is ignored, so the repaint area still holds the place the label had
    // when it was picked. EndTurn adds the new place to it.
    if (!text || FEditorStatus == gesEdit)
        return;
    GetR()->GetRect()->Reset();
    UpdateR(text);
    // A link can be seen from either side: the picked label may contain its partner or be
    // contained in one. Both directions go into the repaint area, since moving or unlinking
    // changes the leader lines of the other label too.
    if (!FNoGeometry) {
        for (TGeometryTextAnnotation* linked : text->ElementsOf<TGeometryTextAnnotation>()) {
            UpdateR(linked);
            FLinkGTA = linked;
        }
        UpdateR(text->FindOwnerClass<TGeometryTextAnnotation>());
    }
    ReDraw(kPickedColor);
    XORDraw();
}

void TGeometryTextAnnotationEditor::Reinsert(TGeometryTextAnnotation& annotation)
{
    // The collection is fetched while the label still has owners, because the next steps remove
    // them.
    TEntity* collection = annotation.GetGACollection();
    if (!collection)
        return;
    // Removing the owners could drop the last reference to the label, so this one keeps it alive
    // until the collection holds it again.
    const Ref<TGeometryTextAnnotation> keep = &annotation;
    RemoveElementOwners(&annotation);
    collection->AddElement(&annotation);
    if (FLevelQT)
        FLevelQT->Add(&annotation);
}

void TGeometryTextAnnotationEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    XORDraw();
    if (FEditorStatus == gesAdd) {
        // A button other than the left cancels the joining or detaching, and the candidates are
        // dropped with it.
        if (event.Button != TMouseButton::mbLeft) {
            FAddingElement = nullptr;
            GetQAdd()->Clear();
        } else {
            FinishAdding();
            ModelChanged(GetText());
        }
        UpdateR(GetText());
        RedrawR();
        FEditorStatus = gesSelect;
        return;
    }
    if (FEditorStatus == gesEdit)
        return EndTurn(event.Button != TMouseButton::mbRight);
    // The outline was erased above in the old status and is drawn again in gesSelect, so handles
    // left over from gesSetup disappear.
    FEditorStatus = gesSelect;
    XORDraw();
    // When RunDialog leaves ended false, the outline is still on screen and control goes on to
    // ModifierClick, which erases it and repaints the area.
    if (event.Button == TMouseButton::mbRight && FDialog) {
        bool ended = false;
        RunDialog(ended);
        if (ended)
            return;
    }
    ModifierClick(event);
}

/// The right button gives the label back the angle it had before the turn.
void TGeometryTextAnnotationEditor::EndTurn(bool keep)
{
    TGeometryTextAnnotation* text = GetText();
    if (text && !keep) {
        // Moving the pointer changed nothing but the angle, so putting the angle back restores the
        // label and neither the frame nor the index needs work.
        text->FAngle = FOldAngle;
    } else if (text) {
        // The frame is brought up to date before Reinsert, because the index files the label by
        // its rectangle.
        CHeckRectangle(*text);
        CheckFousy(*text);
        Reinsert(*text);
        ModelChanged(text);
    }
    FEditorStatus = gesSelect;
    UpdateR(text);
    RedrawR();
}

void TGeometryTextAnnotationEditor::ModifierClick(const TZarnoMouseEvent& event)
{
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    const bool ctrl = event.Shift.testFlag(ssCtrl);
    const bool alt = event.Shift.testFlag(ssAlt);
    const bool shift = event.Shift.testFlag(ssShift);
    if (FNoGeometry) {
        XORDraw();
        return RedrawR();
    }
    // The combination is tested before the single keys, otherwise Ctrl with Alt would count as
    // Ctrl and toggle visibility instead of the alternative text.
    if (ctrl && alt) {
        XORDraw();
        text->FAltText = !text->FAltText;
        CHeckRectangle(*text);
        CheckFousy(*text);
        UpdateR(text);
        ModelChanged(GetText());
        RedrawR();
    } else if (ctrl) {
        XORDraw();
        text->FVisible = !text->FVisible;
        ModelChanged(GetText());
        RedrawR();
    } else if (shift) {
        XORDraw();
        // The status changes between the two XORDraw calls, so the plain outline is erased and the
        // one with handles is drawn.
        FEditorStatus = gesSetup;
        XORDraw();
    } else if (alt) {
        XORDraw();
        SetAlternateStyle();
        ModelChanged(GetText());
    } else {
        XORDraw();
        RedrawR();
    }
}

// Shows the dialog for the picked label and carries out the chosen action. The caller guarantees a
// picked label and a dialog. On return, ended is true when the release is fully dealt with, and
// false when the outline is still drawn and ModifierClick should finish.
void TGeometryTextAnnotationEditor::RunDialog(bool& ended)
{
    TGeometryTextAnnotation* text = GetText();
    TZarnoDialog& dialog = *FDialog;
    dialog.SetPropertyBooleanByName("IsVisible", text->FVisible);
    dialog.SetPropertyBooleanByName("Fous", !text->FNoFous);
    // Before CanBeLinked, which would otherwise be undone.
    dialog.SetPropertyBooleanByName("NoGeometry", FNoGeometry);
    dialog.SetPropertyBooleanByName("CanBeDeleted", IsNextCopy());
    dialog.SetPropertyBooleanByName("CanBeLinked", FLink);
    dialog.SetPropertyBooleanByName("Link", !IsLinked());
    dialog.SetPropertyBooleanByName("ZeroAngle", text->FAngle == 0);
    XORDraw();
    PlaceAtMouse(dialog);
    dialog.DoIt();
    XORDraw();
    ended = true;
    switch (dialog.FResult) {
    case mrOk: {
        XORDraw();
        // OK with every box as it was changes nothing that a save would write.
        bool changed = false;
        const bool visible = dialog.GetPropertyBooleanByName("IsVisible");
        // The exchange stores the new value and returns the old one, so the flag is raised only
        // when the two differ.
        changed |= std::exchange(text->FVisible, visible) != visible;
        if (FLinkGTA)
            changed |= std::exchange(FLinkGTA->FVisible, visible) != visible;
        // The box and the field have opposite meanings, so equal values signal a change. With
        // FNoFous false, a ticked box differs and nothing happens, while a cleared box equals it
        // and sets FNoFous to true.
        if (const bool fous = dialog.GetPropertyBooleanByName("Fous"); fous == text->FNoFous) {
            text->FNoFous = !fous;
            CheckFousy(*text);
            UpdateR(text);
            changed = true;
        }
        // Ticking the box straightens the label. Clearing it does nothing, as there is no earlier
        // angle to return to.
        if (dialog.GetPropertyBooleanByName("ZeroAngle") && text->FAngle != 0) {
            text->FAngle = 0;
            CHeckRectangle(*text);
            CheckFousy(*text);
            UpdateR(text);
            Reinsert(*text);
            changed = true;
        }
        if (changed)
            ModelChanged(GetText());
        RedrawR();
        ended = false;
        XORDraw();
        return;
    }
    case tarAnchor:
        XORDraw();
        FEditorStatus = gesSetup;
        XORDraw();
        return;
    case tarJoinNext:
    case tarRemove:
        FDisconect = dialog.FResult == tarRemove;
        PrepareAdding();
        // Joining by text looks for its candidates under the pointer.
        if (GetQAdd()->NoElements() && (FDisconect || !FByText)) {
            ShowMessage(FDisconect ? "Není co odpojit, zbyla jen jedna plocha!!!" : "Není co přidávat!!!");
            ended = false;
            return;
        }
        // The outline drawn after the dialog closed stays on screen, and the release that ends the
        // joining erases it.
        FEditorStatus = gesAdd;
        return;
    case tarCopy:
        XORDraw();
        CreateCopy();
        ModelChanged(GetText());
        RedrawR();
        return;
    case tarDelete: {
        XORDraw();
        // The project is found by climbing the label's owners, so it has to be worked out before
        // the label is freed. For the same reason the message is posted directly at the end
        // instead of through ModelChanged.
        TEntity* project = FindProjectEntity(text);
        UpdateR(text);
        // The index, the input and the link pointer let go of the label before it is freed, so
        // none of them is left pointing at it.
        if (FLevelQT)
            FLevelQT->Remove(text);
        SetInput(nullptr);
        FLinkGTA = nullptr;
        kib::Free(text);
        RedrawR();
        PostMsg(tm_ModelChanged, nullptr, project);
        return;
    }
    case tarLink:
        XORDraw();
        if (LinkTo())
            ModelChanged(text);
        RedrawR();
        ended = false;
        XORDraw();
        return;
    case tarAngle:
        // Kept so that EndTurn can put it back when the turn is cancelled.
        FOldAngle = text->FAngle;
        FEditorStatus = gesEdit;
        return;
    default:
        ended = false;
    }
}

void TGeometryTextAnnotationEditor::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    TGeometryTextAnnotation* text = GetText();
    if (FDragBusy || !text || (FEditorStatus == gesSetup && !FDragFous))
        return;
    // Further drag and move events are turned away until this one has finished, so the XOR pairs
    // cannot interleave.
    FDragBusy = true;
    const TDoubleCoord to = ModelPoint(event);
    if (FEditorStatus == gesSelect) {
        XORDraw();
        // The step is measured from the last stored position, not from where the drag began. From
        // (100, 50) to (103, 48) it is (3, -2), and FX and FY are moved on below so that the next
        // step starts there.
        const TDoubleCoord step = to - TDoubleCoord{FX, FY};
        text->Move(step.X, step.Y);
        if (FLinkGTA)
            FLinkGTA->Move(step.X, step.Y);
        if (!FNoGeometry)
            CheckFousy(*text);
        XORDraw();
    } else if (FEditorStatus == gesSetup) {
        XORDraw();
        // The geometry a leader line points to is taken to be the element right after it in the
        // label, so the order of the label's elements matters. The start point moves only while
        // the pointer is inside that geometry and otherwise stays at its last accepted place.
        const int at = text->IndexOf(FDragFous);
        auto* geometry = at >= 0 && at + 1 < text->Count() ? As<TGeometry>(text->Get(at + 1)) : nullptr;
        if (geometry && geometry->IsHitByXY(to.X, to.Y, 0)) {
            FDragFous->FX1 = to.X;
            FDragFous->FY1 = to.Y;
            CheckFousy(*text);
        }
        XORDraw();
    }
    FX = to.X;
    FY = to.Y;
    FDragBusy = false;
}

void TGeometryTextAnnotationEditor::On_tm_DragEnd(TZarnoMouseEvent&, bool& handled)
{
    handled = true;
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return RedrawR();
    SetCursorIndex(kNoSelect);
    XORDraw();
    if (FEditorStatus == gesSetup) {
        FEditorStatus = gesSelect;
        UpdateR(text);
    } else {
        // Dragging a label out of the one that contains it breaks the link. The former owner's
        // leader lines are then checked again and its area is repainted as well.
        if (auto* owner = text->FindOwnerClass<TGeometryTextAnnotation>()) {
            text->UnLink();
            CheckFousy(*owner);
            UpdateR(owner);
        }
        Reinsert(*text);
        UpdateR(text);
    }
    ModelChanged(GetText());
    RedrawR();
    FDragBusy = false;
    SetInput(nullptr);
    FLinkGTA = nullptr;
}

void TGeometryTextAnnotationEditor::On_tm_Review(TZarnoMessage&, bool&)
{
    // The map under the label was drawn again; the outline goes with the next pick.
    if (FEditorStatus == gesSelect) {
        SetInput(nullptr);
        FLinkGTA = nullptr;
    } else {
        // The repaint has already wiped the outline, so a single call draws it afresh instead of
        // the usual pair.
        XORDraw();
    }
}

void TGeometryTextAnnotationEditor::PrepareAdding()
{
    FAddingElement = nullptr;
    GetQAdd()->Clear();
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    // Fills the candidates for detaching or joining. When detaching, they are the label's own
    // elements other than leader lines.
    if (FDisconect) {
        for (TElement* element : text->Elements())
            if (!Is<TAnnotationAbscissa>(element))
                GetQAdd()->AddElement(element);
        // A label keeps at least one geometry.
        if (GetQAdd()->Count() < 2)
            GetQAdd()->Clear();
        return;
    }
    TGeometryAnnotationCollection* collection = text->GetGACollection();
    if (FByText) {
        // Joining by text has no list. Only the property name is noted here, and ChangeAddCursor
        // looks for a match under the pointer.
        FByTextPropertyName = collection ? collection->FPropertyName : QString();
        return;
    }
    auto* first = text->FindElementClass<TGeometry>();
    if (!collection || !first || !collection->GetElementClass())
        return;
    // The label's first geometry leads to the element that owns it, and that element's multi-area
    // supplies the candidates. If it has 4 parts and the label already holds 2, the other 2 are
    // offered. The search stops at the first suitable owner.
    for (TEntity* owner : first->Owners()) {
        if (!owner->InheritsFrom(*collection->GetElementClass()))
            continue;
        auto* element = As<TGeometryElement>(owner);
        auto* multi = element ? As<TMultiAreaElement>(element->GetGeometry()) : nullptr;
        if (!multi)
            continue;
        for (TAreaElement* part : multi->ElementsOf<TAreaElement>())
            if (!text->Contains(part))
                GetQAdd()->AddElement(part);
        return;
    }
}

void TGeometryTextAnnotationEditor::FinishAdding()
{
    TGeometryTextAnnotation* text = GetText();
    auto* geometry = As<TGeometry>(FAddingElement.Get());
    // A click with no candidate under the pointer changes no label and just ends the operation.
    if (!text || !geometry) {
        GetQAdd()->Clear();
        return;
    }
    if (FDisconect) {
        text->FNoAnchor = true;
        text->RemoveElement(geometry);
        text->FNoAnchor = false;
        CheckFousy(*text);
        UpdateR(text);
        ReDraw(clBlack);
        // The detached geometry gets a label of its own, copied from this one and placed at the
        // geometry's reference point. The new label becomes the input, so it is the one that is
        // reported and repainted afterwards.
        auto* second = CopyOf(*text, text->GetGACollection());
        if (second) {
            second->AddElement(geometry);
            const TDoubleCoord at = geometry->GetRefPoint();
            second->SetAbsRefX(at.X);
            second->SetAbsRefY(at.Y);
            CHeckRectangle(*second);
            CheckFousy(*second);
            if (FLevelQT)
                FLevelQT->Add(second);
            SetInput(second);
            UpdateR(second);
            ReDraw(kNewColor);
        }
    } else {
        // A geometry held by another label is taken away from the first such label before it is
        // added here, and that label's area is repainted too.
        for (TEntity* owner : geometry->Owners()) {
            if (auto* other = As<TGeometryTextAnnotation>(owner); other && other != text) {
                UpdateR(other);
                other->FNoAnchor = true;
                other->RemoveElement(geometry);
                other->FNoAnchor = false;
                break;
            }
        }
        text->AddElement(geometry);
        CheckFousy(*text);
        UpdateR(text);
    }
    FAddingElement = nullptr;
    GetQAdd()->Clear();
}

TGeometryTextAnnotation* TGeometryTextAnnotationEditor::CopyOf(TGeometryTextAnnotation& annotation, TEntity* collection)
{
    if (!collection)
        return nullptr;
    // The local owner lets go when the function returns, so adding the copy to the collection is
    // what keeps it alive. The returned pointer is borrowed.
    Owned<TElement> copy = CreateElementCopy(&annotation);
    auto* label = As<TGeometryTextAnnotation>(copy.Get());
    if (!label)
        return nullptr;
    collection->AddElement(label);
    return label;
}

void TGeometryTextAnnotationEditor::CreateCopy()
{
    TGeometryTextAnnotation* text = GetText();
    if (!text)
        return;
    ReDraw(clBlack);
    TGeometryTextAnnotation* copy = CopyOf(*text, text->GetGACollection());
    if (!copy)
        return;
    // The copy shares the original's geometry instead of duplicating it. That shared owner is how
    // IsNextCopy later recognises the two as copies of each other.
    TElement* first = FNoGeometry ? (text->NoElements() ? nullptr : text->Get(0)) : text->FindElementClass<TGeometry>();
    if (first)
        copy->AddElement(first);
    copy->Move(kCopyOffset, kCopyOffset);
    if (FLevelQT)
        FLevelQT->Add(copy);
    // A linked partner is copied too, moved by the same offset and placed inside the new label, so
    // the copies form a linked pair of their own.
    if (FLinkGTA) {
        if (TGeometryTextAnnotation* linked = CopyOf(*FLinkGTA, FLinkGTA->GetGACollection())) {
            if (auto* geometry = FLinkGTA->FindElementClass<TGeometry>())
                linked->AddElement(geometry);
            linked->Move(kCopyOffset, kCopyOffset);
            copy->AddElement(linked);
            FLinkGTA = linked;
        }
    }
    SetInput(copy);
    UpdateR(copy);
    ReDraw(kNewColor);
}

// Tells whether another label of the same collection shares this label's first geometry. RunDialog
// allows deletion only then, so the dialog cannot remove the last label of a geometry.
bool TGeometryTextAnnotationEditor::IsNextCopy()
{
    TGeometryTextAnnotation* text = GetText();
    if (!text || text->NoElements())
        return false;
    TElement* first = FNoGeometry ? text->Get(0) : text->FindElementClass<TGeometry>();
    if (!first)
        return false;
    for (TEntity* owner : first->Owners()) {
        auto* other = As<TGeometryTextAnnotation>(owner);
        if (other && other != text && other->GetGACollection() == text->GetGACollection())
            return true;
    }
    return false;
}

bool TGeometryTextAnnotationEditor::IsLinked()
{
    return GetText() && GetText()->GetLinked();
}

// Links the label to its partner, or unlinks it if it is linked already, and returns whether
// anything changed. The partner is a label that holds the same first geometry and lies in the link
// layer, taken from the label's own auxiliary project if it has one. Unlinking works without a
// partner as well.
bool TGeometryTextAnnotationEditor::LinkTo()
{
    TGeometryTextAnnotation* text = GetText();
    auto* geometry = text ? text->FindElementClass<TGeometry>() : nullptr;
    if (!geometry)
        return false;
    TEntity* project = FindProjectEntity(text);
    TEntity* partners = project ? FindLevelInEntity(project, FAuxLinkLevelName) : FLinkToLevel.Get();
    TGeometryTextAnnotation* partner = nullptr;
    for (TEntity* owner : geometry->Owners()) {
        auto* other = As<TGeometryTextAnnotation>(owner);
        if (other && other != text && partners && partners->Contains(other)) {
            partner = other;
            break;
        }
    }
    if (IsLinked()) {
        text->UnLink();
        if (partner)
            CheckFousy(*partner);
        UpdateR(partner);
        return true;
    }
    if (!partner)
        return false;
    // Places the label to the left of its partner at the same height. With the partner at (100,
    // 50), a width of 12, a distance of 2 and the label at (30, 40), the move is (56, 10) and the
    // reference point ends at (86, 50).
    text->Move(partner->GetRefX() - text->GetWidth() - FLinkDistance - text->GetRefX(), partner->GetRefY() - text->GetRefY());
    if (!partner->Contains(text))
        partner->AddElement(text);
    // Set before the leader lines are checked, so that the check already sees the label as one
    // without them.
    text->FNoFous = true;
    CheckFousy(*partner);
    CheckFousy(*text);
    FLinkGTA = text;
    UpdateR(partner);
    UpdateR(text);
    return true;
}

void TGeometryTextAnnotationEditor::SetAlternateStyle()
{
    TGeometryTextAnnotation* text = GetText();
    if (!text || FNoGeometry)
        return;
    TIntegerListElement& styles = *GetStylesList();
    TIntegerListElement& alternates = *GetStylesList1();
    if (styles.NoElements() || alternates.NoElements())
        return;
    const TGeometryAnnotationCollection* collection = text->GetGACollection();
    // The label's own style wins if it is above 0, otherwise the collection's applies, and with no
    // collection it is 0.
    const int style = text->FStyle > 0 ? text->FStyle : (collection ? collection->FStyle : 0);
    int next = style;
    // Swaps the style by position, in both directions. With Styles 3, 5 and AltStyles 7, 8, style
    // 5 becomes 8 and the next call turns 8 back into 5. A code in both lists is treated as one of
    // Styles, and a position the other list lacks keeps the style as it is.
    if (const int i = IndexIn(styles, style); i >= 0)
        next = i < alternates.Count() ? alternates.GetInteger(i) : style;
    else if (const int j = IndexIn(alternates, style); j >= 0)
        next = j < styles.Count() ? styles.GetInteger(j) : style;
    else
        return;
    if (next != style) {
        text->FStyle = next;
        CHeckRectangle(*text);
        CheckFousy(*text);
        UpdateR(text);
    }
    RedrawR();
}

} // namespace kib
