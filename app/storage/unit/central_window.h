#pragma once

#include "app/codelists/central/central_connection.h"
#include "app/storage/unit/central_source.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kib {

/// "Zadej LHC": a unit's code pair. "OK" takes the entries without blanks, and refuses what is not two whole
/// numbers.
class TFVybLHCID : public QDialog {
public:
    TFVybLHCID(const QString& code, const QString& variant, QWidget* parent = nullptr);

    QLineEdit* ELHC_KOD;
    QLineEdit* ELHC_KOD_ID;
    QPushButton* ButOK;
    QPushButton* ButStorno;
    bool vybrano = false;

private:
    void ButOKClick();
};

/// "Seznam LHC": the units of the central plan database, which it copies into a second database, renumbers
/// and deletes. It keeps its own connection for as long as it is open.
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

    /// The unit it stands on; nothing in an empty list.
    std::optional<CentralUnitKey> Current() const;

    QTableWidget* GU_LHC;
    QPushButton* Button6;
    QPushButton* ButCopyLHC;
    QPushButton* Button3;
    QPushButton* Button5;
    QLineEdit* Edit1;
    QPlainTextEdit* RichEdit1;

    CentralConnection LHP_DATABASE;
    CentralConnection NOVA_DATABASE;

private:
    void Status(const QString& text);
    QString CurrentName() const;
    /// The code pair from "Zadej LHC" until `refused` has no objection; nothing when cancelled.
    std::optional<CentralUnitKey> AskCodes(const std::function<QString(const CentralUnitKey&)>& refused);
};

/// Shows "Seznam LHC", modeless; the window frees itself when closed.
void ShowCentralUnitList();

void RegisterCentralWindow();

} // namespace kib
