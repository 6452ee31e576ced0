/*
 * A window on one unit of the central database, which lists its parts and copies, moves or deletes
 * the selected one. Select fills selection_ and the table from one query; the current row and the
 * column names then tell the other methods what to work on. Changes gather in one transaction
 * until Keep commits them or TakeBack rolls them back. A check window on the destination works
 * through Owner() on its opener's connection, changed_ and removed_. The button handlers run
 * inside Guarded, which shows errors and resets that state when the server has dropped the
 * transaction.
 */
#include "app/storage/unit/central_selection_window.h"

#include "app/forest/base/environment.h"
#include "app/storage/unit/central_dialogs.h"
#include "kernel/reflection/publisher.h"
#include "kernel/technology.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kib {
namespace {

/// The connection names that windows hold: one window for a unit at a time.
QSet<QString>& HeldNames()
{
    // FormShow puts a name in; FormClose or the destructor takes it out.
    static QSet<QString> names;
    return names;
}

const QString kNothingSelected = "Nic není vybráno.";

/// Stands for the selection windows among the main tool's tools, which are asked before the program ends, so
/// that changes that wait for "ANO" are neither lost nor kept unasked.
class TCentralSelections : public TTool {
    KIB_CLASS(TCentralSelections, TTool)

public:
    bool IsPossibleToQuit() override { return TFDtbVyb::ConfirmQuit(); }
    QStringList UnsavedWork() override { return TFDtbVyb::PendingWork(); }
};

KIB_PUBLISH(TCentralSelections, "UDtbVyb") {}

/// The status after a copy of what: done, or which rows did not go in as chosen, which the log names.
QString CopyStatus(const QString& what, const CopyCount& count)
{
    // Two skipped rows and one that fell back give both parts, joined by a comma; with both counts
    // at zero the copy is reported as done.
    if (count.skipped == 0 && count.fellBack == 0)
        return "Hotovo - Kopírování " + what + " proběhlo.";
    QStringList shortOf;
    if (count.skipped > 0)
        shortOf << QString::number(count.skipped) + " řádků se nepodařilo zkopírovat";
    if (count.fellBack > 0)
        shortOf << QString::number(count.fellBack) + " řádků bylo nahráno s ODD_ID=-1";
    return "Kopírování " + what + " neproběhlo celé: " + shortOf.join(", ") + " (viz protokol).";
}

QString Quoted(const QString& text)
{
    return "\"" + text + "\"";
}

} // namespace

