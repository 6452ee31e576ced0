/*
 * Runs the dialogs that turn a clicked area into a forest type, a district or a water, or edit one
 * that exists. Each takes the shape as its input and the existing element, if there is one, as its
 * output. DoIt fills the form, lets the inherited DoIt show it, and writes the fields back only on
 * mrOk, making an element first where there was none. New elements are kept in created_ and handed
 * out as the output, from which the calling editor can put them into a layer.
 */
#include "app/editors/dialogs/area_kind_dialogs.h"

#include "app/editors/base/graphic_editor.h"
#include "app/gis/forest/divisions.h"
#include "app/gis/support/units.h"
#include "app/mapview/elements/forest_areas.h"
#include "geo/kavon/elements.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kib {

namespace {

// What forest types are drawn in.
constexpr int kForestTypeColor = 9;
constexpr int kForestTypeSymbol = 1;

QSpinBox* NewNumberField()
{
    auto* field = new QSpinBox;
    // QSpinBox holds values to this range, so numbers outside it can be neither typed nor shown.
    field->setRange(0, 1000);
    return field;
}

// The comment is appended as it stands, so a space before it has to be part of the comment.
QString Caption(bool existing, const QString& oldText, const QString& newText, const QString& comment)
{
    return (existing ? oldText : newText) + comment;
}

} // namespace

// Derived forms add their rows to Rows and share this delete button; the form for waters only
// changes its text.
TAreaKindDialog_Form::TAreaKindDialog_Form() : Rows(new QFormLayout(Client))
{
    b_Delete = AddButton("Zrušit plochu", kAreaDeleted);
}

// Forest types.

TTypPDialog_Form::TTypPDialog_Form()
    : l_Area(new QLabel), ed_Vymera(new QLineEdit), ed_SLT(new QLineEdit), ed_LT(new QLineEdit),
      ed_LO(new QLineEdit), ed_LOcast(new QLineEdit), ed_TVL(new QLineEdit), ed_Udrzba(new QLineEdit),
      l_Zmena(new QLabel("Změna:")), ed_Zmena(new QPlainTextEdit), ed_PLT_Nazev(new QLineEdit),
      ed_PLT(new QLineEdit), ed_CHS(new QLineEdit), ed_PCHS(new QLineEdit)
{
    // Not for typing: the group follows from ed_LT through the handler below.
    ed_SLT->setEnabled(false);
    ed_Zmena->setTabChangesFocus(true);
    ed_Zmena->setMaximumHeight(60);
    // Puts two fields on one line of the form. The layout gives both to the row widget, which the
    // form owns once the row is added.
    const auto pair = [](const QString& left, QWidget* first, const QString& right, QWidget* second) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins({});
        layout->addWidget(first);
        layout->addWidget(new QLabel(right));
        layout->addWidget(second);
        return std::pair{left, row};
    };
    Rows->addRow("Plocha:", l_Area);
    Rows->addRow("Výměra :", ed_Vymera);
    for (const auto& [label, row] : {pair("SLT :", ed_SLT, "LT :", ed_LT), pair("PLO :", ed_LO, "TVL:", ed_TVL),
                                     pair("PLO část :", ed_LOcast, "Údržba:", ed_Udrzba)})
        Rows->addRow(label, row);
    Rows->addRow(l_Zmena);
    Rows->addRow(ed_Zmena);
    Rows->addRow("PLT Název :", ed_PLT_Nazev);
    Rows->addRow("PLT:", ed_PLT);
    const auto [label, row] = pair("CHS:", ed_CHS, "PCHS:", ed_PCHS);
    Rows->addRow(label, row);
    // The order is set by hand because it does not follow the rows: from PLO the focus goes to the
    // field below it, and only then to TVL beside it.
    setTabOrder(ed_Vymera, ed_SLT);
    setTabOrder(ed_SLT, ed_LT);
    setTabOrder(ed_LT, ed_LO);
    setTabOrder(ed_LO, ed_LOcast);
    setTabOrder(ed_LOcast, ed_TVL);
    setTabOrder(ed_TVL, ed_Udrzba);
    setTabOrder(ed_Udrzba, ed_Zmena);
    setTabOrder(ed_Zmena, ed_PLT_Nazev);
    setTabOrder(ed_PLT_Nazev, ed_PLT);
    setTabOrder(ed_PLT, ed_CHS);
    setTabOrder(ed_CHS, ed_PCHS);

    // The group of forest types is the first two characters of the type.
    connect(ed_LT, &QLineEdit::textChanged, this, [this](const QString& type) { ed_SLT->setText(type.left(2)); });
    connect(ed_Zmena, &QPlainTextEdit::textChanged, this, [this] { JoinChangeLines(); });
}

