#include "app/editors/stands/stand_dialog.h"

#include "app/editors/dialogs/property_grid.h"
#include "app/gis/forest/surveyors.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "draw/geometry/palette.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kib {

namespace {

using Field = TLHCPDIalog_Form;

constexpr int kPlainFill = 1;
constexpr int kFirstHatch = 999;

Tgis_Porost* StandOf(Tgis_ForestUnit& unit)
{
    return Is<Tgis_Porost>(&unit) ? As<Tgis_Porost>(&unit) : unit.Get_Porost();
}

/// Takes one part of a unit's ground, or all of it, to another unit.
void MoveGround(Tgis_ForestUnit& from, TAreaElement* part, Tgis_ForestUnit& to)
{
    TGeometry* whole = from.GetGeometry();
    to.AddGeometry(part ? part : whole);
    if (part && part != whole) {
        whole->RemoveElement(part);
        whole->CalculateLabelProps();
    } else {
        from.SetGeometry(nullptr);
    }
}

} // namespace

KIB_PUBLISH(TLHCPDialog, "t_LHCPDialog")
{
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
    p.Field("DET", &Self::FDET);
    p.Field("MezBezlesi", &Self::FMezBezlesi);
    p.Field("ColorList", &Self::FColorList);
    p.Computed("Color", &Self::GetColor);
    p.Field("ZAKColor", &Self::FZAKColor);
    p.Field("DynamicProps", &Self::FDynamicProps);
    p.Field("KATSList", &Self::FKATSList);
    p.Computed("Porost", [](Self& dialog) { return dialog.Form()->Text(Field::kPorost); });
    p.Computed("Skupina", [](Self& dialog) { return dialog.Form()->Text(Field::kSkupina); });
}

void TLHCPDialog::CreateForm()
{
    SetForm(new TLHCPDIalog_Form);
    BindFormEvents();
    QObject::connect(Form()->ed_VS, &QSpinBox::valueChanged, [dialog = Ref<Self>(this)] {
        if (dialog)
            dialog->ShowColor();
    });
}

TEntity* TLHCPDialog::Data()
{
    return As<TEntity>(WorldOfOrScoped(this).GetObjectModel()->FindElementName("DATA"));
}

void TLHCPDialog::DoIt()
{
    const Ref<TAreaElement> area = As<TAreaElement>(GetInput());
    const Ref<Tgis_ForestUnit> edited = As<Tgis_ForestUnit>(GetOutput());
    FResult = mrCancel;
    if (!area)
        return;
    Form()->FModel = Data() ? Data()->FindElementClass<Tgis_ForestModel>() : nullptr;
    SetCaption((edited ? FOldObjectText : FNewObjectText) + FComment);
    ShowArea(*area, edited);

    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive)
        return;
    FMezBezlesi = Form()->GetMezBezlesi();
    if (FResult != mrOk || !area)
        return;

    area->SetFixedArea(StrToFloatDef(Form()->ed_Vymera->text(), 0));
    Tgis_ForestUnit& unit = *FileArea(*area, edited);
    SetOutput(&unit);
    WriteAttributes(unit);
    WriteSurveyor(unit);
    Form()->SG->WriteProperties(unit);
    if (Form()->FModel)
        Form()->FModel->UpdateAll();
}

// Showing.

int TLHCPDialog::GetColor() const
{
    return StrToIntDef(SplitNames(FColorList).value(Form()->ed_VS->value()), 0);
}

void TLHCPDialog::ShowColor()
{
    Form()->p_Color->setStyleSheet("background: " + ToQColor(DejBarvicku(GetColor())).name());
}

void TLHCPDialog::ShowArea(const TAreaElement& area, Tgis_ForestUnit* unit)
{
    TLHCPDIalog_Form& form = *Form();
    form.Panel_Skupina->setVisible(FDET);
    form.ed_MezBezlesi->setText(QString::number(FMezBezlesi));
    form.OfferCategories(SplitNames(FKATSList));
    form.ShowPath(unit ? unit : StandAt(area.GetRefPoint()));
    if (const auto* group = As<Tgis_PorostniSkupina>(unit))
        ShowGroup(*group);
    ShowColor();
    ShowSurveyor(unit);
    form.SG->ShowProperties(SplitNames(FDynamicProps), unit);

    auto* whole = GeometryOf<TAreaElement>(unit);
    const size_t parts = whole ? whole->Parts().size() : 1;
    form.l_Area->setText(FormatFloat(u"0.####", area.GetArea()));
    form.ed_Vymera->setText(unit ? FloatToStr(area.GetFixedArea()) : QString());
    form.l_AreaCount->setText(QString::number(parts));
    form.cb_AreaOnly->setVisible(parts > 1);
    form.cb_AreaOnly->setChecked(parts > 1);
    form.b_Delete->setEnabled(unit != nullptr);
}

void TLHCPDialog::ShowGroup(const Tgis_PorostniSkupina& group)
{
    TLHCPDIalog_Form& form = *Form();
    // An imported group has its age class only in its designation.
    if (group.FVEK_ST > 0)
        form.ed_VS->setValue(group.FVEK_ST);
    form.ed_LVS->setValue(group.FLVS);
    form.ed_Srafa->setText(QString::number(group.FZnacka));
    form.ed_HOS->setText(group.Get_Porost() ? group.Get_Porost()->FHOS : QString());
}

