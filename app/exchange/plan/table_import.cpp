#include "app/exchange/plan/table_import.h"

#include "app/codelists/books/code_books.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/tree/all.h"
#include "app/queries/bulk/entry_colors.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/storage/modules/data_module.h"
#include "app/storage/modules/decree_lists.h"
#include "app/storage/sources/new_plans.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/plan_detection.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/scoped_value.h"

namespace kib {

namespace {

/// An element that becomes one more member of a collection of the current parent.
struct Level {
    std::string_view tag;
    /// Empty where it is the tag's own name.
    std::string_view nameAttribute;
    TLesniMnozina* (*collection)(TLHC&);
    /// For the message about a failure.
    const char* subject;
};

template <class Parent, auto collection>
TLesniMnozina* Of(TLHC& header)
{
    return (header.Current<Parent>(TLHC::Pick::Vzdy)->*collection)();
}

constexpr Level kLevels[] = {
    {"DIL", {}, Of<TOddeleni, &TOddeleni::DilecMN>, "dilce"},
    {"POR", {}, Of<TDilec, &TDilec::PorostMN>, "porostu"},
    {"PSK", {}, Of<TPorost, &TPorost::PorostniSkupinaMN>, " por.skupiny"},
    {"ETZ", "ETAZ", Of<TPorostniSkupina, &TPorostniSkupina::EtazMN>, "Etaze"},
    {"DRV", "DR_ZKR", Of<TEtaz, &TEtaz::DrevinaMN>, "dreviny"},
    {"POS", "POSKOZ_D", Of<TDrevina, &TDrevina::PoskozeniMN>, "poškození"},
    {"ZAL", "ZAL_DR", Of<TEtaz, &TEtaz::ZalesneniMN>, "zalesnení"},
    {"BZL", {}, Of<TPorost, &TPorost::BezlesiMN>, "bezlesí"},
    {"JP", {}, Of<TPorost, &TPorost::JinyPozemekMN>, "jiného pozemku"},
    {"OST", {}, Of<TPorost, &TPorost::OstatniMN>, "ostatního pozemku"},
    {"OP", {}, Of<TPorost, &TPorost::OstatniMN>, "ostatního pozemku"},
    {"KAT", "KATEGORIE", Of<TPorost, &TPorost::Kategorie1MN>, "kategorie"},
};

void TakeAttributes(TObecnyLesniPrvek& element, const PlanTag& tag)
{
    const auto attributes = New<TStringListElement>();
    tag.ForEachAttribute(
        [&](const QString& name, const QString& value) { attributes->AddNameString(name, value); });
    element.NactiProperty(attributes, Tcestin::mojeAnsi);
}

/// The user is told of a failure, and the import goes on.
template <class Step>
void Guarded(const QString& message, TElement& element, Step step)
{
    try {
        step();
    } catch (const Error&) {
        ShowMessage(message + element.GetPropertyStringByName("CeleOznaceni"));
    }
}

/// A file gives the storey's area to be planted, and for each species only its share.
void ShareOutAfforestation(TZalesneni& record, TEtaz& storey)
{
    if (record.FZAL_P < 0.0001)
        record.FZAL_P = double(RoundToEven(GetZAL_P_VOQ(storey) * record.FZAL_DR_P - 0.00001)) / 100;
    if (storey.ZalesneniMN()->ProcentoZalesneni() == 100)
        upravPlochuZalesneni(storey);
}

void AddMember(const Level& level, TLHC& header, const PlanTag& tag)
{
    TLesniMnozina& collection = *level.collection(header);
    collection.SetNovyPrvekVzdy(
        collection.FullName(level.nameAttribute.empty() ? tag.Designation() : tag.Text(level.nameAttribute)));
    auto& element = *As<TObecnyLesniPrvek>(collection.GetAktualniPrvek());
    Guarded(QString("chyba při načítání %1: ").arg(level.subject), element,
            [&] { TakeAttributes(element, tag); });

    if (auto* row = As<TDrevina>(&element)) {
        Guarded("chyba při dopořítávání údajů dreviny: ", element, [&] { VypocetPoImportu_z_XML(*row); });
    } else if (auto* record = As<TZalesneni>(&element)) {
        Guarded("chyba při dopočítávání zalesnění: ", element,
                [&] { ShareOutAfforestation(*record, *element.OwnerTypu<TEtaz>()); });
    }
}

/// The tables have told the user why.
void Require(bool saved)
{
    if (!saved)
        throw Error("Tabulky plánu zůstaly beze změny.");
}

bool IsSqlite(const TLesniCelek& unit)
{
    return unit.FTypDatLHP == TTypDatLHP::DBlite;
}

ProjectSession* OpenProject()
{
    auto* tool = As<TMainTool>(MainTool());
    return tool && tool->GetProject() ? &tool->Projects() : nullptr;
}

} // namespace

TableImport::TableImport(TLesniCelek& unit, OldPlan oldPlan)
    : unit_(&unit), plan_(unit.LOvr98vd()->WritablePlan()), transaction_(*plan_.GetDatabase())
{
    if (oldPlan == OldPlan::Replace)
        Require(plan_.SmazVse(false));
    // One that is in memory has its rows already.
    unit.LHC()->OddeleniMN()->SmazVsechnyPrvkyVMnozine();
}

void TableImport::Skip(const PlanTag& tag)
{
    skippedDepth_ = std::min(tag.Depth(), skippedDepth_.value_or(tag.Depth()));
}

void TableImport::Add(const PlanTag& tag)
{
    if (skippedDepth_ && tag.Depth() > *skippedDepth_)
        return;
    skippedDepth_.reset();

    // Exchange files hold volumes under bark.
    const ScopedValue underBark(ZasobyBezKury, true);
    if (tag.Name() == "LHC")
        AddHeader(tag);
    else if (tag.Name() == "ODD")
        AddCompartment(tag);
    else if (const auto* level = std::ranges::find(kLevels, tag.Name(), &Level::tag);
             level != std::end(kLevels))
        AddMember(*level, *unit_->LHC(), tag);
}

void TableImport::AddHeader(const PlanTag& tag)
{
    TLHC& header = *unit_->LHC();
    TakeAttributes(header, tag);
    header.FRId = 1;
    Require(plan_.UlozLHC(header));
}

void TableImport::AddCompartment(const PlanTag& tag)
{
    SaveCompartment();
    TOddeleni& compartment = *unit_->LHC()->OddeleniMN()->AddNew(tag.Designation());
    TakeAttributes(compartment, tag);
    RequirePositiveCompartment(compartment.FODD);
    if (!numbers_.insert(compartment.FODD).second)
        throw Error("Oddělení " + QString::number(compartment.FODD) +
                    " je v souboru vícekrát. Plán může mít každé číslo oddělení jen jednou.");
}

void RequirePositiveCompartment(int number)
{
    if (number < 1)
        throw Error("Oddělení " + QString::number(number) +
                    " nelze převzít do plánu: číslo oddělení musí být kladné.");
}

void TableImport::SaveCompartment()
{
    TOddeleni* compartment = unit_->LHC()->Oddeleni();
    if (!compartment)
        return;
    const ScopedValue overBark(ZasobyBezKury, false);
    if (unit_->VcetneBarev == TVcetneBarev::VcetneBarvy1)
        DoplnBarvy(*compartment);
    Require(plan_.UlozOddeleni(*compartment, unit_->VcetneBarev));
}

void TableImport::Commit()
{
    SaveCompartment();
    transaction_.Commit();
}

Owned<TLesniCelek> OpenUnitForImport(const QString& folder)
{
    Owned<TLesniCelek> unit = New<TLesniCelek>();
    unit->NajdiTypDatLHP(true, folder, false, false, true, false);
    if (!IsSqlite(*unit) && unit->FTypDatLHP != TTypDatLHP::voq98)
        return nullptr;

    unit->LHC()->SetEdition(unit->LOvr98vd()->GetEdition());
    if (!IsSqlite(*unit))
        unit->PriradCiselnik_DB98();
    // They are written back at the end.
    unit->LoadCodeBooks(false);
    return unit;
}

void FinishImportedUnit(TLesniCelek& unit)
{
    unit.ulozSe();
    if (!IsSqlite(unit))
        DoplnNazvyKatastru_DB98(*unit.CiselZarno());
    UlozCiselnikyPHS(*unit.CiselZarno(), *unit.LOvr98vd());
}

bool KeepPlanForImport(const QString& folder)
{
    ProjectSession* project = OpenProject();
    return !project || folder.isEmpty() || project->BeginPlanImport({folder, DecreeFolderOf(folder)});
}

void GuardPlansOfProject()
{
    SetPlanWriteCheck([](const QString& folder) {
        if (const ProjectSession* project = OpenProject())
            project->RequirePlanInsideProject(folder);
    });
}

void ReleasePlanOfImport()
{
    if (ProjectSession* project = OpenProject())
        project->AbandonPlanImport();
}

void NoteMapOfImport(const TElement* target)
{
    ProjectSession* project = OpenProject();
    if (project && target && target->IsMyOwner(As<TEntity>(project->ModelFiles().Data())))
        project->PlanImportMapped();
}

namespace {

/// What a folder with some of the DB98 plan's tables but not all lacks, told as the refusal of the work that
/// would read or write its plan; empty otherwise. The plan stays as it is, and the work is not done.
QString RefusalOfLackingTables(const QString& folder)
{
    const QStringList lacking = LackingParadoxTables(folder);
    if (lacking.isEmpty())
        return {};
    ReportUnwritten();
    return "V adresáři \"" + folder + "\" chybí tabulky plánu DB98: " + lacking.join(", ");
}

} // namespace

KIB_PUBLISH(TEnsurePlan, "t_LHC_XMLLoader")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("Paradox", &Self::FParadox);
}

