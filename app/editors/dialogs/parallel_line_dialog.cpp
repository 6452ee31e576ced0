/*
 * Asks for the kinds of a central line and its satellite lines, their distance, accuracy and arc
 * step. The two kind boxes follow each other by position, so entry n of one list is the partner of
 * entry n of the other. DoIt puts the fields into the form, runs the inherited line dialog and
 * reads the form back only for certain results. The codes on offer are kept apart from the boxes,
 * because the table of kinds may be loaded after they are set.
 */
#include "app/editors/dialogs/parallel_line_dialog.h"

#include "app/editors/lines/poly_editor.h"
#include "geo/kavon/kinds.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace kib {

namespace {

QString EntryOf(const TKavonDruh& kind)
{
    return kind.GetName() + " [" + QString::number(kind.FDruh) + ']';
}

void AddCodes(QList<int>& list, const QString& codes)
{
    // Codes are added to those already there and the order is kept. "12, 7,x,12" on an empty list
    // gives 12 and 7: blanks are trimmed, and texts that are no numbers and repeated codes are
    // skipped.
    for (const QString& text : codes.split(',')) {
        const auto code = TryStrToInt(text.trimmed());
        if (code && !list.contains(*code))
            list << *code;
    }
}

QString JoinCodes(const QList<int>& list)
{
    QStringList codes;
    for (const int code : list)
        codes << QString::number(code);
    return codes.join(',');
}

/// Selects the entry at that position, where the list has one.
void SelectAt(QComboBox& combo, int index)
{
    // A position the other list does not reach changes nothing: with three entries against two,
    // choosing the third leaves the shorter box where it was.
    if (index >= 0 && index < combo.count() && combo.currentIndex() != index)
        combo.setCurrentIndex(index);
}

} // namespace

TMultiParalelLineDialog_Form::TMultiParalelLineDialog_Form()
    : ComboDruh(new QComboBox), ComboDruh1(new QComboBox), ed_AtrPuv(new QSpinBox), ed_Distance(new QLineEdit),
      cb_ArcStep(new QCheckBox), ed_ArcStep(new QLineEdit("5")), GroupPanel(new QWidget), Panel2(new QWidget),
      Panel3(new QWidget), l_1(new QLabel("Osová linie:")), l_2(new QLabel("Satelitní linie:")),
      Label4(new QLabel("Atr.původu:")), Label5(new QLabel("Vzdálenost")), Label6(new QLabel("paralelky(m)")),
      l_ArcStep1(new QLabel("Krok oblouku")), l_ArcStep2(new QLabel("v % vzd. linií"))
{
    ComboDruh->setToolTip("Druh linie");
    ComboDruh1->setToolTip("Druh linie");
    Label4->setToolTip("Atribut původu (přesnost) linie");
    ed_AtrPuv->setToolTip("Atribut původu (přesnost) linie");
    // The accuracy is limited to what one unsigned byte holds, 0 to 255.
    ed_AtrPuv->setRange(0, std::numeric_limits<quint8>::max());
    ed_Distance->setObjectName("ed_Distance");
    ed_ArcStep->setObjectName("ed_ArcStep");
    cb_ArcStep->setObjectName("cb_ArcStep");

    auto* central = new QFormLayout(Panel2);
    central->setContentsMargins({});
    central->addRow(l_1, ComboDruh);

    auto* satellite = new QFormLayout(GroupPanel);
    satellite->setContentsMargins({});
    satellite->addRow(l_2, ComboDruh1);
    satellite->addRow(Label4, ed_AtrPuv);

    auto* distance = new QGridLayout(Panel3);
    distance->setContentsMargins({});
    distance->addWidget(Label5, 0, 1);
    distance->addWidget(ed_Distance, 0, 2);
    distance->addWidget(Label6, 0, 3);
    distance->addWidget(cb_ArcStep, 1, 0);
    distance->addWidget(l_ArcStep1, 1, 1);
    distance->addWidget(ed_ArcStep, 1, 2);
    distance->addWidget(l_ArcStep2, 1, 3);

    Rows->addRow(Panel2);
    Rows->addRow(GroupPanel);
    Rows->addRow(Panel3);

    connect(ComboDruh, &QComboBox::currentIndexChanged, this, [this] { ComboDruhChange(); });
    connect(ComboDruh1, &QComboBox::currentIndexChanged, this, [this] { ComboDruh1Change(); });
    connect(cb_ArcStep, &QCheckBox::toggled, this, [this] { cb_ArcStepClick(); });
    // The box emits no signal for its initial state, so the first call is made by hand to disable
    // the step field and its labels.
    cb_ArcStepClick();
}

