#include "app/editors/finder/finder_form.h"

#include "app/mapview/window/graphic_form.h"
#include "platform/core/numbers.h"
#include "platform/core/pump.h"
#include "platform/widgets/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace kib {

namespace {

using Form = TLHCFinder_Form;

enum Column { kCaptions, kLists, kPointer, kColumnCount };
constexpr int kPointerWidth = 90;

/// Beside the list that was added last.
QLabel* AddPointerLabel(QGridLayout& grid)
{
    auto* label = new QLabel("?");
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(kPointerWidth);
    label->setToolTip("Pod ukazatelem myši");
    grid.addWidget(label, grid.rowCount() - 1, kPointer);
    return label;
}

template <class T>
QStringList Names(const std::vector<T*>& elements)
{
    QStringList names;
    for (const T* element : elements)
        names << element->GetName();
    return names;
}

QStringList ItemNames(const Tgis_ItemsForestUnit* unit)
{
    return unit ? Names(unit->ItemsOf()) : QStringList();
}

/// Replaces the entries and leaves the text empty.
void Fill(QComboBox* list, const QStringList& entries)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
    list->clearEditText();
}

void Empty(std::initializer_list<QComboBox*> lists)
{
    for (QComboBox* list : lists)
        Fill(list, {});
}

int NumberIn(const QComboBox* list, int fallback = -1)
{
    return StrToIntDef(list->currentText(), fallback);
}

TElement* FirstPresent(std::initializer_list<TElement*> elements)
{
    const auto found = std::ranges::find_if(elements, std::identity());
    return found == elements.end() ? nullptr : *found;
}

} // namespace

TLHCFinder_Form::TLHCFinder_Form() : PageControl1(new QTabWidget), cb_ZAK(new QCheckBox("podle ZAKu"))
{
    setWindowTitle("Najdi");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    (new QVBoxLayout(this))->addWidget(PageControl1);
    BuildForestPage();
    BuildParcelPage();
    connect(cb_ZAK, &QCheckBox::clicked, this, [this](bool on) { SetSwitch("FindByZAK", on); });
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int page) { SetSwitch("PAR", page != 0); });
}

QGridLayout& Form::AddPage(const QString& caption)
{
    auto* page = new QWidget;
    PageControl1->addTab(page, caption);
    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(kLists, 1);
    grid->setAlignment(Qt::AlignTop);
    return *grid;
}

void Form::BuildForestPage()
{
    QGridLayout& grid = AddPage("LHC");
    ed_LHC = AddList(grid, "LHC", &Form::ForestUnitPicked);
    l_LHC = AddPointerLabel(grid);
    ed_LS = AddList(grid, "LS", &Form::DistrictPicked);
    l_LS = AddPointerLabel(grid);
    ed_Oddeleni = AddList(grid, "Oddělení", &Form::CompartmentPicked);
    l_Oddeleni = AddPointerLabel(grid);
    ed_Dilec = AddList(grid, "Dílec", &Form::SubCompartmentPicked);
    l_Dilec = AddPointerLabel(grid);
    ed_Porost = AddList(grid, "Porost", &Form::StandPicked);
    l_Porost = AddPointerLabel(grid);
    ed_Skupina = AddList(grid, "Skupina");
    l_Skupina = AddPointerLabel(grid);
    grid.addWidget(cb_ZAK, grid.rowCount(), kLists);
    AddButtons(grid, &Form::SelectForestUnit);
}

void Form::BuildParcelPage()
{
    QGridLayout& grid = AddPage("Parcely");
    ed_KU = AddList(grid, "Katastr:", &Form::CadastralCodePicked);
    l_KU = AddPointerLabel(grid);
    ed_KUNazev = AddList(grid, {}, &Form::CadastralNamePicked);
    ed_SkParc = AddList(grid, "Skupina parcel:", &Form::ParcelGroupPicked);
    l_SKP = AddPointerLabel(grid);
    ed_Parcela = AddList(grid, "Parcela:");
    l_PAR = AddPointerLabel(grid);
    ed_ParcelaSK = AddList(grid, "Parcela v rámci skupiny:", &Form::GroupParcelPicked);
    AddButtons(grid, &Form::SelectLand);
}

