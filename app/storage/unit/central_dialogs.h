#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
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

/// "Ukončení transakce": whether the changes of a window's transaction become permanent. Only "ANO" says
/// yes; closing the window declines.
class TFUkonTrans : public QDialog {
public:
    explicit TFUkonTrans(QWidget* parent = nullptr);

    QPushButton* ButOK;
    QPushButton* ButStorno;
    bool vybrano = false;

protected:
    void showEvent(QShowEvent* event) override;
};

/// "Výběr ODD_ID": the destination has compartments of this number; copied rows join the one whose ODD_ID
/// the user leaves in the entry. Whatever the entry and the number hold when it closes is the answer.
class TFVyODDID : public QDialog {
public:
    explicit TFVyODDID(QWidget* parent = nullptr);

    /// Lists the identities found and offers the first.
    void Ukaz(const QString& compartment, const QStringList& identities);

    QLabel* LODD;
    QTableWidget* DBGrid1;
    QLineEdit* EODD_IDNove;
    QPushButton* Button1;
};

} // namespace kib
