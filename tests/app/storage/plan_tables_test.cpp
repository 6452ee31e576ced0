#include "app/storage/rows/plan_tables.h"

#include "app/forest/base/bark_switch.h"
#include "app/storage/rows/compartment_loader.h"
#include "platform/dataset/dataset.h"
#include "tests/support/plan_description.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"
#include "tests/support/told_wait.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QScopeGuard>

#include <thread>

#include <sys/stat.h>

namespace kib::test {
namespace {

using enum PlanTable;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto kColors = TVcetneBarev::VcetneBarvy1;

/// An edit of each level of the compartment's tree, the stand's note to `standText`; two damage records swap their
/// kinds.
void EditAtEveryLevel(TOddeleni& compartment, const QString& standText)
{
    const auto edit = [](TLesniPrvek* element, const char* property, const QString& value) {
        element->SetPropertyStringByName(property, value);
        element->SetBylEditovan(true);
    };
    edit(compartment.Stands()[0], "POR_TEXT", standText);
    edit(compartment.Groups()[1], "STR_VRS", "3");
    edit(compartment.Storeys()[0], "TV_P", "2");
    edit(compartment.Rows()[2], "DR_TO", "99");
    edit(compartment.Rows()[4], "DR_ZKR", "JD");
    edit(compartment.Rows()[6]->PoskozeniMN()->At(0), "POSKOZ_D", "2");
    edit(compartment.Rows()[6]->PoskozeniMN()->At(1), "POSKOZ_D", "1");
    edit(compartment.Stands()[1]->BezlesiMN()->At(0), "BZL", "102");
    edit(compartment.Stands()[1]->ZvlStMN()->At(0), "ZVL_STATUT", "23");
}

class StoredPlan : public testing::TestWithParam<PlanForm> {
protected:
    StoredPlan()
    {
        EXPECT_TRUE(tables.UlozOddeleni(*saved, kColors));
        loaded = Load(7);
    }

    bool IsParadox() const { return GetParam() == PlanForm::Paradox; }
    Owned<TOddeleni> Load(int number)
    {
        tables.Close();
        return tables.NactiOddeleniDleCisla(QString::number(number), kColors);
    }
    void ExpectRewritten(TOddeleni& compartment)
    {
        ASSERT_TRUE(tables.UlozZnovuOddeleni(compartment, kColors));
        EXPECT_THAT(Differences(compartment, *Load(compartment.FODD)), IsEmpty());
        EXPECT_THAT(Messages(), IsEmpty());
    }
    QStringList Column(PlanTable table, const QString& column)
    {
        Dataset rows(tables.GetDatabase(), InfoOf(table).Name(GetParam()));
        QStringList values;
        for (rows.Open(); !rows.Eof(); rows.Next())
            values += rows[column].AsString().trimmed();
        return values;
    }
    void SetInRow(PlanTable table, int row, const QString& column, const FieldValue& value)
    {
        Dataset rows(tables.GetDatabase(), InfoOf(table).Name(GetParam()));
        rows.Open();
        rows.MoveBy(row);
        rows.Edit();
        rows[column].SetValue(value);
        rows.Post();
    }
    QStringList Messages() const { return world.prompt.Texts(); }

