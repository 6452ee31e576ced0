/*
 * Runs the script-facing elements for INI files, dBase tables, older model files, the tool model's
 * XML and plan conversion inside a started program. A fixture registers the classes and opens a
 * project, and the tests then drive the code by script text, by menu command or by calling the C++
 * accessors directly. Results are checked from outside as well: file bytes, the output of GDAL's
 * command line programs, and the messages collected by the prompt. Tests that expect a failure
 * also check what must survive it, such as the file's former content or the number of loaded
 * objects.
 */
#include "app/exchange/plan/ini_tools.h"
#include "app/exchange/plan/kib30_loader.h"
#include "app/exchange/plan/simple_dbf.h"
#include "app/exchange/register.h"
#include "app/exchange/xml/element_tree_xml.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/sources/new_plans.h"
#include "geo/kavon/elements.h"
#include "geo/space/poly_element.h"
#include "kernel/message_codes.h"
#include "kernel/model_file/saver.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "kernel/values/type_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/text_file.h"
#include "platform/dataset/database.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_unit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>

namespace kib {

/// A line of the older version, tied to its drawing attributes by an object property.
class TOldLine : public TPolyLineElement {
    KIB_CLASS(TOldLine, TPolyLineElement)
public:
    Ref<TElement> FKavonProps;
};

KIB_PUBLISH(TOldLine, "test")
{
    // Published under a name of its own, so the reference can be written with the model and found
    // again when the file is read.
    p.Field("KavonProps", &Self::FKavonProps);
}

namespace test {
namespace {

/// The program, running, with a project open, as the menu commands find it.
class ScriptFiles : public testing::Test {
protected:
    // The classes are registered before the shell starts and opens its project. TOldLine is known
    // only to this test, so it has to be registered here along with the program's own classes.
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        RegisterZarnoClasses<TOldLine>();
        shell.Start({shell.WriteProject("Les")});
    }

    // Makes a path into a script string literal. Nothing is escaped, so the path must not contain
    // a quote itself.
    QString Quoted(const QString& path) const { return "\"" + path + "\""; }

