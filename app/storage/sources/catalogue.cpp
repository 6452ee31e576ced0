/*
 * Fills the catalogue of forest plans and answers questions about its entries. A drive search runs
 * from nactiZPocitace through PlanFilesOn, which collects candidate files, to TakeOver, which
 * reads one plan through a temporary TLesniCelek and copies its header into a new entry.
 * NactizAdresaruPomDat is the other way in: it empties the set first, whereas a search appends to
 * it. The lookups at the end compare the copied header values as they are stored, so what the
 * filling steps trim or leave alone decides what matches later.
 */
#include "app/storage/sources/catalogue.h"

#include "app/codelists/settings/data_settings.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/unit.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/progress_window.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QDir>

namespace kib {

namespace {

using enum TPodobnostPolozkyCelku;

/// The files whose folders hold a plan that the search may take over.
bool IsPlanFile(const QString& name)
{
    // The name alone makes a file a candidate; TakeOver then decides from its folder whether the
    // plan is of a wanted kind. "lhc.db" passes, "LHC.DB.bak" does not.
    return name.compare("LHC.DB", Qt::CaseInsensitive) == 0 ||
           name.compare("PP.FST", Qt::CaseInsensitive) == 0;
}

// Spaces around the listed values are dropped, those around `value` are not: a listed " c "
// matches "C". An empty list matches nothing, so a search with no drives or no kinds listed adds
// no entries.
bool ListsBlind(const QStringList& values, const QString& value)
{
    return std::ranges::any_of(values, [&](const QString& listed) {
        return listed.trimmed().compare(value, Qt::CaseInsensitive) == 0;
    });
}

/// The plan files below the drive's root. Other drives mounted within it are theirs to search, and folders
/// reached through links are passed over, so that no folder is walked twice. A folder that may not be entered
/// is added to `passedOver` with the reason.
QStringList PlanFilesOn(const Drive& drive, const std::vector<Drive>& drives, QStringList& passedOver)
{
    // Kept without the trailing separator because absoluteFilePath() gives folders in that form,
    // and the test in the walk compares whole strings.
    QSet<QString> otherRoots;
    for (const Drive& other : drives) {
        if (other.root != drive.root)
            otherRoots.insert(WithoutTrailingSeparator(other.root));
    }
    QStringList found;
    // A stack in place of recursion: subfolders are pushed as they are met and the last one pushed
    // is read next, so a deep tree costs no call depth.
    QStringList folders = {drive.root};
    while (!folders.isEmpty()) {
        const QDir folder(folders.takeLast());
        const auto entries =
            folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // An empty listing can come from an empty folder as well as from one that may not be
        // entered. The missing execute permission marks the second case, and that one is reported.
        if (entries.isEmpty() && !QFileInfo(folder.path()).isExecutable()) {
            passedOver << folder.path() + ": složku nelze otevřít";
            continue;
        }
        for (const QFileInfo& entry : entries) {
            if (entry.isDir()) {
                // A link to a folder answers isDir() as well, so it ends in this branch without
                // being pushed. Following it could also make the walk endless, when the link
                // points to a folder above itself.
                if (!entry.isSymLink() && !otherRoots.contains(entry.absoluteFilePath()))
                    folders << entry.absoluteFilePath();
            } else if (IsPlanFile(entry.fileName())) {
                found << entry.absoluteFilePath();
            }
        }
    }
    // The walk's order depends on the stack; sorting by path gives the new entries, which are
    // numbered as they are added, a predictable order.
    found.sort();
    return found;
}

QStringList Values(const TStringListElement* list)
{
    return list ? list->CreateStringList() : QStringList();
}

/// The unit's header as quickly as it can be had: the reader of the standard files knows a quick way, the
/// others load it.
void ReadHeaderQuickly(TLesniCelek& unit)
{
    // An Error from the call by name leads to the full load. If that fails too, the failure ends
    // here and the caller still adds an entry, with whatever the header then holds.
    try {
        unit.CallMethodByName("NactiRychlePolozkyLHC");
    } catch (const Error&) {
        try {
            unit.nactiSE();
        } catch (const std::exception&) {
            // The entry keeps what the kind of data told.
        }
    }
}

} // namespace

KIB_PUBLISH(TpolozkaSeznamuCelkuMN, "E_SeznLHC")
{
    p.Computed("ProhledavaneDisky", [](Self& self) -> TElement* { return self.ProhledavaneDisky(); });
    p.Computed("NacitaneFormaty", [](Self& self) -> TElement* { return self.NacitaneFormaty(); });
    p.Field("AdresarPomDatu", &Self::FAdresarPomDatu).NotStored();
    p.Field("TriditLHC", &Self::FTriditLHC).NotStored();
    p.Field("AdresaMojeMapSQL", &Self::FAdresaMojeMapSQL).NotStored();
    p.Field("MistoRozhodnutiDokumenty", &Self::FMistoRozhodnutiDokumenty).NotStored();
    p.Method("nactiZPocitace", [](Self& self) { self.nactiZPocitace(); });
    p.Method("NactizAdresaruPomDat", &Self::NactizAdresaruPomDat, {"INeviditelne"});
    p.Method("UlozAdresarePomDat", &Self::UlozAdresarePomDat);
    p.Method("VyhovujiciPolozka",
             [](Self& self, int code, int codeId, const QString& folder, const QString& year) -> TElement* {
                 return self.VyhovujiciPolozka(code, codeId, folder, year);
             },
             {"VLHC_KOD", "VLHC_KOD_ID", "VAdresarObecnychDat", "VLHP_OD"});
    // A caller by name gets the entry but not the degree of similarity, which stays in the local
    // variable. A probe that is no TpolozkaSeznamuCelku gives null.
    p.Method("PodobnaPolozka",
             [](Self& self, TElement* probe) -> TElement* {
                 TPodobnostPolozkyCelku similarity = LisiSeUplne;
                 auto* item = As<TpolozkaSeznamuCelku>(probe);
                 return item ? self.PodobnaPolozka(*item, similarity) : nullptr;
             },
             {"Pol1"});
    p.Method("PrekryvajiciSeObdelniky",
             [](Self& self, TElement* rectangle, bool sideBySide) -> TElement* {
                 // The result leaves as a plain pointer, so ownership must be released here;
                 // otherwise the new set would be destroyed before the caller could use it.
                 return self.PrekryvajiciSeObdelniky(As<TObdelniky>(rectangle), sideBySide).Release();
             },
             {"VObdelnik", "rozlisovatSouvisleZobrazeni"});
}

TStringListElement* TpolozkaSeznamuCelkuMN::ProhledavaneDisky()
{
    // The settings are asked once per catalogue object. A later change of the settings does not
    // reach a list already made, while a change to the returned element affects the next search.
    if (!FProhledavaneDisky)
        FProhledavaneDisky = StringListNaElement(DataSettings::SearchedDrives());
    return FProhledavaneDisky;
}

TStringListElement* TpolozkaSeznamuCelkuMN::NacitaneFormaty()
{
    if (!FNacitaneFormaty)
        FNacitaneFormaty = StringListNaElement(DataSettings::LoadedFormats());
    return FNacitaneFormaty;
}

void TpolozkaSeznamuCelkuMN::nactiZPocitace()
{
    nactiZPocitace(LogicalDrives());
}

void TpolozkaSeznamuCelkuMN::nactiZPocitace(const std::vector<Drive>& drives)
{
    const QStringList searched = Values(ProhledavaneDisky());
    const QStringList kinds = Values(NacitaneFormaty());
    QStringList passedOver;
    for (const Drive& drive : drives) {
        if (!ListsBlind(searched, drive.letter))
            continue;
        // The 1000 is a provisional maximum: the number of files is known only after the walk, and
        // SetMaximum then replaces it.
        ProgressWindow progress("Načítám LHP z disku " + QString(drive.letter) + ":", 1000);
        const QStringList found = PlanFilesOn(drive, drives, passedOver);
        progress.SetMaximum(int(found.size()));
        for (int index = 0; index < found.size(); ++index) {
            progress.Set(index);
            // A plan from elsewhere may be damaged or cut: it stays out of the catalogue, and the search goes on.
            try {
                TakeOver(found[index], kinds);
            } catch (const std::exception& failure) {
                passedOver << ExtractFileDir(found[index]) + ": " + ErrorText(failure);
            }
        }
    }
    if (passedOver.isEmpty())
        return;
    // Bounds the height of the message. With 23 folders passed over, 20 are listed and the last
    // line says that 3 more follow; with exactly 20 there is no such line.
    constexpr int kShown = 20;
    QStringList told = passedOver.mid(0, kShown);
    if (passedOver.size() > kShown)
        told << "a dalších " + QString::number(passedOver.size() - kShown);
    ShowWarning("Tyto složky hledání plánů vynechalo:\n" + told.join(u'\n'));
}

void TpolozkaSeznamuCelkuMN::TakeOver(const QString& file, const QStringList& kinds)
{
    // Whatever the kind, its header cannot be read from a file that may not be read.
    if (QFile probe(file); !probe.open(QIODevice::ReadOnly))
        throw Error("soubor " + ExtractFileName(file) + " nelze přečíst");
    // Lives until the end of this method, and `header` below refers into it. The entry must
    // therefore take copies of the values and keep no reference to the unit.
    const Owned<TLesniCelek> unit = New<TLesniCelek>();
    unit->NajdiTypDatLHP(false, ExtractFileDir(file), false, true, true, true);
    const QString kind = unit->GetPropertyStringByName("TypDatLHP_nazev");
    // Tested before the header is read, because that reading may fall back to loading the unit.
    if (!ListsBlind(kinds, kind))
        return;
    ReadHeaderQuickly(*unit);
    const TLHC& header = *unit->LHC();
    // Added after the steps that read the plan, so an exception from those leaves no half-filled
    // entry behind. The name is the count so far: with 12 entries present, the new one is called
    // "12".
    TpolozkaSeznamuCelku* item = AddNew(QString::number(Count()));
    item->FLHC_KOD_Sc = header.FLHC_KOD;
    item->FLHC_KOD_ID_Sc = header.FLHC_KOD_ID;
    // Trimmed because PodobnostPolozek and VyhovujiciPolozka compare with ==, where a trailing
    // space would make equal plans differ.
    item->FLHC_NAZ_Sc = header.FLHC_NAZ.trimmed();
    item->FLHP_OD_Sc = header.FLHP_OD.trimmed();
    item->FLHP_DO_Sc = header.FLHP_DO.trimmed();
    item->FadresarObecnychDat_Sc = unit->FAdresarObecnychDatLHP;
    item->FAdresarMapy_SC = unit->GetAdresarMapy().trimmed();
    item->FTypDatLHP_St_SC = kind;
    item->FViditelny = true;
}

QString TpolozkaSeznamuCelkuMN::AuxiliaryRoot() const
{
    // A setting of nothing but spaces counts as unset and gives the program's folder. Any other
    // value is used just as it stands.
    return BezMezer(FAdresarPomDatu).isEmpty() ? ProgramFolder() : FAdresarPomDatu;
}

void TpolozkaSeznamuCelkuMN::NactizAdresaruPomDat(bool includeHidden)
{
    SmazVsechnyPrvkyVMnozine();
    const QString root = AuxiliaryRoot();
    // An auxiliary entry may be a folder or a plain file; folders come first in the catalogue.
    QStringList entries = ListFolders(root, "*.pom") + ListFiles(root, "*.pom");
    for (const QString& entry : entries) {
        TpolozkaSeznamuCelku* item = AddNew(QString::number(Count()));
        item->FAdresarPomDat_SC = JoinPath(root, entry);
        item->NactizAdresarePomDat();
        // Visibility is known only after the entry has read its own data, so each one is first
        // added and then, if hidden, made visible or freed again.
        if (item->FViditelny)
            continue;
        if (includeHidden)
            item->FViditelny = true;
        else
            FreeElement(item);
    }
}

void TpolozkaSeznamuCelkuMN::UlozAdresarePomDat()
{
    for (TpolozkaSeznamuCelku* item : Items())
        item->UlozDoPomDatVcetneAdresare();
}

TpolozkaSeznamuCelku* TpolozkaSeznamuCelkuMN::VyhovujiciPolozka(int code, int codeId,
                                                                const QString& dataFolder,
                                                                const QString& firstYear) const
{
    // No early exit: a later match replaces an earlier one. The folder is compared as text with
    // regard to case, so two spellings of one path do not match.
    TpolozkaSeznamuCelku* match = nullptr;
    for (TpolozkaSeznamuCelku* item : Items()) {
        if (item->FLHC_KOD_Sc == code && item->FLHC_KOD_ID_Sc == codeId &&
            item->FadresarObecnychDat_Sc == dataFolder && item->FLHP_OD_Sc == firstYear)
            match = item;
    }
    return match;
}

// Goes from the strongest agreement to the weakest, and the first case that fits decides, so the
// order of the tests is part of the result.
TPodobnostPolozkyCelku PodobnostPolozek(const TpolozkaSeznamuCelku& a, const TpolozkaSeznamuCelku& b)
{
    const bool k = a.FLHC_KOD_Sc == b.FLHC_KOD_Sc;
    const bool n = a.FLHC_NAZ_Sc == b.FLHC_NAZ_Sc;
    const bool t = a.FTypDatLHP_St_SC == b.FTypDatLHP_St_SC;
    const bool d = a.FadresarObecnychDat_Sc == b.FadresarObecnychDat_Sc;
    const bool i = a.FLHC_KOD_ID_Sc == b.FLHC_KOD_ID_Sc;
    const bool p = a.FLHP_OD_Sc == b.FLHP_OD_Sc && a.FLHP_DO_Sc == b.FLHP_DO_Sc;
    const bool oracle = a.FTypDatLHP_St_SC == u"OraIDC";
    // For "OraIDC" a shared folder and kind are not taken as a sign of the same source, so such
    // pairs go on to the weaker tests.
    const bool sameSource = d && t && !oracle;

    if (k && n) {
        if (t && d && i)
            return p ? Shodna : lisiSeLHP_OD_DO;
        // Here the LHC_KOD_ID differs, since the case above took equal ones. With equal years the
        // result is LisiSeLHC_KOD_ID; with other years it is lisiSeLHP_OD_DO for "OraIDC" and
        // ShodnyAdresarATypANeniOracle for the rest.
        if (t && d)
            return p ? LisiSeLHC_KOD_ID : oracle ? lisiSeLHP_OD_DO : ShodnyAdresarATypANeniOracle;
        if (t)
            return p ? LisiSeAdresar : LisiSeAdresarLHP_OD_DO;
        return p ? LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO : LisiSeTypShodnyLHC_KOD_LHC_NAZ;
    }
    // Must precede the tests of code and name: two entries with one folder, one kind and the same
    // code but different names end here, not at ShodnyLHC_KODATyp.
    if (sameSource)
        return ShodnyAdresarATypANeniOracle;
    if (k)
        return t ? (p ? ShodnyLHC_KODATypaLHP_OD_DO : ShodnyLHC_KODATyp) : ShodnyLHC_KOD;
    if (n)
        return t ? (p ? ShodnyLHC_NAZATypaLHP_OD_DO : ShodnyLHC_NAZATyp) : ShodnyLHC_NAZ;
    return LisiSeUplne;
}

TpolozkaSeznamuCelku* TpolozkaSeznamuCelkuMN::PodobnaPolozka(const TpolozkaSeznamuCelku& probe,
                                                             TPodobnostPolozkyCelku& similarity) const
{
    similarity = LisiSeUplne;
    TpolozkaSeznamuCelku* found = nullptr;
    for (TpolozkaSeznamuCelku* item : Items()) {
        if (similarity == Shodna)
            break;
        // The numeric order of the enum is the ranking, lower being closer, so reordering its
        // values changes which entry wins. The strict comparison keeps the earlier of equals and
        // never accepts LisiSeUplne, the starting value.
        if (const TPodobnostPolozkyCelku closeness = PodobnostPolozek(*item, probe); closeness < similarity) {
            similarity = closeness;
            found = item;
        }
    }
    return found;
}

Owned<TObdelnikyMN> TpolozkaSeznamuCelkuMN::PrekryvajiciSeObdelniky(TObdelniky* rectangle,
                                                                    bool onlySideBySide) const
{
    Owned<TObdelnikyMN> overlapping = New<TObdelnikyMN>();
    for (TpolozkaSeznamuCelku* item : Items()) {
        TObdelnikyMN* rectangles = item->ObdelnikyMN();
        // Entries without rectangles are skipped, and with onlySideBySide also those not marked
        // FSouvisleZobrazeni_SC. A null `rectangle` gives an empty set, not null.
        if (!rectangles || (onlySideBySide && !item->FSouvisleZobrazeni_SC))
            continue;
        for (TObdelniky* own : rectangles->Items()) {
            if (rectangle && rectangle->PrekryvaSe(own))
                overlapping->AddElement(own);
        }
    }
    return overlapping;
}

} // namespace kib