    TestWorld world;
    const ScopedValue<QString> sixDigits{PhsSwitches.Katastr6mist9Mist, "KU6mist"};
    EmptyPlan plan{GetParam()};
    PlanTables tables{plan.Open(), kAllEditions};
    Owned<TOddeleni> saved = FilledCompartment(7);
    Owned<TOddeleni> loaded;
};

INSTANTIATE_TEST_SUITE_P(Forms, StoredPlan, testing::Values(PlanForm::Paradox, PlanForm::Sqlite));

TEST_P(StoredPlan, LoadsWhatWasSaved)
{
    EXPECT_THAT(Differences(*saved, *loaded), IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(loaded->Stands()[0]->GetPropertyStringByName("POR_TEXT").size(), 560);
    EXPECT_EQ(Column(Group, "LES_URAD")[0], IsParadox() ? "203101" : "3101");
    EXPECT_EQ(Column(Storey, "Rok_zjisteni_zasoby")[0], "98");
    EXPECT_EQ(Column(Species, "IMISE")[0], "01");
    EXPECT_EQ(Column(Species, "DR_ZAS_CELK_br")[0], "42");
    EXPECT_TRUE(Column(Counter, "TABULKA").contains("ZVL_STATUT"));
    if (IsParadox()) {
        EXPECT_THAT(Column(StandNote, "ID"), ElementsAre("0", "1", "2", "0", "1", "2"));
        EXPECT_THAT(Column(Proposal, "N_Plocha").mid(0, 7),
                    ElementsAre("0,4", "0,4", "0,75", "0", "1,5", "0", "0,25"));
    }
}

// A number is read with its blanks left out. A text that holds none finds nothing, and one that is no number is
// told as the table tells a value that its column cannot hold, in both forms.
TEST_P(StoredPlan, ALoadByATextThatIsNoNumberTellsWhy)
{
    tables.Close();
    EXPECT_EQ(tables.NactiOddeleniDleCisla(" 7 ", kColors)->FODD, 7);
    EXPECT_FALSE(tables.NactiOddeleniDleCisla("", kColors).Get());
    EXPECT_FALSE(tables.NactiOddeleniDleCisla("8", kColors).Get());
    QString told;
    try {
        (void)tables.NactiOddeleniDleCisla("x", kColors);
    } catch (const Error& error) {
        told = error.Text();
    }
    EXPECT_EQ(told, "'x' není platná hodnota pole ODD.");
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_P(StoredPlan, RewritesEditsAndKeepsIds)
{
    const QStringList ids = Column(Species, "ID");
    const ScopedValue underBark(ZasobyBezKury, true);
    // `saved` has never been loaded, so this also needs the whole save to have given out the IDs.
    EditAtEveryLevel(*saved, "krátký");
    ExpectRewritten(*saved);
    EXPECT_EQ(Column(Species, "ID"), ids);
}

TEST_P(StoredPlan, RenamingTakesUneditedDescendantsAlong)
{
    loaded->SetODD(8);
    loaded->SubCompartments()[0]->SetDIL("C");
    loaded->Stands()[1]->SetPropertyStringByName("POR", "b");
    loaded->Groups()[0]->SetPropertyStringByName("PSK", "12");
    ExpectRewritten(*loaded);
    EXPECT_THAT(tables.Compartments(), ElementsAre(StoredCompartment{1, 8}));
}

TEST_P(StoredPlan, AddsAndDeletesAtEachLevel)
{
    TEtaz* storey = loaded->Storeys()[0];
    TDrevina* second = AddFilled(storey->DrevinaMN(), "DR_ZKR", "SM");
    AddFilled(AddFilled(loaded->DilecMN(), "DIL", "C")->PorostMN(), "POR", "c");
    ASSERT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));

    storey->PresunDoSmazDrevina(second);
    storey->PresunDoSmazZalesneni(storey->Afforestations()[0]);
    loaded->Rows()[0]->PresunDoSmazPoskozeni(loaded->Rows()[0]->PoskozeniMN()->At(0));
    loaded->PresunDoSmazDilec(loaded->SubCompartments()[1]);
    loaded->PresunDoSmazDilec(AddFilled(loaded->DilecMN(), "DIL", "D"));
    ExpectRewritten(*loaded);
    EXPECT_FALSE(loaded->MaSmazanyRekurz());
    EXPECT_THAT(Column(Species, "ID"), ElementsAre("1", "2", "3", "4"));
    EXPECT_EQ(Column(Category, "ID").size(), 1);
    EXPECT_EQ(Column(Status, "ID").size(), 2);
    if (IsParadox()) {
        EXPECT_EQ(Column(Proposal, "ID").size(), 13);
    }

    EXPECT_TRUE(tables.SmazOddeleniDleObjektu(*loaded));
    EXPECT_FALSE(tables.SmazOddeleniDleObjektu(*loaded));
    for (const PlanTableInfo& info : PlanSchema()) {
        if (info.parent && info.ExistsIn(GetParam())) {
            EXPECT_THAT(Column(info.table, "VAZBA"), IsEmpty());
        }
    }
}

TEST_P(StoredPlan, ASaveThatFailsHalfWayChangesNothing)
{
    TDrevina* added = AddFilled(loaded->Storeys()[0]->DrevinaMN(), "DR_ZKR", "MD");
    loaded->Storeys()[1]->PresunDoSmazDrevina(loaded->Storeys()[1]->Rows()[0]);
    TDrevina* last = loaded->Rows().back();
    const int id = std::exchange(last->FRId, 999);
    last->SetBylEditovan(true);

    EXPECT_FALSE(tables.UlozZnovuOddeleni(*loaded, kColors));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("nepovedlo se nastavit drevinu"));
    EXPECT_THAT(Differences(*saved, *Load(7)), IsEmpty());
    EXPECT_TRUE(added->BylNoveVytvoren());

    last->FRId = id;
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_THAT(Differences(*loaded, *Load(7)), IsEmpty());
}

TEST_P(StoredPlan, ATransactionAroundChangesTakesThemAllBack)
{
    {
        const Transaction series(*tables.GetDatabase());
        loaded->SetODD(8);
        EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
        EXPECT_TRUE(tables.UlozOddeleni(*loaded, kColors));
        EXPECT_TRUE(tables.SmazVse(false));
        EXPECT_TRUE(tables.UlozOddeleni(*loaded, kColors));
    }
    EXPECT_THAT(tables.Compartments(), ElementsAre(StoredCompartment{1, 7}));
    EXPECT_THAT(Differences(*saved, *Load(7)), IsEmpty());
}

TEST_P(StoredPlan, ReportsDuplicatesAndBrokenLinks)
{
    SetInRow(Group, 1, IsParadox() ? "PSK" : "VAZBA",
             IsParadox() ? FieldValue(saved->Groups()[0]->FPuvodni_oznaceni) : FieldValue(99));
    EXPECT_EQ(Load(7)->Groups().size(), 3u);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].endsWith(
        IsParadox() ? " vyskytuje se duplicitní označení porostní skupiny.vazba=1  id=2"
                    : " je nesoulad VAZBA-ID u porostní skupiny. Porostní skupina nebude načtena."));
}

