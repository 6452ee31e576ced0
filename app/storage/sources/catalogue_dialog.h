#pragma once

#include <QDialog>

class QTableWidget;

namespace kib {

class TLesniCelek;
class TpolozkaSeznamuCelku;
class TpolozkaSeznamuCelkuMN;

/// The plans on this computer as a list: the planner searches the drives for more, and opens one.
class CatalogueDialog : public QDialog {
public:
    explicit CatalogueDialog(TpolozkaSeznamuCelkuMN& catalogue, QWidget* parent = nullptr);

    /// The entry of the selected row, or null.
    TpolozkaSeznamuCelku* Selected() const;
    /// Searches the drives, gives each entry found its auxiliary folder, and lists the catalogue anew.
    void SearchDrives();

    QTableWidget* Table() const { return table_; }

private:
    void Fill();

    TpolozkaSeznamuCelkuMN& catalogue_;
    QTableWidget* table_;
};

/// Shows the catalogue; the entry that the planner opens, or null.
TpolozkaSeznamuCelku* VyberZKatalogu(TpolozkaSeznamuCelkuMN& catalogue);

/// Opens the entry's plan as a unit of the world's object model, which keeps the entry with it. Null, with a
/// message, when its folder holds no plan.
TLesniCelek* OtevriLesniCelek(TpolozkaSeznamuCelku& item);

void RegisterCatalogueDialog();

} // namespace kib
