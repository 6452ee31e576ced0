/*
 * Checks how one catalogue entry is read from and written to its auxiliary folder: the keys of
 * identifi.ini, the numbered raster list and the rectangles kept in a file beside it. Most tests
 * write a file or save an item, read the folder again through ItemIn and compare fields, with the
 * messages collected in the shared prompt. The last two tests cover the choice of a new folder's
 * counter and the overlap of rectangles.
 */
#include "app/storage/register.h"
#include "app/storage/sources/catalogue_item.h"
#include "draw/geometry/rect_entity.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CatalogueItem : public testing::Test {
protected:
    // Runs before the body of each test, so the storage is registered by the time New makes an
    // item.
    CatalogueItem() { RegisterStorage(); }

    // The folder has to be set before the reading, which takes no argument and goes by that field.
    Owned<TpolozkaSeznamuCelku> ItemIn(const QString& folder)
    {
        Owned<TpolozkaSeznamuCelku> item = New<TpolozkaSeznamuCelku>();
        item->FAdresarPomDat_SC = folder;
        item->NactizAdresarePomDat();
        return item;
    }

    // Joins folder, colour and layer from the raw fields and not from the getters, so a colour
    // shows as the file spells it: "R0|FF|" has colour FF and no layer.
    static QStringList Rasters(TpolozkaSeznamuCelku& item)
    {
        QStringList folders;
        for (const TAdresarRastru* raster : item.AdresarRastruMN()->Items())
            folders << raster->FadresarRastru + "|" + raster->FBarvaRastru + "|" + raster->FVrstvaRastru;
        return folders;
    }

    ScriptedPrompt prompt;
    const TempFolder root;
};