/// A stand group whose designation its stand has already is left out in either form, with its storeys, and
/// told; its row stays stored as it was through a save of the compartment.
TEST_P(StoredPlan, ARepeatedGroupIsLeftOutInEitherForm)
{
    SetInRow(Group, 1, "PSK", FieldValue(saved->Groups()[0]->FPuvodni_oznaceni));
    const QStringList stored = Column(Group, "PSK");
    const Owned<TOddeleni> compartment = Load(7);
    ASSERT_EQ(compartment->Groups().size(), saved->Groups().size() - 1);
    for (TPorostniSkupina* group : compartment->Groups())
        EXPECT_FALSE(group->FPSK.trimmed().isEmpty()) << group->GetName().toStdString();
    EXPECT_EQ(compartment->Storeys().size(), saved->Storeys().size() - saved->Groups()[1]->Storeys().size());
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_TRUE(Messages()[0].endsWith(" vyskytuje se duplicitní označení porostní skupiny.vazba=1  id=2"))
        << Messages()[0].toStdString();

    compartment->Groups()[0]->SetBylEditovan(true);
    ASSERT_TRUE(tables.UlozZnovuOddeleni(*compartment, kColors));
    EXPECT_EQ(Column(Group, "PSK"), stored);
}

TEST_P(StoredPlan, TurnsStockStoredUnderBarkBack)
{
    SetInRow(Species, 0, "STAV_ZPRAC", "7");
    SetInRow(Species, 0, "DR_ZAS_CELK", 100);
    const Owned<TOddeleni> compartment = Load(7);
    EXPECT_EQ(compartment->Storeys()[0]
                  ->DrevinaMN()
                  ->PrvekPodleHodnotyProperty("DR_ZKR", "SM")
                  ->GetPropertyStringByName("DR_ZAS_CEL"),
              "108");
}

TEST_P(StoredPlan, DoesWithoutOptionalColumns)
{
    tables.Close();
    Database& database = *tables.GetDatabase();
    database.DropColumn("DREVINA", "ZAST_br");
    database.DropColumn("ETAZ", "ZAKM_ET");
    if (IsParadox())
        database.DropColumn("ETAZ", "PODIL_ET");
    EXPECT_EQ(tables.nutnoNacitatData2010aStarsi(), IsParadox());
    loaded = Load(7);
    EXPECT_EQ(loaded->Storeys()[0]->FZAKM, 9);
    loaded->NastavBylEditovan();
    ExpectRewritten(*loaded);
}

TEST_P(StoredPlan, ASurveyYearIsWidenedAndAnEmptyOneStaysEmpty)
{
    for (const auto& [stored, year] : std::vector<std::pair<FieldValue, int>>{
             {5, 2005}, {0, 2000}, {49, 2049}, {50, 1950}, {98, 1998}, {1998, 1998}, {FieldValue(), 0}}) {
        SetInRow(Storey, 0, "Rok_zjisteni_zasoby", stored);
        loaded = Load(7);
        EXPECT_EQ(loaded->Storeys()[0]->FRok_zjisteni_zasoby, year)
            << (stored.Integer() ? *stored.Integer() : -1);
    }
    // A save of the storey leaves its empty year empty, for the programs that read the plan after this one.
    loaded->NastavBylEditovan();
    ExpectRewritten(*loaded);
    EXPECT_EQ(Column(Storey, "Rok_zjisteni_zasoby")[0], QString());
}

TEST_P(StoredPlan, KeepsTheHeaderDespiteOneBadValue)
{
    const Owned<TLHC> header = New<TLHC>(), read = New<TLHC>();
    header->FRId = 5;
    header->FKU_DATUM = "nevím";
    header->FLHC_KOD_ID = 12;
    header->FMVYCH_DO40 = 1.23456789;
    EXPECT_FALSE(tables.UlozLHC(*header));
    EXPECT_EQ(Messages().size(), 1);
    tables.NactiHlavickuLHC(*read);
    EXPECT_EQ(read->FLHC_KOD_ID, 12);
    EXPECT_EQ(read->FMVYCH_DO40, 1.234568);
    EXPECT_EQ(read->FPUVOD_DAT, IsParadox() ? "VOQ 98" : "LITE");

    header->FKU_DATUM = "1.2.2020";
    EXPECT_TRUE(tables.UlozLHC(*header));
    EXPECT_THAT(Column(Header, "KU_DATUM"), ElementsAre("1.2.2020"));
    loaded = Load(7);
    EXPECT_TRUE(loaded);
}

TEST_P(StoredPlan, EmptiesOnlyWhenTheUserAgrees)
{
    EXPECT_FALSE(tables.SmazVse(true));
    EXPECT_EQ(tables.Compartments().size(), 1u);
    world.prompt.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(tables.SmazVse(true));
    EXPECT_THAT(tables.Compartments(), IsEmpty());
    loaded = Load(0);
    EXPECT_FALSE(loaded);

    EXPECT_TRUE(tables.UlozOddeleni(*saved, kColors));
    EXPECT_EQ(Column(Species, "ID")[0], IsParadox() ? "9" : "2");
}