QComboBox* Form::AddList(QGridLayout& grid, const QString& caption, Handler picked)
{
    auto* list = new QComboBox;
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->setMinimumContentsLength(12);
    const int row = grid.rowCount();
    grid.addWidget(new QLabel(caption), row, kCaptions);
    grid.addWidget(list, row, kLists);
    if (picked)
        connect(list, &QComboBox::activated, this, picked);
    return list;
}

void Form::AddButtons(QGridLayout& grid, TElement* (Form::*target)())
{
    auto* find = new QPushButton(Icon("find"), "Najdi");
    auto* highlight = new QPushButton("Zvýrazni");
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {find, highlight}) {
        button->setAutoDefault(false);
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, target, zoom = button == find] { ShowOnMap((this->*target)(), zoom); });
    }
    grid.addLayout(row, grid.rowCount(), kCaptions, 1, kColumnCount);
}

void Form::SetSwitch(const QString& property, bool value) const
{
    if (GetTool())
        GetTool()->SetPropertyBooleanByName(property, value);
}

bool Form::CloseQuery()
{
    if (TTool* tool = GetTool())
        tool->PostMsg(tm_Hide, tool, tool);
    return true;
}

/// A window beside the map, it goes at Escape as at its close box.
bool Form::FormKeyDown(int key, TShiftState shift)
{
    if (key != vk::Escape || shift != TShiftState())
        return TZARNOForm::FormKeyDown(key, shift);
    close();
    return true;
}

void Form::SetForestModel(Tgis_ForestModel* model)
{
    FForestModel = model;
    Fill(ed_LHC, Names(ChildrenOf<Tgis_LHC>(model)));
    ed_LHC->setCurrentIndex(0);
    ForestUnitPicked();
}

void Form::SetParcelModel(Tgis_ParcelModel* model)
{
    FParcelModel = model;
    const auto units = ChildrenOf<Tgis_Katastr>(model);
    QStringList names;
    for (const Tgis_Katastr* unit : units)
        names << (unit->FNazev.isEmpty() ? "?" : unit->FNazev);
    Fill(ed_KU, Names(units));
    Fill(ed_KUNazev, names);
}

void Form::ShowForestUnit(TElement* unit)
{
    const std::pair<QLabel*, const char*> labels[] = {{l_LHC, "LHC"},           {l_LS, "LS"},
                                                      {l_Oddeleni, "Oddeleni"}, {l_Dilec, "Dilec"},
                                                      {l_Porost, "Porost"},     {l_Skupina, "Skupina"}};
    for (const auto& [label, property] : labels)
        label->setText(unit ? unit->GetPropertyStringByName(property) : "?");
}

void Form::ShowLand(Tgis_ParcelaCast* part, Tgis_Katastr* unit)
{
    l_KU->setText(part ? QString::number(part->GetKU_KOD()) : unit ? unit->GetName() : "?");
    l_SKP->setText(part ? QString::number(part->GetSKUPAR_CIS()) : unit ? unit->FNazev : "?");
    l_PAR->setText(part ? part->GetName() : unit ? "" : "?");
}

void Form::ForestUnitPicked()
{
    const Tgis_LHC* unit = FForestModel ? FForestModel->GetLHCCislo(NumberIn(ed_LHC)) : nullptr;
    Fill(ed_LS, ItemNames(unit));
    Fill(ed_Oddeleni, unit ? Names(FForestModel->Compartments()) : QStringList());
    Empty({ed_Dilec, ed_Porost, ed_Skupina});
}

void Form::DistrictPicked()
{
    Empty({ed_Oddeleni, ed_Dilec, ed_Porost, ed_Skupina});
    if (SelectForestUnit())
        Fill(ed_Oddeleni, ItemNames(FForestModel->GetActualLS()));
}

void Form::CompartmentPicked()
{
    Empty({ed_Dilec, ed_Porost, ed_Skupina});
    if (SelectForestUnit())
        Fill(ed_Dilec, ItemNames(FForestModel->GetActualOddeleni()));
}

