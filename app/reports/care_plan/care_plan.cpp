/*
 * Fills an Excel template with the care plan of a forest unit, in one of four layouts.
 * WriteCarePlan opens the report, walks the compartments and passes each stand to a CarePlanSheet,
 * which copies pattern rows from the top of the template and writes into the copies. The sheet
 * counts rows for the whole sheet and for the current page, so rows must be added through Next or
 * DalsiRadek. Finish removes the pattern rows and has to come last, before the report is closed.
 */
#include "app/reports/care_plan/care_plan.h"

#include "app/forest/tree/all.h"
#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

enum class Layout { Full, ThinningsOnly, Decree, Decree11 };

// What differs between layouts outside the sheet's columns: the report's title, the template and
// output names, the rows that fit on a page, and the end of the progress message.
struct LayoutInfo {
    Layout layout;
    const char* title;
    const char* templateName;
    const char* output;
    int pageLimit;
    const char* suffix;
};

// Every value of Layout needs an entry, because WriteCarePlan dereferences the search result
// without testing for the end.
constexpr LayoutInfo kLayouts[] = {
    {Layout::Full, "Plán péče", "PlanPece2", "PlanPece", 31, " do plánu péče"},
    {Layout::ThinningsOnly, "Plán péče (jen probírky)", "PlanPece", "PlanPece", 31, " do plánu péče"},
    {Layout::Decree, "Plán péče dle vyhlášky", "PlanPeceVyhl", "PlanPeceVyhl", 45,
     " do plánu péče dle vyhl č.60/2008"},
    {Layout::Decree11, "Plán péče dle vyhlášky (2011)", "PlanPeceVyh11", "PlanPeceVyh11", 45,
     " do plánu péče dle vyhl č.60/2008"},
};

bool Given(const QString& code)
{
    // Spaces do not count, so a blank code and " 0 " are both not given, while "00" is.
    const QString bare = QString(code).remove(' ');
    return !bare.isEmpty() && bare != "0";
}

/// The sheet as it fills: the current row and the rows on the current page.
class CarePlanSheet {
public:
    explicit CarePlanSheet(const LayoutInfo& info) : info_(info) {}

    void Write(TPorost& stand)
    {
        // The two plain layouts go by storey, the two decree layouts by block. Only the last
        // layout goes on to the parts of the stand without forest.
        for (TPorostniSkupina* group : stand.Groups())
            info_.layout == Layout::Full || info_.layout == Layout::ThinningsOnly ? WriteByStorey(*group)
                                                                                  : WriteDecree(*group);
        if (info_.layout != Layout::Decree11)
            return;
        // One row for each part, with its own page check. Only the property holding the use
        // differs between the three kinds, so the caller names it.
        const auto nonStand = [&](TElement& part, const char* use) {
            PageCheck(1);
            Next(5);
            WriteText(row_, 2, PropertyText(part, "CeleOznaceniKratce"));
            WriteText(row_, 3, PropertyText(part, "Ozn"));
            WriteArea(row_, 4, PropertyNumber(part, "Plocha"));
            WriteText(row_, 13, PropertyText(part, use));
        };
        for (TBezlesi* part : stand.BezlesiMN()->Items())
            nonStand(*part, "BZL_VYUZ");
        for (TJinyPozemek* part : stand.JinyPozemekMN()->Items())
            nonStand(*part, "JP_VYUZ");
        for (TOstatni* part : stand.OstatniMN()->Items())
            nonStand(*part, "OST_VYUZ");
    }

    void Finish()
    {
        podtrhniRadek(row_, 2, 3, 13);
        int rows = row_;
        // The lower block goes first, so that rows 1 to 3 still have their numbers for the second
        // call. Row 4, the page header, stays and becomes row 1, and the first written row moves
        // from 10 to 2.
        smazRadkyListu(5, 9, rows);
        smazRadkyListu(1, 3, rows);
    }

private:
    void DalsiRadek()
    {
        // Both counters move together; raising only one would put the page breaks in the wrong
        // place.
        ++row_;
        ++pageRows_;
    }
    void Next(int pattern)
    {
        DalsiRadek();
        kopirujRadek(pattern, row_);
    }
    /// A group that does not fit on the page begins a new one, under a copy of the page header. Every group
    /// takes a row at least, also one without storeys, whose row need is 0.
    void PageCheck(int need)
    {
        need = std::max(need, 1);
        // With a limit of 31 and 28 rows used, a group of 3 still fits and one of 4 starts a new
        // page. The check is made once for a group, so a group longer than a page runs on without
        // another break.
        if (need + pageRows_ <= info_.pageLimit)
            return;
        // Reset before the header's row is added, so the header counts as the first row of the new
        // page and leaves 30 of 31 for groups.
        pageRows_ = 0;
        // Underlines the last row of the old page, so it must come before the move to the next
        // row.
        podtrhniRadek(row_, 2, 3, 13);
        DalsiRadek();
        vlozKonecStranky(row_, 1);
        kopirujRadek(4, row_);
    }

