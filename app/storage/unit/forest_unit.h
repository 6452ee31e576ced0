#pragma once

#include "app/forest/base/environment.h"
#include "app/forest/tree/unit.h"
#include "app/storage/unit/plan_source.h"
#include "kernel/values/list_elements.h"

namespace kib {

class TCanvas;
class TCiselZarno;
class TDb98Module;
class TFOraKZL;
class TFOVR98VCL;
class TObsahPhsIni;
class TOvr;
class TOvr98;
class TPoznNmdDto;
class TTransforDleMajiteleMN;
class tciselnik;
class tciselnik_TB;

/// Work on a unit's plan that lasts over several calls and must end with the unit, before its tables
/// close: the open transaction of an import that fills the plan, for one.
class UnitWork {
public:
    virtual ~UnitWork() = default;
};

/// The values of JakBylNacten.
inline const QString kLoadedAsVoq97 = QStringLiteral("Voq97-Paradox");
inline const QString kLoadedAsVoq98 = QStringLiteral("Voq98-Paradox");
inline const QString kLoadedAsLite = QStringLiteral("LITE");

/// One forest management unit as it is worked on: its header, its code books, the source that its plan is
/// kept in, and the one compartment that is in memory. Loading a compartment frees the one before it.
///
///     unit->NajdiTypDatLHP(false, folder, false, false, true, false);
///     unit->nactiPrvniOddeleni();
///     unit->LoadCodeBooks(false);
///     for (Work(unit->LHC()->Oddeleni()); !unit->KonecOddeleni(); Work(unit->LHC()->Oddeleni()))
///         unit->nactiOddeleni(false);
///
/// Everything that it holds is made on first use. Higher folders add their operations with
/// Publisher<TLesniCelek>::Extend, and keep their result sets as its named parts (NamedPart).
class TLesniCelek : public TObecnyLesniPrvek {
    KIB_CLASS(TLesniCelek, TObecnyLesniPrvek)

public:
    TLesniCelek();
    ~TLesniCelek() override;

    /// Whether compartments are loaded and saved with their cell colours.
    TVcetneBarev VcetneBarev = TVcetneBarev::BezBarvy1;
    StatusLine infoEdit;
    /// The import that is filling the plan, if any; it is given up when the unit goes first.
    std::unique_ptr<UnitWork> filling;
    /// Where progress texts go: infoEdit, else the main window's status line.
    StatusLine StatusOrMainWindow() const;
    /// Opening the plan then leaves its files exactly as they are. Saving is still possible.
    bool FPouzeCteni = false;
    /// One of the texts above, or what another source calls itself; empty before.
    QString FJakBylNacten;
    /// The folder that the plan was found in.
    QString FAdresarObecnychDatLHP;
    QString FAdresarStandardu;
    QString FAdrStandardIniFile;
    /// The entry in the catalogue of units that it was opened from, if any.
    Ref<TElement> FPolozkaSeznamuCelkuOdkudPochazi;

    // What it holds.

    TLHC* LHC() { return Part(FLhc); }
    TCiselZarno* CiselZarno();
    void VynulujCiselZarno();
    TPoznNmdDto* PoznNmdDto();
    /// Applied to every compartment that a walk loads.
    TTransforDleMajiteleMN* TransforDleMajiteleMN();
    TObsahPhsIni* ObsahPhsIni();
    TFOraKZL* LOraKZL();
    TElement* Ciselnik() override;
    /// The unit's Paradox code tables. Making them makes them the program-wide ones.
    tciselnik_TB* Ciselnik_TB();
    TOwnerEntity* ciselZarnoOwnEnt() override;
    TOwnerEntity* LHCOwnEnt() override { return LHC(); }

    // Its source.

    /// Finds out what kind of plan data the folder holds, and notes the folder in qvk.ini. For an empty text
    /// the user is asked, and may then make a new plan if `offerNewPlan`. A Paradox plan from before 2011
    /// that is not allowed ends the program. `asSourceOfCopy` uses the settings of the plan to be converted.
    void NajdiTypDatLHP(bool offerNewPlan, const QString& folder, bool stopAskingForFolder, bool readOnly,
                        bool allowBefore2011, bool asSourceOfCopy);
    TTypDatLHP GetTypDatLHP() override { return FTypDatLHP; }
    /// The reader of that kind of data, made on first use. Throws an Error for a kind without one.
    PlanSource& SourceOf(TTypDatLHP kind);

