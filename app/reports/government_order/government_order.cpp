/*
 * Writes six workbooks about a plan's stand groups: one filtered by the conservation rule, four
 * with one band each, and one with all four bands. WriteGovernmentOrder checks the table set, has
 * the parcel table read once, and then walks the plan up to nine times, because each band is
 * walked for its own workbook and again for the joint one. In each walk a filter method of the
 * compartment runs first, and an OrderSheet then writes the storeys it finds there. The sheet
 * carries the next free row from compartment to compartment.
 */
#include "app/reports/government_order/government_order.h"

#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/tree/all.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/government_order/parcel_table.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// Selects the columns that differ: both kinds share columns 1 to 4, 6 and 7, and fill 5 and those
// from 8 on in their own way.
enum class Sheet { Conservation, Mzd };

/// The rows of one workbook, from row 5 on.
class OrderSheet {
public:
    // A null `parcels` leaves column 7 alone. Only the pointer is kept, so the table must outlive
    // the sheet.
    OrderSheet(Sheet kind, int planAge, const ParcelTable* parcels)
        : kind_(kind), planAge_(planAge), parcels_(parcels)
    {
    }

    void Write(TOddeleni& compartment)
    {
        for (TDilec* subCompartment : compartment.SubCompartments())
            for (TPorost* stand : subCompartment->Stands())
                for (TPorostniSkupina* group : stand->Groups())
                    WriteGroup(compartment, *subCompartment, *stand, *group);
    }

private:
    void WriteGroup(TOddeleni& compartment, TDilec& subCompartment, TPorost& stand, TPorostniSkupina& group)
    {
        std::vector<Parcel> parcels;
        if (parcels_)
            parcels = parcels_->Of(compartment.FODD, PropertyText(subCompartment, "DIL"),
                                   PropertyText(stand, "POR"), PropertyText(group, "PSK"));
        for (TEtaz* storey : group.Storeys()) {
            // The storey's own cells come before the parcels, because the parcel loop moves row_
            // on; the extra parcel rows hold nothing but column 7.
            zapisCislo(row_, 1, false, compartment.FODD);
            WriteText(row_, 2, PropertyText(subCompartment, "DIL"));
            WriteText(row_, 3, PropertyText(stand, "POR"));
            WriteText(row_, 4, PropertyText(group, "PSK"));
            WriteText(row_, 6, PropertyText(group, "KU_KOD") + " - " + PropertyText(group, "NazevKatastru"));
            kind_ == Sheet::Conservation ? Conservation(group, *storey) : Mzd(group, *storey);
            // The parcels go with the first storey, one row for each that differs from the one before.
            for (std::size_t i = 0; i < parcels.size(); ++i) {
                // Equal neighbours go into the same row. With 12/1, 12/1 and 12/3 from row 5, row
                // 5 gets 12/1 twice, row 6 gets 12/3, and the next storey starts in row 7. This
                // relies on the order in which ParcelTable sorts the list.
                zapisText(row_, 7, parcels[i].number + "/" + parcels[i].subdivision);
                if (i + 1 < parcels.size() && parcels[i + 1] != parcels[i])
                    ++row_;
            }
            // Emptied so that the group's further storeys skip the loop and take one row each.
            parcels.clear();
            ++row_;
        }
    }

    void Conservation(TPorostniSkupina& group, TEtaz& storey)
    {
        zapisCislo(row_, 5, false, PropertyNumber(group, "Plocha"));
        WriteText(row_, 8, PropertyText(storey, "ETAZ"));
        zapisCislo(row_, 9, false, PropertyNumber(storey, "ETAZ_PP"));
        WriteText(row_, 10, PropertyText(storey, "HS"));
        // FVEK is raised by the plan's age: 80 and 5 give 85.
        zapisCislo(row_, 11, false, storey.FVEK + planAge_);
        zapisCislo(row_, 12, false, PropertyNumber(storey, "OBMYTI"));
        zapisCislo(row_, 13, false, PropertyNumber(storey, "OBN_DOBA"));
    }

