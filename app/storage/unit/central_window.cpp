/*
 * Shows the units of the central plan database and copies, renumbers, deletes and browses them.
 * Most work starts from the current row of the unit list and runs on the shared connection
 * LHP_DATABASE; copying writes through a second one, NOVA_DATABASE. The detail tables are linked
 * to the list or to each other, and a change of links goes through ZavriTabulky, which commits and
 * disconnects, and then OtevriTabulky, which logs in again and reads masters before details. After
 * a commit whose outcome is unknown, the window reads the database again instead of assuming
 * either result.
 */
#include "app/storage/unit/central_window.h"

#include "app/codelists/central/central_tables.h"
#include "app/codelists/central/central_units.h"
#include "app/storage/unit/central_selection_window.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"
#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kib {

TFU_DTB_LES::TFU_DTB_LES(QWidget* parent)
    : QWidget(parent, Qt::Window), GU_LHC(new QTableWidget(0, 3)), ButLHCVybery(new QPushButton("LHC výběry")),
      Button6(new QPushButton("Zobraz jen LHC")), ButCopyLHC(new QPushButton("Kopíruj LHC")),
      Button3(new QPushButton("Přečísluj  LHC ")), Button5(new QPushButton("Zrus LHC")),
      Button4(new QPushButton("VybČárka")), Button7(new QPushButton("OprČarka")),
      Button1(new QPushButton("Zobraz bez vazeb")), Button2(new QPushButton("EDITOR")), Edit1(new QLineEdit),
      RichEdit1(new QPlainTextEdit), DBGrid1(new QTableView)
{
    setWindowTitle("Seznam LHC");
    GU_LHC->setHorizontalHeaderLabels({"LHC_KOD", "LHC_KOD_ID", "LHC_NAZ"});
    GU_LHC->setSelectionBehavior(QAbstractItemView::SelectRows);
    GU_LHC->setSelectionMode(QAbstractItemView::SingleSelection);
    GU_LHC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GU_LHC->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setModel(&Query1);
    DBGrid1->hide();
    Edit1->setReadOnly(true);
    RichEdit1->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ButLHCVybery, Button6, ButCopyLHC, Button3, Button5, Button4, Button7, Button1,
                                Button2})
        buttons->addWidget(button);
    buttons->addStretch();
    Button1->hide();
    Button2->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(GU_LHC, 3);
    layout->addWidget(DBGrid1, 3);
    layout->addWidget(Edit1);
    layout->addWidget(RichEdit1, 1);
    // Wraps each button's work so that an Error ends in a message: an exception must not leave a
    // slot and pass through Qt's event loop. The work is captured by copy because the reference
    // given here ends with the call.
    const auto on = [this](QPushButton* button, const std::function<void()>& work) {
        connect(button, &QPushButton::clicked, this, [work] {
            try {
                work();
            } catch (const Error& error) {
                ShowError(error.Text());
            }
        });
    };
    on(ButLHCVybery, [this] { LHCVybery(); });
    on(Button6, [this] { OtevriLHC(); });
    on(ButCopyLHC, [this] { KopirujLHC(); });
    on(Button3, [this] { PrecislujLHC(); });
    on(Button5, [this] { ZrusLHC(); });
    on(Button4, [this] { VybCarka(); });
    on(Button7, [this] { OprCarka(); });
    on(Button1, [this] { ZrusVazbyVTabulkach(); });
    resize(900, 600);
}

TFU_DTB_LES::~TFU_DTB_LES()
{
    // As ZavriTabulky, without status texts, which would let events reach a window that is going.
    try {
        // A destructor must not throw, so an Error from this last commit is dropped.
        if (LHP_DATABASE.IsConnected())
            LHP_DATABASE.Commit();
    } catch (const Error&) {
    }
}

// Processing events repaints the status line while long work blocks the event loop. User input is
// held back until later, so a click cannot start a second operation inside the running one.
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
    // Taken before the refill, which replaces the cells that Current reads. On the first opening
    // there is no current unit, and the empty code leads to the first row.
    const std::optional<CentralUnitKey> current = Current();
    Status("Otvírám tabulku QuLHC");
    nastavQuLHC(current ? current->code : QString(), current ? current->variant : QString());
    Status("Tabulka LHC nastavena.");
    return true;
}