    /// The data modules, each opened on first use; they throw an Error if that fails. Opening one makes its
    /// form the one whose code tables are used. A unit in the SQLite form answers null for LOvr98, and
    /// complains.
    TOvr* LOvr();
    TOvr98* LOvr98();
    TFOVR98VCL* LOvr98VCL();
    /// Whichever of the last two suits the unit.
    TDb98Module* LOvr98vd();
    /// Lets the user choose the folder first, unless qvk.ini says not to.
    TOvr98* GetFLOvr98SManagerem();
    /// The unit takes the module over and frees the one that it had. Null is allowed.
    void SetLOvr(TOvr* module);
    void SetLOvr98(TOvr98* module);
    void SetLOvr98VCL(TFOVR98VCL* module);
    /// Opens the VOQ97 module anew on a folder.
    void vytvor_OVR_dle_adresare(const QString& folder);

    /// The plan's folder, and the decree folder.
    QString ZdrojNazev() const;
    /// The auxiliary folder of the unit's catalogue item, where caches are kept; empty without an item.
    QString AuxiliaryFolder() const;
    QString PHSNazev() const;
    QString AdresarIshulu() const;
    QString GetAdresarMapy() const;
    void SetAdresarMapy(const QString& folder);

    // The header and the code books.

    void nactiSE();
    /// False if it failed, or the source cannot be written.
    bool ulozSe();
    /// Adds the code lists that are kept with the plan to CiselZarno, whatever its form.
    void LoadCodeBooks(bool reportMissing);
    /// The same, except that it leaves a SQLite plan alone.
    void NactiCiselZarnoKvuliKatastru(bool reportMissing);
    /// Points Ciselnik_TB at the tables of LOvr98.
    void PriradCiselnik_DB98();

    /// The sections of the exchange standard's ini file, and of phs.ini. The first two are null unless the
    /// unit was loaded from a Paradox plan. `file` is "PP", "JP", "OST", "LHC", "BZL", "CPP", "CPB" or "CPJ".
    TLesniStringListElement* SeznamExportStandard() override;
    TLesniStringListElement* SeznamStandard(const QString& file);
    /// How the columns of the owners' returns table and of the owners' code list are mapped.
    TLesniStringListElement* Pripojeni_Navratu() { return DecreeSection("Pripojeni_Navratu"); }
    TLesniStringListElement* Pripojeni_CiselnikuMajitele()
    {
        return DecreeSection("Pripojeni_CiselnikuMajitele");
    }

    // Walking the plan. The compartment in memory is LHC()->Oddeleni().

    /// Loads the header and the first compartment, if there is one. The first also renews the list.
    void nactiPrvniOddeleni();
    void nactiPrvniOddeleniBezSeznamu();
    /// Loads the next compartment, if there is one.
    void nactiOddeleni(bool showProgress);
    /// Whether there is no next one.
    bool KonecOddeleni();
    /// Makes the next element of that level current, going on to the next of the level above, and at last to
    /// the next compartment. True if there was none.
    bool nastavNaDalsiPodleUrovne1(TUrovenPlneni level);

    // Going by the list of compartments.

    /// Their numbers, each right-aligned in three characters, sorted. Null for a unit without plan data.
    TStringListElement* SeznamOddeleni();
    void NilujANactiSeznamOddeleni();
    void ObnovNeboVytvorSeznamOddeleni();
    /// A unit from the catalogue keeps the list in its auxiliary folder.
    void NactiSeznamOddeleni();
    void UlozSeznamOddeleni();
    /// Lists in model files, again only for a unit from the catalogue. The second pads the names of lines of
    /// the form "name=value" like compartment numbers, and sorts.
    Owned<TStringListElement> NactiSeznam1(const QString& path, bool sorted);
    Owned<TStringListElement> NactiSeznamJakoOdd(const QString& path, bool sorted);
    void UlozSeznam(TStringListElement* list, const QString& path);
    /// UlozSeznam for a list that only spares reading the unit's files again. Where it cannot be written, as
    /// in an auxiliary folder on a read-only share or medium, the unit keeps it in memory alone and the
    /// protocol names the file.
    void SaveCache(TStringListElement* list, const QString& path);

