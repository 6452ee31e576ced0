/*
 * Recognises what kind of plan data a folder holds, records the answer in the unit, and hands out
 * the matching source and module objects, which are created when first asked for. NajdiTypDatLHP
 * comes first: it closes what was open and sets the kind, folder, file name and access that the
 * other methods read. Loading and saving then go through Source(), which is null while no plan is
 * recognised. The modules are opened by their getters and released by CloseSource() or replaced
 * through the setters, which also note in FJakBylNacten how the plan was loaded.
 */
#include "app/codelists/settings/data_settings.h"
#include "app/storage/modules/paradox_module.h"
#include "app/storage/modules/sqlite_module.h"
#include "app/storage/modules/voq97_module.h"
#include "app/storage/rows/application_end.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/plan_detection.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

// Finding and opening a unit's source, and what is kept there once for the whole plan.
namespace kib {

namespace {

using enum TTypDatLHP;
using Setting = DataSettings::Key;

// voq99 does not count as Paradox here, so ParadoxFolder() falls back to the stored plan folder
// for it.
bool IsParadox(TTypDatLHP kind)
{
    return kind == voq97 || kind == voq98;
}

bool IsStandard(TTypDatLHP kind)
{
    return kind == IsHul98 || kind == IsHul99a || kind == isHul2000;
}

// Evaluated when a module is constructed, so FPouzeCteni has to be settled before the first getter
// opens one; NajdiTypDatLHP does that.
PlanAccess AccessOf(const TLesniCelek& unit)
{
    return unit.FPouzeCteni ? PlanAccess::Read : PlanAccess::Write;
}

QString AskForPlanFolder(bool offerNewPlan, bool asSourceOfCopy)
{
    // The search starts from the same setting that RememberFolder() writes, so a new search begins
    // where the last successful one ended.
    const QString start = DataSettings::Read(asSourceOfCopy ? Setting::SourceFolder : Setting::SearchFolder);
    const QString caption = asSourceOfCopy ? "Najdi adresář dat, ze kterých budeš načítat" : "Obecné hledání";
    return VyhledejAdresar(offerNewPlan, start, caption, TUkazstGrmZdr::neukazZdroje, true, "*.*");
}

/// The folder for a Paradox module: the given one, unless qvk.ini wants the user asked. Cancelling ends the
/// program.
QString ConfirmedFolder(const QString& folder, const QString& caption, const QString& failure)
{
    if (!DataSettings::AsksForFolder())
        return folder;
    const QString chosen = VyhledejAdresarDB(false, folder, caption, TUkazstGrmZdr::neukazZdroje);
    if (chosen == kNothingChosen) {
        // The throw is needed besides EndApplication(): it keeps the caller from constructing a
        // module on a folder that nobody chose.
        EndApplication();
        throw Error(failure);
    }
    DataSettings::Write(Setting::PlanFolder, chosen);
    return chosen;
}

// A source of a copy is stored under its own key and leaves PlanFolder alone, so copying does not
// redirect later Paradox openings. The writes share one try block: when the first fails, the
// others are skipped too.
void RememberFolder(const QString& folder, TTypDatLHP kind, bool asSourceOfCopy, bool stopAsking)
{
    try {
        DataSettings::Write(asSourceOfCopy ? Setting::SourceFolder : Setting::SearchFolder, folder);
        if (IsParadox(kind) && !asSourceOfCopy)
            DataSettings::Write(Setting::PlanFolder, folder);
        if (IsParadox(kind) && stopAsking)
            DataSettings::SetAsksForFolder(false);
    } catch (const FileError& error) {
        // The modules are given the folder, so the plan opens all the same.
        PostProtocolLine(error.Text());
    }
}

// Takes over a module that the caller has released from its Owned, and frees the one held before.
// Passing the held module again must not free it, hence the comparison; passing null just closes.
template <class Module>
void ReplaceModule(Ref<Module>& held, Module* module)
{
    if (held && held != module)
        held->Free();
    held = module;
}

} // namespace

void TLesniCelek::PublishSource(Publisher<TLesniCelek>& p)
{
    p.Property("LOvr", &Self::LOvr, &Self::SetLOvr).Public();
    p.Property("LOvr98", &Self::LOvr98, &Self::SetLOvr98).Public();
    p.Property("LOvr98VCL", &Self::LOvr98VCL, &Self::SetLOvr98VCL).Public();
    p.Computed("LOvr98vd", &Self::LOvr98vd).Public();
    // Reading the property LOvr opens a missing module, whereas these fields show what is held at
    // the moment, possibly nothing.
    p.Field("FFOvr", &Self::FLOvr).Public();
    p.Field("FFOvr98", &Self::FLOvr98).Public();
    p.Field("FFOvr98VCL", &Self::FLOvr98VCL).Public();

    p.Method("NajdiTypDatLHP", &Self::NajdiTypDatLHP,
             {"vyrobitNovyZdroj", "VadresarObecny", "mazatMANAGER", "pouzecteni",
              "VMoznoNacitatData2010aStarsi", "odkudBudesNacitat"});
    p.Method("vytvor_OVR_dle_adresare", &Self::vytvor_OVR_dle_adresare, {"AdrO"});
    p.Method("GetFLOvr98SManagerem", &Self::GetFLOvr98SManagerem);
    p.Method("nactiSE", &Self::nactiSE);
    p.Method("ulozSe", &Self::ulozSe);
    p.Method("LoadCodeBooks", &Self::LoadCodeBooks, {"hlasitKdyzNeni"});
    p.Method("NactiCiselZarnoKvuliKatastru", &Self::NactiCiselZarnoKvuliKatastru, {"hlasitKdyzNeni"});

    using KindMethod = std::pair<const char*, TTypDatLHP>;
    // These go to SourceOf() with a fixed kind, so they use that format whatever FTypDatLHP says.
    for (const KindMethod& method :
         {KindMethod("NactiSe_DB", voq97), KindMethod("NactiSe_DB98", voq98),
          KindMethod("NactiSe_DB98VCL", DBlite), KindMethod("NactiSe_LHP160", LHP160)})
        p.Method(method.first, [method](Self& unit) { unit.SourceOf(method.second).LoadHeader(); });
    for (const KindMethod& method : {KindMethod("ulozSE_DB98", voq98), KindMethod("ulozSE_DB98VCL", DBlite)})
        p.Method(method.first, [method](Self& unit) { return unit.SourceOf(method.second).SaveHeader(); });
}

// Leaves the unit without a source unless a plan is recognised. The kind is assigned only after
// the checks have passed, so after an early return Source() gives null.
void TLesniCelek::NajdiTypDatLHP(bool offerNewPlan, const QString& folder, bool stopAskingForFolder,
                                 bool readOnly, bool allowBefore2011, bool asSourceOfCopy)
{
    QString path = folder.isEmpty() ? AskForPlanFolder(offerNewPlan, asSourceOfCopy) : folder;
    // Blanks around a typed folder are dropped, but a folder that exists keeps the blanks of its name.
    if (!DirectoryExists(path))
        path = path.trimmed();
    // One closing separator is dropped, so "D:/plans/a/" and "D:/plans/a" are stored as the same
    // folder.
    if (!path.isEmpty() && IsPathSeparator(path.back()))
        path.chop(1);

    // Closing comes before detection, so that no module or source of the previous plan is left to
    // answer for the new folder.
    CloseSource();
    FTypDatLHP = NeniLHP;
    const DetectedPlan plan = DetectPlan(path);
    if (plan.before2011 && !allowBefore2011) {
        ShowMessage("Data nejsou kompatibilní s voq2011.");
        EndApplication();
        return;
    }
    if (plan.kind == NeniLHP)
        return;

    FTypDatLHP = plan.kind;
    FAdresarObecnychDatLHP = path;
    FjmenoLite = plan.sqliteFile;
    // Read-only access sticks: a later call with readOnly false does not lift it.
    FPouzeCteni = FPouzeCteni || readOnly;
    if (plan.unitCode)
        LHC()->FLHC_KOD = *plan.unitCode;
    if (IsStandard(plan.kind))
        FAdresarStandardu = path;
    // Runs just for a Paradox plan open to writing in a folder that passes the write test, and at
    // a point where CloseSource() has already released this unit's own modules.
    if (IsParadox(plan.kind) && !FPouzeCteni && TestZapisuDoAdresare(path))
        SmazZamkyParadoxu(path);
    // Comes last, so a folder that was refused or not recognised is not remembered.
    RememberFolder(path, plan.kind, asSourceOfCopy, stopAskingForFolder);
}

// voq99 is recognised as a kind but has no source, so callers must expect null for it as well as
// for NeniLHP.
PlanSource* TLesniCelek::Source()
{
    return FTypDatLHP == NeniLHP || FTypDatLHP == voq99 ? nullptr : &SourceOf(FTypDatLHP);
}

// The reference is good until CloseSource() or a module setter drops the entry, so it should not
// be kept across them. If creation throws, the entry stays empty and the next call tries again.
PlanSource& TLesniCelek::SourceOf(TTypDatLHP kind)
{
    std::unique_ptr<PlanSource>& source = sources_[kind];
    if (!source)
        source = CreatePlanSource(kind, *this);
    return *source;
}

// Sources go before modules, in the same order as in the setters. The template arguments are
// spelled out because a module type cannot be deduced from a plain nullptr. The compartment list
// goes too, since it describes the plan being closed.
void TLesniCelek::CloseSource()
{
    sources_.clear();
    FSeznamOddeleni = nullptr;
    ReplaceModule<TOvr>(FLOvr, nullptr);
    ReplaceModule<TOvr98>(FLOvr98, nullptr);
    ReplaceModule<TFOVR98VCL>(FLOvr98VCL, nullptr);
}

QString TLesniCelek::ParadoxFolder() const
{
    return IsParadox(FTypDatLHP) ? FAdresarObecnychDatLHP : DataSettings::Read(Setting::PlanFolder);
}

TOvr* TLesniCelek::LOvr()
{
    if (!FLOvr) {
        // A recognised voq97 plan is opened where it was found; for another kind the folder comes
        // from ConfirmedFolder(), which may ask the user and throws on cancelling.
        const QString folder = FTypDatLHP == voq97
                                   ? FAdresarObecnychDatLHP
                                   : ConfirmedFolder(ParadoxFolder(), "Vyhledej adresář dat voqu97.",
                                                     "Neuspěšné otevření souboru s údaji.");
        SetLOvr(New<TOvr>(folder, AccessOf(*this)).Release());
        AktualniTypDatLHP = voq97;
    }
    return FLOvr;
}

void TLesniCelek::vytvor_OVR_dle_adresare(const QString& folder)
{
    // The old module is freed before the new one is constructed. With the second call alone both
    // would be open for a while, perhaps on the same folder.
    SetLOvr(nullptr);
    SetLOvr(New<TOvr>(folder, AccessOf(*this)).Release());
    DataSettings::Write(Setting::PlanFolder, folder);
    DataSettings::SetAsksForFolder(true);
}

// Returns null, with a message, for a DBlite plan. Otherwise it opens the module without asking
// for a folder, unlike GetFLOvr98SManagerem().
TOvr98* TLesniCelek::LOvr98()
{
    if (FTypDatLHP == DBlite) {
        ShowMessage("volání LOvr98 nemá nastat");
        return nullptr;
    }
    return FLOvr98 ? FLOvr98.Get() : OpenParadox(ParadoxFolder());
}

TOvr98* TLesniCelek::GetFLOvr98SManagerem()
{
    if (FLOvr98)
        return FLOvr98;
    return OpenParadox(ConfirmedFolder(ParadoxFolder(), "Vyhledej adresář dat voqu.",
                                       "Neúspěšné otevření souboru s údaji."));
}

// Both callers have checked that FLOvr98 is empty, so nothing needs freeing. Assigning directly,
// not through SetLOvr98(), keeps an existing voq98 source, which may be the one asking for the
// module.
TOvr98* TLesniCelek::OpenParadox(const QString& folder)
{
    FLOvr98 = New<TOvr98>(folder, AccessOf(*this)).Release();
    FJakBylNacten = kLoadedAsVoq98;
    AktualniTypDatLHP = voq98;
    return FLOvr98;
}

TFOVR98VCL* TLesniCelek::LOvr98VCL()
{
    if (!FLOvr98VCL) {
        FLOvr98VCL = New<TFOVR98VCL>(JoinPath(FAdresarObecnychDatLHP, FjmenoLite), AccessOf(*this)).Release();
        FJakBylNacten = kLoadedAsLite;
        AktualniTypDatLHP = DBlite;
    }
    return FLOvr98VCL;
}

// Gives code that works on the common base the module of the recognised kind; the DBlite test
// keeps it away from the null branch of LOvr98().
TDb98Module* TLesniCelek::LOvr98vd()
{
    if (FTypDatLHP == DBlite)
        return LOvr98VCL();
    return LOvr98();
}

void TLesniCelek::SetLOvr(TOvr* module)
{
    ReplaceModule(FLOvr, module);
    FJakBylNacten = kLoadedAsVoq97;
}

void TLesniCelek::SetLOvr98(TOvr98* module)
{
    // A source built for the old module is dropped, so the next SourceOf() makes one for the new
    // module. Setting the same module again keeps the source.
    if (module != FLOvr98)
        sources_.erase(voq98);
    ReplaceModule(FLOvr98, module);
    FJakBylNacten = kLoadedAsVoq98;
}

void TLesniCelek::SetLOvr98VCL(TFOVR98VCL* module)
{
    if (module != FLOvr98VCL)
        sources_.erase(DBlite);
    ReplaceModule(FLOvr98VCL, module);
    FJakBylNacten = kLoadedAsLite;
}

void TLesniCelek::nactiSE()
{
    // A central database gives its header together with the first compartment.
    if (FTypDatLHP != OraIDC && FTypDatLHP != OraKZL && Source())
        Source()->LoadHeader();
}

bool TLesniCelek::ulozSe()
{
    // The write test short-circuits: a unit that fails it returns false without a source being
    // created.
    return IsWritable() && Source()->SaveHeader();
}

void TLesniCelek::LoadCodeBooks(bool reportMissing)
{
    if (PlanSource* source = Source())
        source->LoadCodeBooks(reportMissing);
}

void TLesniCelek::NactiCiselZarnoKvuliKatastru(bool reportMissing)
{
    if (FTypDatLHP == voq98 || IsStandard(FTypDatLHP))
        LoadCodeBooks(reportMissing);
}

void TLesniCelek::PriradCiselnik_DB98()
{
    if (TOvr98* module = LOvr98())
        module->BindCodeTables(*Ciselnik_TB());
    else
        ShowMessage("chyba v PriradCiselnik_DB98");
}

} // namespace kib
