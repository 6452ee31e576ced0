/*
 * Checks the reading of forest plans kept as records of 160 characters, from single fields up to
 * whole units. The first tests take the functions for fields, species and file names alone. The
 * Lhp160 fixture then writes record files and reads them through TUnivStareLHP and
 * NactiOddeleniZeStareVety, which builds one compartment a call and leaves the reader at the next.
 * Later tests open a folder as a TLesniCelek, which is walked in file order or asked for a
 * compartment by number. The texts told to the user are compared too, since the same trouble may
 * be told only once.
 */
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/import/lhp160/compartment_builder.h"
#include "app/import/lhp160/lhp160_source.h"
#include "app/import/lhp160/record_reader.h"
#include "app/import/register.h"
#include "platform/core/text_file.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/test_unit.h"

namespace kib::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using namespace Qt::StringLiterals;

TEST(Lhp160Format, FieldsAreCutFromTheirPlacesAndCountTheirDigits)
{
    // Fields that are not given stay blank, so the record always has its full width. Fields 2 to 5
    // hold the unit number in pieces, and JenCislice drops what is not a digit from the joined
    // text.
    const QString record = Lhp160Record({{2, "4"}, {3, "05"}, {4, "16"}, {5, "2"}, {20, "12010"}, {24, "1 2"}, {26, "-5"}});
    EXPECT_EQ(record.size(), 160);
    EXPECT_EQ(JenCislice(PoleStareVety(record, 2) + PoleStareVety(record, 3) + PoleStareVety(record, 4) +
                         PoleStareVety(record, 5)),
              "405162");
    // One field can carry two numbers: 12010 is 120 and 10.
    EXPECT_EQ(CisloPoleStareVety(record, 20) / 100, 120);
    EXPECT_EQ(CisloPoleStareVety(record, 20) % 100, 10);
    // Only digits count: the blank in "1 2" is passed over, giving 12, and the sign of "-5" is
    // dropped, giving 5.
    EXPECT_EQ(CisloPoleStareVety(record, 24), 12);
    EXPECT_EQ(CisloPoleStareVety(record, 26), 5);
    // A line that ends early leaves the later fields empty, and they count 0.
    const QString shortLine = record.left(40);
    EXPECT_EQ(PoleStareVety(shortLine, 18), "");
    // Field 17 still lies within the 40 characters and gives its blanks, while 18 begins after
    // them and gives an empty text.
    EXPECT_EQ(PoleStareVety(shortLine, 17), "    ");
    EXPECT_EQ(CisloPoleStareVety(shortLine, 65), 0);
    int covered = 0;
    for (int field = 1; field <= kLhp160FieldCount; ++field) {
        // Positions count from 1, and each field must begin right behind the one before. A gap or
        // an overlap would shift the reading of what follows, so the widths also have to add up to
        // 160.
        EXPECT_EQ(MistoPoleStareVety(field).position, covered + 1) << field;
        covered += MistoPoleStareVety(field).width;
    }
    EXPECT_EQ(covered, 160);
}

TEST(Lhp160Format, SpeciesNumbersHaveThreeCharacterCodes)
{
    EXPECT_EQ(ZkratkaDrevinyStareVety(1), "SM ");
    EXPECT_EQ(ZkratkaDrevinyStareVety(10), "JD ");
    EXPECT_EQ(ZkratkaDrevinyStareVety(99), "SOU");
    // Numbers without a species, and those outside the table, give three blanks, so the code keeps
    // its width.
    for (const int none : {0, 7, 15, 96, 100, -1})
        EXPECT_EQ(ZkratkaDrevinyStareVety(none), "   ") << none;
    int known = 0;
    for (int number = 0; number < 100; ++number)
        known += ZkratkaDrevinyStareVety(number) != "   ";
    EXPECT_EQ(known, 82);
}

