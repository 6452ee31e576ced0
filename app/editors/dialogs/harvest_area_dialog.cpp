/*
 * Runs the form in which a harvest area or a hatched area gets its attributes, and draws the hatch
 * samples offered there. DoIt fills the form from the element, or proposes values for a bare area,
 * runs it and writes the fields back only on mrOk. The form checks its own input before it closes,
 * so Write can convert the texts with plain defaults. The dialog remembers in its flags whether
 * the hatch list holds pictures, which spares drawing them anew on each run.
 */
#include "app/editors/dialogs/harvest_area_dialog.h"

#include "app/editors/areas/area_editor.h"
#include "app/gis/support/units.h"
#include "app/mapview/elements/forest_areas.h"
#include "draw/symbol/area/area_symbol_set.h"
#include "draw/symbol/settings.h"
#include "draw/device/bitmap_device.h"
#include "geo/kavon/area_painter.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kib {

namespace {

/// The palette's light grey, which shows through the hatch.
constexpr int kGroundColor = 15;

// Hatch samples, drawn at a scale at which the hatch shows its pattern.
constexpr int kSampleWidth = 30;
constexpr int kSampleHeight = 20;
constexpr double kSampleScale = 15000;
constexpr double kSampleVirtualScale = 5000;
constexpr TColor kSamplePageColor = 15790320;

} // namespace

TTezPDialog_Form::TTezPDialog_Form() : rows_(new QFormLayout(Client)), acreage_(new QWidget)
{
    auto* acreage = new QHBoxLayout(acreage_);
    acreage->setContentsMargins({});
    acreage->addWidget(ed_Area = new QLineEdit);
    acreage->addWidget(b_SetArea = new QPushButton("Nastavit"));
    b_SetArea->setToolTip("Znovu nastaví výměru dle porostní skupiny nebo plochy");

    rows_->addRow("Skupina:", l_Skupina = new QLabel);
    rows_->addRow("Způsob", ed_Zpusob = new QLineEdit);
    rows_->addRow("Naléhavost", ed_Nalehavost = new QLineEdit);
    rows_->addRow("Šrafa", ComboSRF = new QComboBox);
    rows_->addRow("Výměra", acreage_);
    rows_->addRow("Plocha:", l_Area = new QLabel);
    rows_->addRow(cb_ReturnLines = new QCheckBox("Po zrušení vrátit linie"));
    rows_->addRow(cb_SRFPictures = new QCheckBox("Šrafy graficky"));
    ComboSRF->setEditable(true);
    b_Delete = AddButton("Zrušit plochu", arDelete);
    b_SLU = AddButton("Hranici do SLU", arLoopLines);
}

// The edit field and the button "Nastavit" share the one widget acreage_, so hiding its row hides
// both.
void TTezPDialog_Form::ShowHarvestFields(bool shown)
{
    for (QWidget* field : std::initializer_list<QWidget*>{ed_Zpusob, ed_Nalehavost, acreage_})
        rows_->setRowVisible(field, shown);
}

bool TTezPDialog_Form::CanAccept()
{
    // A slip would be written as 0 and the value that the area had lost.
    const auto refuse = [](QLineEdit* field, const QString& text) {
        ShowWarning(text);
        field->setFocus();
        return false;
    };
    // With FSRFOnly the harvest rows are hidden and Write skips them, so whatever they hold must
    // not block the user. isVisibleTo answers for the field's own row, even while the form itself
    // is not on screen.
    if (!ed_Area->isVisibleTo(this))
        return true;
    // A typed 12.5 becomes 12,5 in the field, the same replacement that Write makes before it
    // converts the text.
    ed_Area->setText(ed_Area->text().trimmed().replace('.', ','));
    if (!ed_Area->text().isEmpty() && !TryStrToFloat(ed_Area->text()))
        return refuse(ed_Area, "Výměra musí být číslo.");
    for (const auto& [field, name] : {std::pair{ed_Zpusob, "Způsob"}, std::pair{ed_Nalehavost, "Naléhavost"}}) {
        const QString text = field->text().trimmed();
        if (!text.isEmpty() && !TryStrToInt(text))
            return refuse(field, QString("%1 musí být celé číslo.").arg(name));
    }
    return true;
}

void TTezPDialog_Form::FitToShownFields()
{
    // A form that has not been shown yet would learn of hidden rows and buttons only when it is.
    rows_->invalidate();
    Panel1->layout()->invalidate();
    Client->updateGeometry();
    Panel1->updateGeometry();
    layout()->activate();
    // Comes last, because the size it takes is the one that the activated layout has just worked
    // out.
    adjustSize();
}