// Refills the list and selects the first unit not below the wanted codes, compared as numbers.
// With units 5/0, 5/1 and 7/0, asking for 5/1 selects it, 5/2 selects 7/0, and 8/0 finds nothing
// and falls back to the last row. An empty code selects the first row, and an empty list selects
// none.
void TFU_DTB_LES::nastavQuLHC(const QString& code, const QString& variant)
{
    const CentralRows units =
        LHP_DATABASE.Query("SELECT LHC_KOD, LHC_KOD_ID, LHC_NAZ FROM LHC ORDER BY LHC_KOD, LHC_KOD_ID");
    GU_LHC->setRowCount(int(units.rows.size()));
    // The row count stands for "not found yet"; the test in the loop relies on it to keep the
    // first match.
    int at = int(units.rows.size());
    // Numbers, not text: as text, code 10 would come before 9.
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

// Gives the codes as the list shows them, so they can be older than the database until nastavQuLHC
// runs again.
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

// Asks until the codes are accepted or the dialog is left without a choice. The refused callback
// returns the objection to show, empty for acceptance. There must be a current unit, since Current
// is dereferenced unchecked; the callers test for it first.
std::optional<CentralUnitKey>
TFU_DTB_LES::AskCodes(const std::function<QString(const CentralUnitKey&)>& refused)
{
    const CentralUnitKey current = *Current();
    TFVybLHCID dialog(current.code, current.variant, this);
    for (;;) {
        // A refused attempt leaves this set, and without the reset, leaving the dialog afterwards
        // would count as a new confirmation.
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

// Copies the current unit under new codes through a connection that may lead to another database.
// The codes are therefore checked against NOVA_DATABASE, where the copy will be written, and not
// against the list on screen.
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
    // The first callback replaces the status line, the second adds a line to the log in RichEdit1.
    const CentralProgress progress{[this](const QString& text) { Status(text); },
                                   [this](const QString& line) { RichEdit1->appendPlainText(line); }};
    try {
        CopyUnit(LHP_DATABASE, source->code, source->variant, NOVA_DATABASE,
                 {target->code, target->variant, ""}, progress);
    } catch (const Error& error) {
        ShowMessage(error.Text());
    }
    // The list comes from LHP_DATABASE. If the copy went into another database and these codes are
    // absent here, the selection lands on the next unit in order.
    nastavQuLHC(target->code, target->variant);
}

// Gives the current unit new codes within the same database. Entering its present codes is refused
// too, because the unit itself is counted as existing.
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
        // A failure before the commit leaves the old codes valid, but one during it may have come
        // after the server stored the change. Only a new reading can tell, so the two cases part
        // here.
        if (CommitOutcomeUnknown(error)) {
            Status("Nelze zjistit, zda server přečíslování LHC uložil.");
            ShowAsItNowStands(*source);
            return;
        }
        // The unit keeps its codes, and the list stays on it.
        Status("LHC nebylo přečíslováno.");
        return;
    }
    Status("Nastavuju přečíslované LHC ");
    nastavQuLHC(target->code, target->variant);
    Status("Přečíslování LHC provedeno ");
}

// Deletes the current unit after a confirmation. The codes are read before the question and used
// for both the deletion and the refill, so the question and the work concern the same unit.
void TFU_DTB_LES::ZrusLHC()
{
    const std::optional<CentralUnitKey> unit = Current();
    if (!unit)
        return;
    TdotazF1 question(this);
    question.setWindowTitle("Dotaz na smazání LHC.");
    question.Label1->setText("LHC_KOD:" + unit->code + " ID:" + unit->variant + "  " + CurrentName());
    question.Label2->setText("bude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?");
    RunModal(question);
    if (!question.odpoved)
        return;
    // Remembered before the refill, to keep the selection at the same height. Deleting row 2 of
    // five selects the unit that moved up into row 2; deleting row 4 leaves four rows, and min(4,
    // 3) selects row 3.
    const int row = GU_LHC->currentRow();
    try {
        DeleteUnit(LHP_DATABASE, unit->code, unit->variant, CurrentName(),
                   {[this](const QString& text) { Status(text); }, [](const QString&) {}});
    } catch (const Error& error) {
        ShowMessage(error.Text());
        if (CommitOutcomeUnknown(error)) {
            Status("Nelze zjistit, zda server smazání LHC uložil.");
            ShowAsItNowStands(*unit);
            return;
        }
        // The unit is whole, and the list stays on it.
        Status("LHC nebylo smazáno.");
        return;
    }
    Status("obnovuji seznam lhc");
    nastavQuLHC(unit->code, unit->variant);
    if (GU_LHC->rowCount() > 0)
        GU_LHC->selectRow(std::min(row, GU_LHC->rowCount() - 1));
    Status("LHC smazáno");
}