void TTypPDialog_Form::JoinChangeLines()
{
    // setPlainText below raises textChanged again, which calls this method anew; the flag makes
    // that inner call return at once.
    if (std::exchange(joining_, true))
        return;
    const QString text = ed_Zmena->toPlainText();
    if (text.contains('\n')) {
        // Typed or pasted line breaks vanish: "ab", a break and "cd" become "abcd", and the label
        // shows [4]. Setting the text puts the cursor at the start, so it is moved to the end.
        ed_Zmena->setPlainText(QString(text).remove('\n'));
        ed_Zmena->moveCursor(QTextCursor::End);
    }
    l_Zmena->setText("Změna [" + QString::number(ed_Zmena->toPlainText().size()) + "]");
    joining_ = false;
}

// Pairs property names with their fields. "Zmena" is absent because its field is no QLineEdit, so
// DoIt treats it separately.
std::vector<std::pair<QString, QLineEdit*>> TTypPDialog_Form::Fields() const
{
    return {{"Vymera", ed_Vymera}, {"LT", ed_LT},   {"SLT", ed_SLT},       {"LES_OBL", ed_LO},
            {"LO_CAST", ed_LOcast}, {"Udrzba", ed_Udrzba}, {"TVL", ed_TVL}, {"PLT", ed_PLT},
            {"PLT_Nazev", ed_PLT_Nazev}, {"CHS", ed_CHS}, {"PCHS", ed_PCHS}};
}

KIB_PUBLISH(TTypPDialog, "T_TypPDialog")
{
    p.Field("BigFrame", &Self::FBigFrame).NotStored();
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
}

void TTypPDialog::CreateForm()
{
    SetForm(new TTypPDialog_Form);
    BindFormEvents();
}

void TTypPDialog::DoIt()
{
    auto* area = As<TAreaElement>(GetInput());
    if (!area)
        return;
    TTypPDialog_Form& form = *Form();
    form.l_Area->setText(FormatFloat(u"0.####", area->GetArea()) + " m²");
    // The reference turns null if the element is freed while the dialog is open; on mrOk a new one
    // is then made.
    Ref<TGeometryElement> element = As<TGeometryElement>(GetOutput());
    SetCaption(Caption(element, FOldObjectText, FNewObjectText, FComment));
    if (element) {
        // LT comes before SLT in Fields(), which matters: filling LT makes the handler set SLT to
        // its first two characters, and the stored SLT then replaces that.
        for (const auto& [name, field] : form.Fields())
            field->setText(element->GetPropertyStringByName(name));
        form.ed_Zmena->setPlainText(element->GetPropertyStringByName("Zmena"));
    } else {
        form.ed_TVL->setText("  -");
    }
    // The dialog itself may be freed while it is shown, so no member may be touched before this
    // reference is checked.
    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || FResult != mrOk)
        return;
    if (!element) {
        created_ = New<Tgis_LT>();
        created_->SetGeometry(area);
        element = created_.Get();
    }
    SetOutput(element);
    // Writes in this fixed order, not in that of Fields(), with "Zmena" between the two groups. A
    // name that Fields() lacks would be passed over without notice.
    for (const char* name : {"Vymera", "LT", "SLT", "LES_OBL", "LO_CAST", "Udrzba"}) {
        for (const auto& [field, edit] : form.Fields()) {
            if (field == name)
                element->SetPropertyStringByName(field, edit->text());
        }
    }
    element->SetPropertyStringByName("Zmena", form.ed_Zmena->toPlainText());
    for (const char* name : {"TVL", "PLT", "PLT_Nazev", "CHS", "PCHS"}) {
        for (const auto& [field, edit] : form.Fields()) {
            if (field == name)
                element->SetPropertyStringByName(field, edit->text());
        }
    }
    // Set on every mrOk, so an existing element loses any other colour or symbol it had.
    element->SetPropertyStringByName("Barva", QString::number(kForestTypeColor));
    element->SetPropertyStringByName("ZNACKA", QString::number(kForestTypeSymbol));
}

