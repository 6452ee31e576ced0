/*
 * Runs through a fixed table of workbooks and makes those whose set exists in the unit and is
 * switched on. VystupDoExceluProSestavyKZL finds the set by name, asks Wanted and the entry's
 * hasRows, and passes the rest to MakeWorkbook, which opens the template, lets the entry's writer
 * fill it and saves the result. An Error while making a workbook costs only that one: it is shown
 * to the user and the run goes on. Writers and service share the current workbook, so the order of
 * opening, writing, saving and closing matters.
 */
#include "app/reports/enterprise/enterprise_reports.h"

#include "app/reports/excel/excel_service.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"

#include <utility>

namespace kib {
namespace {

using G = EnterpriseGuard;

EnterpriseWorkbook AgeClassSheet(const char* templateName, const char* output, const char* set, const char* title,
                                 bool byAge = false)
{
    // The title is kept as a pointer inside a table that lives to the end of the program, so it
    // has to be a string literal or live as long.
    return {templateName, output, set, [title, byAge](TLesniCelek& unit, TStatistickaMnozina& storeys) {
                WriteAgeClassStoreys(unit, storeys, title, byAge);
            }};
}

/// The immission sheet of one danger zone, made only when some rows have that zone.
EnterpriseWorkbook ImmissionZone(const char* zone)
{
    // The five zones share one template and one set and differ in the output name: zone A gives
    // PlDrImiseA, the empty zone plain PlDrImise, a name that the run tests for.
    return {"PlDrImise",
            "PlDrImise" + QString(zone),
            "PlochyDR_ImiseMN",
            [zone](TLesniCelek&, TStatistickaMnozina& set) { WriteImmissionZone(set, zone); },
            G::Computed,
            false,
            false,
            [zone](TStatistickaMnozina& set) { return HasZone(set, zone); }};
}

/// The workbooks in the order that the enterprise expects them.
const std::vector<EnterpriseWorkbook>& Workbooks()
{
    // Built on the first call and kept. A template or set may serve several entries, but the
    // output has to be unique, as a later workbook of the same name would go to the same path.
    static const std::vector<EnterpriseWorkbook> workbooks = {
        {"porPoKtg", "porPoKtg", "PorostyPoKategoriichMN", WriteStandCategories, G::Computed, true},
        {"porPoKtgBzlJp", "porPoKtgBzlJp", "PorostyPoKategoriichBzlJpMN", WriteStandCategoryLands, G::Computed, true},
        {"SkOchrPrir", "SkOchrPrir", "SkupinyOchrPrirMN", WriteProtectedGroups, G::Computed, true},
        {"OchrPrSum", "OchrPrSum", "PlochyOchrPrirMN", WriteProtectionSummary, G::Computed, true},
        {"SoubPoKtg", "SoubPoKtg", "LEtazeDleKtgHSMN", WriteCategorySums, G::Sums},
        {"EtKtgHS", "EtKtgHS", "LEtazeDleKtgHSMN", WriteCategoryStoreys, G::Storeys},
        {"SoubPoRevirech", "SoubPoRevirech", "LEtazeDleReviruHSMN", WriteDistrictSums},
        {"HS_LT", "HS_LT", "PlochyLesnichTypu1MN", WriteForestTypeSets},
        {"HS_LT", "CIL_HS_LT", "PlochyLesnichTypuCil_HSMN", WriteForestTypeSets},
        {"OddOrgUr", "OddOrgUr", "OddeleniPoOrgUrovnichMN", WriteOrganisationLevels},
        {"Pror", "Pror", "LPlanovaneProrezavky", WriteTendingList},
        {"ProrNal", "ProrNal", "LPlanovaneProrezavkyNal1", WriteTendingList},
        {"Do40", "Do40", "LProbirkaDo40", WriteTendingList},
        {"Do40Nal", "Do40Nal", "LProbirkaDo40Nal1", WriteTendingList},
        {"Nad40", "Nad40", "LProbirkaNad40", WriteTendingList},
        {"Nad40Nal", "Nad40Nal", "LProbirkaNad40Nal1", WriteTendingList},
        {"VEL_TEZB", "VEL_TEZB", "LVelkeTezbyMN", ListOf(PlainList::LargeFellings)},
        {"DUV_TEZBVse", "DUV_TEZBVse", "LDuvodyTezbyVsechnyMN", ListOf(PlainList::FellingReasons), G::Computed, false, true},
        {"DUV_TEZBpod60", "DUV_TEZBpod60", "LDuvodyTezbypod60letMN", ListOf(PlainList::FellingReasons), G::Computed, false, true},
        {"DUV_TEZB1ha", "DUV_TEZB1ha", "LDuvodyTezbyVetsi1HaMN", ListOf(PlainList::FellingReasons), G::Computed, false, true},
        {"MytZakm6", "MytZakm6", "LMytEtZakm6MN", ListOf(PlainList::LowStocking)},
        {"Hol_vxyz", "Hol_vxyz", "LHoliny_vxyzMN", ListOf(PlainList::Clearings)},
        {"ZpZZasob", "ZpZZasob", "LZpusobZjZasobMN", WriteStockMethods},
        {"EtSt1Dr", "EtSt1Dr", "LEtazStup1DrevMN", WriteFirstAgeClassSpecies},
        AgeClassSheet("EtSt1", "EtSt1", "LEtazStup1MN", "První věkový stupeň", true),
        AgeClassSheet("VicEtSt1", "VicEtSt1a", "LViceEtazStup1aMN", "První věkový stupeň v etáži"),
        AgeClassSheet("VicEtSt1", "VicEtSt2a", "LViceEtazStup2aMN", "Druhý věkový stupeň v etáži"),
        AgeClassSheet("VicEtSt1", "VicEtSt3a", "LViceEtazStup3aMN", "Třetí věkový stupeň v etáži"),
        AgeClassSheet("VicEtSt1", "VicEtSt4a", "LViceEtazStup4aMN", "Čvrtý věkový stupeň v etáži"),
        AgeClassSheet("VicEtSt1", "VicEtStVse", "LViceEtazStupVseMN", "Všechny věkové stupně v etáži"),
        {"DrevHmot", "DrevHmot", "LSeznDrevinHmotnMN", ListOf(PlainList::SpeciesMass)},
        {"JPRLMajit", "JPRLMajit", "LJPRLMajitMN", ListOf(PlainList::StandOwners)},
        {"ChybneLT", "ChybneLT", "LSeznPSKsChybnymLTMN", ListOf(PlainList::WrongForestTypes)},
        {"Prirusty", "Prirusty", "PrirustyPoHS_ZvlSt_KtgMN", WriteIncrements},
        {"SKubTezDr", "SKubTezDr", "LKubikyTezbyDleDrevin", ListOf(PlainList::FellingsBySpecies)},
        {"ukTV", "ukTV", "LUkolyTV", WriteTendingTasks},
        {"ukolyTez", "ukolyTez", "LUkolyTezby", WriteFellingTasks},
        {"ukTVdo40", "ukTVdo40", "LUkolyTVDo40", WriteTasks},
        {"ukTVnad40", "ukTVnad40", "LUkolyTVNad40", WriteTasks},
        {"ukPror", "ukPror", "LUkolyProrez", WriteTasks},
        {"PLO", "PLO", "PlochyPloMN", WriteNaturalRegions},
        {"ZALES", "ZALES", "LUkolyZalesneni", ListOf(PlainList::AfforestationTasks)},
        {"LVS", "LVS", "PlochyLvsMN", WriteVegetationZones},
        {"Trof", "Trof", "PlochyTrofickychRadMN", WriteTrophicSeries},
        {"LT_LT", "LT_LT", "PlochyLesnichTypuBelvakMN", WriteEcologicalSeries},
        {"CilHS", "CilHSzLT", "PlochyCilHSzLTMN", WriteTargetSetsFromTypes},
        {"CilHS", "CilHSzHS", "PlochyCilHSzHSMN", WriteTargetSetsFromSets},
        {"CilHSDrev", "CilHSDrev", "PlochyCilHSDrevMN", WriteTargetSpecies},
        {kAgeAndHeightTemplate, "VekVyska", "PlochyVEK_VyskaMN", WriteAgeAndHeight},
        {"plVek", "plVek", "PlochyVEK_STMN", WriteAgeClasses},
        {"KubVekDR", "KubVekDR", "KubikyVEK_STdrevMN", WriteVolumesByAge},
        {"KubSouse", "KubSouse", "KubikySousiMN", WriteNeighbourVolumes},
        {"PocJPRL", "PocJPRL", "PlochyAPocetJPRLMN", WriteUnitCounts},
        {"plZAL_DR", "plZAL_DR", "PlochyZAl_DRUHMN", WriteAfforestationKinds},
        {"PlVychZAs", "PlVychZAs", "PlochyVychZasahMN", WriteTendingInterventions},
        {"SkBzlJpOst", "SkBzlJpOst", "PlochyORP_SK_BzlJpOstMN", WriteMunicipalityLands},
        {"KatParKod", "KatParKod", "PlochyORP_KatParKodMN", WriteMunicipalityCodes},
        ImmissionZone("A"),
        ImmissionZone("B"),
        ImmissionZone("C"),
        ImmissionZone("D"),
        ImmissionZone(""),
        {"SumOLH", "SumOLH", "PlochyOLHMN", WriteForestManagers},
        {"Loupani", "Loupani", "PlochyDR_LoupaniMN", WriteBarkPeeling},
        {"VybLHPPle", "VybLHPPle", "VybLHPPlesikMN", WriteSelectedStoreys},
        {"VybLHPPleDreviny", "VybLHPPleDreviny", "VybLHPPlesikDrevinyMN", WriteSelectedSpecies},
        {"OrpFenKl", "OrpFenKl", "PlochyORP_FenKlasMN", WriteMunicipalityRegions},
    };
    return workbooks;
}

bool Wanted(const EnterpriseWorkbook& workbook, TStatistickaMnozina* set)
{
    // The caller passes null when the unit has no such set; the workbook is then passed over
    // without a message.
    if (!set)
        return false;
    // An entry guarded by Sums or Storeys looks at that switch alone, so it may be made while
    // FProvadetVypocet is off. SoubPoKtg and EtKtgHS, written from one set, can thus be switched
    // separately.
    switch (workbook.guard) {
    case G::Sums:
        return set->FProvadetVypocetSum;
    case G::Storeys:
        return set->FProvadetVypocetEt;
    case G::Computed:
        break;
    }
    return set->FProvadetVypocet;
}

/// Makes one workbook; false, after one message, when it could not be made.
bool MakeWorkbook(TLesniCelek& unit, const EnterpriseWorkbook& workbook, TStatistickaMnozina& set)
{
    const QString templatePath = TemplatePath(workbook.templateName);
    if (!FileExists(templatePath)) {
        // In the table only the three DUV_TEZB entries are optional, so their missing template
        // passes silently; another missing one is named to the user.
        if (workbook.optional)
            return false;
        ShowError("Chybí šablona " + templatePath + ", sestava " + workbook.output + ".xls nebude vytvořena.");
        return false;
    }
    try {
        OpenTemplate(templatePath, true);
    } catch (const Error& error) {
        ShowError(error.Text() + "\nSestava " + workbook.output + ".xls nebude vytvořena.");
        return false;
    }
    ulozDoVypoctu(unit.ZdrojNazev(), "zzz");
    try {
        workbook.write(unit, set);
    } catch (const Error& error) {
        // The half-filled workbook is closed here. It is asked for anew, because the writer may
        // have made another one current, as WriteAgeAndHeight does.
        zavriSesit(ExcelAplikace(), AktualniSesit());
        ShowError("Sestavu " + QString(workbook.output) + ".xls nelze vytvořit: " + error.Text());
        return false;
    }
    const QString path = OutputFolder(unit) + workbook.output + ".xls";
    try {
        // The output takes its name only here, once the writer has finished, so a writer that
        // fails leaves no file of that name from this run.
        ulozSesitJako(path);
    } catch (const Error& error) {
        ReportUnwritten();
        ShowError(QString(workbook.starredMessage ? "Nepodařilo se uložení do souboru ** "
                                                  : "Nepodařilo se uložení do souboru ") +
                  path + "\n" + error.Text());
        return false;
    }
    return true;
}

/// Each computed set's workbook; the user is told which were made and where. Nothing reads a workbook once
/// it is saved, and the long lists take a hundred megabytes each: so each made workbook is closed when the
/// next one begins, and only the last stays open in the service, current.
void VystupDoExceluProSestavyKZL(TLesniCelek& unit)
{
    try {
        // Only an Excel that is already there has workbooks to close. An Error from this or from
        // the loading ends the run before a workbook is begun.
        if (jePrirazeno(ExcelAplikace()))
            zavriVsechnySesity();
        unit.nactiPrvniOddeleni();
    } catch (const Error&) {
        ShowError("Sestavy nebudou uloženy v XLS. Nepodařilo se navázat spojení sExcelem");
        return;
    }
    QStringList made;
    SesitRef last;
    QString leftOut;
    for (const EnterpriseWorkbook& workbook : Workbooks()) {
        auto* set = As<TStatistickaMnozina>(unit.FindElementName(workbook.set));
        if (!Wanted(workbook, set))
            continue;
        // The immission sheets go by danger zone; rows of another zone would be in none of them.
        if (workbook.output == "PlDrImise")
            leftOut = ZonesWithoutSheet(*set);
        // This test comes after the zone check above, which only the entry of the empty zone
        // passes: skipping first would hide rows of an unknown zone whenever no row lacks a zone.
        // An entry without rows is skipped before its template is opened.
        if (workbook.hasRows && !workbook.hasRows(*set))
            continue;
        // Done before MakeWorkbook makes another workbook current. On the first round the
        // reference is empty, and after a failed workbook it still names one already closed.
        zavriSesit(ExcelAplikace(), last);
        if (!MakeWorkbook(unit, workbook, *set))
            continue;
        // Read only after success, when the current workbook is the one just saved.
        last = AktualniSesit();
        made.append(workbook.output + ".xls");
    }
    if (!leftOut.isEmpty())
        ShowMessage(leftOut);
    // With nothing made there is no closing message; failures have already been shown one by one.
    if (made.isEmpty())
        return;
    ShowMessage("Sestavy pro státní podnik ve složce " + OutputFolder(unit) + ":\n" + made.join(", "));
}

} // namespace

void WriteShare(int row, int column, double part, double total, bool skipZero)
{
    // 30 of 120 gives 25. Without the test an empty set would divide by 0; the cell then keeps
    // what the row already holds. skipZero is handed on to zapisCislo.
    if (total > 0)
        zapisCislo(row, column, skipZero, part / total * 100);
}

void RegisterEnterpriseReports()
{
    static bool registered = false;
    // exchange returns the old value: false on the first call, which goes on, and true later, so
    // the method is published once however often this is called.
    if (std::exchange(registered, true))
        return;
    // Scripts call the operation by this name, so it must not change without them.
    Publisher<TLesniCelek>::Extend(
        [](Publisher<TLesniCelek>& p) { p.Method("VystupDoExceluProSestavyKZL", VystupDoExceluProSestavyKZL); });
}

} // namespace kib