TEST(Lhp160Format, FileNamesAreJudgedWithoutTheirFolders)
{
    // The dot in the folder name must not be taken for the one before the extension. The digits of
    // the extension move into the name: 405162.01V gives 40516201.tlh.
    EXPECT_EQ(DescriptionFileOf("/data/lhp.2010/405162.01V"), "/data/lhp.2010/40516201.tlh");
    EXPECT_EQ(DescriptionFileOf("C.01V"), "C01.tlh");
    EXPECT_TRUE(IsDbaseRecordFile("/d/405162.01V.dbf"));
    // Only the ending of the file itself counts, not that of its folder.
    EXPECT_FALSE(IsDbaseRecordFile("/old.DBF/405162.01V"));
    ASSERT_TRUE(SplitRecordFileName("4711.01V"));
    EXPECT_EQ(SplitRecordFileName("4711.01V")->districtText, "01");
    EXPECT_EQ(SplitRecordFileName("4711.05V")->district, 5);
    // A record file of a set needs a number before the dot and digits before the V.
    // DescriptionFileOf above is less strict and also takes C.01V.
    for (const char* notInSet : {"4711.V", "4711.AV", "X.01V", "4711"})
        EXPECT_FALSE(SplitRecordFileName(notInSet)) << notInSet;
}

// Looks through all texts told since the prompt was made, so it can show that something was told
// but not when or how often.
bool Told(const ScriptedPrompt& prompt, const QString& text)
{
    return std::ranges::any_of(prompt.Texts(), [&](const QString& told) { return told.contains(text); });
}

class Lhp160 : public testing::Test {
protected:
    Lhp160() { RegisterImport(); }

    // Each call writes the same file anew and replaces the reader. After it, reader stands at the
    // first record of the next compartment or at the end, and a test can read on from there.
    Owned<TOddeleni> ReadFirst(const QByteArray& records)
    {
        folder.Write("405162.01V", records);
        reader = New<TUnivStareLHP>();
        reader->Soubor_LHP = folder.Path("405162.01V");
        reader->Open();
        return NactiOddeleniZeStareVety(*reader, {});
    }

    // Joins compartment, sub-compartment, stand and group without separators. The group name is
    // padded to three characters, which is where the blank in "7aa 3a" comes from.
    static std::vector<QString> GroupNames(TOddeleni& compartment)
    {
        std::vector<QString> names;
        for (TPorostniSkupina* group : compartment.Groups())
            names.push_back(QString::number(compartment.FODD) + group->OwnerPorost()->OwnerDilec()->FDIL +
                            group->OwnerPorost()->FPOR + group->FPSK);
        return names;
    }

    const PlanProgramFolder program;
    ScriptedPrompt prompt;
    const TempFolder folder;
    // Declared after folder and therefore destroyed before it, so the reader is gone before the
    // folder that holds its file.
    Owned<TUnivStareLHP> reader;
};

TEST_F(Lhp160, ARecordBuildsTheWholeChainDownToTheSpeciesRow)
{
    const Owned<TOddeleni> compartment = ReadFirst(Records({{7, "a", "3a", "SM", 250, 500}}));
    ASSERT_TRUE(compartment);
    EXPECT_EQ(compartment->FODD, 7);
    TPorost* stand = compartment->Stands().at(0);
    EXPECT_EQ(stand->FPOR, "a");
    EXPECT_EQ(stand->FMAJ_KOD, "12500");
    EXPECT_EQ(stand->FMAJ_DRUH, 1);
    EXPECT_EQ(stand->Org_UrovenMN()->PocetPrvku(), 2);
    TPorostniSkupina* group = stand->Groups().at(0);
    // The area 250 is in hundredths, hence 2.5.
    EXPECT_DOUBLE_EQ(group->GetPropertyFloatByName("PSK_P"), 2.5);
    EXPECT_EQ(group->GetPropertyStringByName("SLT"), "5K");
    TEtaz* storey = group->Storeys().at(0);
    EXPECT_EQ(storey->GetPropertyIntByName("VEK"), 45);
    EXPECT_EQ(storey->GetPropertyStringByName("HS"), "2251");
    EXPECT_EQ(storey->GetPropertyIntByName("OBMYTI"), 120);
    TDrevina* row = storey->Rows().at(0);
    // The stock per hectare follows from the total and the area: 500 / 2.5 = 200.
    EXPECT_EQ(row->GetPropertyIntByName("DR_ZAS_HA"), 200);
    EXPECT_EQ(row->GetPropertyIntByName("DR_ZAS_CEL"), 500);
    EXPECT_TRUE(reader->Eof1());
}