    // GoogleTest builds a new fixture for each test, so the folder, the project and the collected
    // messages start afresh every time.
    RunningShell shell;
};

TEST_F(ScriptFiles, IniFilesAreWrittenAndReadByScripts)
{
    const QString file = shell.folder.Path("nastaveni.ini");
    // The last line of a script is an expression, and its text is what Script returns. The value
    // is therefore copied into a variable before the element is freed.
    EXPECT_EQ(shell.Script("ini:TElement = Create(T_IniFile, Ini)\n"
                           "ini.FileName = " +
                           Quoted(file) +
                           "\n"
                           "ini.T_IniWrite(\"S\", \"K\", \"7\")\n"
                           "value:STRING = ini.T_IniRead(\"S\", \"K\", \"0\")\n"
                           "ini.Free()\n"
                           "value"),
              "7");
    EXPECT_EQ(ReadBytes(file), "[S]\r\nK=7\r\n");

    // The same element without a script: section, key and default are plain fields, and GetValue
    // uses them at the time of the call. The section exists but the key does not, so the default
    // comes back.
    Owned<T_IniFile> ini = New<T_IniFile>();
    ini->SetFileName(file);
    ini->FSection = "S";
    ini->FIdent = "Missing";
    ini->FDefaultValue = "nic";
    EXPECT_EQ(ini->GetValue(), "nic");
    // The section read is the section written back, whole.
    ini->SetSectionElement(ini->GetSectionElement());
    EXPECT_EQ(ReadBytes(file), "[S]\r\nK=7\r\n");
    // Elements that have a name but no string value become keys with nothing after the equals
    // sign. K disappears, because the list replaces the section instead of being merged into it.
    const Owned<TOwnerEntity> names = New<TOwnerEntity>();
    names->AddNamed<TOwnerEntity>("A");
    names->AddNamed<TOwnerEntity>("B");
    ini->SetSectionElement(names);
    EXPECT_EQ(ReadBytes(file), "[S]\r\nA=\r\nB=\r\n");

    // Without a file nothing is written, and the list stays.
    const Owned<T_IniFile> none = New<T_IniFile>();
    none->FSection = "S";
    // This list belongs to the element and is handed back to that same element, so the setter must
    // not empty its own list before reading the argument.
    TStringListElement* list = none->GetSectionElement();
    list->AddNameString("X", "1");
    none->SetSectionElement(list);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(none->GetValue(), "");
}

// A disk that fills up while a section is written leaves the file as it was: neither the section's former
// values nor the sections after it are lost.
TEST_F(ScriptFiles, AnIniSectionThatCannotBeWrittenWholeLeavesTheFileAsItWas)
{
    // The sizes matter here: 5 bytes of heading, ten lines of 65 bytes and 14 bytes of the second
    // section make 669.
    QByteArray before = "[S]\r\n";
    for (int i = 0; i < 10; ++i)
        before += "K" + QByteArray::number(i) + "=" + QByteArray(60, 'a') + "\r\n";
    before += "[Dalsi]\r\nX=1\r\n";
    const QString file = shell.folder.Write("velky.ini", before);
    Owned<T_IniFile> ini = New<T_IniFile>();
    ini->SetFileName(file);
    ini->FSection = "S";
    const Owned<TStringListElement> values = New<TStringListElement>();
    // Ten lines of 65 bytes and ten of 66 make 1310 bytes, about twice the section they replace.
    for (int i = 0; i < 20; ++i)
        values->AddNameString("N" + QString::number(i), QString(60, u'b'));

    const ScriptedPrompt prompt;
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    // By default the signal sent for exceeding the file size limit ends the process. Ignored, it
    // leaves the write to fail with an error, much as on a full disk.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = unlimited;
    // Only the soft limit is lowered, so the process may raise it again afterwards. It comes to
    // 669 + 200 = 869 bytes, while the new content needs 1329 (1310 of values, 5 of heading, 14 of
    // the other section), so the old file would fit but the new one cannot.
    full.rlim_cur = rlim_t(before.size() + 200);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    EXPECT_THROW(ini->SetSectionElement(values), Error);
    // The limit applies to the whole process, so it is lifted before anything else is checked, and
    // before the signal gets its former action back. EXPECT_THROW does not leave the test when it
    // fails, so these lines are still reached.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, ignored);

    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(prompt.Texts(), QStringList{"Ini section S error!"});
    // K9 is the last key of the old section, the first to be missing had the section been cut
    // short.
    ini->FIdent = "K9";
    EXPECT_EQ(ini->GetValue(), QString(60, u'a'));

    // With room, the section is replaced whole, and what the accessor reads is what was written.
    ini->SetSectionElement(values);
    EXPECT_EQ(ini->GetSectionElement()->Count(), 20);
    // FIdent is still K9, which the new section no longer has.
    EXPECT_EQ(ini->GetValue(), "");
    ini->FIdent = "N19";
    EXPECT_EQ(ini->GetValue(), QString(60, u'b'));
    // The rewritten section stands after the one that used to follow it: the old one is taken out
    // and the new one added at the end.
    EXPECT_TRUE(ReadBytes(file).startsWith("[Dalsi]\r\nX=1\r\n[S]\r\nN0="));
}

TEST_F(ScriptFiles, TablesAreWalkedRecordByRecordDeletedOnesIncluded)
{
    const QString source = shell.folder.Write("in.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "geometry": null, "properties": {"Cislo": 1, "Plocha": 2.5, "Nazev": "Bor", "Datum": "2024-05-06"}},
        {"type": "Feature", "geometry": null, "properties": {"Cislo": 2, "Plocha": 0.25, "Nazev": "Smrčina", "Datum": "2024-05-07"}},
        {"type": "Feature", "geometry": null, "properties": {"Cislo": 3, "Plocha": 10, "Nazev": "Olše", "Datum": "2024-05-08"}}]})");
    const QString table = shell.folder.Path("porosty.dbf");
    QProcess ogr;
    // The names contain Czech letters, so the table is written in code page 1250 and the walk has
    // to turn them back into the same text.
    ogr.start("ogr2ogr", {"-f", "ESRI Shapefile", "-lco", "ENCODING=CP1250", table, source});
    ASSERT_TRUE(ogr.waitForFinished(60000));
    ASSERT_EQ(ogr.exitCode(), 0) << ogr.readAllStandardError().toStdString();
    // The second row is marked as deleted, which a walk does not hide.
    QByteArray bytes = ReadBytes(table);
    // A dBase header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and
    // 11, both little-endian.
    const int header = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const int size = qFromLittleEndian<quint16>(bytes.constData() + 10);
    // A record begins with its deletion flag, a star for deleted. The first record starts at the
    // header's length, so one record length further lies the flag of the second.
    bytes[header + size] = '*';
    QFile out(table);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    EXPECT_EQ(shell.Script("t:TElement = Create(TSimpleDBFElement, T)\n"
                           "t.FileName = " +
                           Quoted(table) +
                           "\n"
                           "t.Active = \"True\"\n"
                           "names:STRING\n"
                           "WHILE NOT t.EOF\n"
                           "  names.Cat(t.Fields.Nazev.Value, \";\")\n"
                           "  t.Next = \"True\"\n"
                           "END\n"
                           "t.Free()\n"
                           "names"),
              "Bor;Smrčina;Olše;");

