/*
 * Drives the dialog that files a drawn area as a forest unit, a stand or, with FDET on, a group
 * inside a stand. DoIt takes the area as input and an optional unit as output, looks up the land
 * and the stand under the area, fills the form, and writes back after "OK". The preview map is
 * more than a picture: its element holds the colour and hatch last painted, which GetColor and the
 * script properties read back. On writing, KeepTexts must come first, because FileArea,
 * WriteAttributes and WriteSurveyor work from the texts that it stores. User scripts run in
 * between, reach the dialog through its published names and can change what it shows.
 */
#include "app/editors/stands/stand_dialog.h"

#include "app/editors/dialogs/property_grid.h"
#include "app/gis/forest/surveyors.h"
#include "app/mapview/interprets/default_script.h"
#include "draw/geometry/palette.h"
#include "draw/interpret/interpret_script.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/ini_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>

namespace kib {

namespace {

using Field = TLHCPDIalog_Form;

constexpr int kPlainFill = 1;
// WriteAttributes saves a group's hatch number below this one as kPlainFill.
constexpr int kFirstHatch = 999;
// The colour of a fresh preview, and of a group to which the Oxan scheme gives no age class from 1
// to 5.
constexpr int kWhite = 15;
/// What the Oxan scheme gives a forest group whose stand letter has no colour of its own.
constexpr int kOxanForest = 13;
constexpr TColor kPreviewPage = 255;
constexpr double kPreviewScale = 2000;

const QString kProfilesFile = "START\\PKDET.ini";
const QString kProfilesSection = "PK";
const QString kGetUserScript = "KIB\\Etc\\DET\\Dialog\\Get_user_script.ryn";
const QString kSetupUserScript = "KIB\\Etc\\DET\\Dialog\\Setup_user_script.ryn";

// A stand answers for itself; another unit is asked for the stand that it lies in. Callers test
// the result for null.
Tgis_Porost* StandOf(Tgis_ForestUnit& unit)
{
    return Is<Tgis_Porost>(&unit) ? As<Tgis_Porost>(&unit) : unit.Get_Porost();
}

/// Takes one part of a unit's ground, or all of it, to another unit.
void MoveGround(Tgis_ForestUnit& from, TAreaElement* part, Tgis_ForestUnit& to)
{
    // The geometry is fetched before anything moves, as it is needed both to hand over and to
    // shrink.
    TGeometry* whole = from.GetGeometry();
    to.AddGeometry(part ? part : whole);
    // A part that is itself the whole geometry is treated like a full move, so the source ends
    // without geometry instead of with an emptied one.
    if (part && part != whole) {
        whole->RemoveElement(part);
        // The label data were worked out with the part that has just left.
        whole->CalculateLabelProps();
    } else {
        from.SetGeometry(nullptr);
    }
}

QString ListText(TIntegerListElement* list)
{
    QStringList numbers;
    for (int index = 0; index < list->Count(); ++index)
        numbers << QString::number(list->GetInteger(index));
    return numbers.join(',');
}

// Replaces the entries instead of adding to them: the list is emptied before the text is read.
void SetList(TIntegerListElement* list, const QString& text)
{
    list->FreeAll();
    list->SetValuesString(text);
}

// Lets short lists from a script or a model stand in for full ones: with 3 entries, index 2 reads
// the last, while -1 and 3 give the fallback.
int EntryOr(TIntegerListElement* list, int index, int fallback)
{
    return index >= 0 && index < list->Count() ? list->GetInteger(index) : fallback;
}

QString ProfilesPath()
{
    return GetAbsolutePath(kProfilesFile);
}

QColor PaletteColour(int number)
{
    return ToQColor(DejBarvicku(number));
}

/// A group's quality flag: blue when it is 1, red otherwise, and plain while there is no group to show.
void ShowQuality(QLabel& label, const QString& flag)
{
    label.setText(flag.isEmpty() ? "-" : flag);
    label.setStyleSheet(flag.isEmpty() ? "" : flag == "1" ? "color: blue" : "color: red");
}

/// How the Oxan scheme hatches the age classes 1 to 5.
Qt::BrushStyle OxanShape(int ageClass)
{
    // The index is the age class itself, so entry 0 only fills the place of "no class". Class 1
    // has no hatch either, class 2 takes the crossed diagonals, and classes above 5 fall out of
    // the array and stay plain.
    static constexpr std::array kShapes = {Qt::NoBrush,      Qt::NoBrush,      Qt::DiagCrossPattern,
                                           Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern};
    return ageClass >= 0 && ageClass < int(kShapes.size()) ? kShapes[ageClass] : Qt::NoBrush;
}

} // namespace

// The quoted names are what scripts and stored models use, so renaming one breaks them even where
// the C++ member keeps its name. Entries that go through a setter or a lambda do so for its side
// effects or because the value lives in the form; those reading the form answer 0, false or an
// empty text until it exists.
KIB_PUBLISH(TLHCPDialog, "t_LHCPDialog")
{
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
    p.Field("DET", &Self::FDET);
    p.Field("MezBezlesi", &Self::FMezBezlesi);
    // The colour and hatch lists travel as one comma-separated text, such as "4,7,12", and setting
    // it replaces the whole list.
    p.Property(
         "ColorList", [](Self& dialog) { return ListText(dialog.Colors()); },
         [](Self& dialog, const QString& text) { SetList(dialog.Colors(), text); })
        .NotStored();
    p.Property(
        "Oxan_ColorList", [](Self& dialog) { return ListText(dialog.Oxan_Colors()); },
        [](Self& dialog, const QString& text) { SetList(dialog.Oxan_Colors(), text); });
    p.Field("Oxan_PorostList", &Self::FOxan_PorostList);
    p.Property(
        "Oxan_SrafaList", [](Self& dialog) { return ListText(dialog.Oxan_Srafy()); },
        [](Self& dialog, const QString& text) { SetList(dialog.Oxan_Srafy(), text); });
    p.Computed("Color", &Self::GetColor);
    p.Field("ZAKColor", &Self::FZAKColor);
    // Written as a switch, but only true does anything; false is ignored.
    p.Command("ShowColor", [](Self& dialog, bool show) {
        if (show)
            dialog.ShowColor();
    });
    p.Field("DynamicProps", &Self::FDynamicProps);
    p.Field("txLHC", &Self::FtxLHC);
    p.Field("txLS", &Self::FtxLS);
    p.Field("txOddeleni", &Self::FtxOddeleni);
    p.Field("txDilec", &Self::FtxDilec);
    p.Field("txPorost", &Self::FtxPorost);
    p.Field("txTaxator", &Self::FtxTaxator);
    p.Field("txVoqPro", &Self::FtxVoqPro);
    p.Property("Oxan", &Self::FOxan, &Self::SetOxan);
    p.Command("OxanChange", [](Self& dialog, bool) { dialog.OxanChange(); });
    p.Command("UserChange", [](Self& dialog, bool) { dialog.UserChange(); });
    p.Field("KATSList", &Self::FKATSList);
    p.Property("CursorMovingName", &Self::FCursorMovingName, &Self::SetCursorMovingName);
    p.Field("CursorMoving", &Self::FCursorMoving).NotStored();
    p.Computed("GFrame", &Self::GFrame);
    p.Field("User", &Self::FUser);
    p.Field("UserScript", &Self::FUserScript);
    p.Command("UserText", &Self::SetUserText);
    p.Computed("ARE", &Self::ARE);
    p.Property(
         "EdBarva", [](Self& dialog) { return dialog.ARE() ? int(dialog.ARE()->FBarva) : 0; },
         &Self::SetEdBarva)
        .NotStored();
    p.Property("EdSrafa", &Self::GetEdSrafa, &Self::SetEdSrafa).NotStored();
    p.Property(
         "EdVs", [](Self& dialog) { return dialog.Form() ? dialog.Form()->ed_VS->value() : 0; },
         [](Self& dialog, int ageClass) {
             if (dialog.Form())
                 dialog.Form()->ed_VS->setValue(ageClass);
         })
        .NotStored();
    p.Computed("Porost",
               [](Self& dialog) { return dialog.Form() ? dialog.Form()->Text(Field::kPorost) : QString(); });
    p.Computed("Skupina",
               [](Self& dialog) { return dialog.Form() ? dialog.Form()->Text(Field::kSkupina) : QString(); });

    p.Computed("Colors", &Self::Colors).Public();
    p.Computed("Oxan_Colors", &Self::Oxan_Colors).Public();
    p.Computed("Oxan_Srafy", &Self::Oxan_Srafy).Public();
    p.Computed("FMSelector", &Self::FMSelector).Public();
    p.Computed("PMSelector", &Self::PMSelector).Public();
    p.Computed("Taxators", &Self::Taxators).Public();
    p.Property(
         "ChangeAreaOnly",
         [](Self& dialog) { return dialog.Form() && dialog.Form()->cb_AreaOnly->isChecked(); },
         [](Self& dialog, bool only) {
             if (dialog.Form())
                 dialog.Form()->cb_AreaOnly->setChecked(only);
         })
        .Public();
}

void TLHCPDialog::CreateForm()
{
    SetForm(new TLHCPDIalog_Form);
    BindFormEvents();
    // Without the profiles file the box just stays empty.
    if (FileExists(ProfilesPath()))
        Form()->combo_PK->addItems(IniFile(ProfilesPath()).Keys(kProfilesSection));
    CreatePreview();
    // A profile named by the tool model before the form existed.
    const QString profile = std::exchange(FCursorMovingName, {});
    // The name was taken out of the field above because the setter returns at once when it is
    // given the name already stored; the form would then miss its profile.
    SetCursorMovingName(profile);
}

/// A square in the colour and hatch of the group, in a small map of its own.
void TLHCPDialog::CreatePreview()
{
    // The map gets its own interpret script and one named element. PaintPreview later changes that
    // element's colour and hatch and redraws, so the parts built here stay in use as long as the
    // form does.
    preview_ = New<TZarnoGraphicFrame>();
    Form()->PreviewPlace->layout()->addWidget(preview_->aFrame());
    preview_->GetDevice()->GetPage()->SetColor(kPreviewPage);
    const auto creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    preview_->SetInterpretScript(As<TInterpretScript>(creator->GetOutput()));

    previewArea_ = New<TKavonAreaElement>();
    previewArea_->SetName("ARE");
    previewArea_->FBarva = kWhite;
    previewArea_->FZnacka = kPlainFill;
    const Owned<TPolyLineAreaElement> square = New<TPolyLineAreaElement>();
    // The ring is closed by repeating its first point; the square has sides of 1000 around the
    // origin.
    square->Adopt(NewPolyLine(Path{{-500, -500}, {-500, 500}, {500, 500}, {500, -500}, {-500, -500}}));
    // Updates run from the inside out, line, then area, then element, since each one is built on
    // the one before.
    square->GetLine(0)->Update();
    square->Update();
    previewArea_->SetGeometry(square);
    previewArea_->Update();
    preview_->SetInput(previewArea_);
    preview_->SetDeviceScale(kPreviewScale);
}

void TLHCPDialog::Loaded()
{
    Inherited::Loaded();
    // Keeps the list that each accessor returns and frees other integer lists of the same name, so
    // that a loaded model ends with one list per name and later reads and writes meet the same
    // one.
    for (TIntegerListElement* kept : {Colors(), Oxan_Colors(), Oxan_Srafy()}) {
        FreeElementsIf([kept](TElement* element) {
            return element != kept && Is<TIntegerListElement>(element) &&
                   element->GetName() == kept->GetName();
        });
    }
}

TEntity* TLHCPDialog::Data()
{
    // Looked up anew on each call, so nothing here outlives a change of the object model. Callers
    // test for null.
    return As<TEntity>(WorldOfOrScoped(this).GetObjectModel()->FindElementName("DATA"));
}

Tgis_Taxator_Collection* TLHCPDialog::Taxators()
{
    return Data() ? Data()->FindElementClass<Tgis_Taxator_Collection>() : nullptr;
}

void TLHCPDialog::DoIt()
{
    // Scripts and the open form handle messages, during which the dialog or the area may be
    // destroyed. Both are therefore tested again after each such step, before any member is
    // touched.
    const Ref<Self> alive = this;
    // Three states: empty outside a showing, false while no missing script has been reported in
    // it, true afterwards. The guard below empties it on every way out, unless the dialog itself
    // is gone.
    missingScriptTold_ = false;
    const auto showingEnds = qScopeGuard([&] {
        if (alive)
            missingScriptTold_.reset();
    });
    const Ref<TAreaElement> area = As<TAreaElement>(GetInput());
    const Ref<Tgis_ForestUnit> edited = As<Tgis_ForestUnit>(GetOutput());
    // Set before the first return, so a call without an area reads as cancelled.
    FResult = mrCancel;
    FNewObject = !edited;
    if (!area)
        return;
    if (!Form())
        CreateForm();
    FMSelector()->FForestModel = Data() ? Data()->FindElementClass<Tgis_ForestModel>() : nullptr;
    PMSelector()->FindInput(this);
    if (PMSelector()->FParcelModel)
        PMSelector()->FParcelModel->UpdateAll();
    // StandAt relies on this: it hands out the selector's current frame as the stand.
    if (FDET)
        FMSelector()->SetFrameClassName("Tgis_Porost");
    Form()->FModel = FMSelector()->FForestModel;
    SetCaption((edited ? FOldObjectText : FNewObjectText) + FComment);
    Form()->cb_user->setChecked(FUser);
    Form()->cb_Oxan->setChecked(FOxan);
    // Runs before the form is filled, so what the script sets in the dialog's published values can
    // still show up there.
    if (FUser)
        RunScript(kGetUserScript);
    if (!alive || !area)
        return;
    // The parcel group comes first, because ShowArea compares the land stored in the unit with the
    // group found here.
    ShowParcelGroup(ParcelGroupAt(area->GetRefPoint()));
    ShowArea(*area, edited);
    // The user's script colours the group that the form now shows, as it does when its name is typed.
    if (FUser)
        UserChange();
    if (!alive || !area)
        return;

    Inherited::DoIt();
    if (!alive)
        return;
    // These three settings are kept after a cancel too; from the next test on, things are written
    // only after "OK".
    FMezBezlesi = Form()->GetMezBezlesi();
    FUser = Form()->cb_user->isChecked();
    FOxan = Form()->cb_Oxan->isChecked();
    if (FResult != mrOk || !area)
        return;

    // CreateParent and the two Write methods read these stored texts, so they must be fresh before
    // FileArea runs.
    KeepTexts();
    // A field without a number, such as the single blank shown for a new unit, counts as 0.
    area->SetFixedArea(StrToFloatDef(Form()->ed_Vymera->text(), 0));
    // The unit returned may differ from the edited one, when the area went to another name; the
    // output and all later writing follow the returned unit.
    Tgis_ForestUnit& unit = *FileArea(*area, edited);
    SetOutput(&unit);
    WriteAttributes(unit);
    WriteSurveyor(unit);
    Form()->SG->WriteProperties(unit);
    if (Form()->FModel)
        Form()->FModel->UpdateAll();
}

void TLHCPDialog::RunScript(const QString& path)
{
    // The runner tells the user of a missing script. Once in a showing is enough: the opening runs two
    // scripts, and each letter typed in the group's name another.
    const bool missing = !FileExists(GetAbsolutePath(path));
    // Outside a showing the state is empty, which counts as "not told", so a missing script is
    // passed on and reported each time.
    if (missing && missingScriptTold_.value_or(false))
        return;
    // The first missing script is still posted below, since it is the runner that reports it.
    if (missing && missingScriptTold_)
        missingScriptTold_ = true;
    // The run is only posted as a message; handling messages here gives it its turn before the
    // caller goes on.
    PostTextMsg(tm_Run, path);
    LetMessagesRun(true);
}

// Colours.

int TLHCPDialog::GetColor() const
{
    // While the form is open, its boxes say which mode is on.
    const bool user = Form() ? Form()->cb_user->isChecked() : FUser;
    const bool oxan = Form() ? Form()->cb_Oxan->isChecked() : FOxan;
    // The user mode goes before Oxan. Its colour is the one last painted, which a script sets
    // through EdBarva.
    if (user && previewArea_)
        return previewArea_->FBarva;
    // OxanChange worked this out when it last ran.
    if (oxan)
        return oxanColor_;
    auto& self = const_cast<Self&>(*this);
    // In the plain mode the age class is the index into the colour list; a class beyond its end
    // gives 0.
    return EntryOr(self.Colors(), Form() ? Form()->ed_VS->value() : 0, 0);
}

// Does nothing until CreatePreview has run, so callers need not check for it.
void TLHCPDialog::PaintPreview(int color, int hatch)
{
    if (!previewArea_ || !preview_)
        return;
    previewArea_->FBarva = quint16(color);
    previewArea_->FZnacka = quint16(hatch);
    preview_->DoIt();
}

/// The swatch hatches only by the Oxan scheme, so another colouring takes a hatch left by it away.
void TLHCPDialog::PlainSwatch()
{
    if (!Form()->cb_Oxan->isChecked())
        Form()->p_Color->SetHatch(Qt::NoBrush);
}

void TLHCPDialog::ShowColor()
{
    if (!Form())
        return;
    PlainSwatch();
    Form()->p_Color->SetColour(PaletteColour(GetColor()));
    PaintPreview(GetColor(), Form()->GetSrafa());
}

void TLHCPDialog::OxanChange()
{
    TLHCPDIalog_Form* form = Form();
    if (!form)
        return;
    // Reads the designation from the form. With number "3", stand "B" and the stand list "ABC",
    // the age class is 3, the colour is entry 2 of Oxan_Colors and the hatch entry 1 of
    // Oxan_Srafy.
    const QString digits = form->GroupNumber();
    const QString stand = form->Text(Field::kPorost);
    int ageClass = 0;
    int color = kWhite;
    int hatch = kPlainFill;
    if (!form->IsNonForestNumber()) {
        // The first digit is the age class. No digits, a non-forest number or a class outside 1 to
        // 5 leave white and the plain fill.
        ageClass = digits.isEmpty() ? 0 : digits.front().digitValue();
        if (ageClass >= 1 && ageClass <= 5) {
            // The 1 added makes 0 mean "letter not in the list". An empty letter is caught first,
            // as a search for an empty text would succeed at position 0.
            const qsizetype position =
                stand.isEmpty() ? -1 : FOxan_PorostList.indexOf(stand, 0, Qt::CaseInsensitive) + 1;
            color = position > 0 ? EntryOr(Oxan_Colors(), int(position), kOxanForest) : kOxanForest;
            // The hatch list starts at class 2, hence the index less 2; class 1 is plain without a
            // look at the list.
            hatch = ageClass == 1 ? kPlainFill : EntryOr(Oxan_Srafy(), ageClass - 2, kPlainFill);
        }
    }
    form->p_Color->SetHatch(OxanShape(ageClass));
    oxanColor_ = color;
    {
        // The age class is the scheme's, not the trigger of the plain colouring.
        const QSignalBlocker quiet(form->ed_VS);
        form->ed_VS->setValue(ageClass);
    }
    form->ed_Srafa->setText(QString::number(hatch));
    form->p_Color->SetColour(PaletteColour(color));
    PaintPreview(color, hatch);
}

void TLHCPDialog::UserChange()
{
    // The dialog's own script is used only if it is named and its file exists; otherwise the
    // common one runs.
    RunScript(!FUserScript.isEmpty() && FileExists(GetAbsolutePath(FUserScript)) ? FUserScript
                                                                                 : kSetupUserScript);
}

// Changes the colour and keeps the hatch, as SetEdSrafa does the other way round. PaintPreview
// stores the colour in the preview element, from which GetColor takes it in the user mode.
void TLHCPDialog::SetEdBarva(int color)
{
    if (!Form())
        return;
    PlainSwatch();
    Form()->p_Color->SetColour(PaletteColour(color));
    PaintPreview(color, previewArea_ ? previewArea_->FZnacka : kPlainFill);
}

int TLHCPDialog::GetEdSrafa() const
{
    return Form() ? Form()->GetSrafa() : kPlainFill;
}

void TLHCPDialog::SetEdSrafa(int hatch)
{
    if (!Form())
        return;
    Form()->ed_Srafa->setText(QString::number(hatch));
    PaintPreview(previewArea_ ? previewArea_->FBarva : kWhite, hatch);
}

void TLHCPDialog::SetUserText(const QString& text)
{
    if (Form())
        Form()->l_User->setText(text);
}

void TLHCPDialog::SetOxan(bool oxan)
{
    // Kept even without a form; DoIt sets the check box from it at the next showing.
    FOxan = oxan;
    if (oxan)
        SetUserText("OXAN");
}

void TLHCPDialog::SetCursorMovingName(const QString& name)
{
    if (!FDET || name == FCursorMovingName)
        return;
    // Stored before the form is touched, for two reasons: without a form CreateForm picks it up
    // later, and a repeated call with the same name, as from the profile box set below, ends at
    // the first test.
    FCursorMovingName = name;
    if (!Form() || !FileExists(ProfilesPath()))
        return;
    const QString order = IniFile(ProfilesPath()).ReadString(kProfilesSection, name);
    Form()->SetProfile(SplitNames(order));
    Form()->combo_PK->setCurrentText(name);
    Form()->combo_PK->setToolTip("Pohyb " + order);
}

// Showing.

Tgis_SkupinaParcel* TLHCPDialog::ParcelGroupAt(TDoubleCoord point)
{
    // The selector takes its point through fields and leaves its answer in itself, so the fields
    // must be set before DoIt and the answer read after it.
    TParcelModelSelector& selector = *PMSelector();
    selector.FX = point.X;
    selector.FY = point.Y;
    selector.FSelectByParcely = true;
    selector.DoIt();
    return selector.GetActualSkupinaParcel();
}

void TLHCPDialog::ShowParcelGroup(const Tgis_SkupinaParcel* found)
{
    TLHCPDIalog_Form& form = *Form();
    // Remembered for ShowLandOf, which compares with it, and for WriteAttributes, which stores it
    // in the unit.
    parcelGroup_ = const_cast<Tgis_SkupinaParcel*>(found);
    // Clears what a former showing left; ShowLandOf fills these labels again only when there is a
    // unit.
    for (QLabel* label : form.StoredLand) {
        label->setText("---");
        label->setStyleSheet("color: blue");
    }
    ShowQuality(*form.l_Kval, {});
    form.l_Svym->setText("---");
    form.p_Achtung->setVisible(!found);
    auto* group = const_cast<Tgis_SkupinaParcel*>(found);
    // Without a group each field comes out empty instead of keeping old text.
    const auto value = [group](const char* name) {
        return group ? group->GetPropertyStringByName(name) : QString();
    };
    form.ed_KU->setText(value("KU_KOD"));
    form.ed_SkParc->setText(group ? group->GetName() : QString());
    form.ed_Kategorie->setText(value("KATPAR_KOD"));
    form.ed_Vlastnik->setText(value("VLASTNIK"));
}

/// What the element remembers of its cadastral land, red where it is not the land under the area.
void TLHCPDialog::ShowLandOf(const Tgis_ForestUnit& unit)
{
    TLHCPDIalog_Form& form = *Form();
    auto& element = const_cast<Tgis_ForestUnit&>(unit);
    const std::array names = {"KU_KOD", "SK_PARC", "KATPAR_KOD", "VLASTNIK"};
    // The objects are compared, not their names, so a different group with the same designation
    // still shows red.
    const bool elsewhere =
        element.GetPropertyByName("SkupinaParcel").ToObject() != static_cast<Object*>(parcelGroup_.Get());
    for (size_t index = 0; index < names.size(); ++index) {
        form.StoredLand[index]->setText(element.GetPropertyStringByName(names[index]));
        form.StoredLand[index]->setStyleSheet(elsewhere ? "color: red" : "color: blue");
    }
    if (!Is<Tgis_PorostniSkupina>(&unit))
        return;
    ShowQuality(*form.l_Kval, element.GetPropertyStringByName("KVAL_P"));
    form.l_Svym->setText("(" + element.GetPropertyStringByName("Vymera") + ")");
}

void TLHCPDialog::ShowArea(const TAreaElement& area, Tgis_ForestUnit* unit)
{
    TLHCPDIalog_Form& form = *Form();
    form.Panel_Skupina->setVisible(FDET);
    form.Panel_Porost->setEnabled(true);
    form.ed_MezBezlesi->setText(QString::number(FMezBezlesi));
    form.OfferCategories(SplitNames(FKATSList));
    // A new area proposes the path of the stand it lies in; an existing unit shows its own.
    form.ShowPath(unit ? unit : StandAt(area.GetRefPoint()));
    if (const auto* group = As<Tgis_PorostniSkupina>(unit))
        ShowGroup(*group);
    if (unit)
        ShowLandOf(*unit);
    // The designation must already be in the form, as OxanChange reads the stand and the group
    // number there and ShowColor the age class. The user mode is left out, since DoIt runs its
    // script after this method.
    if (FOxan)
        OxanChange();
    else if (!FUser)
        ShowColor();
    ShowSurveyor(unit);
    form.SG->ShowProperties(SplitNames(FDynamicProps), unit);

    auto* whole = GeometryOf<TAreaElement>(unit);
    // A new area counts as one part.
    const size_t parts = whole ? whole->Parts().size() : 1;
    form.l_Area->setText(FormatFloat(u"0.####", area.GetArea()));
    form.ed_Vymera->setText(unit ? FloatToStr(area.GetFixedArea()) : QString(" "));
    form.l_AreaCount->setText(QString::number(parts));
    // The choice between this part and the whole unit has a meaning only with several parts. It
    // then starts on "this part", so a changed name moves just the area at hand.
    form.cb_AreaOnly->setVisible(parts > 1);
    form.cb_AreaOnly->setChecked(parts > 1);
    form.b_Delete->setEnabled(unit != nullptr);
    form.FitToContent();
}

void TLHCPDialog::ShowGroup(const Tgis_PorostniSkupina& group)
{
    TLHCPDIalog_Form& form = *Form();
    // An imported group has its age class only in its designation.
    if (group.FVEK_ST > 0)
        form.ed_VS->setValue(group.FVEK_ST);
    form.ed_LVS->setValue(group.FLVS);
    form.ed_Srafa->setText(QString::number(group.FZnacka));
}

void TLHCPDialog::ShowSurveyor(const Tgis_ForestUnit* unit)
{
    QComboBox& names = *Form()->combo_Taxator;
    names.clear();
    for (const Tgis_Taxator* surveyor : ChildrenOf<Tgis_Taxator>(Taxators()))
        names.addItem(surveyor->GetName());
    // The dash means "no surveyor"; WriteSurveyor skips it, so it does not become a surveyor of
    // that name.
    names.setEditText(unit && unit->Get_Taxator() ? unit->Get_Taxator()->GetName() : "-");
    // A unit without a surveyor offers its compartment. A group's own surveyor stays where it is: showing
    // its level as another would give the surveyor to all of that level at "OK".
    const QString level = unit ? unit->GetVoqPro() : QString();
    Form()->Combo_VoqPro->setEditText(level.isEmpty() || level == "?" ? "ODD" : level);
}

Tgis_ForestUnit* TLHCPDialog::StandAt(TDoubleCoord point)
{
    TForestModelSelector& selector = *FMSelector();
    selector.FX = point.X;
    selector.FY = point.Y;
    selector.DoIt();
    // Only a group lies in a stand, so a new stand gets no proposal from here.
    return FDET ? selector.GetActualFrame() : nullptr;
}

// Writing.

void TLHCPDialog::KeepTexts()
{
    const TLHCPDIalog_Form& form = *Form();
    FtxLHC = form.Text(Field::kLHC);
    FtxLS = form.Text(Field::kLS);
    FtxOddeleni = form.Text(Field::kOddeleni);
    FtxDilec = form.Text(Field::kDilec);
    FtxPorost = form.Text(Field::kPorost);
    FtxTaxator = form.combo_Taxator->currentText().trimmed();
    FtxVoqPro = form.Combo_VoqPro->currentText();
    if (FtxVoqPro == "?")
        FtxVoqPro = "ODD";
}

/// The stand of a group, or the sub-compartment of a stand; null unless the fields name the whole way.
Tgis_ItemsForestUnit* TLHCPDialog::CreateParent()
{
    const TLHCPDIalog_Form& form = *Form();
    if (!form.FModel || !form.HasWholePath())
        return nullptr;
    Tgis_ForestModel& model = *form.FModel;
    // Each call names just its own level, so they go from the top down to the sub-compartment.
    model.CreateLHCCislo(StrToInt(FtxLHC));
    model.CreateLSCislo(StrToInt(FtxLS));
    model.CreateOddeleniCislo(StrToInt(FtxOddeleni));
    Tgis_ItemsForestUnit* subCompartment = model.CreateDilecName(FtxDilec);
    // When stands themselves are edited, the path ends at the sub-compartment and FileArea creates
    // the stand.
    return FDET ? model.CreatePorostName(FtxPorost) : subCompartment;
}

Tgis_ForestUnit* TLHCPDialog::FileArea(TAreaElement& area, Tgis_ForestUnit* edited)
{
    Tgis_ItemsForestUnit* parent = CreateParent();
    if (!parent) {
        // With an incomplete path an edited unit stays where it is and still gets its attributes.
        if (edited)
            return edited;
        // A new unit without a place in the model is held by this member, which keeps it alive
        // after DoIt; the next such unit replaces it.
        loose_ = FDET ? Owned<Tgis_ForestUnit>(New<Tgis_PorostniSkupina>()) : New<Tgis_Porost>();
        loose_->SetGeometry(&area);
        return loose_;
    }

    // A stand is named by one letter.
    const QString name = FDET ? Form()->Text(Field::kSkupina) : FtxPorost.left(1);
    const bool onePart = Form()->cb_AreaOnly->isChecked();
    Tgis_ForestUnit* named = parent->GetItemName(name);
    // The new name is free and the unit goes there whole, so the object itself changes parent and
    // keeps its other data. WriteAttributes gives it the new name afterwards.
    if (!named && edited && !onePart) {
        const auto* former = As<Tgis_ItemsForestUnit>(edited->GetParentUnit());
        MoveElement(*edited, former ? former->GetItems() : nullptr, &parent->CheckItems());
        return edited;
    }
    // Reached for a new area, or for one part that leaves its unit for a free name.
    if (!named)
        named = parent->CreateItemName(name);
    // Three outcomes: a new area joins the named unit, an edited one hands over its ground, and an
    // unchanged name moves nothing. If group 2 has three parts and one is renamed 3 with the box
    // checked, group 3 gets that part and group 2 keeps two.
    if (!edited)
        named->AddGeometry(&area);
    else if (named != edited)
        MoveGround(*edited, onePart ? &area : nullptr, *named);
    return named;
}

void TLHCPDialog::WriteAttributes(Tgis_ForestUnit& unit)
{
    const TLHCPDIalog_Form& form = *Form();
    Tgis_Porost* stand = StandOf(unit);
    // For a group these fields belong to its stand, so a change here holds for the stand's other
    // groups as well.
    if (stand) {
        stand->FKATS = form.ed_KATS->text();
        stand->FZVL_STATUT = form.ed_ZVL_STATUT->text();
        stand->FKAT_Poznamka = form.ed_KAT_Poznamka->text();
    }
    // If no parcel group lay under the area, the unit keeps the link that it had.
    if (parcelGroup_)
        unit.SetPropertyByName("SkupinaParcel", Value(parcelGroup_.Get()));
    auto* group = As<Tgis_PorostniSkupina>(&unit);
    // From here on stands and groups part: a stand gets the fixed fill and FZAKColor, a group its
    // designation and the colour of the current mode.
    if (!group) {
        // An empty field leaves the stand its letter.
        if (!FtxPorost.isEmpty())
            unit.SetName(FtxPorost.left(1));
        unit.FZnacka = kPlainFill;
        unit.FBarva = FZAKColor;
        return;
    }
    if (stand)
        stand->FHOS = form.ed_HOS->text();
    const int hatch = form.GetSrafa();
    group->SetSkupina(form.Text(Field::kSkupina));
    group->FVEK_ST = quint8(form.ed_VS->value());
    group->FLVS = quint8(form.ed_LVS->value());
    // Numbers below 999 become the plain fill: 998 is saved as 1, while 999 stays.
    group->FZnacka = hatch < kFirstHatch ? kPlainFill : hatch;
    // GetColor looks at the form's check boxes, so this must run while the form still shows the
    // user's choice.
    group->FBarva = GetColor();
}

void TLHCPDialog::WriteSurveyor(Tgis_ForestUnit& unit)
{
    // The code picks the level that receives the surveyor: compartment, sub-compartment or stand.
    // Another code leaves `surveyed` null and nothing is written, which keeps a group's own
    // surveyor as it was.
    Tgis_Taxator_Collection* surveyors = Taxators();
    Tgis_ForestUnit* surveyed = nullptr;
    if (FtxVoqPro == "ODD")
        surveyed = unit.Get_Oddeleni();
    else if (FtxVoqPro == "DIL")
        surveyed = unit.Get_Dilec();
    else if (FtxVoqPro == "POR")
        surveyed = StandOf(unit);
    // The tests come before the lookup because FindOrCreateElementName adds a surveyor whose name
    // is not there yet.
    if (surveyors && surveyed && !FtxTaxator.isEmpty() && FtxTaxator != "-")
        surveyed->Set_Taxator(
            As<Tgis_Taxator>(surveyors->FindOrCreateElementName(Tgis_Taxator::StaticClass(), FtxTaxator)));
}

} // namespace kib