// Two programs on one plan: each read compartment 7 before the other saved it.
TEST_P(StoredPlan, ASaveOverAnotherProgramsSaveIsRefusedOnceAndKeepsTheEdit)
{
    PlanTables other{plan.Open(), kAllEditions};
    const Owned<TOddeleni> theirs = other.NactiOddeleniDleCisla("7", kColors);
    const auto edit = [](TOddeleni& compartment, const char* property, const char* value) {
        compartment.Stands()[0]->SetPropertyStringByName(property, value);
        compartment.Stands()[0]->SetBylEditovan(true);
    };
    edit(*theirs, "POR_TEXT", "jejich text");
    ASSERT_TRUE(other.UlozZnovuOddeleni(*theirs, kColors));
    // Another compartment saved meanwhile does not count.
    ASSERT_TRUE(other.UlozOddeleni(*FilledCompartment(9), kColors));

    edit(*loaded, "POR", "x");
    EXPECT_FALSE(tables.UlozZnovuOddeleni(*loaded, kColors)) << "the save overwrote another program's";
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Oddělení 7 je v plánu mezitím uloženo jinak, než bylo načteno."))
        << Messages()[0].toStdString();
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR_TEXT"), "jejich text");
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR"), "a");

    // Told, the user keeps the edit and saves again; then, and on each save after, only their own saves
    // count.
    EXPECT_TRUE(loaded->Stands()[0]->BylEditovan());
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR"), "x");
    edit(*loaded, "POR", "y");
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR"), "y");
    EXPECT_EQ(Messages().size(), 1);
}

/// Deleted by another program or by another reading of this one: the save cannot know which, and says what it
/// found.
TEST_P(StoredPlan, ASaveOfACompartmentThatAnotherProgramDeletedIsRefusedAndTold)
{
    PlanTables other{plan.Open(), kAllEditions};
    ASSERT_TRUE(other.SmazOddeleniDleObjektu(*other.NactiOddeleniDleCisla("7", kColors)));
    loaded->Stands()[0]->SetPropertyStringByName("POR", "x");
    loaded->Stands()[0]->SetBylEditovan(true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(tables.UlozZnovuOddeleni(*loaded, kColors));
        ASSERT_EQ(Messages().size(), attempt + 1);
        EXPECT_TRUE(
            Messages()[attempt].startsWith("Oddělení 7 mezitím z plánu zmizelo. Změny nebyly uloženy"))
            << Messages()[attempt].toStdString();
    }
    EXPECT_TRUE(loaded->Stands()[0]->BylEditovan());
    EXPECT_THAT(tables.Compartments(), IsEmpty());
}

/// Another program's column in every table of the plan, with a value in each of its rows.
TEST_P(StoredPlan, AnotherProgramsColumnKeepsItsValuesThroughEditsAndSaves)
{
    tables.Close();
    const auto tagged = [&] {
        std::map<QString, QStringList> values;
        for (const PlanTableInfo& info : PlanSchema()) {
            if (!info.ExistsIn(GetParam()))
                continue;
            Dataset rows(tables.GetDatabase(), info.Name(GetParam()));
            rows.Open();
            if (!rows.FindField("CIZI"))
                continue;
            // By the row's ID where it has one, so that a value that moved to another row is seen.
            for (; !rows.Eof(); rows.Next())
                values[info.Name(GetParam())] +=
                    (rows.FindField("ID") ? rows["ID"].AsString() + u':' : QString()) + rows["CIZI"].AsString();
            values[info.Name(GetParam())].sort();
        }
        return values;
    };
    for (const PlanTableInfo& info : PlanSchema()) {
        if (!info.ExistsIn(GetParam()))
            continue;
        tables.GetDatabase()->AddColumns(info.Name(GetParam()), {TextColumn("CIZI", 20)});
        Dataset rows(tables.GetDatabase(), info.Name(GetParam()));
        int row = 0;
        for (rows.Open(); !rows.Eof(); rows.Next()) {
            rows.Edit();
            rows["CIZI"].SetString(info.Name(GetParam()) + QString::number(row++));
            rows.Post();
        }
    }
    const auto before = tagged();
    loaded = Load(7);
    // A note of the same length keeps its pieces.
    EditAtEveryLevel(*loaded, QString(560, u'x'));
    ASSERT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_EQ(tagged(), before);
    EXPECT_THAT(Messages(), IsEmpty());
}