    // The first two layouts: a row for each storey, and one more for each species after the first.

    void WriteByStorey(TPorostniSkupina& group)
    {
        // The row count asked for below has to agree with the rows written here. Two storeys with
        // 3 and 1 species take 6: two for the group and its first storey, two for the further
        // species, two for the second storey.
        const std::vector<TEtaz*> storeys = group.Storeys();
        // A group without storeys still takes its own row and that of its area.
        PageCheck(std::max(group.GetPropertyIntByName("PocetRadkuProPlanPece"), 2));
        Next(5);
        WriteText(row_, 2, PropertyText(group, "CeleOznaceniKratce"));
        Next(6);
        // A single storey needs no label. The first storey shares the row with the group's area,
        // so it gets its label here and not in the loop.
        if (storeys.size() > 1)
            WriteText(row_, 2, "Etáž " + PropertyText(*storeys[0], "ETAZ"));
        WriteArea(row_, 4, PropertyNumber(group, "Plocha"));
        WriteText(row_, 5, PropertyText(group, "LT"));
        for (std::size_t k = 0; k < storeys.size(); ++k) {
            TEtaz& storey = *storeys[k];
            if (k > 0) {
                Next(5);
                WriteText(row_, 2, "Etáž " + PropertyText(storey, "ETAZ"));
                Next(6);
            }
            StoreyColumns(storey);
            const std::vector<TDrevina*> rows = storey.Rows();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The first species goes into the row that already holds the storey's columns;
                // only the following ones add a row.
                if (i > 0)
                    Next(6);
                SpeciesColumns(*rows[i]);
            }
        }
    }

    void StoreyColumns(TEtaz& storey)
    {
        WriteText(row_, 7, PropertyText(storey, "MZD_xml"));
        zapisCislo(row_, 10, false, storey.FVEK);
        if (info_.layout == Layout::Full)
            WriteText(row_, 11,
                      (PropertyText(storey, "PlanovanyZasah") + " " + PropertyText(storey, "ZalesneniDoPece"))
                          .trimmed());
        // The first urgency given wins, in the order thinning, PRO_NAL, felling; the remaining
        // ones are not shown.
        for (const char* urgency : {"TV_NAL", "PRO_NAL", "TO_NAL"})
            if (const QString value = PropertyText(storey, urgency); Given(value)) {
                zapisText(row_, 12, value);
                break;
            }
    }

    void SpeciesColumns(TDrevina& row)
    {
        const QString species = PropertyText(row, "DR_ZKR");
        WriteText(row_, 8, species);
        zapisCislo(row_, 9, false, PropertyNumber(row, "ZAST"));
        // The conversion cuts off decimals, so 0.6 becomes 0 and is not printed.
        const int felling = int(PropertyNumber(row, "DR_TO"));
        const int thinning = int(PropertyNumber(row, "N_ProcentoTV"));
        // There is one cell for both, and in the full layout a felling goes before a thinning:
        // with 12 and 15 it shows 12m3, while the layout with thinnings only shows 15%.
        if (info_.layout == Layout::Full && felling > 0)
            zapisText(row_, 13, species + " " + QString::number(felling) + "m3");
        else if (thinning > 0)
            zapisText(row_, 13, species + " " + QString::number(thinning) + "%");
    }

    // The decree layouts: a block for each storey, its intervention and remark merged over its species.

    void WriteDecree(TPorostniSkupina& group)
    {
        const bool eleven = info_.layout == Layout::Decree11;
        const std::vector<TEtaz*> storeys = group.Storeys();
        PageCheck(group.GetPropertyIntByName("PocetRadkuProPlanPece"));
        Next(5);
        WriteText(row_, 2, PropertyText(group, "CeleOznaceniKratce"));
        WriteArea(row_, 4, PropertyNumber(group, "Plocha"));
        if (eleven)
            zapisCislo(row_, 9, false, PropertyNumber(group, "PRIB_VZD"));
        for (std::size_t k = 0; k < storeys.size(); ++k) {
            TEtaz& storey = *storeys[k];
            // A single storey is written into the group's row. Several storeys each start a row of
            // their own with their own area, below the group's.
            if (storeys.size() > 1) {
                Next(6);
                WriteArea(row_, 4, PropertyNumber(storey, "ETAZ_PP"));
            }
            WriteText(row_, 3, PropertyText(storey, "ETAZ"));
            WriteText(row_, 5, PropertyText(storey, "HS"));
            const std::vector<TDrevina*> rows = storey.Rows();
            // Remembered because the storey's merged cells and texts belong to its first row,
            // while row_ moves on with the species.
            const int first = row_;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0)
                    Next(6);
                WriteText(row_, 6, PropertyText(*rows[i], "DR_ZKR"));
                zapisCislo(row_, 7, false, PropertyNumber(*rows[i], "ZAST"));
                if (eleven) {
                    const double felling = PropertyNumber(*rows[i], "DR_TO");
                    const double thinning = PropertyNumber(*rows[i], "DR_TV");
                    // Prints one number for each species, the felling if there is one and
                    // otherwise the thinning; with neither the cell stays empty.
                    if (felling > 0 || thinning > 0)
                        zapisCislo(row_, 11, false, felling > 0 ? felling : thinning);
                }
            }
            // Merging waits until the species are written, since only then is the last row of the
            // block known. A storey with one species or none spans a single row.
            sloucitBunkyListu(first, 10, row_, 10);
            sloucitBunkyListu(first, 12, row_, 12);
            zapisCislo(first, 8, false, PropertyNumber(storey, "PrumernaVyskaProPlanPece"));
            const QString planned =
                PropertyText(storey, "PlanovanyZasah") + " " + PropertyText(storey, "ZalesneniDoPece");
            // The two texts are joined with a space, so trimming is what reveals that both are
            // empty; the cell then says that nothing is planned.
            zapisText(first, 10,
                      planned.trimmed().isEmpty() ? QStringLiteral("Bez zásahu.") : planned.trimmed());
            // The 2011 layout uses column 11 for the volumes, so urgency and remark move one
            // column to the right.
            WriteText(first, eleven ? 12 : 11, PropertyText(storey, "NalehavostProPlanPece"));
            // The remark belongs to the group and is written once, beside its first storey.
            if (k == 0)
                WriteText(first, eleven ? 13 : 12, PropertyText(group, "PSK_TEXT"));
        }
    }

    // Refers to an entry of kLayouts, which lives as long as the program.
    const LayoutInfo& info_;
    // Rows 1 to 9 belong to the template, and Next moves on before it copies, so the first written
    // row is 10.
    int row_ = 9;
    int pageRows_ = 0;
};

