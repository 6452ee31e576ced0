#include "app/codelists/books/code_books.h"
#include "app/codelists/books/owners.h"
#include "app/codelists/support/designations.h"
#include "app/forest/tree/all.h"
#include "app/import/register.h"
#include "app/import/standard/fst_import.h"
#include "app/import/standard/fst_reader.h"
#include "app/storage/sources/catalogue_item.h"
#include "kernel/message.h"
#include "kernel/reflection/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "tests/support/older_plan_files.h"
#include "tests/support/test_unit.h"
#include "tests/support/test_world.h"

#include <QRegularExpression>

#include <functional>

namespace kib::test {
namespace {

using testing::ElementsAre;

bool Told(const ScriptedPrompt& prompt, const QString& text)
{
    return std::ranges::any_of(prompt.Texts(), [&](const QString& told) { return told.contains(text); });
}

class StandardFiles : public testing::Test {
protected:
    StandardFiles() { RegisterImport(); }

    Owned<TPrenasecZeStandarduData> Reader(const QByteArray& content)
    {
        return New<TPrenasecZeStandarduData>(folder.Write("X.FST", content));
    }

    /// What the reader gives for a record of the files.
    static QStringList AsRead(const QStringList& record)
    {
        QStringList values;
        for (const QString& value : record)
            values.append(AsFstReads(value));
        return values;
    }

    static QStringList Values(TPrenasecZeStandarduData& reader)
    {
        QStringList values;
        for (int field = 0; field < reader.NosicHlavicka()->Count(); ++field)
            values.append(reader.NosicHlavicka()->GetString(field));
        return values;
    }

    /// A unit that a new importer of stand records makes of the reader's next record, in both passes.
    static Owned<TLesniCelek> UnitOfNextRecord(TPrenasecZeStandarduData& reader)
    {
        auto unit = New<TLesniCelek>();
        const auto importer = New<TImportStandardPP_FST>();
        importer->LesniCelek = unit.Get();
        importer->JmenoTextFile = "PP.FST";
        reader.NactiRadek();
        for (const bool keys : {true, false}) {
            importer->Nastavuj = keys;
            importer->ApplyRecord(reader);
        }
        return unit;
    }

