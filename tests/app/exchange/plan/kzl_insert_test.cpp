/*
 * Exercises two XML exporters on one small forest: one copies an existing exchange file and adds
 * outlines and map blocks from the model, the other writes a plan and can copy inventory blocks or
 * line objects into it. Scripts are replaced by a main tool that looks up a layer named after the
 * script and gives it to the asking exporter, so a test decides the content of a block by adding a
 * layer. The base fixture prepares the forest and the inserting tool, and a derived one adds the
 * writer on the same model. Results are compared as lines of text, and many are also checked with
 * the external xmllint program, which must be installed. Several tests first place an older output
 * in the folder and expect it unchanged after a refused run.
 */
#include "app/exchange/plan/kzl_insert.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/exchange/xml/xml_scanner.h"
#include "app/gis/forest/forest_model.h"
#include "geo/space/collections.h"
#include "kernel/message_codes.h"
#include "plan_fixture.h"
#include "platform/core/text_file.h"

#include "tests/support/test_shapes.h"
#include "tests/support/test_unit.h"
#include <QDir>
#include <QProcess>

namespace kib::test {
namespace {

/// Runs a script by handing the tool that asked the layer named after the script, as a block script does.
class BlockScripts : public TTechnology {
public:
    // Answers a run request at once: the layer is set on the sender before the call returns, so
    // the exporter can go on reading it as if a real script had filled it.
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        if (message.FMessage != tm_Run)
            return TTechnology::HandleMessage(message, handled);
        handled = true;
        ran << message.GetText();
        // The full message text is the key, so a layer must be named "KOM.ryn" and not "KOM". For
        // a script without a layer, the result of the failed lookup is passed on as it is.
        if (TElement* tool = message.FSender)
            tool->SetPropertyByName("WorkEntity", Value(layers->FindElementName(message.GetText())));
    }

    // Grows over all runs of a test; a test that counts the scripts of a single run has to clear
    // it first.
    QStringList ran;
    Owned<TOwnerEntity> layers = New<TOwnerEntity>();
};

/// What xmllint reads at the path of the file, or its complaint.
QString XmllintReads(const QString& path, const QString& xpath)
{
    QProcess xmllint;
    xmllint.start("xmllint", {"--xpath", xpath, path});
    xmllint.waitForFinished();
    // Errors are appended to the normal output, so a file that can't be parsed fails the
    // comparison with the complaint in view. Trimming drops the line end that xmllint prints.
    return QString::fromUtf8(xmllint.readAllStandardOutput() + xmllint.readAllStandardError()).trimmed();
}

// A whole cartography element on one line. Tests count it in the output as an exact string, so a
// copy that changed a character, the dollar sign included, would be noticed.
const QString kKBO = R"(<KBO BOD_DRUH="1"><BOD_OBRAZ><MB><B S="1$2"/></MB></BOD_OBRAZ></KBO>)";

// Holds an inserting tool that is ready to run except for its source file, which each test writes
// for itself.
class InsertKZL : public PlanTest {
protected:
    void SetUp() override
    {
        RegisterExchange();
        world.world->SetMainTool(scripts);
        // The forest comes from reading a one-stand plan with the plan reader, so the tool works
        // on a model built the way an import builds it. The lookups below rely on this plan
        // holding enterprise 7, department 12 and unit A.
        const auto reader = Reader(OneStand("<PSK PSK='1'>" + Polygon(Ring(10, 20, 10)) + "</PSK>"));
        reader->DoIt();
        tool->FForestModel = reader->FLHCModel;
        Tgis_ForestModel& forest = Forest();
        // Three squares with sides 100, 50 and 20 share a corner, so each unit lies inside the one
        // above it. Release gives up ownership of each shape to the unit that receives it.
        forest.GetLHCCislo(7)->SetGeometry(RingArea(Square(0, 0, 100)).Release());
        forest.GetOddeleniCislo(12)->SetGeometry(RingArea(Square(0, 0, 50)).Release());
        forest.GetDilecName("A")->SetGeometry(RingArea(Square(0, 0, 20)).Release());
        tool->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KZL.dtd"));
        tool->FFileName = folder.Path("out.xml");
        tool->FSourceFileName = folder.Path("source.xml");
        // Ties each block to a script of the same name: "KOM" sets ImportKOMScript to "KOM.ryn",
        // which is also the layer name that the script tool searches for.
        for (const char* block : {"LHC", "KOM", "VOD", "VRS", "LS", "REV", "KAT", "PAR", "SKP", "ZRO", "HOP"})
            tool->SetPropertyByName(QString("Import%1Script").arg(block), QString(block) + ".ryn");
    }

    /// A layer that the script of `block` hands back, with lines of these groups.
    TEntity& Lines(const QString& script, const std::vector<int>& groups)
    {
        auto* layer = scripts->layers->Add<TPolyLineCollection>();
        layer->SetName(script);
        // Each line is shifted by one to the right so that no two coincide: the first runs from
        // (1,2) to (3,4), the second from (2,2) to (4,4). The group is what the exporter has to
        // tell the lines apart by.
        for (int index = 0; const int group : groups) {
            const Path path = {{1.0 + index, 2}, {3.0 + index, 4}};
            ++index;
            auto* line = AddShape(*layer, *NewPolyLine(path));
            line->SetGroup(group);
        }
        return *layer;
    }

