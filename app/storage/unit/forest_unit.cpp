/*
 * Publishes a forest unit's properties by name, and works out which folders and ini files belong
 * to it. Much hangs on FJakBylNacten: it decides the plan's folder, from which the decree folder
 * follows, and from that phs.ini and its sections. It must therefore be set before the folders and
 * ini lists are asked for. Parts and lists are made on first request and then found again on the
 * unit, so a later change of source does not renew them here. Two helpers place text in grids.
 */
#include "app/storage/unit/forest_unit.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/settings/print_settings.h"
#include "app/forest/base/string_lists.h"
#include "app/storage/modules/paradox_module.h"
#include "app/storage/modules/sqlite_module.h"
#include "app/storage/modules/voq97_module.h"
#include "app/storage/unit/plan_detection.h"
#include "app/storage/unit/unit_owners.h"
#include "kernel/reflection/publisher.h"
#include "kernel/technology.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

const QString kUnknownLoad = "Nevím jak byl načten lesní celek.";
const QString kCatalogueMapFolder = "AdresarMapy_SC";

/// The files of the exchange standard that every edition has, and the others.
const QStringList kMainStandardFiles = {"PP", "JP", "OST", "LHC"};
const QStringList kFurtherStandardFiles = {"BZL", "CPP", "CPB", "CPJ"};

/// The ini file of the state forest enterprise's own form of the standard.
bool IsEnterpriseIni(const QString& path)
{
    // The match is case-sensitive and needs a separator before the name: "C:\STD\KZL.INI" matches,
    // a bare "KZL.INI" does not.
    return path.contains("\\KZL.INI") || path.contains("/KZL.INI");
}

} // namespace

KIB_PUBLISH(TLesniCelek, "E_lesCel")
{
    p.Property("LHC", &Self::LHC, &Self::FLhc).NotStored();
    p.Computed("Ciselnik", &Self::Ciselnik);
    p.Computed("Ciselnik_TB", &Self::Ciselnik_TB);
    p.Field("JakBylNacten", &Self::FJakBylNacten);
    p.Field("adresarObecnychDatLHP", &Self::FAdresarObecnychDatLHP);
    p.Field("AdresarStandardu", &Self::FAdresarStandardu);
    p.Field("AdrStandardIniFile", &Self::FAdrStandardIniFile);
    p.Property("AdresarMapy", &Self::GetAdresarMapy, &Self::SetAdresarMapy).NotStored();
    p.Computed("ZdrojNazev", &Self::ZdrojNazev);
    p.Computed("PHSNazev", &Self::PHSNazev);
    p.Computed("AdresarIshulu", &Self::AdresarIshulu);
    p.Computed("TypDatLHP_nazev", [](Self& unit) { return PlanDataKindName(unit.FTypDatLHP); });
    p.Computed("stareOddeleni", &Self::stareOddeleni);

    p.Field("PouzeCteni", &Self::FPouzeCteni).Public();
    p.Field("VcetneBarev", &Self::VcetneBarev).Public();
    p.Field("PolozkaSeznamuCelkuOdkudPochazi", &Self::FPolozkaSeznamuCelkuOdkudPochazi).Public();
    p.Computed("CiselZarno", &Self::CiselZarno).Public();
    p.Computed("PoznNmdDto", &Self::PoznNmdDto).Public();
    p.Computed("TransforDleMajiteleMN", &Self::TransforDleMajiteleMN).Public();
    p.Computed("ObsahPhsIni", &Self::ObsahPhsIni).Public();
    p.Computed("Pripojeni_Navratu", &Self::Pripojeni_Navratu).Public();
    p.Computed("Pripojeni_CiselnikuMajitele", &Self::Pripojeni_CiselnikuMajitele).Public();
    p.Property("LOraKZL", &Self::LOraKZL, &Self::FLOraKZL).Public();
    p.Computed("SeznamExportStandard", &Self::SeznamExportStandard).Public();
    for (const QString& file : kMainStandardFiles + kFurtherStandardFiles) {
        const auto list = [file](Self& unit) { return unit.SeznamStandard(file); };
        // The lambda holds its own copy of `file`, as it is called long after the loop has ended.
        // For "PP" the property is SeznamStandardPP_FST, the same name that SeznamStandard gives
        // the list.
        p.Computed(QString("SeznamStandard" + file + "_FST"), list).Public();
    }
    p.Method("VynulujCiselZarno", &Self::VynulujCiselZarno);

    PublishSource(p);
    PublishWalk(p);
}

