#pragma once

#include "app/codelists/central/central_connection.h"
#include "app/storage/unit/central_dialogs.h"
#include "app/storage/unit/central_source.h"

#include "app/storage/unit/central_table_view.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace kib {

/// "Seznam LHC": the units of the central plan database, which it copies into a second database, renumbers
/// and deletes, and opens selection windows on. It keeps its own connection for as long as it is open, and
/// holds each table of the database for looking through a unit's rows, linked as master and detail.
class TFDtbVyb;

class TFU_DTB_LES : public QWidget {
public:
    explicit TFU_DTB_LES(QWidget* parent = nullptr);
    ~TFU_DTB_LES() override;

    /// Logs in when needed and lists the units; false when the login was given up.
    bool OtevriLHC();
    /// Lists the units again, standing on the first whose code pair is not less than the one given.
    void nastavQuLHC(const QString& code, const QString& variant);

    void KopirujLHC();
    void PrecislujLHC();
    void ZrusLHC();
    /// "LHC výběry": a selection window on the current unit, unless one is open on it.
    TFDtbVyb* LHCVybery();
    /// "VybČárka": lists the stand groups whose text holds an apostrophe, with a condition line for each in the
    /// log; pressed again, shows the unit list.
    void VybCarka();
    /// "OprČarka": looks the stand groups that "VybČárka" found up once more, one by one; changes nothing.
    void OprCarka();

    // The tables of the database, for looking through a unit's rows.
    /// Logs in when needed and opens the unit list and the eleven detail tables.
    void OtevriTabulky();
    /// Links each table to the one above it, down to damage and the parcels of other land.
    void NastavVazbyVTabulkach();
    /// Links every table to the unit list.
    void NastavVazbyVTabulkachProLHC();
    /// As NastavVazbyVTabulkachProLHC, but species follow their storey and damage their species.
    void NastavVazbyVTabulkachProDreviny();
    void ZrusVazbyVTabulkach();
    /// Empties the eleven detail tables of the whole database, under exclusive use.
    void VyprazdniTabulky();
    /// Makes TBKoIDC1.DB in the program's folder anew, with the storeys and species of the current unit, and
    /// leaves `TBKonIDC` open on it.
    void TabulkaDrevinychRad1(Dataset& TBKonIDC);
    /// Closes the tables, commits and disconnects.
    void ZavriTabulky();
    /// Moves a table to a row; its details follow.
    void PosunTabulku(CentralTableObject& table, int row);
    /// The eleven detail tables, in the order they are opened.
    std::vector<CentralTableObject*> DetailTables();

    /// The unit it stands on; nothing in an empty list.
    std::optional<CentralUnitKey> Current() const;

    QTableWidget* GU_LHC;
    QPushButton* ButLHCVybery;
    QPushButton* Button6;
    QPushButton* ButCopyLHC;
    QPushButton* Button3;
    QPushButton* Button5;
    QPushButton* Button4;
    QPushButton* Button7;
    /// "Zobraz bez vazeb" and "EDITOR", hidden.
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* Edit1;
    QPlainTextEdit* RichEdit1;
    /// The stand-group listings, shown in place of the unit grid.
    QTableView* DBGrid1;
    CentralRowsModel Query1;
    int pocPDtbVyb = 0;

    CentralTableObject TU_LHC{"TU_LHC", "LHC"};
    CentralTableObject TU_MAJETEK{"TU_MAJETEK", "MAJETEK"};
    CentralTableObject TU_POROST{"TU_POROST", "POROST"};
    CentralTableObject TU_PREKRYV{"TU_PREKRYV", "PREKRYV"};
    CentralTableObject TU_POROST_SKUP{"TU_POROST_SKUP", "POROST_SKUP"};
    CentralTableObject TU_ETAZ{"TU_ETAZ", "ETAZ"};
    CentralTableObject TU_DREVINA{"TU_DREVINA", "DREVINA"};
    CentralTableObject TU_SKODY{"TU_SKODY", "SKODY"};
    CentralTableObject TU_DREV_ZALES{"TU_DREV_ZALES", "DREV_ZALES"};
    CentralTableObject TU_BEZLESI{"TU_BEZLESI", "BEZLESI"};
    CentralTableObject TU_JINE_POZ{"TU_JINE_POZ", "JINE_POZ"};
    CentralTableObject TU_PARC_PL_JP{"TU_PARC_PL_JP", "PARC_PL_JP"};

    CentralConnection LHP_DATABASE;
    CentralConnection NOVA_DATABASE;

private:
    void Status(const QString& text);
    /// Logs in again with what the last login took, else asks.
    bool Reconnect();
    /// After a command whose commit nobody can tell the outcome of: lists the units as the database now has
    /// them, standing near this one, when the last login logs in again without asking.
    void ShowAsItNowStands(const CentralUnitKey& unit);
    /// The same for the tables, which are opened again as the database now has them.
    void ShowTablesAsTheyNowStand();
    /// Links a table to the unit list, or to its master by the master's key.
    void LinkToList(CentralTableObject& table);
    void LinkTo(CentralTableObject& table, CentralTableObject& master);
    /// Closes the tables and links all but the parcels to the unit list.
    void LinkAllToList();
    void ShowListing(bool shown);
    std::vector<QStringList> apostropheKeys_;
    QString CurrentName() const;
    /// The code pair from "Zadej LHC" until `refused` has no objection; nothing when cancelled.
    std::optional<CentralUnitKey> AskCodes(const std::function<QString(const CentralUnitKey&)>& refused);
};

/// Shows "Seznam LHC", modeless; the window frees itself when closed.
void ShowCentralUnitList();

void RegisterCentralWindow();

} // namespace kib