    void Source(const QStringList& lines, TextEncoding encoding = TextEncoding::Windows1250) const
    {
        // Lines end in CR LF, and one more follows the last line, so even a single empty string
        // gives a file that is not zero bytes long.
        folder.Write("source.xml", EncodeText(lines.join("\r\n") + "\r\n", encoding));
    }

    QStringList Output(const QString& path = {}) const
    {
        QStringList lines;
        // Trimming makes the comparisons independent of indentation. Tests that care about leading
        // blanks or about the encoding call ReadLines themselves.
        for (const QString& line : ReadLines(path.isEmpty() ? tool->FFileName : path))
            lines << line.trimmed();
        return lines;
    }

    const Owned<BlockScripts> scripts = New<BlockScripts>();
    const Owned<TInsertKZLToXML> tool = New<TInsertKZLToXML>();
};

// Covers the line classifier on its own: it gives a number for the kind of tag and the first
// attribute's value as text and as a number.
TEST_F(InsertKZL, ClassifiesALineByItsFirstTag)
{
    struct Case {
        QString line;
        int kind;
        QString ids;
        int idi;
    };
    // The identifying attribute has to come first: with LHC_NAZ in front, the LHC line gets kind 0
    // although its value "x" is still returned. A value that is no number, such as "A", gives 0 as
    // the number. KBO returns no text even though it has an attribute. Leading blanks and a tab
    // after the tag name are accepted.
    const Case cases[] = {
        {R"(  <LHC LHC_KOD="1234" LHC_NAZ="x">)", 1, "1234", 1234},
        {R"(<LHC LHC_NAZ="x" LHC_KOD="1234">)", 0, "x", 0},
        {"<ODD\tODD=\"12\">", 2, "12", 12},
        {R"(<DIL DIL="A">)", 3, "A", 0},
        {R"(<KBO BOD_DRUH="1">)", 4, "", 0},
        {"<CES_OBRAZ>", 5, "", 0},
        {"<VRS>", 6, "", 0},
        {"<POR POR=\"a\">", 0, "", 0},
        {"no tag", 0, "", 0},
    };
    for (const Case& c : cases) {
        QString ids;
        // Starts at -1, so a call that left the number unset would fail where 0 is expected.
        int idi = -1;
        EXPECT_EQ(TInsertKZLToXML::GetElementAndID(c.line, ids, idi), c.kind) << c.line.toStdString();
        EXPECT_EQ(ids, c.ids) << c.line.toStdString();
        EXPECT_EQ(idi, c.idi) << c.line.toStdString();
    }
}

// Follows a full insertion: each unit's outline lands directly behind its opening tag, and the map
// blocks go between the last department and the first KBO.
TEST_F(InsertKZL, InsertsTheOutlinesBehindTheirTagsAndTheBlocksBeforeTheCartography)
{
    // Group 2100 becomes a CES object and 2200 a PRU object, while 7 belongs to neither and gives
    // no object.
    Lines("KOM.ryn", {2100, 2200, 7});
    Lines("ZRO.ryn", {1, 2});
    Source({R"(<?xml version="1.0" encoding="Windows-1250" ?>)", R"(<!DOCTYPE KZL SYSTEM "out.dtd">)",
            "<DATAISLH>", R"(<LHC LHC_KOD="7" LHC_NAZ="Žďár &amp; okolí">)", R"(<ODD ODD="12">)",
            R"(<DIL DIL="A">)", "</DIL>", "</ODD>", kKBO, kKBO, "</LHC>", "</DATAISLH>"});
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0) << world.prompt.Texts().join('|').toStdString();
    const QStringList out = Output();
    EXPECT_EQ(out[1], R"(<!DOCTYPE KZL SYSTEM "out.dtd">)");
    EXPECT_EQ(out[3], R"(<LHC LHC_KOD="7" LHC_NAZ="Žďár &amp; okolí">)");
    EXPECT_EQ(out[4], "<LHC_OBRAZ>");
    // Gives the line behind the first match. If the line is missing, indexOf returns -1 and the
    // result is the first line of the file, which is no outline tag, so the check fails.
    const auto after = [&](const QString& line) { return out[out.indexOf(line) + 1]; };
    EXPECT_EQ(after(R"(<ODD ODD="12">)"), "<ODD_OBRAZ>");
    EXPECT_EQ(after(R"(<DIL DIL="A">)"), "<DIL_OBRAZ>");
    const QString text = out.join(' ');
    // The output is joined with blanks so that one pattern can check the order across lines:
    // closing tags, then CES, PRU, and a KZL block with two ZRO, and KBO directly behind it.
    EXPECT_TRUE(text.contains(QRegularExpression(R"(</DIL_OBRAZ> </DIL> </ODD> <CES CES_ZNACKA="[^"]*">.*)"
                                                 R"(<PRU .*<KZL> <ZRO .*<ZRO .*</KZL> <KBO )")))
        << text.toStdString();
    // Two lines from the KOM layer plus two from ZRO make four; a fifth would mean that group 7
    // had been written.
    EXPECT_EQ(out.count("<ML> <L>"), 4);
    EXPECT_EQ(out.count(R"(<KBO BOD_DRUH="1"><BOD_OBRAZ><MB><B S="1$2"/></MB></BOD_OBRAZ></KBO>)"), 2);
    EXPECT_EQ(scripts->ran.first(), "LHC.ryn");
    EXPECT_TRUE(scripts->ran.contains("HOP.ryn"));
    // Exit code 0 means that the file is valid against this schema, whatever its own DOCTYPE
    // names.
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", "--dtdvalid",
                                            SourcePath("runtime/files/Schema/KZL.dtd"), tool->FFileName}),
              0);
}