void TMultiParalelLineDialog_Form::ComboDruhChange()
{
    // Moving this box from entry 0 to 2 sets the other to 2, whose own signal then finds this one
    // already at 2 and stops. Without that test in SelectAt the two would keep answering each
    // other's changes.
    SelectAt(*ComboDruh1, ComboDruh->currentIndex());
}

void TMultiParalelLineDialog_Form::ComboDruh1Change()
{
    SelectAt(*ComboDruh, ComboDruh1->currentIndex());
}

void TMultiParalelLineDialog_Form::cb_ArcStepClick()
{
    for (QWidget* part : std::initializer_list<QWidget*>{ed_ArcStep, l_ArcStep1, l_ArcStep2})
        part->setEnabled(cb_ArcStep->isChecked());
}

KIB_PUBLISH(TMultiParalelLineDialog, "t_MultiParalelLineDialog")
{
    p.Property("DruhyList", &Self::GetDruhyList, &Self::SetDruhyList);
    p.Property("Druhy1List", &Self::GetDruhy1List, &Self::SetDruhy1List);
    p.Field("Distance", &Self::FDistance);
    p.Field("CentralLineGroup", &Self::FCentralLineGroup);
    p.Field("CentralLineColor", &Self::FCentralLineColor);
    p.Field("CentralLineSymbol", &Self::FCentralLineSymbol);
    p.Field("SatelitLineGroup", &Self::FSatelitLineGroup);
    p.Field("SatelitLineColor", &Self::FSatelitLineColor);
    p.Field("SatelitLineSymbol", &Self::FSatelitLineSymbol);
    p.Field("AtrPuv", &Self::FAtrPuv);
    p.Field("ArcStep", &Self::FArcStep);
    p.Field("UseArcStep", &Self::FUseArcStep);
    // These two give the same text as DruhyList and Druhy1List but offer no way to write it.
    p.Computed("Druhy", [](Self& dialog) { return JoinCodes(dialog.FDruhy); }).Public();
    p.Computed("Druhy1", [](Self& dialog) { return JoinCodes(dialog.FDruhy1); }).Public();
}

void TMultiParalelLineDialog::CreateForm()
{
    SetForm(new TMultiParalelLineDialog_Form);
    BindFormEvents();
}

TKavonDruhCollection* TMultiParalelLineDialog::LineKinds()
{
    // The table is looked up on each call instead of being kept, so one loaded later is found.
    // Callers must expect null while there is no world or no table.
    TWorld* world = WorldOf(this);
    auto* table = world ? world->GetObjectModel()->FindElementClass<TKavonDruhy>() : nullptr;
    return table ? table->GetL() : nullptr;
}

// Kinds on offer.

void TMultiParalelLineDialog::SetDruhyList(const QString& codes)
{
    AddCodes(FDruhy, codes);
    // While the table is missing this leaves the box as it is, and the codes wait in the list for
    // the first DoIt.
    FillKinds(*MPLForm()->ComboDruh, FDruhy);
}

QString TMultiParalelLineDialog::GetDruhyList() const
{
    return JoinCodes(FDruhy);
}

void TMultiParalelLineDialog::SetDruhy1List(const QString& codes)
{
    AddCodes(FDruhy1, codes);
    FillKinds(*MPLForm()->ComboDruh1, FDruhy1);
}

QString TMultiParalelLineDialog::GetDruhy1List() const
{
    return JoinCodes(FDruhy1);
}

void TMultiParalelLineDialog::FillKinds(QComboBox& combo, const QList<int>& codes)
{
    TKavonDruhCollection* kinds = LineKinds();
    if (!kinds)
        return;
    // Filling also disturbs the other box: the first entry added to an empty box becomes current,
    // and its signal moves the partner to position 0. The selection therefore has to be made after
    // the filling, as ShowValues does.
    combo.clear();
    for (const int code : codes) {
        // A code the table does not know gets no entry. If 5 is unknown, the codes 3, 5, 7 give
        // two entries with 7 at position 1, so the code is stored as the entry's data and not
        // derived from its position.
        if (const TKavonDruh* kind = kinds->SelectDruh(code))
            combo.addItem(EntryOf(*kind), code);
    }
}

// A run.