// Districts.

TRevPDialog_Form::TRevPDialog_Form()
    : ed_Cislo(NewNumberField()), ed_Nazev(new QLineEdit), ed_Typ(NewNumberField()), ed_LS(NewNumberField()),
      ed_LS_NAZ(new QLineEdit), ed_KR(NewNumberField()), ed_KR_NAZ(new QLineEdit)
{
    const auto bold = [](const QString& caption) {
        auto* label = new QLabel(caption);
        label->setStyleSheet("font-weight: bold");
        return label;
    };
    Rows->addRow(bold("REVIR:"), ed_Cislo);
    Rows->addRow(bold("REV_NAZ:"), ed_Nazev);
    Rows->addRow(bold("REV_TYP:"), ed_Typ);
    Rows->addRow(bold("LS:"), ed_LS);
    Rows->addRow(bold("LS_NAZ:"), ed_LS_NAZ);
    Rows->addRow(bold("KR:"), ed_KR);
    Rows->addRow(bold("KR_NAZ:"), ed_KR_NAZ);
}

KIB_PUBLISH(TRevPDialog, "t_RevPDialog")
{
    p.Field("Color", &Self::FColor);
    p.Field("Comment", &Self::FComment);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
    p.Field("LayerName", &Self::FLayerName);
    p.Computed("NewObject", &Self::GetNewObject).Public();
    p.Field("Layer", &Self::FLayer).Public();
}

void TRevPDialog::CreateForm()
{
    SetForm(new TRevPDialog_Form);
    BindFormEvents();
}

// The first district with the number wins, and elements of other classes are passed over. Without
// a layer none is found, so DoIt takes the number as free.
Tgis_LS* TRevPDialog::FindDistrict(int number) const
{
    if (!FLayer)
        return nullptr;
    for (int index = 0; index < FLayer->Count(); ++index) {
        auto* district = As<Tgis_LS>(FLayer->Get(index));
        if (district && district->GetCislo() == number)
            return district;
    }
    return nullptr;
}

void TRevPDialog::LookUpLayer()
{
    // An empty name or a path that leads nowhere keeps the layer that was set before.
    if (TEntity* layer = FLayerName.isEmpty() ? nullptr : FindLevelFor(*this, FLayerName))
        FLayer = layer;
}

// The number is left out, since changing it can mean merging two districts; DoIt decides that.
void TRevPDialog::WriteFields(Tgis_LS& district) const
{
    const TRevPDialog_Form& form = *Form();
    district.FNazev = form.ed_Nazev->text();
    district.FREV_TYP = form.ed_Typ->value();
    district.FLS = form.ed_LS->value();
    district.FLS_NAZ = form.ed_LS_NAZ->text();
    district.FKR = form.ed_KR->value();
    district.FKR_NAZ = form.ed_KR_NAZ->text();
}