// Notepad saves as "Unicode" in UTF-16 and as "UTF-8" with the byte-order mark: the copy reads as the source's text
// and goes out in UTF-8 with the mark, which readers take before the declaration.
TEST_F(InsertKZL, ASourceThatAnEditorSavedWithItsByteOrderMarkIsCopiedAsItsText)
{
    const QStringList source = {R"(<?xml version="1.0" encoding="Windows-1250" ?>)",
                                R"(<!DOCTYPE KZL SYSTEM "out.dtd">)",
                                "<DATAISLH>",
                                R"(<LHC LHC_KOD="7" LHC_NAZ="Žďár &amp; okolí">)",
                                R"(<ODD ODD="12">)",
                                R"(<DIL DIL="A">)",
                                "</DIL>",
                                "</ODD>",
                                kKBO,
                                "</LHC>",
                                "</DATAISLH>"};
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8}) {
        Source(source, encoding);
        tool->DoIt();
        ASSERT_EQ(tool->FError, 0) << int(encoding) << world.prompt.Texts().join('|').toStdString();
        // Preset to an encoding that is not expected, so the check below fails if reading doesn't
        // report one.
        TextEncoding written = TextEncoding::Windows1250;
        const QStringList out = ReadLines(tool->FFileName, &written);
        EXPECT_EQ(written, TextEncoding::Utf8) << int(encoding);
        // The source's declaration named Windows-1250, which the copy's bytes are not.
        EXPECT_EQ(out[0], R"(<?xml version="1.0" encoding="UTF-8" ?>)") << int(encoding);
        // Compared without trimming: copied lines must keep their text exactly, whereas the
        // inserted lines further down are indented and are trimmed before comparison.
        EXPECT_EQ(out.mid(1, 3), source.mid(1, 3)) << int(encoding);
        // An independent parser has to read the accented name, which works only if the declaration
        // and the actual bytes agree.
        EXPECT_EQ(XmllintReads(tool->FFileName, "string(//LHC/@LHC_NAZ)"), "Žďár & okolí") << int(encoding);
        EXPECT_EQ(out[4].trimmed(), "<LHC_OBRAZ>") << int(encoding);
        EXPECT_EQ(out[out.indexOf(R"(<DIL DIL="A">)") + 1].trimmed(), "<DIL_OBRAZ>") << int(encoding);
        EXPECT_TRUE(out.join(' ').contains(QRegularExpression(R"(<KZL>.*</KZL>\s+<KBO )")))
            << out.join('|').toStdString();
        EXPECT_EQ(DocumentDamage(tool->FFileName, "DATAISLH"), std::nullopt) << int(encoding);
    }
    // An exchange file that says it is in UTF-16 says of the copy that it is in UTF-8, which a reader holds it to.
    QStringList declared = source;
    // Written in lower case and without the blank before the end, to show that just the encoding
    // name is replaced and the rest of the declaration keeps its form.
    declared[0] = R"(<?xml version="1.0" encoding="utf-16"?>)";
    Source(declared, TextEncoding::Utf16LE);
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0);
    const QStringList out = ReadLines(tool->FFileName);
    EXPECT_EQ(out[0], R"(<?xml version="1.0" encoding="UTF-8"?>)");
    EXPECT_EQ(out.mid(1, 3), source.mid(1, 3));
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", tool->FFileName}), 0);
}

// Beside a schema that a colleague shares read-only, the output is not written: it and the schema stay.
TEST_F(InsertKZL, AReadOnlySchemaBesideTheOutputKeepsBothAsTheyWere)
{
    Lines("KOM.ryn", {2100});
    Source({R"(<?xml version="1.0" encoding="Windows-1250" ?>)", "<DATAISLH>", R"(<LHC LHC_KOD="7">)",
            R"(<ODD ODD="12">)", R"(<DIL DIL="A">)", "</DIL>", "</ODD>", "</LHC>", "</DATAISLH>"});
    // In Qt's permission value each hex digit stands for one class of user, with 4 for read, 2 for
    // write and 1 for execute. The folder and the old output are open to everyone, so what blocks
    // the run is the schema with its 4s. The modes are set after the files are written, since a
    // read-only file could not be filled.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    folder.Write("out.xml", "previous output");
    folder.Write("out.dtd", "previous schema");
    ASSERT_TRUE(QFile::setPermissions(folder.Path("out.xml"), QFile::Permissions(0x6666)));
    ASSERT_TRUE(QFile::setPermissions(folder.Path("out.dtd"), QFile::Permissions(0x4444)));
    EXPECT_EQ(RunBoundByAccessRights(*tool), 0) << kNotRefused;
    EXPECT_EQ(ReadBytes(folder.Path("out.xml")), "previous output");
    EXPECT_EQ(ReadBytes(folder.Path("out.dtd")), "previous schema");
}