TFDtbVyb::TFDtbVyb(QWidget* parent)
    : QWidget(parent, Qt::Window), LLHC_KOD(new QLabel), LLHC_KOD_ID(new QLabel), LLHC_NAZ(new QLabel),
      LLHC_KODcopy(new QLabel), LLHC_KOD_IDCopy(new QLabel), LLHC_NAZcopy(new QLabel), LOdd(new QLabel),
      LODD_ID(new QLabel), LMazano(new QLabel("Mazáno")), DBVyber(new QTableWidget), InfoEdit(new QLineEdit),
      RichEdit1(new QPlainTextEdit), ButODD(new QPushButton("Výběr ODD")), ButPOR(new QPushButton("Výběr POR")),
      ButPSK(new QPushButton("Výběr PSK")), Button1(new QPushButton("Výběr BZL")),
      Button2(new QPushButton("Výběr JP")), ButCopy(new QPushButton("Kopíruj do jiného LHC")),
      ButMove(new QPushButton("Přesuň do jiného LHC")), ButDelete(new QPushButton("Smaž")),
      ButDeleteBezBZL(new QPushButton("Smaž por.půdu")), ButDestinLHC(new QPushButton("LHC do něhož se kopíruje")),
      ButTrans(new QPushButton("Ukonči transakci"))
{
    DBVyber->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because the selection is read through currentRow alone.
    DBVyber->setSelectionMode(QAbstractItemView::SingleSelection);
    DBVyber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBVyber->verticalHeader()->hide();
    InfoEdit->setReadOnly(true);
    RichEdit1->setReadOnly(true);
    LMazano->setStyleSheet("color: red; font-weight: bold");
    LMazano->hide();

    auto* labels = new QGridLayout;
    labels->addWidget(new QLabel("LHC_KOD :"), 0, 0);
    labels->addWidget(LLHC_KOD, 0, 1);
    labels->addWidget(new QLabel("LHC_KOD_ID:"), 0, 2);
    labels->addWidget(LLHC_KOD_ID, 0, 3);
    labels->addWidget(new QLabel("LHC_NAZ:"), 0, 4);
    labels->addWidget(LLHC_NAZ, 0, 5);
    labels->addWidget(new QLabel("LHC do kterého se bude kopírovat :"), 1, 0);
    labels->addWidget(LLHC_KODcopy, 1, 1);
    labels->addWidget(new QLabel("ID:"), 1, 2);
    labels->addWidget(LLHC_KOD_IDCopy, 1, 3);
    labels->addWidget(LLHC_NAZcopy, 1, 5);
    labels->addWidget(new QLabel("Přiřazení ODD_ID :"), 2, 0);
    labels->addWidget(new QLabel("ODD:"), 2, 2);
    labels->addWidget(LOdd, 2, 3);
    labels->addWidget(new QLabel("ODD_ID:"), 2, 4);
    labels->addWidget(LODD_ID, 2, 5);
    labels->addWidget(LMazano, 2, 6);
    labels->setColumnStretch(5, 1);

    auto* selections = new QHBoxLayout;
    for (QPushButton* button : {ButODD, ButPOR, ButPSK, Button1, Button2})
        selections->addWidget(button);
    selections->addStretch();
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {ButCopy, ButMove, ButDelete, ButDeleteBezBZL, ButDestinLHC, ButTrans})
        actions->addWidget(button);
    actions->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addLayout(selections);
    layout->addWidget(DBVyber, 3);
    layout->addLayout(actions);
    layout->addWidget(InfoEdit);
    layout->addWidget(RichEdit1, 1);

    // Wires a button so that its handler runs inside Guarded, since an exception must not escape
    // into the Qt event loop.
    const auto on = [this](QPushButton* button, void (TFDtbVyb::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    on(ButODD, &TFDtbVyb::ButODDClick);
    on(ButPOR, &TFDtbVyb::ButPORClick);
    on(ButPSK, &TFDtbVyb::ButPSKClick);
    on(Button1, &TFDtbVyb::Button1Click);
    on(Button2, &TFDtbVyb::Button2Click);
    // Wired by hand because ButCopyClick returns a count, so its type does not fit the helper
    // above.
    connect(ButCopy, &QPushButton::clicked, this, [this] { Guarded([this] { ButCopyClick(); }); });
    on(ButMove, &TFDtbVyb::ButMoveClick);
    on(ButDelete, &TFDtbVyb::ButDeleteClick);
    on(ButDeleteBezBZL, &TFDtbVyb::ButDeleteBezBZLClick);
    on(ButDestinLHC, &TFDtbVyb::ButDestinLHCClick);
    on(ButTrans, &TFDtbVyb::ButTransClick);
    resize(900, 640);
}

TFDtbVyb::~TFDtbVyb()
{
    // Covers a window destroyed without FormClose. The flag keeps a window that never registered
    // its name from freeing the one another window holds.
    if (named_)
        HeldNames().remove(ConnectionName());
}

void TFDtbVyb::Nastav(const QString& code, const QString& variant, const QString& name,
                      const CentralConnection& list)
{
    // The labels are also the store of the unit's key: ConnectionName, Select and Own read it back
    // from them. So this must run before the window is first shown.
    LLHC_KOD->setText(code);
    LLHC_KOD_ID->setText(variant);
    LLHC_NAZ->setText(name);
    setWindowTitle("Výběry " + code + "-" + variant + " " + name);
    login_ = list.LastLogin();
}

QString TFDtbVyb::ConnectionName() const
{
    // Code 123 with variant 4 gives "ORAC123I4". The "I" keeps apart pairs such as 12 with 34 and
    // 123 with 4.
    return "ORAC" + LLHC_KOD->text() + "I" + LLHC_KOD_ID->text();
}

// A trial before the window is opened. The held names are looked at first, and only a free one
// leads to a login, which is closed again at once; FormShow makes the lasting one.
bool TFDtbVyb::lzePripojit()
{
    bool connected = !HeldNames().contains(ConnectionName());
    if (connected) {
        try {
            LHP_DATABASE.Connect(login_);
            LHP_DATABASE.Disconnect();
        } catch (const CentralDatabaseError&) {
            connected = false;
        }
    }
    if (!connected)
        ShowMessage("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.");
    return connected;
}

// Gives the connection to work on, the opener's in a check window. Work should ask for it here and
// not use LHP_DATABASE directly, so that a lost connection is renewed first.
CentralConnection& TFDtbVyb::Database()
{
    TFDtbVyb* owner = Owner();
    // Null when a check window has outlived its opener.
    if (!owner)
        throw CentralDatabaseError("Databáze není připojena.");
    // A connection lost with its transaction logs in again for the next work, as it did when the window opened.
    if (owner->named_ && !owner->LHP_DATABASE.IsConnected()) {
        owner->LHP_DATABASE.Connect(owner->login_);
        // The isolation level belongs to the connection, so a new login needs it set anew.
        owner->LHP_DATABASE.Serializable(true);
    }
    return owner->LHP_DATABASE;
}

void TFDtbVyb::Status(const QString& text)
{
    ZobrazStav(text, [this](const QString& line) { InfoEdit->setText(line); });
}

CentralProgress TFDtbVyb::Progress()
{
    // Both functions hold this window, so the result must not outlive it.
    return {[this](const QString& text) { Status(text); },
            [this](const QString& line) { RichEdit1->appendPlainText(line); }};
}

TFDtbVyb* TFDtbVyb::Owner()
{
    return check_ ? FDtbVybPuvodni.data() : this;
}

// Ends a transaction that has only read, so that the next query sees what colleagues have
// committed since. With changes pending the commit would make them permanent unasked, hence the
// test of changed_.
void TFDtbVyb::BeginAfresh()
{
    TFDtbVyb* owner = Owner();
    if (owner && !owner->changed_ && owner->LHP_DATABASE.IsConnected())
        owner->LHP_DATABASE.Commit();
}

// Called before the work itself, so that a copy or deletion that fails halfway still counts as
// changed.
void TFDtbVyb::Changing()
{
    if (TFDtbVyb* owner = Owner())
        owner->changed_ = true;
}

// The record of deletions that Keep hands to CommitRemovals. Deletions from a check window land in
// the opener's record, because the opener commits them.
RemovedParts& TFDtbVyb::Removed()
{
    TFDtbVyb* owner = Owner();
    if (!owner)
        throw CentralDatabaseError("Databáze není připojena.");
    return owner->removed_;
}

// To be called once the transaction has ended, however it ended. Called earlier, it would let
// BeginAfresh commit changes that still wait for an answer.
void TFDtbVyb::Settled()
{
    if (TFDtbVyb* owner = Owner()) {
        owner->changed_ = false;
        owner->removed_.Clear();
    }
}

void TFDtbVyb::Guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const CentralWorkLost& error) {
        // The server has rolled the transaction back: nothing of it is pending any more, and nothing is left
        // for "ANO" to keep.
        Settled();
        TFDtbVyb* owner = Owner();
        // The same signs as in Pending, but without its test of the connection, which may be gone
        // by now.
        if (owner && (!owner->LLHC_KODcopy->text().isEmpty() || !owner->LMazano->isHidden())) {
            // The check window goes with the destination, but not under its own handler.
            if (owner != this) {
                // With the pointer cleared, ClearDestination below finds no check window to
                // delete. deleteLater destroys it after its running handler has returned.
                owner->FDtbVyb1 = nullptr;
                deleteLater();
            }
            owner->ClearDestination();
            owner->Status("Změny z poslední transakce nebyly uloženy.");
        }
        ShowError(error.Text());
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

void TFDtbVyb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show alone starts the work; showing the window again after it was hidden or
    // minimised does not repeat it.
    if (!std::exchange(shown_, true) && !check_)
        Guarded([this] { FormShow(); });
}

