/*
 * Runs the modal dialogs that give a map point its kind, symbol, colour and values, and hands the
 * point on as the dialog's output. Both DoIt methods take either a bare point, which becomes the
 * geometry of a new element, or an existing element that is edited in place. They set the output
 * before the window opens and write the final answers only on mrOk, so a caller must look at
 * FResult and not just at the output. TKavonPointDialog also changes the output while the window
 * is open, through ComboDruhChange and SetNewDruh, and therefore remembers the former look.
 */
#include "app/editors/dialogs/point_dialog.h"

#include "app/editors/dialogs/color_dialogs.h"
#include "app/editors/dialogs/property_grid.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/collation.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/widgets/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace kib {

namespace {

// Adds to what the list already holds; entries that are not whole numbers and repeated codes are
// passed over. Into an empty list, "3, x,3,5" puts 3 and 5.
void SplitCodes(const QString& codes, QList<int>& into)
{
    for (const QString& text : codes.split(',')) {
        const auto code = TryStrToInt(text.trimmed());
        if (code && !into.contains(*code))
            into << *code;
    }
}

QString JoinCodes(const QList<int>& codes)
{
    QStringList texts;
    for (const int code : codes)
        texts << QString::number(code);
    return texts.join(',');
}

} // namespace

TSimplePointDialog_Form::TSimplePointDialog_Form()
    : Label1(new QLabel("Naléhavost:")), ed_Value(new QSpinBox), Rows(new QFormLayout(Client))
{
    // The same limits as the initial FMinValue and FMaxValue, which reach the box only when their
    // setters run.
    ed_Value->setRange(0, 4);
    Rows->addRow(Label1, ed_Value);
    b_Delete = AddButton("Zrušit bod", prDelete);
    b_Angle = AddButton("Úhel", prAngle);
    b_Angle->setEnabled(false);
}

KIB_PUBLISH(TSimplePointDialog, "t_SimplePointDialog")
{
    p.Field("Druh", &Self::FDruh);
    p.Field("Symbol", &Self::FSymbol);
    p.Computed("Color", &Self::GetColor);
    p.Field("Value_", &Self::FValue_);
    p.Property("MinValue", [](Self& dialog) { return dialog.FMinValue; }, &Self::SetMinValue);
    p.Property("MaxValue", [](Self& dialog) { return dialog.FMaxValue; }, &Self::SetMaxValue);
    p.Field("ValueName", &Self::FValueName);
    p.Property("ValueCaption", [](Self& dialog) { return dialog.FValueCaption; }, &Self::SetValueCaption);
    // A text view of the Colors() list: reading joins its numbers with commas, and writing empties
    // the list first.
    p.Property(
         "ColorList",
         [](Self& dialog) {
             QList<int> colors;
             for (int index = 0; index < dialog.Colors()->Count(); ++index)
                 colors << dialog.Colors()->GetInteger(index);
             return JoinCodes(colors);
         },
         [](Self& dialog, const QString& text) {
             dialog.Colors()->FreeAll();
             dialog.Colors()->SetValuesString(text);
         })
        .NotStored();
    p.Property("ElementClassName", [](Self& dialog) { return dialog.FElementClassName; },
               &Self::SetElementClassName);
    p.Property("AllowAngleChange", [](Self& dialog) { return dialog.FAllowAngleChange; },
               &Self::SetAllowAngleChange);
    p.Field("AngleCHange", &Self::FAngleCHange);
}

void TSimplePointDialog::CreateForm()
{
    SetForm(new TSimplePointDialog_Form);
    BindFormEvents();
}

// The value itself is the position in the list, counted from 0 whatever FMinValue is. With colours
// 5,9,12 the value 1 gives 9, while 3 or -1 gives 0.
int TSimplePointDialog::GetColor()
{
    TIntegerListElement& colors = *Colors();
    return FValue_ >= 0 && FValue_ < colors.Count() ? colors.GetInteger(FValue_) : 0;
}

void TSimplePointDialog::SetElementClassName(const QString& name)
{
    FElementClassName = name;
    // An unknown name leaves the class null; DoIt then answers a bare point with no output, while
    // existing elements can still be edited.
    elementClass_ = GetZarnoClass(name);
    if (!elementClass_)
        PostTextMsg(tm_AddToProtocol, GetName() + ": ElementClass " + name + " not found");
}