    ScriptedPrompt prompt;
    const TempFolder folder;
};

TEST_F(StandardFiles, ARecordIsReadIntoItsNamedFields)
{
    const auto reader = Reader(FstData({"odd", "Dil", "ODD", "DR_ZKR"}, {{"7", "a", "8", "SM"}, {"12", "b", "", ""}}));
    EXPECT_EQ(reader->PocetHodnotHlavicky, 4);
    EXPECT_EQ(reader->PocetDatovychRadku, 2);
    EXPECT_EQ(reader->NosicHlavicka()->GetNameAtIndex(1), "DIL");
    reader->NactiRadek();
    ASSERT_FALSE(reader->Konec());
    EXPECT_THAT(Values(*reader), ElementsAre("7", "a", "8", "SM"));
    // The slot points at the first field of its name; a field that the file lacks reads empty.
    EXPECT_EQ(reader->CisloOddeleni(), 7);
    EXPECT_EQ(reader->GetStringPodleHodnotyVListu(SlotPOR), "");
    const qint64 first = reader->SeekRadku;
    reader->NactiRadek();
    const qint64 second = reader->SeekRadku;
    EXPECT_GT(second, first);
    EXPECT_THAT(Values(*reader), ElementsAre("12", "b", "", ""));
    reader->NactiRadek();
    EXPECT_TRUE(reader->Konec());
    EXPECT_EQ(reader->CisloOddeleni(), 32000);
    // Back to a record by its position.
    reader->MoveTo(second);
    reader->NactiRadek();
    EXPECT_EQ(reader->CisloOddeleni(), 12);
}

TEST_F(StandardFiles, TheCompartmentNumberIsTheIntegerOfItsText)
{
    const std::vector<std::pair<QString, int>> cases = {
        {"7", 7},   {"0042", 42},   {" 12 ", 12}, {"-3", -3}, {"1234567890", 1234567890},
        {"12a", 0}, {"", 0},        {"99999999999", 0}};
    std::vector<QStringList> records;
    for (const auto& [text, number] : cases)
        records.push_back({text});
    const auto reader = Reader(FstData({"ODD"}, records));
    for (const auto& [text, number] : cases) {
        reader->NactiRadek();
        EXPECT_EQ(reader->CisloOddeleni(), number) << text.toStdString();
    }
}

TEST_F(StandardFiles, WrappedLongAndUnendedValuesAreRead)
{
    QByteArray file = FstData({"ODD", "POR_TEXT", "DIL"}, {}, 6);
    file += "1;first\r\nline;a\r\n";
    file += "3;one;too;many\r\n4;b;c\r\n";
    file += "5;broken\nline;d\r\n";
    file += "2;" + QByteArray(2500, 'x') + ";b\r\n";
    file += "3;last;c";
    const auto reader = Reader(file);
    reader->NactiRadek();
    EXPECT_THAT(Values(*reader), ElementsAre("1", "firstline", "a"));
    // A value too many starts the next record, and a lone line feed ends no line.
    reader->NactiRadek();
    EXPECT_THAT(Values(*reader), ElementsAre("3", "one", "too"));
    reader->NactiRadek();
    EXPECT_THAT(Values(*reader), ElementsAre("many4", "b", "c"));
    reader->NactiRadek();
    EXPECT_THAT(Values(*reader), ElementsAre("5", "brokenline", "d"));
    reader->NactiRadek();
    // The value stops at 2000 characters, and the rest starts the next one.
    EXPECT_EQ(Values(*reader).at(1).size(), 2000);
    EXPECT_EQ(Values(*reader).at(2), QString(500, u'x'));
    EXPECT_TRUE(Told(prompt, "delší než 2000 znaků"));
    reader->NactiRadek();
    reader->NactiRadek();
    // The record without a line end after it is whole, and is not lost.
    reader->MoveTo(file.indexOf("3;last"));
    reader->NactiRadek();
    EXPECT_FALSE(reader->Konec());
    EXPECT_THAT(Values(*reader), ElementsAre("3", "last", "c"));
}

TEST_F(StandardFiles, LineEndsInALineAsLongAsTheOneBeforeEndNoValue)
{
    // A lone line feed or carriage return inside a line, where the line before was as long, ends neither
    // the value nor the record.
    QByteArray file = FstData({"ODD", "DIL", "POR"}, {}, 5);
    file += "1;abc;d\r\n1;a\nc;d\r\n1;abc;d\r\n1;a\rc;d\r\n1;abc;d\r\n";
    const auto reader = Reader(file);
    for (const QStringList& record : std::vector<QStringList>{
             {"1", "abc", "d"}, {"1", "ac", "d"}, {"1", "abc", "d"}, {"1", "ac", "d"}, {"1", "abc", "d"}}) {
        reader->NactiRadek();
        EXPECT_EQ(Values(*reader), record);
    }
}

TEST_F(StandardFiles, RecordsAcrossTheBufferAreReadWhole)
{
    std::vector<QStringList> records;
    for (int record = 0; record < 1500; ++record)
        records.push_back({QString::number(record), QString(record % 37, u'ž'), QString::number(record * 7)});
    const auto reader = Reader(FstData({"ODD", "POR_TEXT", "DIL"}, records));
    for (const QStringList& record : records) {
        reader->NactiRadek();
        ASSERT_EQ(Values(*reader), AsRead(record));
    }
    reader->NactiRadek();
    EXPECT_TRUE(reader->Konec());
}


TEST_F(StandardFiles, EachValueIsReadWhateverItsFieldHeldBefore)
{
    // Values that repeat, shorten, lengthen or differ late from the record before, and empty ones.
    const std::vector<QStringList> records = {
        {"1", "ab", "Smrková tyčovina"}, {"1", "a", "Smrková tyčovina s bukem"}, {"1", "abc", "Smrková"},
        {"1", "", "Smrková"},           {"1", "b", "Smrkova"},                  {"1", "b", "Smrkova"}};
    const auto reader = Reader(FstData({"ODD", "DIL", "POR_TEXT"}, records));
    for (const QStringList& record : records) {
        reader->NactiRadek();
        ASSERT_EQ(Values(*reader), AsRead(record));
    }

    // A text that matches the record's bytes only up to a separator inside it: the record has a value too many,
    // which starts the next record.
    const auto split = Reader(FstData({"ODD", "DIL", "POR_TEXT"}, {{"12", "b", "x", "y"}}));
    split->Fields()[0]->FValue = "12;b";
    split->NactiRadek();
    EXPECT_THAT(Values(*split), ElementsAre("12", "b", "x"));
    // A text that matches the bytes only as another code page reads them, and one that another holds, which
    // stays as it was.
    const auto accented = Reader(FstData({"ODD", "DIL", "POR_TEXT"}, {{"12", "b", "Smrková tyčovina"}}));
    const std::vector<TStringElement*>& fields = accented->Fields();
    fields[1]->FValue = "bx";
    fields[2]->FValue = QString::fromLatin1("Smrkov\xa0 ty\x9fovina");
    const QString held = fields[1]->FValue;
    accented->NactiRadek();
    EXPECT_THAT(Values(*accented), ElementsAre("12", "b", AsFstReads(u"Smrková tyčovina")));
    EXPECT_EQ(held, "bx");
}

TEST_F(StandardFiles, LinesThatDifferFromTheOneBeforeInSingleBytesAreReadSo)
{
    // Lines of many lengths, each differing from the one before in a single byte wherever it stands, or in
    // that one and the first.
    std::vector<QStringList> records;
    for (int length = 1; length <= 20; ++length) {
        const QString text(length, u'a');
        for (int at = 0; at < length; ++at) {
            QString changed = text;
            changed[at] = u'b';
            records.push_back({"1", changed, "c"});
            records.push_back({"1", text, "c"});
            records.push_back({"3", changed, "c"});
            records.push_back({"1", text, "c"});
        }
        records.push_back({"2", text, "c"});
        records.push_back({"2", text, "d"});
    }
    const auto reader = Reader(FstData({"ODD", "POR_TEXT", "DIL"}, records));
    for (size_t record = 0; record < records.size(); ++record) {
        reader->NactiRadek();
        ASSERT_EQ(Values(*reader), records[record]) << "record " << record;
    }
}

TEST_F(StandardFiles, ARecordReadsAsAloneWhateverCameBeforeIt)
{
    // Records that repeat the start or the end of the one before, in lines of other lengths, some of a value
    // too many, and fields written between the records: each reads as a new reader reads it from its offset.
    const QStringList numbers = {"1", "12", "1"};
    const QStringList letters = {"a", "ab", "", "a"};
    const QStringList middles = {"x", "x;y", "Smrková", "x", ""};
    const QStringList storeys = {"1", "22"};
    const QStringList texts = {"tyčovina", "tyčovina s bukem", "tyčovina"};
    std::vector<QStringList> records;
    for (int record = 0; record < 240; ++record)
        records.push_back({numbers[record / 7 % 3], letters[record / 3 % 4], middles[record % 5],
                           storeys[record / 13 % 2], texts[record / 11 % 3]});
    const QByteArray content = FstData({"ODD", "DIL", "PSK", "ETAZ", "POR_TEXT"}, records);
    const auto reader = Reader(content);
    const auto alone = Reader(content);
    for (int record = 0; record < int(records.size()); ++record) {
        const std::vector<TStringElement*>& fields = reader->Fields();
        if (record % 5 == 1)
            fields[0]->FValue = "99";
        if (record % 7 == 2)
            fields[4]->FValue[0] = u'Q';
        // A value between others, behind values that change the line's length.
        if (record % 4 == 0)
            fields[3]->FValue = "Z";
        if (record % 9 == 3)
            fields[1]->FValue = QString(fields[1]->FValue.constData(), fields[1]->FValue.size());
        reader->NactiRadek();
        alone->MoveTo(reader->SeekRadku);
        alone->NactiRadek();
        ASSERT_EQ(Values(*reader), Values(*alone)) << "record " << record;
    }
}

TEST_F(StandardFiles, AHeadIsReadWhateverItsLineEndsLengthOrEnd)
{
    // Line feeds alone end the lines of a head as well.
    const auto plain = Reader(";\n,\n2\nodd\nDIL\n1\n7;a\r\n");
    EXPECT_EQ(plain->OddelovacMeziNasobnymiHodnotami, ",");
    EXPECT_EQ(plain->PocetDatovychRadku, 1);
    plain->NactiRadek();
    EXPECT_THAT(Values(*plain), ElementsAre("7", "a"));
    EXPECT_EQ(plain->NosicHlavicka()->GetNameAtIndex(0), "ODD");
    // A head longer than what the reader takes at once, and records behind it.
    QStringList names;
    std::vector<QStringList> records(2);
    for (int field = 0; field < 2000; ++field) {
        names.append(QString("POLE_%1").arg(field, 4, 10, QChar(u'0')));
        records[0].append(QString::number(field));
        records[1].append(QString::number(field * 2));
    }
    const auto wide = Reader(FstData(names, records));
    EXPECT_EQ(wide->PocetHodnotHlavicky, 2000);
    EXPECT_EQ(wide->NosicHlavicka()->GetNameAtIndex(1999), "POLE_1999");
    for (const QStringList& record : records) {
        wide->NactiRadek();
        EXPECT_EQ(Values(*wide), record);
    }
    // A head that the file's end cuts keeps the names it has, and no records.
    const QByteArray cut = ";\r\n,\r\n3\r\nODD\r\nDIL";
    const auto shortened = Reader(cut);
    EXPECT_EQ(shortened->PocetHodnotHlavicky, 2);
    EXPECT_EQ(shortened->PocetDatovychRadku, 0);
    EXPECT_EQ(shortened->SeekRadku, cut.size());
    shortened->NactiRadek();
    EXPECT_TRUE(shortened->Konec());
    // Without a separator the file holds nothing that could be read.
    const auto blank = Reader("\r\n,\r\n1\r\nODD\r\n1\r\n1\r\n");
    EXPECT_EQ(blank->PocetDatovychRadku, -1);
    blank->NactiRadek();
    EXPECT_TRUE(blank->Konec());
}

TEST_F(StandardFiles, TheEndComesByCountOrByTheFile)
{
    const auto reader = Reader(FstData({"ODD", "DIL"}, {{"1", "a"}, {"2", "b"}}, 5));
    reader->NactiRadek();
    reader->NactiRadek();
    reader->NactiRadek();
    EXPECT_TRUE(reader->Konec());
    // The read past the last record takes the end for blanks up to the longest value, in every field.
    EXPECT_THAT(Values(*reader), ElementsAre(QString(2000, u' '), QString(2000, u' ')));
    EXPECT_EQ(reader->SeekRadku, reader->FileSize());
    // The read past the last record says why; no value of the file was too long.
    EXPECT_EQ(prompt.Texts(), QStringList{"Soubor " + folder.Path("X.FST") +
                                          " obsahuje méně záznamů, než kolik jich udává jeho hlavička (5)."});
    // So does a file whose last record has no line end.
    QByteArray unended = FstData({"ODD"}, {{"1"}, {"2"}}, 1000);
    unended.chop(2);
    const auto last = Reader(unended);
    int records = 0;
    for (last->NactiRadek(); !last->Konec() && records < 10; last->NactiRadek())
        ++records;
    EXPECT_EQ(records, 2);
    // A header that names no field has no records, whatever its count.
    const auto none = Reader(";\r\n,\r\nno count\r\n5\r\n1;2\r\n");
    none->NactiRadek();
    EXPECT_TRUE(none->Konec());
    // Reading only up to ODD leaves the later fields as they were.
    const auto quick = Reader(FstData({"ODD", "DIL"}, {{"1", "a"}, {"2", "b"}}));
    quick->cistJenPoODD = true;
    quick->NactiRadek();
    quick->NactiRadek();
    EXPECT_THAT(Values(*quick), ElementsAre("2", ""));
    EXPECT_FALSE(quick->Konec());
    // A file that is missing is at its end from the start.
    const auto missing = New<TPrenasecZeStandarduData>(folder.Path("none.FST"));
    missing->NactiRadek();
    EXPECT_TRUE(missing->Konec());
    EXPECT_EQ(missing->PocetDatovychRadku, -1);
}

TEST_F(StandardFiles, ACodeListRecordWithAValueTooManyIsTold)
{
    QByteArray file = FstCodeList("Hospodářské soubory", {"CISLO_HS", "NAZEV_HS"}, {{"251", "první"}});
    file += ToFst(u"252;druhý;navíc\r\n");
    file.replace("\r\n1\r\n251", "\r\n2\r\n251");
    const auto list = New<TPrenasecZeStandarduCiselnik>(folder.Write("Cis_051.FST", file));
    EXPECT_EQ(list->JmenoCiselniku, AsFstReads(u"Hospodářské soubory"));
    list->NactiRadek();
    EXPECT_EQ(list->NosicHlavicka()->GetString(1), AsFstReads(u"první"));
    list->NactiRadek();
    // The value as the file means it, its letters put right as the import puts those of the texts.
    EXPECT_TRUE(Told(prompt, "Chybná délka řádku \"druhý\"")) << prompt.Texts().join('|').toStdString();
    list->NactiRadek();
    EXPECT_TRUE(list->Konec());
}

TEST_F(StandardFiles, FilesFromOtherSystemsReadAsTheirRecords)
{
    // Line ends of other systems, a last line without one, the end-of-file character of DOS after the last
    // line or right behind it, and an editor that saved the file in UTF-8 or in UTF-16 of either byte order
    // with its byte-order mark: the reader hands its texts on as those of the standard's own files.
    const std::vector<QStringList> records = {{"1", "a", "Smrková tyčovina"}, {"2", "b", "Buk"}};
    const QByteArray data = FstData({"ODD", "DIL", "POR_TEXT"}, records);
    const QByteArray list =
        FstCodeList("Hospodářské soubory", {"CISLO_HS", "NAZEV_HS"}, {{"251", "smrkové"}, {"252", "bukové"}});
    const auto variants = [](QByteArray file) {
        QByteArray withLf = file;
        QByteArray withCr = file;
        QByteArray unended = file;
        unended.chop(2);
        return std::vector<std::pair<const char*, QByteArray>>{
            {"LF", withLf.replace("\r\n", "\n")},
            {"CR", withCr.replace("\r\n", "\r")},
            {"no last line end", unended},
            {"end of file after the last line", file + "\x1a"},
            {"end of file behind the last record", unended + "\x1a"},
            {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + Decode(file, CodePage::Dos852).toUtf8()},
            {"UTF-16 LE", EncodeText(Decode(file, CodePage::Dos852), TextEncoding::Utf16LE)},
            {"UTF-16 BE", EncodeText(Decode(file, CodePage::Dos852), TextEncoding::Utf16BE)},
        };
    };
    for (const auto& [what, file] : variants(data)) {
        const qsizetype toldBefore = prompt.Texts().size();
        const auto reader = Reader(file);
        EXPECT_EQ(reader->PocetDatovychRadku, 2) << what;
        for (const QStringList& record : records) {
            reader->NactiRadek();
            EXPECT_FALSE(reader->Konec()) << what;
            EXPECT_EQ(Values(*reader), AsRead(record)) << what;
        }
        reader->NactiRadek();
        EXPECT_TRUE(reader->Konec()) << what;
        const QStringList told = prompt.Texts().mid(toldBefore);
        EXPECT_TRUE(told.isEmpty()) << what << ": " << told.join('|').toStdString();
    }
    for (const auto& [what, file] : variants(list)) {
        const qsizetype toldBefore = prompt.Texts().size();
        const auto codes = New<TPrenasecZeStandarduCiselnik>(folder.Write("Cis_051.FST", file));
        EXPECT_EQ(codes->PocetDatovychRadku, 2) << what;
        QStringList read;
        for (codes->NactiRadek(); !codes->Konec(); codes->NactiRadek())
            read += codes->NosicHlavicka()->GetString(0) + '=' + codes->NosicHlavicka()->GetString(1);
        EXPECT_EQ(read, QStringList({"251=" + AsFstReads(u"smrkové"), "252=" + AsFstReads(u"bukové")}))
            << what;
        const QStringList told = prompt.Texts().mid(toldBefore);
        EXPECT_TRUE(told.isEmpty()) << what << ": " << told.join('|').toStdString();
    }
}

/// Every stored value of the element and all below it, with the current element of each collection.
QStringList Contents(TElement& element, const QString& path = {})
{
    const QString here = path + '/' + element.GetName();
    QStringList lines;
    for (const PropertyInfo* property : element.Class().Properties()) {
        if (property->IsReadable() && property->IsStored(element))
            lines += here + '\t' + property->name + '=' + ReadPropertyValue(element, *property).ToText();
    }
    if (auto* set = As<TLesniMnozina>(&element); set && set->GetAktualniPrvek())
        lines += here + "\tcurrent=" + set->GetAktualniPrvek()->GetName();
    if (const auto* forest = As<TObecnyLesniPrvek>(&element))
        lines += here + "\tedited=" + QString::number(forest->BylEditovan());
    if (auto* entity = As<TEntity>(&element)) {
        for (int i = 0; i < entity->Count(); ++i)
            lines += Contents(*entity->Get(i), here);
    }
    return lines;
}

/// The contents of a unit that one importer, or a new importer for each record, makes of the reader's records
/// from the one at `firstRecord` on.
/// Applies the reader's record in both passes with the importer, made anew first where there is none or where
/// each record has one of its own.
void ImportRecord(Owned<TImportStandardPP_FST>& importer, TLesniCelek& unit, TPrenasecZeStandarduData& reader,
                  bool newImporterEachRecord)
{
    if (!importer || newImporterEachRecord) {
        importer = New<TImportStandardPP_FST>();
        importer->LesniCelek = &unit;
        importer->JmenoTextFile = "PP.FST";
        importer->Oddelovac = reader.OddelovacMeziNasobnymiHodnotami;
    }
    for (const bool keys : {true, false}) {
        importer->Nastavuj = keys;
        importer->ApplyRecord(reader);
    }
}

QStringList ContentsOfAll(TPrenasecZeStandarduData& reader, qint64 firstRecord, bool newImporterEachRecord)
{
    const auto unit = New<TLesniCelek>();
    reader.MoveTo(firstRecord);
    Owned<TImportStandardPP_FST> importer;
    for (reader.NactiRadek(); !reader.Konec(); reader.NactiRadek())
        ImportRecord(importer, *unit, reader, newImporterEachRecord);
    return Contents(*unit->LHC());
}

/// What one importer makes of the reader's records, which must be what a new importer for each record makes.
QStringList ContentsOfRecords(TPrenasecZeStandarduData& reader, const QStringList& fields, int records)
{
    const qint64 firstRecord = FstData(fields, {}, records).size();
    const QStringList once = ContentsOfAll(reader, firstRecord, false);
    EXPECT_EQ(once, ContentsOfAll(reader, firstRecord, true));
    return once;
}

/// A record's keys mostly repeat the record before, and the import takes such a key without looking it up:
/// what it makes is the same as what a new importer for each record makes, which has no record before.
TEST_F(StandardFiles, RepeatedDesignationsGiveWhatLookingThemUpGives)
{
    // Other land before the stand: it gives the stand of the record before "-" when that has none.
    const QStringList fields = {"ODD", "DIL", "JP", "POR", "PSK", "ETAZ", "DR_ZKR", "KATEGORIE", "POR_TEXT",
                                "VEK", "ZAST", "ZAL_DR"};
    const auto reader = Reader(
        FstData(fields, {{"1", "a", "", "1", "1a", "1a", "SM", "10,32a", "Smrková", "40", "60", ""},
                         {"1", "a", "", "1", "1a", "1a", "BK", "10,32a", "Smrková", "40", "40", ""},
                         {"1", "a", "", "1", "1a", "1a", "JD", "10,32a", "Smrková", "40", "40", ""},
                         {"1", "a", "", "1", "1a", "1a", "", "20", "jiná", "x", "", "SM,BK"},
                         {"1", "a", "", "1", "1a", "2", "DB", "20", "", "30", "100", ""},
                         {"1", "a", "", "1", "1a", "1A", "SM", "20", "", "40", "10", ""},
                         {"1", "a", "", "1", "1a", "1A", "BK", "20", "", "40", "20", ""},
                         {"1", "b", "", "1", "1", "1", "SM", "", "", "20", "100", ""},
                         {"1", "a", "", "1", "2/1", "1a", "LP", "", "", "50", "100", ""},
                         {"1", "a", "", "", "1a", "1a", "JD", "10", "", "50", "100", ""},
                         {"1", "a", "", "", "1a", "1a", "JD", "10", "", "50", "100", ""},
                         {"1", "a", "3", "", "1a", "1a", "JD", "10", "", "50", "100", ""},
                         {"1", "a", "", "", "1a", "1a", "JD", "10", "", "50", "100", ""}}));
    const QStringList once = ContentsOfAll(*reader, FstData(fields, {}, 13).size(), false);
    EXPECT_EQ(once, ContentsOfAll(*reader, FstData(fields, {}, 13).size(), true));
    // Storeys 1a (also as 1A) and 2 of the first group and one in each other group; the stand without
    // designation is so again after the other land of each of its records has made it "-".
    EXPECT_EQ(once.filter(QRegularExpression("/ETAZ [^/]*\tETAZ=")).size(), 5);
    EXPECT_EQ(once.filter(QRegularExpression("/POR \tPOR=$")).size(), 1);
    EXPECT_EQ(once.filter(QRegularExpression("/JINE [^/]*\tJP=")).size(), 13);
}

/// Integers whose texts repeat the record before read as each alone reads, and a text that is no number is
/// told at every record that holds it.
TEST_F(StandardFiles, RepeatedIntegersReadAsAloneAndBadOnesAreToldEachTime)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "ZAST"};
    const QStringList texts = {"", "40", "40", "x", "x", "", "", "4 0", "40", "7", "7"};
    const QStringList compartments = {"1", "1", "x", "x", "1", "1", "01", "01", "2", "2", "1"};
    std::vector<QStringList> records;
    for (qsizetype record = 0; record < texts.size(); ++record)
        records.push_back({compartments[record], "a", "1", "1", QString::number(record % 2 + 1), "SM",
                           texts[record], texts[texts.size() - 1 - record]});
    const auto reader = Reader(FstData(fields, records));
    const qint64 firstRecord = FstData(fields, {}, int(records.size())).size();
    const QStringList once = ContentsOfAll(*reader, firstRecord, false);
    const qsizetype told = prompt.Texts().size();
    EXPECT_EQ(once, ContentsOfAll(*reader, firstRecord, true));
    EXPECT_EQ(prompt.Texts().size(), 2 * told);
    EXPECT_EQ(prompt.Texts().filter("pole VEK: 'x'").size(), 4);
    EXPECT_EQ(prompt.Texts().filter("pole ODD: 'x'").size(), 4);
}