void TFDtbVyb::FormShow()
{
    ClearDestination();
    // Registered before the login, so that lzePripojit refuses a second window for the unit from
    // here on.
    HeldNames().insert(ConnectionName());
    named_ = true;
    if (TTechnology* tool = MainTool())
        tool->GetTools()->NamedPart<TCentralSelections>("Výběry");
    LHP_DATABASE.Connect(login_);
    // Nothing is pending yet, so the level can be set; the connection keeps it for every later transaction.
    // Serializable, so that two planners who each delete or copy on what they read before the other's commit
    // (a stand left empty of every group and land) are not both kept: the server refuses the second.
    LHP_DATABASE.Serializable(true);
    ButODDClick();
}

void TFDtbVyb::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Coming back to the window repeats its query, so that changes made in the check window or by
    // colleagues appear. Before the first selection obnov does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { obnov(); });
}

void TFDtbVyb::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    // Changes that the commit left pending (the tables held by a colleague, a deadlock) would be rolled back
    // with the connection: the window stays, so that "ANO" can be tried again.
    if (changed_ && LHP_DATABASE.IsConnected())
        event->ignore();
    else
        event->accept();
}

void TFDtbVyb::FormClose()
{
    // If this throws, the lines below are skipped: the connection and the name stay, and
    // closeEvent decides by changed_ whether the window may close.
    ZaridUkonceniTransAkce();
    LHP_DATABASE.Disconnect();
    Settled();
    if (std::exchange(named_, false))
        HeldNames().remove(ConnectionName());
}

// Runs a query whose two placeholders are the unit's code and variant, in that order, and shows
// the result with its first row selected. The query is remembered so that obnov can repeat it.
void TFDtbVyb::Select(const QString& sql)
{
    selectionSql_ = sql;
    BeginAfresh();
    // If the query throws, the table and selection_ both still hold the earlier result and so
    // agree with each other.
    selection_ = Database().Query(sql, {LLHC_KOD->text(), LLHC_KOD_ID->text()});
    DBVyber->clear();
    DBVyber->setColumnCount(int(selection_.columns.size()));
    QStringList headers;
    for (const QString& column : selection_.columns)
        headers << column.toUpper();
    DBVyber->setHorizontalHeaderLabels(headers);
    DBVyber->setRowCount(int(selection_.rows.size()));
    // Row n of the table is row n of selection_. StavVyberu and Selected rely on that, so the
    // table must not be sorted on its own.
    for (size_t row = 0; row < selection_.rows.size(); ++row)
        for (qsizetype column = 0; column < selection_.columns.size(); ++column)
            DBVyber->setItem(int(row), int(column), new QTableWidgetItem(selection_.rows[row][column]));
    if (!selection_.rows.empty())
        DBVyber->selectRow(0);
}

