/*
 * Creates the ORGUR tables that a decree folder lacks and lets the user type in their first rows.
 * CreateMissingOrganisationLevels makes a table, opens a dataset on it and runs the form over it.
 * Closing the form leads through done to PostRows, which carries the grid's text into the dataset
 * in one transaction, so the dataset must stay open while the form is in use.
 */
#include "app/storage/modules/table_form.h"

#include "app/storage/schema/decree_schema.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kib {

TTabulkaForm::TTabulkaForm(Dataset& table, QWidget* parent)
    : QDialog(parent), Label1(PlainLabel()), DBGrid1(new QTableWidget(1, table.FieldCount())), table_(table)
{
    setWindowTitle("Tabulka");
    for (int column = 0; column < table.FieldCount(); ++column)
        DBGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem(table.FieldAt(column).Name()));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row) {
        if (row == DBGrid1->rowCount() - 1)
            DBGrid1->insertRow(row + 1);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1);
    resize(480, 360);
}

void TTabulkaForm::done(int result)
{
    try {
        // PostRows reads only the grid's items, so text still in an open cell editor has to be put
        // there first.
        CommitOpenEditor(*DBGrid1);
        PostRows();
        QDialog::done(result);
    } catch (const TableError& error) {
        ShowError(error.Text());
    }
}

void TTabulkaForm::PostRows()
{
    Transaction transaction(*table_.GetDatabase());
    for (int row = 0; row < DBGrid1->rowCount(); ++row) {
        for (int column = 0; column < DBGrid1->columnCount(); ++column) {
            const QTableWidgetItem* cell = DBGrid1->item(row, column);
            if (!cell || cell->text().isEmpty())
                continue;
            // A row is begun at its first filled cell, so blank rows, such as the last one, add
            // nothing.
            if (!table_.Editing())
                table_.Append();
            table_.FieldAt(column).SetString(cell->text());
        }
        table_.PostIfEditing();
    }
    transaction.Commit();
    // The rows are stored now; left in the grid, another call would add them again.
    DBGrid1->setRowCount(0);
}

void CreateMissingOrganisationLevels(const DatabasePtr& decree, int levels)
{
    const QStringList requests = {"Zapiš čiselník správ( lesních závodů ).", "Zapiš čiselník revírů"};
    for (int level = 1; level <= levels; ++level) {
        const TableSchema& schema = *FindDecreeSchema(PlanForm::Paradox, "ORGUR" + QString::number(level));
        if (decree->HasTable(schema.name))
            continue;
        decree->CreateTable(schema);
        // Levels from 3 on have no request text: their tables are created and left empty.
        if (level > requests.size())
            continue;
        Dataset table(decree, schema.name);
        table.Open();
        TTabulkaForm form(table);
        form.Label1->setText(requests[level - 1]);
        RunModal(form);
        table.Close();
    }
}

} // namespace kib