/// Records of a compartment that follow those of another make it current again, whether its number is written
/// as before or not; the unit keeps only the compartment of the last records.
TEST_F(StandardFiles, ACompartmentComesBackAfterAnotherWhateverItsNumbersText)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK"};
    const std::vector<QStringList> records = {
        {"1", "a", "1", "1a", "1", "SM", "10"}, {"2", "a", "1", "1a", "1", "BK", "20"},
        {"1", "a", "1", "1a", "1", "JD", "30"}, {"02", "b", "1", "1a", "1", "DB", "40"},
        {"2", "b", "1", "1a", "1", "LP", "50"}, {" 1", "a", "1", "1a", "1", "BO", "60"}};
    const auto reader = Reader(FstData(fields, records));
    const QStringList once = ContentsOfRecords(*reader, fields, int(records.size()));
    EXPECT_EQ(once.filter(QRegularExpression("/ODD 1\tODD=1$")).size(), 1);
    EXPECT_EQ(once.filter(QRegularExpression("/ODD [^/]*\tODD=")).size(), 1);
    EXPECT_EQ(once.filter(QRegularExpression("/DREV [^/]*\tDR_ZKR=")),
              QStringList{} << once.filter(QRegularExpression("/DREV BO \tDR_ZKR=BO$")));
    EXPECT_EQ(once.filter(QRegularExpression("/DREV BO \tDR_ZKR=BO$")).size(), 1);
}

