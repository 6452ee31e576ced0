/*
 * Lets the planner pick a plan from the catalogue and opens it as a forest unit in the world's
 * object model. Fill copies the entries into a table whose row numbers are the catalogue's
 * indices, and Selected turns the current row back into an entry by that index. VyberZKatalogu
 * runs the dialog and OtevriLesniCelek loads the chosen entry; RegisterCatalogueDialog publishes
 * both under names, so it has to run before they can be called that way.
 */
#include "app/storage/sources/catalogue_dialog.h"

#include "app/forest/tree/all.h"
#include "app/storage/sources/catalogue.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace kib {

namespace {

// The number of headers sets the number of columns, and Fill lists its texts in the same order; a
// new column needs a change in both places.
const QStringList kHeaders = {"Kód LHC",  "Název",       "Platnost od",    "Platnost do",
                              "Druh dat", "Adresář dat", "Pomocný adresář"};

} // namespace

CatalogueDialog::CatalogueDialog(TpolozkaSeznamuCelkuMN& catalogue, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), table_(new QTableWidget(0, int(kHeaders.size())))
{
    setWindowTitle("Plány na počítači");
    table_->setObjectName("Plany");
    table_->setHorizontalHeaderLabels(kHeaders);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells hold copies of the entries' values, and nothing here writes an edited cell back.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* search = new QPushButton("Prohledat disky");
    search->setObjectName("ProhledatDisky");
    auto* open = new QPushButton("Otevřít");
    open->setObjectName("Otevrit");
    open->setDefault(true);
    auto* close = new QPushButton("Zavřít");
    connect(search, &QPushButton::clicked, this, &CatalogueDialog::SearchDrives);
    // The dialog stays open when no row is current, for instance with an empty catalogue, so
    // accepting by this button implies a chosen entry.
    connect(open, &QPushButton::clicked, this, [this] {
        if (Selected())
            accept();
        else
            ShowMessage("Vyberte plán, který se má otevřít.");
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(search);
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(close);
    // Being set on the dialog, this layout makes the table and the buttons its children, and the
    // dialog deletes them; they were created without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(900, 420);
    Fill();
}

// Must run again after a change to the catalogue. The table must not be sorted on its own, since
// Selected relies on row N being entry N.
void CatalogueDialog::Fill()
{
    const std::vector<TpolozkaSeznamuCelku*> items = catalogue_.Items();
    table_->setRowCount(int(items.size()));
    for (int row = 0; row < int(items.size()); ++row) {
        const TpolozkaSeznamuCelku& item = *items[row];
        const QStringList texts = {QString::number(item.FLHC_KOD_Sc),
                                   item.FLHC_NAZ_Sc,
                                   item.FLHP_OD_Sc,
                                   item.FLHP_DO_Sc,
                                   item.FTypDatLHP_St_SC,
                                   item.FadresarObecnychDat_Sc,
                                   item.FAdresarPomDat_SC};
        for (int column = 0; column < int(texts.size()); ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    table_->resizeColumnsToContents();
    // Makes the first row current too, so that "Otevřít" works at once without a click.
    if (!items.empty())
        table_->selectRow(0);
}

void CatalogueDialog::SearchDrives()
{
    // A search appends, so the old count is the index of the first new entry. With 12 before and
    // 15 after, entries 12 to 14 are saved and the message reports 3.
    const int before = catalogue_.Count();
    {
        const BusyCursor busy;
        catalogue_.nactiZPocitace();
        // Only the entries that the search added get their auxiliary folders: those the catalogue had stay
        // as the planner left them, even where they could not be read whole.
        for (int index = before; index < catalogue_.Count(); ++index)
            catalogue_.At(index)->UlozDoPomDatVcetneAdresare();
    }
    // Comes after the saving, which gives the entries their auxiliary folders, so that the last
    // column can show them.
    Fill();
    ShowMessage("Nalezeno plánů: " + QString::number(catalogue_.Count() - before) + ".");
}

TpolozkaSeznamuCelku* CatalogueDialog::Selected() const
{
    // currentRow() is -1 when there is no current row. The entry returned still belongs to the
    // catalogue.
    const int row = table_->currentRow();
    return row >= 0 && row < catalogue_.Count() ? catalogue_.At(row) : nullptr;
}

TpolozkaSeznamuCelku* VyberZKatalogu(TpolozkaSeznamuCelkuMN& catalogue)
{
    CatalogueDialog dialog(catalogue);
    return RunModal(dialog) == QDialog::Accepted ? dialog.Selected() : nullptr;
}

TLesniCelek* OtevriLesniCelek(TpolozkaSeznamuCelku& item)
{
    Owned<TLesniCelek> unit = New<TLesniCelek>();
    unit->SetName("LesniCelekZKatalogu");
    // The unit holds the entry too, so that the entry lives as long as the unit does.
    unit->AddElement(&item);
    unit->FPolozkaSeznamuCelkuOdkudPochazi = &item;
    unit->NajdiTypDatLHP(false, item.FadresarObecnychDat_Sc, false, true, true, false);
    // Leaving here destroys the new unit through its Owned pointer, and a unit opened earlier
    // stays in the model untouched.
    if (unit->GetTypDatLHP() == TTypDatLHP::NeniLHP) {
        ShowMessage("Ve složce " + item.FadresarObecnychDat_Sc + " není plán.");
        return nullptr;
    }
    // Loaded before the earlier unit is freed, so an exception while reading does not cost the
    // planner the plan already open.
    unit->nactiPrvniOddeleni();
    TWorld* world = World();
    if (!world || !world->GetObjectModel())
        return nullptr;
    // Every unit opened here bears the same name, so this finds the one from the previous call. It
    // has to go before the new one is adopted, or two elements would share the name.
    if (TElement* earlier = world->GetObjectModel()->FindElementName(unit->GetName()))
        earlier->Free();
    return As<TLesniCelek>(world->GetObjectModel()->Adopt(std::move(unit)));
}

void RegisterCatalogueDialog()
{
    static bool registered = false;
    // Sets the flag and reads its former value in one step, so a repeated call returns here and
    // the methods are not added twice.
    if (std::exchange(registered, true))
        return;
    Publisher<TpolozkaSeznamuCelkuMN>::Extend([](Publisher<TpolozkaSeznamuCelkuMN>& p) {
        p.Method("VyberPolozku",
                 [](TpolozkaSeznamuCelkuMN& catalogue) -> TElement* { return VyberZKatalogu(catalogue); });
    });
    Publisher<TpolozkaSeznamuCelku>::Extend([](Publisher<TpolozkaSeznamuCelku>& p) {
        p.Method("OtevriLesniCelek",
                 [](TpolozkaSeznamuCelku& item) -> TElement* { return OtevriLesniCelek(item); });
    });
}

} // namespace kib