namespace {

// The column list does three jobs: it is what is read, the sort order and, through the names in
// the result, what StavVyberu tells the kind of selection by. The casts are there because the code
// and variant are passed as text.
QString SelectionOf(const QString& table, const QString& columns, bool distinct = false)
{
    return QString("SELECT ") + (distinct ? "DISTINCT " : "") + columns + " FROM " + table +
           " WHERE LHC_KOD = CAST(? AS INTEGER) AND LHC_KOD_ID = CAST(? AS INTEGER) ORDER BY " + columns;
}

} // namespace

void TFDtbVyb::ButODDClick()
{
    // POROST holds a row for each stand, so DISTINCT leaves one per compartment. A compartment
    // without stands does not appear.
    Select(SelectionOf("POROST", "ODD, ODD_ID", true));
}

void TFDtbVyb::ButPORClick()
{
    Select(SelectionOf("POROST", "ODD, ODD_ID, DIL, POR"));
}

void TFDtbVyb::ButPSKClick()
{
    Select(SelectionOf("POROST_SKUP", "ODD, ODD_ID, DIL, POR, PSK"));
}

void TFDtbVyb::Button1Click()
{
    Select(SelectionOf("BEZLESI", "ODD, ODD_ID, DIL, POR, BZL, BZL_ID"));
}

void TFDtbVyb::Button2Click()
{
    Select(SelectionOf("JINE_POZ", "ODD, ODD_ID, DIL, POR, JP, JP_ID"));
}

void TFDtbVyb::Vyber(int row)
{
    DBVyber->selectRow(row);
}

// Repeats the last query and returns to the same row. Rows are matched by all their texts, not by
// position, since rows may have come or gone; if the old one is gone, the first row stays
// selected.
void TFDtbVyb::obnov()
{
    if (selectionSql_.isEmpty())
        return;
    const int current = DBVyber->currentRow();
    const QStringList remembered =
        current >= 0 && size_t(current) < selection_.rows.size() ? selection_.rows[size_t(current)] : QStringList();
    Select(selectionSql_);
    for (size_t row = 0; row < selection_.rows.size(); ++row)
        if (!remembered.isEmpty() && selection_.rows[row] == remembered)
            DBVyber->selectRow(int(row));
}

TStavVyberu TFDtbVyb::StavVyberu() const
{
    // The index is checked against selection_ because a table without a current row gives -1.
    const int row = DBVyber->currentRow();
    if (selectionSql_.isEmpty() || row < 0 || size_t(row) >= selection_.rows.size())
        return TStavVyberu::vybranoNic;
    // The kind follows from the columns of the result, not from the button that was pressed.
    return SelectionKind(selection_.columns);
}

CentralPart TFDtbVyb::Selected() const
{
    const int row = DBVyber->currentRow();
    if (row < 0 || size_t(row) >= selection_.rows.size())
        return {};
    // Outside the result the part above is empty, so a caller should look at StavVyberu first.
    return CentralPart(selection_, size_t(row));
}

QString TFDtbVyb::SWhereProLHC(const QString& code, const QString& variant, const QString& identity,
                               TStavVyberu kind) const
{
    // Builds the same kind of condition as the copying and deleting do, then spells it out with
    // its parameters as text. Where the selection gives no condition, the text says that nothing
    // is selected.
    const std::optional<CentralCondition> condition = PartCondition({code, variant, identity}, kind, Selected());
    return condition ? Spelled(condition->sql, condition->parameters) : kNothingSelected;
}

QString TFDtbVyb::SWhere(TStavVyberu kind) const
{
    return SWhereProLHC(LLHC_KOD->text(), LLHC_KOD_ID->text(), {}, kind);
}

bool TFDtbVyb::RadekVLHCExistuje(const QString& code, const QString& variant, const QString& identity,
                                 TStavVyberu kind)
{
    return PartExists(Database(), {code, variant, identity}, kind, Selected());
}

bool TFDtbVyb::PorostMaJednu_PSK_JP_BZL(const QString& code, const QString& variant, const QString& odd,
                                        const QString& identity, const QString& dil, const QString& por)
{
    return StandHasLand(Database(), code, variant, odd, identity, dil, por);
}

QString TFDtbVyb::ODD_IDNove() const
{
    // The ODD_ID under which the part will stand at the destination. With "3" in the label it is
    // "3"; with an empty label the part keeps the ODD_ID of its source row.
    return LODD_ID->text().isEmpty() ? Selected()["ODD_ID"] : LODD_ID->text();
}

PartPlace TFDtbVyb::Own(const QString& identity) const
{
    return {LLHC_KOD->text(), LLHC_KOD_ID->text(), identity};
}

CopyTarget TFDtbVyb::DestinationTarget() const
{
    return {LLHC_KODcopy->text(), LLHC_KOD_IDCopy->text(), LODD_ID->text()};
}

// Empties the destination and takes down the deletion mark, which together make Pending false.
// Deleting the check window through its guarded pointer also nulls that pointer, and a null one is
// no trouble.
void TFDtbVyb::ClearDestination()
{
    for (QLabel* label : {LLHC_KODcopy, LLHC_KOD_IDCopy, LLHC_NAZcopy, LODD_ID, LOdd})
        label->clear();
    LMazano->hide();
    delete FDtbVyb1.data();
}

