/*
 * Checks the catalogue as a list: filling it by a search of drives or from auxiliary folders,
 * finding an entry like a given one, and gathering rectangles that overlap. The search tests build
 * plan folders in a temporary folder, name the drives and formats in qvk.ini and pass the drives
 * in as a list, so the result does not hang on the machine's own disks. Entries turns a catalogue
 * into sorted lines, which the search and loading tests compare.
 */
#include "app/storage/sources/catalogue.h"
#include "draw/geometry/rect_entity.h"
#include "platform/core/paths.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Catalogue : public testing::Test, public TestWorld {
protected:
    // Each line holds code, name, kind and the name of the folder above the plan's data, which is
    // the name that a test gave the moved plan. Sorting makes the comparison independent of the
    // order in which entries were found.
    static QStringList Entries(const TpolozkaSeznamuCelkuMN& catalogue)
    {
        QStringList entries;
        for (const TpolozkaSeznamuCelku* item : catalogue.Items())
            entries << QString::number(item->FLHC_KOD_Sc) + " " + item->FLHC_NAZ_Sc + " " +
                           item->FTypDatLHP_St_SC + " " +
                           ExtractFileName(ExtractFileDir(item->FadresarObecnychDat_Sc));
        entries.sort();
        return entries;
    }

    const PlanProgramFolder program;
};

