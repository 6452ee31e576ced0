#include "app/editors/stands/stand_form.h"

#include "app/editors/areas/area_editor.h"
#include "app/editors/dialogs/property_grid.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>

namespace kib {

namespace {

constexpr std::array kLevelNames = {"LHC", "LS", "Oddělení", "Dílec", "Porost", "Skupina"};
constexpr int kUsualNonForestLimit = 100;

using Fields = std::initializer_list<std::pair<const char*, QWidget*>>;

/// Fields side by side, each under its caption.
QGridLayout* Row(Fields fields)
{
    auto* row = new QGridLayout;
    int column = 0;
    for (const auto& [caption, field] : fields) {
        row->addWidget(new QLabel(caption), 0, column);
        row->addWidget(field, 1, column);
        row->setColumnStretch(column++, 1);
    }
    return row;
}

QSpinBox* NewByteField()
{
    auto* field = new QSpinBox;
    field->setRange(0, std::numeric_limits<quint8>::max());
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

} // namespace

TLHCPDIalog_Form::TLHCPDIalog_Form()
{
    for (int level = 0; level < kLevels; ++level)
        Levels[level] = NewLevelField(level);
    auto* layout = new QVBoxLayout(Client);
    layout->addWidget(CreateStandPanel());
    layout->addWidget(Panel_Skupina = CreateGroupPanel());
    layout->addLayout(Row({{"Plocha (m²):", l_Area = new QLabel},
                           {"Výměra (ha):", ed_Vymera = new QLineEdit},
                           {"Počet geometrických ploch:", l_AreaCount = new QLabel}}));
    layout->addWidget(SG = new PropertyGrid);
    layout->addWidget(cb_AreaOnly = new QCheckBox("Změny jen pro aktuální geometrickou plochu"));
    cb_AreaOnly->setToolTip("Zaškrtnutí znamená, že potvrzené změny se týkají jediné vybrané plochy, "
                            "v opačném případě celého objektu");
    b_Delete = AddButton("Z&rušit plochu", arDelete);
}

QComboBox* TLHCPDIalog_Form::NewLevelField(int level)
{
    auto* field = new QComboBox;
    field->setEditable(true);
    field->setCompleter(nullptr);
    field->setInsertPolicy(QComboBox::NoInsert);
    connect(field, &QComboBox::editTextChanged, this, [this, level] { LevelEdited(level); });
    return field;
}

QWidget* TLHCPDIalog_Form::CreateStandPanel()
{
    auto* panel = new QGroupBox;
    auto* layout = new QVBoxLayout(panel);
    const auto level = [this](int index) { return std::pair(kLevelNames[index], Levels[index]); };
    layout->addLayout(Row({level(kLHC), level(kLS), level(kOddeleni), level(kDilec), level(kPorost)}));
    layout->addLayout(Row({{"KATS", ed_KATS = new QLineEdit},
                           {"Nová:", ed_NewKAT = new QComboBox},
                           {"ZVL_STATUT:", ed_ZVL_STATUT = new QLineEdit},
                           {"kat pozn:", ed_KAT_Poznamka = new QLineEdit}}));
    layout->addLayout(
        Row({{"Taxátor:", combo_Taxator = new QComboBox}, {"pro", Combo_VoqPro = new QComboBox}}));
    combo_Taxator->setEditable(true);
    Combo_VoqPro->addItems({"ODD", "DIL", "POR"});

    connect(ed_KATS, &QLineEdit::textChanged, this, [this] { CheckCategories(); });
    connect(ed_NewKAT, &QComboBox::textActivated, this, [this](const QString& category) {
        const QString listed = ed_KATS->text();
        if (!listed.contains(category))
            ed_KATS->setText(listed.isEmpty() ? category : listed + ',' + category);
    });
    return panel;
}

QWidget* TLHCPDIalog_Form::CreateGroupPanel()
{
    auto* panel = new QGroupBox;
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(Row({{kLevelNames[kSkupina], Levels[kSkupina]},
                           {"Věk. stupeň", ed_VS = NewByteField()},
                           {"LVS :", ed_LVS = NewByteField()},
                           {"HOS", ed_HOS = new QLineEdit}}));
    layout->addLayout(Row({{"Šrafa", ed_Srafa = new QLineEdit},
                           {"Mez bezlesí", ed_MezBezlesi = new QLineEdit},
                           {"Barva", p_Color = new QLabel}}));
    ed_MezBezlesi->setFocusPolicy(Qt::ClickFocus);
    p_Color->setFrameShape(QFrame::StyledPanel);
    return panel;
}

// The hierarchy.

QString TLHCPDIalog_Form::Text(int level) const
{
    const QString text = Levels[level]->currentText().trimmed();
    return level == kDilec ? text.toUpper() : text.toLower();
}

bool TLHCPDIalog_Form::HasWholePath() const
{
    for (int level = kLHC; level <= kPorost; ++level) {
        if (Text(level).isEmpty())
            return false;
    }
    return true;
}

TEntity* TLHCPDIalog_Form::UnitsAt(int level) const
{
    if (level == kLHC)
        return FModel;
    TEntity* above = UnitsAt(level - 1);
    auto* unit = above ? As<Tgis_ItemsForestUnit>(above->FindElementName(Text(level - 1))) : nullptr;
    return unit ? unit->GetItems() : nullptr;
}

void TLHCPDIalog_Form::OfferUnits()
{
    for (int level = 0; level < kLevels; ++level) {
        QStringList names;
        for (const Tgis_ForestUnit* unit : ChildrenOf<Tgis_ForestUnit>(UnitsAt(level)))
            names << unit->GetName();
        QComboBox& field = *Levels[level];
        // The field that is being typed in keeps its list, and so its cursor.
        if (isVisible() && field.hasFocus())
            continue;
        const QSignalBlocker quiet(field);
        const QString text = field.currentText();
        field.clear();
        field.addItems(names);
        field.setEditText(text);
    }
}

void TLHCPDIalog_Form::ShowPath(const Tgis_ForestUnit* unit)
{
    QStringList path;
    for (const Tgis_ForestUnit* step = unit; step; step = step->GetParentUnit())
        path.prepend(step->GetName());
    // A unit outside the hierarchy has only its own name.
    const qsizetype depth = Is<Tgis_PorostniSkupina>(unit) ? kLevels : kSkupina;
    while (unit && path.size() < depth)
        path.prepend({});
    for (int level = unit ? kLHC : kSkupina; level < kLevels; ++level) {
        const QSignalBlocker quiet(Levels[level]);
        Levels[level]->setEditText(path.value(level));
    }
    OfferUnits();
    ShowStand();
    DeriveAgeClass();
    Levels[HasWholePath() && Panel_Skupina->isVisibleTo(this) ? kSkupina : kLHC]->setFocus();
}

void TLHCPDIalog_Form::LevelEdited(int level)
{
    if (level == kSkupina)
        return DeriveAgeClass();
    for (int below = level + 1; below <= kPorost; ++below) {
        const QSignalBlocker quiet(Levels[below]);
        Levels[below]->clearEditText();
    }
    OfferUnits();
    ShowStand();
}

void TLHCPDIalog_Form::ShowStand()
{
    TEntity* stands = UnitsAt(kPorost);
    const auto* stand = stands ? As<Tgis_Porost>(stands->FindElementName(Text(kPorost))) : nullptr;
    ed_KATS->setText(stand ? stand->FKATS : QString());
    ed_ZVL_STATUT->setText(stand ? stand->FZVL_STATUT : QString());
    ed_KAT_Poznamka->setText(stand ? stand->FKAT_Poznamka : QString());
}

bool TLHCPDIalog_Form::CanAccept()
{
    const auto refuse = [](QWidget* field, const QString& text) {
        ShowWarning(text);
        field->setFocus();
        return false;
    };
    for (int level = kLHC; level <= kOddeleni; ++level) {
        if (!Text(level).isEmpty() && !TryStrToInt(Text(level)))
            return refuse(Levels[level], QString("%1 musí být celé číslo.").arg(kLevelNames[level]));
    }
    ed_Vymera->setText(ed_Vymera->text().trimmed().replace('.', ','));
    if (!ed_Vymera->text().isEmpty() && !TryStrToFloat(ed_Vymera->text()))
        return refuse(ed_Vymera, "Výměra musí být číslo.");
    return true;
}

// Aids.

int TLHCPDIalog_Form::GetMezBezlesi() const
{
    return StrToIntDef(ed_MezBezlesi->text(), kUsualNonForestLimit);
}

/// The designation of a group begins with its age class.
void TLHCPDIalog_Form::DeriveAgeClass()
{
    static const QRegularExpression kLeadingDigits("^[0-9]*");
    const int number = kLeadingDigits.match(Text(kSkupina)).captured().toInt();
    ed_Srafa->setText("1");
    ed_VS->setValue(number > GetMezBezlesi() ? 0 : number);
}

void TLHCPDIalog_Form::OfferCategories(const QStringList& categories)
{
    ed_NewKAT->clear();
    ed_NewKAT->addItems(categories);
    ed_NewKAT->setCurrentIndex(-1);
}

void TLHCPDIalog_Form::CheckCategories()
{
    const bool known = std::ranges::all_of(SplitNames(ed_KATS->text()), [this](const QString& category) {
        return ed_NewKAT->findText(category) >= 0;
    });
    ed_KATS->setStyleSheet(known ? "" : "color: red");
}

} // namespace kib
