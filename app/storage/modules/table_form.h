#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace kib {

class Database;
class Dataset;

/// A text above a grid in which the user fills in a new table.
class TTabulkaForm : public QDialog {
public:
    /// Offers the table's columns and one blank row, and another whenever the last is used.
    explicit TTabulkaForm(Dataset& table, QWidget* parent = nullptr);

    /// However the window is closed, the rows that were entered go into the table. It stays open while one of
    /// them does not fit.
    void done(int result) override;

    QLabel* Label1;
    QTableWidget* DBGrid1;

private:
    void PostRows();

    Dataset& table_;
};

/// Creates those of the tables ORGUR1 to ORGUR`levels` that a Paradox decree folder lacks, and has the user
/// fill in the first two. A table that is there is never replaced.
void CreateMissingOrganisationLevels(const std::shared_ptr<Database>& decree, int levels);

} // namespace kib