    const Owned<TSimpleDBFElement> walk = New<TSimpleDBFElement>();
    walk->SetFileName(table);
    walk->SetActive(true);
    // Activating an open table again must change nothing: the field definitions stay at four and
    // are not added a second time.
    walk->SetActive(true);
    EXPECT_EQ(walk->GetFieldDefs()->Count(), 4);
    EXPECT_EQ(walk->FRecordCount, 3);
    auto fields = walk->GetFields()->Elements();
    ASSERT_EQ(fields.size(), 4);
    EXPECT_TRUE(Is<TIntegerElement>(fields[0]));
    EXPECT_TRUE(Is<TFloatElement>(fields[1]));
    EXPECT_TRUE(Is<TStringElement>(fields[3]));
    // Records are numbered from zero, so 2 is the third one, with Cislo 3. The field elements are
    // fetched once, and their values follow the current record. A date comes as a string of eight
    // digits.
    walk->SetRecNo(2);
    EXPECT_EQ(As<TIntegerElement>(fields[0])->FValue, 3);
    EXPECT_DOUBLE_EQ(As<TFloatElement>(fields[1])->FValue, 10);
    EXPECT_EQ(As<TStringElement>(fields[3])->FValue, "20240508");
    // A number outside the table sets the end flag and leaves the current record where it was.
    walk->SetRecNo(-1);
    EXPECT_TRUE(walk->FEOF);
    EXPECT_EQ(walk->GetRecNo(), 2);

    // A header with four fields takes 32 + 4 × 32 + 1 = 161 bytes, so 40 bytes end inside the
    // first field's description. The failure shows as an error code and a message naming the file,
    // not as an exception.
    const QString cut = shell.folder.Write("cut.dbf", bytes.left(40));
    const Owned<TSimpleDBFElement> damaged = New<TSimpleDBFElement>();
    damaged->SetFileName(cut);
    damaged->SetActive(true);
    EXPECT_EQ(damaged->FError, TFileBasedEntity::kLoadFailed);
    EXPECT_TRUE(shell.prompt.Texts().last().contains(cut));
}