// The model has unit A but not B, so the run must stop after copying has begun. Output and source
// are the same path here, so writing straight into the output would destroy the source.
TEST_F(InsertKZL, AFatalStopKeepsTheOlderOutputEvenWhenItIsTheSource)
{
    const QStringList source = {
        "<DATAISLH>", R"(<LHC LHC_KOD="7">)", R"(<ODD ODD="12">)", R"(<DIL DIL="B">)", "</DIL>", "</ODD>",
        "</LHC>",     "</DATAISLH>"};
    Source(source);
    tool->FFileName = tool->FSourceFileName;
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(world.prompt.Texts(), QStringList{"Osudná chyba! Dílec 12 B v modelu není!"});
    EXPECT_EQ(Output(), source);
    EXPECT_FALSE(QFile::exists(folder.Path("source.dtd"))) << "no schema beside a file that was not written";

    // The same stop one level higher: enterprise 8 is not in the model. The path is still shared,
    // so the four lines just written must remain.
    Source({"<DATAISLH>", R"(<LHC LHC_KOD="8">)", "</LHC>", "</DATAISLH>"});
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "Osudná chyba! LHC 8 v modelu není!");
    EXPECT_EQ(Output().size(), 4);
}

// A plan imported without its map has units but no outlines: the file is written without their images, it
// is valid, and the run says which are missing; a source without cartography gets no blocks, and says so.
TEST_F(InsertKZL, UnitsWithoutOutlinesAreWrittenWithoutImagesAndListed)
{
    // Takes the outlines away again but leaves the units, so each lookup succeeds and finds no
    // shape.
    Forest().GetLHCCislo(7)->SetGeometry(nullptr);
    Forest().GetOddeleniCislo(12)->SetGeometry(nullptr);
    Forest().GetDilecName("A")->SetGeometry(nullptr);
    const QStringList source = {R"(<?xml version="1.0" encoding="Windows-1250" ?>)",
                                R"(<!DOCTYPE KZL SYSTEM "out.dtd">)",
                                "<DATAISLH>",
                                R"(<LHC LHC_KOD="7" LHC_NAZ="Les">)",
                                R"(<ODD ODD="12">)",
                                R"(<DIL DIL="A">)",
                                "</DIL>",
                                "</ODD>",
                                "</LHC>",
                                "</DATAISLH>"};
    Source(source);
    tool->DoIt();
    // Missing outlines are reported but are no error: the output equals the source, its schema is
    // written beside it, and both gaps are gathered in a single message.
    EXPECT_EQ(tool->FError, 0);
    EXPECT_EQ(Output(), source);
    EXPECT_TRUE(QFile::exists(folder.Path("out.dtd")));
    EXPECT_EQ(QProcess::execute("xmllint", {"--noout", "--dtdvalid",
                                            SourcePath("runtime/files/Schema/KZL.dtd"), tool->FFileName}),
              0);
    ASSERT_EQ(world.prompt.Texts().size(), 1) << world.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(world.prompt.Texts()[0], "V mapě chybí obrysy, a tak nebyly zapsány jejich prvky _OBRAZ: LHC 7; "
                                       "oddělení 12; dílce 12A.\r\nZdroj nemá kartografii (KBO), před kterou se "
                                       "bloky KŽL vkládají: bloky KŽL nebyly zapsány.");
}

// Adds one more fault before each run without mending the script name, so each message shows which
// check comes first. The source is checked before the scripts, the schema also before the scripts,
// and the forest model before the schema.
TEST_F(InsertKZL, ChecksItsSetUpBeforeWriting)
{
    folder.Write("out.xml", "old");
    tool->SetPropertyByName("ImportVRSScript", QString());
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "Source XML missing!");
    Source({"<DATAISLH>", "</DATAISLH>"});
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "ImportVRSScript není definován!");
    // Kept in a local owner so that the empty schema outlives the runs that use it.
    const Owned<TDTDModel> empty = New<TDTDModel>();
    tool->SetDTD(empty);
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "DTD Error!");
    tool->FForestModel = nullptr;
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "ForestModel missing!");
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(Output(), QStringList{"old"});
}

