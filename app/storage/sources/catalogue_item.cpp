/*
 * Keeps a forest unit's catalogue entry in step with its auxiliary folder: settings go to and from
 * one section of an INI file, and the map rectangles to and from a second file in the shared
 * folder. Loading reads the settings first, because they name the shared folder in which the
 * rectangles are then looked up. Saving may first create a numbered folder, then writes the
 * settings and last the rectangles. The raster and rectangle lists are children of the entry,
 * reached through cached references. The same words for yes/no, print mode and colour serve both
 * directions, so reader and writer must change together.
 */
#include "app/storage/sources/catalogue_item.h"

#include "app/forest/base/block_file.h"
#include "app/forest/base/text_helpers.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

const QString kSection = "LHC_pomocnych_Souboru";

// These words are stored in identifi.ini and compared on reading, so changing them would make
// existing files read differently.
const QString kYes = "ANO";
const QString kNo = "NE";

QString YesNo(bool value)
{
    return value ? kYes : kNo;
}

/// Rectangles that have never received a point keep the extreme start values.
bool IsEmptyRectangle(const TRectEntity& rectangle)
{
    // The minimums start far above zero and the maximums far below it, so the first point pulls
    // them inside this threshold. Ordinary map coordinates are nowhere near 1e29.
    constexpr double kUnset = 1e29;
    return rectangle.GetMinX() > kUnset && rectangle.GetMinY() > kUnset && rectangle.GetMaxX() < -kUnset &&
           rectangle.GetMaxY() < -kUnset;
}

// One table serves both directions: ColorStr() looks up the word of a colour, SetColorStr() the
// colour of a word.
struct ColorWord {
    TColor color;
    const char* word;
};

// The bytes run blue, green, red from the high end down, so 0x00FFFF is green plus red, which
// gives yellow.
constexpr ColorWord kColorWords[] = {
    {clGreen, "zelená"}, {0x00FFFF, "žlutá"}, {clSilver, "šedá"}, {0xFFFFFF, "bílá"}};

} // namespace

// These words are also what WriteIdentification() puts into the file, and PrintModeOfWord()
// compares against them, so the pair stays consistent by itself.
QString PrintModeWord(TAnoNeRozhodniSeSam mode)
{
    switch (mode) {
    case TAnoNeRozhodniSeSam::Ano:
        return "tisknout";
    case TAnoNeRozhodniSeSam::Ne:
        return "netisknout";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumerators.
    case TAnoNeRozhodniSeSam::RozhodniSeSam:
        break;
    }
    return "podle dat";
}