    /// Null for a number that the plan lacks. The first leaves the unit as it is. The second frees the
    /// compartment in memory and makes this one current, although the caller owns it.
    Owned<TOddeleni> OddeleniDleCislaBezTransformace(int number);
    Owned<TOddeleni> OddeleniDleCisla1(int number);
    void nactiPredchazejiciOddeleni();
    /// These go on to the next compartment, sub-compartment or stand; false after the last.
    bool NastavDalsiOddeleniCel();
    bool NastavDalsiDilecCel();
    bool NastavDalsiPorostCel();
    /// Whether the current compartment is the last of the list.
    bool PosledniOddeleniRadejiVyhodim();
    /// The number of the compartment that was current before the last change, or -1.
    int stareOddeleni() const;

    // Changing the plan. A failure is told to the user, leaves the plan as it was and answers false. A walk
    // goes on where it was. To fill a plan use LOvr98vd()->WritablePlan().

    /// `memo` is told how long it took.
    bool UlozZnovuOddeleni(TOddeleni* compartment, TStringListElement* memo = nullptr);
    bool SmazODD_dleObjektu(TOddeleni* compartment);

    /// Adds up a count over all compartments of the plan, and leaves the one in memory as it is.
    int CountInPlan(const std::function<int(TOddeleni&)>& count);

    /// For grids: a text that ends one letter before x, and one in the middle between two.
    static void TextVpravo(TCanvas& canvas, int x, int y, const QString& text);
    static void TextNaStred(TCanvas& canvas, int x1, int x2, int y, const QString& text);

protected:
    void Destroy() override;

private:
    static void PublishSource(Publisher<TLesniCelek>& p);
    static void PublishWalk(Publisher<TLesniCelek>& p);

    /// Null for a unit without plan data.
    PlanSource* Source();
    void CloseSource();
    bool IsWritable() const { return FTypDatLHP == TTypDatLHP::voq98 || FTypDatLHP == TTypDatLHP::DBlite; }
    TOvr98* OpenParadox(const QString& folder);
    QString ParadoxFolder() const;
    bool WasLoadedFromParadox() const;
    QString ExportSettingsFile();
    TLesniStringListElement* FindIniSection(const QString& name) const;
    TLesniStringListElement* ReadIniSection(const QString& name, const QString& file, const QString& section);
    TLesniStringListElement* DecreeSection(const QString& section);

    void LoadFirst(PlanSource& source);
    /// Makes it the compartment in memory, with the first element of each level current.
    TOddeleni* Hold(Owned<TOddeleni> compartment);
    TOddeleni* LoadNext(PlanSource& source, bool showProgress, bool first);
    void TransformOwners(TOddeleni* compartment);
    /// The position of the current compartment in the list, or -1.
    int PositionInList();
    TLesniMnozina* CollectionAt(TUrovenPlneni level);
    bool StepWithin(TUrovenPlneni level);

    Ref<TLHC> FLhc;
    Ref<TCiselZarno> FciselZarno;
    Ref<tciselnik> FCiselnik;
    Ref<tciselnik_TB> FCiselnik_TB;
    Ref<TOvr> FLOvr;
    Ref<TOvr98> FLOvr98;
    Ref<TFOVR98VCL> FLOvr98VCL;
    Owned<TFOraKZL> FLOraKZL;
    Owned<TObsahPhsIni> FObsahPhsIni;
    Owned<TStringListElement> FSeznamOddeleni;
    QString FAdresarMapy;

    std::map<TTypDatLHP, std::unique_ptr<PlanSource>> sources_;
    /// What nactiPredchazejiciOddeleni has loaded, until the next load.
    Owned<TOddeleni> previous_;
};

} // namespace kib
