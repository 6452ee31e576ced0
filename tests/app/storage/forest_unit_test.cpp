/*
 * Opens whole plans, walks and saves their compartments, and checks what reaches the disk. Most
 * tests run once on a Paradox and once on a SQLite plan: FillPlan writes numbered compartments, a
 * unit opened on the folder reads them one at a time, and a second unit opened afterwards shows
 * what was really stored. Some state outlives a unit, such as the search folder setting, the
 * default code lists and the MZD rules, so several tests open two plans and check which one holds.
 * The last two tests cover telling the kinds of plan apart.
 */
#include "app/codelists/books/code_books.h"
#include "app/codelists/mensuration/minimum_shares.h"
#include "app/codelists/settings/data_settings.h"
#include "app/storage/modules/decree_lists.h"
#include "app/storage/unit/plan_detection.h"
#include "platform/core/safe_file.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_unit.h"

#include <QSysInfo>

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ForestUnit : public testing::TestWithParam<PlanForm>, public ScriptFixture {
protected:
    // The unit comes back standing on its first compartment, or on none if the plan is empty.
    Owned<TLesniCelek> Opened(bool readOnly = false)
    {
        Owned<TLesniCelek> unit = UnitOn(plan.Folder(), readOnly);
        unit->nactiPrvniOddeleni();
        return unit;
    }

    // Maps each file's path to its bytes, so comparing two results shows a changed, added or
    // deleted file alike.
    QMap<QString, QByteArray> Files() const
    {
        QMap<QString, QByteArray> contents;
        for (QDirIterator files(plan.root.Path(), QDir::Files, QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString file = files.next();
            contents[file] = ReadBytes(file);
        }
        return contents;
    }

    const PlanProgramFolder program;
    const EmptyPlan plan{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Forms, ForestUnit, testing::Values(PlanForm::Paradox, PlanForm::Sqlite));

TEST_P(ForestUnit, AScriptWalksChangesAndSavesEachCompartmentOnce)
{
    FillPlan(plan.Folder(), {12, 1, 100, 5});
    // The script asks KonecOddeleni before it reads on, because the answer is already true while
    // the last compartment is current. Asked after the read, it would end the loop one compartment
    // early. The numbers were filled in as 12, 1, 100, 5 and are visited in ascending order.
    const QString visits = ScriptFixture::Run(R"(unit: TElement = Create(TLesniCelek)
unit.NajdiTypDatLHP("False", ")" + plan.Folder() +
                                              R"(", "False", "False", "True", "False")
unit.nactiPrvniOddeleni()
more: BOOLEAN = "True"
visited: STRING
WHILE more
  number: STRING = unit.LHC.Oddeleni.ODD
  visited = {visited + number + ';'}
  unit.LHC.EtazVzdy.VEK = "33"
  unit.LHC.Oddeleni.NastavBylEditovan()
  unit.UlozZnovuOddeleni(unit.LHC.Oddeleni.VAR, "0")
  last: BOOLEAN = unit.KonecOddeleni()
  more = {NOT last}
  unit.nactiOddeleni("False")
END
visited)");
    EXPECT_THAT(prompt.Texts(), IsEmpty());
    EXPECT_THAT(unresolvedNames, IsEmpty());
    EXPECT_EQ(visits, "1;5;12;100;");

    // A fresh unit reads the ages back from the plan, so the count cannot come from objects the
    // script still has in memory.
    const Owned<TLesniCelek> unit = Opened();
    EXPECT_EQ(unit->CountInPlan([](TOddeleni& compartment) { return compartment.Storeys()[0]->FVEK == 33; }),
              4);
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, "Březina");
}

TEST_P(ForestUnit, RenumberingAndDeletingDoNotDisturbAWalk)
{
    FillPlan(plan.Folder(), {1, 2, 3});
    const Owned<TLesniCelek> unit = Opened();
    const Ref<TOddeleni> first = unit->LHC()->Oddeleni();
    // Number 1 becomes 9 while the walk stands on it. The next read must still give 2, and the
    // walk must not meet the same compartment again as 9.
    first->SetODD(9);
    first->NastavBylEditovan();
    EXPECT_TRUE(unit->UlozZnovuOddeleni(first));

    unit->nactiOddeleni(false);
    // Reading on frees the compartment that was current, and the Ref then compares equal to null
    // instead of dangling.
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 2);
    EXPECT_FALSE(unit->KonecOddeleni());

    // The object comes from another unit, gone by the end of this statement, so the deletion has
    // to find compartment 3 in this unit's plan. With 3 gone, compartment 2 is the last.
    const Owned<TOddeleni> third = UnitOn(plan.Folder())->OddeleniDleCislaBezTransformace(3);
    EXPECT_TRUE(unit->SmazODD_dleObjektu(third));
    EXPECT_TRUE(unit->KonecOddeleni());
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_P(ForestUnit, AReadPastTheEndKeepsTheLastCompartmentCurrent)
{
    // An edit of it is saved after such a read, as after the opening that follows a killed save.
    FillPlan(plan.Folder(), {1, 2});
    const Owned<TLesniCelek> unit = Opened();
    unit->nactiOddeleni(false);
    ASSERT_TRUE(unit->KonecOddeleni());
    // The walk already stands on 2, the last one; this further read must neither clear the current
    // compartment nor move it.
    unit->nactiOddeleni(false);
    ASSERT_NE(unit->LHC()->Oddeleni(), nullptr);
    EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 2);
}