void TRevPDialog::DoIt()
{
    TRevPDialog_Form& form = *Form();
    // An output of another class is no district, and is treated as a new area.
    Ref<Tgis_LS> district = As<Tgis_LS>(GetOutput());
    // Any output can be deleted, even one that is no district and gets the caption of a new area.
    form.b_Delete->setEnabled(GetOutput() != nullptr);
    SetCaption(Caption(district, FOldObjectText, FNewObjectText, FComment));
    if (district) {
        form.ed_Nazev->setText(district->FNazev);
        form.ed_Cislo->setValue(district->GetCislo());
        form.ed_Typ->setValue(district->FREV_TYP);
        form.ed_LS->setValue(district->FLS);
        form.ed_LS_NAZ->setText(district->FLS_NAZ);
        form.ed_KR->setValue(district->FKR);
        form.ed_KR_NAZ->setText(district->FKR_NAZ);
    }
    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || FResult != mrOk)
        return;
    LookUpLayer();
    const int number = form.ed_Cislo->value();
    if (!district) {
        // A new area given the number of an existing district joins it: with 5 typed and district
        // 5 in the layer, the shape is added there and the other fields of the form are ignored.
        // They are written only to a district made here.
        district = FindDistrict(number);
        if (!district) {
            created_ = New<Tgis_LS>();
            created_->SetCislo(number);
            WriteFields(*created_);
            created_->FBarva = FColor;
            created_->FZnacka = 1;
            district = created_.Get();
        }
        if (auto* area = As<TGeometry>(GetInput()))
            district->AddGeometry(area);
        SetOutput(district);
        return;
    }
    // Renumbering from 5 to 7 merges if 7 exists: it takes over the shapes of 5, which is then
    // removed and freed. If 7 is free, the district just gets the new number.
    if (district->GetCislo() != number) {
        if (Tgis_LS* other = FindDistrict(number); other && other != district) {
            // A multiple area is handed over part by part, any other geometry as one.
            if (auto* areas = As<TMultiAreaElement>(district->GetGeometry())) {
                for (TGeometry* part : areas->ElementsOf<TGeometry>())
                    other->AddGeometry(part);
            } else if (TGeometry* shape = district->GetGeometry()) {
                other->AddGeometry(shape);
            }
            // Detached first, so that the district is removed without the geometry that the other
            // one has just received.
            district->SetGeometry(nullptr);
            // FLayer cannot be null here, since FindDistrict finds nothing without a layer.
            FLayer->RemoveElement(district);
            // Leaving the layer may already have freed the district, and the reference is then
            // null.
            if (district)
                district->Free();
            district = other;
        } else {
            district->SetCislo(number);
        }
    }
    // After a merge this writes to the district that remains, so the form's values replace its
    // former ones.
    WriteFields(*district);
    SetOutput(district);
}

// Waters.

TVODPDialog_Form::TVODPDialog_Form() : ed_Name(new QLineEdit), l_Area(new QLabel)
{
    Rows->addRow(new QLabel("REKA_NADRZ:"));
    Rows->addRow(ed_Name);
    Rows->addRow("Plocha:", l_Area);
    b_Delete->setText("&Zrušit plochu");
}

KIB_PUBLISH(TVodPDialog, "t_VodPDialog")
{
    p.Field("BigFrame", &Self::FBigFrame).NotStored();
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("Group", &Self::FGroup);
    p.Field("Color", &Self::FColor);
    p.Field("Symbol", &Self::FSymbol);
    p.Field("DynamicProp", &Self::FDynamicProp);
    p.Field("Comment", &Self::FComment);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
}

void TVodPDialog::CreateForm()
{
    SetForm(new TVODPDialog_Form);
    BindFormEvents();
}

void TVodPDialog::DoIt()
{
    auto* area = As<TAreaElement>(GetInput());
    if (!area)
        return;
    TVODPDialog_Form& form = *Form();
    // Shown in hectares with up to four decimals: 25000 m² gives 2.5. The dialog for forest types
    // shows square metres.
    form.l_Area->setText(FormatFloat(u"0.####", area->GetArea() / kSquareMetresPerHectare));
    Ref<TKavonAreaElement> water;
    if (auto* element = As<TGeometryElement>(GetOutput())) {
        SetCaption(FOldObjectText + FComment);
        water = As<TKavonAreaElement>(element);
        // An element of another class cannot be edited here, so the dialog is not shown for it.
        if (!water)
            return;
        // A water without properties shows an empty name; GetProperties is called only when there
        // are some.
        form.ed_Name->setText(water->NoProperties() ? QString()
                                                    : water->GetProperties()->GetPropertyStringByName(FDynamicProp));
        form.b_Delete->setEnabled(true);
    } else {
        form.b_Delete->setEnabled(false);
        SetCaption(FNewObjectText + FComment);
    }
    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || FResult != mrOk)
        return;
    if (!water) {
        auto created = New<TKavonAreaElement>();
        created->SetGeometry(area);
        // Group, colour and symbol are given only to a new water; an existing one keeps its own.
        // Each must fit 16 bits, as the cast drops anything above 65535.
        created->FDruh = quint16(FGroup);
        created->FBarva = quint16(FColor);
        created->FZnacka = quint16(FSymbol);
        // Taken before the move, which leaves `created` empty.
        water = created.Get();
        created_ = std::move(created);
    }
    SetOutput(water);
    water->GetPropertiesAnyway()->SetPropertyStringByName(FDynamicProp, form.ed_Name->text());
}

} // namespace kib