TEST_F(Lhp160, SpeciesRowsAreNeverMergedAndOwnersKeepTheirStands)
{
    const Owned<TOddeleni> compartment = ReadFirst(Records({{7, "a", "3a", "SM"},
                                                            {7, "a", "3a", "SM"},
                                                            {7, "a", "4b", "BK", 100, 0, 45, 212, 5},
                                                            {7, "a", "5c", "DB"},
                                                            {8, "a", "1a"}}));
    ASSERT_TRUE(compartment);
    // The owner of the third record gets a stand of its own; the fourth goes back into the first.
    EXPECT_THAT(GroupNames(*compartment), ElementsAre("7aa 3a", "7aa 5c", "7ab 4b"));
    // The first two records are alike to the last field and still give two rows.
    EXPECT_EQ(compartment->Stands().at(0)->Storeys().at(0)->Rows().size(), 2u);
    EXPECT_EQ(compartment->Stands().at(1)->FMAJ_KOD, "12500");
    // Both stands have the code 12500; only the kind of owner, 1 or 2, tells them apart.
    EXPECT_EQ(compartment->Stands().at(1)->FMAJ_DRUH, 2);
    // Field 7 is the compartment number. The reader has stopped at the first record with another
    // number and has not consumed it.
    EXPECT_EQ(reader->Number(7), 8);
}

TEST_F(Lhp160, RepeatedDataAreToldAndSkippedOnce)
{
    // The letter a comes again after b, for two records; a group comes twice; the second organisational level
    // equals the first.
    QByteArray records = Records(
        {{7, "a", "3a"}, {7, "b", "2a"}, {7, "b", "3b"}, {7, "b", "2a"}, {7, "a", "9z"}, {7, "a", "9y"}});
    std::map<int, QString> sameLevels = RowFields({9, "a", "1a"});
    // Gives the second level the number of the first, so that equal levels are seen not to stop
    // the reading of the stand.
    sameLevels[64] = "01";
    records += Lhp160Record(sameLevels) + "\r\n";
    folder.Write("40516201.tlh", Description(9, 'a', {"Smrková tyčovina"}));
    const Owned<TOddeleni> first = ReadFirst(records);
    ASSERT_TRUE(first);
    // The second 2a of b is left out, and so are 9z and 9y, because the letter a was closed when b
    // began.
    EXPECT_THAT(GroupNames(*first), ElementsAre("7aa 3a", "7ba 2a", "7ba 3b"));
    // Told once for the run, not for each of its records.
    EXPECT_EQ(prompt.Texts().count("nelze přidat stejný dílec 7a: v oddělení 7 je už dříve, tyto jeho záznamy "
                                   "nebudou načteny"),
              1)
        << prompt.Texts().join('|').toStdString();
    EXPECT_TRUE(Told(prompt, " vyskytuje se duplicitní označení porostní skupiny."));
    ASSERT_EQ(reader->Number(7), 9);

    // Goes on with the same reader, which the skipped records must have left at compartment 9.
    const Owned<TOddeleni> second = NactiOddeleniZeStareVety(*reader, {});
    TPorost* stand = second->Stands().at(0);
    // Two levels may have one number; what follows them is filled all the same.
    EXPECT_EQ(stand->Org_UrovenMN()->PocetPrvku(), 2);
    EXPECT_EQ(stand->Kategorie1MN()->PocetPrvku(), 1);
    EXPECT_TRUE(stand->FPOR_TEXT.contains("Popis porostu: Smrková tyčovina")) << (stand->FPOR_TEXT).toStdString();
    EXPECT_TRUE(reader->Eof1());
}

TEST_F(Lhp160, AStoreyWithoutAgeTakesOnlyCleaningAndAfforestation)
{
    // The last 0 is the age. A species is given all the same, so the empty list of rows below is
    // due to the missing age.
    std::map<int, QString> fields = RowFields({7, "a", "0a", "SM", 100, 0, 0});
    fields[46] = "3";
    fields[47] = "0050";
    fields[48] = "10";
    fields[49] = "1";
    fields[50] = "0100";
    const Owned<TOddeleni> compartment = ReadFirst(Lhp160Record(fields) + "\r\n");
    TEtaz* storey = compartment->Storeys().at(0);
    EXPECT_TRUE(storey->Rows().empty());
    EXPECT_EQ(storey->GetPropertyStringByName("PRO_NAL"), "1");
    EXPECT_EQ(storey->GetPropertyIntByName("PRO_POC"), 2);
    ASSERT_EQ(storey->ZalesneniMN()->PocetPrvku(), 1);
    // Field 48 holds species 10, whose code is JD.
    EXPECT_EQ(storey->ZalesneniMN()->At(0)->FZAL_DR.left(2), "JD");
    EXPECT_DOUBLE_EQ(storey->ZalesneniMN()->At(0)->FZAL_P, 1.0);
}

