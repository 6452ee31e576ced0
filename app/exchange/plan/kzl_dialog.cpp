/*
 * Builds the export panel and turns its buttons into sequences of script runs. The form holds the
 * fields and buttons, and TExportKZLDialog connects the clicks and publishes the fields as
 * computed properties. The scripts get the district, folders and block names from those
 * properties, so an action has to set the form's fields before it calls RunScript. The cb_AllInOne
 * box decides between one script for the current district and the numbered scripts for the whole
 * unit.
 */
#include "app/exchange/plan/kzl_dialog.h"

#include "app/gis/forest/forest_model.h"
#include "kernel/files/file_elements.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

namespace kib {

namespace {

// "D:\GIS" and "D:\GIS\" both give "D:\GIS\"; an empty text gives a lone backslash.
QString WithBackslash(const QString& folder)
{
    return folder.endsWith(u'\\') ? folder : folder + u'\\';
}

// 5 gives "05", while 12 and 123 stay as they are. A negative number is not padded.
QString TwoDigits(int number)
{
    return number >= 0 && number < 10 ? "0" + QString::number(number) : QString::number(number);
}

// Cuts at the last separator of either kind: "D:\LHC\05" gives "D:\LHC". A text without a
// separator gives an empty string.
QString FolderOf(const QString& path)
{
    const qsizetype last = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return last < 0 ? QString() : path.left(last);
}

/// The "..." button beside a folder field.
QWidget* FolderField(QLineEdit* field, const char* buttonName)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new QToolButton;
    button->setText("...");
    button->setObjectName(buttonName);
    row->addWidget(field);
    row->addWidget(button);
    // The field is the context of the connection, so the lambda cannot run once the field is gone.
    QObject::connect(button, &QToolButton::clicked, field, [field] {
        // The chooser gets the field's folder as its start only if that folder exists. When no
        // folder is chosen, the field keeps its text.
        const QString start = DirectoryExists(field->text()) ? field->text() : QString();
        if (const std::optional<QString> folder = ChooseFolder("Adresář", start))
            field->setText(*folder);
    });
    return box;
}

} // namespace