void TEnsurePlan::DoIt()
{
    // Neither read nor written: the plan's tables might be taken for none, and the empty ones of either kind
    // put over them.
    FResult = RefusalOfLackingTables(FDirectory);
    if (!FResult.isEmpty())
        return;
    if (DetectPlan(FDirectory).kind != TTypDatLHP::NeniLHP)
        return;
    if (FParadox) {
        ForceDirectories(FDirectory);
        ZalozZdrojParadox(FDirectory);
        return;
    }
    // A first import: if it does not end, the project is to have no plan again.
    if (!KeepPlanForImport(FDirectory))
        return;
    ForceDirectories(FDirectory);
    // Otherwise the user would be asked where to take the decree folder from. An SQLite plan does not open
    // without its decree database, which an import that failed may have left out.
    if (const QString decreeFolder = DecreeFolderOf(FDirectory); !DirectoryExists(decreeFolder))
        LayFolderWhole(ProgramFolder() + "PrazdDatLite/PHS", decreeFolder);
    else if (!FileExists(JoinPath(decreeFolder, "PHS.s3db")))
        KopirujSouboryAdresare(ProgramFolder() + "PrazdDatLite/PHS", decreeFolder);
    ZalozZdrojSQLite(FDirectory);
}

KIB_PUBLISH(TLackingPlanTables, "t_LHC_XMLLoader")
{
    p.Field("Directory", &Self::FDirectory);
}

void TLackingPlanTables::DoIt()
{
    FResult = RefusalOfLackingTables(FDirectory);
}

KIB_PUBLISH(TPlanImportDone, "t_LHC_XMLLoader") {}

void TPlanImportDone::DoIt()
{
    if (ProjectSession* project = OpenProject())
        project->PlanImportMapped();
}

} // namespace kib