// The tables of another program's computer: the plan copied, changed there, and its files put in place of
// ours as that program's save puts them.
/// SQLite reads its file anew each time: only a Paradox plan keeps tables open that another program may
/// replace.
class StoredParadoxPlan : public StoredPlan {
protected:
    /// Their save of compartment 7, on a copy of the plan as it stands; PutTheirFilesInPlace lands it.
    void SaveElsewhere(const std::function<void(TOddeleni&)>& edit)
    {
        // The locks are this process's.
        for (const QString& name : QDir(plan.Folder()).entryList(kTableFiles, QDir::Files))
            elsewhere.Write(name, ReadBytes(QDir(plan.Folder()).filePath(name)));
        PlanTables theirs{Database::Paradox(elsewhere.Path()), kAllEditions};
        const Owned<TOddeleni> compartment = theirs.NactiOddeleniDleCisla("7", kColors);
        edit(*compartment);
        ASSERT_TRUE(theirs.UlozZnovuOddeleni(*compartment, kColors));
    }
    void PutTheirFilesInPlace()
    {
        const QDir ours(plan.Folder());
        for (const QString& name : QDir(elsewhere.Path()).entryList(kTableFiles, QDir::Files)) {
            const QString aside = ours.filePath(name + ".neu");
            QFile::copy(QDir(elsewhere.Path()).filePath(name), aside);
            ASSERT_EQ(std::rename(QFile::encodeName(aside).constData(),
                                  QFile::encodeName(ours.filePath(name)).constData()),
                      0);
        }
    }

    const QStringList kTableFiles = {"*.DB", "*.PX", "*.MB"};
    const TempFolder elsewhere;
};
INSTANTIATE_TEST_SUITE_P(Forms, StoredParadoxPlan, testing::Values(PlanForm::Paradox));

TEST_P(StoredParadoxPlan, AReadingSeesTheTablesThatAnotherProgramSavedSince)
{
    // This program has read and saved: its tables are open for writing.
    loaded->Stands()[0]->SetPropertyStringByName("POR", "x");
    loaded->Stands()[0]->SetBylEditovan(true);
    ASSERT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));

    SaveElsewhere([](TOddeleni& compartment) {
        compartment.Stands()[0]->SetPropertyStringByName("POR_TEXT", "jejich text");
        compartment.Stands()[0]->SetBylEditovan(true);
    });
    PutTheirFilesInPlace();

    EXPECT_EQ(tables.NactiOddeleniDleCisla("7", kColors)->Stands()[0]->GetPropertyStringByName("POR_TEXT"),
              "jejich text")
        << "the reading gave the tables as this program had read them";
    // The compartment read before their save is refused once, and then saved.
    loaded->Stands()[0]->SetPropertyStringByName("POR", "y");
    loaded->Stands()[0]->SetBylEditovan(true);
    EXPECT_FALSE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_EQ(Messages().size(), 1) << Messages().join('\n').toStdString();
}

TLesniPrvek& FirstGroup(TPorost& stand)
{
    return *stand.Groups().at(0);
}

// Another program's commit lands while a load reads its tables: the stands are read, their groups not yet.
// The load also has a repeated stand to tell of.
TEST_P(StoredParadoxPlan, ALoadThatAnotherProgramsCommitCrossesGivesOneWholeState)
{
    {
        Dataset stands(tables.GetDatabase(), InfoOf(Stand).paradoxName);
        stands.Open();
        const int parent = stands["VAZBA"].AsInteger();
        stands.Append();
        stands["VAZBA"].SetInteger(parent);
        stands["ID"].SetInteger(900);
        stands["POR"].SetString("a");
        stands.Post();
    }
    tables.Close();
    SaveElsewhere([](TOddeleni& compartment) {
        TPorost& stand = *compartment.Stands()[0];
        stand.SetPropertyStringByName("POR_TEXT", "jejich text");
        stand.SetBylEditovan(true);
        FirstGroup(stand).SetPropertyStringByName("PSK_TEXT", "jejich skupina");
        FirstGroup(stand).SetBylEditovan(true);
    });
    bool committed = false;
    const auto standAndGroup = [](TOddeleni& compartment) {
        TPorost& stand = *compartment.Stands()[0];
        return stand.GetPropertyStringByName("POR_TEXT").left(11) + " / " +
               FirstGroup(stand).GetPropertyStringByName("PSK_TEXT");
    };
    const int told = int(Messages().size());
    const ScopedValue commitMeanwhile(afterLoadedTable, std::function<void(PlanTable)>([&](PlanTable table) {
                                          if (table == Stand && !std::exchange(committed, true))
                                              PutTheirFilesInPlace();
                                      }));
    const Owned<TOddeleni> crossed = tables.NactiOddeleniDleCisla("7", kColors);
    ASSERT_TRUE(crossed);
    EXPECT_EQ(standAndGroup(*crossed), "jejich text / jejich skupina")
        << "the load gave a compartment that neither program saved, of tables from before and after their "
           "commit";
    EXPECT_EQ(Messages().size(), told + 1)
        << "the repeated stand is told once: " << Messages().join('\n').toStdString();

    // Nothing saved since: this program's save goes through, and keeps their work that it did not touch.
    crossed->Stands()[0]->SetPropertyStringByName("POR_TEXT", "moje text");
    crossed->Stands()[0]->SetBylEditovan(true);
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*crossed, kColors)) << Messages().join('\n').toStdString();
    EXPECT_EQ(standAndGroup(*Load(7)), "moje text / jejich skupina");
}