// A dBase number of ten or eleven digits holds more than a 32-bit number, as other programs fill it: a walk
// reads all its digits, each record its own, compares and computes with it, and what it computes is written
// whole. A narrow number stays an integer.
TEST_F(ScriptFiles, AWalkReadsANumberOfElevenDigitsWhole)
{
    const std::shared_ptr<Database> tables = Database::DBase(shell.folder.Path());
    tables->CreateTable(
        {.name = "pocty", .columns = {{"POCET", FieldType::Integer, 11}, {"KOD", FieldType::Integer, 9}}});
    // One digit wider than the source column, because 99999999999 + 1 has twelve digits.
    tables->CreateTable({.name = "kopie", .columns = {{"POCET", FieldType::Integer, 12}}});
    const auto table = [this](const QString& name) {
        return "t:TElement = CREATE(TDBTableElement)\nt.FileName = " + Quoted(shell.folder.Path(name)) +
               "\nt.Active = \"True\"\n";
    };
    QString filling = table("pocty.dbf");
    int kod = 0;
    // The first two numbers fill all eleven places, the second with its sign. The last is the
    // largest signed 32-bit number, so adding one to it would overflow.
    for (const char* number : {"99999999999", "-9999999999", "5", "-3", "2147483647"})
        filling += QString("t.Append = \"True\"\nt.Fields.POCET.Value = \"%1\"\nt.Fields.KOD.Value = \"%2\"\n"
                           "t.StoreFields = \"True\"\nt.Post = \"True\"\n")
                       .arg(number)
                       .arg(++kod);
    shell.Script(filling + "t.Free()");

    // Two tables are open at once, w being walked and t receiving each number plus one. The
    // comparison must be numeric and whole: 5 and the negative numbers get no mark, and
    // 99999999999 cut to 32 bits would show as 1215752191.
    EXPECT_EQ(shell.Script("w:TElement = Create(TSimpleDBFElement, W)\nw.FileName = " +
                           Quoted(shell.folder.Path("pocty.dbf")) + "\nw.Active = \"True\"\n" +
                           table("kopie.dbf") +
                           "seen:STRING\n"
                           "text:STRING\n"
                           "WHILE NOT w.EOF\n"
                           "  text = w.Fields.POCET.Value\n"
                           "  seen = {seen + text}\n"
                           "  IF w.Fields.POCET.Value > 5 THEN\n"
                           "    seen = {seen + ' >5'}\n"
                           "  END\n"
                           "  text = w.Fields.KOD.Value\n"
                           "  seen = {seen + ' ' + text + ';'}\n"
                           "  t.Append = \"True\"\n"
                           "  t.Fields.POCET.Value = {w.Fields.POCET.Value + 1}\n"
                           "  t.StoreFields = \"True\"\n"
                           "  t.Post = \"True\"\n"
                           "  w.Next = \"True\"\n"
                           "END\n"
                           "t.Free()\n"
                           "w.Free()\n"
                           "seen"),
              "99999999999 >5 1;-9999999999 2;5 3;-3 4;2147483647 >5 5;");
    // The copy is read by another program, so an error shared by this program's own reader and
    // writer cannot hide. The pattern accepts whatever type name is printed for the column.
    const QString read = RunGdal("ogrinfo", {"-al", "-q", shell.folder.Path("kopie.dbf")});
    QStringList numbers;
    for (const auto& match : QRegularExpression(R"(POCET \(\w+\) = (-?\d+))").globalMatch(read))
        numbers.append(match.captured(1));
    EXPECT_EQ(numbers.join(u' '), "100000000000 -9999999998 6 -2 2147483648") << read.toStdString();
}

TEST_F(ScriptFiles, OlderModelFilesGiveTheirLinesTheirAttributes)
{
    const Owned<TOwnerEntity> tree = New<TOwnerEntity>();
    auto* kavon = tree->Add<TKavonLineElement>();
    kavon->FDruh = 2;
    kavon->FBarva = 4;
    kavon->FPresnost = 3;
    auto* line = tree->Add<TOldLine>();
    line->AddXY(1, 2);
    line->AddXY(3, 4);
    // In the older arrangement the line points to its attributes. The loader has to turn this
    // round, so that the attributes hold the line as their geometry.
    line->FKavonProps = kavon;
    const QString file = shell.folder.Path("stary.zrn");
    SaveModel(*tree, file);
    QByteArray bytes = ReadBytes(file);
    // Class names are stored behind a length byte, here 0x11 for 17 characters. The assertion
    // makes sure there is something to replace.
    ASSERT_TRUE(bytes.contains("\x11TKavonLineElement"));
    // The length byte changes along with the name, 0x0f for the 15 characters of the older one.
    // Otherwise the reader would take the wrong number of bytes and lose its place in the file.
    bytes.replace("\x11TKavonLineElement", "\x0ftkavonlineprops");
    shell.folder.Write("stary.zrn", bytes);

    EXPECT_EQ(shell.Script("loader:TElement = Create(TKib30Loader, Loader)\n"
                           "loader.FileName = " +
                           Quoted(file) +
                           "\n"
                           "loader.DoIt()\n"
                           "names:STRING\n"
                           "FOR e IN loader.Output\n"
                           "  names.Cat(e.Name, \";\")\n"
                           "END\n"
                           "loader.Free()\n"
                           "names"),
              "TKavonLineElement;2,4,0,3;");

    const Owned<TKib30Loader> loader = New<TKib30Loader>();
    loader->FFileName = file;
    const Owned<TOwnerEntity> holder = New<TOwnerEntity>();
    loader->FKavonElements = holder.Get();
    loader->DoIt();
    // The tree is taken over from the loader, and root keeps it alive for the checks below.
    const Owned<TElement> root = loader->TakeOutput();
    auto* loaded = As<TEntity>(root.Get())->FindElementClass<TKavonLineElement>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FDruh, 2);
    ASSERT_TRUE(Is<TOldLine>(loaded->GetGeometry()));
    EXPECT_EQ(static_cast<TPolyLineElement*>(loaded->GetGeometry())->Count(), 2);
    // The old reference is cleared once the line has become the geometry, so the two are tied in
    // one direction only.
    EXPECT_FALSE(static_cast<TOldLine*>(loaded->GetGeometry())->FKavonProps);
}