void TSimplePointDialog::SetMinValue(int value)
{
    FMinValue = value;
    SPForm()->ed_Value->setMinimum(value);
}

void TSimplePointDialog::SetMaxValue(int value)
{
    FMaxValue = value;
    SPForm()->ed_Value->setMaximum(value);
}

void TSimplePointDialog::SetValueCaption(const QString& caption)
{
    FValueCaption = caption;
    SPForm()->Label1->setText(caption);
}

void TSimplePointDialog::SetAllowAngleChange(bool allow)
{
    FAllowAngleChange = allow;
    SPForm()->b_Angle->setEnabled(allow);
}

void TSimplePointDialog::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    auto* point = As<TPropertyGeometryElement>(input);
    if (auto* shape = As<TPointElement>(input)) {
        // Without a class no new point can be made.
        auto created = elementClass_ && elementClass_->CanCreate()
                           ? OwnedAs<TPropertyGeometryElement>(elementClass_->New())
                           : nullptr;
        // Also reached when the class makes something other than a TPropertyGeometryElement, since
        // the steps below need its geometry and named properties.
        if (!created)
            return SetOutput(nullptr);
        created->SetGeometry(shape);
        // The member keeps the new element alive after DoIt returns; the local pointer is empty
        // after the move, so the point is fetched from the member.
        createdPoint_ = std::move(created);
        point = As<TPropertyGeometryElement>(createdPoint_.Get());
    } else if (point) {
        // Only an existing point brings its own value. A new one starts with whatever FValue_
        // holds, such as the value accepted in the last run.
        if (!FValueName.isEmpty())
            FValue_ = point->GetPropertyIntByName(FValueName);
    } else {
        return;
    }
    SetOutput(point);
    if (!FDontShowForm) {
        SPForm()->ed_Value->setValue(FValue_);
        DialogDoIt();
        // Deleting and turning end here too, with nothing written to the point; the caller acts on
        // prDelete or prAngle in FResult.
        if (FResult != mrOk)
            return;
        FValue_ = SPForm()->ed_Value->value();
    } else {
        FResult = mrOk;
    }
    point->SetPropertyIntByName("DRUH", FDruh);
    point->SetPropertyIntByName("Znacka", FSymbol);
    // Has to follow the reading of ed_Value above, because the colour is looked up by FValue_.
    point->SetPropertyIntByName("Barva", GetColor());
    // Without a name the value still chooses the colour but is not stored on the point.
    if (FValueName.isEmpty())
        return;
    // A value that the class does not know goes among the point's own properties.
    if (!point->HasPropertyByName(FValueName))
        point->GetPropertiesAnyway()->SetPropertyIntByName(FValueName, FValue_);
    else
        point->SetPropertyIntByName(FValueName, FValue_);
}

TKavonPointDialog_Form::TKavonPointDialog_Form()
    : ComboDruh(new QComboBox), ColorPanel(new QPushButton), ed_Znacka(new QSpinBox), SG(new PropertyGrid)
{
    ComboDruh->setToolTip("Druh linie");
    ed_Znacka->setRange(0, 100000);
    // The kind has no value of its own.
    Rows->setRowVisible(ed_Value, false);
    ShowPaletteColor(*ColorPanel, 0);
    connect(ColorPanel, &QPushButton::clicked, this, [this] { ChooseColor(); });
    Rows->addRow(ComboDruh);
    Rows->addRow("Barva:", ColorPanel);
    Rows->addRow("Značka:", ed_Znacka);
    Rows->addRow(SG);
}

// A null kind is listed by its bare number, so code 7 shows as "7"; with a kind the number follows
// its name in brackets.
int TKavonPointDialog_Form::OfferKind(int code, const TKavonDruh* kind)
{
    if (ComboDruh->findData(code) < 0) {
        const QString number = QString::number(code);
        ComboDruh->addItem(kind ? kind->GetName() + " [" + number + ']' : number, code);
    }
    return ComboDruh->findData(code);
}

// The button's text is where the form keeps the colour number; a text that is not a number counts
// as 0.
int TKavonPointDialog_Form::GetColor() const
{
    return ColorPanel->text().toInt();
}