bool TFDtbVyb::VyberLHCdoKterehoBudesKopirovat()
{
    // Changes made for the former destination are settled before another is chosen. This also
    // clears the labels, so cancelling the dialog below leaves no destination.
    ZaridUkonceniTransAkce();
    TFVybLHCID dialog(LLHC_KOD->text(), LLHC_KOD_ID->text(), this);
    for (;;) {
        // The same dialog comes back after an unknown unit, with its entries kept, so the answer
        // of the round before must be reset.
        dialog.vybrano = false;
        RunModal(dialog);
        if (!dialog.vybrano)
            return false;
        const QString code = dialog.ELHC_KOD->text(), variant = dialog.ELHC_KOD_ID->text();
        const std::optional<QString> name = UnitName(Database(), code, variant);
        if (!name) {
            ShowMessage("Nelze zkopírovat. LHC_KOD " + Quoted(code) + ", LHC_KOD_ID " + Quoted(variant) +
                        " neexistuje. Zadej znovu.");
            continue;
        }
        LLHC_KODcopy->setText(code);
        LLHC_KOD_IDCopy->setText(variant);
        LLHC_NAZcopy->setText(*name);
        delete FDtbVyb1.data();
        return true;
    }
}

// Settles which ODD_ID at the destination the copied rows get. LOdd remembers the compartment
// number asked about last, so that several parts of one compartment can be copied in a row without
// a new question.
void TFDtbVyb::KontrolaODDaODD_ID()
{
    if (StavVyberu() == TStavVyberu::vybranoNic)
        return;
    const QString odd = Selected()["ODD"];
    if (odd == LOdd->text())
        return;
    const QStringList identities =
        CompartmentIdentities(Database(), LLHC_KODcopy->text(), LLHC_KOD_IDCopy->text(), odd);
    if (identities.isEmpty()) {
        LOdd->setText(odd);
        // The destination has no such compartment: an empty label makes ODD_IDNove fall back to
        // the source's ODD_ID.
        LODD_ID->clear();
        return;
    }
    TFVyODDID dialog(this);
    dialog.Ukaz(odd, identities);
    RunModal(dialog);
    LOdd->setText(dialog.LODD->text());
    LODD_ID->setText(dialog.EODD_IDNove->text().trimmed());
}

CopyCount TFDtbVyb::CopyLevels(const QStringList& tables, TStavVyberu kind)
{
    Changing();
    // The source is this window's unit and the selected row, the destination comes from the
    // labels, and skipped rows go into the log through Progress.
    return CopyPart(Database(), tables, Own(), kind, Selected(), DestinationTarget(), Progress());
}

// Copies the selected part, with the tables below it, to the destination unit. A count says how
// the rows fared, and ButMoveClick decides by it; nullopt means that the copy was cancelled or
// refused, and then a move deletes nothing.
std::optional<CopyCount> TFDtbVyb::ButCopyClick()
{
    if (LLHC_KODcopy->text().isEmpty() && !VyberLHCdoKterehoBudesKopirovat())
        return std::nullopt;
    // The copy, its checks and a move's deletion read one moment, which is now unless changes are pending.
    BeginAfresh();
    KontrolaODDaODD_ID();
    const TStavVyberu kind = StavVyberu();
    const QString code = LLHC_KODcopy->text(), variant = LLHC_KOD_IDCopy->text();
    switch (kind) {
    case TStavVyberu::vybranoNic:
        ShowMessage("Chyba při výběru pole");
        return std::nullopt;
    case TStavVyberu::vybranoODD: {
        // A compartment is not tested for beforehand, since it may join one that is there already;
        // rows that do not go in show up in the count.
        const CopyCount count = CopyLevels(StandTablesDown(), kind);
        Status(CopyStatus("oddělění", count));
        return count;
    }
    case TStavVyberu::vybranoPOR: {
        // A stand is copied whole or not at all, so one already at the destination refuses it
        // before a row is written.
        if (RadekVLHCExistuje(code, variant, ODD_IDNove(), TStavVyberu::vybranoPOR)) {
            ShowMessage("Nelze kopírovat, porost už existuje.");
            return std::nullopt;
        }
        const CopyCount count = CopyLevels(StandTablesDown(), kind);
        Status(CopyStatus("porostu", count));
        return count;
    }
    case TStavVyberu::vybranoPSK:
    case TStavVyberu::vybranoBZL:
    case TStavVyberu::vybranoJP:
        break;
    }
    CopyCount count;
    // A group or piece of land needs its stand above it. If the destination lacks the stand, its
    // own POROST row goes first, without the stand's other parts.
    if (!RadekVLHCExistuje(code, variant, ODD_IDNove(), TStavVyberu::vybranoPOR))
        count = CopyLevels({"POROST"}, TStavVyberu::vybranoPOR);
    if (RadekVLHCExistuje(code, variant, ODD_IDNove(), kind)) {
        ShowMessage(kind == TStavVyberu::vybranoPSK   ? "Nelze kopírovat, PSK už existuje."
                    : kind == TStavVyberu::vybranoBZL ? "Nelze kopírovat, BZL už existuje."
                                                      : "Nelze kopírovat, JP už existuje.");
        return std::nullopt;
    }
    const CopyCount part = kind == TStavVyberu::vybranoPSK   ? CopyLevels(GroupTablesDown(), kind)
                           : kind == TStavVyberu::vybranoBZL ? CopyLevels({"BEZLESI"}, kind)
                                                             : CopyLevels({"JINE_POZ"}, kind);
    // One stand row and three group rows make four copied. A stand row that was skipped or fell
    // back counts as well, and so also stops the deletion of a move.
    count.copied += part.copied;
    count.skipped += part.skipped;
    count.fellBack += part.fellBack;
    // The stand's own row that went with it counts too.
    Status(CopyStatus(kind == TStavVyberu::vybranoPSK   ? "porostní skupiny"
                      : kind == TStavVyberu::vybranoBZL ? "bezlesí"
                                                        : "jiného pozemku",
                      count));
    return count;
}