/// A designation that other work changed between two records of the same keys is written again, as a new
/// importer would write it, on each level that a key selects.
TEST_F(StandardFiles, ADesignationChangedBetweenRecordsOfTheSameKeysIsWrittenAgain)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ"};
    const std::vector<QStringList> records(3, {"1", "a", "1", "1a", "1"});
    const auto subCompartment = [](TLesniCelek& unit) {
        return unit.LHC()->OddeleniMN()->GetAktualniPrvek()->DilecMN()->GetAktualniPrvek();
    };
    const auto stand = [&](TLesniCelek& unit) {
        return subCompartment(unit)->PorostMN()->GetAktualniPrvek();
    };
    const auto group = [&](TLesniCelek& unit) {
        return stand(unit)->PorostniSkupinaMN()->GetAktualniPrvek();
    };
    const std::vector<std::pair<const char*, std::function<QString&(TLesniCelek&)>>> levels = {
        {"DIL", [&](TLesniCelek& unit) -> QString& { return subCompartment(unit)->FDIL; }},
        {"POR", [&](TLesniCelek& unit) -> QString& { return stand(unit)->FPOR; }},
        {"PSK", [&](TLesniCelek& unit) -> QString& { return group(unit)->FPSK; }},
        {"ETAZ",
         [&](TLesniCelek& unit) -> QString& { return group(unit)->EtazMN()->GetAktualniPrvek()->FETAZ; }}};
    for (const auto& [name, designation] : levels) {
        const auto reader = Reader(FstData(fields, records));
        reader->MoveTo(FstData(fields, {}, int(records.size())).size());
        const auto unit = New<TLesniCelek>();
        Owned<TImportStandardPP_FST> importer;
        // The second record finds each level as the first left it.
        for (int record = 0; record < 2; ++record) {
            reader->NactiRadek();
            ImportRecord(importer, *unit, *reader, false);
        }
        const QString written = designation(*unit);
        designation(*unit) = "X";
        reader->NactiRadek();
        ImportRecord(importer, *unit, *reader, false);
        EXPECT_EQ(designation(*unit), written) << name;
    }
}

/// The rows of more species than an importer remembers, in changing order, of texts that differ only by their
/// data or their blanks, get the codes and names that each alone gets.
TEST_F(StandardFiles, SpeciesRowsGetTheCodeOfTheirTextWhateverCameBefore)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    std::vector<QStringList> records;
    for (int round = 0; round < 3; ++round) {
        for (int species = 0; species < 70; ++species) {
            const int number = round == 1 ? 69 - species : (species * 11 + round) % 70;
            const QString code = QString(QChar(u'a' + number / 10)) + QString::number(number % 10);
            records.push_back(
                {"1", "a", "1", "1", QString::number(round + 1), round == 2 ? ' ' + code : code});
        }
    }
    records.push_back({"1", "a", "1", "1", "1", "sm"});
    records.push_back({"1", "a", "1", "1", "1", "SM"});
    records.push_back({"1", "a", "1", "1", "1", "sm "});
    const auto reader = Reader(FstData(fields, records));
    const QStringList once = ContentsOfRecords(*reader, fields, int(records.size()));
    EXPECT_EQ(once.filter(QRegularExpression("/DREV A0 \tDR_ZKR=A0$")).size(), 3);
    EXPECT_EQ(once.filter(QRegularExpression("/DREV SM \tDR_ZKR=SM$")).size(), 3);
}

/// The import aligns a group's designation once, and the group collection takes it as aligned: a designation
/// so aligned, aligned again, stays as it is.
TEST(StandardDesignations, AGroupDesignationAlignedOnceStaysSoWhenAlignedAgain)
{
    for (const char* text :
         {"1", "1a", " 1A", "10a", "1 a", "abcd", "", " ", "1/2", "1\\2a", "/", "1//2 ", "ŘA"}) {
        const QString code = NormalizujOznPSK(QString::fromUtf8(text));
        EXPECT_EQ(NormalizujOznPSK(code), code) << text;
    }
}

/// Some fields go where the importer's file name says: the areas into the group, the non-forest or the other
/// land, the owner into the stand, the kind of land into the other land. A script may rename the file of an
/// importer between records, and the next record goes by the new name.
TEST_F(StandardFiles, FieldsGoWhereTheFileNameSays)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "BZL", "JP", "KVAL_P", "MAJ_KOD", "DRUH_POZ"};
    const auto reader = Reader(FstData(fields, {{"1", "a", "1", "2", "3", "4", "7", "12", "5"}}));
    reader->NactiRadek();
    const auto importer = New<TImportStandardPP_FST>();
    const struct {
        const char* file;
        const char* area;
        bool owner;
        bool kind;
    } cases[] = {
        {"PP.FST", "/TPorostniSkupinaMN/", true, false}, {"PSK.FST", "/TPorostniSkupinaMN/", true, false},
        {"BZL.FST", "/TBezlesiMN/", true, false},         {"JP.FST", "/TJinyPozemekMN/", false, true},
        {"jp.fst", nullptr, false, false},                {"", nullptr, false, false},
        {"PP.FST", "/TPorostniSkupinaMN/", true, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        const auto unit = New<TLesniCelek>();
        importer->LesniCelek = unit.Get();
        importer->JmenoTextFile = each.file;
        for (const bool keys : {true, false}) {
            importer->Nastavuj = keys;
            importer->ApplyRecord(*reader);
        }
        const QStringList contents = Contents(*unit->LHC());
        const QStringList areas = contents.filter(QRegularExpression("\tKVAL_P=7$"));
        if (each.area) {
            ASSERT_EQ(areas.size(), 1);
            EXPECT_TRUE(areas.front().contains(each.area)) << areas.front().toStdString();
        } else {
            EXPECT_TRUE(areas.isEmpty());
        }
        EXPECT_EQ(contents.filter(QRegularExpression("/POR 1\tMAJ_KOD=12$")).size(), each.owner ? 1 : 0);
        EXPECT_EQ(contents.filter(QRegularExpression("/JINE 4\tDRUH_POZ=5$")).size(), each.kind ? 1 : 0);
    }
}