TEST_F(Lhp160, AShortRecordAndAShortDescriptionFileAreReadOn)
{
    folder.Write("40516201.tlh", Description(7, 'a', {"První"}));
    // The record is cut after 40 characters. It still has its compartment, letter, group and area,
    // but not the age.
    const QByteArray shortRecord = Lhp160Record(RowFields({7, "b", "1a"}), 40);
    const Owned<TOddeleni> compartment = ReadFirst(Records({{7, "a", "3a"}}) + shortRecord + "\r\n");
    ASSERT_TRUE(compartment);
    ASSERT_EQ(compartment->Stands().size(), 2u);
    TPorost* shortStand = compartment->Stands().at(1);
    EXPECT_DOUBLE_EQ(shortStand->Groups().at(0)->GetPropertyFloatByName("PSK_P"), 2.5);
    EXPECT_EQ(shortStand->Storeys().at(0)->GetPropertyIntByName("VEK"), 0);
    // Fields behind the cut count 0, so the code comes out as 120 where a whole record gives
    // 12500.
    EXPECT_EQ(shortStand->FMAJ_KOD, "120");
    // The description file has an entry for 7a only, and none is left for the second record.
    EXPECT_THAT(prompt.Texts(), Contains("Nešel načíst popis file"));
    // The stand keeps the description before.
    EXPECT_TRUE(shortStand->FPOR_TEXT.contains("První")) << (shortStand->FPOR_TEXT).toStdString();

    // A line too short for the letter of its sub-compartment has no description to look for.
    (void)ReadFirst(Records({{7, "a", "3a"}}) + "Lesy 405162 \r\n");
    reader->Next();
    EXPECT_THAT(prompt.Texts(), Contains("Věta č. 2 souboru LHP160 \"" + folder.Path("405162.01V") +
                                         "\" je poškozená: je tak krátká, že nemá písmeno dílce, a popis k ní "
                                         "nelze najít."));
}

TEST_F(Lhp160, RecordFilesFromOtherSystemsReadAsTheirRecords)
{
    // Line ends of other systems, a last line without one, the end-of-file character of DOS after the last
    // line or right behind it, and the byte-order mark of an editor that saved the file in UTF-8 or UTF-16.
    const QByteArray first = Lhp160Record(RowFields({7, "a", "1a"}));
    const QByteArray second = Lhp160Record(RowFields({7, "b", "2a"}));
    const QByteArray third = Lhp160Record(RowFields({8, "a", "1a"}));
    // Every variant holds the same three records, so the same compartments must come out. A
    // byte-order mark left in place would shift all fields of the first record, and in UTF-16 each
    // character takes two bytes.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"CR LF", first + "\r\n" + second + "\r\n" + third + "\r\n"},
        {"LF", first + "\n" + second + "\n" + third + "\n"},
        {"CR", first + "\r" + second + "\r" + third + "\r"},
        {"no last line end", first + "\r\n" + second + "\r\n" + third},
        {"end of file after the last line", first + "\r\n" + second + "\r\n" + third + "\r\n\x1a"},
        {"end of file behind the last record", first + "\r\n" + second + "\r\n" + third + "\x1a"},
        {"byte-order mark", "\xEF\xBB\xBF" + first + "\r\n" + second + "\r\n" + third + "\r\n"},
        {"UTF-16 LE", EncodeText(FromWindows1250(first + "\r\n" + second + "\r\n" + third + "\r\n"),
                                 TextEncoding::Utf16LE)},
        {"UTF-16 BE", EncodeText(FromWindows1250(first + "\r\n" + second + "\r\n" + third + "\r\n"),
                                 TextEncoding::Utf16BE)},
    };
    for (const auto& [what, records] : files) {
        // The prompt collects texts over all cases, so only those after this mark belong to the
        // present one.
        const qsizetype toldBefore = prompt.Texts().size();
        const Owned<TOddeleni> seven = ReadFirst(records);
        ASSERT_TRUE(seven) << what;
        EXPECT_THAT(GroupNames(*seven), ElementsAre("7aa 1a", "7ba 2a")) << what;
        const Owned<TOddeleni> eight = NactiOddeleniZeStareVety(*reader, {});
        ASSERT_TRUE(eight) << what;
        EXPECT_THAT(GroupNames(*eight), ElementsAre("8aa 1a")) << what;
        // An end-of-file character must not count as one more record.
        EXPECT_TRUE(reader->Eof1()) << what;
        const QStringList told = prompt.Texts().mid(toldBefore);
        EXPECT_TRUE(told.isEmpty()) << what << ": " << told.join('|').toStdString();
    }
}