// The widgets are made here without a parent and get one when the layouts below take them in, so a
// new one must be added to a layout too.
TExportKZLDialog_Form::TExportKZLDialog_Form()
    : ed_Revir(new QLineEdit), ed_KZL(new QLineEdit), ed_Cislo(new QSpinBox), l_KZLRevirPath(new QLabel),
      ed_LHC(new QSpinBox), cb_AllInOne(new QCheckBox("LHC v jednom bloku")), l_Source(new QLabel),
      StatusBar(new QStatusBar), b_CelejRevir(new QPushButton("Vše v revíru")),
      Button1(new QPushButton("Úplně všechno"))
{
    setWindowTitle("Export pro KŽL");
    ed_Revir->setObjectName("ed_Revir");
    ed_KZL->setObjectName("ed_KZL");
    ed_Cislo->setObjectName("ed_Cislo");
    ed_Cislo->setRange(0, 9999);
    ed_LHC->setObjectName("ed_LHC");
    ed_LHC->setRange(0, 999999);
    l_KZLRevirPath->setObjectName("l_KZLRevirPath");
    cb_AllInOne->setObjectName("cb_AllInOne");
    b_CelejRevir->setObjectName("b_CelejRevir");
    Button1->setObjectName("Button1");
    Button1->setToolTip("Exportuje vše v LHC - ZRO i jednotlivé bloky revíru");

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    fields->addRow(l_Source, FolderField(ed_Revir, "SpeedButton1"));
    fields->addRow("Cíl - adresář GIS LHC:", FolderField(ed_KZL, "SpeedButton2"));
    fields->addRow("Číslo revíru:", ed_Cislo);
    fields->addRow(l_KZLRevirPath);
    fields->addRow("Číslo LHC pro KŽL:", ed_LHC);
    fields->addRow(cb_AllInOne);
    layout->addLayout(fields);

    const auto button = [this](const QString& name, const QString& caption, const QString& hint = {}) {
        auto* created = new QPushButton(caption);
        created->setObjectName("b_" + name);
        created->setToolTip(hint);
        // The dialog finds the buttons by this key when it connects, recolours or renames them.
        levelButtons[name] = created;
        return created;
    };
    auto* district = new QGroupBox("EXPORT Revír");
    auto* districtRow = new QHBoxLayout(district);
    for (const char* level : {"REV", "ODD", "DIL", "PSK", "BZL", "JP", "OP", "HOP"})
        districtRow->addWidget(button(level, level));
    districtRow->addWidget(b_CelejRevir);
    // The lambda files the button under "CtiRevir", so it is moved to the upper-case key here; its
    // object name stays b_CtiRevir. The lambda inserts into the same hash, which is sound because
    // an assignment evaluates its right side first, before the reference on the left is taken.
    levelButtons["CTIREVIR"] = button("CtiRevir", "Načti revír");
    levelButtons.remove("CtiRevir");
    districtRow->addWidget(levelButtons["CTIREVIR"]);
    layout->addWidget(district);
    auto* unit = new QGroupBox("EXPORT LHC");
    auto* unitRow = new QHBoxLayout(unit);
    unitRow->addWidget(button("ZRO", "ZRO", "Export ZRO, bez bloků revíru"));
    unitRow->addWidget(Button1);
    unitRow->addWidget(button("VODKOM", "VOD+KOM", "Vody a komunikace"));
    layout->addWidget(unit);
    layout->addWidget(StatusBar);

    const auto updatePath = [this] {
        // With "D:\GIS" and district 5 the label reads "D:\GIS\05\". GetFullBlockName builds on
        // this text, so the label is data as well as display.
        l_KZLRevirPath->setText(WithBackslash(ed_KZL->text()) + TwoDigits(ed_Cislo->value()) + "\\");
    };
    connect(ed_KZL, &QLineEdit::textChanged, this, updatePath);
    connect(ed_Cislo, &QSpinBox::valueChanged, this, updatePath);
    connect(ed_Revir, &QLineEdit::textChanged, this, [this](const QString& path) {
        // The district number is taken from the digits that begin the folder's name: "D:\LHC\05_A"
        // sets 5, while a name that begins otherwise leaves the number alone. A change of the
        // number also updates the target path.
        const QString last = path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
        qsizetype digits = 0;
        // isDigit accepts the digits of other scripts as well; the limit of 128 keeps to 0 to 9.
        while (digits < last.size() && last[digits].isDigit() && last[digits].unicode() < 128)
            ++digits;
        if (digits > 0)
            ed_Cislo->setValue(last.left(digits).toInt());
    });
    connect(cb_AllInOne, &QCheckBox::toggled, this, &TExportKZLDialog_Form::UpdateCaptions);
    // The signals come only with a change, so the first texts have to be set by direct calls.
    updatePath();
    UpdateCaptions();
}

// The captions follow what the buttons run when everything goes into one block: DIL then runs ZRO2
// as well, and ZRO runs LHC2. The keys in levelButtons do not change.
void TExportKZLDialog_Form::UpdateCaptions()
{
    const bool all = cb_AllInOne->isChecked();
    l_Source->setText(all ? "Zdroj - adresář LHC" : "Zdroj - adresář Revíru");
    levelButtons["CTIREVIR"]->setText(all ? "Načti LHC" : "Načti revír");
    levelButtons["DIL"]->setText(all ? "DIL + ZRO" : "DIL");
    levelButtons["ZRO"]->setText(all ? "LHC" : "ZRO");
}

KIB_PUBLISH(TExportKZLDialog, "f_ExportLHC")
{
    // The computed properties read the form at the moment they are asked. Without a form they give
    // empty text, 0 or false, and Condition reads "LS_KOD=0".
    p.Computed("SourceDataDirectory", [](Self& dialog) {
         return dialog.Form() ? dialog.Form()->ed_Revir->text() : QString();
     }).NotStored();
    p.Field("BlockName", &Self::FBlockName);
    p.Computed("FullBlockName", &Self::GetFullBlockName);
    p.Computed("LHCBlockName", &Self::GetLHCBlockName);
    p.Computed("CisloReviru",
               [](Self& dialog) { return dialog.Form() ? dialog.Form()->ed_Cislo->value() : 0; });
    p.Computed("CisloLHCKZL",
               [](Self& dialog) { return dialog.Form() ? dialog.Form()->ed_LHC->value() : 0; });
    p.Computed("AllInOne",
               [](Self& dialog) { return dialog.Form() && dialog.Form()->cb_AllInOne->isChecked(); });
    p.Computed("Condition", [](Self& dialog) {
        return "LS_KOD=" + QString::number(dialog.Form() ? dialog.Form()->ed_Cislo->value() : 0);
    });
    p.Property(
         "Text",
         [](Self& dialog) { return dialog.Form() ? dialog.Form()->StatusBar->currentMessage() : QString(); },
         [](Self& dialog, const QString& text) {
             if (dialog.Form())
                 dialog.Form()->StatusBar->showMessage(text);
         })
        .NotStored();
    // Made for writing: setting it recolours the buttons, and reading it gives an empty text.
    p.Property(
         "ActiveButton", [](Self&) { return QString(); },
         [](Self& dialog, const QString& name) { dialog.SetActiveButton(name); })
        .NotStored();
}