TEST_F(Catalogue, TheSearchTakesOverThePlansOfTheListedKindsOnTheListedDrivesOnly)
{
    // Drive C holds a VOQ97 plan and a DB98 one; drive E, mounted within C, another VOQ97 plan and is not
    // searched.
    const EmptyPlan older{PlanForm::Paradox}, newer{PlanForm::Paradox}, elsewhere{PlanForm::Paradox};
    for (const EmptyPlan* plan : {&older, &newer, &elsewhere})
        FillPlan(plan->Folder(), {7});
    // Without this column a plan is taken for Voq97; `newer` keeps it and so is of a kind that the
    // settings do not list.
    older.Open()->DropColumn("LHC", "LHC_PN_PRO");
    elsewhere.Open()->DropColumn("LHC", "LHC_PN_PRO");
    const TempFolder c;
    // Moves each plan's whole root, so the paths that the EmptyPlan objects hold no longer lead to
    // the data afterwards.
    for (const auto& [name, plan] :
         {std::pair{"older", &older}, std::pair{"newer", &newer}, std::pair{"mounted", &elsewhere}})
        ASSERT_TRUE(QDir().rename(plan->root.Path(), c.Path(name)));
    QFile settings(ProgramFolder() + "qvk.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The drive is written in lower case and twice, D is not among the drives passed in, and a
    // format stands without a key after a blank line. The search must still give one entry for the
    // one plan that fits.
    settings.write(
        "[ProhledavaneDisky]\r\n1=c\r\n2=D\r\n3=c\r\n[NacitaneFormaty]\r\nx=voq97\r\n\r\nDBlite\r\n");
    settings.close();

    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    catalogue->nactiZPocitace(
        {{u'C', TDriveType::HardDisk, c.Path()}, {u'E', TDriveType::HardDisk, c.Path("mounted")}});
    EXPECT_THAT(Entries(*catalogue), ElementsAre("417 Březina Voq97 older"));
    EXPECT_TRUE(catalogue->At(0)->FViditelny);
    EXPECT_THAT(prompt.Texts(), IsEmpty());

    // Saving gives the entry an auxiliary folder whose identifi.ini reads back.
    catalogue->FAdresarPomDatu = c.Path("pom");
    catalogue->UlozAdresarePomDat();
    // A second catalogue reads the folder, so the comparison shows what was saved and not what the
    // first still holds in memory.
    const Owned<TpolozkaSeznamuCelkuMN> read = New<TpolozkaSeznamuCelkuMN>();
    read->FAdresarPomDatu = c.Path("pom");
    read->NactizAdresaruPomDat(false);
    EXPECT_THAT(Entries(*read), ElementsAre("417 Březina Voq97 older"));
    EXPECT_EQ(ExtractFileName(read->At(0)->FAdresarPomDat_SC), "417_1.pom");
}

/// A data file of the exchange standard: separators, field count, names, record count, records.
QByteArray FstData(const QStringList& fields, const std::vector<QStringList>& rows)
{
    // One row {"611", "Les"} under two fields gives the lines ; and , and 2, then both names, then
    // 1 and 611;Les. Text goes out as Latin-1, so letters beyond it are not kept.
    QByteArray file = ";\r\n,\r\n" + QByteArray::number(fields.size()) + "\r\n";
    for (const QString& field : fields)
        file += field.toLatin1() + "\r\n";
    file += QByteArray::number(rows.size()) + "\r\n";
    for (const QStringList& row : rows)
        file += row.join(u';').toLatin1() + "\r\n";
    return file;
}

TEST_F(Catalogue, TheSearchPassesOverPlansThatCannotBeReadAndTellsThemOnce)
{
    // A drive from elsewhere: a sound plan, and beside it plans whose tables are noise or cut, and a link
    // that leads back up.
    const EmptyPlan sound{PlanForm::Paradox};
    FillPlan(sound.Folder(), {7});
    const TempFolder drive;
    ASSERT_TRUE(QDir().rename(sound.root.Path(), drive.Path("sound")));
    QByteArray noise;
    // 73 is odd, so each run of 256 steps goes through every byte value once. The noise begins
    // with 11, 84, 157 and is the same in each run.
    for (int index = 0; index < 3000; ++index)
        noise += char(index * 73 + 11);
    drive.Write("paradox/LHC.DB", noise);
    drive.Write("paradox/OST_POZ.DB", noise);
    drive.Write("cut/PP.FST", FstData({"ODD", "DIL", "POR", "PSK", "PSK_P"}, {{"3", "A", "1", "1", "2"}}));
    // Twelve bytes take in the two separator lines and the field count, three bytes each, and then
    // LHC, so the file breaks off within its first field name.
    drive.Write("cut/LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"611", "Les"}}).left(12));
    // Promises five fields and ends within the second name.
    drive.Write("cut/JP.FST", ";\r\n,\r\n5\r\nODD\r\nD");
    // The link leads from inside the plan back to the drive's root. A search that followed it
    // without end would not return, and one that followed it once more would list the plan twice.
    ASSERT_TRUE(QFile::link(drive.Path(), drive.Path("sound/loop")));
    QFile settings(ProgramFolder() + "qvk.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[ProhledavaneDisky]\r\n1=D\r\n[NacitaneFormaty]\r\n1=IsHul98\r\n2=Voq97\r\n3=Voq98\r\n");
    settings.close();

    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    // A RAM drive is searched as a hard disk is.
    ASSERT_NO_THROW(catalogue->nactiZPocitace({{u'D', TDriveType::RAM, drive.Path()}}));
    EXPECT_THAT(Entries(*catalogue), ElementsAre("417 Březina Voq98 sound"));
    // Both unreadable folders have to stand in a single message. The size is asserted first
    // because the next lines index into the list.
    ASSERT_THAT(prompt.Texts(), testing::SizeIs(1));
    EXPECT_THAT(prompt.Texts()[0].toStdString(), testing::HasSubstr(drive.Path("paradox").toStdString()));
    EXPECT_THAT(prompt.Texts()[0].toStdString(), testing::HasSubstr(drive.Path("cut").toStdString()));
}

TEST_F(Catalogue, HiddenEntriesAreLeftOutUnlessAskedFor)
{
    const TempFolder root;
    root.Write("1_1.pom/identifi.ini", "[LHC_pomocnych_Souboru]\r\nLHC_KOD=1\r\n");
    root.Write("2_1.pom/identifi.ini", "[LHC_pomocnych_Souboru]\r\nLHC_KOD=2\r\nViditelny=NE\r\n");
    // The key stands under no section and is not read, so this entry gets code 0 and counts as
    // visible by default.
    root.Write("3_1.pom/identifi.ini", "LHC_KOD=3 without any section\r\n");
    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    catalogue->FAdresarPomDatu = root.Path();
    catalogue->NactizAdresaruPomDat(false);
    // The three blanks are the separators around an empty name, kind and folder.
    EXPECT_THAT(Entries(*catalogue), ElementsAre("0   ", "1   "));
    // Loading again replaces the entries: there are three afterwards, not five.
    catalogue->NactizAdresaruPomDat(true);
    EXPECT_THAT(Entries(*catalogue), ElementsAre("0   ", "1   ", "2   "));
    EXPECT_TRUE(catalogue->At(1)->FViditelny);
}

TEST_F(Catalogue, FindsTheEntryThatMatchesAndTheMostSimilarOne)
{
    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    const Owned<TpolozkaSeznamuCelku> probe = New<TpolozkaSeznamuCelku>();
    probe->FLHC_KOD_Sc = 417;
    probe->FLHC_NAZ_Sc = "Březina";
    probe->FTypDatLHP_St_SC = "voq98";
    probe->FadresarObecnychDat_Sc = "D:\\a";
    probe->FLHP_OD_Sc = "2011";
    // Starts with the opposite of the expected answer, so the call has to set it even when it
    // finds no entry.
    TPodobnostPolozkyCelku similarity = TPodobnostPolozkyCelku::Shodna;
    EXPECT_EQ(catalogue->PodobnaPolozka(*probe, similarity), nullptr);
    EXPECT_EQ(similarity, TPodobnostPolozkyCelku::LisiSeUplne);

    const auto add = [&](int code, const char* name, const char* kind, const char* folder, const char* year) {
        TpolozkaSeznamuCelku* item = catalogue->AddNew();
        item->FLHC_KOD_Sc = code;
        item->FLHC_NAZ_Sc = name;
        item->FTypDatLHP_St_SC = kind;
        item->FadresarObecnychDat_Sc = folder;
        item->FLHP_OD_Sc = year;
        return item;
    };
    add(418, "Jiný", "DBlite", "E:\\b", "2011");
    TpolozkaSeznamuCelku* sameCode = add(417, "Jiný", "voq98", "E:\\b", "2011");
    TpolozkaSeznamuCelku* otherFolder = add(417, "Březina", "voq98", "E:\\b", "2011");
    // `sameCode` comes first in the list but differs in name and folder, while `otherFolder`
    // differs in the folder alone. The closest entry wins, not the first that is similar.
    EXPECT_EQ(catalogue->PodobnaPolozka(*probe, similarity), otherFolder);
    EXPECT_EQ(similarity, TPodobnostPolozkyCelku::LisiSeAdresar);
    EXPECT_EQ(PodobnostPolozek(*sameCode, *probe), TPodobnostPolozkyCelku::ShodnyLHC_KODATypaLHP_OD_DO);
    TpolozkaSeznamuCelku* same = add(417, "Březina", "voq98", "D:\\a", "2011");
    EXPECT_EQ(catalogue->PodobnaPolozka(*probe, similarity), same);
    EXPECT_EQ(similarity, TPodobnostPolozkyCelku::Shodna);
    EXPECT_EQ(catalogue->VyhovujiciPolozka(417, 0, "D:\\a", "2011"), same);
    // Here the folder must match in case as well.
    EXPECT_EQ(catalogue->VyhovujiciPolozka(417, 0, "d:\\a", "2011"), nullptr);
}

TEST_F(Catalogue, GathersTheRectanglesThatOverlap)
{
    const Owned<TpolozkaSeznamuCelkuMN> catalogue = New<TpolozkaSeznamuCelkuMN>();
    // The rectangles span x from 0 to 10, 5 to 15 and 50 to 60, all with y from 0 to 10. The
    // probe, 8 to 12 both ways, meets the first two.
    for (const auto& [minX, sideBySide] :
         {std::pair{0.0, true}, std::pair{5.0, false}, std::pair{50.0, true}}) {
        TpolozkaSeznamuCelku* item = catalogue->AddNew();
        item->FSouvisleZobrazeni_SC = sideBySide;
        TObdelnikyMN* rectangles = item->Add<TObdelnikyMN>();
        rectangles->AddNew()->RecEnti()->SetByDoubleRect({minX, 0, minX + 10, 10});
    }
    const Owned<TObdelniky> probe = New<TObdelniky>();
    probe->RecEnti()->SetByDoubleRect({8, 8, 12, 12});
    EXPECT_EQ(catalogue->PrekryvajiciSeObdelniky(probe, false)->Count(), 2);
    // With the flag set, entries whose FSouvisleZobrazeni_SC is false drop out. That removes the
    // second, and the third is too far away, so the first is left.
    const Owned<TObdelnikyMN> sideBySide = catalogue->PrekryvajiciSeObdelniky(probe, true);
    ASSERT_EQ(sideBySide->Count(), 1);
    // A gathered rectangle still leads back to the entry that it came from.
    EXPECT_EQ(sideBySide->At(0)->OwnerpolozkaSeznamuCelku(), catalogue->At(0));
}

} // namespace
} // namespace kib::test