void TFDtbVyb::ButMoveClick()
{
    const std::optional<CopyCount> copied = ButCopyClick();
    // Cancelled or refused, with the reason shown already where there was one.
    if (!copied)
        return;
    // The source goes only when all of it is in the destination as chosen: a refused row, or one that fell
    // back to compartment -1, would otherwise be lost or land elsewhere.
    if (copied->skipped > 0 || copied->fellBack > 0) {
        ShowMessage("Ne všechny řádky se podařilo zkopírovat tak, jak byly vybrány (viz protokol); v LHC " +
                    LLHC_KOD->text() + "-" + LLHC_KOD_ID->text() + " nebylo nic smazáno.");
        return;
    }
    // The selected row is still the one that was copied, so the deletion hits the same part, land
    // included.
    Smaz(true);
}

void TFDtbVyb::ButDeleteClick()
{
    Smaz(true);
}

void TFDtbVyb::ButDeleteBezBZLClick()
{
    Smaz(false);
}

void TFDtbVyb::DeleteLevels(const QStringList& tables, TStavVyberu kind)
{
    Changing();
    // What is deleted is also noted in Removed(), which the commit needs later.
    DeletePart(Database(), tables, Own(), kind, Selected(), Progress(), Removed());
}

// Offers to delete a stand that has no group, bare land or other land left. It reads within the
// open transaction, so what was deleted a moment ago no longer counts; a stand with something left
// is passed over without a question.
void TFDtbVyb::NabidniPorost(const QString& odd, const QString& identity, const QString& dil, const QString& por)
{
    const QString code = LLHC_KOD->text(), variant = LLHC_KOD_ID->text();
    if (PorostMaJednu_PSK_JP_BZL(code, variant, odd, identity, dil, por))
        return;
    TdotazF1 question(this);
    question.Label1->setText("Porost  " + odd + dil + por + "  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ.");
    question.Label2->setText("Mám jej smazat ?");
    RunModal(question);
    if (!question.odpoved)
        return;
    // The stand is dressed up as a query result of one row, so that PartCondition treats it like a
    // selection. It need not be the selected row: Smaz also goes through the stands of a whole
    // compartment.
    CentralRows stand{{"ODD", "ODD_ID", "DIL", "POR"}, {{odd, identity, dil, por}}};
    const CentralPart part(stand, 0);
    const std::optional<CentralCondition> condition = PartCondition(Own(), TStavVyberu::vybranoPOR, part);
    Changing();
    for (const char* table : {"POROST", "PREKRYV"})
        Removed().Delete(Database(), table, *condition);
    // What a colleague adds under the stand meanwhile would be left under none.
    for (const QString& table : GroupTablesToDelete() + QStringList{"BEZLESI", "JINE_POZ"})
        Removed().Watch(table, *condition);
}