TLesniCelek::TLesniCelek() = default;

TLesniCelek::~TLesniCelek() = default;

void TLesniCelek::Destroy()
{
    // Goes first, since the pending work may still hold a transaction on the tables that
    // CloseSource closes.
    filling.reset();
    CloseSource();
    Inherited::Destroy();
}

StatusLine TLesniCelek::StatusOrMainWindow() const
{
    if (infoEdit)
        return infoEdit;
    // The main tool is looked up anew for each text, so a text that comes while there is none is
    // dropped. Nothing of the unit is captured.
    return [](const QString& text) {
        if (TTechnology* tool = MainTool())
            tool->SetPropertyStringByName("Text", text);
    };
}

TCiselZarno* TLesniCelek::CiselZarno()
{
    return NamedPart(FciselZarno, "CiselZarno");
}

TOwnerEntity* TLesniCelek::ciselZarnoOwnEnt()
{
    return CiselZarno();
}

void TLesniCelek::VynulujCiselZarno()
{
    // Asks the field and not CiselZarno(), which would make the object only for it to be freed.
    if (FciselZarno)
        FciselZarno->Free();
}

TPoznNmdDto* TLesniCelek::PoznNmdDto()
{
    return NamedPart<TPoznNmdDto>("PoznNmdDto");
}

TTransforDleMajiteleMN* TLesniCelek::TransforDleMajiteleMN()
{
    // The loading runs only while the part is missing. NamedPart afterwards returns what was
    // loaded, or makes the part if the loading left none.
    if (!FindPart(TTransforDleMajiteleMN::StaticClass(), "TransforDleMajiteleMN"))
        NactiTransforDleMajitele(*this);
    return NamedPart<TTransforDleMajiteleMN>("TransforDleMajiteleMN");
}

TObsahPhsIni* TLesniCelek::ObsahPhsIni()
{
    if (!FObsahPhsIni) {
        FObsahPhsIni = New<TObsahPhsIni>();
        // Read once, from the decree folder that holds at this moment.
        FObsahPhsIni->LoadFrom(PHSNazev());
    }
    return FObsahPhsIni;
}

TFOraKZL* TLesniCelek::LOraKZL()
{
    if (!FLOraKZL)
        FLOraKZL = New<TFOraKZL>();
    return FLOraKZL;
}

TElement* TLesniCelek::Ciselnik()
{
    return Part(FCiselnik);
}

tciselnik_TB* TLesniCelek::Ciselnik_TB()
{
    // Only the first call makes these tables the program-wide ones; later calls return them
    // without making them current again.
    if (FCiselnik_TB)
        return FCiselnik_TB;
    SetCurrentParadoxHolder(Part(FCiselnik_TB));
    return cislenikP();
}

QString TLesniCelek::ZdrojNazev() const
{
    // An open module knows its own folder; the fields are tested directly so that asking for a
    // name opens no database. For any way of loading other than the three known ones the result is
    // a text that is no folder.
    if (FJakBylNacten == kLoadedAsVoq97)
        return FLOvr ? FLOvr->AdresarTabulek() : ParadoxFolder();
    if (FJakBylNacten == kLoadedAsVoq98)
        return FLOvr98 ? FLOvr98->AdresarTabulek() : ParadoxFolder();
    return FJakBylNacten == kLoadedAsLite ? FAdresarObecnychDatLHP : "Pěkná blbost";
}

QString TLesniCelek::PHSNazev() const
{
    // The way of loading is tested first because ZdrojNazev gives a folder only for these three.
    // Otherwise the catalogue entry's auxiliary folder serves, which is empty without an entry.
    return WasLoadedFromParadox() || FJakBylNacten == kLoadedAsLite ? DecreeFolderOf(ZdrojNazev())
                                                                    : AuxiliaryFolder();
}

QString TLesniCelek::AuxiliaryFolder() const
{
    TElement* entry = FPolozkaSeznamuCelkuOdkudPochazi;
    return entry ? entry->GetPropertyStringByName("AdresarPomDat_SC") : QString();
}

QString TLesniCelek::AdresarIshulu() const
{
    return JoinPath(FAdresarStandardu, IsEnterpriseIni(FAdrStandardIniFile) ? "ISHULKZL" : "ISHUL");
}

