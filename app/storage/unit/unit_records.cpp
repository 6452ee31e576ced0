/*
 * Loads, creates, saves and publishes a unit's decisions and evidence records. Each getter returns
 * the list in memory; if there is none it calls the matching Nacti function, which reads the .ZRN
 * file, and it creates an empty list when that yields nothing. The decisions hang on the unit and
 * are found by name, while the evidence hangs on the header, so a unit without a header gets no
 * evidence list. A list created without a catalogue folder has an empty FAdresaZrnu, and the save
 * functions pass it over. The evidence also needs its table of works, which is opened once the
 * list exists.
 */
#include "app/storage/unit/unit_records.h"

#include "app/forest/base/block_file.h"
#include "app/forest/evidence/evidence.h"
#include "app/forest/tree/unit.h"
#include "app/storage/unit/catalogue_folders.h"
#include "app/storage/unit/decisions.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

namespace {

const QString kDecisionsFile = "Rozhodnu.ZRN";
const QString kEvidenceFile = "LHEvidence.ZRN";
const QString kWorksTable = "CisEvid.DB";
const QString kDecisionsName = "RadekRozhodnutiMN";

/// Empty without a catalogue entry.
QString ListPath(TLesniCelek& unit, const QString& file)
{
    const QString folder = SharedAuxiliaryFolder(unit);
    return folder.isEmpty() ? QString() : JoinPath(folder, file);
}

TRadekRozhodnutiMN* HeldDecisions(TLesniCelek& unit)
{
    // The lookup goes by class and name together, so a list adopted under another name would not
    // be found and would be loaded again.
    return As<TRadekRozhodnutiMN>(unit.FindPart(TRadekRozhodnutiMN::StaticClass(), kDecisionsName));
}

/// The auxiliary folder's own table of works, else the program's.
QString WorksTablePath(TLesniCelek& unit)
{
    const QString own = ListPath(unit, kWorksTable);
    if (!own.isEmpty() && FileExists(own)) {
        unit.historie += "b0b1";
        return own;
    }
    unit.historie += "b2b3";
    return JoinPath(ProgramFolder(), "ciselnik/" + kWorksTable);
}

void OpenWorksTable(TLesniCelek& unit, TRadekLHEvidenceMN& evidence)
{
    const QString path = WorksTablePath(unit);
    unit.historie += "b8";
    auto table = std::make_shared<Dataset>(path);
    unit.historie += "b9c1c2c3";
    try {
        // The table is handed over after Open succeeds. If Open throws, the list keeps what it
        // had, and the getter tries again on a later call while that is null.
        table->Open();
        unit.historie += "c4";
        evidence.ciselVykonPodVykon = std::move(table);
    } catch (const std::exception& failure) {
        ShowMessage("Nelze otevřít tabulku " + path + "\n" + QString::fromUtf8(failure.what()));
    }
}

} // namespace

TRadekRozhodnutiMN* RadekRozhodnutiMN(TLesniCelek& unit)
{
    if (!HeldDecisions(unit))
        NactiRadekRozhodnuti(unit);
    if (TRadekRozhodnutiMN* held = HeldDecisions(unit)) {
        return held;
    }
    TRadekRozhodnutiMN* created = unit.AddNamed<TRadekRozhodnutiMN>(kDecisionsName);
    created->FAdresaZrnu = ListPath(unit, kDecisionsFile);
    created->SetAktualniPrvek(nullptr);
    return created;
}

void NactiRadekRozhodnuti(TLesniCelek& unit)
{
    // The held list is freed before the file is looked for, so unsaved changes are dropped, and a
    // missing file leaves the unit without a list until the getter makes one.
    if (TRadekRozhodnutiMN* held = HeldDecisions(unit))
        held->Free();
    const QString path = ListPath(unit, kDecisionsFile);
    if (path.isEmpty() || !FileExists(path))
        return;
    Owned<TRadekRozhodnutiMN> loaded = OwnedAs<TRadekRozhodnutiMN>(NactiZeZrnuSdilene(path));
    if (!loaded)
        return;
    loaded->SetName(kDecisionsName);
    loaded->SetAktualniPrvek(nullptr);
    unit.Adopt(std::move(loaded));
}