    void Mzd(TPorostniSkupina& group, TEtaz& storey)
    {
        WriteArea(row_, 5, PropertyNumber(group, "Plocha"));
        WriteText(row_, 8, PropertyText(storey, "ETAZ"));
        zapisCislo(row_, 9, false, PropertyNumber(storey, "ETAZ_PP"));
        zapisCislo(row_, 10, false, storey.FVEK + planAge_);
        zapisCislo(row_, 11, false, PropertyNumber(storey, "ZAKM"));
        WriteText(row_, 12, PropertyText(storey, "HS"));
        // Without species rows there is no prevailing species: the empty text makes WriteText
        // leave column 13 as the template has it, and column 18 is skipped as well.
        const bool hasSpecies = !storey.Rows().empty();
        const QString prevailing = hasSpecies ? PropertyText(storey, "DrevinaSMaxZast") : QString();
        WriteText(row_, 13, prevailing);
        // The two percentages are computations of the storey, not properties that a name would find.
        zapisCislo(row_, 14, false, procentoMZDProVladNariz(storey));
        WriteText(row_, 15, PropertyText(group, "SLT"));
        WriteText(row_, 16, PropertyText(group, "LT"));
        zapisCislo(row_, 17, false, ZakladniMZDDleCilHS(storey));
        if (hasSpecies)
            if (TDrevina* row = storey.DrevinaMN()->PrvekPodleHodnotyProperty("DR_ZKR", prevailing))
                zapisCislo(row_, 18, false, PropertyNumber(*row, "ZAST"));
    }

    Sheet kind_;
    int planAge_;
    const ParcelTable* parcels_;
    // The next row to write. It only grows, so a new workbook needs a new OrderSheet.
    int row_ = 5;
};

/// Rows whose compartment cannot be read lose their parcels; the planner learns which, once.
void TellUnreadRows(const QString& path, const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    // At most ten numbers are listed: 13 rows give the first ten and then "… (celkem 13)".
    constexpr std::size_t kShown = 10;
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(rows.size(), kShown); ++i)
        numbers << QString::number(rows[i]);
    if (rows.size() > kShown)
        numbers << QString("… (celkem %1)").arg(rows.size());
    ShowMessage("Tabulka parcel " + path + ": řádky " + numbers.join(", ") +
                " nemají v ODDELENI celé číslo oddělení.\nJejich parcely nebudou doplněny.");
}

// Gives nullopt when no usable table was chosen; the user has then been told, and the caller goes
// on without parcels.
std::optional<ParcelTable> ReadParcels(const QString& chosen)
{
    const QString shown = chosen.isEmpty() ? kNothingChosen : chosen;
    if (chosen.isEmpty() || chosen == kNothingChosen || !FileExists(chosen)) {
        ShowMessage("Tabulka \"" + shown + "\" neexistuje.  Čísla parcel nebudou doplněna");
        return std::nullopt;
    }
    // A file that is no parcel table is told once, and the sheets are made without parcels.
    try {
        ParcelTable table(chosen);
        TellUnreadRows(chosen, table.UnreadRows());
        return table;
    } catch (const Error& error) {
        ShowMessage(error.Text() + "\nČísla parcel nebudou doplněna.");
        return std::nullopt;
    }
}

/// One walk of the plan with a filter of the compartments, each written into the sheet.
void WalkInto(TLesniCelek& unit, OrderSheet& sheet, const std::function<void(TOddeleni&)>& filter,
              const std::function<QString(int)>& status)
{
    // The filter has to come before Write, which puts out every group that it finds in the
    // compartment.
    WalkCompartments(unit, [&](TOddeleni& compartment) {
        filter(compartment);
        sheet.Write(compartment);
        ZobrazStav(status(compartment.FODD), unit.infoEdit);
    });
}

} // namespace