/// The classes and names of a tree, children indented.
QStringList Outline(TElement& element, int depth = 0)
{
    // Values are not part of the outline, so texts need checks of their own. An element held in
    // two places is listed under both, and a tree containing itself would recurse without end.
    QStringList lines = {QString(depth, ' ') + element.Class().Name() + " " + element.GetName()};
    if (auto* entity = As<TEntity>(&element)) {
        for (TElement* child : entity->ElementsView())
            lines += Outline(*child, depth + 1);
    }
    return lines;
}

TEST_F(ScriptFiles, TheToolModelGoesToXmlAndComesBackWhole)
{
    TSystemRegister& registry = *shell.world->GetSysReg();
    // Any model already registered under this name is removed first, so that the command saves
    // only what is built here.
    if (TElement* old = registry.FindElementName("EDITOR"))
        registry.FreeElement(old);
    auto* model = registry.AddNamed<TOwnerEntity>("EDITOR");
    auto* shared = model->AddNamed<TStringListElement>("Sdíleno \"v uvozovkách\" & <víc>");
    // An XML parser turns a bare carriage return and line feed into a line feed alone, so this
    // value comes back the same only if the writer escapes the carriage return.
    shared->AddNameString("Klíč", "hodnota s \"uvozovkami\"\r\na druhým řádkem");
    model->AddNamed<TOwnerEntity>("Prázdné");
    // The same element gets a second parent. It must come back as one object in two places, not as
    // two equal copies, which the pointer comparison below checks.
    model->AddNamed<TOwnerEntity>("Druhý")->AddElement(shared);
    auto* text = model->Add<TStringElement>();
    text->FValue = "Žluťoučký kůň ☺";

    shell.Command(tm_SaveToolModelXml);
    ASSERT_TRUE(FileExists(ToolModelXmlFile()));
    shell.Command(tm_LoadToolModelXml);
    TEntity& objects = *shell.world->GetObjectModel();
    // A loaded model is added at the end of the object model, so the last index finds it.
    auto* loaded = As<TEntity>(objects.Get(objects.GetLastIndex()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Outline(*loaded), Outline(*model));
    auto* sharedCopy = As<TEntity>(loaded->Get(0));
    EXPECT_EQ(As<TEntity>(loaded->Get(2))->Get(0), sharedCopy);
    EXPECT_EQ(As<TStringListElement>(sharedCopy)->GetString(0),
              "hodnota s \"uvozovkami\"\r\na druhým řádkem");
    EXPECT_EQ(As<TStringElement>(loaded->Get(3))->FValue, "Žluťoučký kůň ☺");
    // Elements are numbered from zero in the order they are written: the model is 0 and the shared
    // list 1. Its second place holds just this reference.
    EXPECT_TRUE(ReadBytes(ToolModelXmlFile()).contains("<?SHORTCUT 1 ?>"));

    // The file edited by Notepad and saved as "Unicode", "Unicode big endian" or "UTF-8" comes back the same.
    const QString saved = DecodeText(ReadBytes(ToolModelXmlFile()));
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8}) {
        WriteText(ToolModelXmlFile(), saved, encoding);
        shell.Command(tm_LoadToolModelXml);
        auto* again = As<TEntity>(objects.Get(objects.GetLastIndex()));
        // The earlier copy stays loaded, so a different pointer proves that this round really read
        // the file and did not find the previous result.
        ASSERT_TRUE(again && again != loaded) << int(encoding);
        EXPECT_EQ(Outline(*again), Outline(*model)) << int(encoding);
        EXPECT_EQ(As<TStringElement>(again->Get(3))->FValue, "Žluťoučký kůň ☺") << int(encoding);
    }
}