// In repair mode the tool swaps a stretch of an already finished file instead of adding to it.
TEST_F(InsertKZL, RepairReplacesTheObjectsFromTheFirstCESToTheFirstVRS)
{
    Lines("KOM.ryn", {2100});
    const QString ces = R"(<CES CES_ZNACKA="old"><CES_OBRAZ><ML><L><B S="1$2"/></L></ML></CES_OBRAZ></CES>)";
    // The stretch covers both old CES lines and the PTK between them and the first VRS. The CES
    // behind the VRS lies outside it and has to survive.
    Source({"<DATAISLH>", R"(<LHC LHC_KOD="7" LHC_NAZ="a &lt; b">)", ces, ces, "<PTK/>", "<VRS>", "</VRS>",
            "<CES/>", "</LHC>", "</DATAISLH>"});
    tool->FRepairVODKOM = true;
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0) << world.prompt.Texts().join('|').toStdString();
    const QStringList out = Output();
    EXPECT_EQ(out.mid(0, 2), (QStringList{"<DATAISLH>", R"(<LHC LHC_KOD="7" LHC_NAZ="a &lt; b">)"}));
    EXPECT_FALSE(out.contains(ces));
    EXPECT_FALSE(out.contains("<PTK/>"));
    // The new KOM layer has one line of group 2100, so exactly one fresh object stands where the
    // old ones were.
    EXPECT_EQ(out.count("<ML> <L>"), 1);
    EXPECT_EQ(out.mid(out.indexOf("<VRS>")),
              (QStringList{"<VRS>", "</VRS>", "<CES/>", "</LHC>", "</DATAISLH>"}));

    folder.Write("out.xml", "old");
    // Without a CES before the VRS there is no stretch to replace, so the run fails and the older
    // output stays.
    Source({"<DATAISLH>", "<VRS>", "</VRS>", "</DATAISLH>"});
    tool->DoIt();
    EXPECT_EQ(tool->FError, 1);
    EXPECT_EQ(world.prompt.Texts().last(),
              "Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro KŽL, že?!");
    EXPECT_EQ(Output(), QStringList{"old"});
}

// Preparation needs no source file: the header comes from the tool's own fields, and the blocks
// from the scripts that are switched on.
TEST_F(InsertKZL, PreparationWritesTheEnterpriseBlockAlone)
{
    Lines("ZRO.ryn", {4, 5});
    // This layer is available but its block is not switched on; the list of scripts at the end
    // shows that PAR.ryn was not asked for.
    Lines("PAR.ryn", {8210});
    tool->FPreparing = true;
    tool->FPre_ZRO = true;
    tool->FLHC_KOD = 123;
    tool->FLHC_NAZ = "Les & pole";
    // The characters "?>" would close the processing instruction early. They come out parted by a
    // blank, and the line end doesn't break the instruction in two.
    tool->FISLH_version = "2.0?>\n";
    tool->DoIt();
    ASSERT_EQ(tool->FError, 0) << world.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(Output().value(1), "<?ISLH 2.0? > LHP $ ?>") << "a version that would end the instruction";
    QStringList tags;
    for (const QString& line : Output())
        tags << line.section(u' ', 0, 0);
    // Keeps the first appearance of each tag, so the list shows their order while the two ZRO
    // objects count once.
    tags.removeDuplicates();
    EXPECT_EQ(tags, (QStringList{"<?xml", "<?ISLH", "<!DOCTYPE", "<DATAISLH>", "<LHC", "<KZL>", "<ZRO",
                                 "<ZRO_OBRAZ>", "<ML>", "<B", "</L>", "</ZRO_OBRAZ>", "</ZRO>", "</KZL>",
                                 "</LHC>", "</DATAISLH>"}));
    EXPECT_TRUE(Output().join(' ').contains(R"(<LHC LHC_KOD="123" LHC_NAZ="Les &amp; pole" LHP_OD="")"))
        << Output().join(' ').toStdString();
    EXPECT_EQ(scripts->ran, QStringList{"ZRO.ryn"});
    // Validated against the schema that the run itself left beside the output, so that copy is
    // tested too.
    EXPECT_EQ(
        QProcess::execute("xmllint", {"--noout", "--dtdvalid", folder.Path("out.dtd"), tool->FFileName}), 0);

    // A letter that Windows-1250 lacks, which the instruction could hold only as a reference, is refused.
    const QStringList written = Output();
    tool->FISLH_version = "2.0 Ж";
    EXPECT_THROW(tool->DoIt(), XmlError);
    EXPECT_EQ(Output(), written);
    // A valid version again, so that the next run can fail on the missing script and not on this
    // letter.
    tool->FISLH_version = "2.0";

    tool->SetPropertyByName("ImportZROScript", QString());
    tool->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "ImportZROScript není definován!");
}

