#pragma once

#include "app/codelists/central/central_parts.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kib {

/// "Výběry": a window on one unit of the central plan database. It lists the unit's compartments, stands,
/// stand groups, non-forest and other land, and copies, moves or deletes the selected part, with all that
/// hangs under it, into or from another unit of the same database. Everything it changes stays in one open
/// transaction of its own connection until the planner ends it and says whether to keep it.
///
/// That transaction reads the database as it stood at its first statement, with the planner's own changes on
/// top, so that a copy, which reads table after table, takes each part whole from one moment: a colleague's
/// commit between the stands and their storeys would otherwise give storeys without their group or a group
/// without its storeys. While nothing is changed yet, every listing and copy begins a transaction afresh and
/// so sees what colleagues have committed until then.
///
/// A second window of the same class, the check window, shows the destination unit through the first
/// window's connection, so it sees the changes that are not committed yet.
class TFDtbVyb : public QWidget {
public:
    explicit TFDtbVyb(QWidget* parent = nullptr);
    ~TFDtbVyb() override;

    /// The window's unit and its caption "Výběry code-variant name"; the login is that of `list`.
    void Nastav(const QString& code, const QString& variant, const QString& name, const CentralConnection& list);
    /// Whether the window can connect under its name "ORAC" + code + "I" + variant; false, with a message,
    /// when another window holds that unit.
    bool lzePripojit();

    TStavVyberu StavVyberu() const;
    /// The condition of the selected part in that unit under that ODD_ID; "Nic není vybráno." when nothing is
    /// selected.
    QString SWhereProLHC(const QString& code, const QString& variant, const QString& identity,
                         TStavVyberu kind) const;
    QString SWhere(TStavVyberu kind) const;
    bool RadekVLHCExistuje(const QString& code, const QString& variant, const QString& identity,
                           TStavVyberu kind);
    bool PorostMaJednu_PSK_JP_BZL(const QString& code, const QString& variant, const QString& odd,
                                  const QString& identity, const QString& dil, const QString& por);
    /// The ODD_ID that copied rows end up with: the settled one, else the selected row's own.
    QString ODD_IDNove() const;

    void KontrolaODDaODD_ID();
    bool VyberLHCdoKterehoBudesKopirovat();
    void ZaridUkonceniTransAkce();
    void obnov();

    /// Whether copies or deletions of the open transaction wait for the planner's "ANO" or "NE".
    bool Pending() const;
    /// Before the program ends: asks of each selection window whose changes are pending whether to keep them
    /// ("ANO", as "Ukonči transakci" keeps them), take them back or stay, and does it. False when the planner
    /// stays, or when a change could not be kept: the program then goes on, and the window tells why.
    static bool ConfirmQuit();
    /// What an end of the program without questions would lose: "změny transakce okna Výběry 417-0 Březina"
    /// for each window whose changes are pending.
    static QStringList PendingWork();

    /// The selection buttons.
    void ButODDClick();
    void ButPORClick();
    void ButPSKClick();
    void Button1Click();
    void Button2Click();
    /// Copies the selected part into the destination; what was copied, nothing when the copy was not carried
    /// out (no destination, nothing selected, the part exists there).
    std::optional<CopyCount> ButCopyClick();
    void ButMoveClick();
    void ButDeleteClick();
    void ButDeleteBezBZLClick();
    void ButDestinLHCClick();
    void ButTransClick();
    void Smaz(bool vcetneBZLaJP);

    /// Selects a row of the grid.
    void Vyber(int row);

    QLabel* LLHC_KOD;
    QLabel* LLHC_KOD_ID;
    QLabel* LLHC_NAZ;
    QLabel* LLHC_KODcopy;
    QLabel* LLHC_KOD_IDCopy;
    QLabel* LLHC_NAZcopy;
    QLabel* LOdd;
    QLabel* LODD_ID;
    QLabel* LMazano;
    QTableWidget* DBVyber;
    QLineEdit* InfoEdit;
    QPlainTextEdit* RichEdit1;
    QPushButton* ButODD;
    QPushButton* ButPOR;
    QPushButton* ButPSK;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* ButCopy;
    QPushButton* ButMove;
    QPushButton* ButDelete;
    QPushButton* ButDeleteBezBZL;
    QPushButton* ButDestinLHC;
    QPushButton* ButTrans;

    /// The window's own connection; a check window uses its opener's.
    CentralConnection LHP_DATABASE;
    QPointer<TFDtbVyb> FDtbVyb1;
    QPointer<TFDtbVyb> FDtbVybPuvodni;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString ConnectionName() const;
    CentralConnection& Database();
    CentralProgress Progress();
    void Status(const QString& text);
    void Select(const QString& sql);
    CentralPart Selected() const;
    PartPlace Own(const QString& identity = {}) const;
    CopyTarget DestinationTarget() const;
    void ClearDestination();
    /// Offers the stand for deletion when it has nothing left under it.
    void NabidniPorost(const QString& odd, const QString& identity, const QString& dil, const QString& por);
    CopyCount CopyLevels(const QStringList& tables, TStavVyberu kind);
    void DeleteLevels(const QStringList& tables, TStavVyberu kind);
    void FormShow();
    void FormClose();
    /// Runs a button's work; a failed statement is shown and the transaction stays open.
    void Guarded(const std::function<void()>& work);
    /// The window whose connection and transaction this one works in: itself, or a check window's opener.
    TFDtbVyb* Owner();
    /// Ends the transaction when it holds no change, so that what follows reads the database as it is now.
    void BeginAfresh();
    /// Marks the transaction as holding changes, before a statement that may make them.
    void Changing();
    /// What the open transaction has taken away, which its commit looks under for colleagues' rows.
    RemovedParts& Removed();
    /// The transaction has ended: nothing of it is pending.
    void Settled();
    /// "ANO": makes the open transaction's changes permanent, or throws what kept them from it.
    void Keep();
    /// "NE": takes the open transaction's changes back.
    void TakeBack();
    /// The window's transaction has ended: the destination, the check window and the log go with it.
    void Ended();

    bool shown_ = false;
    bool check_ = false;
    bool named_ = false;
    /// Whether the open transaction may hold changes: a copy or deletion has run since it began.
    bool changed_ = false;
    RemovedParts removed_;
    Login login_;
    CentralRows selection_;
    QString selectionSql_;
};

} // namespace kib