TEST_P(ForestUnit, CompartmentsOfFourDigitsFollowThoseOfThree)
{
    // The list keeps its keys as they are stored, padded to three places, and orders them by number.
    FillPlan(plan.Folder(), {1000, 999, 7, 1001, 100});
    const Owned<TLesniCelek> unit = Opened();
    // Ordered as text, "1000" would come before "999"; ordered by number it follows.
    EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  7", "100", "999", "1000", "1001"));
    std::vector<int> walked{unit->LHC()->Oddeleni()->FODD};
    // The first compartment is put in before the loop, and the end is tested before each read, so
    // none is missed or taken twice.
    while (!unit->KonecOddeleni()) {
        unit->nactiOddeleni(false);
        walked.push_back(unit->LHC()->Oddeleni()->FODD);
    }
    EXPECT_THAT(walked, ElementsAre(7, 100, 999, 1000, 1001));
    // So does the list that the unit keeps beside it, read again.
    const Owned<TLesniCelek> again = Opened();
    EXPECT_THAT(again->SeznamOddeleni()->CreateStringList(),
                ElementsAre("  7", "100", "999", "1000", "1001"));
}

TEST_P(ForestUnit, StepsByTheListAndByLevel)
{
    FillPlan(plan.Folder(), {100, 5, 12});
    const Owned<TLesniCelek> unit = Opened();
    const auto current = [&] { return unit->LHC()->Oddeleni()->FODD; };
    EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  5", " 12", "100"));
    // Each filled compartment has four groups, and each group two species: 3 * 4 = 12 and 12 * 2 =
    // 24.
    EXPECT_EQ(unit->CallMethodByName("PocetSkupin").ToText(), "12");
    EXPECT_EQ(unit->CallMethodByName("PocetDrevinAHolin").ToText(), "24");
    // Number 6 is not in the plan, so the search fails. The step back that follows has nothing
    // before 5 and stays there.
    EXPECT_FALSE(unit->OddeleniDleCisla1(6).Get());
    unit->nactiPredchazejiciOddeleni();
    EXPECT_EQ(current(), 5);

    // The stand the unit already points to counts as the first, hence the start at 1; three
    // compartments of two stands make 6.
    int stands = 1;
    while (unit->NastavDalsiPorostCel())
        ++stands;
    EXPECT_EQ(stands, 6);
    EXPECT_TRUE(unit->PosledniOddeleniRadejiVyhodim());
    unit->nactiPredchazejiciOddeleni();
    EXPECT_EQ(current(), 12);
    EXPECT_FALSE(unit->PosledniOddeleniRadejiVyhodim());

    using enum TUrovenPlneni;
    // The counts multiply down the tree: 3 compartments, 12 groups, 24 species and 48 damages, two
    // to a species.
    for (const auto& [level, count] : std::map<TUrovenPlneni, int>{{poOddeleni, 3},
                                                                   {poSkupinu, 12},
                                                                   {PoDrevinu, 24},
                                                                   {PoPoskoz, 48},
                                                                   {PoZalesneni, 24},
                                                                   {PoJine, 6}}) {
        // Each level starts again from the first compartment, since the walk before it ended at
        // the last. The step answers true at the end, so the loop counts the moves that succeeded.
        unit->nactiPrvniOddeleni();
        int visits = 1;
        while (!unit->nastavNaDalsiPodleUrovne1(level))
            ++visits;
        EXPECT_EQ(visits, count) << int(level);
    }
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_P(ForestUnit, OpensItsOwnFolderWhateverTheSettingsSay)
{
    FillPlan(plan.Folder(), {7});
    const Owned<TLesniCelek> unit = UnitOn(plan.Folder() + '\\');
    // The setting holds the folder without the backslash that was passed in.
    EXPECT_EQ(DataSettings::Read(DataSettings::Key::SearchFolder), plan.Folder());

    const EmptyPlan other(GetParam());
    const Owned<TLesniCelek> empty = UnitOn(other.Folder());
    // A second plan has been opened by now, yet this unit must go on reading from its own folder.
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 7);
    EXPECT_EQ(unit->PHSNazev(), plan.root.Path("PHS"));
    empty->nactiPrvniOddeleni();
    EXPECT_TRUE(empty->KonecOddeleni());
    // With no compartments at all the current one is null, unlike after a read past the end of a
    // filled plan.
    EXPECT_EQ(empty->LHC()->Oddeleni(), nullptr);

    empty->Free();
    // nactiSE makes this unit's tables the default ones again. The check compares pointers, so an
    // equal table of another plan would not pass.
    unit->nactiSE();
    EXPECT_EQ(DefaultCiselnik().Table(CodeTable::TB_HS), unit->LOvr98vd()->Table(CodeTable::TB_HS));
}