// Their commits keep landing in the middle of every reading: the last reading holds their commits back, and a
// load that cannot, as another program is writing for long, ends and says why.
TEST_P(StoredParadoxPlan, ALoadThatCommitsKeepCrossingHoldsThemBackForItsLastReading)
{
    const QString stands = QDir(plan.Folder()).filePath("POROST.DB");
    const QString journalLock = QDir(plan.Folder()).filePath("commit.journal.lock");
    int readings = 0;
    bool heldBack = false;
    const ScopedValue commitEachTime(afterLoadedTable, std::function<void(PlanTable)>([&](PlanTable table) {
                                         if (table != Stand)
                                             return;
                                         ++readings;
                                         heldBack = QFile::exists(journalLock);
                                         QFile::copy(stands, stands + ".neu");
                                         std::rename(QFile::encodeName(stands + ".neu").constData(),
                                                     QFile::encodeName(stands).constData());
                                     }));
    EXPECT_TRUE(tables.NactiOddeleniDleCisla("7", kColors));
    EXPECT_EQ(readings, 6);
    EXPECT_TRUE(heldBack) << "the last reading let other programs commit";
    EXPECT_FALSE(QFile::exists(journalLock)) << "the load kept other programs' commits back after it";

    QLockFile writing(journalLock);
    ASSERT_TRUE(writing.tryLock(0));
    try {
        (void)tables.NactiOddeleniDleCisla("7", kColors);
        ADD_FAILURE() << "a load that commits kept crossing was taken as whole";
    } catch (const Error& error) {
        // The test holds the lock itself.
        EXPECT_EQ(error.Text(), "Oddělení 7 se nepodařilo načíst celé. Složku " +
                                    QFileInfo(journalLock).path() +
                                    " právě zapisuje tento program. Zkuste to znovu.");
    }
}

/// A planner who may only read the plan's folder, as a user of a share, and a colleague's program that commits
/// there, which the test plays: it writes the folder for a moment by its owner's right.
class ReadOnlyParadoxPlan : public StoredParadoxPlan {
protected:
    ReadOnlyParadoxPlan() { SetFolderMode(0555); }
    ~ReadOnlyParadoxPlan() override { SetFolderMode(0755); }

    void SetFolderMode(mode_t mode) { chmod(QFile::encodeName(plan.Folder()).constData(), mode); }
    /// A commit of the stands' table, whole by its rename.
    void CommitStands()
    {
        const QString stands = QDir(plan.Folder()).filePath("POROST.DB");
        SetFolderMode(0755);
        QFile::copy(stands, stands + ".neu");
        std::rename(QFile::encodeName(stands + ".neu").constData(), QFile::encodeName(stands).constData());
        SetFolderMode(0555);
    }
    /// A colleague's four commits across the first readings, and at the fifth the journal of its next commit,
    /// written as one that is being installed; `journaled` follows it.
    std::function<void(PlanTable)> CommitsAndThenAJournal(int& readings, std::function<void()> journaled = {})
    {
        return [this, &readings, journaled](PlanTable table) {
            if (table != Stand || ++readings > 5)
                return;
            CommitStands();
            if (readings < 5)
                return;
            SetFolderMode(0755);
            QFile file(Journal());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("POROST.DB");
            file.close();
            SetFolderMode(0555);
            if (journaled)
                journaled();
        };
    }
    QString Journal() const { return QDir(plan.Folder()).filePath("commit.journal"); }
    bool MayWriteFolder() const
    {
        QFile probe(QDir(plan.Folder()).filePath("probe"));
        const bool opened = probe.open(QIODevice::WriteOnly);
        if (opened)
            probe.remove();
        return opened;
    }

    const ReadingAsAUser user;
};
INSTANTIATE_TEST_SUITE_P(Forms, ReadOnlyParadoxPlan, testing::Values(PlanForm::Paradox));

// The colleague's commits cross the first readings, more of them than a load reads before it would hold them
// back, which it cannot here: the load is read again until a reading falls between two commits, and makes no
// lock.
TEST_P(ReadOnlyParadoxPlan, ALoadThatCommitsCrossWaitsForAReadingBetweenThem)
{
    if (MayWriteFolder())
        GTEST_SKIP() << "this process may write any folder";
    int readings = 0;
    const ScopedValue commitMeanwhile(afterLoadedTable, std::function<void(PlanTable)>([&](PlanTable table) {
                                          if (table == Stand && ++readings <= 8)
                                              CommitStands();
                                      }));
    const int told = int(Messages().size());
    const Owned<TOddeleni> read = tables.NactiOddeleniDleCisla("7", kColors);
    EXPECT_TRUE(read);
    EXPECT_EQ(readings, 9);
    EXPECT_EQ(Messages().size(), told) << Messages().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(plan.Folder()).filePath("commit.journal.lock")));
}