// Looks for the given codes: if the unit is no longer under them, the selection moves to the next
// one in order.
void TFU_DTB_LES::ShowAsItNowStands(const CentralUnitKey& unit)
{
    // The connection is gone with the commit; the list is read again on a new login where one is got without
    // asking, and otherwise left as it was.
    try {
        LHP_DATABASE.Connect(LHP_DATABASE.LastLogin());
        nastavQuLHC(unit.code, unit.variant);
    } catch (const CentralDatabaseError&) {
    }
}

// Connecting comes first because OtevriTabulky would ask the user for a login. If Connect throws,
// OtevriTabulky is not reached and nobody is asked.
void TFU_DTB_LES::ShowTablesAsTheyNowStand()
{
    try {
        LHP_DATABASE.Connect(LHP_DATABASE.LastLogin());
        OtevriTabulky();
    } catch (const CentralDatabaseError&) {
    }
}

// The returned window deletes itself when closed, so the pointer holds only until then. Null means
// that no unit is selected or that the window could not connect.
TFDtbVyb* TFU_DTB_LES::LHCVybery()
{
    const std::optional<CentralUnitKey> unit = Current();
    if (!unit)
        return nullptr;
    // A window of its own, with its own connection: closing the list leaves its transaction to the planner.
    auto* window = new TFDtbVyb;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Nastav(unit->code, unit->variant, CurrentName(), LHP_DATABASE);
    // Checked only after Nastav, which passes in the unit and the connection. A window that fails
    // here was never shown, so it is deleted by hand and not counted in pocPDtbVyb.
    if (!window->lzePripojit()) {
        delete window;
        return nullptr;
    }
    ++pocPDtbVyb;
    window->show();
    return window;
}

// The listing and the unit list take turns in the layout, so one of them is always hidden by this
// call.
void TFU_DTB_LES::ShowListing(bool shown)
{
    DBGrid1->setVisible(shown);
    GU_LHC->setVisible(!shown);
}

// Works as a switch: the first press lists the stand groups with an apostrophe in PSK_TEXT, the
// next one empties the listing and brings the unit list back. The keys found stay in
// apostropheKeys_ for OprCarka even after the listing is closed.
void TFU_DTB_LES::VybCarka()
{
    // isVisibleTo asks whether the grid itself was hidden, so the answer does not depend on the
    // window being on screen.
    if (DBGrid1->isVisibleTo(this)) {
        ShowListing(false);
        Query1.SetRows({});
        return;
    }
    GU_LHC->hide();
    RichEdit1->clear();
    // The units of codes 100000 to 1000099 in their first variant, at once and in order.
    constexpr int kFirst = 1000 * 100, kEnd = 10000 * 100 + 100;
    Status("LHC " + QString::number(kFirst) + "-" + QString::number(kEnd));
    // The upper bound is exclusive. The apostrophe is bound as a parameter like the numbers, so it
    // needs no quoting in the statement.
    const CentralRows groups = LHP_DATABASE.Query(
        "SELECT LHC_KOD, LHC_KOD_ID, ODD, DIL, POR, PSK, PSK_P, PSK_TEXT FROM POROST_SKUP WHERE LHC_KOD_ID = 0 "
        "AND LHC_KOD >= CAST(? AS INTEGER) AND LHC_KOD < CAST(? AS INTEGER) AND POSITION(? IN PSK_TEXT) > 0 "
        "ORDER BY LHC_KOD, ODD, ODD_ID, DIL, POR, PSK",
        {QString::number(kFirst), QString::number(kEnd), "'"});
    apostropheKeys_.clear();
    for (size_t row = 0; row < groups.rows.size(); ++row) {
        const auto value = [&](const char* column) { return groups.Text(row, column); };
        // The lines go into statements as they stand, so an apostrophe of a designation is doubled.
        const auto literal = [&](const char* column) { return "'" + value(column).replace("'", "''") + "'"; };
        RichEdit1->appendPlainText("or( LHC_KOD=" + value("LHC_KOD") + " and ODD=" + value("ODD") +
                                   " and DIL=" + literal("DIL") + " and POR=" + literal("POR") +
                                   " and PSK=" + literal("PSK") + " )");
        // The order is that of the placeholders in OprCarka's query, and the values are raw: bound
        // parameters must not have their apostrophes doubled.
        apostropheKeys_.push_back({value("LHC_KOD"), value("ODD"), value("DIL"), value("POR"), value("PSK")});
    }
    Query1.SetRows(groups);
    ShowListing(true);
}

