#include "app/storage/unit/central_window.h"

#include "app/codelists/central/central_units.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kib {

TFVybLHCID::TFVybLHCID(const QString& code, const QString& variant, QWidget* parent)
    : QDialog(parent), ELHC_KOD(new QLineEdit(code)), ELHC_KOD_ID(new QLineEdit(variant)),
      ButOK(new QPushButton("OK")), ButStorno(new QPushButton("Storno"))
{
    setWindowTitle("Zadej LHC");
    auto* form = new QFormLayout(this);
    form->addRow("LHC_KOD :", ELHC_KOD);
    form->addRow("LHC_KOD_ID :", ELHC_KOD_ID);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButOK);
    buttons->addWidget(ButStorno);
    form->addRow(buttons);
    ButOK->setDefault(true);
    connect(ButOK, &QPushButton::clicked, this, [this] { ButOKClick(); });
    connect(ButStorno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFVybLHCID::ButOKClick()
{
    ELHC_KOD->setText(ELHC_KOD->text().trimmed());
    ELHC_KOD_ID->setText(ELHC_KOD_ID->text().trimmed());
    bool codeOk = false, variantOk = false;
    ELHC_KOD->text().toInt(&codeOk);
    ELHC_KOD_ID->text().toInt(&variantOk);
    if (!codeOk || !variantOk) {
        ShowMessage("Zadání není v pořádku.");
        return;
    }
    vybrano = true;
    accept();
}

TFU_DTB_LES::TFU_DTB_LES(QWidget* parent)
    : QWidget(parent, Qt::Window), GU_LHC(new QTableWidget(0, 3)), Button6(new QPushButton("Zobraz jen LHC")),
      ButCopyLHC(new QPushButton("Kopíruj LHC")), Button3(new QPushButton("Přečísluj  LHC ")),
      Button5(new QPushButton("Zrus LHC")), Edit1(new QLineEdit), RichEdit1(new QPlainTextEdit)
{
    setWindowTitle("Seznam LHC");
    GU_LHC->setHorizontalHeaderLabels({"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"});
    GU_LHC->setSelectionBehavior(QAbstractItemView::SelectRows);
    GU_LHC->setSelectionMode(QAbstractItemView::SingleSelection);
    GU_LHC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GU_LHC->horizontalHeader()->setStretchLastSection(true);
    Edit1->setReadOnly(true);
    RichEdit1->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button6, ButCopyLHC, Button3, Button5})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(GU_LHC, 3);
    layout->addWidget(Edit1);
    layout->addWidget(RichEdit1, 1);
    connect(Button6, &QPushButton::clicked, this, [this] { OtevriLHC(); });
    connect(ButCopyLHC, &QPushButton::clicked, this, [this] { KopirujLHC(); });
    connect(Button3, &QPushButton::clicked, this, [this] { PrecislujLHC(); });
    connect(Button5, &QPushButton::clicked, this, [this] { ZrusLHC(); });
    resize(760, 600);
}

TFU_DTB_LES::~TFU_DTB_LES()
{
    try {
        if (LHP_DATABASE.IsConnected())
            LHP_DATABASE.Commit();
    } catch (const Error&) {
    }
}