TEST_F(Lhp160, ADamagedNumberIsToldOnceWithItsRecordAndReadAsItsDigits)
{
    // A letter where the format has only digits; blanks, signs and separators are read past as before.
    const struct {
        int field;
        QString value;
        const char* read;
    } damaged[] = {{17, "0x50", "50"}, {18, "4O5", "45"}, {32, "5OO", "5"}, {7, " 7?", "7"}, {48, u"1á"_s, "1"}};
    // Field 7 is the compartment number itself. As " 7?" is read as 7, the record stays in its
    // compartment, and every case can expect two groups.
    for (const auto& [field, value, read] : damaged) {
        std::map<int, QString> fields = RowFields({7, "a", "2a"});
        fields[field] = value;
        const QString plan = "plan" + QString::number(field);
        // The damaged record stands between two sound ones, so the text has to name number 2, and
        // compartment 8 must still be reached.
        const QString file = folder.Write(plan + "/405162.01V", Records({{7, "a", "1a"}}) + Lhp160Record(fields) +
                                                                    "\r\n" + Records({{8, "a", "1a"}}));
        const qsizetype toldBefore = prompt.Texts().size();
        // The index, the walk and the read by number each go over the record.
        const Owned<TLesniCelek> unit = UnitOn(folder.Path(plan));
        EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(7, 8)) << field;
        const Owned<TOddeleni> seven = unit->OddeleniDleCislaBezTransformace(7);
        ASSERT_TRUE(seven) << field;
        EXPECT_EQ(seven->Groups().size(), 2u) << field;
        EXPECT_THAT(prompt.Texts().mid(toldBefore),
                    ElementsAre("Věta č. 2 souboru LHP160 \"" + file + "\" je poškozená: pole D" +
                                QString::number(field) + " má místo čísla \"" + value.leftJustified(MistoPoleStareVety(field).width) +
                                "\", čte se z něj jen " + read + "."))
            << field;
    }
    // The old readings of a number stay sound.
    std::map<int, QString> fields = RowFields({7, "a", "2a"});
    // A separator, a sign and an empty field are no damage; 0 means that no damaged field was
    // found.
    fields[17] = " 2,5";
    fields[24] = "-60";
    fields[32] = "";
    EXPECT_EQ(DamagedNumberField(FromWindows1250(Lhp160Record(fields))), 0);
}

TEST_F(Lhp160, ARefusedSetIsToldOnceAndLoadsNothing)
{
    // Two records of 160 characters, each with CR LF. Cutting 70 bytes off the end takes the line
    // end and 68 characters of the second record, which leaves the 92 that the text names. In the
    // other case replace applies only to the added record, so 7 and 8 keep the unit number 405162.
    const QByteArray sound = Records({{7, "a", "1a"}, {8, "a", "1a"}});
    const struct {
        const char* what;
        QByteArray records;
        const char* told;
    } refused[] = {
        {"cut", sound.left(sound.size() - 70), "končí uprostřed věty, která má jen 92 znaků z 160"},
        {"stranger", sound + Records({{9, "a", "1a", "SM", 250, 500, 45, 112, 5}}).replace("405162", "405163"),
         "obsahuje větu lesního celku 405163 (oddělení 9)"},
    };
    for (const auto& [what, records, toldText] : refused) {
        const QString file = folder.Write(QString(what) + "/405162.01V", records);
        const qsizetype toldBefore = prompt.Texts().size();
        const Owned<TLesniCelek> unit = UnitOn(folder.Path(what));
        // Compartment 7 is whole in both sets and still must not be loaded: a set is taken
        // entirely or not at all.
        EXPECT_THAT(WalkedNumbers(*unit), testing::IsEmpty()) << what;
        const QStringList told = prompt.Texts().mid(toldBefore);
        ASSERT_EQ(told.size(), 1) << what << ": " << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith("Soubor LHP160 \"" + file + "\" ") && told[0].contains(toldText))
            << told[0].toStdString();
    }
}

