#include "app/codelists/mensuration/felling_percentages.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/exchange/xml/xml_escaping.h"
#include "app/exchange/xml/xml_scanner.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/tree/all.h"
#include "app/gis/inventory/inventory_model.h"
#include "plan_fixture.h"
#include "platform/core/code_page.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "tests/support/test_unit.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace kib::test {
namespace {

class PlanWriter : public PlanTest {
protected:
    void SetUp() override
    {
        RegisterExchange();
        writer->FFileName = folder.Path("out.xml");
        writer->GetDTD()->LoadFromFile(SourcePath("runtime/files/Schema/KIB.dtd"));
    }

    void ReadMap(const QString& xml)
    {
        const auto reader = Reader(xml);
        reader->DoIt();
        writer->FForestModel = reader->FLHCModel;
        writer->FLayers = reader->FLayers;
    }

    /// Answers the reader's Error.
    int ReadTables(const QString& xml)
    {
        unit = nullptr;
        const auto reader = New<TLHC_XMLLoader>(Write(xml));
        reader->PripravLesniCelekZAdresare(plan.Folder());
        reader->DoIt();
        reader->UkonciLesniCelek();
        unit = UnitOn(plan.Folder());
        unit->nactiPrvniOddeleni();
        writer->FLesniCelek = unit.Get();
        writer->FVOQ = true;
        return reader->FError;
    }

    /// Imports the file's tables into the plan in that folder, and gives its unit with the first compartment
    /// read.
    Owned<TLesniCelek> ImportInto(const EmptyPlan& target, const QString& xml)
    {
        const auto reader = New<TLHC_XMLLoader>(Write(xml));
        reader->PripravLesniCelekZAdresare(target.Folder());
        reader->DoIt();
        reader->UkonciLesniCelek();
        EXPECT_EQ(reader->FError, 0);
        Owned<TLesniCelek> read = UnitOn(target.Folder());
        read->nactiPrvniOddeleni();
        return read;
    }

    /// Without indentation.
    QStringList Export(const QString& start = {})
    {
        writer->DoIt();
        QStringList lines;
        for (const QString& line : ReadLines(writer->FFileName)) {
            if (line.trimmed().startsWith(start))
                lines << line.trimmed();
        }
        return lines;
    }