KIB_PUBLISH(TTezPDialog, "t_TezpDialog")
{
    p.Field("BigFrame", &Self::FBigFrame).NotStored();
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("SRFOnly", &Self::FSRFOnly);
    p.Field("CarryAreaFromFrame", &Self::FCarryAreaFromFrame);
    p.Command("CarryArea", [](Self& dialog, bool) { dialog.CarryArea(); });
    p.Field("ReturnLines", &Self::FReturnLines);
    p.Field("BordToSluAllow", &Self::FBordToSluAllow);
    p.Field("SRFPictures", &Self::FSRFPictures);
    p.Field("SrfPrepared", &Self::FSrfPrepared).Public();
}

void TTezPDialog::CreateForm()
{
    SetForm(new TTezPDialog_Form);
    BindFormEvents();
    // The button can outlive the dialog object, so the handler holds a Ref and tests it at each
    // click.
    QObject::connect(Form()->b_SetArea, &QPushButton::clicked, [dialog = Ref<Self>(this)] {
        if (dialog)
            dialog->CarryArea();
    });
}

void TTezPDialog::DoIt()
{
    // An input without an area leaves at once and must read as cancelled, not as the result of the
    // previous run.
    FResult = mrCancel;
    const Ref<TAreaElement> area = GeometryOf<TAreaElement>(GetInput());
    // Null here means that the input is a bare area, for which an element is made only after mrOk.
    Ref<TGeometryElement> element = As<TGeometryElement>(GetInput());
    if (!area)
        return;
    TTezPDialog_Form& form = *Form();
    OfferHatches();
    form.ShowHarvestFields(!FSRFOnly);
    form.b_SLU->setVisible(FBordToSluAllow);
    form.l_Skupina->setText(GroupTitle());
    form.l_Area->setText(FormatFloat(u"0.####", area->GetArea()) + " m²");
    form.cb_ReturnLines->setChecked(FReturnLines);
    form.cb_ReturnLines->setEnabled(element != nullptr);
    form.b_Delete->setEnabled(element != nullptr);
    // An existing element shows its recorded area even if the measured one differs; only a new
    // area gets a proposal from CarryArea.
    if (element)
        ShowElement(*element, *area);
    else
        CarryArea();
    form.FitToShownFields();

    // Other code can run while the form is open and may destroy this dialog or the area, so both
    // are tested before any member is touched again.
    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || !area)
        return;
    // The two check boxes are kept whatever the result, so a cancelled run also passes them on to
    // the next one.
    FReturnLines = form.cb_ReturnLines->isChecked();
    FSRFPictures = form.cb_SRFPictures->isChecked();
    // Results other than mrOk, deletion among them, leave the element unwritten and create none.
    if (FResult != mrOk)
        return;
    if (!element) {
        // created_ owns the new element, while the output only refers to it; it therefore has to
        // stay in the member after DoIt returns.
        created_ = FSRFOnly ? Owned<TGeometryElement>(New<TSRFPlocha>()) : New<TTEZPlocha>();
        created_->SetGeometry(area);
        element = created_.Get();
    }
    SetOutput(element);
    Write(*element, *area);
}

// Joins four properties of the stand group and its name with spaces; a missing group gives three
// asterisks.
QString TTezPDialog::GroupTitle() const
{
    if (!FBigFrame)
        return "***";
    QStringList path;
    for (const char* level : {"LHC", "Oddeleni", "Dilec", "Porost"})
        path << FBigFrame->GetPropertyStringByName(level);
    return path.join(' ') + ' ' + FBigFrame->GetName();
}