void TMultiParalelLineDialog::DoIt()
{
    SetOutput(GetInput());
    // Tool models may name the kinds before the table is loaded.
    if (!std::exchange(kindsFilled_, true)) {
        // This happens on the first run only. Filling again on each run would clear the entries
        // that ShowValues adds for kinds outside the lists.
        FillKinds(*MPLForm()->ComboDruh, FDruhy);
        FillKinds(*MPLForm()->ComboDruh1, FDruhy1);
    }
    // The boxes must be filled by now, because ShowValues looks for the current kind among their
    // entries.
    ShowValues();
    const Ref<Self> alive = this;
    Inherited::DoIt();
    // Cancelling leaves the fields as they were. The range relies on the order of the result
    // codes, so a code inserted between lrDeleteLine and lrContinue would also cause the form to
    // be read.
    if (alive && (FResult == mrOk || (FResult >= lrDeleteLine && FResult <= lrContinue)))
        ReadValues();
}

void TMultiParalelLineDialog::ShowValues()
{
    TMultiParalelLineDialog_Form& form = *MPLForm();
    if (TKavonDruhCollection* kinds = LineKinds()) {
        if (const TKavonDruh* kind = kinds->SelectDruh(FCentralLineGroup)) {
            // A central kind that is not on offer is appended together with the satellite kind, so
            // that they form a pair. With three entries in each box both land at position 3. If
            // the central kind is already listed, the satellite group is not searched for, and its
            // box shows the partner at that position.
            if (form.ComboDruh->findData(kind->FDruh) < 0) {
                form.ComboDruh->addItem(EntryOf(*kind), kind->FDruh);
                if (const TKavonDruh* edge = kinds->SelectDruh(FSatelitLineGroup))
                    form.ComboDruh1->addItem(EntryOf(*edge), edge->FDruh);
            }
            // The selection comes after both entries are added, because the signal it sends moves
            // the satellite box, which needs its partner entry by then.
            form.ComboDruh->setCurrentIndex(form.ComboDruh->findData(kind->FDruh));
        }
    }
    // The spin box clamps to its range, so a value of 300 would show as 255 and be read back as
    // 255.
    form.ed_AtrPuv->setValue(FAtrPuv);
    form.ed_Distance->setText(FloatToStr(FDistance));
    form.ed_ArcStep->setText(FloatToStr(FArcStep));
    form.cb_ArcStep->setChecked(FUseArcStep);
    form.cb_ArcStepClick();
    if (form.ComboDruh->currentIndex() < 0 && form.ComboDruh->count() > 0)
        form.ComboDruh->setCurrentIndex(0);
    // If the central box already stood at the right entry, no signal was sent and the satellite
    // box did not follow, so it is aligned here explicitly.
    SelectAt(*form.ComboDruh1, form.ComboDruh->currentIndex());
    form.OfferContinue();
}

void TMultiParalelLineDialog::ReadValues()
{
    TKavonDruhCollection* kinds = LineKinds();
    if (!kinds)
        return;
    const TMultiParalelLineDialog_Form& form = *MPLForm();
    const auto read = [&](const QComboBox& combo, int& group, int& color, int& symbol) {
        // With no entry selected, or a code the table no longer has, the group, colour and symbol
        // all keep their old values. Colour and symbol come from the table and not from the form,
        // so they always match the group read with them.
        const TKavonDruh* kind = combo.currentIndex() >= 0 ? kinds->SelectDruh(combo.currentData().toInt()) : nullptr;
        if (!kind)
            return;
        group = kind->FDruh;
        color = kind->FBarva;
        symbol = kind->FZnacka;
    };
    read(*form.ComboDruh, FCentralLineGroup, FCentralLineColor, FCentralLineSymbol);
    read(*form.ComboDruh1, FSatelitLineGroup, FSatelitLineColor, FSatelitLineSymbol);
    FAtrPuv = form.ed_AtrPuv->value();
    // A text that is no number gives no distance, which the editor refuses.
    FDistance = TryStrToFloat(form.ed_Distance->text().replace('.', ',')).value_or(0);
    // The step is read even when its box is unchecked, so the number survives until the next run.
    // Both 2.5 and 2,5 are understood, and a text that is no number gives 0.
    FArcStep = TryStrToFloat(form.ed_ArcStep->text().replace('.', ',')).value_or(0);
    FUseArcStep = form.cb_ArcStep->isChecked();
}

} // namespace kib