/// Each compartment the walk visits, with its stand groups by sub-compartment, then "end" where the walk came
/// to its end or "stopped" where it gave no compartment before.
std::vector<QString> WalkedGroups(TLesniCelek& unit)
{
    std::vector<QString> walked;
    unit.nactiPrvniOddeleni();
    while (TOddeleni* compartment = unit.LHC()->Oddeleni()) {
        QString groups = QString::number(compartment->FODD) + ":";
        for (TPorostniSkupina* group : compartment->Groups())
            groups += " " + group->OwnerPorost()->OwnerDilec()->FDIL.trimmed() + group->FPSK.trimmed();
        walked.push_back(groups);
        // Asked only after the compartment is recorded, because the end is already reported while
        // the last compartment is the current one.
        if (unit.KonecOddeleni()) {
            walked.push_back("end");
            return walked;
        }
        unit.nactiOddeleni(false);
    }
    walked.push_back("stopped");
    return walked;
}

TEST_F(Lhp160, ACompartmentSplitInItsFilesIsToldOnceWithItsPlacesAndStopsTheWalkAtItsNextRun)
{
    // Record numbers begin at 1 in each file. In the first case records 1 and 2 are one run of
    // compartment 7, record 3 is compartment 8, and record 4 begins the second run, where the walk
    // stops. In the case of two files that run opens the second file, so compartment 9 behind it
    // is not reached.
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;
        std::vector<QString> walked;
        QString told;
    } cases[] = {
        {"in one file",
         {{"405162.01V", Records({{7, "a", "1a"}, {7, "a", "2a"}, {8, "a", "1a"}, {7, "b", "1b"}})}},
         {"7: a1a a2a", "8: a1a", "stopped"},
         "Oddělení 7 je v souboru LHP160 \"%1/405162.01V\" rozděleno na více míst (věty č. 1–2, 4). "
         "Plán může mít každé číslo oddělení jen jednou."},
        {"at the end of one file",
         {{"405162.01V", Records({{7, "a", "1a"}, {8, "a", "1a"}, {7, "b", "1b"}, {7, "c", "1c"}})}},
         {"7: a1a", "8: a1a", "stopped"},
         "Oddělení 7 je v souboru LHP160 \"%1/405162.01V\" rozděleno na více míst (věty č. 1, 3–4). "
         "Plán může mít každé číslo oddělení jen jednou."},
        {"in two files",
         {{"405162.01V", Records({{7, "a", "1a"}})}, {"405162.02V", Records({{7, "b", "1b"}, {9, "a", "1a"}})}},
         {"7: a1a", "stopped"},
         "Oddělení 7 je v souborech LHP160 rozděleno na více míst (\"%1/405162.01V\" věty č. 1, "
         "\"%1/405162.02V\" věty č. 1). Plán může mít každé číslo oddělení jen jednou."},
    };
    for (const auto& [what, files, walked, told] : cases) {
        const QString path = folder.Path(what);
        for (const auto& [name, records] : files)
            folder.Write(QString(what) + "/" + name, records);
        const qsizetype toldBefore = prompt.Texts().size();
        const Owned<TLesniCelek> unit = UnitOn(path);
        EXPECT_EQ(WalkedGroups(*unit), walked) << what;
        // A walk again stops at the same place, and tells nothing more.
        EXPECT_EQ(WalkedGroups(*unit), walked) << what;
        // Read by its number the compartment is its first run.
        const Owned<TOddeleni> seven = unit->OddeleniDleCislaBezTransformace(7);
        ASSERT_TRUE(seven) << what;
        // The expected text has one blank before each group, so its blanks count the groups: "7:
        // a1a a2a" has two.
        EXPECT_EQ(seven->Groups().size(), size_t(walked[0].count(u' '))) << what;
        EXPECT_THAT(prompt.Texts().mid(toldBefore), ElementsAre(told.arg(path))) << what;
    }
}