// Changes only the button. The point takes the colour over when SetNewDruh next runs or when the
// dialog is accepted.
void TKavonPointDialog_Form::ChooseColor()
{
    TSimpleColordialog picker(GetColor(), this);
    picker.setWindowTitle("Barvy");
    picker.move(frameGeometry().topRight() + QPoint(1, 0));
    RunModal(picker);
    ShowPaletteColor(*ColorPanel, picker.color);
}

KIB_PUBLISH(TKavonPointDialog, "t_KavonPointDialog")
{
    p.Property("DruhyList", &Self::GetDruhyList, &Self::SetDruhyList);
    p.Property("DruhyListAngle", &Self::GetDruhyListAngle, &Self::SetDruhyListAngle);
    p.Property("ActiveDruhIndex", &Self::GetActiveDruhIndex, &Self::SetActiveDruhIndex);
    p.Property("NewDruh", [](Self& dialog) { return dialog.TPForm()->ComboDruh->currentData().toInt(); },
               &Self::SetNewDruh);
    p.Field("DynamicProps", &Self::FDynamicProps);
}

void TKavonPointDialog::CreateForm()
{
    SetForm(new TKavonPointDialog_Form);
    BindFormEvents();
    // The new form starts with the angle button disabled, so the setting is applied to it again.
    SetAllowAngleChange(FAllowAngleChange);
    // The activated signal comes only from the user's choice, not from setCurrentIndex. Code that
    // selects an entry must call ComboDruhChange itself if the kind's colour and symbol are to
    // follow.
    QObject::connect(TPForm()->ComboDruh, &QComboBox::activated, [dialog = Ref<Self>(this)] {
        if (dialog)
            dialog->ComboDruhChange();
    });
}

void TKavonPointDialog::SetDruhyList(const QString& codes)
{
    allKinds_ = SameText(codes.trimmed(), u"ALL");
    if (!allKinds_)
        SplitCodes(codes, FDruhy);
}

QString TKavonPointDialog::GetDruhyList() const
{
    // "ALL" is answered until LoadKinds has run; after that the list holds the actual codes.
    return allKinds_ && !kindsLoaded_ ? QString("ALL") : JoinCodes(FDruhy);
}

void TKavonPointDialog::SetDruhyListAngle(const QString& codes)
{
    FDruhyAngle.clear();
    SplitCodes(codes, FDruhyAngle);
}

QString TKavonPointDialog::GetDruhyListAngle() const
{
    return JoinCodes(FDruhyAngle);
}

int TKavonPointDialog::GetActiveDruhIndex() const
{
    return aForm() ? TPForm()->ComboDruh->currentIndex() : -1;
}

void TKavonPointDialog::SetActiveDruhIndex(int index)
{
    // Kept even when the list has no such entry yet: an index of 2 set on an empty list is applied
    // by LoadKinds once the kinds are there.
    FActiveDruhIndex = index;
    QComboBox& kinds = *TPForm()->ComboDruh;
    if (index >= 0 && index < kinds.count()) {
        kinds.setCurrentIndex(index);
        ComboDruhChange();
    }
}

TKavonDruhCollection* TKavonPointDialog::PointKinds()
{
    TWorld* world = WorldOf(this);
    auto* table = world ? world->GetObjectModel()->FindElementClass<TKavonDruhy>() : nullptr;
    return table ? table->GetB() : nullptr;
}

void TKavonPointDialog::LoadKinds()
{
    // The list is filled once per dialog, so entries that ShowPoint adds later stay in it for the
    // following runs.
    if (std::exchange(kindsLoaded_, true) || !PointKinds())
        return;
    TPForm()->ComboDruh->clear();
    for (const TKavonDruh* kind : PointKinds()->ElementsOf<TKavonDruh>()) {
        // With "ALL" each code joins FDruhy just before the test below, which otherwise lets
        // through only the codes given by SetDruhyList.
        if (allKinds_ && !FDruhy.contains(kind->FDruh))
            FDruhy << kind->FDruh;
        if (FDruhy.contains(kind->FDruh))
            TPForm()->OfferKind(kind->FDruh, kind);
    }
    SetActiveDruhIndex(FActiveDruhIndex);
}