// Deletes the selected part. With vcetneBZLaJP false only the forest land goes, and stands left
// empty by that are offered for deletion.
void TFDtbVyb::Smaz(bool vcetneBZLaJP)
{
    // The mark is more than a display: Pending reads it, so it is set before the first row goes
    // and stays even if the deletion fails halfway.
    LMazano->show();
    BeginAfresh();
    const TStavVyberu kind = StavVyberu();
    const CentralPart part = Selected();
    const auto offerStand = [&] { NabidniPorost(part["ODD"], part["ODD_ID"], part["DIL"], part["POR"]); };
    // The groups go first, then the tables of the stand, but those only with the flag. Without it
    // the stands remain, and the cases below offer them.
    const auto deleteStandDown = [&] {
        DeleteLevels(GroupTablesToDelete(), kind);
        if (vcetneBZLaJP)
            DeleteLevels(StandTablesToDelete(), kind);
        Status(" ");
    };
    switch (kind) {
    case TStavVyberu::vybranoNic:
        ShowMessage("Chyba při výběru pole");
        return;
    case TStavVyberu::vybranoODD:
        deleteStandDown();
        if (!vcetneBZLaJP) {
            // The selection names only the compartment, so the stands left in it are read here and
            // offered one at a time, each with its own question.
            const CentralRows stands = Database().Query(
                "SELECT DIL, POR FROM POROST WHERE LHC_KOD = CAST(? AS INTEGER) AND LHC_KOD_ID = CAST(? AS "
                "INTEGER) AND ODD = CAST(? AS INTEGER) AND ODD_ID = CAST(? AS INTEGER) ORDER BY DIL, POR",
                {LLHC_KOD->text(), LLHC_KOD_ID->text(), part["ODD"], part["ODD_ID"]});
            for (size_t row = 0; row < stands.rows.size(); ++row)
                NabidniPorost(part["ODD"], part["ODD_ID"], stands.Text(row, "DIL"), stands.Text(row, "POR"));
        }
        obnov();
        Status("Hotovo - Mazání oddělění proběhlo.");
        return;
    case TStavVyberu::vybranoPOR:
        deleteStandDown();
        if (!vcetneBZLaJP)
            offerStand();
        obnov();
        Status("Hotovo - Mazání porostu proběhlo.");
        return;
    case TStavVyberu::vybranoPSK:
        // The flag plays no part for a group: it is forest land, and both delete buttons do the
        // same.
        DeleteLevels(GroupTablesToDelete(), kind);
        Status(" ");
        obnov();
        offerStand();
        Status("Hotovo - Mazání porostní skupiny proběhlo.");
        return;
    case TStavVyberu::vybranoBZL:
    case TStavVyberu::vybranoJP: {
        const bool land = kind == TStavVyberu::vybranoBZL;
        // The button for forest land alone refuses a row that is bare land or other land.
        if (!vcetneBZLaJP) {
            ShowMessage(land ? "Bezlesí není porostní půda." : "Jiný pozemek není porostní půda.");
            return;
        }
        DeleteLevels({land ? "BEZLESI" : "JINE_POZ"}, kind);
        obnov();
        // The stand may just have lost its last part; NabidniPorost asks only in that case.
        offerStand();
        Status(land ? "Hotovo - Mazání bezlesí proběhlo." : "Hotovo - Mazání jiného pozemku proběhlo.");
        return;
    }
    }
}

// Goes by the labels and not by changed_: a chosen destination or a shown deletion mark is enough,
// so the question comes even when a destination was chosen and nothing copied yet. A check window
// exists only with a destination, so its deletions are covered too.
bool TFDtbVyb::Pending() const
{
    return LHP_DATABASE.IsConnected() && (!LLHC_KODcopy->text().isEmpty() || !LMazano->isHidden());
}

// Commits the pending changes. It returns normally only after the commit; otherwise it sets the
// state and status that fit the failure and throws on, so that the callers skip Ended. The first
// two failures leave the transaction, destination and log alone for another try; the others clear
// what was pending.
void TFDtbVyb::Keep()
{
    ShowMessage("Bude provedeno definitvní zapsání změn z poslední transakce. Pokud tomu chces zabránit, "
                "musíš ihned násilně přerusit aplikaci.");
    try {
        // removed_ brings along the deletions and the conditions noted with Watch; the callback
        // shows in the status line what the commit is waiting for.
        CommitRemovals(LHP_DATABASE, removed_, [this](const QString& waiting) { Status(waiting); });
    } catch (const CentralHoldNotGot&) {
        // Nothing was lost: the changes wait for the next "ANO".
        Status("Změny z poslední transakce zatím nebyly uloženy a čekají.");
        throw;
    } catch (const CentralConflict&) {
        // The hold met a colleague who waited for this transaction: the server refused the hold alone.
        Status("Změny z poslední transakce zatím nebyly uloženy a čekají.");
        throw;
    } catch (const CentralCommitUnanswered&) {
        // The server may still make the commit once it goes on: the window tells no outcome, and its list shows
        // the database as it stands, on a connection of its own.
        Settled();
        // Ended will not run after the throw, so the destination is cleared here. With it and the
        // mark gone, Guarded does not put its own status over the one set below.
        ClearDestination();
        obnov();
        Status("Nelze zjistit, zda server změny z poslední transakce uložil; seznam ukazuje databázi, jak nyní "
               "je.");
        throw;
    } catch (const CentralCommitCutOff&) {
        // The commit went out and the connection ended before its answer: the window tells no outcome. It logs
        // in again at its next look at the database.
        Settled();
        ClearDestination();
        Status("Nelze zjistit, zda server změny z poslední transakce uložil.");
        throw;
    } catch (const CentralConnectionLost& lost) {
        // The connection ended before the commit went out, and the server has rolled the transaction back
        // with it. The window logs in again at its
        // next look at the database.
        Settled();
        ClearDestination();
        Status("Změny z poslední transakce nebyly uloženy.");
        // Thrown anew with a second sentence, because the text of the error is what the user gets
        // to see.
        throw CentralConnectionLost(lost.Text() + "\nZměny z poslední transakce nebyly uloženy.");
    } catch (const CentralWorkLost&) {
        // Nothing of the transaction is kept: the window shows the database as it now stands.
        Settled();
        ClearDestination();
        obnov();
        Status("Změny z poslední transakce nebyly uloženy.");
        throw;
    }
    Settled();
    Status("provedeno definitvní zapsání změn z poslední transakce.");
}