void TFU_DTB_LES::OprCarka()
{
    ShowListing(true);
    for (const QStringList& key : apostropheKeys_) {
        Query1.SetRows(LHP_DATABASE.Query(
            "SELECT * FROM POROST_SKUP WHERE LHC_KOD = CAST(? AS INTEGER) AND LHC_KOD_ID = 0 AND ODD = CAST(? AS "
            "INTEGER) AND DIL = ? AND POR = ? AND PSK = ?",
            key));
        Query1.SetRows({});
    }
    ShowListing(false);
}

// Tries the last login silently and lets ConnectCentralDatabase ask only if that fails, which is
// why the error is swallowed. An empty alias means there is no earlier login to repeat.
bool TFU_DTB_LES::Reconnect()
{
    if (!LHP_DATABASE.IsConnected() && !LHP_DATABASE.LastLogin().alias.isEmpty()) {
        try {
            LHP_DATABASE.Connect(LHP_DATABASE.LastLogin());
        } catch (const CentralDatabaseError&) {
        }
    }
    return ConnectCentralDatabase(LHP_DATABASE);
}

// Masters stand before their details, and OtevriTabulky depends on it: a detail reads its master's
// current row when it opens. TU_ETAZ placed before TU_POROST_SKUP would be read by an old or
// missing row.
std::vector<CentralTableObject*> TFU_DTB_LES::DetailTables()
{
    return {&TU_MAJETEK,  &TU_POROST,  &TU_PREKRYV, &TU_POROST_SKUP, &TU_ETAZ,      &TU_DREVINA,
            &TU_SKODY,    &TU_DREV_ZALES, &TU_BEZLESI, &TU_JINE_POZ, &TU_PARC_PL_JP};
}

// Logs in if needed and reads the list and all detail tables by their present links. If the login
// is given up, the tables stay as they were.
void TFU_DTB_LES::OtevriTabulky()
{
    Status("Přihašení do databáze");
    if (!Reconnect() && !ConnectCentralDatabase(LHP_DATABASE)) {
        ShowMessage("V datbázi LHC nebudou tabulky otevřeny.");
        return;
    }
    Status("Otvírání tabulek ");
    // The tables are read in one transaction on one picture of the database: a unit that another planner
    // changes meanwhile would otherwise come with the storeys from before and the species from after, and
    // the species table made from them would lose the species of every storey after the first that differs.
    const CentralSnapshot snapshot(LHP_DATABASE);
    Status("Otvírám tabulku QuLHC");
    const std::optional<CentralUnitKey> current = Current();
    // The list comes before the tables because those linked to it ask for its current unit as they
    // open.
    nastavQuLHC(current ? current->code : QString(), current ? current->variant : QString());
    for (CentralTableObject* table : DetailTables()) {
        Status("Otvírám tabulku " + table->component);
        table->Open(LHP_DATABASE);
    }
    Status("Tabulky otevřeny ");
}

// Moves a table to a row, clamped to those it has, and reads everything below it again. The table
// itself is not read again. Moving TU_POROST under the full links reopens TU_POROST_SKUP on its
// first row, then TU_ETAZ under that, and so on to TU_SKODY. The recursion ends because the links
// form no circle.
void TFU_DTB_LES::PosunTabulku(CentralTableObject& table, int row)
{
    table.Go(row);
    for (CentralTableObject* detail : DetailTables()) {
        if (detail->MasterObject() == &table) {
            detail->Open(LHP_DATABASE);
            PosunTabulku(*detail, 0);
        }
    }
}

// The unit is asked for at each Open, not fixed at linking. The callback ignores the fields passed
// to it, so its two values must keep the order of unitKey. Having no master object, such a table
// is not reached by PosunTabulku from another table.
void TFU_DTB_LES::LinkToList(CentralTableObject& table)
{
    const QStringList unitKey = {"LHC_KOD", "LHC_KOD_ID"};
    table.Link(
        [this](const QStringList&) -> std::optional<QStringList> {
            const std::optional<CentralUnitKey> unit = Current();
            if (!unit)
                return std::nullopt;
            return QStringList{unit->code, unit->variant};
        },
        nullptr, unitKey, CentralTableNamed(table.table).KeyNames());
}