TEST_F(CatalogueItem, AMissingFileReadsAsTheDefaults)
{
    // The folder does not exist. Its name begins with 417, yet the code reads as 0: the code comes
    // from the file and not from the name.
    const Owned<TpolozkaSeznamuCelku> item = ItemIn(root.Path("417_1.pom"));
    EXPECT_EQ(item->FLHC_KOD_Sc, 0);
    EXPECT_TRUE(item->FViditelny);
    EXPECT_TRUE(item->FZobrazovatRastry_SC);
    EXPECT_FALSE(item->FNacitatMapuCelLHC_SC);
    EXPECT_EQ(item->FVirtualScale_SC, 5000);
    EXPECT_EQ(item->FAdresarSpolecnychPomDat_SC, root.Path("417_1.pom"));
    EXPECT_EQ(item->GetPropertyStringByName("VychDo40Str_SC"), "tisknout");
    EXPECT_EQ(item->GetPropertyStringByName("AdresaNeniSoucastiJmenaStr_SC"), "podle dat");
    EXPECT_EQ(item->ColorStr(), "bílá");
    EXPECT_EQ(item->FOdkornene_SC1, "VYBRAT");
    // Without a rectangle file there is no list at all, not an empty one, so callers must check
    // for null.
    EXPECT_EQ(item->ObdelnikyMN(), nullptr);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_F(CatalogueItem, ReadsTheWordsAsTheFileHasThem)
{
    const QString folder = root.Path("417_1.pom");
    // The code keeps only the digits of its value, so a4x17 gives 417. The byte E1 is á in the
    // one-byte Central European code pages, which makes the colour word "zelená". Raster number 2
    // is left out on purpose, so R3 is not reached.
    root.Write("417_1.pom/identifi.ini",
               "[LHC_pomocnych_Souboru]\r\n"
               "LHC_KOD=a4x17\r\nNasobneRastry=ano\r\nZobrazovatRastry=ano\r\n"
               "AdresarMapy=M:\\mapa\r\nViditelny=NE\r\nRamcove_Smernice=NETISKNOUT\r\n"
               "Barva_tisku_v_sep_HK=zelen\xE1\r\nAdresarRastru0=R0\r\nBarvaRastru0=FF\r\n"
               "AdresarRastru1=R1\r\nAdresarRastru3=R3\r\n");
    const Owned<TpolozkaSeznamuCelku> item = ItemIn(folder);
    EXPECT_EQ(item->FLHC_KOD_Sc, 417);
    EXPECT_TRUE(item->FNasobneRastry_SC);
    // The same word "ano" gives true for FNasobneRastry_SC and false here, although a missing key
    // reads as true.
    EXPECT_FALSE(item->FZobrazovatRastry_SC);
    EXPECT_EQ(item->FTypMapyLHP_St_SC, "Kavon");
    EXPECT_FALSE(item->FViditelny);
    EXPECT_EQ(item->FRamcSmern_SC, TAnoNeRozhodniSeSam::Ne);
    EXPECT_EQ(item->FColor_SC, clGreen);
    // The list ends at the first empty folder key.
    EXPECT_THAT(Rasters(*item), ElementsAre("R0|FF|", "R1||"));
    // The field holds FF as read; the getter puts the $ before it.
    EXPECT_EQ(item->AdresarRastruMN()->At(0)->BarvaRastru(), "$FF");
}

TEST_F(CatalogueItem, WritesWhatItReadsBackAndEndsAShorterRasterList)
{
    // Neither a nor b exists yet, so the save has to make the whole path.
    const QString folder = root.Path("a/b/417_1.pom");
    Owned<TpolozkaSeznamuCelku> item = New<TpolozkaSeznamuCelku>();
    item->FAdresarPomDat_SC = folder;
    item->FLHC_KOD_Sc = 417;
    item->FLHC_NAZ_Sc = "Březina";
    item->FLHP_OD_Sc = "2011";
    item->FTypDatLHP_St_SC = "voq97";
    item->FNasobneRastry_SC = true;
    item->FViditelny = true;
    item->FAdresaNeniSoucastiJmena_SC = TAnoNeRozhodniSeSam::Ne;
    item->SetColorStr("šedá");
    for (const QString name : {"R0", "R1", "R2"})
        item->AdresarRastruMN()->AddNew(name)->FadresarRastru = name;
    Owned<TObdelnikyMN> rectangles = New<TObdelnikyMN>();
    TObdelniky* rectangle = rectangles->AddNew("1");
    rectangle->FAdresarMapy1 = "M:\\MAPA";
    rectangle->RecEnti()->SetByDoubleRect({1, 2, 3, 4});
    // Adopt takes over the ownership, and the setter then gets a plain pointer to what the item
    // already owns. The local `rectangles` is given up by the move and must not be used after it.
    item->SetObdelnikyMN(As<TObdelnikyMN>(item->Adopt(std::move(rectangles))));
    item->UlozDoPomDat();

    // The first save wrote three rasters. The second has two and must also clear the key of the
    // third, or the R2 left in the file would be read back as a raster.
    item->AdresarRastruMN()->At(2)->Free();
    item->UlozDoPomDat();
    EXPECT_THAT(prompt.Texts(), IsEmpty());

    const Owned<TpolozkaSeznamuCelku> read = ItemIn(folder);
    EXPECT_EQ(read->FLHC_KOD_Sc, 417);
    EXPECT_EQ(read->FLHC_NAZ_Sc, "Březina");
    EXPECT_EQ(read->FLHP_OD_Sc, "2011");
    EXPECT_EQ(read->FTypDatLHP_St_SC, "voq97");
    EXPECT_EQ(read->FAdresaNeniSoucastiJmena_SC, TAnoNeRozhodniSeSam::Ne);
    EXPECT_EQ(read->ColorStr(), "šedá");
    EXPECT_THAT(Rasters(*read), ElementsAre("R0||", "R1||"));
    EXPECT_EQ(IniFile(JoinPath(folder, "identifi.ini")).ReadString("LHC_pomocnych_Souboru", "AdresarRastru2"),
              "");
    ASSERT_NE(read->ObdelnikyMN(), nullptr);
    ASSERT_EQ(read->ObdelnikyMN()->Count(), 1);
    TObdelniky* back = read->ObdelnikyMN()->At(0);
    EXPECT_EQ(back->FAdresarMapy1, "M:\\MAPA");
    EXPECT_EQ(back->RecEnti()->GetMaxY(), 4);
    EXPECT_EQ(back->OwnerpolozkaSeznamuCelku(), read.Get());
    // The folder test ignores case and accepts subfolders: m:\mapa\blok1 lies within M:\MAPA.
    EXPECT_TRUE(read->ObdelnikyMN()->AdresarJeVObdelnikach("m:\\mapa\\blok1"));
    EXPECT_FALSE(read->ObdelnikyMN()->AdresarJeVObdelnikach("N:\\mapa"));
}

TEST_F(CatalogueItem, BrokenRectanglesAreToldAndTheRestReads)
{
    root.Write("417_1.pom/identifi.ini", "[LHC_pomocnych_Souboru]\r\nLHC_KOD=417\r\n");
    root.Write("417_1.pom/Obdelni.Zrn", "ZRN0 not a model at all");
    const Owned<TpolozkaSeznamuCelku> item = ItemIn(root.Path("417_1.pom"));
    EXPECT_EQ(item->FLHC_KOD_Sc, 417);
    EXPECT_EQ(item->ObdelnikyMN(), nullptr);
    // Stops the test here when there is no message, since back() may not be called on an empty
    // list.
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_TRUE(prompt.Texts().back().contains("Obdelni.Zrn")) << prompt.Texts().join('|').toStdString();
}

TEST_F(CatalogueItem, NewAuxiliaryFoldersTakeTheFirstFreeCounter)
{
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        Owned<TpolozkaSeznamuCelku> item = New<TpolozkaSeznamuCelku>();
        item->FLHC_KOD_Sc = 417;
        // The program folder is set just for the call that makes the auxiliary folder under it,
        // and is cleared again before the checks.
        SetProgramFolder(root.Path());
        item->UlozDoPomDatVcetneAdresare();
        SetProgramFolder({});
        made << ExtractFileName(item->FAdresarPomDat_SC);
        EXPECT_TRUE(FileExists(JoinPath(item->FAdresarPomDat_SC, "identifi.ini")));
    }
    EXPECT_THAT(made, ElementsAre("417_1.pom", "417_2.pom", "417_3.pom"));
    // Leaves 417_1 and 417_3. The next folder must fill the gap with 2 and not go on to 4.
    QDir(root.Path("417_2.pom")).removeRecursively();
    Owned<TpolozkaSeznamuCelku> item = New<TpolozkaSeznamuCelku>();
    item->FLHC_KOD_Sc = 417;
    SetProgramFolder(root.Path());
    item->ZalozAdresarPomDat();
    SetProgramFolder({});
    EXPECT_EQ(ExtractFileName(item->FAdresarPomDat_SC), "417_2.pom");
}

TEST_F(CatalogueItem, RectanglesOverlapAtTheirEdgesAndAnEmptyOneNever)
{
    const auto rectangle = [](TDoubleRect rect) {
        Owned<TObdelniky> made = New<TObdelniky>();
        made->RecEnti()->SetByDoubleRect(rect);
        return made;
    };
    const Owned<TObdelniky> a = rectangle({0, 0, 10, 10});
    // Shares only the edge x = 10 with `a`, which counts as an overlap; `apart` begins at 11 and
    // does not overlap.
    const Owned<TObdelniky> touching = rectangle({10, 0, 20, 10});
    const Owned<TObdelniky> apart = rectangle({11, 0, 20, 10});
    // No coordinates are set, and such a rectangle overlaps nothing, whichever of the two is
    // asked.
    const Owned<TObdelniky> empty = New<TObdelniky>();
    EXPECT_TRUE(a->PrekryvaSe(touching));
    EXPECT_FALSE(a->PrekryvaSe(apart));
    EXPECT_FALSE(a->PrekryvaSe(empty));
    EXPECT_FALSE(empty->PrekryvaSe(a));
    EXPECT_FALSE(a->PrekryvaSe(nullptr));
}

} // namespace
} // namespace kib::test
