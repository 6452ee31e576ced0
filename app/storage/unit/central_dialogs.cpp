/*
 * Three small dialogs around copying and deleting in the central database. A caller builds one,
 * runs it modally and then reads its public members. The first two set vybrano only from their
 * confirming button, so cancelling, Escape and closing the window all leave it false; the third
 * has no such flag, and its entry is read however it closes.
 */
#include "app/storage/unit/central_dialogs.h"

#include "platform/core/prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
    // The trimmed texts are written back because the caller reads the edits themselves.
    ELHC_KOD->setText(ELHC_KOD->text().trimmed());
    ELHC_KOD_ID->setText(ELHC_KOD_ID->text().trimmed());
    bool codeOk = false, variantOk = false;
    // Converted only as a test, the number being dropped: "12" passes, while "12a" and an empty
    // entry fail and keep the dialog open.
    ELHC_KOD->text().toInt(&codeOk);
    ELHC_KOD_ID->text().toInt(&variantOk);
    if (!codeOk || !variantOk) {
        ShowMessage("Zadání není v pořádku.");
        return;
    }
    vybrano = true;
    accept();
}

TFUkonTrans::TFUkonTrans(QWidget* parent)
    : QDialog(parent), ButOK(new QPushButton("ANO - provést definitivně změny")),
      ButStorno(new QPushButton("NE - žádná ze změn nebude provedena"))
{
    setWindowTitle("Ukončení transakce");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ButOK);
    layout->addWidget(ButStorno);
    // Enter declines, so permanent changes need a deliberate press of the other button.
    ButStorno->setDefault(true);
    connect(ButOK, &QPushButton::clicked, this, [this] {
        vybrano = true;
        accept();
    });
    connect(ButStorno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFUkonTrans::showEvent(QShowEvent* event)
{
    // A dialog that is shown again must not carry over the "ANO" of the time before.
    vybrano = false;
    QDialog::showEvent(event);
}

TFVyODDID::TFVyODDID(QWidget* parent)
    : QDialog(parent), LODD(new QLabel), DBGrid1(new QTableWidget(0, 1)), EODD_IDNove(new QLineEdit),
      Button1(new QPushButton("OK"))
{
    setWindowTitle("Výběr ODD_ID");
    DBGrid1->setHorizontalHeaderLabels({"ODD_ID"});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* found = new QHBoxLayout;
    found->addWidget(new QLabel("Byla nalezena oddělení :"));
    found->addWidget(LODD);
    found->addStretch();
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel("Nové nahrávat s ODD_ID:"));
    entry->addWidget(EODD_IDNove);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(found);
    layout->addWidget(new QLabel("s níže uvedenými  ID:"));
    layout->addWidget(DBGrid1);
    layout->addLayout(entry);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(320, 300);
}

void TFVyODDID::Ukaz(const QString& compartment, const QStringList& identities)
{
    LODD->setText(compartment);
    // The rows must exist before setItem can place anything in them; the table then owns the
    // items.
    DBGrid1->setRowCount(int(identities.size()));
    for (int row = 0; row < identities.size(); ++row)
        DBGrid1->setItem(row, 0, new QTableWidgetItem(identities[row]));
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    EODD_IDNove->setText(identities.value(0));
}

} // namespace kib