// The colleague's commits cross the first readings, and the last of them finds the colleague's next commit being
// installed by its journal: the load cannot hold the commits back here, so it reads again until the journal has gone
// rather than saying that the folder cannot be written.
TEST_P(ReadOnlyParadoxPlan, ALoadThatFindsAColleaguesCommitBeingInstalledWaitsForItsEnd)
{
    if (MayWriteFolder())
        GTEST_SKIP() << "this process may write any folder";
    const QString journal = Journal();
    const QString stands = QDir(plan.Folder()).filePath("POROST.DB");
    // Installed in a moment, or on a slow share that moves the stands' table into place six seconds after the
    // journal and ends six seconds later: that commit moves, so it is not taken for one left half installed.
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "a slow install" : "an install of a moment");
        std::thread installing;
        int readings = 0;
        const ScopedValue commitMeanwhile(afterLoadedTable, CommitsAndThenAJournal(readings, [&] {
                                              if (slow) {
                                                  SetFolderMode(0755);
                                                  QFile::copy(stands, stands + ".commit");
                                                  SetFolderMode(0555);
                                              }
                                              installing = std::thread([&] {
                                                  if (slow) {
                                                      std::this_thread::sleep_for(std::chrono::seconds(6));
                                                      SetFolderMode(0755);
                                                      std::rename(QFile::encodeName(stands + ".commit").constData(),
                                                                  QFile::encodeName(stands).constData());
                                                      SetFolderMode(0555);
                                                  }
                                                  const int ms = slow ? 6000 : 300;
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                                  SetFolderMode(0755);
                                                  QFile::remove(journal);
                                                  SetFolderMode(0555);
                                              });
                                          }));
        const auto installed = qScopeGuard([&] {
            if (installing.joinable())
                installing.join();
        });
        const int told = int(Messages().size());
        try {
            EXPECT_TRUE(tables.NactiOddeleniDleCisla("7", kColors));
        } catch (const Error& error) {
            ADD_FAILURE() << error.Text().toStdString();
        }
        EXPECT_GT(readings, 5);
        // A wait of more than a moment is told.
        if (!slow) {
            EXPECT_EQ(Messages().size(), told) << Messages().join('\n').toStdString();
        }
        if (installing.joinable())
            installing.join();
        EXPECT_FALSE(QFile::exists(journal));
    }
}

// A colleague's program that ended in the middle of installing a commit left its journal, which stands unchanged: the
// load does not wait the whole wait for a save that nobody makes, and says that an opening by one who may write the
// folder finishes the commit, not that another program still saves.
TEST_P(ReadOnlyParadoxPlan, ALoadBesideACommitLeftHalfInstalledSaysWhoFinishesIt)
{
    if (MayWriteFolder())
        GTEST_SKIP() << "this process may write any folder";
    const QString journal = Journal();
    const std::vector<StoredCompartment> walk = tables.Compartments();
    const auto seven = std::ranges::find(walk, 7, &StoredCompartment::number);
    ASSERT_NE(seven, walk.end());
    int readings = 0;
    const ScopedValue commitMeanwhile(afterLoadedTable, CommitsAndThenAJournal(readings));
    const QString whoFinishes = " nelze zapisovat, a tak v ní tento program nemůže dokončit ukládání, které tam jiný "
                                "program nechal nedokončené. Dokončí se, až složku jednou otevře někdo, kdo do ní smí "
                                "zapisovat.";
    const auto load = [&](const testing::Matcher<std::string>& told) {
        QElapsedTimer waited;
        waited.start();
        try {
            (void)tables.NactiOddeleniDleCisla("7", kColors);
            ADD_FAILURE() << "a load beside a commit left half installed was taken as whole";
        } catch (const Error& error) {
            EXPECT_THAT(error.Text().toStdString(), told);
        }
        return waited.elapsed();
    };
    const std::string told =
        ("Oddělení 7 se nepodařilo načíst celé. Do složky " + plan.Folder() + whoFinishes).toStdString();
    EXPECT_LT(load(testing::StrEq(told)), 20'000) << "the load waited for a commit that nobody installs";
    // The planner's next click beside the same commit, nothing of it moved since: the compartments' table,
    // closed as outdated, is opened anew to find the compartment, and the load tells what the first told.
    EXPECT_LT(load(testing::StrEq(told)), 1000) << "the next load waited again for a commit found left";
    // The walk's next compartment beside it names the compartment too; the list of compartments, asked for no
    // compartment, tells only what stands in the way.
    try {
        (void)tables.NactiOddeleni(*seven, kColors);
        ADD_FAILURE() << "a walk's load beside a commit left half installed was taken as whole";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text().toStdString(), told);
    }
    try {
        (void)tables.Compartments();
        ADD_FAILURE() << "the list of compartments beside a commit left half installed was taken as whole";
    } catch (const Error& error) {
        EXPECT_THAT(error.Text().toStdString(),
                    testing::AllOf(testing::StartsWith("Do složky "), testing::EndsWith(whoFinishes.toStdString())));
    }
    EXPECT_TRUE(QFile::exists(journal));
    SetFolderMode(0755);
    QFile::remove(journal);
    SetFolderMode(0555);
}