void UlozRadekRozhodnuti(TLesniCelek& unit)
{
    // Going through the getter means that a list not yet in memory is loaded or created first and
    // then written.
    TRadekRozhodnutiMN* decisions = RadekRozhodnutiMN(unit);
    if (!decisions->FAdresaZrnu.isEmpty())
        decisions->UlozDoZrnuPodleAdresy(3);
}

TRadekLHEvidenceMN* RadekLHEvidenceMN(TLesniCelek& unit)
{
    TLHC* header = unit.LHC();
    if (!header) {
        ShowMessage("V GetRadekLHEvidenceMN je FLhc=nil");
        return nullptr;
    }
    bool loadedNow = false;
    if (!header->RadekLHEvidenceMN()) {
        NactiRadekLHEvidence(unit);
        if (TRadekLHEvidenceMN* loaded = header->RadekLHEvidenceMN()) {
            loaded->SetAktualniPrvek(nullptr);
            loadedNow = true;
        }
    }
    TRadekLHEvidenceMN* evidence = header->RadekLHEvidenceMN();
    if (!evidence) {
        evidence = header->Add<TRadekLHEvidenceMN>();
        evidence->FAdresaZrnu = ListPath(unit, kEvidenceFile);
        evidence->SetAktualniPrvek(nullptr);
    }
    // A list just created has no table yet, and an earlier opening may have failed; both show as
    // null here.
    if (loadedNow || !evidence->ciselVykonPodVykon)
        OpenWorksTable(unit, *evidence);
    return evidence;
}

void NactiRadekLHEvidence(TLesniCelek& unit)
{
    // The trail of steps restarts here and the helpers lengthen it, so its end shows how far a
    // load got. With no list held, a file that loads and the program's table of works, one call
    // leaves NactiRadekLHEvidencea5a6a7a8a9b2b3b8b9c1c2c3c4.
    unit.historie = "NactiRadekLHEvidence";
    TLHC* header = unit.LHC();
    if (!header) {
        ShowMessage("V NactiRadekLHEvidence je FLhc=nil");
        return;
    }
    if (TRadekLHEvidenceMN* held = header->RadekLHEvidenceMN()) {
        unit.historie += "a0a1";
        held->Free();
        unit.historie += "a2a3a4";
    }
    const QString path = ListPath(unit, kEvidenceFile);
    if (path.isEmpty())
        return;
    unit.historie += "a5a6";
    if (FileExists(path)) {
        unit.historie += "a7";
        if (Owned<TRadekLHEvidenceMN> loaded = OwnedAs<TRadekLHEvidenceMN>(NactiZeZrnuSdilene(path))) {
            // Release gives up ownership here, and the header takes the raw pointer over.
            header->SetRadekLHEvidenceMN(loaded.Release());
            unit.historie += "a8a9";
        }
    }
    TRadekLHEvidenceMN* evidence = header->RadekLHEvidenceMN();
    if (!evidence) {
        unit.historie += "b4b5";
        evidence = header->Add<TRadekLHEvidenceMN>();
        evidence->FAdresaZrnu = path;
        unit.historie += "b6b7";
    }
    OpenWorksTable(unit, *evidence);
}

void UlozRadekLHEvidence(TLesniCelek& unit)
{
    TRadekLHEvidenceMN* evidence = RadekLHEvidenceMN(unit);
    if (evidence && !evidence->FAdresaZrnu.isEmpty())
        evidence->UlozDoZrnuPodleAdresy(3);
}

void RegisterUnitRecords()
{
    static bool registered = false;
    // A second call returns at once, since extending the publisher again would publish the same
    // names twice.
    if (std::exchange(registered, true))
        return;
    RegisterZarnoClasses<TRadekRozhodnuti, TRadekRozhodnutiMN>();
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Computed("RadekRozhodnutiMN", [](TLesniCelek& unit) -> TElement* {
             return RadekRozhodnutiMN(unit);
         }).Public();
        p.Method("NactiRadekRozhodnuti", NactiRadekRozhodnuti);
        p.Method("UlozRadekRozhodnuti", UlozRadekRozhodnuti);
        p.Computed("RadekLHEvidenceMN", [](TLesniCelek& unit) -> TElement* {
             return RadekLHEvidenceMN(unit);
         }).Public();
        p.Method("NactiRadekLHEvidence", NactiRadekLHEvidence);
        p.Method("UlozRadekLHEvidence", UlozRadekLHEvidence);
    });
}

} // namespace kib