// Compares whole words without regard to case: "TISKNOUT" gives Ano, while an empty or unknown
// word falls through to RozhodniSeSam.
TAnoNeRozhodniSeSam PrintModeOfWord(const QString& word)
{
    for (const TAnoNeRozhodniSeSam mode : {TAnoNeRozhodniSeSam::Ano, TAnoNeRozhodniSeSam::Ne}) {
        if (word.compare(PrintModeWord(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return TAnoNeRozhodniSeSam::RozhodniSeSam;
}

KIB_PUBLISH(TAdresarRastru, "E_SeznLHC")
{
    p.Field("adresarRastru", &Self::FadresarRastru);
    // Reading goes through the getter, which may add the "$"; writing sets the field as given, so
    // the prefix appears at the next read.
    p.Property("BarvaRastru", &Self::BarvaRastru, &Self::FBarvaRastru);
    p.Field("VrstvaRastru", &Self::FVrstvaRastru);
}

KIB_PUBLISH(TAdresarRastruMN, "E_SeznLHC") {}

// Changes the field while reading it: "00FF00" becomes "$00FF00" once and stays so on later calls.
// An empty colour stays empty, so that "no colour" is not turned into a lone "$".
QString TAdresarRastru::BarvaRastru()
{
    if (!FBarvaRastru.isEmpty() && !FBarvaRastru.startsWith('$'))
        FBarvaRastru.prepend('$');
    return FBarvaRastru;
}

KIB_PUBLISH(TObdelniky, "E_SeznLHC")
{
    p.Field("AdresarMapy1", &Self::FAdresarMapy1);
    p.Computed("RecEnti", &Self::RecEnti);
    p.Computed("OwnerpolozkaSeznamuCelku", &Self::OwnerpolozkaSeznamuCelku);
    p.Method("PrekryvaSe", &Self::PrekryvaSe);
}

KIB_PUBLISH(TObdelnikyMN, "E_SeznLHC")
{
    p.Method("AdresarJeVObdelnikach", &Self::AdresarJeVObdelnikach);
}

TRectEntity* TObdelniky::RecEnti()
{
    // The loop returns on its first pass; it merely picks the first child. Because a missing
    // rectangle is added, calling this can change the entity, and the new child counts as empty
    // until it receives a point.
    for (TRectEntity* rectangle : ElementsOf<TRectEntity>())
        return rectangle;
    return Add<TRectEntity>();
}

TpolozkaSeznamuCelku* TObdelniky::OwnerpolozkaSeznamuCelku()
{
    // The search starts from the direct owner and gives null when this extent is not owned by
    // anything.
    TEntity* owner = GetOwnerEntity(0);
    return owner ? owner->FindClassInOwners<TpolozkaSeznamuCelku>() : nullptr;
}

bool TObdelniky::PrekryvaSe(TObdelniky* other)
{
    if (!other)
        return false;
    // RecEnti() never yields null here, as it adds a rectangle where none exists; the emptiness
    // test below then turns such a new one away.
    const TRectEntity& mine = *RecEnti();
    const TRectEntity& theirs = *other->RecEnti();
    // Must come before the comparison, since the start values of an unset rectangle describe no
    // region.
    if (IsEmptyRectangle(mine) || IsEmptyRectangle(theirs))
        return false;
    return theirs.IsOverRegion(mine.GetMinX(), mine.GetMinY(), mine.GetMaxX(), mine.GetMaxY());
}

bool TObdelnikyMN::AdresarJeVObdelnikach(const QString& path) const
{
    const QString upper = path.toUpper();
    for (const TObdelniky* rectangle : Items()) {
        // The stored folder is sought inside the path, not the other way round: "c:\mapy\417" is
        // found in "C:\MAPY\417\LIST". An empty folder has to be skipped, because every string
        // contains the empty one and any path would match.
        if (!rectangle->FAdresarMapy1.isEmpty() && upper.contains(rectangle->FAdresarMapy1.toUpper()))
            return true;
    }
    return false;
}

KIB_PUBLISH(TpolozkaSeznamuCelku, "E_SeznLHC")
{
    p.Field("LHC_KOD_Sc", &Self::FLHC_KOD_Sc);
    p.Field("LHC_NAZ_Sc", &Self::FLHC_NAZ_Sc);
    p.Field("TypDatLHP_St_SC", &Self::FTypDatLHP_St_SC);
    p.Field("TypMapyLHP_St_SC", &Self::FTypMapyLHP_St_SC);
    p.Field("adresarObecnychDat_Sc", &Self::FadresarObecnychDat_Sc);
    p.Field("AdresarMapy_SC", &Self::FAdresarMapy_SC);
    p.Field("AdresarRastru_SC", &Self::FAdresarRastru_SC);
    p.Field("AdresarVrstevnic_SC", &Self::FAdresarVrstevnic_SC);
    p.Field("AdresarPomDat_SC", &Self::FAdresarPomDat_SC);
    p.Field("AdresarSpolecnychPomDat_SC", &Self::FAdresarSpolecnychPomDat_SC);
    p.Field("LHP_OD_Sc", &Self::FLHP_OD_Sc);
    p.Field("LHP_DO_Sc", &Self::FLHP_DO_Sc);
    p.Field("LHC_KOD_ID_Sc", &Self::FLHC_KOD_ID_Sc);
    p.Field("ZobrazovatRastry_SC", &Self::FZobrazovatRastry_SC);
    p.Field("ZobrazovatRastryNahore_SC", &Self::FZobrazovatRastryNahore_SC);
    p.Field("ZobrazovatVrstevnice_SC", &Self::FZobrazovatVrstevnice_SC);
    p.Field("NacitatMapuCelLHC_SC", &Self::FNacitatMapuCelLHC_SC);
    p.Field("NacitatVrstevnice_SC", &Self::FNacitatVrstevnice_SC);
    p.Field("SouvisleZobrazeni_SC", &Self::FSouvisleZobrazeni_SC);
    p.Field("VirtualScale_SC", &Self::FVirtualScale_SC);
    p.Field("Viditelny", &Self::FViditelny);
    p.Field("VychDo40_SC", &Self::FVychDo40_SC).NotStored();
    p.Field("RamcSmern_SC", &Self::FRamcSmern_SC).NotStored();
    p.Field("AdresaNeniSoucastiJmena_SC", &Self::FAdresaNeniSoucastiJmena_SC).NotStored();
    // Builds a getter and setter pair around a pointer to member, so the three print modes share
    // one conversion between value and word. Setting an unknown word yields RozhodniSeSam.
    const auto mode = [](TAnoNeRozhodniSeSam Self::*field) {
        return std::pair{[field](Self& item) { return PrintModeWord(item.*field); },
                         [field](Self& item, const QString& word) { item.*field = PrintModeOfWord(word); }};
    };
    // The same three fields are registered above as raw values marked NotStored(); here they are
    // offered as words under the "Str" names.
    for (const auto& [name, field] :
         {std::pair{"VychDo40Str_SC", &Self::FVychDo40_SC}, std::pair{"RamcSmerStr_SC", &Self::FRamcSmern_SC},
          std::pair{"AdresaNeniSoucastiJmenaStr_SC", &Self::FAdresaNeniSoucastiJmena_SC}}) {
        const auto [get, set] = mode(field);
        p.Property(QString(name), get, set);
    }
    p.Property("ColorStr_SC", &Self::ColorStr, &Self::SetColorStr);
    p.Field("Osnovy_SC", &Self::FOsnovy_SC);
    p.Field("LHC_KOD_P0110_SC", &Self::FLHC_KOD_P0110_SC);
    p.Computed("LHC_KOD_nebo_P0110_KOD_SC", &Self::LHC_KOD_nebo_P0110_KOD);
    p.Field("Odkornene_SC1", &Self::FOdkornene_SC1);
    p.Field("LHEvidence_SC", &Self::FLHEvidence_SC);
    p.Field("NasobneRastry_SC", &Self::FNasobneRastry_SC);

    p.Field("Color_SC", &Self::FColor_SC).Public();
    p.Computed("ObdelnikyMN", &Self::ObdelnikyMN).Public();
    p.Computed("AdresarRastruMN", &Self::AdresarRastruMN).Public();
    p.Method("NactizAdresarePomDat", &Self::NactizAdresarePomDat);
    p.Method("UlozDoPomDat", &Self::UlozDoPomDat);
    p.Method("ZalozAdresarPomDat", &Self::ZalozAdresarPomDat);
    p.Method("UlozDoPomDatVcetneAdresare", &Self::UlozDoPomDatVcetneAdresare);
}

// Does not cache a child it finds and does not create one. Null therefore means that the entry has
// no rectangles, which WriteIdentification() relies on to skip that file.
TObdelnikyMN* TpolozkaSeznamuCelku::ObdelnikyMN() const
{
    if (FObdelnikyMN)
        return FObdelnikyMN;
    return As<TObdelnikyMN>(FindPart(TObdelnikyMN::StaticClass(), "TObdelnikyMN"));
}

void TpolozkaSeznamuCelku::SetObdelnikyMN(TObdelnikyMN* rectangles)
{
    FObdelnikyMN = rectangles;
}

TAdresarRastruMN* TpolozkaSeznamuCelku::AdresarRastruMN()
{
    // Unlike ObdelnikyMN(), this remembers the list it finds or creates, so later calls return the
    // same one without a search.
    if (!FAdresarRastruMN)
        FAdresarRastruMN =
            As<TAdresarRastruMN>(FindPart(TAdresarRastruMN::StaticClass(), "TAdresarRastruMN"));
    if (!FAdresarRastruMN)
        FAdresarRastruMN = Add<TAdresarRastruMN>();
    return FAdresarRastruMN;
}

QString TpolozkaSeznamuCelku::ColorStr() const
{
    for (const ColorWord& known : kColorWords) {
        if (known.color == FColor_SC)
            return known.word;
    }
    return "neznam";
}

void TpolozkaSeznamuCelku::SetColorStr(const QString& word)
{
    // White is set first, so a word missing from the table, "neznam" included, ends as white. A
    // colour outside the table thus comes back as white after being saved and read again.
    FColor_SC = 0xFFFFFF;
    for (const ColorWord& known : kColorWords) {
        if (word == QString(known.word))
            FColor_SC = known.color;
    }
}

// Needs FAdresarPomDat_SC to be set. The old rectangles are dropped even if no file replaces them,
// so afterwards the entry holds what the folder holds and nothing from before.
void TpolozkaSeznamuCelku::NactizAdresarePomDat()
{
    // Has to run first, as it sets FAdresarSpolecnychPomDat_SC, from which the path of the
    // rectangles is built.
    ReadIdentification();
    if (TObdelnikyMN* old = ObdelnikyMN())
        old->Free();
    // Cleared ahead of the early return, so that an entry without a rectangles file does not go on
    // referring to the freed list.
    FObdelnikyMN = nullptr;
    const QString rectangles = JoinPath(FAdresarSpolecnychPomDat_SC, kRectanglesFile);
    if (!FileExists(rectangles))
        return;
    Owned<TObdelnikyMN> loaded = OwnedAs<TObdelnikyMN>(NactiZeZrnu(rectangles, false));
    // Adopt() takes the loaded list over into the entry, and the field keeps a reference to it. If
    // loading failed, the field stays null and the user is warned.
    if (loaded)
        FObdelnikyMN = As<TObdelnikyMN>(Adopt(std::move(loaded)));
    else
        ShowWarning("Nešel načíst soubor obdélníků mapy " + rectangles);
}

// Overwrites the settings with the file's values or the fallbacks given here, which differ from
// the member initialisers: a new entry has scale 0 and hidden rasters, while one read without
// those keys has 5000 and shown rasters.
void TpolozkaSeznamuCelku::ReadIdentification()
{
    const IniFile ini(JoinPath(FAdresarPomDat_SC, kIdentificationFile));
    const auto text = [&](const QString& key, const QString& fallback = {}) {
        return ini.ReadString(kSection, key, fallback);
    };
    const auto number = [&](const QString& key, const QString& fallback) {
        return TextNaInt(text(key, fallback));
    };
    // Only the exact word "ANO" counts as yes; anything else present in the file reads as no.
    // NasobneRastry alone is put into upper case before it is compared.
    const auto yes = [&](const QString& key, const QString& fallback) { return text(key, fallback) == kYes; };

    // Without a shared folder of its own, the entry uses its auxiliary folder for the shared data
    // too.
    FAdresarSpolecnychPomDat_SC = text("AdresarSpolecnychPomDat", FAdresarPomDat_SC);
    FLHC_KOD_Sc = number("LHC_KOD", "0");
    FLHC_NAZ_Sc = text("LHC_NAZ");
    FLHP_OD_Sc = text("LHP_OD");
    FLHP_DO_Sc = text("LHP_DO");
    FadresarObecnychDat_Sc = text("AdresarObecnychDat");
    FAdresarMapy_SC = text("AdresarMapy");
    FAdresarRastru_SC = text("AdresarRastru");
    FNasobneRastry_SC = text("NasobneRastry", kNo).toUpper() == kYes;

    if (FAdresarRastruMN)
        FAdresarRastruMN->Free();
    // A fresh list is made even when the file names no rasters, so the loop below can add to it
    // without a check.
    FAdresarRastruMN = Add<TAdresarRastruMN>();
    // Reads numbered keys from 0 up to the first empty folder. With folders under 0 and 1 and an
    // empty 2, the list gets two rasters, even if 3 is filled.
    for (int index = 0;; ++index) {
        const QString suffix = QString::number(index);
        const QString folder = text("AdresarRastru" + suffix);
        if (folder.isEmpty())
            break;
        TAdresarRastru* raster = FAdresarRastruMN->AddNew(suffix);
        raster->FadresarRastru = folder;
        raster->FBarvaRastru = text("BarvaRastru" + suffix);
        raster->FVrstvaRastru = text("VrstvaRastru" + suffix);
    }

    FAdresarVrstevnic_SC = text("AdresarVrstevnic");
    FTypDatLHP_St_SC = text("TypDatLHP_St");
    FTypMapyLHP_St_SC = text("TypMapyLHP_St");
    // Depends on the map folder read above: a folder without a stated type is taken as "Kavon",
    // while with neither the type stays empty.
    if (FTypMapyLHP_St_SC.isEmpty() && !FAdresarMapy_SC.isEmpty())
        FTypMapyLHP_St_SC = "Kavon";
    FLHC_KOD_ID_Sc = number("LHC_KOD_ID", "0");
    FZobrazovatRastry_SC = yes("ZobrazovatRastry", kYes);
    FZobrazovatRastryNahore_SC = yes("ZobrazovatRastryNahore", kYes);
    FZobrazovatVrstevnice_SC = yes("ZobrazovatVrstevnice", kYes);
    FNacitatMapuCelLHC_SC = yes("NacitatMapuCelLHC", kNo);
    FNacitatVrstevnice_SC = yes("NacitatVrstevnice", kYes);
    FSouvisleZobrazeni_SC = yes("SouvisleZobrazeni", kNo);
    FVirtualScale_SC = number("VirtualScale", "5000");
    FLHC_KOD_P0110_SC = number("LHC_KOD_P0110", "0");
    FVychDo40_SC = PrintModeOfWord(text("Zavazna_vychova_do_40", "tisknout"));
    FRamcSmern_SC = PrintModeOfWord(text("Ramcove_Smernice", "tisknout"));
    FAdresaNeniSoucastiJmena_SC = PrintModeOfWord(text("AdresaNeniSoucastiJmena", "podle dat"));
    SetColorStr(text("Barva_tisku_v_sep_HK", "bílá"));
    FOsnovy_SC = yes("Pracovat_s_majetky_osnovy", kYes);
    FLHEvidence_SC = yes("Vest_Lesni_hospodarskou_Evidenci", kNo);
    FOdkornene_SC1 = text("Zobrazovat_Odkornene", "VYBRAT");
    FViditelny = yes("Viditelny", kYes);
}

// Failures end here in a message and are not passed on. The report travels by reference, so when
// something throws it already holds the path and the marks of the steps reached.
void TpolozkaSeznamuCelku::UlozDoPomDat()
{
    const QString path = JoinPath(FAdresarPomDat_SC, kIdentificationFile);
    QString report = path;
    try {
        WriteIdentification(report);
    } catch (const std::exception& failure) {
        ShowError("chyba v UlozDoPomDat " + report + "\n" + QString::fromUtf8(failure.what()));
    }
}

void TpolozkaSeznamuCelku::WriteIdentification(QString& report)
{
    // Copied before the first mark, because the report starts as the bare path and grows with each
    // step.
    const QString path = report;
    if (FAdresarSpolecnychPomDat_SC.isEmpty())
        FAdresarSpolecnychPomDat_SC = FAdresarPomDat_SC;
    // The changes are collected and reach the disk at Save(), after the folder has been created. A
    // failure while the values are gathered leaves the file as it was.
    IniFile ini(path, IniFile::Saving::OnRequest);
    const auto write = [&](const QString& key, const QString& value) {
        ini.WriteString(kSection, key, value);
    };
    const auto mark = [&](const char* step) { report += QString("  ") + step; };

    mark("12b");
    write("AdresarSpolecnychPomDat", FAdresarSpolecnychPomDat_SC);
    mark("12ac");
    write("LHC_KOD", QString::number(FLHC_KOD_Sc));
    mark("12ad");
    write("LHC_NAZ", FLHC_NAZ_Sc);
    mark("12ae");
    write("LHP_OD", FLHP_OD_Sc);
    mark("12af");
    write("LHP_DO", FLHP_DO_Sc);
    mark("12ag");
    write("AdresarObecnychDat", FadresarObecnychDat_Sc);
    mark("12ah");
    write("AdresarMapy", FAdresarMapy_SC);
    mark("12ai");
    write("AdresarRastru", FAdresarRastru_SC);
    mark("12a1");
    write("NasobneRastry", YesNo(FNasobneRastry_SC));
    if (FNasobneRastry_SC) {
        // Goes through the accessor, so a missing list becomes an empty one, and then just the
        // closing key for index 0 is written.
        const std::vector<TAdresarRastru*> rasters = AdresarRastruMN()->Items();
        for (size_t index = 0; index < rasters.size(); ++index) {
            const QString suffix = QString::number(index);
            write("AdresarRastru" + suffix, rasters[index]->FadresarRastru);
            write("BarvaRastru" + suffix, rasters[index]->BarvaRastru());
            write("VrstvaRastru" + suffix, rasters[index]->FVrstvaRastru);
        }
        // The empty key ends the list for the reader, whatever a longer earlier list left behind.
        write("AdresarRastru" + QString::number(rasters.size()), {});
    }
    write("AdresarVrstevnic", FAdresarVrstevnic_SC);
    mark("12a2");
    write("TypDatLHP_St", FTypDatLHP_St_SC);
    mark("12a3");
    write("TypMapyLHP_St", FTypMapyLHP_St_SC);
    mark("12a4");
    write("LHC_KOD_ID", QString::number(FLHC_KOD_ID_Sc));
    mark("12a5");
    write("ZobrazovatRastry", YesNo(FZobrazovatRastry_SC));
    mark("12a6");
    write("ZobrazovatRastryNahore", YesNo(FZobrazovatRastryNahore_SC));
    write("ZobrazovatVrstevnice", YesNo(FZobrazovatVrstevnice_SC));
    write("NacitatMapuCelLHC", YesNo(FNacitatMapuCelLHC_SC));
    write("NacitatVrstevnice", YesNo(FNacitatVrstevnice_SC));
    write("SouvisleZobrazeni", YesNo(FSouvisleZobrazeni_SC));
    mark("12a7");
    write("VirtualScale", QString::number(FVirtualScale_SC));
    write("LHC_KOD_P0110", QString::number(FLHC_KOD_P0110_SC));
    write("Zavazna_vychova_do_40", PrintModeWord(FVychDo40_SC));
    write("Ramcove_Smernice", PrintModeWord(FRamcSmern_SC));
    write("AdresaNeniSoucastiJmena", PrintModeWord(FAdresaNeniSoucastiJmena_SC));
    write("Barva_tisku_v_sep_HK", ColorStr());
    mark("12a8");
    write("Pracovat_s_majetky_osnovy", YesNo(FOsnovy_SC));
    write("Vest_Lesni_hospodarskou_Evidenci", YesNo(FLHEvidence_SC));
    write("Zobrazovat_Odkornene", FOdkornene_SC1);
    write("Viditelny", YesNo(FViditelny));
    mark("12a9");
    // The folder must exist before Save() writes the file into it.
    ForceDirectories(ExtractFileDir(path));
    ini.Save();
    mark("12a10");
    ForceDirectories(FAdresarSpolecnychPomDat_SC);
    mark("12a11");
    // With no rectangles nothing is written, and a file already in the shared folder stays as it
    // is.
    if (TObdelnikyMN* rectangles = ObdelnikyMN())
        UlozDoZrnu(*rectangles, JoinPath(FAdresarSpolecnychPomDat_SC, kRectanglesFile), 0);
    mark("12a12");
}

// Takes the lowest free number: with "417_1.pom" and "417_3.pom" present, unit 417 gets
// "417_2.pom". The code is part of the name, so FLHC_KOD_Sc should be set before the call.
void TpolozkaSeznamuCelku::ZalozAdresarPomDat()
{
    TEntity* catalogue = GetOwnerEntity(0);
    QString root = catalogue ? catalogue->GetPropertyStringByName("AdresarPomDatu") : QString();
    // An entry without an owner, or a catalogue whose folder is blank, falls back to the program
    // folder.
    if (BezMezer(root).isEmpty())
        root = ProgramFolder();
    const QString base = JoinPath(root, QString::number(FLHC_KOD_Sc));
    int counter = 1;
    while (DirectoryExists(base + "_" + QString::number(counter) + ".pom"))
        ++counter;
    FAdresarPomDat_SC = base + "_" + QString::number(counter) + ".pom";
    ForceDirectories(FAdresarPomDat_SC);
}

void TpolozkaSeznamuCelku::UlozDoPomDatVcetneAdresare()
{
    QString report = '"' + FAdresarPomDat_SC + '"';
    try {
        // The folder has to be settled before saving, since the path of identifi.ini and the
        // default for the shared folder both come from it.
        if (FAdresarPomDat_SC.trimmed().isEmpty()) {
            report += " 11a";
            ZalozAdresarPomDat();
        }
        report += "  11b";
        UlozDoPomDat();
        report += "  11c";
    } catch (const std::exception& failure) {
        ShowError("UlozDoPomDatVcetneAdresare " + report + "\n" + QString::fromUtf8(failure.what()));
    }
}

} // namespace kib