// Commits that never stop crossing: after a moment the planner is told what the load waits for, Esc ends the wait,
// and the load gives nothing it read.
TEST_P(ReadOnlyParadoxPlan, ALoadThatCommitsKeepCrossingTellsItsWaitAndEscEndsIt)
{
    if (MayWriteFolder())
        GTEST_SKIP() << "this process may write any folder";
    ToldWait wait;
    QElapsedTimer waited;
    waited.start();
    const ScopedValue commitEachTime(afterLoadedTable, std::function<void(PlanTable)>([&](PlanTable table) {
                                         if (table != Stand)
                                             return;
                                         CommitStands();
                                         if (waited.elapsed() > 3000)
                                             wait.Break();
                                     }));
    try {
        (void)tables.NactiOddeleniDleCisla("7", kColors);
        ADD_FAILURE() << "a load that commits kept crossing was taken as whole";
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Načítání oddělení 7 bylo přerušeno.");
    }
    EXPECT_LT(waited.elapsed(), 20'000) << "Esc did not end the wait";
    const QString waiting = "Čekám, až jiný program přestane ukládat do složky " + plan.Folder() +
                            ", abych načetl celé oddělení 7.";
    EXPECT_EQ(ToldWait::Told().filter("protokol:"),
              QStringList("protokol: " + waiting + " Čekání lze přerušit klávesou Esc."));
    EXPECT_TRUE(ToldWait::Told().contains("stav: " + waiting + " (Esc čekání přeruší)"));
    EXPECT_EQ(ToldWait::Told().last(), "stav: ");
}

/// SQLite's form: another program holds the file's write lock for a moment.
class StoredSqlitePlan : public StoredPlan {};
INSTANTIATE_TEST_SUITE_P(Forms, StoredSqlitePlan, testing::Values(PlanForm::Sqlite));

TEST_P(StoredSqlitePlan, ASaveWaitsForAnotherProgramsShortWrite)
{
    using namespace std::chrono_literals;
    const Owned<TLHC> header = New<TLHC>();
    tables.NactiHlavickuLHC(*header);
    const std::vector<std::pair<const char*, std::function<bool()>>> saves = {
        {"a compartment's rewrite", [&] { return tables.UlozZnovuOddeleni(*loaded, kColors); }},
        {"a new compartment", [&] { return tables.UlozOddeleni(*FilledCompartment(9), kColors); }},
        {"the header", [&] { return tables.UlozLHC(*header); }},
        {"a deletion", [&] { return tables.SmazOddeleniDleObjektu(*loaded); }},
    };
    SqliteConnection theirs(plan.Folder() + "/LHP.s3db");
    for (const auto& [what, save] : saves) {
        loaded->Stands()[0]->SetPropertyStringByName("POR", "x");
        loaded->Stands()[0]->SetBylEditovan(true);
        header->FLHC_NAZ = what;
        theirs.ExecuteScript("BEGIN IMMEDIATE");
        std::thread ending([&] {
            std::this_thread::sleep_for(300ms);
            theirs.ExecuteScript("COMMIT");
        });
        EXPECT_TRUE(save()) << what << " was refused while another program's write had yet 300 ms to go: "
                            << Messages().join('\n').toStdString();
        ending.join();
    }
    EXPECT_THAT(tables.Compartments(), ElementsAre(StoredCompartment{2, 9}));
    EXPECT_THAT(Column(Header, "LHC_NAZ"), ElementsAre("the header"));
}

/// Another program's write, told by SQLite to this program's connection as a new version of the file.
TEST_P(StoredSqlitePlan, ASaveOverRowsThatAnotherConnectionChangedIsRefused)
{
    SqliteConnection(plan.Folder() + "/LHP.s3db").Execute("UPDATE porost SET POR_TEXT = 'jejich text'");
    loaded->Stands()[0]->SetPropertyStringByName("POR", "x");
    loaded->Stands()[0]->SetBylEditovan(true);
    EXPECT_FALSE(tables.UlozZnovuOddeleni(*loaded, kColors)) << "the save overwrote another program's";
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR_TEXT"), "jejich text");
    EXPECT_TRUE(tables.UlozZnovuOddeleni(*loaded, kColors));
    EXPECT_EQ(Load(7)->Stands()[0]->GetPropertyStringByName("POR"), "x");
}

TEST_P(StoredPlan, AHeaderSaveOverAnotherProgramsSaveIsRefusedOnce)
{
    PlanTables other{plan.Open(), kAllEditions};
    const Owned<TLHC> mine = New<TLHC>(), theirs = New<TLHC>();
    tables.NactiHlavickuLHC(*mine);
    other.NactiHlavickuLHC(*theirs);
    const auto stored = [&] {
        const Owned<TLHC> header = New<TLHC>();
        PlanTables(plan.Open(), kAllEditions).NactiHlavickuLHC(*header);
        return header->FLHC_NAZ;
    };
    theirs->FLHC_NAZ = "Jejich";
    ASSERT_TRUE(other.UlozLHC(*theirs));

    mine->FLHC_NAZ = "Moje";
    EXPECT_FALSE(tables.UlozLHC(*mine)) << "the save overwrote another program's";
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Údaje LHC jsou v plánu mezitím uloženy jinak, než byly načteny."))
        << Messages()[0].toStdString();
    EXPECT_EQ(stored(), "Jejich");
    EXPECT_TRUE(tables.UlozLHC(*mine));
    EXPECT_EQ(stored(), "Moje");
    mine->FLHC_NAZ = "Zase moje";
    EXPECT_TRUE(tables.UlozLHC(*mine));
    EXPECT_EQ(stored(), "Zase moje");
    EXPECT_EQ(Messages().size(), 1);
}

} // namespace
} // namespace kib::test