void WriteCarePlan(TLesniCelek& unit, Layout layout)
{
    const LayoutInfo& info = *std::ranges::find(kLayouts, layout, &LayoutInfo::layout);
    RunReport(info.title, [&] {
        RequireDb98Paradox(unit);
        StartReport(unit, info.templateName);
        // Created for each run, so both row counters start afresh.
        CarePlanSheet sheet(info);
        WalkCompartments(unit, [&](TOddeleni& compartment) {
            for (TPorost* stand : compartment.Stands())
                sheet.Write(*stand);
            ZobrazStav("Zpracovávám oddělení " + QString::number(compartment.FODD) + info.suffix,
                       unit.infoEdit);
        });
        sheet.Finish();
        FinishReport(unit, info.output);
    });
}

} // namespace

// Adds the four outputs to the unit's published methods; until it has run, they cannot be called
// by name.
void RegisterCarePlan()
{
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Method("VystupDoExceluProPlanPeceProbirkyTezbyZalesneni",
                 [](TLesniCelek& unit) { WriteCarePlan(unit, Layout::Full); });
        p.Method("VystupDoExceluProPlanPeceJenProbirky",
                 [](TLesniCelek& unit) { WriteCarePlan(unit, Layout::ThinningsOnly); });
        p.Method("VystupDoExceluProPlanPeceDleVyhl",
                 [](TLesniCelek& unit) { WriteCarePlan(unit, Layout::Decree); });
        p.Method("VystupDoExceluProPlanPeceDleVyhl11",
                 [](TLesniCelek& unit) { WriteCarePlan(unit, Layout::Decree11); });
    });
}

} // namespace kib