// Links by the master's whole key, which must also be the beginning of the detail's key, since
// Open takes the kinds of the fields by position. The master is held by reference and must live as
// long as the link.
void TFU_DTB_LES::LinkTo(CentralTableObject& table, CentralTableObject& master)
{
    const QStringList key = CentralTableNamed(master.table).KeyNames();
    table.Link([&master](const QStringList& fields) { return master.CurrentValues(fields); }, &master, key,
               CentralTableNamed(table.table).KeyNames());
}

// Sets up the full hierarchy, in which each table shows only the rows under its master's current
// row: groups under a stand, storeys under a group, species under a storey, damage under a
// species.
void TFU_DTB_LES::NastavVazbyVTabulkach()
{
    ZavriTabulky();
    Status("Probíhá nastavení vazeb");
    LinkToList(TU_POROST);
    LinkToList(TU_MAJETEK);
    for (CentralTableObject* table : {&TU_PREKRYV, &TU_POROST_SKUP, &TU_BEZLESI, &TU_JINE_POZ})
        LinkTo(*table, TU_POROST);
    LinkTo(TU_ETAZ, TU_POROST_SKUP);
    LinkTo(TU_DREVINA, TU_ETAZ);
    LinkTo(TU_SKODY, TU_DREVINA);
    LinkTo(TU_DREV_ZALES, TU_ETAZ);
    LinkTo(TU_PARC_PL_JP, TU_JINE_POZ);
    OtevriTabulky();
    if (GU_LHC->rowCount() > 0) {
        GU_LHC->selectRow(0);
        for (CentralTableObject* table : DetailTables())
            if (table->Linked() && !table->MasterObject())
                PosunTabulku(*table, 0);
    }
    Status("Vazby nastaveny");
}

// Closes the tables and links them without opening them, so that a caller can replace single links
// before anything is read.
void TFU_DTB_LES::LinkAllToList()
{
    ZavriTabulky();
    Status("Probíhá nastavení vazeb pro LHC");
    // The parcels of other land keep the link they have.
    for (CentralTableObject* table : DetailTables())
        if (table != &TU_PARC_PL_JP)
            LinkToList(*table);
}

// Leaves every table linked to the list with all rows of the current unit, whatever row the others
// stand on. TabulkaDrevinychRad1 builds on this.
void TFU_DTB_LES::NastavVazbyVTabulkachProLHC()
{
    LinkAllToList();
    OtevriTabulky();
    Status("Vazby pro LHC nastaveny");
}

void TFU_DTB_LES::NastavVazbyVTabulkachProDreviny()
{
    LinkAllToList();
    // These must follow LinkAllToList, which would overwrite them. TU_ETAZ keeps its link to the
    // list, so it holds all storeys of the unit while species follow the current storey.
    LinkTo(TU_DREVINA, TU_ETAZ);
    LinkTo(TU_SKODY, TU_DREVINA);
    LinkTo(TU_DREV_ZALES, TU_ETAZ);
    Status("Provádim LHC gotoBookmark");
    OtevriTabulky();
    Status("Provádim LHC FreeBookmark");
    Status("Vazby pro Dreviny nastaveny");
}

// Without links, each table is read whole, across all units.
void TFU_DTB_LES::ZrusVazbyVTabulkach()
{
    ZavriTabulky();
    Status("Probíhá rušení vazeb");
    for (CentralTableObject* table : DetailTables())
        table->Unlink();
    OtevriTabulky();
    if (GU_LHC->rowCount() > 0)
        GU_LHC->selectRow(0);
    Status("Vazby zruseny");
}

// Deletes the rows of every unit, not only the current one; the unit list in LHC is left alone.
// ZavriTabulky has ended the connection, so a new login comes first.
void TFU_DTB_LES::VyprazdniTabulky()
{
    ZavriTabulky();
    Status("Zajišťění exkluzivního přístupu ");
    if (!Reconnect()) {
        ShowMessage("Tabulky nebudou vyprázdněny.");
        return;
    }
    // Exclusive use lasts as long as the transaction, so the tables are emptied under one lock and become empty
    // together; a table that cannot be locked or emptied leaves all of them as they were.
    try {
        QStringList names;
        for (CentralTableObject* table : DetailTables())
            names << table->table;
        // NOWAIT makes the server refuse at once when someone else uses a table, instead of
        // holding this window until they finish. The lock shuts out readers as well.
        LHP_DATABASE.Query("LOCK TABLE " + names.join(", ") + " IN ACCESS EXCLUSIVE MODE NOWAIT");
        for (const char* table : {"SKODY", "DREVINA", "DREV_ZALES", "ETAZ", "BEZLESI", "JINE_POZ", "PARC_PL_JP",
                                  "PREKRYV", "POROST_SKUP", "POROST"}) {
            Status(QString("Probíhá vyprázdnění tabulky ") + table);
            LHP_DATABASE.Query(QString("DELETE FROM ") + table);
        }
        LHP_DATABASE.Query("DELETE FROM MAJETEK");
        Status("Rušení exkluzivního nastavení");
        LHP_DATABASE.Commit();
    } catch (const Error& error) {
        if (CommitOutcomeUnknown(error)) {
            // The connection is gone with the commit: the tables show what the server holds now, where a login
            // is got without asking, and the status line no longer says that the emptying goes on.
            ShowTablesAsTheyNowStand();
            // Written after the reopening, whose own status texts would otherwise replace it.
            Status("Nelze zjistit, zda server vyprázdnění tabulek uložil.");
        } else {
            LHP_DATABASE.Rollback();
        }
        // Thrown on to the caller, which has to report it; the reopening at the end is skipped.
        throw;
    } catch (...) {
        LHP_DATABASE.Rollback();
        throw;
    }
    Status("Tabulky jsou prázdné");
    OtevriTabulky();
}

