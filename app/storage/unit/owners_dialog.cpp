/*
 * Shows the owners of a forest unit in a read-only grid and loads the one the user picks.
 * UkazMajitele rebuilds the owner list before it opens the dialog, because the constructor fills
 * the grid at once from the list in the unit's code books. The rows hold copies of the values and
 * no link to the records: a row number is the index into that list. The list must therefore keep
 * its order and length while the dialog is open.
 */
#include "app/storage/unit/owners_dialog.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/owners.h"
#include "app/forest/tree/all.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/unit_owners.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace kib {

namespace {

// The order is fixed by Fill, which writes by column number: four texts in columns 0 to 3, the
// count of stands in 4 and five numbers in 5 to 9.
const QStringList kHeaders = {"Druh",
                              "Kód",
                              "Název",
                              "Odborný správce",
                              "Porostů",
                              "Lesní pozemky [ha]",
                              "Jiné pozemky [ha]",
                              "Těžba celkem [m3]",
                              "Výchova [m3]",
                              "Zásoba [m3]"};

QTableWidgetItem* NumberCell(double value, int decimals)
{
    auto* cell = new QTableWidgetItem(FloatToFixedStr(value, decimals));
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

// The table and the buttons start without a parent. The layout installed on the dialog passes them
// to it, and Qt deletes them together with the dialog.
OwnersDialog::OwnersDialog(TLesniCelek& unit, QWidget* parent)
    : QDialog(parent), unit_(unit), table_(new QTableWidget(0, int(kHeaders.size())))
{
    setWindowTitle("Majitelé lesního celku " + QString::number(unit.LHC()->FLHC_KOD) + " " +
                   unit.LHC()->FLHC_NAZ);
    table_->setObjectName("Majitele");
    table_->setHorizontalHeaderLabels(kHeaders);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are copies, so an edit here would not reach the owner's record.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* load = new QPushButton("Načíst majitele");
    load->setObjectName("NacistMajitele");
    auto* close = new QPushButton("Zavřít");
    connect(load, &QPushButton::clicked, this, &OwnersDialog::LoadSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    resize(1000, 460);
    Fill();
}

void OwnersDialog::Fill()
{
    const std::vector<Tmajetky*> owners = unit_.CiselZarno()->majetkyMN()->Items();
    table_->setRowCount(int(owners.size()) + 1);
    double forest = 0, other = 0, fellings = 0, thinnings = 0, stock = 0;
    int stands = 0;
    // The first two numbers are areas and get four decimals, the other three are shown whole:
    // numbers[1] goes to column 6 with four, numbers[2] to column 7 with none.
    const auto put = [&](int row, const QStringList& texts, int standCount, std::array<double, 5> numbers) {
        for (int column = 0; column < int(texts.size()); ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        table_->setItem(row, 4, NumberCell(standCount, 0));
        for (int i = 0; i < 5; ++i)
            table_->setItem(row, 5 + i, NumberCell(numbers[i], i < 2 ? 4 : 0));
    };
    for (int row = 0; row < int(owners.size()); ++row) {
        const Tmajetky& owner = *owners[row];
        const int count = const_cast<Tmajetky&>(owner).MajPoPorostechMN()->Count();
        put(row, {owner.FMAJ_DRUH, owner.FMAJ_KOD, owner.FMAJ_NAZ, owner.FODB_SPR}, count,
            {owner.FLesniPoz, owner.FJinePoz, double(owner.FTEZB_VYP), double(owner.FTEZB_VYCH),
             double(owner.FZAS_CEL)});
        forest += owner.FLesniPoz;
        other += owner.FJinePoz;
        fellings += owner.FTEZB_VYP;
        thinnings += owner.FTEZB_VYCH;
        stock += owner.FZAS_CEL;
        stands += count;
    }
    // With three owners the grid has rows 0 to 3 and the totals stand in row 3. Without owners
    // they are the sole row, all zeros.
    put(int(owners.size()), {"", "", "Celkem", ""}, stands, {forest, other, fellings, thinnings, stock});
    QFont bold = table_->font();
    bold.setBold(true);
    // Every column has a cell by now, as four texts, the count and five numbers make ten. item()
    // would answer null for a cell that was not set.
    for (int column = 0; column < table_->columnCount(); ++column)
        table_->item(int(owners.size()), column)->setFont(bold);
    table_->resizeColumnsToContents();
    if (!owners.empty())
        table_->selectRow(0);
}

// The row of the totals equals the count of owners and so fails the upper bound. A grid without a
// current row gives -1 and fails the lower one.
Tmajetky* OwnersDialog::Selected() const
{
    const int row = table_->currentRow();
    const TmajetkyMN& owners = *unit_.CiselZarno()->majetkyMN();
    return row >= 0 && row < owners.Count() ? owners.At(row) : nullptr;
}

void OwnersDialog::LoadSelected()
{
    Tmajetky* owner = Selected();
    if (!owner) {
        ShowMessage("Vyberte majitele.");
        return;
    }
    {
        // The inner block ends the busy cursor before the message below waits for the user.
        const BusyCursor busy;
        NactiJednohoMajiteleOr(unit_, owner, true, nullptr);
    }
    // The loader returns nothing, so the result is read back from the unit's header, and the
    // message counts what is really there.
    const TMajitel* loaded = unit_.LHC()->Majitel();
    if (!loaded)
        return;
    int groups = 0;
    for (TOddeleni* compartment : const_cast<TMajitel*>(loaded)->OddeleniMN()->Items())
        groups += int(compartment->Groups().size());
    ShowMessage("Majitel " + owner->FMAJ_DRUH + "-" + owner->FMAJ_KOD + " " + owner->FMAJ_NAZ +
                ": načteno oddělení " +
                QString::number(const_cast<TMajitel*>(loaded)->OddeleniMN()->Count()) +
                ", porostních skupin " + QString::number(groups) + ".");
}

void UkazMajitele(TLesniCelek& unit)
{
    {
        const BusyCursor busy;
        NactiSeznamMajitelu(unit);
    }
    OwnersDialog dialog(unit);
    RunModal(dialog);
}

void RegisterOwnersDialog()
{
    // A repeated call leaves here, so the method is published once.
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) { p.Method("UkazMajitele", UkazMajitele); });
}

} // namespace kib