void TExportKZLDialog::CreateForm()
{
    auto* form = new TExportKZLDialog_Form;
    SetForm(form);
    BindFormEvents();
    // The names must match the keys that the form's constructor filed, for operator[] on a QHash
    // adds a null pointer under an unknown key instead of failing.
    for (const char* level : {"REV", "ODD", "DIL", "PSK", "BZL", "JP", "OP", "HOP"})
        QObject::connect(form->levelButtons[level], &QPushButton::clicked, form,
                         [this, level] { ExportLevel(level); });
    QObject::connect(form->b_CelejRevir, &QPushButton::clicked, form, [this] { ExportWholeDistrict(); });
    QObject::connect(form->levelButtons["CTIREVIR"], &QPushButton::clicked, form, [this] { ReadDistrict(); });
    QObject::connect(form->levelButtons["ZRO"], &QPushButton::clicked, form,
                     [this] { ExportUnitLevel("LHC2", "ZRO_START", "ZRO_WORK", "ZRO_Finish"); });
    QObject::connect(form->levelButtons["VODKOM"], &QPushButton::clicked, form,
                     [this] { ExportUnitLevel("VODKOM2", "VODKOM_START", "VODKOM_WORK", "VODKOM_Finish"); });
}

TExportKZLDialog_Form* TExportKZLDialog::Form() const
{
    // The cast relies on CreateForm having set a TExportKZLDialog_Form. A null form stays null,
    // which the published properties test for.
    return static_cast<TExportKZLDialog_Form*>(aForm());
}

QString TExportKZLDialog::GetFullBlockName() const
{
    if (!Form())
        return {};
    // With the target "D:\GIS", district 5 and block name "ODD" this gives "D:\GIS\05\05ODD",
    // where GetLHCBlockName gives "D:\GIS\ODD".
    return WithBackslash(Form()->l_KZLRevirPath->text()) + TwoDigits(Form()->ed_Cislo->value()) + FBlockName;
}

QString TExportKZLDialog::GetLHCBlockName() const
{
    return Form() ? WithBackslash(Form()->ed_KZL->text()) + FBlockName : QString();
}

void TExportKZLDialog::SetActiveButton(const QString& name)
{
    if (!Form())
        return;
    for (auto it = Form()->levelButtons.begin(); it != Form()->levelButtons.end(); ++it) {
        QPalette palette = it.value()->palette();
        // The name is compared with the hash key, so one that matches none turns them all black.
        // b_CelejRevir and Button1 are not in the hash and keep their colour.
        palette.setColor(QPalette::ButtonText, it.key() == name ? Qt::red : Qt::black);
        it.value()->setPalette(palette);
    }
}

void TExportKZLDialog::RunScript(const QString& name)
{
    Send(New<TZarnoTextMessage>(tm_Run, this, nullptr, "KIB\\KZL\\" + name + ".ryn"));
    // What the script left waiting in the message queue is handled before the action goes on to
    // its next step.
    ProcessMessages();
}

Tgis_ForestModel* TExportKZLDialog::ForestModel() const
{
    auto* data = As<TEntity>(World()->GetObjectModel()->FindElementName("DATA"));
    return data ? data->FindElementClass<Tgis_ForestModel>() : nullptr;
}

void TExportKZLDialog::CheckForestUnit()
{
    Tgis_ForestModel* model = ForestModel();
    if (!model)
        return;
    // With no unit chosen yet, the first one found in the model becomes the current one.
    if (!model->GetActualLHC())
        model->SetActualLHC(model->FindElementClass<Tgis_LHC>());
    // A zero in the field means that no number was entered, and the unit keeps the one it has.
    if (Tgis_LHC* unit = model->GetActualLHC(); unit && Form()->ed_LHC->value() != 0)
        unit->FLHC_KZL = Form()->ed_LHC->value();
}