// FSrfPrepared tells which kind of list the combo box holds. The list is rebuilt only when that
// differs from FSRFPictures: pictures are drawn once, and turning them off clears the list so that
// the plain codes are filled in below. DoIt copies the check box to FSRFPictures after the form
// has closed, so a change shows in the next run.
void TTezPDialog::OfferHatches()
{
    QComboBox& hatches = *Form()->ComboSRF;
    Form()->cb_SRFPictures->setChecked(FSRFPictures);
    if (FSRFPictures && !FSrfPrepared) {
        const auto samples = New<TPrepareARESymbols>();
        samples->FillComboBoxEx(hatches, samples->FillARESymbolsList(), kSampleHeight, kSampleWidth);
        FSrfPrepared = true;
    } else if (!FSRFPictures && FSrfPrepared) {
        hatches.clear();
        FSrfPrepared = false;
    }
    // Also reached when the pictures were wanted but there were no codes to draw, since
    // FillComboBoxEx then leaves the list empty.
    if (hatches.count() == 0)
        hatches.addItems(New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"))->VratListKodu());
}

// Hatch samples.

KIB_PUBLISH(TPrepareARESymbols, "t_PrepareSymbols") {}

QStringList TPrepareARESymbols::FillARESymbolsList()
{
    return New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"))->VratListKodu();
}

// Paints every code on one shared bitmap device and copies the result into an icon. The page
// colour, scales and projection are set up once, before the sample area is derived from them.
void TPrepareARESymbols::FillComboBoxEx(QComboBox& combo, const QStringList& codes, int imageHeight,
                                        int imageWidth)
{
    combo.clear();
    // Without codes the list stays empty; not even the black item "1" is added.
    if (codes.isEmpty())
        return;
    combo.setIconSize({imageWidth, imageHeight});
    QPixmap black(imageWidth, imageHeight);
    black.fill(Qt::black);
    combo.addItem(QIcon(black), "1");

    const auto device = New<TBitmapDevice>();
    device->OwnBitmap(std::make_unique<TBitmap>(imageWidth, imageHeight));
    device->GetPage()->SetColor(kSamplePageColor);
    device->GetProjection()->SetVirtualScale(kSampleVirtualScale);
    device->GetProjection()->ChangeProjection({0, 0}, kSampleScale, device->GetPage());
    // Asks which part of the model the bitmap covers, so it must follow ChangeProjection. The
    // sample area takes the four corners of that rectangle and thus fills the whole picture.
    const TDoubleRect view = device->GetProjection()->GetModelRect(TRect{0, 0, imageWidth, imageHeight});
    const auto sample = New<TAreaElement>();
    sample->SetCoords(Path{view.Min(), {view.MaxX, view.MinY}, view.Max(), {view.MinX, view.MaxY}});
    sample->CalculateLabelProps();
    const auto symbols = New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"));

    // The upper bound is the last index, not the count: 12 codes run from 0 to 11.
    ProgressScope progress(*this, "Prepare Symbols", int(codes.size()) - 1);
    for (int index = 0; index < codes.size(); ++index) {
        progress.MoveTo(index);
        SetProgressText(codes[index]);
        AreaLook look;
        // A code that is not a whole number is drawn as hatch 1, the same fallback that Write
        // uses.
        look.symbol = StrToIntDef(codes[index], 1);
        // The border has the colour of the page, so no outline stands out around the hatch.
        look.border = TPen{.Color = kSamplePageColor};
        // The device is reused, and without clearing it each sample would be painted over the
        // previous one.
        device->Clear();
        PaintArea(*device, *sample, look, *symbols, view);
        combo.addItem(QIcon(QPixmap::fromImage(device->GetBitmap()->Image())), codes[index]);
    }
    combo.setCurrentIndex(0);
}

// Serves both a new area and the button "Nastavit". The measured area is turned from square metres
// into hectares, so 12500 m² is proposed as 1.25 ha; four decimals keep it to the square metre.
// With FCarryAreaFromFrame the frame's recorded area is taken unconverted, and a missing frame
// empties the field, which Write would record as 0.
void TTezPDialog::CarryArea()
{
    const auto* area = GeometryOf<TAreaElement>(GetInput());
    const auto* frame = As<TAreaElement>(FFrame.Get());
    if (!area)
        Form()->ed_Area->setText("000");
    else if (!FCarryAreaFromFrame)
        Form()->ed_Area->setText(FormatFloat(u"0.####", area->GetArea() / kSquareMetresPerHectare));
    else
        Form()->ed_Area->setText(frame ? FloatToStr(frame->GetFixedArea()) : QString());
}

void TTezPDialog::ShowElement(TGeometryElement& element, TAreaElement& area)
{
    Form()->ed_Area->setText(FloatToStr(area.GetFixedArea()));
    Form()->ed_Nalehavost->setText(element.GetPropertyStringByName("NALEHAVOST"));
    Form()->ed_Zpusob->setText(element.GetPropertyStringByName("ZPUSOB"));
    // Sets the text rather than the index, so a code that is not in the list is still shown and
    // survives mrOk.
    Form()->ComboSRF->setEditText(element.GetPropertyStringByName("ZNACKA"));
}

void TTezPDialog::Write(TGeometryElement& element, TAreaElement& area)
{
    const TTezPDialog_Form& form = *Form();
    if (!FSRFOnly) {
        // An empty field is accepted by CanAccept and recorded as 0, as are an empty method and
        // urgency.
        area.SetFixedArea(StrToFloatDef(form.ed_Area->text().replace('.', ','), 0));
        element.SetPropertyIntByName("NALEHAVOST", StrToIntDef(form.ed_Nalehavost->text(), 0));
        element.SetPropertyIntByName("ZPUSOB", StrToIntDef(form.ed_Zpusob->text(), 0));
    }
    // Written for both classes of element, outside the test of FSRFOnly, because each of them has
    // a hatch over this ground.
    element.SetPropertyIntByName("Barva", kGroundColor);
    // The text of each item is its code, so a picked item and a typed number are read alike;
    // anything else becomes 1.
    element.SetPropertyIntByName("ZNACKA", StrToIntDef(form.ComboSRF->currentText(), 1));
}

} // namespace kib