    const PlanProgramFolder program;
    const EmptyPlan plan{PlanForm::Sqlite};
    Owned<TLesniCelek> unit;
    const Owned<TExportLHCtoXML> writer = New<TExportLHCtoXML>();
};

TEST_F(PlanWriter, MapAloneIsSortedByTheNumbersOfItsGroups)
{
    ReadMap(OneStand("<PSK PSK='950'/><PSK PSK='x'/><PSK PSK='500'/><PSK PSK='105a'/><PSK PSK='1'>" +
                     Polygon(Ring(10, 20, 10)) + "</PSK>"));
    const QString text = Export().join(' ');
    EXPECT_TRUE(
        text.contains(QRegularExpression(R"(<ODD ODD="12">.*<DIL DIL="A">.*<POR POR="a".*<PSK PSK="1".*)"
                                         R"(<BZL BZL="105a".*GERROR.*<JP JP="500".*<OP OP="950")")))
        << text.toStdString();
    // The text GERROR marks the groups without an outline, which the file's own DTD allows.
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", writer->FFileName}), 0);
    EXPECT_EQ(Export("<B ").size(), 5);
    EXPECT_EQ(Export("<B ").last(), R"(<B S="20.000000$10.000000"/>)");
    EXPECT_EQ(writer->FError, 0);

    writer->SetPropertyByName("JPValue", 50);
    EXPECT_EQ(Export().size(), 4);
    EXPECT_EQ(world.prompt.Texts(), QStringList{"chybně definovaná mez BZL 100 JP 50 OP 900"});
}

/// The file's schema goes beside it under its name, which the DOCTYPE names: a name that holds a quote, a blank,
/// a Czech letter, '%' or '#' still gives a file that a reader takes, and that names, as an address, the schema
/// that is there; so does one that holds letters which the file's code page lacks. Another name stands as it is.
TEST_F(PlanWriter, AFileOfAnyNameNamesItsSchemaSoThatItReads)
{
    ReadMap(OneStand("<PSK PSK='1'>" + Polygon(Ring(10, 20, 10)) + "</PSK>"));
    for (const QString name : {"Plán \"Jedle\".xml", "Jedle's.xml", "Jedle's \"1\" & 20%.xml", "Plán ① 森.xml",
                               "Plán Žďár.xml", "plan 2025.xml", "Žďár.xml", "20%.xml", "Porost#3.xml",
                               "LHP_2025-(1)+a.xml"}) {
        writer->FFileName = folder.Path(name);
        const QStringList doctype = Export("<!DOCTYPE");
        ASSERT_EQ(doctype.size(), 1);
        EXPECT_EQ(QUrl::fromPercentEncoding(doctype[0].section(u'"', 1, 1).toUtf8()), ChangeFileExt(name, ".dtd"));
        // xmllint finds a schema beside a file whose own name holds a quote only by the file's address.
        const QString address = QUrl::fromLocalFile(writer->FFileName).toString(QUrl::FullyEncoded);
        EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", address}), 0) << name.toStdString();
    }
    EXPECT_EQ(Export("<!DOCTYPE"), QStringList{R"(<!DOCTYPE DATAISLH SYSTEM "LHP_2025-(1)+a.dtd">)"});
}

/// Scripts set the versions of the header's instruction and comment: whatever they hold, the file stays one
/// that a reader takes, with one piece of markup to a line, and an ordinary version stands as it is.
TEST_F(PlanWriter, VersionsInTheHeaderKeepTheFileWellFormed)
{
    ReadMap(OneStand("<PSK PSK='1'>" + Polygon(Ring(10, 20, 10)) + "</PSK>"));
    struct Case {
        QString version, instruction, comment;
    };
    const Case cases[] = {
        {"2.0", "ISLH 2.0 LHP $ ", " KIB xml ver.2.0 "},
        {"a\"<b>&c", "ISLH a\"<b>&c LHP $ ", " KIB xml ver.a\"<b>&c "},
        {"1 ?> <LHC/> <?x", "ISLH 1 ? > <LHC/> <?x LHP $ ", " KIB xml ver.1 ?> <LHC/> <?x "},
        {"1 --> <LHC/> <!-- ---", "ISLH 1 --> <LHC/> <!-- --- LHP $ ",
         " KIB xml ver.1 - -> <LHC/> <!- - - - - "},
        {"1\r\n2\n3\r4\x01", "ISLH 1 2 3 4 LHP $ ", " KIB xml ver.1 2 3 4 "},
    };
    for (const Case& c : cases) {
        writer->SetPropertyStringByName("ISLH_version", c.version);
        writer->SetPropertyStringByName("xmlVersion", c.version);
        writer->DoIt();
        EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", writer->FFileName}), 0)
            << c.version.toStdString();
        QStringList lines = ReadLines(writer->FFileName);
        EXPECT_TRUE(lines.size() > 4 && lines[4].trimmed().startsWith("<DATAISLH"))
            << lines.join('|').toStdString();

        QFile file(writer->FFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString instruction, comment;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isProcessingInstruction())
                instruction = xml.processingInstructionTarget().toString() + ' ' +
                              xml.processingInstructionData().toString();
            if (xml.isComment())
                comment = xml.text().toString();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " in " << c.version.toStdString();
        EXPECT_EQ(instruction, c.instruction);
        EXPECT_EQ(comment, c.comment);
    }

    // A letter that Windows-1250 lacks would become a reference, which neither markup reads back: the file
    // would hold another version for every reader. It is refused, and the last export stays.
    const QByteArray last = ReadBytes(writer->FFileName);
    for (const char* changed : {"ISLH_version", "xmlVersion"}) {
        writer->SetPropertyStringByName("ISLH_version", "2.0");
        writer->SetPropertyStringByName("xmlVersion", "2.0");
        writer->SetPropertyStringByName(changed, "2.0 Ж");
        try {
            writer->DoIt();
            ADD_FAILURE() << changed << " with a letter that the file's code page lacks was written";
        } catch (const XmlError& error) {
            EXPECT_EQ(error.Text(),
                      "Text \"2.0 Ж\" nelze zapsat do hlavičky souboru: kódování souboru nemá všechny jeho znaky.");
        }
        EXPECT_EQ(ReadBytes(writer->FFileName), last) << changed;
    }
}

TEST_F(PlanWriter, WritesTheDrawing)
{
    ReadMap(OneStand({}, R"(<KLO LIN_DRUH="7" LIN_BARVA="3"><L><B S="2$1"/><B S="4$3"/></L></KLO>
        <KLO LIN_DRUH="12"><L><B S="2$1"/></L></KLO><KBO BOD_UHELZN="7"><B S="1130000$640000"/></KBO>
        <KTO TXT_STYL="2" TXT_UHEL="-1" TEXT="a &amp; b"><B S="20$10"/></KTO>)"));
    for (const auto& [name, value] : {std::pair("KLONames", "none,LIN_SLU"),
                                      {"KBONames", "PNT_SLU"},
                                      {"KTONames", "TXT_TXT"},
                                      {"KLO_ChangeGroup", "12,x"},
                                      {"KLO_DefaultDruh", "1"}})
        writer->SetPropertyStringByName(name, value);

    EXPECT_EQ(Export("<K"),
              (QStringList{R"(<KBO BOD_DRUH="0" BOD_BARVA="0" BOD_ZNACKA="0" BOD_UHELZN="0.72">)",
                           R"(<KLO LIN_DRUH="7" LIN_BARVA="3" LIN_ZNACKA="0">)",
                           R"(<KLO LIN_DRUH="1" LIN_BARVA="" LIN_ZNACKA="">)",
                           R"(<KTO TXT_STYL="2" TXT_UHEL="5.28" TEXT="a &amp; b">)"}));
    EXPECT_EQ(writer->FErrorText, " ! KLO none not exists !");
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", writer->FFileName}), 0);
    EXPECT_EQ(Export("<MB>").last(), R"(<MB> <B S="20.000000$10.000000"/> </MB>)");

    writer->SetPropertyByName("WGS84", true);
    EXPECT_TRUE(Export("<MB>").first().contains(QRegularExpression(R"("1\d\.\d{6}\$49\.\d{6}")")));
}

TEST_F(PlanWriter, IncompleteExportSetsError)
{
    ReadTables(OneStand("<PSK PSK='1'/>"));
    ReadMap(OneStand({}).replace("DIL=\"A\"", "DIL=\"B\""));
    // The plan's A ends where the map misses it; the map's B, which the plan lacks, follows with its stand.
    EXPECT_EQ(Export("</"), (QStringList{"</DIL>", "</POR>", "</DIL>", "</ODD>", "</LHC>", "</DATAISLH>"}));
    EXPECT_EQ(std::pair(writer->FError, writer->FErrorText), std::pair(1, QString(" ! G DIL Error: 12A !")));
    EXPECT_FALSE(ZasobyBezKury);

    writer->SetDTD(nullptr);
    EXPECT_EQ(Export().size(), 4);
    EXPECT_EQ(writer->FError, 1);
}

TEST_F(PlanWriter, ABreakLeavesTheFileAsItWasAndSaysSo)
{
    ReadTables(OneStand("<PSK PSK='1'/>"));
    ReadMap(OneStand("<PSK PSK='1'/>"));
    folder.Write("out.xml", "previous export");
    folder.Write("out.dtd", "previous schema");
    writer->SetBreak(true);
    writer->DoIt();
    EXPECT_EQ(std::pair(writer->FError, writer->FErrorText),
              std::pair(1, QString(" ! Export přerušen uživatelem před oddělením 12 !")));
    EXPECT_EQ(ReadBytes(writer->FFileName), "previous export");
    // So is the earlier file's schema, and a first export broken off leaves no schema of a file not there.
    EXPECT_TRUE(ReadBytes(folder.Path("out.dtd")) == "previous schema") << "the earlier file's schema is replaced";
    EXPECT_FALSE(writer->BreakWork()) << "the break ends with the run that heard it";
    writer->FFileName = folder.Path("first.xml");
    writer->SetBreak(true);
    writer->DoIt();
    EXPECT_EQ(writer->FError, 1);
    EXPECT_FALSE(FileExists(folder.Path("first.xml")));
    EXPECT_FALSE(FileExists(folder.Path("first.dtd"))) << "a schema of a file that is not there";

    // The whole export puts its schema beside it.
    writer->DoIt();
    EXPECT_EQ(writer->FError, 0);
    EXPECT_TRUE(ReadLines(folder.Path("first.dtd")) == ReadLines(SourcePath("runtime/files/Schema/KIB.dtd")));
}

// An export beside a schema that a colleague shares read-only is refused before it writes: the export and its
// schema stay as they were, not a new export beside the old schema.
TEST_F(PlanWriter, AReadOnlySchemaBesideTheExportKeepsBothAsTheyWere)
{
    ReadTables(OneStand("<PSK PSK='1'/>"));
    ReadMap(OneStand("<PSK PSK='1'/>"));
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    folder.Write("out.xml", "previous export");
    folder.Write("out.dtd", "previous schema");
    ASSERT_TRUE(QFile::setPermissions(folder.Path("out.xml"), shared));
    ASSERT_TRUE(QFile::setPermissions(folder.Path("out.dtd"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(RunBoundByAccessRights(*writer), 0) << kNotRefused;
    EXPECT_EQ(ReadBytes(folder.Path("out.xml")), "previous export");
    EXPECT_EQ(ReadBytes(folder.Path("out.dtd")), "previous schema");
}

// The schema belongs to the export: a disk with room for the new export but not for its schema keeps the earlier
// export with its own schema, not the new export beside a schema that it may not fit.
TEST_F(PlanWriter, ASchemaThatFindsNoRoomKeepsTheExportAndItsSchemaAsTheyWere)
{
    ReadTables(OneStand("<PSK PSK='1'/>"));
    ReadMap(OneStand("<PSK PSK='1'/>"));
    writer->DoIt();
    ASSERT_EQ(writer->FError, 0);
    const qint64 exportSize = ReadBytes(writer->FFileName).size();
    writer->GetDTD()->FDTD.append("<!-- " + QString(int(exportSize) + 4096, u'x') + " -->");
    folder.Write("out.xml", "previous export");
    folder.Write("out.dtd", "previous schema");
    {
        const FullDisk full(static_cast<unsigned long long>(exportSize) + 1024);
        EXPECT_THROW(writer->DoIt(), FileError);
    }
    EXPECT_EQ(writer->FError, 1);
    EXPECT_EQ(ReadBytes(folder.Path("out.xml")), "previous export");
    EXPECT_EQ(ReadBytes(folder.Path("out.dtd")), "previous schema");
}

/// Through the event pump of the running work, as a user's click on "Přerušit" comes.
TEST_F(PlanWriter, AClickInTheProgressWindowBreaksTheExportOffWhileOtherInputWaits)
{
    ReadTables(OneStand("<PSK PSK='1'/>"));
    ReadMap(OneStand("<PSK PSK='1'/>"));
    folder.Write("out.xml", "previous export");
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    const BreakByClick click(*writer);
    TTool::WhenBreakHeard(*giver, {Ref<TTool>(writer.Get())}, [&heard] { ++heard; });
    writer->DoIt();
    EXPECT_EQ(heard, 1) << "whoever gave the break is told of the stop";
    EXPECT_TRUE(click.OnlyTheButtonWasServed());
    EXPECT_EQ(writer->FError, 1);
    EXPECT_EQ(ReadBytes(writer->FFileName), "previous export");

    // The break ends with the run that heard it: the same writer's next export is whole.
    EXPECT_FALSE(writer->BreakWork());
    writer->DoIt();
    EXPECT_EQ(writer->FError, 0);
    EXPECT_THAT(ReadBytes(writer->FFileName).toStdString(), testing::HasSubstr("PSK=\"1\""));
}

TEST_F(PlanWriter, AClickInTheProgressWindowBreaksTheReadingOfTablesOffAndLeavesThemAsTheyWere)
{
    ASSERT_EQ(ReadTables(OneStand("<PSK PSK='1'/>")), 0);
    unit = nullptr;
    const QStringList before = UnitOn(plan.Folder())->SeznamOddeleni()->CreateStringList();
    ASSERT_EQ(before.size(), 1);
    WriteMadeUpPlan(folder.Path("big.xml"), 10);
    const auto reader = New<TLHC_XMLLoader>(folder.Path("big.xml"));
    reader->PripravLesniCelekZAdresare(plan.Folder());
    const Owned<TElement> giver = New<TElement>();
    int heard = 0;
    const BreakByClick click(*reader);
    TTool::WhenBreakHeard(*giver, {Ref<TTool>(reader.Get())}, [&heard] { ++heard; });
    reader->DoIt();
    EXPECT_EQ(heard, 1) << "whoever gave the break is told of the stop";
    // The timer may run once the reading is over, as it ends with a line in the protocol.
    EXPECT_EQ(click.other.text(), "");
    reader->UkonciLesniCelek();
    EXPECT_EQ(reader->FError, 1);
    EXPECT_EQ(UnitOn(plan.Folder())->SeznamOddeleni()->CreateStringList(), before);
    EXPECT_TRUE(world.prompt.ProtocolLines().contains("Načítání souboru " + folder.Path("big.xml") +
                                                      " bylo přerušeno, plán zůstal, jak byl."));

    // The break ends with the run that heard it: the same reader's next reading is whole.
    EXPECT_FALSE(reader->BreakWork());
    reader->PripravLesniCelekZAdresare(plan.Folder());
    reader->DoIt();
    reader->UkonciLesniCelek();
    EXPECT_EQ(reader->FError, 0);
    EXPECT_EQ(UnitOn(plan.Folder())->SeznamOddeleni()->CreateStringList().size(), 10);

    // The map is read into emptied layers: there the same click cannot break it off.
    const auto mapReader = MapReader(*data, folder.Path("big.xml"));
    const BreakByClick late(*mapReader);
    mapReader->DoIt();
    EXPECT_EQ(mapReader->FError, 0);
    EXPECT_EQ(Forest().Compartments().size(), 10u);
}

/// The plan finds a compartment by its number alone, so the rows of a second compartment of a number would
/// not be read back: a file that has one is refused, before any of its compartments reaches the plan.
TEST_F(PlanWriter, AFileWithACompartmentTwiceLeavesThePlanAsItWas)
{
    ASSERT_EQ(ReadTables(OneStand("<PSK PSK='1'/>")), 0);
    unit = nullptr;
    const QStringList before = UnitOn(plan.Folder())->SeznamOddeleni()->CreateStringList();
    const QString twice = R"(<DATAISLH><LHC LHC_KOD="7"><ODD ODD="3"><DIL DIL="A"><POR POR="a"><PSK PSK="1"/>)"
                          R"(</POR></DIL></ODD><ODD ODD="5"/><ODD ODD="3"><DIL DIL="B"><POR POR="a">)"
                          R"(<PSK PSK="2"/></POR></DIL></ODD></LHC></DATAISLH>)";
    EXPECT_EQ(ReadTables(twice), 1);
    EXPECT_EQ(world.prompt.Texts().last(), "Soubor " + folder.Path("plan.xml") +
                                               " nebyl načten.\r\nOddělení 3 je v souboru vícekrát. Plán může "
                                               "mít každé číslo oddělení jen jednou.");
    EXPECT_EQ(unit->SeznamOddeleni()->CreateStringList(), before);

    // Compartment 0 stands for no compartment where the plan is read, and a negative number has no place in its
    // list: both are refused as well, with the compartments before them.
    for (const char* number : {"0", "-4"}) {
        const QString wrong = QString(R"(<DATAISLH><LHC LHC_KOD="7"><ODD ODD="3"><DIL DIL="A"><POR POR="a">)"
                                      R"(<PSK PSK="1"/></POR></DIL></ODD><ODD ODD="%1"><DIL DIL="B"><POR POR="a">)"
                                      R"(<PSK PSK="2"/></POR></DIL></ODD></LHC></DATAISLH>)")
                                  .arg(number);
        EXPECT_EQ(ReadTables(wrong), 1) << number;
        EXPECT_EQ(world.prompt.Texts().last(),
                  "Soubor " + folder.Path("plan.xml") + " nebyl načten.\r\nOddělení " + number +
                      " nelze převzít do plánu: číslo oddělení musí být kladné.");
        EXPECT_EQ(unit->SeznamOddeleni()->CreateStringList(), before) << number;
    }
}

TEST_F(PlanWriter, TablesTakeEveryLevelAndGiveItBack)
{
    ReadTables(OneStand(
        R"(<KAT KATEGORIE="21"/><PSK PSK="1" PSK_P="2"><ETZ ETAZ="1" VEK="80" ZAL_DRUH="1" ZAL_P="1.5">
        <ZAL ZAL_DR="SM" ZAL_DR_P="30"/><ZAL ZAL_DR="BK" ZAL_DR_P="70"/>
        <DRV DR_ZKR="SM" ZAST="100" DR_ZAS_HA="300"><POS POSKOZ_D="2" POSKOZ_R="3"/></DRV></ETZ></PSK>
        <JP JP="501"/><OP OP="901"/>)"));
    EXPECT_EQ(unit->LHC()->FLHC_NAZ, "Žďár & okolí");
    TEtaz& storey = *unit->LHC()->Oddeleni()->Storeys().at(0);
    EXPECT_DOUBLE_EQ(storey.GetZAL_P(), 1.5);
    EXPECT_DOUBLE_EQ(storey.ZalesneniMN()->PrvekPodleHodnotyProperty("ZAL_DR", "SM")->FZAL_P, 0.45);
    EXPECT_GT(storey.Rows().at(0)->GetPropertyIntByName("DR_ZAS_HA"), 300) << "kept over bark";

    const QString text = Export().join(' ');
    for (const char* piece :
         {R"(KATEGORIE="21")", R"(PSK_ZNACKA="10100")", R"(DR_ZAS_HA="300")", R"(ZAL_P="1.50")",
          R"(POSKOZ_D="2" POSKOZ_R="3")", R"(<JP JP="501")", R"(<OP OP="901")", "&amp; okolí"})
        EXPECT_TRUE(text.contains(piece)) << piece << text.toStdString();
    EXPECT_EQ(world.prompt.Texts(), QStringList());

    EXPECT_EQ(ReadTables(OneStand({}).chopped(3)), 1);
    EXPECT_EQ(unit->LHC()->Oddeleni()->Storeys().size(), 1U);
}

// The field inventory read with a plan goes back out with it, every campaign with the values of its own records.
TEST_F(PlanWriter, WritesTheInventoryOfTheModel)
{
    const QString square = "<HOS_OBRAZ><MP>" + Polygon(Ring(10, 20, 10)) + "</MP></HOS_OBRAZ>";
    const QString inventory =
        R"(<HOS HOS="1" HOS_V="12.5" HOS_TEXT="Smrk &amp; buk">)" + square +
        R"(<TLT TLT="5" TLT_ZAS="300"/><DRH DRH_ZKR="SM" DRH_ZAS="250"/></HOS><HOS HOS="2"><DRH DRH_ZKR="BK"/></HOS>
        <IK KAMPAN="2024" KAMPAN_OD="2024-05-01"><VS STRATUM="A" STRATUM_POPIS="Mladé">)" +
        QString(square).replace("HOS_OBRAZ", "STRATUM_OBRAZ") +
        R"(<KIL PLOCHA="3" RF="1.5"><KIP PODPLOCHA="1" SP_R="3"/></KIL>
        <IP LOKALITA="7" ODD="12" DATUM_M="2024-06-02"><VZ KMEN="1" DR_ZKR="SM" TLOUSTKA_KM="312"/>
        <PNO POMNO="1" POPIS="pařez"/></IP></VS></IK><IK KAMPAN="2034"><VS STRATUM="B"/></IK>)";
    const Owned<TPil_Model> model = New<TPil_Model>();
    const auto reader = Reader(OneStand({}, inventory));
    reader->FPILModel = model.Get();
    reader->DoIt();
    ASSERT_EQ(model->GetIK()->Count(), 2);
    writer->FForestModel = reader->FLHCModel;
    writer->FLayers = reader->FLayers;
    writer->SetPropertyByName("SPIKIB", true);
    writer->SetPropertyByName("SPIModel", Value(model.Get()));

    const QStringList records = Export("<");
    const auto line = [&](const QString& start) {
        const auto found = std::ranges::find_if(records, [&](const QString& text) { return text.startsWith(start); });
        return found == records.end() ? QString() : *found;
    };
    for (const auto& [start, piece] : {std::pair("<HOS ", R"(HOS="1" HOS_V="12.5")"),
                                       {"<HOS ", R"(HOS_TEXT="Smrk &amp; buk")"},
                                       {"<TLT ", R"(TLT="5" TLT_SPOD_HRA="0" TLT_ZAS="300")"},
                                       {"<IK ", R"(<IK KAMPAN="2024" KAMPAN_OD="2024-05-01" KAMPAN_DO="")"},
                                       {"<VS ", R"(STRATUM="A" STRATUM_POPIS="Mladé")"},
                                       {"<KIL ", R"(PLOCHA="3")"},
                                       {"<KIP ", R"(PODPLOCHA="1" SP_R="3")"},
                                       {"<IP ", R"(LOKALITA="7")"},
                                       {"<IP ", R"(DATUM_M="2024-06-02")"},
                                       {"<VZ ", R"(TLOUSTKA_KM="312")"},
                                       {"<PNO ", R"(POPIS="pařez")"}})
        EXPECT_TRUE(line(start).contains(piece)) << piece << " in " << line(start).toStdString();
    EXPECT_EQ(records.filter(QRegularExpression("^<IK ")).size(), 2);
    EXPECT_TRUE(line("<IK KAMPAN=\"2034\"").contains(R"(KAMPAN_OD="")")) << "each campaign its own values";
    EXPECT_EQ(records.filter("<HOS_OBRAZ>").size(), 1);
    EXPECT_EQ(records.filter("<STRATUM_OBRAZ>").size(), 1);
    const auto at = [&](const QString& start) {
        return std::ranges::find_if(records, [&](const QString& text) { return text.startsWith(start); });
    };
    EXPECT_LT(at("</ODD>"), at("<HOS "));
    EXPECT_EQ(QProcess::execute("xmllint", {"--valid", "--noout", writer->FFileName}), 0);
    // The last stratum has no geometry, localities or plots; the second complex has no forest types.
    EXPECT_EQ(writer->FErrorText, " ! SPI VS B chybí IP !");
    EXPECT_EQ(writer->FError, 0);
    EXPECT_TRUE(writer->GetPropertyBooleanByName("SkipEmptyOptionalAttributes") == false);

    // What was written reads back as the same inventory.
    const Owned<TPil_Model> again = New<TPil_Model>();
    const Owned<TOwnerEntity> otherData = New<TOwnerEntity>();
    const auto second = MapReader(*otherData, writer->FFileName);
    second->FPILModel = again.Get();
    second->DoIt();
    ASSERT_EQ(again->GetIK()->Count(), 2);
    auto* complex = As<Tpil_HOS>(again->GetHOS()->FindElementName("1"));
    ASSERT_TRUE(complex);
    EXPECT_EQ(complex->FHOS_TEXT, "Smrk & buk");
    EXPECT_FALSE(complex->GetNoGeometry());
    EXPECT_EQ(As<Tpil_IK>(again->GetIK()->FindElementName("2024"))->GetIP()->Count(), 1);
}

TEST_F(PlanWriter, BlanksAroundNumbersOfTheInventoryAreNoPartOfThemAndWhatCannotBeReadIsTold)
{
    const Owned<TPil_Model> model = New<TPil_Model>();
    const auto reader =
        Reader(OneStand({}, R"(<HOS HOS="1"><TLT TLT="5" TLT_ZAS="300 " TLT_KM_POC="1 2" TLT_TEXT=" a "/></HOS>)"));
    reader->FPILModel = model.Get();
    reader->DoIt();
    auto* complex = As<Tpil_HOS>(model->GetHOS()->FindElementName("1"));
    ASSERT_TRUE(complex);
    auto* types = As<TEntity>(complex->GetPropertyElementByName("TLT"));
    ASSERT_TRUE(types && types->Count() == 1);
    TElement& type = *types->Get(0);
    EXPECT_EQ(type.GetPropertyIntByName("TLT_ZAS"), 300);
    EXPECT_EQ(type.GetPropertyIntByName("TLT_KM_POC"), 0);
    EXPECT_EQ(type.GetPropertyStringByName("TLT_TEXT"), " a ") << "a text keeps its blanks";
    EXPECT_EQ(world.prompt.Texts(),
              QStringList{R"(Do vlastnosti "TLT_KM_POC" prvku jménem "TLT 5" nejde načíst hodnota "1 2".)"});
}

// A date of the inventory that is no date becomes none, which is told as a number that cannot be read is.
TEST_F(PlanWriter, ADateOfTheInventoryThatIsNoDateIsTold)
{
    struct Case {
        const char* text;
        const char* read;
        bool told;
    };
    const Case cases[] = {
        {"2024-05-01", "2024-05-01", false},
        {"1.5.2024", "2024-05-01", false},
        // A midnight of the day with its zone, as programs that write date-times give a date.
        {"2024-05-01T00:00:00+02:00", "2024-05-01", false},
        {"2024-05-01T23:30:00-01:00", "2024-05-01", false},
        {"0000-00-00", "", true},
        {"00000000", "", true},
        {"", "", false},
        {"31.2.2020", "", true},
        {"2024-13-01", "", true},
        {"-", "", true},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(sample.text);
        const qsizetype seen = world.prompt.Texts().size();
        const Owned<TPil_Model> model = New<TPil_Model>();
        const auto reader =
            Reader(OneStand({}, QString(R"(<IK KAMPAN="2024" KAMPAN_OD="%1"/>)").arg(sample.text)));
        reader->FPILModel = model.Get();
        reader->DoIt();
        TElement* campaign = model->GetIK()->FindElementName("2024");
        ASSERT_TRUE(campaign);
        EXPECT_EQ(campaign->GetPropertyStringByName("KAMPAN_OD_ISO"), sample.read);
        const QStringList told =
            sample.told
                ? QStringList{QString(R"(Do vlastnosti "KAMPAN_OD_String" prvku jménem "2024" nejde načíst )"
                                      R"(hodnota "%1".)")
                                  .arg(sample.text)}
                : QStringList();
        EXPECT_EQ(world.prompt.Texts().mid(seen), told);
    }
}

TEST_F(PlanWriter, APositionOfTheInventoryOffTheMapIsToldAndPlacesNothing)
{
    const Owned<TPil_Model> model = New<TPil_Model>();
    const auto reader = Reader(OneStand({}, R"(<IK KAMPAN="2024"><VS STRATUM="s"><IP LOKALITA="7"
        GGEOM="-1100000.5$-700000.25"><PNO POMNO="1" GEOM_PNO="1100000.5$700000.25"/></IP>
        <IP LOKALITA="8" GGEOM="1100000.5$700000.25"/></VS></IK>)"));
    reader->FPILModel = model.Get();
    reader->DoIt();
    EXPECT_EQ(
        world.prompt.Texts(),
        QStringList(R"(Poloha "GGEOM" prvku jménem "7" není místem na mapě: "-1100000.5$-700000.25".)"));
    model->UpdateAll();
    model->SetIK_Name("2024");
    for (const auto& [plot, place] : {std::pair{7, "0|0|-1100000.5$-700000.25"},
                                      std::pair{8, "-700000,25|-1100000,5|1100000.5$700000.25"}}) {
        model->SetIP_Cislo(plot);
        ASSERT_TRUE(model->GetActualIP()) << plot;
        EXPECT_EQ(model->GetActualIP()->GetPropertyStringByName("X") + u'|' +
                      model->GetActualIP()->GetPropertyStringByName("Y") + u'|' +
                      model->GetActualIP()->GetPropertyStringByName("GGEOM"),
                  place);
    }
}

TEST_F(PlanWriter, SaysWhatTheInventoryLacks)
{
    ReadMap(OneStand({}));
    writer->SetPropertyByName("SPIKIB", true);
    EXPECT_EQ(Export("<HOS").size(), 0);
    EXPECT_EQ(writer->FErrorText, " ! SPI pro export chybí model SPI !");

    const Owned<TPil_Model> model = New<TPil_Model>();
    writer->SetPropertyByName("SPIModel", Value(model.Get()));
    Export();
    EXPECT_EQ(writer->FErrorText, " ! SPI IK chybí !");

    auto* complex = New<Tpil_HOS>().Release();
    complex->SetName("9");
    model->GetHOS()->AddElement(complex);
    auto* species = New<Tpil_DRH>().Release();
    species->FDRH_ZKR = "DB";
    complex->GetDRH()->AddElement(species);
    const QStringList records = Export("<");
    EXPECT_TRUE(!records.filter(R"(<DRH DRH_ZKR="DB")").isEmpty()) << records.join(' ').toStdString();
    EXPECT_EQ(writer->FError, 0);
}

// Found by fuzzing: the regeneration felling of this storey overflowed.
TEST_F(PlanWriter, AnAbsurdRotationIsTakenIntoTheTables)
{
    EXPECT_EQ(ReadTables(OneStand(
                  R"(<PSK PSK="1"><ETZ ETAZ="1" VEK="44" OBMYTI="-2147483648" OBN_DOBA="30"/></PSK>)")),
              0);
    EXPECT_EQ(unit->LHC()->Oddeleni()->Storeys().at(0)->PROC_HS(), ProcentoTOzTabulky(200, 100, 30));
}

// Other programs pad the numbers of fixed-width fields with blanks, and a planner edits a file by hand: blanks
// around a number are no part of it, and a number that cannot be read is told, in either kind of plan.
TEST_F(PlanWriter, BlanksAroundNumbersAreNoPartOfThemAndWhatCannotBeReadIsTold)
{
    struct Case {
        const char* number;
        const char* area;
        /// Of the non-stocked land, and the area to be planted; none where they are told.
        std::optional<int> read;
        std::optional<double> planted;
    };
    const Case cases[] = {
        {" 101", " 1.5", 101, 1.5},
        {"101 ", "1.5  ", 101, 1.5},
        {"1 01", "1 .5", {}, {}},
        {"101,5", "1,5", {}, 1.5},
    };
    for (const PlanForm form : {PlanForm::Sqlite, PlanForm::Paradox}) {
        for (const Case& sample : cases) {
            SCOPED_TRACE(QString("%1 \"%2\" \"%3\"")
                             .arg(form == PlanForm::Sqlite ? "SQLite" : "Paradox", sample.number, sample.area)
                             .toStdString());
            const EmptyPlan target{form};
            const qsizetype seen = world.prompt.Texts().size();
            const auto read = ImportInto(
                target,
                OneStand(
                    QString(
                        R"(<BZL BZL="%1" BZL_P="2.5"/><PSK PSK="1" PSK_P="2"><ETZ ETAZ="1" VEK="80 " ZAL_DRUH="1">)"
                        R"(<ZAL ZAL_DR="SM" ZAL_DR_P="100" ZAL_P="%2"/></ETZ></PSK>)")
                        .arg(sample.number, sample.area)));
            TOddeleni& compartment = *read->LHC()->Oddeleni();
            QStringList numbers;
            for (TPorost* stand : compartment.Stands()) {
                for (const auto* area : stand->NonStandAreas())
                    numbers << QString::number(area->GetNumber());
            }
            const TEtaz& storey = *compartment.Storeys().at(0);
            EXPECT_EQ(storey.FVEK, 80);
            QStringList told;
            if (sample.read) {
                EXPECT_EQ(numbers, QStringList{QString::number(*sample.read)});
            } else {
                told << QString("nejde načíst hodnota \"%1\"").arg(sample.number);
                EXPECT_FALSE(numbers.contains("101")) << numbers.join(' ').toStdString();
            }
            EXPECT_DOUBLE_EQ(storey.GetZAL_P(), sample.planted.value_or(0));
            if (!sample.planted)
                told << QString("nejde načíst hodnota \"%1\"").arg(sample.area);
            const QStringList texts = world.prompt.Texts().mid(seen);
            for (const QString& piece : told) {
                EXPECT_TRUE(std::ranges::any_of(texts, [&](const QString& text) { return text.contains(piece); }))
                    << piece.toStdString() << " | " << texts.join(" | ").toStdString();
            }
            if (told.isEmpty()) {
                EXPECT_EQ(texts, QStringList());
            }
        }
    }
}

// A stand's text goes out as any XML reader takes it back: its line breaks and tabs as references, which a reader
// does not turn into blanks, letters beyond the code page as numbers, and a control character, which XML cannot
// hold in any form, left out with a word in the protocol rather than making the file one that no reader takes.
TEST_F(PlanWriter, AStandsTextGoesOutAsAReaderTakesItBack)
{
    struct Case {
        QString text;
        /// What a reader finds in the file; the text itself where none is given.
        std::optional<QString> read;
    };
    const Case cases[] = {
        {"první řádek\r\ndruhý řádek\nza tabulátorem\tkonec"},
        {R"(& <b> ]]> "uvozovky" 'apostrofy')"},
        {"ő ø € ł ŋ 🌲 e\u0301 " + QString(2000, u'x')},
        {"před\u0001po\u001Fkonec", "předpokonec"},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(sample.text.left(40).toStdString());
        // As another program writes it: the letters beyond the code page as numbers, as are the control characters.
        const QString value = Decode(EncodeXml(EscapeXml(sample.text), CodePage::Windows1250), CodePage::Windows1250)
                                  .replace(QChar(1), QString("&#1;"))
                                  .replace(QChar(0x1F), QString("&#31;"));
        const QString stand = OneStand(R"(<PSK PSK="1" PSK_P="2"/>)")
                                  .replace(R"(<POR POR="a">)", R"(<POR POR="a" POR_TEXT=")" + value + R"(">)");
        ASSERT_EQ(ReadTables(stand), 0);
        writer->FErrorText.clear();
        writer->DoIt();

        QXmlStreamReader xml(Decode(ReadFile(writer->FFileName), CodePage::Windows1250));
        std::optional<QString> written;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"POR")
                written = xml.attributes().value("POR_TEXT").toString();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
        EXPECT_EQ(written, sample.read.value_or(sample.text));
        EXPECT_EQ(writer->FErrorText.contains("měla znaky, které XML nepřipouští (2)"), sample.read.has_value())
            << writer->FErrorText.toStdString();

        ASSERT_EQ(ReadTables(Decode(ReadFile(writer->FFileName), CodePage::Windows1250)), 0);
        EXPECT_EQ(unit->LHC()->Oddeleni()->Stands().at(0)->FPOR_TEXT, sample.read.value_or(sample.text))
            << "read back by the import";
    }
}

// Areas and whole numbers of the exchange file are texts whose spaces the plan drops; one that still holds no
// number is told as any other number of the file is, where the plan would have taken it as 0 (or an area, a
// relative site class "2,5x" as 25) without a word. The import reckons the site class of a row afresh, so
// only what is told of it shows here.
TEST_F(PlanWriter, AnAreaOrAWholeNumberThatIsNoNumberIsTold)
{
    struct Case {
        const char* text;
        /// As an area; none where it is told.
        std::optional<double> read;
        bool toldAsWhole;
    };
    const Case cases[] = {
        {"2", 2, false},    {"2.5", 2.5, true},    {"2,5", 2.5, true},       {" 2.5 ", 2.5, true},
        {"1 2", 12, false}, {"-3", -3, false},     {"", 0, false},           {" ", 0, false},
        {"2,5x", {}, true}, {"1.234,5", {}, true}, {"1e400", {}, true},      {"NaN", {}, true},
        {"12%", {}, true},  {"-", {}, true},       {"1\u00A0234", {}, true},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(QString("\"%1\"").arg(sample.text).toStdString());
        const EmptyPlan target{PlanForm::Sqlite};
        const qsizetype seen = world.prompt.Texts().size();
        const auto read = ImportInto(
            target,
            OneStand(QString(R"(<BZL BZL="101" BZL_P="%1"/><PSK PSK="1" PSK_P="%1"><ETZ ETAZ="1" VEK="80" )"
                             R"(ETAZ_PP="%1"><DRV DR_ZKR="SM" ZAST="100" BON_R="%1"/></ETZ></PSK>)")
                         .arg(sample.text)));
        TOddeleni& compartment = *read->LHC()->Oddeleni();
        ASSERT_EQ(compartment.Stands().size(), 1u);
        const TPorost& stand = *compartment.Stands().at(0);
        ASSERT_EQ(stand.NonStandAreas().size(), 1u);
        ASSERT_EQ(compartment.Storeys().size(), 1u);
        // What was told, as the name and the value of each refused attribute.
        QStringList told;
        for (const QString& text : world.prompt.Texts().mid(seen)) {
            const QRegularExpressionMatch refused =
                QRegularExpression(R"re(^Do vlastnosti "(\w+)" prvku .* nejde načíst hodnota "(.*)"\.$)re")
                    .match(text);
            told << (refused.hasMatch() ? refused.captured(1) + '=' + refused.captured(2) : text);
        }
        QStringList expected;
        for (const char* name : {"BZL_P", "PSK_P", "ETAZ_PP"}) {
            if (!sample.read)
                expected << QString("%1=%2").arg(name, sample.text);
        }
        if (sample.toldAsWhole)
            expected << QString("BON_R=%1").arg(sample.text);
        EXPECT_EQ(told, expected);
        EXPECT_DOUBLE_EQ(stand.NonStandAreas().at(0)->GetPlocha(), sample.read.value_or(0));
        EXPECT_DOUBLE_EQ(compartment.Storeys().at(0)->FETAZ_PP, sample.read.value_or(0));
    }
}

// A stand group of the file without a designation is "vv" in either kind of plan and on the map, where it
// would have been named after its class.
TEST_F(PlanWriter, AGroupWithoutADesignationIsVvInTheTablesAndOnTheMap)
{
    const QString xml =
        OneStand(R"(<PSK PSK="" PSK_P="1"><ETZ ETAZ="1" VEK="80"/></PSK><PSK PSK="2" PSK_P="2">)" +
                 Polygon(Ring(10, 20, 10)) + R"(</PSK></POR><POR POR="b"><PSK PSK_P="3">)" +
                 Polygon(Ring(30, 20, 10)) + "</PSK>");
    for (const PlanForm form : {PlanForm::Sqlite, PlanForm::Paradox}) {
        SCOPED_TRACE(form == PlanForm::Sqlite ? "SQLite" : "Paradox");
        const EmptyPlan target{form};
        const auto read = ImportInto(target, xml);
        QStringList groups;
        for (const TPorostniSkupina* group : read->LHC()->Oddeleni()->Groups())
            groups << QString("%1=%2").arg(group->FPSK.trimmed()).arg(group->GetPlocha());
        groups.sort();
        EXPECT_EQ(groups, (QStringList{"2=2", "vv=1", "vv=3"}));
    }

    Reader(xml)->DoIt();
    QStringList names;
    for (const TElement* group : Layer("ARE_DET")->ElementsOf<TElement>())
        names << group->GetName();
    EXPECT_EQ(names, (QStringList{"vv", "2", "vv"}));
}

} // namespace
} // namespace kib::test