void Form::SubCompartmentPicked()
{
    Empty({ed_Porost, ed_Skupina});
    if (SelectForestUnit())
        Fill(ed_Porost, ItemNames(FForestModel->GetActualDilec()));
}

void Form::StandPicked()
{
    Fill(ed_Skupina, SelectForestUnit() ? ItemNames(FForestModel->GetActualPorost()) : QStringList());
}

void Form::ListLand()
{
    const Tgis_Katastr* unit = FParcelModel ? FParcelModel->GetKatastrCislo(NumberIn(ed_KU, 0)) : nullptr;
    Fill(ed_SkParc, Names(ChildrenOf<Tgis_SkupinaParcel>(unit ? unit->GetSkupinyParcel() : nullptr)));
    Fill(ed_Parcela, Names(ChildrenOf<Tgis_Parcela>(unit ? unit->GetParcely() : nullptr)));
    Empty({ed_ParcelaSK});
}

void Form::CadastralCodePicked()
{
    ed_KUNazev->setCurrentIndex(ed_KU->currentIndex());
    ListLand();
}

void Form::CadastralNamePicked()
{
    ed_KU->setCurrentIndex(ed_KUNazev->currentIndex());
    ListLand();
}

void Form::ParcelGroupPicked()
{
    QStringList names;
    if (FParcelModel && FParcelModel->GetKatastrCislo(NumberIn(ed_KU, 0))) {
        if (const Tgis_SkupinaParcel* group = FParcelModel->GetSkupinaParcelCislo(NumberIn(ed_SkParc))) {
            names = Names(ChildrenOf<Tgis_Parcela>(group->GetParcely()));
            for (const Tgis_ParcelaCast* part : ChildrenOf<Tgis_ParcelaCast>(group->GetParCasti())) {
                if (const Tgis_Parcela* parcel = part->GetParcela())
                    names << parcel->GetName();
            }
        }
    }
    Fill(ed_ParcelaSK, names);
}

void Form::GroupParcelPicked()
{
    ed_Parcela->setEditText(ed_ParcelaSK->currentText());
}

TElement* Form::SelectForestUnit()
{
    if (!FForestModel)
        return nullptr;
    Tgis_ForestModel& model = *FForestModel;
    model.GetLHCCislo(NumberIn(ed_LHC));
    model.GetLSCislo(NumberIn(ed_LS));
    model.GetOddeleniCislo(NumberIn(ed_Oddeleni));
    model.GetDilecName(ed_Dilec->currentText());
    model.GetPorostName(ed_Porost->currentText());
    model.GetSkupinaName(ed_Skupina->currentText());
    return FirstPresent({model.GetActualSkupina(), model.GetActualPorost(), model.GetActualDilec(),
                         model.GetActualOddeleni(), model.GetActualLS(), model.GetActualLHC()});
}

TElement* Form::SelectLand()
{
    if (!FParcelModel)
        return nullptr;
    Tgis_ParcelModel& model = *FParcelModel;
    model.GetKatastrCislo(NumberIn(ed_KU, 0));
    model.GetSkupinaParcelCislo(NumberIn(ed_SkParc));
    if (!ed_Parcela->currentText().isEmpty())
        model.SetPropertyStringByName("Parcela_CisloPodlomeni", ed_Parcela->currentText());
    return FirstPresent({model.GetActualParcela(), model.GetActualSkupinaParcel(), model.GetActualKatastr()});
}

void Form::ShowOnMap(TElement* target, bool zoom) const
{
    // Anything may end while the map is being drawn, this window too.
    const Ref<TGraphicForm> map = GetTool() ? GetTool()->FindClassInOwners<TGraphicForm>() : nullptr;
    if (!map || !target)
        return;
    const auto* unit = As<Tgis_Katastr>(target);
    const Ref<TElement> highlighted = unit && unit->GetNoGeometry() ? unit->GetParcely() : target;
    if (zoom) {
        map->SetElementForProjection(target);
        LetMessagesRun(true);
    }
    if (map && highlighted)
        map->SetElementForPattern(highlighted);
}

} // namespace kib