/// One importer given the records of two files in turn, whose headers hold the same number of fields in
/// another order, reads each record by its own file's header.
TEST_F(StandardFiles, ReadersOfOtherHeadersInTurnAreEachReadByTheirOwn)
{
    const QStringList first = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "ZAST"};
    QStringList second = first;
    second.swapItemsAt(6, 7);
    const QString files[] = {
        folder.Write("A.FST", FstData(first, {{"1", "a", "1", "1a", "1a", "SM", "40", "60"},
                                              {"1", "a", "1", "1a", "1a", "BK", "40", "40"}})),
        folder.Write("B.FST", FstData(second, {{"1", "b", "1", "2", "1", "DB", "90", "30"},
                                               {"1", "c", "1", "1", "1", "SM", "100", "70"}}))};
    const auto read = [&](bool newImporterEachRecord) {
        const auto unit = New<TLesniCelek>();
        const Owned<TPrenasecZeStandarduData> readers[] = {New<TPrenasecZeStandarduData>(files[0]),
                                                           New<TPrenasecZeStandarduData>(files[1])};
        Owned<TImportStandardPP_FST> importer;
        for (int record = 0; record < 4; ++record) {
            TPrenasecZeStandarduData& reader = *readers[record % 2];
            reader.NactiRadek();
            ImportRecord(importer, *unit, reader, newImporterEachRecord);
        }
        return Contents(*unit->LHC());
    };
    const QStringList once = read(false);
    EXPECT_EQ(once, read(true));
    // Each species' share as its own file gave it.
    QStringList shares;
    for (const QString& line : once.filter(QRegularExpression("/DREV [^/]*\tZAST=")))
        shares.append(line.section('=', 1));
    shares.sort();
    EXPECT_EQ(shares, QStringList({"100", "40", "60", "90"}));
}

/// Both passes run in one go give the value pass the elements that the key pass left current, unless the work
/// between them tells that it may have run anything else: the value pass then looks them up again.
TEST_F(StandardFiles, TheValuePassSeesWhatRanBetweenThePasses)
{
    const auto reader = Reader(
        FstData({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK"}, {{"1", "a", "1", "1", "1", "SM", "40"}}));
    reader->NactiRadek();
    for (const bool otherWork : {false, true}) {
        SCOPED_TRACE(otherWork);
        const auto unit = New<TLesniCelek>();
        const auto importer = New<TImportStandardPP_FST>();
        importer->LesniCelek = unit.Get();
        importer->JmenoTextFile = "PP.FST";
        Ref<TEtaz> keyed, made;
        importer->ApplyBothPasses(*reader, [&] {
            TEtazMN& storeys = *unit->LHC()->OddeleniMN()->GetAktualniPrvek()->DilecMN()->GetAktualniPrvek()
                                    ->PorostMN()->GetAktualniPrvek()->PorostniSkupinaMN()->GetAktualniPrvek()
                                    ->EtazMN();
            keyed = storeys.GetAktualniPrvek();
            if (otherWork) {
                storeys.SetNovyPrvekVzdy("2");
                made = storeys.GetAktualniPrvek();
            }
            return otherWork;
        });
        ASSERT_TRUE(keyed);
        EXPECT_EQ(keyed->FVEK, otherWork ? 0 : 40);
        if (otherWork) {
            ASSERT_TRUE(made);
            EXPECT_EQ(made->FVEK, 40);
        }
    }
}

/// Numbers of plain digits are read at once; the rest as before: blanks dropped, and an integer too long for
/// its field told.
TEST_F(StandardFiles, NumbersWithBlanksOrTooManyDigitsAreReadAsTheirTexts)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "VEK", "ZAST", "PSK_P", "ETAZ_PS"};
    const auto reader =
        Reader(FstData(fields, {{"1", "a", "1", "1", "1", "SM", "12345678901", "0012", "1 2,5", "2 000"}}));
    const auto unit = UnitOfNextRecord(*reader);
    const QStringList contents = Contents(*unit->LHC());
    const auto value = [&](const QString& level, const QString& property) {
        const QStringList found = contents.filter(QRegularExpression("/" + level + " [^/]*\t" + property + "="));
        return found.size() == 1 ? found[0].section('=', 1) : QString("%1 found").arg(found.size());
    };
    EXPECT_TRUE(Told(prompt, "pole VEK: '12345678901'"));
    EXPECT_EQ(value("ETAZ", "VEK"), "0");
    EXPECT_EQ(value("DREV", "ZAST"), "12");
    EXPECT_EQ(value("SKUP", "PSK_P"), "12,5");
    EXPECT_EQ(value("ETAZ", "ETAZ_PS"), "2000");
}

/// A message that quotes a value shows it as the file means it, its letters put right as the import puts
/// those of the texts.
TEST_F(StandardFiles, MessagesQuoteValuesWithTheirLettersRight)
{
    const QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "VEK"};
    QByteArray file = FstData(fields, {{"1", "a", "1", "1", "1", "čtyřicet"}}, 2);
    file += ToFst(u"2ž;b;1");
    const auto reader = Reader(file);
    const auto unit = UnitOfNextRecord(*reader);
    EXPECT_TRUE(Told(prompt, "pole VEK: 'čtyřicet' není platné celé číslo."))
        << prompt.Texts().join('|').toStdString();
    reader->NactiRadek();
    EXPECT_TRUE(Told(prompt, "končí uprostřed záznamu oddělení 2ž, v poli POR"))
        << prompt.Texts().join('|').toStdString();
}

/// Each plain value reads back by its property as it was written, and marks its element edited only where it
/// changed what the element held: the stand and the group, which their keys do not mark, stay unmarked after
/// values that they already held.
TEST_F(StandardFiles, PlainValuesReadBackByTheirPropertiesAndMarkOnlyChanges)
{
    struct Case {
        const char* level;
        const char* field;
        const char* property;
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {"DREV", "ZAST", "ZAST", "0060", "60"},
        {"DREV", "VYSKA", "VYSKA", "25", "25"},
        {"DREV", "TLOUSTKA", "TLOUSTKA", "3 0", "30"},
        {"DREV", "PROC_SOUS", "PROC_SOUS", "7", "7"},
        {"DREV", "DR_TVYB", "DR_TVYB", "12", "12"},
        {"DREV", "DR_PUVOD", "DR_PUVOD", "A", "A"},
        {"DREV", "BON_A", "BON_A", "28", "28"},
        {"DREV", "DR_ZAS_CEL", "DR_ZAS_CEL", "320", "320"},
        {"DREV", "DR_ZAS_TAB", "DR_ZAS_TAB", "310", "310"},
        {"DREV", "DR_ZAS_HA", "DR_ZAS_HA", "300", "300"},
        {"DREV", "DR_TV", "DR_TV", "1 5", "15"},
        {"DREV", "DR_TO", "DR_TO", "9", "9"},
        {"DREV", "VYB_STR", "VYB_STR", "V", "V"},
        {"DREV", "DR_KVAL", "DR_KVAL", "B", "B"},
        {"ETAZ", "VEK", "VEK", "45", "45"},
        {"ETAZ", "ZAKM", "ZAKM", "8", "8"},
        {"ETAZ", "OBMYTI", "OBMYTI", "110", "110"},
        {"ETAZ", "OBN_DOBA", "OBN_DOBA", "30", "30"},
        {"ETAZ", "POC_OBNOVY", "POC_OBNOVY", "2", "2"},
        {"ETAZ", "M_Z_ZASOBY", "M_Z_ZASOBY", "5", "5"},
        {"ETAZ", "PRO_POC", "PRO_POC", "1x", "1"},
        {"ETAZ", "TV_POC", "TV_POC", "2", "2"},
        {"ETAZ", "ETAZ_PP", "ETAZ_PP", "1,5", "1,5"},
        {"ETAZ", "ETAZ_PS", "ETAZ_PS", "2 000", "2000"},
        {"ETAZ", "PRO_P", "PRO_P", "0.5", "0,5"},
        {"ETAZ", "TV_P", "TV_P", "3", "3"},
        {"ETAZ", "TO_P", "TO_P", "4", "4"},
        {"ETAZ", "TVYB_P", "TVYB_P", "5", "5"},
        {"ETAZ", "HS", "HS", " 2 51", "251"},
        {"ETAZ", "HOSP_TV", "HOSP_TV", "X", "X"},
        {"ETAZ", "PRO_NAL", "PRO_NAL", "1", "1"},
        {"ETAZ", "TV_NAL", "TV_NAL", "2", "2"},
        {"SKUP", "PRIB_VZD", "PRIB_VZD", "3", "3"},
        {"SKUP", "HOSP_ZP", "HOSP_ZP", "4", "4"},
        {"SKUP", "TER_TYP", "TER_TYP", "T", "T"},
        {"SKUP", "PSK_TEXT", "PSK_TEXT", "tyčovina", "tyčovina"},
        {"SKUP", "PSK_P", "PSK_P", "1,254", "1,25"},
        {"SKUP", "PSK_P0", "PSK_P0", "1.3", "1,3"},
        {"SKUP", "PSK_V", "PSK_V", "1 4", "14"},
        {"POR", "SDR_POR", "SDR_POR", "S", "S"},
        {"POR", "OLH", "OLH_98", "O", "O"},
        {"POR", "POR_TEXT", "POR_TEXT", "P", "P"},
    };
    QStringList fields = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    QStringList given = {"1", "a", "1", "1", "1", "SM"};
    QStringList unchanged = given;
    for (const Case& one : cases) {
        fields.append(one.field);
        given.append(one.text);
        unchanged.append("");
    }
    const auto read = [&](const QStringList& record) {
        return UnitOfNextRecord(*Reader(FstData(fields, {record})));
    };
    const auto unit = read(given);
    const QStringList contents = Contents(*unit->LHC());
    for (const Case& one : cases) {
        const QStringList found =
            contents.filter(QRegularExpression("/" + QString(one.level) + " [^/]*\t" + one.property + "="));
        ASSERT_EQ(found.size(), 1) << one.field;
        EXPECT_EQ(found[0].section('=', 1), one.read) << one.field;
    }
    const auto stand = [](TLesniCelek& of) -> TPorost& {
        return *As<TPorost>(As<TDilec>(of.LHC()->Oddeleni()->DilecMN()->Get(0))->PorostMN()->Get(0));
    };
    TPorost& edited = stand(*unit);
    EXPECT_TRUE(edited.BylEditovan());
    EXPECT_TRUE(As<TPorostniSkupina>(edited.PorostniSkupinaMN()->Get(0))->BylEditovan());
    const auto untouched = read(unchanged);
    TPorost& same = stand(*untouched);
    EXPECT_FALSE(same.BylEditovan());
    EXPECT_FALSE(As<TPorostniSkupina>(same.PorostniSkupinaMN()->Get(0))->BylEditovan());
}