// Runs the plan writer at stages 0, 2 and 5 and checks which blocks each stage adds and where they
// stand.
TEST_F(InsertKZL, ThePlanWriterTakesTheEnterpriseBlocksStageByStage)
{
    Lines("KOM.ryn", {2100, 5});
    Lines("PRU.ryn", {2200});
    Lines("ZRO.ryn", {3});
    // A script may return a container with named collections instead of one layer. The line
    // collection stays empty, and no L_PAR tag is expected from it at any of the stages tested.
    auto& parcels = *scripts->layers->Add<TOwnerEntity>();
    parcels.SetName("PAR.ryn");
    parcels.Add<TPolyLineCollection>()->SetName("L_PAR");
    auto* areas = parcels.Add<TAreaCollection>();
    areas->SetName("P_PAR");
    AddShape(*areas, *RingArea(Square(0, 0, 5)).Release());
    auto& districts = *scripts->layers->Add<TOwnerEntity>();
    districts.SetName("REV.ryn");
    // One district with two neighbouring parts, 1 and 2, which show up as two LU tags inside the
    // REV of the last stage.
    auto* district = districts.Add<Tgis_LS>();
    district->SetGeometry(RingArea(Square(0, 0, 30)).Release());
    district->CreateLUName("1")->SetGeometry(RingArea(Square(0, 0, 10)).Release());
    district->CreateLUName("2")->SetGeometry(RingArea(Square(10, 0, 10)).Release());

    const Owned<TExportLHCtoXML> writer = New<TExportLHCtoXML>();
    writer->FFileName = folder.Path("plan.xml");
    writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KZL.dtd"));
    writer->FForestModel = tool->FForestModel;
    writer->SetPropertyByName("KZL", true);
    for (const char* block : {"LHC", "KOM", "PRU", "LS", "REV", "LU", "PAR", "SKP", "ZRO", "HOP"})
        writer->SetPropertyByName(QString("Import%1Script").arg(block), QString(block) + ".ryn");
    // Runs one stage, validates the file and returns the interesting tags in file order. The
    // script list is cleared first, so the checks after a call see the scripts of that stage
    // alone.
    const auto tags = [&](int stage) {
        writer->SetPropertyByName("KZL_ETAPA", stage);
        scripts->ran.clear();
        writer->DoIt();
        EXPECT_EQ(writer->FError, 0) << stage;
        EXPECT_EQ(QProcess::execute("xmllint",
                                    {"--noout", "--dtdvalid", folder.Path("plan.dtd"), writer->FFileName}),
                  0);
        QStringList found;
        for (const QString& line : ReadLines(writer->FFileName)) {
            // Reduces a line to its bare tag, so "<KZL>" becomes "<KZL". The list is matched
            // exactly, which keeps longer names that start alike out of the result. The closing
            // DIL tag is included to show that the blocks follow the units.
            const QString tag = line.trimmed().section(u' ', 0, 0).remove(u'>');
            if (QStringList{"<CES", "<PRU", "<KZL", "<REV", "<LU", "<P_PAR", "<L_PAR", "<ZRO", "</DIL"}
                    .contains(tag))
                found << tag.mid(1);
        }
        return found.join(' ');
    };
    EXPECT_EQ(tags(0), "/DIL KZL P_PAR");
    EXPECT_FALSE(scripts->ran.contains("LHC.ryn"));
    EXPECT_EQ(tags(2), "/DIL KZL P_PAR ZRO");
    EXPECT_EQ(scripts->ran.count("LHC.ryn"), 1);
    // The stages build up: 0 has parcels alone, 2 adds ZRO, and 5 adds CES, PRU and the district
    // with its parts. HOP stays out even here although its script is set.
    EXPECT_EQ(tags(5), "/DIL CES PRU KZL REV LU LU P_PAR ZRO");
    EXPECT_FALSE(scripts->ran.contains("HOP.ryn"));
}

// Adds a plan writer to the inserting fixture. The base SetUp has to run first because it fills
// the forest model that the writer borrows.
class CopyingWriter : public InsertKZL {
protected:
    void SetUp() override
    {
        InsertKZL::SetUp();
        writer->FFileName = folder.Path("plan.xml");
        writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
        writer->FForestModel = tool->FForestModel;
    }

    const Owned<TExportLHCtoXML> writer = New<TExportLHCtoXML>();
};