// Builds the species table of the current unit in the program folder and leaves TBKonIDC open on
// it. The links for the whole unit come first, because FillSpeciesTable needs all storeys and
// species in key order; under the full hierarchy it would get only those of one group and one
// storey.
void TFU_DTB_LES::TabulkaDrevinychRad1(Dataset& TBKonIDC)
{
    Status("V proceduře tabulkaDrevinychRad1");
    NastavVazbyVTabulkachProLHC();
    Status("Tvořím tabulku TbKoIDC1");
    // The dataset may still stand on the table that is about to be created.
    TBKonIDC.Close();
    const DatabasePtr folder = Database::Paradox(ProgramFolder());
    // ID closes the key so that rows alike in all other columns can coexist, for instance groups
    // whose designations differ only in the blanks that FillSpeciesTable removes.
    folder->CreateTable({.name = "TBKoIDC1.DB",
                         .columns = {IntegerColumn("ODD"), TextColumn("DIL", 1), TextColumn("POR", 1),
                                     TextColumn("PSK", 20), TextColumn("ETAZ", 3), TextColumn("DR_ZKR", 3),
                                     FloatColumn("ID")},
                         .key = "ODD;DIL;POR;PSK;ETAZ;DR_ZKR;ID"});
    TBKonIDC.SetTable(folder, "TBKoIDC1.DB");
    TBKonIDC.Open();
    FillSpeciesTable(TU_ETAZ.Rows(), TU_DREVINA.Rows(), TBKonIDC, [this](const QString& text) { Status(text); });
    TBKonIDC.Flush();
}

// Empties the tables but keeps their links, then commits and disconnects, so whoever reads next
// must log in again. The unit list keeps its cells, and Current still answers after this.
void TFU_DTB_LES::ZavriTabulky()
{
    const std::pair<CentralTableObject*, const char*> closing[] = {
        {&TU_PREKRYV, "Zavíráni tabulek PREKRYV "},     {&TU_SKODY, "Zavíráni tabulky SKODY"},
        {&TU_DREV_ZALES, "Zavíráni tabulky DREV_ZALES"}, {&TU_BEZLESI, "Zavíráni tabulky BEZLESI"},
        {&TU_JINE_POZ, "Zavíráni tabulky JINE_POZ"},     {&TU_PARC_PL_JP, "Zavíráni tabulky PARC_PL_JP"},
        {&TU_DREVINA, "Zavíráni tabulek DREVINA"},       {&TU_ETAZ, "Zavíráni tabulek ETAZ "},
        {&TU_POROST_SKUP, "Zavíráni tabulek POROST_SKUP"}, {&TU_POROST, "Zavíráni tabulek POROST "},
        {&TU_MAJETEK, "Zavíráni tabulek MAJETEK "},     {&TU_LHC, "Zavíráni tabulky LHC "}};
    for (const auto& [table, text] : closing) {
        Status(text);
        table->Close();
    }
    if (LHP_DATABASE.IsConnected()) {
        Status("Zavíráni tabulky commit");
        LHP_DATABASE.Commit();
    }
    LHP_DATABASE.Disconnect();
    Status("Tabulky zavřeny");
}

// The window owns itself and goes when closed. Deletion on close does not help a window that was
// never shown, so a failed opening deletes it here.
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

// Publishes the method that opens the unit list. The flag is set on the first call, so repeated
// calls do not extend the publisher twice.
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