void TLHCPDialog::ShowSurveyor(const Tgis_ForestUnit* unit)
{
    QComboBox& names = *Form()->combo_Taxator;
    names.clear();
    auto* surveyors = Data() ? Data()->FindElementClass<Tgis_Taxator_Collection>() : nullptr;
    for (const Tgis_Taxator* surveyor : ChildrenOf<Tgis_Taxator>(surveyors))
        names.addItem(surveyor->GetName());
    names.setEditText(unit && unit->Get_Taxator() ? unit->Get_Taxator()->GetName() : "-");
    Form()->Combo_VoqPro->setCurrentIndex(
        unit ? std::max(0, Form()->Combo_VoqPro->findText(unit->GetVoqPro())) : 0);
}

Tgis_ForestUnit* TLHCPDialog::StandAt(TDoubleCoord point)
{
    const auto selector = New<TForestModelSelector>();
    selector->FForestModel = Form()->FModel;
    selector->SetFrameClassName("Tgis_Porost");
    selector->FX = point.X;
    selector->FY = point.Y;
    selector->DoIt();
    return FDET ? selector->GetActualFrame() : nullptr;
}

// Writing.

/// The stand of a group, or the sub-compartment of a stand; null unless the fields name the whole way.
Tgis_ItemsForestUnit* TLHCPDialog::CreateParent()
{
    const TLHCPDIalog_Form& form = *Form();
    if (!form.FModel || !form.HasWholePath())
        return nullptr;
    Tgis_ForestModel& model = *form.FModel;
    model.CreateLHCCislo(StrToInt(form.Text(Field::kLHC)));
    model.CreateLSCislo(StrToInt(form.Text(Field::kLS)));
    model.CreateOddeleniCislo(StrToInt(form.Text(Field::kOddeleni)));
    Tgis_ItemsForestUnit* subCompartment = model.CreateDilecName(form.Text(Field::kDilec));
    return FDET ? model.CreatePorostName(form.Text(Field::kPorost)) : subCompartment;
}

Tgis_ForestUnit* TLHCPDialog::FileArea(TAreaElement& area, Tgis_ForestUnit* edited)
{
    Tgis_ItemsForestUnit* parent = CreateParent();
    if (!parent) {
        if (edited)
            return edited;
        loose_ = FDET ? Owned<Tgis_ForestUnit>(New<Tgis_PorostniSkupina>()) : New<Tgis_Porost>();
        loose_->SetGeometry(&area);
        return loose_;
    }

    const QString name = Form()->Text(FDET ? Field::kSkupina : Field::kPorost);
    const bool onePart = Form()->cb_AreaOnly->isChecked();
    Tgis_ForestUnit* named = parent->GetItemName(name);
    if (!named && edited && !onePart) {
        const auto* former = As<Tgis_ItemsForestUnit>(edited->GetParentUnit());
        MoveElement(*edited, former ? former->GetItems() : nullptr, &parent->CheckItems());
        return edited;
    }
    if (!named)
        named = parent->CreateItemName(name);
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
    if (stand) {
        stand->FKATS = form.ed_KATS->text();
        stand->FZVL_STATUT = form.ed_ZVL_STATUT->text();
        stand->FKAT_Poznamka = form.ed_KAT_Poznamka->text();
    }
    auto* group = As<Tgis_PorostniSkupina>(&unit);
    if (!group) {
        unit.SetName(form.Text(Field::kPorost).left(1));
        unit.FZnacka = kPlainFill;
        unit.FBarva = FZAKColor;
        return;
    }
    if (stand && !form.ed_HOS->text().isEmpty())
        stand->FHOS = form.ed_HOS->text();
    const int hatch = StrToIntDef(form.ed_Srafa->text(), kPlainFill);
    group->SetSkupina(form.Text(Field::kSkupina));
    group->FVEK_ST = quint8(form.ed_VS->value());
    group->FLVS = quint8(form.ed_LVS->value());
    group->FZnacka = hatch < kFirstHatch ? kPlainFill : hatch;
    group->FBarva = GetColor();
}

void TLHCPDialog::WriteSurveyor(Tgis_ForestUnit& unit)
{
    const QString name = Form()->combo_Taxator->currentText().trimmed();
    const QString level = Form()->Combo_VoqPro->currentText();
    auto* surveyors = Data() ? Data()->FindElementClass<Tgis_Taxator_Collection>() : nullptr;
    Tgis_ForestUnit* surveyed = StandOf(unit);
    if (level == "ODD")
        surveyed = unit.Get_Oddeleni();
    else if (level == "DIL")
        surveyed = unit.Get_Dilec();
    if (surveyors && surveyed && !name.isEmpty() && name != "-")
        surveyed->Set_Taxator(
            As<Tgis_Taxator>(surveyors->FindOrCreateElementName(Tgis_Taxator::StaticClass(), name)));
}

} // namespace kib