TEST_F(StandardFiles, NonForestAndOtherLandTakeTheirNumberAndMarkOnlyAChange)
{
    for (const char* field : {"BZL", "JP"}) {
        for (const auto& [number, edited] : {std::pair{"3", true}, std::pair{"0", false}}) {
            const auto unit =
                UnitOfNextRecord(*Reader(FstData({"ODD", "DIL", "POR", field}, {{"1", "a", "1", number}})));
            auto* stand =
                As<TPorost>(As<TDilec>(unit->LHC()->Oddeleni()->DilecMN()->Get(0))->PorostMN()->Get(0));
            TLesniMnozina* parts = QString(field) == "BZL" ? static_cast<TLesniMnozina*>(stand->BezlesiMN())
                                                           : stand->JinyPozemekMN();
            ASSERT_EQ(parts->Count(), 1) << field;
            auto* land = As<TLesniPlosnyNeporostniPrvek>(parts->Get(0));
            EXPECT_EQ(land->GetNumber(), QString(number).toInt()) << field;
            EXPECT_EQ(land->GetName(), parts->FullName(number)) << field;
            EXPECT_EQ(land->BylEditovan(), edited) << field << number;
        }
    }
}

/// A plan of the later edition: compartment 1 and 3 with stands, 5 with non-forest land only, 6 with other
/// land only, 8 with stands again.
class StandardFolder : public StandardFiles {
protected:
    StandardFolder()
    {
        const QStringList pp = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "MAJ_KOD", "KATEGORIE", "PSK_P",
                                "VEK", "ZAST", "DR_ZAS_CEL", "POR_TEXT"};
        folder.Write("PP.FST", FstData(pp, {{"1", "a", "1", "1a", "1a", "SM", "12 5", "10,32a", "2.5", "45", "60",
                                             "300", "Smrková tyčovina"},
                                            {"1", "a", "1", "1a", "1a", "BK", "12 5", "10,32a", "2.5", "45", "40",
                                             "200", "Smrková tyčovina"},
                                            {"1", "b", "1", "2b", "2b", "", "12 5", "10", "1,5", "0", "", "", ""},
                                            {"3", "a", "1", "1", "1", "DB", "7", "10", "1", "x", "100", "50", ""},
                                            {"8", "a", "1", "1a", "1a", "SM", "7", "10", "3", "80", "100", "900",
                                             ""}}));
        folder.Write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL", "BZL_P", "MAJ_KOD"},
                                        {{"1", "a", "1", "1", "0,5", "125"}, {"5", "a", "1", "2", "0,3", "12"}}));
        folder.Write("JP.FST", FstData({"ODD", "DIL", "POR", "JP", "JP_P"},
                                       {{"3", "a", "", "1", "0,2"}, {"6", "a", "1", "5", "1,1"}}));
        folder.Write("LHC.FST",
                     FstData({"LHC_KOD", "LHC_NAZ", "LHP_OD", "LHP_DO"}, {{"417", "Březina", "1.1.2010", "31.12.2019"}}));
        folder.Write("Cis_051.FST", FstCodeList("HS", {"CISLO_HS", "NAZEV_HS"}, {{"251", "smrkové"}, {"252", "jiné"}}));
        folder.Write("Maj.FST", FstData({"MAJ_KOD", "MAJ_NAZ"}, {{"12", "Obec"}, {"7", "Stát"}}));
    }

    /// An entry of the catalogue, with its auxiliary folder 417_1.pom.
    Owned<TpolozkaSeznamuCelku> CatalogueItem() const
    {
        auto item = New<TpolozkaSeznamuCelku>();
        item->FAdresarPomDat_SC = folder.Path("417_1.pom");
        QDir().mkpath(item->FAdresarPomDat_SC);
        return item;
    }

    /// The unit of the folder as the entry opens it.
    Owned<TLesniCelek> UnitOf(TpolozkaSeznamuCelku& item) const
    {
        Owned<TLesniCelek> unit = UnitOn(folder.Path());
        unit->FPolozkaSeznamuCelkuOdkudPochazi = &item;
        return unit;
    }

    const PlanProgramFolder program;
};

/// The numbers of the compartments that a walk gives, each with its stand groups and its non-forest land.
std::vector<QString> WalkedWithContents(TLesniCelek& unit)
{
    std::vector<QString> walked;
    unit.nactiPrvniOddeleni();
    for (TOddeleni* compartment = unit.LHC()->Oddeleni(); compartment && walked.size() < 8;
         compartment = unit.LHC()->Oddeleni()) {
        walked.push_back(QString::number(compartment->FODD) + ": " +
                         QString::number(compartment->Groups().size()) + " " +
                         QString::number(SumOf(compartment->Stands(), [](TPorost* stand) {
                             return stand->BezlesiMN()->PocetPrvku();
                         })));
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni(false);
    }
    return walked;
}

TEST_F(StandardFiles, ACompartmentSplitInAFileIsToldOnceWithItsPlacesAndStopsTheWalkAtItsNextRun)
{
    const QStringList pp = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    const struct {
        const char* what;
        std::vector<QStringList> records;
        const char* told;
    } cases[] = {
        {"between", {{"3", "a", "1", "1", "1", "SM"}, {"5", "a", "1", "1", "1", "BK"}, {"3", "b", "1", "1", "1", "DB"}},
         "(záznamy 1, 3)"},
        {"at the end",
         {{"3", "a", "1", "1", "1", "SM"}, {"3", "a", "1", "2", "1", "BK"}, {"5", "a", "1", "1", "1", "BK"},
          {"3", "b", "1", "1", "1", "DB"}, {"3", "c", "1", "1", "1", "DB"}},
         "(záznamy 1–2, 4–5)"},
    };
    for (const auto& [what, records, told] : cases) {
        const QString file = folder.Write(QString(what) + "/PP.FST", FstData(pp, records));
        folder.Write(QString(what) + "/LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"417", "Les"}}));
        folder.Write(QString(what) + "/BZL.FST",
                     FstData({"ODD", "DIL", "POR", "BZL", "BZL_P"}, {{"5", "b", "1", "1", "0,5"}}));
        const QString refusal = "Oddělení 3 je v souboru \"" + file + "\" rozděleno na více míst " + told +
                                ". Plán může mít každé číslo oddělení jen jednou.";
        // A unit of the catalogue: the first opening builds the index and keeps it, the second trusts it.
        auto item = New<TpolozkaSeznamuCelku>();
        item->FAdresarPomDat_SC = folder.Path(QString(what) + "/aux");
        QDir().mkpath(item->FAdresarPomDat_SC);
        const int firstRun = QString(what) == "between" ? 1 : 2;
        for (const bool cached : {false, true}) {
            const qsizetype toldBefore = prompt.Texts().size();
            const Owned<TLesniCelek> unit = UnitOn(folder.Path(what));
            unit->FPolozkaSeznamuCelkuOdkudPochazi = item.Get();
            const std::vector<QString> walked = WalkedWithContents(*unit);
            if (!cached) {
                // The walk gives no compartment: the refusal is told by the index alone.
                EXPECT_THAT(walked, testing::IsEmpty()) << what;
            } else {
                // The kept index knows the first runs alone: the walk stops at the later run, and gives no
                // compartment twice.
                EXPECT_THAT(walked, ElementsAre(QString("3: %1 0").arg(firstRun), "5: 1 1")) << what;
                EXPECT_TRUE(unit->KonecOddeleni()) << what;
            }
            const Owned<TOddeleni> three = unit->OddeleniDleCislaBezTransformace(3);
            ASSERT_TRUE(three) << what;
            EXPECT_EQ(three->Groups().size(), size_t(firstRun)) << what;
            const QStringList split = prompt.Texts().mid(toldBefore).filter("rozděleno");
            EXPECT_THAT(split, ElementsAre(refusal)) << what << (cached ? ", index kept" : ", index built");
        }
    }
}

/// Files that hold their compartments in another order than by their numbers, each in one run and each file
/// in an order of its own: the walk and the read by number give each compartment whole, once.
TEST_F(StandardFiles, CompartmentsOutOfOrderComeWholeOnceByWalkAndByNumber)
{
    folder.Write("PP.FST",
                 FstData({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"}, {{"5", "a", "1", "1", "1", "SM"},
                                                                          {"5", "b", "1", "1", "1", "BK"},
                                                                          {"3", "a", "1", "1", "1", "DB"},
                                                                          {"9", "a", "1", "1", "1", "DB"}}));
    folder.Write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL", "BZL_P"}, {{"3", "a", "1", "1", "0,5"},
                                                                            {"9", "a", "1", "2", "0,5"},
                                                                            {"5", "a", "1", "3", "0,5"},
                                                                            {"5", "b", "1", "4", "0,5"}}));
    folder.Write("JP.FST", FstData({"ODD", "DIL", "POR", "JP", "JP_P"}, {{"7", "a", "1", "1", "0,2"}}));
    folder.Write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"417", "Les"}}));
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    EXPECT_THAT(WalkedWithContents(*unit), ElementsAre("3: 1 1", "5: 2 2", "7: 0 0", "9: 1 1"));
    EXPECT_TRUE(unit->KonecOddeleni());
    for (const auto& [number, groups, land] : {std::tuple{5, 2, 2}, {3, 1, 1}, {9, 1, 1}}) {
        const Owned<TOddeleni> read = unit->OddeleniDleCislaBezTransformace(number);
        ASSERT_TRUE(read) << number;
        EXPECT_EQ(read->Groups().size(), size_t(groups)) << number;
        EXPECT_EQ(SumOf(read->Stands(), [](TPorost* stand) { return stand->BezlesiMN()->PocetPrvku(); }),
                  land)
            << number;
    }
    EXPECT_THAT(prompt.Texts().filter("rozděleno"), testing::IsEmpty());
}