void WriteGovernmentOrder(TLesniCelek& unit, int planAge, const std::function<QString()>& chooseParcelTable)
{
    const QString title = QStringLiteral("Výstup pro vládní nařízení");
    // Checked before the user is asked for a parcel table. The Error is caught here because this
    // check runs outside RunReport.
    try {
        RequireDb98Paradox(unit);
    } catch (const Error& error) {
        ShowError(title + ": " + error.Text());
        return;
    }
    const std::optional<ParcelTable> parcels = ReadParcels(chooseParcelTable());
    // Points into the optional above, which lives to the end of the function and so outlasts every
    // sheet.
    const ParcelTable* table = parcels ? &*parcels : nullptr;
    const auto keepConserved = [&](TOddeleni& compartment) {
        compartment.CallMethodByName("Smaz_PonechJenEVL_PO_Zvlst55_56", {Value(planAge)});
    };
    const auto keepBand = [&](int band) {
        // `band` is copied because it is a parameter of the outer lambda and is gone when the
        // inner one runs; planAge may stay a reference, as it belongs to the function.
        return [&, band](TOddeleni& compartment) {
            compartment.CallMethodByName("SmazPodleMZDDleVladNariz", {Value(band), Value(planAge)});
        };
    };

    // RunReport deals with an Error itself, so a failed Zachov_HS does not keep the MZD sheets
    // from being tried.
    RunReport(title + " - Zachov_HS", [&] {
        StartReport(unit, "Zachov_HS");
        OrderSheet sheet(Sheet::Conservation, planAge, table);
        unit.nactiSE();
        vyplnPojmenovaneBunky(unit.LHC(), nullptr);
        WalkInto(unit, sheet, keepConserved, [](int number) {
            return "Zpracovávám oddělení " + QString::number(number) + " do vlad.nařízení - Zachov_HS ";
        });
        vyplnPojmenovaneBunky(unit.LHC(), nullptr);
        FinishReport(unit, "Zachov_HS");
    });
    // A failure of the MZD sheets ends them all; those saved before stay.
    RunReport(title + " - MZD_Dubovit", [&] {
        for (int band = 1; band <= 4; ++band) {
            // StartReport closes every workbook, so each band must be finished before the next one
            // starts. The sheet is created inside the loop so that its rows begin at 5 again.
            StartReport(unit, "MZD_Dubovit");
            OrderSheet sheet(Sheet::Mzd, planAge, table);
            unit.nactiSE();
            vyplnPojmenovaneBunky(unit.LHC(), nullptr);
            WalkInto(unit, sheet, keepBand(band), [&](int number) {
                return "Odděl." + QString::number(number) + " do vlad.naříz. - MZD_Dubovit" +
                       QString::number(band) + ".xls";
            });
            FinishReport(unit, "MZD_Dubovit" + QString::number(band));
        }
        StartReport(unit, "MZD_Dubovit");
        // One sheet serves all four walks: row_ runs on, and the rows of band 2 follow directly
        // below those of band 1.
        OrderSheet sheet(Sheet::Mzd, planAge, table);
        for (int band = 1; band <= 4; ++band) {
            unit.nactiSE();
            vyplnPojmenovaneBunky(unit.LHC(), nullptr);
            WalkInto(unit, sheet, keepBand(band), [](int number) {
                return "Zpracovávám oddělení " + QString::number(number) + " do MZD_DubovitVse.xls";
            });
        }
        FinishReport(unit, "MZD_DubovitVse");
    });
}

void RegisterGovernmentOrder()
{
    // The published operation supplies the file dialog, so WriteGovernmentOrder itself works with
    // any source of a path.
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Method("VystupDoExceluProVladniNarizeni",
                 [](TLesniCelek& unit, int planAge) {
                     WriteGovernmentOrder(unit, planAge, [] {
                         return VyhledejSoubor("C:\\", "Vyber tabulku P0333.dbf pro doplnění parcel", "*.*",
                                               TUkazstGrmZdr::neukazZdroje);
                     });
                 },
                 {"stariPlanu"});
    });
}

} // namespace kib