/// Compartments in another order than by their numbers, each in one run, are no split: each comes whole.
TEST_F(Lhp160, CompartmentsOutOfOrderComeWholeOnceByWalkAndByNumber)
{
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;
    } cases[] = {
        {"in one file",
         {{"405162.01V", Records({{9, "a", "1a"}, {9, "b", "1b"}, {7, "a", "1a"}, {8, "a", "1a"}})}}},
        {"in two files",
         {{"405162.01V", Records({{9, "a", "1a"}, {9, "b", "1b"}})},
          {"405162.02V", Records({{7, "a", "1a"}, {8, "a", "1a"}})}}},
    };
    for (const auto& [what, files] : cases) {
        for (const auto& [name, records] : files)
            folder.Write(QString(what) + "/" + name, records);
        const qsizetype toldBefore = prompt.Texts().size();
        const Owned<TLesniCelek> unit = UnitOn(folder.Path(what));
        // The walk keeps the order of the files and does not sort by number.
        EXPECT_THAT(WalkedGroups(*unit), ElementsAre("9: a1a b1b", "7: a1a", "8: a1a", "end")) << what;
        for (const auto& [number, groups] : {std::pair{9, 2}, {7, 1}, {8, 1}}) {
            const Owned<TOddeleni> read = unit->OddeleniDleCislaBezTransformace(number);
            ASSERT_TRUE(read) << what << number;
            EXPECT_EQ(read->Groups().size(), size_t(groups)) << what << number;
        }
        // Unlike the walk, the list is sorted, with numbers padded to three characters.
        EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  7", "  8", "  9")) << what;
        EXPECT_THAT(prompt.Texts().mid(toldBefore), testing::IsEmpty()) << what;
    }
}

/// Unit 405162 in two files of districts 1 and 5, compartment 7 in the first, 9 in the second.
class Lhp160Folder : public Lhp160 {
protected:
    Lhp160Folder()
    {
        folder.Write("405162.01V", Records({{7, "a", "1a"}, {7, "a", "2a"}, {7, "b", "1b"}}));
        folder.Write("405162.05V", Records({{9, "a", "1a"}, {9, "a", "2a"}}));
        // This name has no district number, so the file is not part of the set, and its
        // compartment 1 must not turn up.
        folder.Write("405162.AV", Records({{1, "a", "1a"}}));
        // The place of a line in the description decides its meaning: the first is the description
        // of the stand, the fourth its state of health. The blank lines between keep that place.
        folder.Write("40516201.tlh", Description(7, 'a', {"Porost z prvního souboru", "", "", "Zdravý"}) +
                                         Description(7, 'b', {"Druhý dílec"}));
    }

};

TEST_F(Lhp160Folder, AWalkGoesThroughTheFilesOfTheSetAndEnds)
{
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    ASSERT_EQ(unit->GetTypDatLHP(), TTypDatLHP::LHP160);
    EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(7, 9));
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 405162);
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, "LHP 160");
    EXPECT_TRUE(unit->LHC()->FLHC_NAZ.contains("Ze staré věty :405162  Lesy")) << (unit->LHC()->FLHC_NAZ).toStdString();
    // The largest and smallest district come from the file names, .05V and .01V.
    EXPECT_EQ(unit->CallMethodByName("maxCisloPolesi160").ToText(), "5");
    EXPECT_EQ(unit->CallMethodByName("MinCisloPolesi160").ToText(), "1");
    EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  7", "  9"));
    ASSERT_TRUE(unit->FindElementName("SeznamLHP160_elem"));
}

TEST_F(Lhp160Folder, ACompartmentByNumberComesFromItsFileWithItsDescription)
{
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    // The walk stands at 7 in the first file when 9 is asked for. Reading by number has to go to
    // the second file and then back, and still find the descriptions that belong to 7.
    unit->nactiPrvniOddeleni();
    const Owned<TOddeleni> nine = unit->OddeleniDleCislaBezTransformace(9);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->Groups().size(), 2u);
    const Owned<TOddeleni> seven = unit->OddeleniDleCislaBezTransformace(7);
    ASSERT_TRUE(seven);
    const QString text = seven->Stands().at(0)->FPOR_TEXT;
    EXPECT_TRUE(text.contains("Popis porostu: Porost z prvního souboru")) << (text).toStdString();
    EXPECT_TRUE(text.contains("Zdravotní stav: Zdravý")) << (text).toStdString();
    EXPECT_TRUE(seven->DilecMN()->At(1)->Stands().at(0)->FPOR_TEXT.contains("Druhý dílec")) << (seven->DilecMN()->At(1)->Stands().at(0)->FPOR_TEXT).toStdString();
    // Compartment 1 exists only in 405162.AV, which the set leaves out.
    EXPECT_FALSE(unit->OddeleniDleCislaBezTransformace(1).Get());
}