// The order matters: changed_ is reset only after a rollback that succeeded, and obnov comes after
// that, since BeginAfresh then ends the old reading and the list shows the restored rows.
void TFDtbVyb::TakeBack()
{
    LHP_DATABASE.Rollback();
    Settled();
    obnov();
    Status("Změny z poslední transakce byly opět smazány.");
}

// The log and the destination belong to one transaction and go with it. This is called only after
// Keep or TakeBack has succeeded, or when nothing was pending.
void TFDtbVyb::Ended()
{
    ClearDestination();
    RichEdit1->clear();
}

// Ends the transaction, asking first if something is pending. Anything but "ANO", including
// closing the question, takes the changes back.
void TFDtbVyb::ZaridUkonceniTransAkce()
{
    if (!LHP_DATABASE.IsConnected())
        return;
    if (Pending()) {
        TFUkonTrans dialog(this);
        RunModal(dialog);
        if (dialog.vybrano)
            Keep();
        else
            TakeBack();
    } else {
        // Nothing waits for an answer, so the commit just ends the transaction.
        LHP_DATABASE.Commit();
        Settled();
    }
    Ended();
}

namespace {

/// The selection windows open on their units; a check window works in its opener's transaction.
std::vector<TFDtbVyb*> SelectionWindows()
{
    std::vector<TFDtbVyb*> windows;
    // A check window appears here too, as the Qt::Window flag makes it top-level in spite of its
    // parent; callers leave it out by check_.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<TFDtbVyb*>(widget))
            windows.push_back(window);
    }
    return windows;
}

} // namespace

// Asks about each window with pending changes in turn. False stops the program from ending, but
// windows already answered for stay committed or rolled back.
bool TFDtbVyb::ConfirmQuit()
{
    for (TFDtbVyb* window : SelectionWindows()) {
        // A check window has no transaction of its own, so its opener is asked instead.
        if (window->check_ || !window->Pending())
            continue;
        // Brought to the front so that the user sees which changes the question is about.
        window->showNormal();
        window->raise();
        window->activateWindow();
        const Answer answer = Ask(window->windowTitle() + ": změny z poslední transakce nejsou definitivně "
                                  "zapsány.\nProvést definitivně změny?\n(Ne - žádná ze změn nebude provedena)",
                                  {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel);
        if (answer == Answer::Cancel)
            return false;
        // Guarded swallows the exception of a failed commit or rollback. The flag is set as the
        // last step, so it stays false then and the program does not end.
        bool ended = false;
        window->Guarded([&] {
            if (answer == Answer::Yes)
                window->Keep();
            else
                window->TakeBack();
            window->Ended();
            ended = true;
        });
        if (!ended)
            return false;
    }
    return true;
}

// Uses the same test as ConfirmQuit, so the windows named here are those that would be asked
// about.
QStringList TFDtbVyb::PendingWork()
{
    QStringList work;
    for (TFDtbVyb* window : SelectionWindows()) {
        if (!window->check_ && window->Pending())
            work << "změny transakce okna " + window->windowTitle();
    }
    return work;
}

void TFDtbVyb::ButTransClick()
{
    ZaridUkonceniTransAkce();
}

void TFDtbVyb::ButDestinLHCClick()
{
    // There is one check window at a time; a second press brings it back to the front.
    if (FDtbVyb1) {
        FDtbVyb1->showNormal();
        FDtbVyb1->raise();
        FDtbVyb1->activateWindow();
        return;
    }
    if (LLHC_KODcopy->text().isEmpty() && !VyberLHCdoKterehoBudesKopirovat())
        return;
    auto* check = new TFDtbVyb(this);
    // These are set before the first query: Owner() must already lead to the opener, or the query
    // would look for a connection of the check window's own.
    check->check_ = true;
    check->shown_ = true;
    check->FDtbVybPuvodni = this;
    check->LLHC_KOD->setText(LLHC_KODcopy->text());
    check->LLHC_KOD_ID->setText(LLHC_KOD_IDCopy->text());
    check->LLHC_NAZ->setText(LLHC_NAZcopy->text());
    check->setWindowTitle("Kontrola " + LLHC_KODcopy->text() + "-" + LLHC_KOD_IDCopy->text() + " " +
                          LLHC_NAZcopy->text());
    // Ending the transaction, copying and moving are left to the opener. The delete buttons stay
    // and work in the opener's transaction.
    for (QPushButton* button : {check->ButTrans, check->ButMove, check->ButCopy, check->ButDestinLHC})
        button->hide();
    // Stored before the query, so that if the transaction is lost in it, ClearDestination finds
    // the check window and deletes it.
    FDtbVyb1 = check;
    check->ButODDClick();
    check->show();
}

} // namespace kib
