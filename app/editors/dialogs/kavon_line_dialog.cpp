/*
 * Edits the kind, colour, symbol and origin code of a line, either in its own form or through a
 * handler that takes the form's place. DoIt loads the kinds once, shows an existing line or makes
 * an element for a bare shape, and gathers the answers in one UserLineDialog. WriteAttributes then
 * stores them and notes in FModified whether anything changed. Picking a kind proposes its colour
 * and symbol, which the user may still alter.
 */
#include "app/editors/dialogs/kavon_line_dialog.h"

#include "app/editors/dialogs/color_dialogs.h"
#include "app/editors/dialogs/property_grid.h"
#include "app/editors/lines/poly_editor.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/collation.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/widgets/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace kib {

TKavonLineDialog_Form::TKavonLineDialog_Form()
    : ComboDruh(new QComboBox), ed_AtrPuv(new QSpinBox), ColorPanel(new QPushButton), ed_Znacka(new QSpinBox),
      SG(new PropertyGrid)
{
    ComboDruh->setToolTip("Druh linie");
    ed_AtrPuv->setToolTip("Atribut původu (přesnost) linie");
    ed_AtrPuv->setRange(0, 10);
    // The symbol may be any unsigned 16-bit number, 0 to 65535.
    ed_Znacka->setRange(0, std::numeric_limits<quint16>::max());
    ShowPaletteColor(*ColorPanel, 0);
    connect(ColorPanel, &QPushButton::clicked, this, [this] { ChooseColor(); });

    Rows->addRow(ComboDruh);
    Rows->addRow("Atr.původu:", ed_AtrPuv);
    Rows->addRow("Barva:", ColorPanel);
    Rows->addRow("Značka:", ed_Znacka);
    Rows->addRow(SG);
}

// Returns the index of the kind, adding it first if its code is not yet listed. The code is kept
// as item data, so lookups do not depend on the text. A known kind reads like "name [12]", an
// unknown one just "12".
int TKavonLineDialog_Form::OfferKind(int code, const TKavonDruh* kind)
{
    if (ComboDruh->findData(code) < 0) {
        const QString number = QString::number(code);
        ComboDruh->addItem(kind ? kind->GetName() + " [" + number + ']' : number, code);
    }
    return ComboDruh->findData(code);
}

int TKavonLineDialog_Form::GetColor() const
{
    return ColorPanel->text().toInt();
}

void TKavonLineDialog_Form::ChooseColor()
{
    TSimpleColordialog picker(GetColor(), this);
    picker.move(frameGeometry().topRight());
    // The result can be ignored: a picker that is dismissed still holds the colour it was given,
    // so the button is redrawn unchanged.
    RunModal(picker);
    ShowPaletteColor(*ColorPanel, picker.color);
}

KIB_PUBLISH(TKavonLineDialog, "t_KavonLineDialog")
{
    p.Property("DruhyList", &Self::GetDruhyList, &Self::SetDruhyList);
    p.Property("ActiveDruhIndex", &Self::GetActiveDruhIndex, &Self::SetActiveDruhIndex);
    p.Field("Presnost", &Self::FPresnost);
    p.Field("DynamicProps", &Self::FDynamicProps);
    p.Computed("ActiveDruh", &Self::GetActiveDruh);
    p.Computed("ActiveDruhText", [](Self& dialog) { return dialog.TLForm()->ComboDruh->currentText(); });
}

void TKavonLineDialog::CreateForm()
{
    SetForm(new TKavonLineDialog_Form);
    BindFormEvents();
    // The signal activated comes only from the user's choice, not from setCurrentIndex. Showing an
    // existing line therefore does not replace its colour and symbol with the defaults of its
    // kind.
    QObject::connect(TLForm()->ComboDruh, &QComboBox::activated, [dialog = Ref<Self>(this)] {
        if (dialog)
            dialog->ShowDefaultsOfKind();
    });
}

// Kinds.

void TKavonLineDialog::SetDruhyList(const QString& codes)
{
    allKinds_ = SameText(codes, u"ALL");
    // Adds to the codes already held and skips repeats and entries that are not numbers: "3, x, 3,
    // 7" adds 3 and 7. "ALL" itself adds none; LoadKinds fills in the codes later.
    for (const QString& text : codes.split(',')) {
        const auto code = TryStrToInt(text.trimmed());
        if (code && !FDruhy.contains(*code))
            FDruhy << *code;
    }
}

QString TKavonLineDialog::GetDruhyList() const
{
    if (allKinds_ && !kindsLoaded_)
        return "ALL";
    QStringList codes;
    for (const int code : FDruhy)
        codes << QString::number(code);
    return codes.join(',');
}

int TKavonLineDialog::GetActiveDruhIndex() const
{
    // Before the kinds are loaded the combo box cannot tell the index, so the requested one is
    // returned.
    return kindsLoaded_ ? TLForm()->ComboDruh->currentIndex() : FActiveDruhIndex;
}

void TKavonLineDialog::SetActiveDruhIndex(int index)
{
    // Keeps the index as requested, even if the list is still empty or too short, because
    // LoadKinds applies it again once the items exist. An index out of range selects the first
    // item.
    FActiveDruhIndex = index;
    QComboBox& kinds = *TLForm()->ComboDruh;
    kinds.setCurrentIndex(index >= 0 && index < kinds.count() ? index : 0);
    ShowDefaultsOfKind();
}

int TKavonLineDialog::GetActiveDruh() const
{
    // An empty list has no current data, which gives 0.
    return TLForm()->ComboDruh->currentData().toInt();
}

TKavonDruhCollection* TKavonLineDialog::LineKinds()
{
    TWorld* world = WorldOf(this);
    auto* table = world ? world->GetObjectModel()->FindElementClass<TKavonDruhy>() : nullptr;
    return table ? table->GetL() : nullptr;
}