/// A plan folder from elsewhere may end with a blank; blanks typed around a folder are dropped.
TEST_P(ForestUnit, AFolderWhoseNameEndsWithABlankOpensAsItIs)
{
    FillPlan(plan.Folder(), {7});
    const QString blank = plan.Folder() + ' ';
    ASSERT_TRUE(QDir().rename(plan.Folder(), blank));
    const Owned<TLesniCelek> unit = UnitOn(blank);
    EXPECT_NE(unit->GetTypDatLHP(), TTypDatLHP::NeniLHP);
    EXPECT_EQ(unit->FAdresarObecnychDatLHP, blank);
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->Oddeleni()->FODD, 7);

    // The folder gets its old name back first, so that no folder ending with a blank is left to
    // match the padded text.
    ASSERT_TRUE(QDir().rename(blank, plan.Folder()));
    EXPECT_EQ(UnitOn(" " + plan.Folder() + "  ")->FAdresarObecnychDatLHP, plan.Folder());
}

TEST_P(ForestUnit, AReadOnlyOpeningAltersNothingUntilSomethingIsSaved)
{
    FillPlan(plan.Folder(), {7});
    // The plan is made to lack a column or a table before the snapshot, so an opening that
    // completes such a plan would show up as a difference.
    if (GetParam() == PlanForm::Paradox) {
        plan.Open()->DropColumn("PS", "TXTNEPIS");
        DeleteFileChecked(plan.root.Path("PHS/PorNP.DB"));
    } else {
        Database::Sqlite(plan.root.Path("PHS/PHS.s3db"))->DeleteTable("PorNP");
    }
    const auto before = Files();
    const Owned<TLesniCelek> unit = Opened(true);
    unit->LoadCodeBooks(false);
    TOddeleni* compartment = unit->LHC()->Oddeleni();
    ASSERT_EQ(compartment->Groups().size(), 4u);
    // Compared inside EXPECT_TRUE, so a failure does not print the bytes of every file.
    EXPECT_TRUE(Files() == before);

    compartment->Storeys()[0]->FVEK = 44;
    compartment->NastavBylEditovan();
    // Opening read-only does not forbid saving: the first save writes, and a new unit finds the
    // age 44.
    EXPECT_TRUE(unit->UlozZnovuOddeleni(compartment));
    EXPECT_EQ(Opened()->LHC()->Oddeleni()->Storeys()[0]->FVEK, 44);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_P(ForestUnit, TheOpeningRemovesWhatAKilledSaveLeftInTheDecreeFolder)
{
    // The statistics save their Paradox table of target species in the decree folder under the lock of its
    // journal; a kill while the lock was being made leaves the lock's file aside, held by nobody, and the
    // lock of the killed program. A file aside that a live write holds is that write's.
    FillPlan(plan.Folder(), {7});
    const QString phs = plan.root.Path("PHS");
    const QByteArray killed = "2147483000\nKIB\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    plan.root.Write("PHS/commit.journal.lock.~kib-MXq52P", killed);
    plan.root.Write("PHS/commit.journal.lock", killed);
    // This write stays open until the test ends, which keeps its file aside in use during both
    // openings.
    SafeFile write(plan.root.Path("PHS/cilHSDrev.DB"));
    write.Write("in flight");
    ASSERT_FALSE(NameWriteInFlight(phs, "cilHSDrev.DB.~kib-Zz99Yy").isEmpty());

    EXPECT_EQ(Opened(true)->LHC()->FLHC_NAZ, "Březina");
    // The lock's file aside is gone, while that of the open write is still there.
    EXPECT_THAT(ListFiles(phs, "*.~kib-*"), ElementsAre("cilHSDrev.DB.~kib-Zz99Yy"));
    EXPECT_THAT(prompt.Texts(), IsEmpty());
    if (GetParam() != PlanForm::Sqlite)
        return;

    // A SQLite plan's own tables need nothing of the statistics' table: a save of it left half installed in a
    // folder that may only be read stays for the statistics, and the plan opens.
    plan.root.Write("PHS/cilHSDrev.DB.commit", "new");
    plan.root.Write("PHS/commit.journal", "cilHSDrev.DB");
    const ReadOnlyFolder readOnly(phs);
    // Where the folder can still be written, a journal left in place would prove nothing, so the
    // test stops here.
    ASSERT_TRUE(readOnly.Holds());
    EXPECT_EQ(Opened(true)->LHC()->FLHC_NAZ, "Březina");
    EXPECT_TRUE(FileExists(plan.root.Path("PHS/commit.journal")));
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_P(ForestUnit, AFailedSaveAnswersFalse)
{
    FillPlan(plan.Folder(), {7});
    const Owned<TLesniCelek> unit = Opened();
    // The unit lets go of its writable plan before the table is dropped through another
    // connection. The save then meets a plan without DREVINA and has to answer false with one
    // message, not throw.
    unit->LOvr98vd()->WritablePlan().Close();
    plan.Open()->DeleteTable("DREVINA");
    unit->LHC()->Oddeleni()->NastavBylEditovan();
    EXPECT_FALSE(unit->UlozZnovuOddeleni(unit->LHC()->Oddeleni()));
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST_P(ForestUnit, CodeBooksAreSavedWholeOrNotAtAll)
{
    {
        const Owned<TLesniCelek> unit = Opened();
        TCiselZarno& books = *unit->CiselZarno();
        TCisHs* set = books.cisHsMN()->AddNew();
        set->FCISLO_HS = "451";
        set->FMZD = 25;
        set->FJdeDoSestavDTO = "N";
        books.OrgUr1MN()->AddNew()->FKod = "3";
        books.OLHMN()->AddNew()->FKOD = "451";
        for (const char* name : {"Obec", "Dvojník"})
            books.majetkyMN()->AddNew()->FMAJ_NAZ = name;
        UlozCiselnikyPHS(books, *unit->LOvr98vd());

        // The second save would empty the table of sets and then fails on a code that is no
        // number. Set 451 must survive it, which shows that the tables are saved together or not
        // at all.
        books.cisHsMN()->FreeAll();
        books.OrgUr2MN()->AddNew()->FKod = "no number";
        EXPECT_THROW(UlozCiselnikyPHS(books, *unit->LOvr98vd()), TableError);
    }
    const Owned<TLesniCelek> unit = Opened();
    unit->LoadCodeBooks(false);
    TCiselZarno& books = *unit->CiselZarno();
    ASSERT_EQ(books.cisHsMN()->Count(), 1);
    EXPECT_EQ(books.cisHsMN()->At(0)->FMZD, 25);
    EXPECT_EQ(books.cisHsMN()->HScoNejdouDoSestavDTO(), "451");
    EXPECT_NE(books.OrgUr1MN()->prvekDleJmena("3 - -"), nullptr);
    // The code typed in was 451, but the entry comes back as 0, so this book does not keep the
    // code it is given.
    EXPECT_EQ(books.OLHMN()->At(0)->FKOD, "0");
    EXPECT_EQ(books.CisSCHUMN()->Count(), 1);

    Dataset* owners = As<tciselnik>(unit->Ciselnik())->Table(CodeTable::TB_Majetky);
    // Both owners were added without a code, so they share one key and only the first, Obec, is
    // stored.
    ASSERT_EQ(owners->RecordCount(), 1);
    EXPECT_EQ((*owners)["MAJ_NAZ"].AsString(), "Obec");
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

/// The code books are written back whole, as a plan's import ends; a column of another program's in the decree
/// tables keeps the value of each row whose key is written again.
TEST_P(ForestUnit, RewrittenCodeBooksKeepAnotherProgramsColumns)
{
    const std::vector<std::pair<CodeTable, QString>> keyed = {
        {CodeTable::TB_HS, "CISLO_HS"}, {CodeTable::TB_OrgUr1, "KOD"}, {CodeTable::TB_OLH, "Kod"},
        {CodeTable::TB_Majetky, "MAJ_KOD"}};
    // Gives one "key=value" text per row in table order, with the key trimmed, so "451=" means a
    // row whose added column is empty.
    const auto values = [&](TLesniCelek& unit) {
        QStringList found;
        for (const auto& [code, key] : keyed) {
            Dataset& table = *unit.LOvr98vd()->Table(code);
            table.Open();
            for (table.First(); !table.Eof(); table.Next())
                found += table[key].AsString().trimmed() + u'=' + table["CIZI"].AsString();
        }
        return found;
    };
    {
        const Owned<TLesniCelek> unit = Opened();
        TCiselZarno& books = *unit->CiselZarno();
        books.cisHsMN()->AddNew()->FCISLO_HS = "451";
        books.OrgUr1MN()->AddNew()->FKod = "3";
        books.OLHMN()->AddNew()->FJMENO = "Hajný";
        books.majetkyMN()->AddNew()->FMAJ_KOD = "7";
        UlozCiselnikyPHS(books, *unit->LOvr98vd());
    }
    {
        // The connection is kept on its own here, while the unit it came from ends with this
        // statement.
        const DatabasePtr decree = Opened()->LOvr98vd()->Decree();
        for (const auto& [code, key] : keyed) {
            const QString name = code == CodeTable::TB_HS ? "TAB_HS"
                                 : code == CodeTable::TB_OrgUr1 ? "ORGUR1"
                                 : code == CodeTable::TB_OLH    ? "OLH"
                                                                : "MAJETKY";
            // SQLite's columns of the type TEXT are memos.
            decree->AddColumns(name, {GetParam() == PlanForm::Sqlite ? FieldDef{"CIZI", FieldType::Memo}
                                                                     : TextColumn("CIZI", 20)});
            Dataset table(decree, name);
            table.Open();
            table.Edit();
            table["CIZI"].SetString("od kolegy");
            table.Post();
        }
    }
    const Owned<TLesniCelek> unit = Opened();
    unit->LoadCodeBooks(false);
    TCiselZarno& books = *unit->CiselZarno();
    books.cisHsMN()->AddNew()->FCISLO_HS = "452";
    // The plan's owners come with the import.
    books.majetkyMN()->AddNew()->FMAJ_KOD = "7";
    UlozCiselnikyPHS(books, *unit->LOvr98vd());
    // 451 is loaded and written again, so it keeps its text; 452 is new and has none. The other
    // three tables have one row each, whose key comes back the same.
    EXPECT_THAT(values(*unit),
                ElementsAre("451=od kolegy", "452=", "3=od kolegy", "0=od kolegy", "7=od kolegy"));
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST_P(ForestUnit, ThePlansOwnMzdRulesHoldUntilAnotherPlanIsOpened)
{
    {
        const DatabasePtr decree = Opened()->LOvr98vd()->Decree();
        decree->CreateTable({"MelDrVyhl",
                             {IntegerColumn("oHS"), TextColumn("LT", 20), TextColumn("hDR", 3),
                              IntegerColumn("p"), TextColumn("DR", 20), IntegerColumn("LVS")}});
        Dataset rules(decree, "MelDrVyhl");
        rules.Open();
        // Two rows more than the table may hold, so two messages are expected below, one for each
        // row over.
        for (int row = 0; row < kMzdRowCount + 2; ++row) {
            rules.Append();
            rules["LT"].SetString("1a, 2b");
            rules["DR"].SetString("bk, jd");
            rules.Post();
        }
    }
    const Owned<TLesniCelek> unit = Opened();
    // The lists are stored in capitals without blanks and with a comma after each entry; Dr also
    // begins with one, so "bk, jd" becomes ",BK,JD,".
    EXPECT_EQ(RadekTabulkyMZD(1).LT + RadekTabulkyMZD(1).Dr, "1A,2B,,BK,JD,");
    EXPECT_EQ(prompt.Texts().filter("nesmí být více než 119 řádků.").size(), 2);

    const EmptyPlan other(GetParam());
    // The rules are shared by all units, so loading another plan's must replace the ones read
    // here.
    UnitOn(other.Folder())->nactiSE();
    EXPECT_NE(RadekTabulkyMZD(1).LT, "1A,2B,");
}

TEST(PlanDetection, TellsTheKindsApart)
{
    using enum TTypDatLHP;
    ScriptedPrompt prompt;
    // Stands in for reading a table's columns: the file's own text is the list of fields, parted
    // by semicolons. It is set for the whole process, hence the reset after the loop.
    SetStandardFieldReader([](const QString& path) { return QString(ReadBytes(path)).split(u';'); });
    const std::pair<QStringList, TTypDatLHP> cases[] = {
        {{"ABC.001V", "417.V"}, NeniLHP},
        {{"417.001V", "417.002V", "plan.s3db"}, LHP160},
        {{"417.001V", "PP.FST", "JP.FST=ODD"}, IsHul98},
        {{"PP.FST", "JP.FST=ODD;POR", "KATALOG.FST=2001"}, IsHul99a},
        {{"PP.FST", "JP.FST=ODD;POR", "KATALOG.FST= 2000 "}, isHul2000},
        {{"plan.S3DB"}, DBlite},
    };
    for (const auto& [files, kind] : cases) {
        const TempFolder folder;
        // "JP.FST=ODD;POR" makes a file JP.FST with the text ODD;POR; a name without an equals
        // sign makes an empty file.
        for (const QString& file : files)
            folder.Write(file.section(u'=', 0, 0), file.section(u'=', 1).toUtf8());
        EXPECT_EQ(DetectPlan(folder.Path()).kind, kind) << qPrintable(files.join(u' '));
    }
    SetStandardFieldReader({});
    // A bare name counts as a database alias only in capitals.
    EXPECT_EQ(DetectPlan("ALIAS").kind, OraIDC);
    EXPECT_EQ(DetectPlan("alias").kind, NeniLHP);
    EXPECT_EQ(DetectPlan("X:\\KZL-Oracle\\1").kind, OraKZL);
    EXPECT_THAT(prompt.Texts(), IsEmpty());
}

TEST(PlanDetection, AUnitSaysWhatItCannotRead)
{
    TestWorld world;
    const PlanProgramFolder program;
    const Owned<TLesniCelek> unit = UnitOn("  ");
    unit->nactiPrvniOddeleni();
    EXPECT_TRUE(unit->KonecOddeleni());

    const EmptyPlan plan(PlanForm::Paradox);
    // With a column of ETAZ missing the plan is refused with a message, and the unit stays without
    // a plan. The first message came from reading compartments with no folder given.
    plan.Open()->DropColumn("ETAZ", "PODIL_ET");
    unit->NajdiTypDatLHP(false, plan.Folder(), false, false, false, false);
    EXPECT_EQ(unit->GetTypDatLHP(), TTypDatLHP::NeniLHP);
    EXPECT_THAT(world.prompt.Texts(),
                ElementsAre("Neumím načíst seznam oddělení.", "Data nejsou kompatibilní s voq2011."));
    EXPECT_THROW(UnitOn("ALIAS")->nactiPrvniOddeleni(), Error);
}

} // namespace
} // namespace kib::test