TEST_F(ScriptFiles, AToolModelNestedTooDeepIsRefused)
{
    // Read and freed by recursion, 300,000 levels ran out of stack.
    WriteFileSafely(ToolModelXmlFile(), QByteArray("<TOwnerEntity Name=\"a\">").repeated(300'000));
    TEntity& objects = *shell.world->GetObjectModel();
    const int before = objects.Count();
    shell.Command(tm_LoadToolModelXml);
    EXPECT_EQ(objects.Count(), before);
    EXPECT_THAT(shell.prompt.Texts().join('|').toStdString(),
                testing::HasSubstr("Elementy XML jsou vnořeny příliš hluboko (více než 256 úrovní), řádek 1"));
}

TEST_F(ScriptFiles, AToolModelWhoseFirstElementALaterOneTakesInKeepsItAlone)
{
    // The second record holds the first through a shortcut: kept alive by the first, it would hold it for ever.
    WriteFileSafely(ToolModelXmlFile(), "<TOwnerEntity Name=\"a\"/>\r\n<TOwnerEntity Name=\"b\"><?SHORTCUT 0 ?>"
                                         "</TOwnerEntity>\r\n");
    TEntity& objects = *shell.world->GetObjectModel();
    shell.Command(tm_LoadToolModelXml);
    auto* loaded = As<TEntity>(objects.Get(objects.GetLastIndex()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "a");
    // Had the second record survived the load, it would count here as another holder.
    EXPECT_EQ(loaded->Holders().size(), 1u) << "only the object model holds it";
    EXPECT_THAT(shell.prompt.ProtocolLines().join('|').toStdString(), testing::HasSubstr("první element a je uvnitř jiného"));
    objects.FreeElement(loaded);
}

TEST_F(ScriptFiles, AVoqPlanBecomesADb98PlanThatOpens)
{
    const PlanProgramFolder program;
    const QString source = shell.folder.Path("VOQ");
    const QString output = shell.folder.Path("VOQ_DB98");
    ASSERT_TRUE(ZalozZdrojParadox(source));
    // Three departments, the count expected later from both the converted plan and its source.
    FillPlan(source, {1, 2, 5});
    const QString convert = "ConvertLesniCelek(" + Quoted(source) + ", " + Quoted(output) + ")";

    // Neither output takes the copy, and an unattended run ends as failed.
    shell.Script(convert);
    EXPECT_EQ(shell.prompt.Texts().last(),
              "V adresáři \"" + output + "\" nejsou data LHP v tabulkách DB98 (Paradox)");
    EXPECT_TRUE(FailureReported());
    // The failure flag stays set until cleared, so without this the next check would pass on the
    // earlier failure.
    ClearReportedFailure();
    shell.Script("ConvertLesniCelek(" + Quoted(source) + ", " + Quoted(source) + ")");
    EXPECT_TRUE(shell.prompt.Texts().last().contains("je zdrojem dat"));
    EXPECT_TRUE(FailureReported());
    ClearReportedFailure();

    // The output's tables have to exist before the conversion, so one script creates them and then
    // runs the call that was refused above.
    shell.Script("EnsurePlan(" + Quoted(output) + ", \"True\")\n" + convert);
    EXPECT_FALSE(FailureReported());
    const Owned<TLesniCelek> unit = UnitOn(output, true);
    EXPECT_EQ(unit->GetTypDatLHP(), TTypDatLHP::voq98);
    // The first department is loaded before the unit's data and its list of departments are read.
    unit->nactiPrvniOddeleni();
    EXPECT_EQ(unit->LHC()->FLHC_KOD, 417);
    EXPECT_EQ(unit->SeznamOddeleni()->Count(), 3);
    // The source is opened again to show that the conversion copied its departments and did not
    // move them.
    const Owned<TLesniCelek> original = UnitOn(source, true);
    original->nactiPrvniOddeleni();
    EXPECT_EQ(original->SeznamOddeleni()->Count(), 3);
}

} // namespace
} // namespace test
} // namespace kib