bool TExportKZLDialog::FindDistricts()
{
    std::vector<Tgis_LS*>& districts = Form()->Reviry;
    if (districts.empty()) {
        Tgis_ForestModel* model = ForestModel();
        // The current unit is chosen here as well, because ReadDistrict gets here without
        // CheckForestUnit.
        if (model && !model->GetActualLHC())
            model->SetActualLHC(model->FindElementClass<Tgis_LHC>());
        if (Tgis_LHC* unit = model ? model->GetActualLHC() : nullptr)
            districts = unit->ItemsOf<Tgis_LS>();
    }
    if (districts.empty())
        ShowMessage("Nemohu najít revíry");
    return !districts.empty();
}

void TExportKZLDialog::ExportLevel(const QString& level)
{
    CheckForestUnit();
    // The scripts of the REV level are named REG. For a single district ODD runs "ODD"; for the
    // whole unit it runs "ODD1" once and then "ODD2" for each district.
    const QString base = level == "REV" ? QString("REG") : level;
    if (!Form()->cb_AllInOne->isChecked())
        return RunScript(base);
    RunScript(base + "1");
    if (level == "DIL") {
        // ZRO2 runs with the district number at 1. The loop below sets the number again before
        // each of its scripts.
        Form()->ed_Cislo->setValue(1);
        RunScript("ZRO2");
    }
    if (!FindDistricts())
        return;
    // The loop walks a copy, so its iterators stay valid whatever the scripts and the handled
    // messages do to the form's list.
    for (Tgis_LS* district : std::vector(Form()->Reviry)) {
        // The scripts learn the district from this field: 5 makes CisloReviru 5 and Condition
        // "LS_KOD=5".
        Form()->ed_Cislo->setValue(district->GetCislo());
        RunScript(base + "2");
    }
}

void TExportKZLDialog::ExportWholeDistrict()
{
    CheckForestUnit();
    // For a single district one script covers the levels; for the whole unit they are run one
    // after another through ExportLevel.
    if (!Form()->cb_AllInOne->isChecked())
        return RunScript("CelejRevir");
    for (const char* level : {"REV", "ODD", "DIL", "PSK", "BZL", "JP", "OP", "HOP"})
        ExportLevel(level);
}

void TExportKZLDialog::ReadDistrict()
{
    const bool all = Form()->cb_AllInOne->isChecked();
    RunScript(all ? "CtiLHC" : "CtiRevir");
    ProcessMessages();
    ProcessMessages();
    if (!all || !FindDistricts())
        return;
    QStringList names;
    for (const Tgis_LS* district : Form()->Reviry)
        names << district->GetName();
    ShowMessage("Reviry: " + names.join(','));
}

// For the whole unit in one block `first` alone is run. Otherwise `start` runs once, `work` once
// for each district folder, and `finish` once at the end.
void TExportKZLDialog::ExportUnitLevel(const QString& first, const QString& start, const QString& work,
                                       const QString& finish)
{
    CheckForestUnit();
    if (Form()->cb_AllInOne->isChecked())
        return RunScript(first);
    // ed_Revir names the folder of one district, so its parent is the folder of the unit:
    // "D:\LHC\05" leads to a listing of "D:\LHC".
    const QString folder = FolderOf(Form()->ed_Revir->text());
    if (!DirectoryExists(folder))
        return ShowMessage("Adresář LHC " + folder + " neexistuje");
    TObjectModel* objects = World()->GetObjectModel();
    // This frees the directory elements that stand directly in the object model, whoever added
    // them, so that the new listing is the one the scripts find.
    for (TDirectoryElement* old : objects->ElementsOf<TDirectoryElement>())
        objects->FreeElement(old);
    auto* listing = objects->Add<TDirectoryElement>();
    listing->SetFileName(folder);
    RunScript(start);
    for (TDirectoryElement* subFolder : listing->ElementsOf<TDirectoryElement>()) {
        // A subfolder counts as a district only if it holds DET.BLK; others are passed over.
        if (!FileExists(JoinPath(subFolder->GetFileName(), "DET.BLK")))
            continue;
        // The new text also sets the district number through the field's textChanged handler, so
        // number and target path fit the folder before `work` runs. After the loop the field stays
        // at the last folder visited.
        Form()->ed_Revir->setText(subFolder->GetFileName());
        ProcessMessages();
        RunScript(work);
    }
    RunScript(finish);
}

} // namespace kib