void TKavonLineDialog::LoadKinds()
{
    // The flag is set before the table is looked for, so loading is tried only once, with or
    // without a table.
    if (std::exchange(kindsLoaded_, true) || !LineKinds())
        return;
    // Items follow the order of the table, not of DruhyList: with "7,3" and a table that lists 3
    // first, index 0 means kind 3.
    for (const TKavonDruh* kind : LineKinds()->ElementsOf<TKavonDruh>()) {
        if (allKinds_ && !FDruhy.contains(kind->FDruh))
            FDruhy << kind->FDruh;
        if (FDruhy.contains(kind->FDruh))
            TLForm()->OfferKind(kind->FDruh, kind);
    }
    SetActiveDruhIndex(FActiveDruhIndex);
}

void TKavonLineDialog::ShowDefaultsOfKind()
{
    if (const TKavonDruh* kind = LineKinds() ? LineKinds()->SelectDruh(GetActiveDruh()) : nullptr) {
        ShowPaletteColor(*TLForm()->ColorPanel, kind->FBarva);
        TLForm()->ed_Znacka->setValue(kind->FZnacka);
    }
}

// A run.

void TKavonLineDialog::DoIt()
{
    // Set before any return, so the input passes through unless NewLineElement replaces it.
    SetOutput(GetInput());
    auto* line = As<TKavonLineElement>(GetInput());
    auto* shape = GeometryOf<TPolyLineElement>(GetInput());
    // An element of another class has no such attributes.
    if (!shape || (!line && shape != GetInput()))
        return Inherited::DoIt();

    // Has to precede ShowAttributes: it selects a kind and puts that kind's defaults into the
    // form, which the line's own values must then overwrite.
    LoadKinds();
    if (line)
        ShowAttributes(*line);
    else
        line = NewLineElement(*shape);
    GetMMManager()->SetMMElement(line);

    UserLineDialog values;
    if (OnUserLineDialog) {
        values.LIN = line;
        values.DruhyList = GetDruhyList();
        values.Druh = line->FDruh;
        values.Barva = line->FBarva;
        values.Znacka = line->FZnacka;
        values.Presnost = line->FPresnost;
        // The handler attaches and detaches at once; its Storno takes that back as it does the rest.
        TElementMultiMediaManager::Before attached = GetMMManager()->Remember();
        AskHandler(*shape, values);
        if (FResult == mrCancel)
            GetMMManager()->GiveBack(std::move(attached));
    } else {
        values = RunForm(*line);
    }
    // Cancelling, lrCopy and lrNext leave the line's attributes as they were; any other result
    // writes them.
    if (FResult != mrCancel && FResult != lrCopy && FResult != lrNext)
        WriteAttributes(values, *line);
}

TKavonLineElement* TKavonLineDialog::NewLineElement(TPolyLineElement& shape)
{
    created_ = New<TKavonLineElement>();
    created_->CreateUUID();
    created_->SetUID(WorldOfOrScoped(this).FUID);
    created_->SetTimeStamp(Now());
    created_->SetGeometry(&shape);
    SetOutput(created_);
    // Proposes the origin code last written through the form, which WriteAttributes keeps in
    // FPresnost.
    TLForm()->ed_AtrPuv->setValue(FPresnost);
    return created_;
}

void TKavonLineDialog::ShowAttributes(const TKavonLineElement& line)
{
    TKavonLineDialog_Form& form = *TLForm();
    // A kind left out of DruhyList is added for this line, since otherwise the form would show,
    // and later write, a different one.
    if (LineKinds())
        form.ComboDruh->setCurrentIndex(form.OfferKind(line.FDruh, LineKinds()->SelectDruh(line.FDruh)));
    ShowPaletteColor(*form.ColorPanel, line.FBarva);
    // Showing a line must not change a code that lies beyond the usual ones.
    form.ed_AtrPuv->setMaximum(std::max<int>(10, line.FPresnost));
    // The maximum is raised first because a spin box clamps its value: 14 would turn into 10.
    form.ed_AtrPuv->setValue(line.FPresnost);
    form.ed_Znacka->setValue(line.FZnacka);
}

UserLineDialog TKavonLineDialog::RunForm(TKavonLineElement& line)
{
    TKavonLineDialog_Form& form = *TLForm();
    form.SG->ShowProperties(SplitNames(FDynamicProps), &line);
    Inherited::DoIt();

    UserLineDialog values;
    // With no kinds to choose from, the line keeps its own kind instead of getting the 0 of an
    // empty list.
    values.Druh = form.ComboDruh->count() > 0 ? GetActiveDruh() : line.FDruh;
    values.Barva = form.GetColor();
    values.Znacka = form.ed_Znacka->value();
    values.Presnost = form.ed_AtrPuv->value();
    return values;
}

void TKavonLineDialog::WriteAttributes(const UserLineDialog& values, TKavonLineElement& line)
{
    // The exchange stores the new value and yields the old one, so FModified is set only by a real
    // difference: 3 over 3 leaves it alone. An earlier true is never cleared here.
    const auto write = [this](auto& field, int value) { FModified |= std::exchange(field, value) != value; };
    write(line.FDruh, values.Druh);
    write(line.FBarva, values.Barva);
    write(line.FZnacka, values.Znacka);
    write(line.FPresnost, values.Presnost);
    FModified |= GetMMManager()->FModified;
    // With a handler the form and its grid were not run, so they have nothing to write and the
    // proposed origin code stays.
    if (!OnUserLineDialog) {
        FPresnost = values.Presnost;
        // The operator |= does not short-circuit, so the grid is written even when FModified is
        // already true.
        FModified |= TLForm()->SG->WriteProperties(line);
    }
}

} // namespace kib