QString TLesniCelek::GetAdresarMapy() const
{
    TElement* entry = FPolozkaSeznamuCelkuOdkudPochazi;
    return entry ? entry->GetPropertyStringByName(kCatalogueMapFolder) : FAdresarMapy;
}

void TLesniCelek::SetAdresarMapy(const QString& folder)
{
    // Kept in both places: the getter reads the catalogue entry while there is one, and this field
    // otherwise.
    FAdresarMapy = folder;
    if (TElement* entry = FPolozkaSeznamuCelkuOdkudPochazi)
        entry->SetPropertyStringByName(kCatalogueMapFolder, folder);
}

bool TLesniCelek::WasLoadedFromParadox() const
{
    return FJakBylNacten == kLoadedAsVoq97 || FJakBylNacten == kLoadedAsVoq98;
}

TLesniStringListElement* TLesniCelek::ReadIniSection(const QString& name, const QString& file,
                                                     const QString& section)
{
    Owned<TLesniStringListElement> list = VytvorSeznamZeSekceIni(file, section);
    // FindIniSection looks the list up by this name, so without it each request would read the
    // file and adopt another list.
    list->SetName(name);
    return As<TLesniStringListElement>(Adopt(std::move(list)));
}

TLesniStringListElement* TLesniCelek::FindIniSection(const QString& name) const
{
    return As<TLesniStringListElement>(FindPart(TLesniStringListElement::StaticClass(), name));
}

QString TLesniCelek::ExportSettingsFile()
{
    // A general settings file in the program's folder takes precedence over those that belong to
    // the unit.
    if (const QString general = ProgramFolder() + "UnivExp.ini"; FileExists(general))
        return general;
    // Needed for the case-sensitive match in IsEnterpriseIni. The uppercase path stays in the
    // field.
    FAdrStandardIniFile = FAdrStandardIniFile.toUpper();
    return IsEnterpriseIni(FAdrStandardIniFile) ? FAdrStandardIniFile : PhsIniPath(PHSNazev());
}

TLesniStringListElement* TLesniCelek::SeznamExportStandard()
{
    const QString name = "SeznamExportStandard";
    if (TLesniStringListElement* list = FindIniSection(name))
        return list;
    if (WasLoadedFromParadox())
        return ReadIniSection(name, ExportSettingsFile(), "PolozkyStandardu_ExportDoStandardu");
    // Also reached by a unit loaded as LITE, so callers must be ready for null.
    ShowMessage(kUnknownLoad);
    return nullptr;
}

TLesniStringListElement* TLesniCelek::SeznamStandard(const QString& file)
{
    // The list's name and the ini section differ: for "PP" the list is SeznamStandardPP_FST and
    // the section PolozkyStandarduPP_FST.
    const QString name = "SeznamStandard" + file + "_FST";
    if (TLesniStringListElement* list = FindIniSection(name))
        return list;
    if (WasLoadedFromParadox())
        return ReadIniSection(name, FAdrStandardIniFile, "PolozkyStandardu" + file + "_FST");
    // The further files answer null without a message, since not every edition has them.
    if (kMainStandardFiles.contains(file))
        ShowMessage(kUnknownLoad);
    return nullptr;
}

TLesniStringListElement* TLesniCelek::DecreeSection(const QString& section)
{
    // The section's name serves as the list's name too. The way of loading is not tested here;
    // PHSNazev picks the folder for each.
    TLesniStringListElement* list = FindIniSection(section);
    return list ? list : ReadIniSection(section, PhsIniPath(PHSNazev()), section);
}

void TLesniCelek::TextVpravo(TCanvas& canvas, int x, int y, const QString& text)
{
    // With x = 200, a text 50 wide and an "I" 4 wide, it starts at 146 and ends at 196.
    canvas.TextOut(x - canvas.TextWidth(text) - canvas.TextWidth("I"), y, text);
}

void TLesniCelek::TextNaStred(TCanvas& canvas, int x1, int x2, int y, const QString& text)
{
    // Between 100 and 200 a text 40 wide starts at 130. One 140 wide starts at 80 and overlaps
    // both sides by 20, as nothing is clipped here.
    canvas.TextOut((x1 + x2 - canvas.TextWidth(text)) / 2, y, text);
}

} // namespace kib