TEST_F(StandardFolder, AWalkReadsTheHeaderAndEachCompartmentOnce)
{
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    ASSERT_EQ(unit->GetTypDatLHP(), TTypDatLHP::IsHul99a);
    EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(1, 3, 5, 6, 8));
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 417);
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, "Březina");
    EXPECT_EQ(unit->LHC()->FPUVOD_DAT, "IS 98");
    EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  1", "  3", "  5", "  6", "  8"));
    // The value of VEK in compartment 3 is no integer: the user learns where, and the load goes on.
    EXPECT_TRUE(Told(prompt, "PP.FST, záznam 4, pole VEK"));
    unit->LoadCodeBooks(false);
    EXPECT_EQ(unit->CiselZarno()->cisHsMN()->PocetPrvku(), 2);
    EXPECT_EQ(As<TCisHs>(unit->CiselZarno()->cisHsMN()->Get(0))->FNAZEV_HS, "smrkové");
    EXPECT_EQ(unit->CiselZarno()->majetkyMN()->PocetPrvku(), 2);
}

/// A file at its end names no next compartment, however large the numbers of the others.
TEST_F(StandardFolder, AWalkReachesCompartmentsOfLargeNumbersAndEndsThere)
{
    const QStringList pp = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    folder.Write("PP.FST", FstData(pp, {{"1", "a", "1", "1", "1", "SM"}, {"35000", "a", "1", "1", "1", "BK"}}));
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    std::vector<int> walked;
    unit->nactiPrvniOddeleni();
    for (TOddeleni* compartment = unit->LHC()->Oddeleni(); compartment && walked.size() < 10;
         compartment = unit->LHC()->Oddeleni()) {
        walked.push_back(compartment->FODD);
        // Non-forest land and other land alone in 3, 5 and 6.
        EXPECT_EQ(compartment->Groups().size(), compartment->FODD == 1 || compartment->FODD == 35000 ? 1u : 0u)
            << compartment->FODD;
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni(false);
    }
    EXPECT_THAT(walked, ElementsAre(1, 3, 5, 6, 35000));
}

TEST_F(StandardFolder, ACompartmentByNumberHoldsWhatItsRecordsSay)
{
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    unit->nactiPrvniOddeleni();
    const Owned<TOddeleni> first = unit->OddeleniDleCislaBezTransformace(1);
    ASSERT_TRUE(first.Get());
    TPorost* stand = first->Stands().at(0);
    EXPECT_EQ(stand->FMAJ_KOD, "125");
    EXPECT_EQ(stand->FPOR_TEXT, "Smrková tyčovina");
    EXPECT_EQ(stand->Kategorie1MN()->PocetPrvku(), 2);
    EXPECT_EQ(stand->Groups().at(0)->FPSK, " 1a");
    EXPECT_EQ(stand->Storeys().at(0)->Rows().size(), 2u);
    // A record without species makes its storey and no row.
    EXPECT_TRUE(first->DilecMN()->At(1)->Stands().at(0)->Storeys().at(0)->Rows().empty());
    EXPECT_EQ(stand->BezlesiMN()->PocetPrvku(), 1);

    const Owned<TOddeleni> five = unit->OddeleniDleCisla1(5);
    ASSERT_TRUE(five.Get());
    EXPECT_TRUE(five->Groups().empty());
    EXPECT_EQ(five->Stands().at(0)->BezlesiMN()->PocetPrvku(), 1);
    // The files that lack compartment 5 wait at the next one, so a walk from here loses nothing.
    std::vector<int> after;
    while (!unit->KonecOddeleni()) {
        unit->nactiOddeleni(false);
        after.push_back(unit->LHC()->Oddeleni()->FODD);
    }
    EXPECT_THAT(after, ElementsAre(6, 8));
    const Owned<TOddeleni> three = unit->OddeleniDleCislaBezTransformace(3);
    ASSERT_TRUE(three.Get());
    // Other land gives a stand without designation "-".
    EXPECT_EQ(three->DilecMN()->At(0)->PorostMN()->Items().size(), 2u);
    EXPECT_FALSE(unit->OddeleniDleCislaBezTransformace(2).Get());
    // The last compartment of each file, read by number, reads up to the files' ends, and no file is short.
    ASSERT_TRUE(unit->OddeleniDleCislaBezTransformace(8).Get());
    ASSERT_TRUE(unit->OddeleniDleCislaBezTransformace(6).Get());
    EXPECT_FALSE(Told(prompt, "méně záznamů")) << prompt.Texts().join('|').toStdString();
}

TEST_F(StandardFolder, TheQuickHeaderTakesTheFirstFileWithARecord)
{
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    unit->CallMethodByName("NactiRychlePolozkyLHC");
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 417);
    EXPECT_EQ(unit->LHC()->FLHP_DO, "31.12.2019");
    // Without a header record the first stand record gives what it has.
    folder.Write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {}));
    folder.Write("PP.FST", FstData({"LHC_KOD", "LHC_NAZ", "ODD"}, {{"x418", "Doubrava", "1"}}));
    const Owned<TLesniCelek> other = UnitOn(folder.Path());
    other->CallMethodByName("NactiRychlePolozkyLHC");
    EXPECT_EQ(other->LHC()->FLHC_KOD, 418);
    EXPECT_EQ(other->LHC()->FLHC_NAZ, "Doubrava");
}

TEST_F(StandardFolder, AMissingFileIsToldAndTheRestRead)
{
    QFile::remove(folder.Path("BZL.FST"));
    const Owned<TLesniCelek> unit = UnitOn(folder.Path());
    EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(1, 3, 6, 8));
    EXPECT_TRUE(Told(prompt, "chybí BZL.FST"));
    // Nothing is written beside the files.
    EXPECT_THAT(QDir(folder.Path()).entryList(QDir::Files), ElementsAre("Cis_051.FST", "JP.FST", "LHC.FST",
                                                                         "Maj.FST", "PP.FST"));
}

TEST_F(StandardFolder, AUnitOfTheCatalogueKeepsItsIndexesAndTrustsThem)
{
    const auto item = CatalogueItem();
    EXPECT_THAT(WalkedNumbers(*UnitOf(*item)), ElementsAre(1, 3, 5, 6, 8));
    for (const char* cache : {"OddSezn.ZRN", "PPFST.ZRN", "BZLFST.ZRN", "JPFST.ZRN"})
        EXPECT_TRUE(QFile::exists(folder.Path(QString("417_1.pom/") + cache))) << cache;
    // The files change; the caches still say where the compartments began.
    folder.Write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL"}, {{"1", "a", "1", "1"}}));
    const Owned<TLesniCelek> unit = UnitOf(*item);
    unit->nactiPrvniOddeleni();
    EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  1", "  3", "  5", "  6", "  8"));
}