TEST_F(CopyingWriter, CopiesTheInventoryBlocksOfAnInventoryFile)
{
    // The inventory file holds elements to leave out (X, Y, Z) around the blocks to copy. The HOS
    // block has 5 lines and the IK block 20, so 25 lines are expected together.
    QStringList inventory = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<SPI>", "<X a=\"1\"/>"};
    QStringList blocks = {R"(<HOS HOS="1" NAZEV="Žďár">)"};
    for (int i = 0; i < 3; ++i)
        blocks << QString(R"(<TLT TLT="%1"/>)").arg(i);
    blocks << "</HOS>"
           << R"(<IK IK="2">)";
    for (int i = 0; i < 18; ++i)
        blocks << QString(R"(<VS VS="%1"/>)").arg(i);
    blocks << "</IK>";
    // The first five lines are the whole HOS block, so Y falls between two blocks and not into
    // one.
    inventory << blocks.mid(0, 5) << "<Y/>" << blocks.mid(5) << "<Z/>"
              << "</SPI>";
    folder.Write("spi.xml", inventory.join("\n").toUtf8());
    writer->SetPropertyByName("SPI", true);
    writer->SetPropertyByName("SPIXML", folder.Path("spi.xml"));
    writer->DoIt();
    EXPECT_EQ(writer->FError, 0);
    const QStringList out = Output(writer->FFileName);
    const qsizetype first = out.indexOf(blocks.first());
    ASSERT_GT(first, 0);
    EXPECT_EQ(out.mid(first, 25), blocks);
    // The enterprise closes directly behind the 25 copied lines, so Z was not taken along.
    EXPECT_EQ(out[first + 25], "</LHC>");

    // Saved by Notepad as "Unicode" or "Unicode big endian": the same blocks.
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        folder.Write("spi.xml", EncodeText(inventory.join("\r\n"), encoding));
        writer->DoIt();
        EXPECT_EQ(writer->FError, 0) << int(encoding) << world.prompt.Texts().join('|').toStdString();
        EXPECT_EQ(Output(writer->FFileName), out) << int(encoding);
    }

    // Letters of another encoding would be garbled: the older output stays.
    const QStringList older = Output(writer->FFileName);
    // The bytes are Windows-1250 while the declaration in the file still says UTF-8.
    folder.Write("spi.xml", ToWindows1250(inventory.join("\n")));
    writer->DoIt();
    EXPECT_EQ(writer->FError, 1);
    EXPECT_EQ(Output(writer->FFileName), older);

    // A letter cut in two by a line end is no letter of either line.
    QByteArray cut = inventory.join("\n").toUtf8();
    // C5 BD is the letter Ž in UTF-8. Inserting one byte further on puts the line end between its
    // two halves.
    cut.insert(cut.indexOf("\xC5\xBD") + 1, '\n');
    folder.Write("spi.xml", cut);
    writer->DoIt();
    EXPECT_EQ(writer->FError, 1);
    EXPECT_EQ(Output(writer->FFileName), older);

    // A file cut short, in a block, in one of its lines or between blocks, would give a block left open or
    // blocks in part; bytes that are no XML give nothing to take. Each is refused whole.
    const QByteArray whole = inventory.join("\n").toUtf8();
    // The second piece ends with "<VS VS", in the middle of a tag. The third holds the complete
    // HOS block, but the root element is still open.
    for (const QByteArray& wrong : {whole.left(whole.indexOf("<VS")), whole.left(whole.indexOf("<VS") + 6),
                                    whole.left(whole.indexOf("<Y/>")), QByteArray("\x03\x7A\x01\x01 \xFF\xFE\n\x1A")}) {
        folder.Write("spi.xml", wrong);
        writer->DoIt();
        EXPECT_EQ(writer->FError, 1) << wrong.right(20).toStdString();
        EXPECT_EQ(Output(writer->FFileName), older) << wrong.right(20).toStdString();
    }
}

// Copies a long source and puts the new line object in front of the first KLO that is already
// there.
TEST_F(CopyingWriter, InsertsTheLineObjectsBeforeTheFirstKLO)
{
    QStringList source = {"<DATAISLH>", R"(<LHC LHC_KOD="7">)"};
    // Two lines plus 497 comments, numbered 3 to 499, make 499, so the first KLO has index 499.
    // The six lines from there on must end the output unchanged.
    for (int i = 3; i < 500; ++i)
        source << QString("<!-- %1 -->").arg(i);
    source << R"(<KLO LIN_DRUH="1">)"
           << "</KLO>"
           << R"(<KLO LIN_DRUH="2">)"
           << "</KLO>"
           << "</LHC>"
           << "</DATAISLH>";
    Source(source);
    // The schema is placed beside the source under the source's name; after the run one stands
    // beside the output as plan.dtd.
    folder.Write("source.dtd", ReadLines(SourcePath("runtime/files/Schema/KIB.dtd")).join("\n").toUtf8());
    auto* lines = scripts->layers->Add<TPolyLineCollection>();
    lines->SetName("LIN_NEW");
    AddShape(*lines, *NewPolyLine(Path{{1, 2}, {3, 4}}));
    writer->FLayers = scripts->layers.Get();
    // Selects the layer by name from the container assigned above, so the name must match the one
    // given to the collection.
    writer->SetPropertyByName("KLONames", "LIN_NEW");
    writer->SetPropertyByName("InsertKLO", true);
    writer->SetPropertyByName("SourceFileName", tool->FSourceFileName);
    writer->SetPropertyByName("LevelSpaceString", "**");
    writer->DoIt();
    ASSERT_EQ(writer->FError, 0) << world.prompt.Texts().join('|').toStdString();
    const QStringList out = ReadLines(writer->FFileName);
    EXPECT_EQ(out.mid(0, 499), source.mid(0, 499));
    // An object two levels deep, with two characters for each level, starts behind four blanks,
    // although the level string is made of asterisks.
    EXPECT_TRUE(out[499].startsWith("    <KLO ")) << out[499].toStdString();
    EXPECT_EQ(out.mid(out.size() - 6), source.mid(499));
    EXPECT_TRUE(QFile::exists(folder.Path("plan.dtd")));

    // Saved by Notepad as "Unicode": copied as its text, in UTF-8 with the mark.
    source[2] = R"(<!-- Žďár -->)";
    Source(source, TextEncoding::Utf16LE);
    writer->DoIt();
    ASSERT_EQ(writer->FError, 0) << world.prompt.Texts().join('|').toStdString();
    TextEncoding written = TextEncoding::Windows1250;
    const QStringList unicode = ReadLines(writer->FFileName, &written);
    EXPECT_EQ(written, TextEncoding::Utf8);
    EXPECT_EQ(unicode.mid(0, 499), source.mid(0, 499));
    EXPECT_TRUE(unicode[499].startsWith("    <KLO ")) << unicode[499].toStdString();
    // Its declaration, kept from when it was in Windows-1250, names the copy's UTF-8.
    source.prepend(R"(<?xml version="1.0" encoding="windows-1250"?>)");
    Source(source, TextEncoding::Utf16LE);
    writer->DoIt();
    ASSERT_EQ(writer->FError, 0) << world.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(ReadLines(writer->FFileName)[0], R"(<?xml version="1.0" encoding="UTF-8"?>)");
    // With the declaration in front, xmllint reads the first comment, which shows that the renamed
    // encoding fits the bytes.
    EXPECT_EQ(XmllintReads(writer->FFileName, "string(//comment()[1])"), "Žďár");

    writer->SetPropertyByName("SourceFileName", folder.Path("none.xml"));
    writer->DoIt();
    EXPECT_EQ(world.prompt.Texts().last(), "Zdroj " + folder.Path("none.xml") + "neexistuje!");
}