TEST_F(Lhp160Folder, ADbaseTwinReadsTheSame)
{
    // The table has one column for each field, D1 onwards, of the same width as in the text. Its
    // values are cut from the same records, so a difference in the result can only come from the
    // way of reading.
    std::vector<DbaseColumn> columns;
    for (int field = 1; field <= kLhp160FieldCount; ++field)
        columns.push_back({"D" + QByteArray::number(field), MistoPoleStareVety(field).width});
    std::vector<QStringList> rows;
    for (const Row& row : {Row{7, "a", "1a"}, Row{7, "a", "2a"}, Row{7, "b", "1b"}}) {
        const QString record = Lhp160Record(RowFields(row));
        QStringList values;
        for (int field = 1; field <= kLhp160FieldCount; ++field)
            values.append(PoleStareVety(record, field));
        rows.push_back(values);
    }
    folder.Write("twin.dbf", DbaseTable(columns, rows));
    const Owned<TUnivStareLHP> table = New<TUnivStareLHP>();
    table->Soubor_LHP = folder.Path("twin.dbf");
    table->Open();
    const Owned<TOddeleni> fromTable = NactiOddeleniZeStareVety(*table, {});
    const Owned<TOddeleni> fromText = ReadFirst(Records({{7, "a", "1a"}, {7, "a", "2a"}, {7, "b", "1b"}}));
    EXPECT_EQ(GroupNames(*fromTable), GroupNames(*fromText));
    EXPECT_EQ(fromTable->Stands().at(0)->FMAJ_KOD, fromText->Stands().at(0)->FMAJ_KOD);
    EXPECT_TRUE(table->Eof1());
}

TEST_F(Lhp160Folder, ABlockTableMergesGroupsByEitherColumn)
{
    const Owned<TOddeleni> compartment = ReadFirst(Records({{7, "a", "1a"}, {7, "a", "2a"}, {7, "a", "3a"}}));
    ASSERT_EQ(compartment->Groups().size(), 3u);
    const std::vector<DbaseColumn> withoutDilec = {{"ODDELENI", 3, 'N'}, {"POROST", 1}, {"SKUPINA", 20}};
    // Without a DILEC column the letter of the sub-compartment stands in POROST. The first row
    // joins 1a and 2a, so three groups become two. The second row is for compartment 8 and must be
    // ignored, or 3a would be joined as well.
    folder.Write("p1/P0110.DBF", DbaseTable(withoutDilec, {{"7", "a", " 1a/ 2a"}, {"8", "a", " 1a/ 3a"}}));
    SlucSkupinyDleP0110(folder.Path("p1/P0110.DBF"), *compartment);
    EXPECT_EQ(compartment->Groups().size(), 2u);

    const Owned<TOddeleni> again = ReadFirst(Records({{7, "a", "1a"}, {7, "a", "2a"}, {7, "a", "3a"}}));
    const std::vector<DbaseColumn> withDilec = {{"ODDELENI", 3, 'N'}, {"POROST", 1}, {"DILEC", 1}, {"SKUPINA", 20}};
    // With a DILEC column the letter is taken from there and POROST may be empty. One row can join
    // more than two groups: here all three become one.
    folder.Write("p2/P0110.DBF", DbaseTable(withDilec, {{"7", "", "a", " 1a/ 2a/ 3a"}}));
    SlucSkupinyDleP0110(folder.Path("p2/P0110.DBF"), *again);
    EXPECT_EQ(again->Groups().size(), 1u);

    // A table without the columns, or that is no table, merges nothing; the second is for the caller.
    folder.Write("p3/P0110.DBF", DbaseTable({{"ODDELENI", 3, 'N'}}, {{"7"}}));
    // Missing columns are no error, so this call only has to return, while the file below that is
    // no table has to throw.
    SlucSkupinyDleP0110(folder.Path("p3/P0110.DBF"), *again);
    folder.Write("p4/P0110.DBF", "no table");
    EXPECT_THROW(SlucSkupinyDleP0110(folder.Path("p4/P0110.DBF"), *again), Error);
}

} // namespace
} // namespace kib::test
