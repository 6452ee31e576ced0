#pragma once

#include <QDialog>

class QTableWidget;

namespace kib {

class TLesniCelek;
class Tmajetky;

/// The owners of a unit in a grid, one row each with its areas, fellings and stock, and a last row of the
/// totals. The planner loads the selected owner with exactly its parts of the plan.
class OwnersDialog : public QDialog {
public:
    explicit OwnersDialog(TLesniCelek& unit, QWidget* parent = nullptr);

    QTableWidget* Table() const { return table_; }
    /// The owner of the selected row; null on the totals.
    Tmajetky* Selected() const;
    /// Loads the selected owner as the unit's owner and tells what it brought.
    void LoadSelected();

private:
    void Fill();

    TLesniCelek& unit_;
    QTableWidget* table_;
};

/// Builds the unit's owner list and shows it.
void UkazMajitele(TLesniCelek& unit);

void RegisterOwnersDialog();

} // namespace kib