void TKavonPointDialog::ComboDruhChange()
{
    TKavonPointDialog_Form& form = *TPForm();
    if (form.ComboDruh->count() == 0)
        return;
    const int code = form.ComboDruh->currentData().toInt();
    if (const TKavonDruh* kind = PointKinds() ? PointKinds()->SelectDruh(code) : nullptr) {
        // The kind's own colour and symbol must be on the form before SetNewDruh, which copies
        // them from there to the point.
        ShowPaletteColor(*form.ColorPanel, kind->FBarva);
        form.ed_Znacka->setValue(kind->FZnacka);
    }
    SetNewDruh(code);
}

void TKavonPointDialog::SetNewDruh(int code)
{
    auto* point = As<TKavonPointElement>(GetOutput());
    if (!point)
        return;
    // Pending events are processed once while the point still has its old look and again after the
    // change.
    PostMsgToOwners(tm_Resize);
    QApplication::processEvents();
    point->FDruh = quint16(code);
    point->FBarva = quint16(TPForm()->GetColor());
    point->FZnacka = quint16(TPForm()->ed_Znacka->value());
    PostMsgToOwners(tm_Resize);
    QApplication::processEvents();
}

void TKavonPointDialog::ShowPoint(const TKavonPointElement& point)
{
    TKavonPointDialog_Form& form = *TPForm();
    if (PointKinds()) {
        // The point's own kind is offered even if FDruhy lacks it. With 3 and 5 listed, a point of
        // kind 12 adds a third entry, so accepting the dialog does not change its kind.
        const int entry = form.OfferKind(point.FDruh, PointKinds()->SelectDruh(point.FDruh));
        form.ComboDruh->setCurrentIndex(entry);
    }
    ShowPaletteColor(*form.ColorPanel, point.FBarva);
    form.ed_Znacka->setValue(point.FZnacka);
}

void TKavonPointDialog::DoIt()
{
    TElement* input = GetInput();
    if (!input)
        return;
    // Comes before ShowPoint, which needs the filled list, and before SetOutput, so the entry
    // selected here is not written to this point.
    LoadKinds();
    const QStringList names = SplitNames(FDynamicProps);

    TKavonPointElement* point = As<TKavonPointElement>(input);
    auto* shape = As<TPointElement>(input);
    if (shape) {
        created_ = New<TKavonPointElement>();
        created_->CreateUUID();
        created_->SetUID(WorldOfOrScoped(this).FUID);
        created_->SetTimeStamp(Now());
        created_->SetGeometry(shape);
        point = created_;
        TPForm()->SG->ShowProperties(names, nullptr);
    } else if (point) {
        ShowPoint(*point);
        TPForm()->SG->ShowProperties(names, point);
    } else {
        return;
    }
    // Needed before the window opens, because SetNewDruh works on the output.
    SetOutput(point);
    // What a kind chosen in the list changes at once, and Storno gives back.
    const quint16 druh = point->FDruh, barva = point->FBarva, znacka = point->FZnacka;
    // Stands after the former look is saved, since ComboDruhChange alters the point at once and
    // Storno must undo that as well.
    if (TPForm()->ComboDruh->currentIndex() < 0 && TPForm()->ComboDruh->count() > 0) {
        TPForm()->ComboDruh->setCurrentIndex(0);
        ComboDruhChange();
    }
    if (!FDontShowForm) {
        DialogDoIt();
        if (FResult != mrOk) {
            // A new point has no former look to return to. With prAngle the point keeps the kind
            // chosen in the list, but symbol or colour edits made after that choice are not
            // written.
            if (FResult != prDelete && FResult != prAngle && !shape) {
                point->FDruh = druh;
                point->FBarva = barva;
                point->FZnacka = znacka;
            }
            return;
        }
    } else {
        FResult = mrOk;
    }
    // An empty list would give code 0 and overwrite the point's kind. The form's fields are the
    // source even when the window was not shown.
    if (PointKinds() && TPForm()->ComboDruh->count() > 0)
        point->FDruh = quint16(TPForm()->ComboDruh->currentData().toInt());
    point->FZnacka = quint16(TPForm()->ed_Znacka->value());
    point->FBarva = quint16(TPForm()->GetColor());
    // Tested on the final kind: with DruhyListAngle "3,5" a point of kind 5 sets the flag and one
    // of kind 4 clears it.
    FAngleCHange = FDruhyAngle.contains(point->FDruh);
    if (!names.isEmpty())
        TPForm()->SG->WriteProperties(*point);
}

} // namespace kib