void TFU_DTB_LES::Status(const QString& text)
{
    Edit1->setText(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFU_DTB_LES::OtevriLHC()
{
    if (!ConnectCentralDatabase(LHP_DATABASE)) {
        ShowMessage("Databáze LHC nebude otevřena.");
        return false;
    }
    const std::optional<CentralUnitKey> current = Current();
    Status("Otvírám tabulku QuLHC");
    nastavQuLHC(current ? current->code : QString(), current ? current->variant : QString());
    Status("Tabulka LHC nastavena.");
    return true;
}

void TFU_DTB_LES::nastavQuLHC(const QString& code, const QString& variant)
{
    const CentralRows units =
        LHP_DATABASE.Query("SELECT LHC_KOD, LHC_KOD_ID, LHC_NAZ FROM LHC ORDER BY LHC_KOD, LHC_KOD_ID");
    GU_LHC->setRowCount(int(units.rows.size()));
    int at = int(units.rows.size());
    const std::pair wanted(code.toInt(), variant.toInt());
    for (size_t row = 0; row < units.rows.size(); ++row) {
        int column = 0;
        for (const char* name : {"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"})
            GU_LHC->setItem(int(row), column++, new QTableWidgetItem(units.Text(row, name)));
        const std::pair found(units.Text(row, "LHC_KOD").toInt(), units.Text(row, "LHC_KOD_ID").toInt());
        if (at == int(units.rows.size()) && (code.isEmpty() || found >= wanted))
            at = int(row);
    }
    if (!units.rows.empty())
        GU_LHC->selectRow(std::min(at, int(units.rows.size()) - 1));
}

std::optional<CentralUnitKey> TFU_DTB_LES::Current() const
{
    const int row = GU_LHC->currentRow();
    if (row < 0 || row >= GU_LHC->rowCount())
        return std::nullopt;
    return CentralUnitKey{GU_LHC->item(row, 0)->text(), GU_LHC->item(row, 1)->text()};
}

QString TFU_DTB_LES::CurrentName() const
{
    const int row = GU_LHC->currentRow();
    return row < 0 ? QString() : GU_LHC->item(row, 2)->text();
}

std::optional<CentralUnitKey>
TFU_DTB_LES::AskCodes(const std::function<QString(const CentralUnitKey&)>& refused)
{
    const CentralUnitKey current = *Current();
    TFVybLHCID dialog(current.code, current.variant, this);
    for (;;) {
        dialog.vybrano = false;
        RunModal(dialog);
        if (!dialog.vybrano)
            return std::nullopt;
        const CentralUnitKey entered{dialog.ELHC_KOD->text(), dialog.ELHC_KOD_ID->text()};
        const QString objection = refused(entered);
        if (objection.isEmpty())
            return entered;
        ShowMessage(objection);
    }
}

namespace {

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

} // namespace

void TFU_DTB_LES::KopirujLHC()
{
    const std::optional<CentralUnitKey> source = Current();
    if (!source)
        return;
    NOVA_DATABASE.Disconnect();
    if (!ConnectCentralDatabase(NOVA_DATABASE))
        return;
    const std::optional<CentralUnitKey> target = AskCodes([this](const CentralUnitKey& entered) {
        return CountUnits(NOVA_DATABASE, entered.code, entered.variant) > 0
                   ? "Nelze zkopírovat. LHC_KOD " + Quoted(entered.code) + ", LHC_KOD_ID " +
                         Quoted(entered.variant) + " již existuje. Zadej znovu."
                   : QString();
    });
    if (!target)
        return;
    RichEdit1->clear();
    const CentralProgress progress{[this](const QString& text) { Status(text); },
                                   [this](const QString& line) { RichEdit1->appendPlainText(line); }};
    try {
        CopyUnit(LHP_DATABASE, source->code, source->variant, NOVA_DATABASE,
                 {target->code, target->variant, ""}, progress);
    } catch (const Error& error) {
        ShowMessage(error.Text());
    }
    nastavQuLHC(target->code, target->variant);
}

void TFU_DTB_LES::PrecislujLHC()
{
    const std::optional<CentralUnitKey> source = Current();
    if (!source)
        return;
    const std::optional<CentralUnitKey> target = AskCodes([this](const CentralUnitKey& entered) {
        return CountUnits(LHP_DATABASE, entered.code, entered.variant) > 0
                   ? "Nelze přejmenovat. LHC_KOD " + Quoted(entered.code) + ", LHC_KOD_ID " +
                         Quoted(entered.variant) + " již existuje. Zadej znovu."
                   : QString();
    });
    if (!target)
        return;
    try {
        RenumberUnit(LHP_DATABASE, source->code, source->variant, target->code, target->variant,
                     {[this](const QString& text) { Status(text); }, [](const QString&) {}});
    } catch (const Error& error) {
        ShowMessage(error.Text());
    }
    Status("Nastavuju přečíslované LHC ");
    nastavQuLHC(target->code, target->variant);
    Status("Přečíslování LHC provedeno ");
}

void TFU_DTB_LES::ZrusLHC()
{
    const std::optional<CentralUnitKey> unit = Current();
    if (!unit)
        return;
    TdotazF1 question(this);
    question.Label1->setText("LHC_KOD:" + unit->code + " ID:" + unit->variant + "  " + CurrentName());
    question.Label2->setText("bude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?");
    RunModal(question);
    if (!question.odpoved)
        return;
    const int row = GU_LHC->currentRow();
    try {
        DeleteUnit(LHP_DATABASE, unit->code, unit->variant, CurrentName(),
                   {[this](const QString& text) { Status(text); }, [](const QString&) {}});
    } catch (const Error& error) {
        ShowMessage(error.Text());
    }
    Status("obnovuji seznam lhc");
    nastavQuLHC(unit->code, unit->variant);
    if (GU_LHC->rowCount() > 0)
        GU_LHC->selectRow(std::min(row, GU_LHC->rowCount() - 1));
    Status("LHC smazáno");
}

void ShowCentralUnitList()
{
    auto* window = new TFU_DTB_LES;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->OtevriLHC()) {
        delete window;
        return;
    }
    window->show();
}

void RegisterCentralWindow()
{
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Method("UkazCentralniDatabazi", [](TLesniCelek&) { ShowCentralUnitList(); });
    });
}

} // namespace kib