TEST_F(CopyingWriter, TheLineObjectsSchemaGoesBesideTheirFileOnlyOnceTheFileIsWritten)
{
    Source(
        {"<DATAISLH>", R"(<LHC LHC_KOD="7">)", R"(<KLO LIN_DRUH="1">)", "</KLO>", "</LHC>", "</DATAISLH>"});
    folder.Write("source.dtd", ReadLines(SourcePath("runtime/files/Schema/KIB.dtd")).join("\n").toUtf8());
    writer->SetPropertyByName("InsertKLO", true);
    writer->SetPropertyByName("SourceFileName", tool->FSourceFileName);
    // A folder where the file should be: the copy is written aside and cannot take its place.
    writer->FFileName = folder.Path("taken.xml");
    ASSERT_TRUE(QDir().mkpath(writer->FFileName));
    // The writer throws here instead of setting its error field, and the schema must not have been
    // put in place before the file itself.
    EXPECT_ANY_THROW(writer->DoIt());
    EXPECT_FALSE(QFile::exists(folder.Path("taken.dtd")));
}

// Both copy their source line by line: a source that is no whole exchange file would be passed on as if it
// were one, and over the older output.
TEST_F(CopyingWriter, ASourceThatIsNoWholeExchangeFileIsRefusedAndLeavesTheOutputAsItWas)
{
    const QString whole = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<DATAISLH>\r\n"
                          "<LHC LHC_KOD=\"7\">\r\n<ODD ODD=\"12\">\r\n</ODD>\r\n<KLO LIN_DRUH=\"1\">\r\n"
                          "</KLO>\r\n</LHC>\r\n</DATAISLH>\r\n";
    struct Case {
        const char* what;
        QString source;
    };
    // The sources range from broken text to well-formed XML with the wrong root. The helper
    // appends a line end to each, so the case called empty is a file with just a line end.
    const Case cases[] = {
        {"cut in half", whole.left(whole.size() / 2)},
        {"cut before its last end tag", whole.left(whole.lastIndexOf("</DATAISLH>"))},
        {"of another format", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"},
        {"of another root", "<SPI>\r\n<KLO/>\r\n</SPI>\r\n"},
        {"with a second document behind it", whole + "<DATAISLH/>\r\n"},
        {"empty", ""},
    };
    folder.Write("source.dtd", ReadLines(SourcePath("runtime/files/Schema/KIB.dtd")).join("\n").toUtf8());
    writer->SetPropertyByName("InsertKLO", true);
    writer->SetPropertyByName("SourceFileName", tool->FSourceFileName);
    // Compared as the start of the message, so text after this sentence does not matter to the
    // test.
    const QString refused = "Soubor " + tool->FSourceFileName +
                            " je poškozený nebo to není výměnný soubor, a tak "
                            "nebyl doplněn.\r\n";
    for (const Case& c : cases) {
        // Inserting and repairing both have to refuse the source. The old output is written anew
        // before each run, so a run can't profit from what the one before it left.
        for (const bool repair : {false, true}) {
            Source({c.source});
            folder.Write("out.xml", "old");
            tool->FRepairVODKOM = repair;
            tool->DoIt();
            EXPECT_EQ(tool->FError, 1) << c.what;
            EXPECT_TRUE(world.prompt.Texts().last().startsWith(refused))
                << c.what << ": " << world.prompt.Texts().last().toStdString();
            EXPECT_EQ(Output(), QStringList{"old"}) << c.what;
        }
        folder.Write("plan.xml", "old");
        writer->DoIt();
        EXPECT_EQ(writer->FError, 1) << c.what;
        EXPECT_TRUE(world.prompt.Texts().last().startsWith(refused)) << c.what;
        EXPECT_EQ(Output(writer->FFileName), QStringList{"old"}) << c.what;
        // A refused source must not leave a schema behind for either tool.
        EXPECT_FALSE(QFile::exists(folder.Path("out.dtd")) || QFile::exists(folder.Path("plan.dtd")))
            << c.what;
    }
    // The undamaged source passes with the same writer settings, which shows that the refusals
    // came from the sources and not from the setup.
    Source({whole});
    tool->FRepairVODKOM = false;
    writer->DoIt();
    EXPECT_EQ(writer->FError, 0) << world.prompt.Texts().join('|').toStdString();
}

} // namespace
} // namespace kib::test