TEST_F(StandardFolder, AUnitWhoseCachesCannotBeWrittenOpensAndTellsWhatItKeptInMemory)
{
    // The auxiliary folder on a read-only share or medium: the unit reads whole, and so it opens.
    test::TestWorld world;
    const auto item = CatalogueItem();
    const auto walk = [&] {
        const Owned<TLesniCelek> unit = UnitOf(*item);
        std::vector<int> walked;
        EXPECT_NO_THROW(walked = WalkedNumbers(*unit));
        EXPECT_THAT(unit->SeznamOddeleni()->CreateStringList(), ElementsAre("  1", "  3", "  5", "  6", "  8"));
        return walked;
    };
    const auto told = [&] {
        world.Codes();
        QStringList lines;
        for (const test::TestWorld::Received& message : world.received) {
            if (message.code == tm_AddToProtocol)
                lines << message.text;
        }
        world.received.clear();
        return lines.join('|');
    };
    {
        const ReadOnlyFolder readOnly(item->FAdresarPomDat_SC);
        if (!readOnly.Holds())
            GTEST_SKIP() << "a folder that this process may not write cannot be made here";
        EXPECT_THAT(walk(), ElementsAre(1, 3, 5, 6, 8));
        const QString lines = told();
        for (const char* cache : {"OddSezn.ZRN", "PPFST.ZRN", "BZLFST.ZRN", "JPFST.ZRN"})
            EXPECT_TRUE(lines.contains(QRegularExpression(QString(cache) + "\": [^|]*; seznam zůstává jen v paměti")))
                << cache << " in " << qPrintable(lines);
        EXPECT_TRUE(QDir(item->FAdresarPomDat_SC).isEmpty());
    }
    // Caches written where the folder could be written are trusted on the read-only folder, and nothing is told.
    walk();
    told();
    const ReadOnlyFolder readOnly(item->FAdresarPomDat_SC);
    EXPECT_THAT(walk(), ElementsAre(1, 3, 5, 6, 8));
    EXPECT_EQ(told(), "");
}

TEST_F(StandardFolder, ACacheThatDoesNotReadWholeIsMadeAgain)
{
    const auto item = CatalogueItem();
    const auto walk = [&] { return WalkedNumbers(*UnitOf(*item)); };
    walk();
    // Each cache cut short, as a copy of the folder that broke off leaves it, or emptied.
    for (const char* cache : {"OddSezn.ZRN", "PPFST.ZRN", "BZLFST.ZRN", "JPFST.ZRN"}) {
        const QString path = folder.Path(QString("417_1.pom/") + cache);
        const QByteArray whole = ReadFile(path);
        for (const qsizetype length : {qsizetype(0), qsizetype(12), whole.size() / 2, whole.size() - 1}) {
            WriteFileSafely(path, whole.left(length));
            std::vector<int> walked;
            EXPECT_NO_THROW(walked = walk()) << cache << " cut to " << length;
            EXPECT_THAT(walked, ElementsAre(1, 3, 5, 6, 8)) << cache << " cut to " << length;
            EXPECT_EQ(ReadFile(path), whole) << cache << " cut to " << length << " is not made again";
        }
    }
}

} // namespace
} // namespace kib::test

namespace kib::test {
namespace {

/// Sums of the forest as a unit reads it: area of the stand groups and stock of the species rows.
std::pair<double, int> AreaAndStock(TLesniCelek& unit)
{
    double area = 0;
    int stock = 0;
    unit.CountInPlan([&](TOddeleni& compartment) {
        for (TPorostniSkupina* group : compartment.Groups())
            area += group->GetPropertyFloatByName("PSK_P");
        for (TDrevina* row : compartment.Rows())
            stock += row->GetPropertyIntByName("DR_ZAS_CEL");
        return 0;
    });
    return {area, stock};
}

/// One species row of the forest that the three forms below are written from.
struct ForestRow {
    int compartment;
    QString letter, group, species;
    int hundredths, stock;
};

const std::vector<ForestRow> kForest = {{7, "a", "1a", "SM", 250, 300},
                                        {7, "a", "1a", "BK", 250, 200},
                                        {7, "b", "2b", "DB", 150, 100},
                                        {9, "a", "3a", "SM", 420, 1260}};

/// The element of that designation, made if the collection lacks it.
template <class T>
T* Element(TypedSet<T>* set, const char* designationProperty, const QString& designation)
{
    if (T* found = set->PrvekPodleHodnotyProperty(designationProperty, designation))
        return found;
    T* element = set->AddNew(designation);
    element->SetPropertyStringByName(designationProperty, designation);
    return element;
}

/// The forest as a plan of the older table set: each row its group, storey and species, saved compartment
/// by compartment, then the header column that newer sets have taken away.
void WriteOlderTableSet(const EmptyPlan& plan)
{
    {
        const Owned<TLesniCelek> unit = UnitOn(plan.Folder());
        unit->LHC()->FRId = 1;
        unit->LHC()->FLHC_KOD = 405162;
        PlanTables& tables = unit->LOvr98vd()->WritablePlan();
        Transaction transaction(*tables.GetDatabase());
        unit->ulozSe();
        std::map<int, Owned<TOddeleni>> compartments;
        for (const ForestRow& row : kForest) {
            Owned<TOddeleni>& compartment = compartments[row.compartment];
            if (!compartment) {
                compartment = New<TOddeleni>();
                compartment->SetODD(row.compartment);
            }
            TPorost* stand =
                Element(Element(compartment->DilecMN(), "DIL", row.letter)->PorostMN(), "POR", "a");
            TPorostniSkupina* group = Element(stand->PorostniSkupinaMN(), "PSK", row.group);
            group->SetPropertyFloatByName("PSK_P", row.hundredths / 100.0);
            TEtaz* storey = Element(group->EtazMN(), "ETAZ", row.group);
            Element(storey->DrevinaMN(), "DR_ZKR", row.species)->SetPropertyIntByName("DR_ZAS_CEL", row.stock);
        }
        for (const auto& [number, compartment] : compartments)
            tables.UlozOddeleni(*compartment, TVcetneBarev::BezBarvy1);
        transaction.Commit();
    }
    plan.Open()->DropColumn("LHC", "LHC_PN_PRO");
}

TEST(OlderForms, OneForestGivesEqualAreasAndStockInAllThreeForms)
{
    RegisterImport();
    const PlanProgramFolder program;
    ScriptedPrompt prompt;
    const TempFolder records;
    QByteArray recordFile;
    std::vector<QStringList> standardRows;
    for (const ForestRow& row : kForest) {
        recordFile += Records({{row.compartment, row.letter, row.group, row.species, row.hundredths, row.stock}});
        standardRows.push_back({QString::number(row.compartment), row.letter, "a", row.group, row.group,
                                row.species, QString::number(row.hundredths / 100.0), "45",
                                QString::number(row.stock)});
    }
    records.Write("405162.01V", recordFile);
    const TempFolder standard;
    standard.Write("PP.FST", FstData({"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "PSK_P", "VEK", "DR_ZAS_CEL"},
                                     standardRows));
    standard.Write("BZL.FST", FstData({"ODD", "DIL", "POR", "BZL"}, {}));
    standard.Write("JP.FST", FstData({"ODD", "DIL", "POR", "JP"}, {}));
    standard.Write("LHC.FST", FstData({"LHC_KOD", "LHC_NAZ"}, {{"405162", "Lesy"}}));
    const EmptyPlan older{PlanForm::Paradox};
    WriteOlderTableSet(older);

    const Owned<TLesniCelek> fromRecords = UnitOn(records.Path());
    const Owned<TLesniCelek> fromStandard = UnitOn(standard.Path());
    const Owned<TLesniCelek> fromTables = UnitOn(older.Folder(), true);
    EXPECT_EQ(fromTables->GetTypDatLHP(), TTypDatLHP::voq97);
    const auto [area, stock] = AreaAndStock(*fromRecords);
    EXPECT_DOUBLE_EQ(area, 8.2);
    EXPECT_EQ(stock, 1860);
    EXPECT_EQ(AreaAndStock(*fromStandard), std::make_pair(area, stock));
    EXPECT_EQ(AreaAndStock(*fromTables), std::make_pair(area, stock));
    for (TLesniCelek* unit : {fromRecords.Get(), fromStandard.Get(), fromTables.Get()})
        EXPECT_THAT(WalkedNumbers(*unit), ElementsAre(7, 9));
    EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
}

} // namespace
} // namespace kib::test

