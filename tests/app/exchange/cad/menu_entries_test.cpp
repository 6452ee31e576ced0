#include "app/exchange/cad/block_export_dialog.h"
#include "app/geomtools/parcels/forest_table_sync.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "app/storage/sources/new_plans.h"
#include "cad_fixture.h"
#include "geo/space/geometry_element.h"
#include "geo/space/poly_element.h"
#include "kernel/global_settings.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "platform/widgets/modal.h"
#include "script/command_line.h"
#include "tests/support/break_when_offered.h"
#include "tests/support/made_up_plan.h"
#include "tests/support/running_shell.h"
#include "tests/support/test_unit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <optional>

#include <sys/stat.h>

namespace kib::test {
namespace {

/// The entries of "Import dat" and "Export dat" in the running program, with a plan in its project.
class ExchangeMenus : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        shell.Start({shell.WriteProject("Les")});
        WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1);
        Choose("Import\\10_Plan.ryn", shell.folder.Path("plan.xml"));
    }

    void Choose(const QString& entry, const QString& file)
    {
        shell.prompt.QueueText(file);
        shell.tool->ExecuteScript("KIB\\" + entry);
        shell.Settle();
    }

    /// What "Plán VOQ do DB98" of the file tells after it is chosen, the run's failure cleared first.
    QStringList ToldByTheVoqEntry(const QString& file)
    {
        const qsizetype before = shell.prompt.Texts().size();
        ClearReportedFailure();
        Choose("Import\\30_VOQ.ryn", file);
        return shell.prompt.Texts().mid(before + 1);
    }

    QString Data(const QString& path) { return shell.Script("World.ObjectModel.DATA.Layers." + path); }
    QString LayerNames()
    {
        return shell.Script("s:STRING = ''\nFOR l IN World.ObjectModel.DATA.Layers\n  s = {s + l.Name + ','}\nEND\ns");
    }

    /// A project from before the cadastre had persons, other map lines, parcel groups, cadastral areas and map
    /// texts: the layers that a drawing or a map of objects does not fill.
    void TakeAwayWhatADrawingDoesNotFill()
    {
        shell.Script("p:TElement = World.ObjectModel.DATA.FINDELEMENTBYNAME(LIDE)\np.Free()");
        for (const char* layer : {"LIN_PARSLU", "ARE_SKP", "LIN_SKP", "ARE_KU", "TXT_KAT"})
            shell.Script(QString("l:TElement = World.ObjectModel.DATA.Layers.FINDELEMENTBYNAME(%1)\nl.Free()").arg(layer));
        ASSERT_FALSE(HasPersons());
    }

    bool HasPersons()
    {
        return shell.Script("p:TElement = World.ObjectModel.DATA.FINDELEMENTBYNAME(LIDE)\ns:STRING = 'ne'\n"
                            "IF p <> NIL THEN\n  s = 'ano'\nEND\ns") == "ano";
    }

    /// kresba.dxf, of one line.
    QString WriteDrawing()
    {
        return shell.folder.Write("kresba.dxf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1\r\n20\r\n2\r\n"
                                                "11\r\n3\r\n21\r\n4\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
    }

    /// kresba.dgn, of one line on level 3.
    QString WriteDesign()
    {
        const QString source = shell.folder.Write("in.geojson", R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Level": 3}, "geometry": {"type": "LineString",
                "coordinates": [[100, 200], [150, 210]]}}]})");
        const QString dgn = shell.folder.Path("kresba.dgn");
        RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", dgn, source});
        return dgn;
    }

    /// The made-up cadastre, read by Katastr VFK.
    void ImportCadastre()
    {
        const QString vfk = shell.folder.Path("katastr.vfk");
        QProcess maker;
        maker.start(SourcePath("tools/make-cadastre"), {vfk});
        ASSERT_TRUE(maker.waitForFinished(60000));
        Choose("Import\\40_Cadastre_VFK.ryn", vfk);
    }

    /// Runs the script of the task Parcely and gives what it told.
    QStringList RunParcelScript(const QString& script)
    {
        const qsizetype before = shell.prompt.Texts().size();
        shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\" + script);
        shell.Settle();
        return shell.prompt.Texts().mid(before);
    }

    RunningShell shell;
};

TEST_F(ExchangeMenus, DrawingsBecomeLayersOfTheirOwnMaps)
{
    const QString dxf = WriteDrawing();
    Choose("Import\\20_Drawing_DXF.ryn", dxf);
    EXPECT_EQ(
        shell.Script(
            "n:INTEGER = 0\nFOR l IN World.ObjectModel.DATA.Layers\n  IF l.Name = 'DXF kresba.dxf' THEN\n"
            "    n = l.Count\n  END\nEND\nn"),
        "1");
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.LastMap.Name"), "Výkres kresba.dxf");

    const QString dgn = WriteDesign();
    Choose("Import\\21_Drawing_DGN.ryn", dgn);
    EXPECT_EQ(shell.Script("n:INTEGER = 0\nFOR l IN World.ObjectModel.DATA.Layers\n"
                           "  IF l.Name = 'DGN kresba.dgn Level 3' THEN\n    n = l.Count\n  END\nEND\nn"),
              "1");
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.LastMap.Count"), "3");

    // A drawing whose blocks would expand beyond the limits gets neither a layer nor a map.
    const ScopedValue fewLines(DxfMaxInsertedLines, 1);
    const QString bomb = shell.folder.Write(
        "bomba.dxf", "0\r\nSECTION\r\n2\r\nBLOCKS\r\n0\r\nBLOCK\r\n2\r\nB\r\n0\r\nLINE\r\n11\r\n1\r\n"
                     "0\r\nENDBLK\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nINSERT\r\n2\r\nB\r\n"
                     "0\r\nINSERT\r\n2\r\nB\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
    Choose("Import\\20_Drawing_DXF.ryn", bomb);
    EXPECT_TRUE(shell.prompt.Texts().last().contains("vložení bloku \"B\""));
    EXPECT_THAT(LayerNames().toStdString(), testing::Not(testing::HasSubstr("DXF bomba.dxf,")));
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.LastMap.Count"), "3");

    // So does a drawing that cannot be read, such as a pipe under a drawing's name, and the user is told why.
    const QString pipe = shell.folder.Path("rura.dxf");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Choose("Import\\20_Drawing_DXF.ryn", pipe);
    EXPECT_TRUE(shell.prompt.Texts().last().startsWith("Soubor \"" + pipe + "\" není obyčejný soubor"))
        << shell.prompt.Texts().last().toStdString();
    EXPECT_THAT(LayerNames().toStdString(), testing::Not(testing::HasSubstr("DXF rura.dxf,")));
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.LastMap.Count"), "3");

    // So does a drawing of nothing that comes in, and the user is told so.
    const QString hatches = shell.folder.Write(
        "srafy.dxf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nHATCH\r\n8\r\n0\r\n10\r\n0\r\n20\r\n0\r\n"
                     "0\r\nENDSEC\r\n0\r\nEOF\r\n");
    Choose("Import\\20_Drawing_DXF.ryn", hatches);
    EXPECT_EQ(shell.prompt.Texts().last(),
              "Výkres neobsahuje žádné čáry, lomené čáry, oblouky, kružnice ani bloky: " + hatches);
    EXPECT_THAT(LayerNames().toStdString(), testing::Not(testing::HasSubstr("DXF srafy.dxf,")));
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.LastMap.Count"), "3");
}

/// A drawing whose reading the user breaks off leaves the project as it was: no layer, no map, nothing of the
/// reading's own under the project's data, which a save would write, and nothing that the reading made left
/// over once the script has stopped.
TEST_F(ExchangeMenus, ABrokenImportOfADrawingLeavesTheProjectAsItWas)
{
    QByteArray drawing = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    for (int i = 0; i < 20000; ++i)
        drawing += "0\r\nLINE\r\n10\r\n0\r\n20\r\n0\r\n11\r\n1\r\n21\r\n1\r\n";
    drawing += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    QString features;
    for (int i = 0; i < 20000; ++i)
        features += QString(R"(%1{"type": "Feature", "properties": {"Level": 3}, "geometry": {"type": "LineString",
            "coordinates": [[%2, 200], [%2, 210]]}})").arg(i ? "," : "").arg(100 + i);
    const QString source =
        shell.folder.Write("dlouha.geojson", (R"({"type": "FeatureCollection", "features": [)" + features + "]}").toUtf8());
    const QString dgn = shell.folder.Path("dlouha.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", dgn, source});
    const struct {
        const char* entry;
        QString file;
    } imports[] = {{"Import\\20_Drawing_DXF.ryn", shell.folder.Write("dlouha.dxf", drawing)},
                   {"Import\\21_Drawing_DGN.ryn", dgn}};
    const auto dataNames = [&] {
        return shell.Script("s:STRING = ''\nFOR e IN World.ObjectModel.DATA\n  s = {s + e.Name + ','}\nEND\ns");
    };
    const QString data = dataNames();
    const QString layers = LayerNames();
    const QString maps = shell.Script("World.ObjectModel.MAPS.Count");
    for (const auto& [entry, file] : imports) {
        SCOPED_TRACE(entry);
        const BreakWhenOffered user(shell);
        Choose(entry, file);
        ASSERT_TRUE(user.clicked);
        EXPECT_TRUE(shell.prompt.ProtocolLines().contains("Import výkresu " + file +
                                                          " byl přerušen, nic z něj nebylo načteno."));
        EXPECT_FALSE(user.output) << "what the reading put out outlives it";
        EXPECT_EQ(dataNames(), data);
        EXPECT_EQ(LayerNames(), layers);
        EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.Count"), maps);
    }
    // The cadastre from a drawing, whose reading of the drawing is broken off.
    const qsizetype told = shell.prompt.Texts().size();
    for (const QString& reply : {dgn, QString("3"), QString(), QString("7"), QString(), QString(), QString()})
        shell.prompt.QueueText(reply);
    {
        const BreakWhenOffered user(shell);
        shell.tool->ExecuteScript("KIB\\Import\\42_Cadastre_DGN.ryn");
        shell.Settle();
        ASSERT_TRUE(user.clicked);
    }
    // Its questions, and no word that the drawing holds no parcel.
    EXPECT_EQ(shell.prompt.Texts().size(), told + 7) << shell.prompt.Texts().last().toStdString();
    EXPECT_TRUE(shell.prompt.ProtocolLines().contains("Import výkresu " + dgn +
                                                      " byl přerušen, nic z něj nebylo načteno."));
    EXPECT_EQ(dataNames(), data);
    EXPECT_EQ(Data("ARE_PAR.Count"), "0");
}

// The same drawing imported again would add its lines a second time, and a second map of its name: it
// replaces its layers after the question, and Ne keeps them as they were.
TEST_F(ExchangeMenus, ADrawingImportedAgainReplacesItsLayersAfterTheQuestion)
{
    const QString dxf = WriteDrawing();
    const QString dgn = WriteDesign();
    Choose("Import\\20_Drawing_DXF.ryn", dxf);
    Choose("Import\\21_Drawing_DGN.ryn", dgn);
    const QString layers = LayerNames();
    const QString maps = shell.Script("World.ObjectModel.MAPS.Count");
    auto count = [&](const QString& name) {
        return shell.Script("n:INTEGER = 0\nFOR l IN World.ObjectModel.DATA.Layers\n  IF l.Name = '" + name +
                            "' THEN\n    n = {n + l.Count}\n  END\nEND\nn");
    };
    auto extent = [&](const QString& name) {
        return shell.Script("s:STRING = ''\nFOR l IN World.ObjectModel.DATA.Layers\n  IF l.Name = '" + name +
                            "' THEN\n    s = Cat(l.MinX, '/', l.MinY, '/', l.Width)\n  END\nEND\ns");
    };
    struct Case {
        const char* entry;
        QString file;
        QString layer;
        QString question;
        QString extent;
    };
    for (const Case& drawing :
         {Case{"Import\\20_Drawing_DXF.ryn", dxf, "DXF kresba.dxf",
               "Import nahradí vrstvu DXF kresba.dxf tohoto projektu. Pokračovat?", "1/2/2"},
          Case{"Import\\21_Drawing_DGN.ryn", dgn, "DGN kresba.dgn Level 3",
               "Import nahradí vrstvy DGN kresba.dgn Level 3 tohoto projektu. Pokračovat?",
               extent("DGN kresba.dgn Level 3")}}) {
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            shell.prompt.QueueAnswer(answer);
            Choose(drawing.entry, drawing.file);
            EXPECT_EQ(shell.prompt.Texts().last(), drawing.question);
            EXPECT_EQ(count(drawing.layer), "1") << drawing.entry;
            EXPECT_EQ(LayerNames(), layers);
            EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.Count"), maps) << drawing.entry;
            // By the extent of its layer the map is shown whole.
            EXPECT_EQ(extent(drawing.layer), drawing.extent) << drawing.entry;
        }
    }
}

TEST_F(ExchangeMenus, ACadastralExchangeFileFillsTheParcelsAndOutlastsReopening)
{
    const QString vfk = shell.folder.Path("katastr.vfk");
    auto make = [&](const QStringList& arguments) {
        QProcess maker;
        maker.start(SourcePath("tools/make-cadastre"), QStringList{vfk} + arguments);
        ASSERT_TRUE(maker.waitForFinished(60000));
    };
    make({});
    Choose("Import\\40_Cadastre_VFK.ryn", vfk);
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_NE(Data("LIN_PAR.Count"), "0");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LIDE.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Katastrální mapa");

    // A file cut short leaves the parcels as they were, after the question.
    make({"--cut", "--columns", "2"});
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import\\40_Cadastre_VFK.ryn", vfk);
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_TRUE(shell.prompt.Texts().filter("Pokračovat?").size() == 1);
    // So does a file of a header and its end only, which gives no parcel.
    const QString empty = shell.folder.Write("prazdny.vfk", "&HVERZE;\"5.1\"\r\n&K\r\n");
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import\\40_Cadastre_VFK.ryn", empty);
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_EQ(shell.prompt.Texts().last(), "Soubor " + empty + " neobsahuje žádnou parcelu, operace končí");

    // The same file once more, answered Ano: its parcels, persons and owners take the place of the first
    // import's, none of them twice.
    make({});
    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import\\40_Cadastre_VFK.ryn", vfk);
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LIDE.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "13");

    shell.tool->Projects().Save();
    shell.Start({shell.folder.Path("Projekty/Les.ZPR")});
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LIDE.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "13");
}

// The import replaces the owners and their persons too: a project that holds owners without parcels, as the
// owners' synchronisation leaves one, is asked before they go, and Ne keeps them.
TEST_F(ExchangeMenus, ACadastralExchangeFileAsksBeforeItReplacesOwnersWithoutParcels)
{
    ImportCadastre();
    shell.Script("data:TElement = World.ObjectModel.DATA.VAR\ndata.PARCELY.FreeAll()\n"
                 "data.Layers.ARE_PAR.FreeAll()\ndata.Layers.LIN_PAR.FreeAll()\ndata.Layers.LIN_PARSLU.FreeAll()\n"
                 "n:INTEGER = 0\nFOR owner IN data.MAJITELE\n  n = {n + 1}\n  IF n = 1 THEN\n"
                 "    kept:TElement = owner\n  END\nEND\nkept.Free()");
    ASSERT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "12");
    const QString question = "Import nahradí vlastníky tohoto projektu. Pokračovat?";

    shell.prompt.QueueAnswer(Answer::No);
    Choose("Import\\40_Cadastre_VFK.ryn", shell.folder.Path("katastr.vfk"));
    EXPECT_EQ(shell.prompt.Texts().last(), question);
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "12");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LIDE.Count"), "13");
    EXPECT_EQ(Data("ARE_PAR.Count"), "0");

    shell.prompt.QueueAnswer(Answer::Yes);
    Choose("Import\\40_Cadastre_VFK.ryn", shell.folder.Path("katastr.vfk"));
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "13");
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
}

TEST_F(ExchangeMenus, TheParcelTaskDrawsTheGroupsOfImportedParcels)
{
    ImportCadastre();
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\GroupGeometry.ryn");
    shell.Settle();
    EXPECT_EQ(Data("ARE_SKP.Count"), "1");
    EXPECT_EQ(Data("LIN_SKP.Count"), "14");
    EXPECT_EQ(shell.prompt.Texts().last(), u"Operace se podařila (patrně)...");

    // Every imported part has colour 9: removing that colour leaves no parcel.
    shell.prompt.QueueText("9");
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\RemoveByColour.ryn");
    shell.Settle();
    EXPECT_EQ(Data("ARE_PAR.Count"), "0");

    // The model is empty then: cleaning it up removes its parcels, groups and unit.
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\Renumber.ryn");
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\CleanUp.ryn");
    shell.Settle();
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.Count"), "0");
    EXPECT_TRUE(shell.prompt.Texts().last().startsWith(u"V modelu Parcel bylo odstraněno "));
}

TEST_F(ExchangeMenus, ParcelToolsOnAMapWithoutAParcelLayerSayWhichAndChangeNothing)
{
    ImportCadastre();
    const QString parcels = shell.Script("World.ObjectModel.DATA.PARCELY.WholeCount");
    ASSERT_NE(parcels, "0");
    // A project from elsewhere, without the parcel areas and then also without the parcel lines.
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.ARE_PAR.VAR");
    const struct {
        const char* script;
        const char* title;
    } tools[] = {
        {"Check.ryn", "Kontrola skupin"},
        {"Islands.ryn", "Ostrůvky parcel"},
        {"Upgrade.ryn", "Upgrade modelu parcel"},
        {"FromParcels.ryn", "Skupiny z parcel"},
        {"Accuracy.ryn", "Parcely podle přesnosti"},
        {"CleanUp.ryn", "Vyčistit model parcel"},
        {"RemoveByColour.ryn", "Odstranit parcely barvy"},
    };
    for (const auto& [script, title] : tools) {
        const qsizetype before = shell.prompt.Texts().size();
        shell.tool->ExecuteScript(QString("KIB\\Etc\\Editor\\Parcels\\") + script);
        shell.Settle();
        const QString told = QString(title) + ": chybí vrstva ARE_PAR; nic se nezměnilo.";
        EXPECT_EQ(shell.prompt.Texts().mid(before), QStringList{told}) << script;
    }
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.LIN_PAR.VAR");
    for (const char* script : {"GroupGeometry.ryn", "List.ryn"}) {
        const qsizetype before = shell.prompt.Texts().size();
        shell.tool->ExecuteScript(QString("KIB\\Etc\\Editor\\Parcels\\") + script);
        shell.Settle();
        ASSERT_EQ(shell.prompt.Texts().mid(before).size(), 1) << script;
        EXPECT_TRUE(shell.prompt.Texts().last().endsWith(": chybí vrstva LIN_PAR; nic se nezměnilo."))
            << script << ": " << shell.prompt.Texts().last().toStdString();
    }
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.WholeCount"), parcels);
}

// A check of the parcels that could not look at what it examines says so: it tells no count of a model that the
// project lacks, and no count of ARE_PAR as a whole where the layer holds other things than parcel parts.
TEST_F(ExchangeMenus, ParcelChecksSayWhatTheyCouldNotLookAt)
{
    ImportCadastre();
    const QStringList whole = RunParcelScript("Check.ryn");
    ASSERT_EQ(whole.size(), 1);
    ASSERT_TRUE(whole[0].startsWith("Kontrola skupin parcel: nalezeno ")) << whole[0].toStdString();
    // A drawing from elsewhere whose layer of that name holds the parcel lines: its parts are not looked at.
    const QString swap = "l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.%1\nr.Name = \"X\"\n"
                         "r = l.%2\nr.Name = \"%1\"\nr = l.X\nr.Name = \"%2\"";
    shell.Script(swap.arg("ARE_PAR", "LIN_PAR"));
    EXPECT_EQ(RunParcelScript("Check.ryn"),
              QStringList{whole[0] + "; nezkontrolováno celé, vrstva ARE_PAR neobsahuje jen části parcel, ale i "
                                     "TKavonLineElement"});
    shell.Script(swap.arg("ARE_PAR", "LIN_PAR"));
    EXPECT_EQ(RunParcelScript("Check.ryn"), whole);
    // The same of the stand groups' layer: the links and the balance, which would pass over every line and tell
    // them linked, find no stand groups.
    shell.Script(swap.arg("ARE_DET", "LIN_PAR"));
    for (const char* script : {"Connect.ryn", "Balance.ryn"})
        EXPECT_EQ(RunParcelScript(script), QStringList{"Mapa nemá žádné porostní skupiny; není co propojit."})
            << script;
    shell.Script(swap.arg("ARE_DET", "LIN_PAR"));
    // So of the stands: the lines as ARE_ZAK, which this project lacks.
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.LIN_PAR\nr.Name = \"ARE_ZAK\"");
    EXPECT_EQ(RunParcelScript("ConnectStands.ryn"),
              QStringList{"Vrstva ARE_ZAK nemá porosty; není co propojit."});
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.ARE_ZAK\nr.Name = \"LIN_PAR\"");

    // Without the parcel model, or with something else under its name, the checks tell that they have not checked
    // and the links that nothing changed.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        shell.Script("d:TElement = World.ObjectModel.DATA.VAR\nd.ElementToFree = d.PARCELY.VAR");
        if (replaced)
            FindZarnoEntity(shell.world, "World.ObjectModel.DATA")->Add<TOwnerEntity>()->SetName("PARCELY");
        for (const auto& [script, told] : {std::pair{"Check.ryn", "Kontrola skupin: chybí model parcel PARCELY; "
                                                                  "nezkontrolováno."},
                                           std::pair{"Survey.ryn", "Průzkum skupin: chybí model parcel PARCELY; "
                                                                   "nezkontrolováno."},
                                           std::pair{"Connect.ryn", "Propojit les a parcely: chybí model parcel "
                                                                    "PARCELY; nic se nezměnilo."},
                                           std::pair{"Balance.ryn", "Vyrovnat výměry: chybí model parcel PARCELY; "
                                                                    "nic se nezměnilo."},
                                           std::pair{"BalanceLayer.ryn", "Vyrovnat výměry ploch: chybí model "
                                                                         "parcel PARCELY; nic se nezměnilo."}})
            EXPECT_EQ(RunParcelScript(script), QStringList{told}) << script;
        // The tools that change the model, or list it, name it under their title and change nothing.
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        for (const auto& [script, title] : {std::pair{"Upgrade.ryn", "Upgrade modelu parcel"},
                                            std::pair{"CleanUp.ryn", "Vyčistit model parcel"},
                                            std::pair{"Renumber.ryn", "Přečíslovat skupiny"},
                                            std::pair{"FromParcels.ryn", "Skupiny z parcel"},
                                            std::pair{"Join.ryn", "Připojit parcely projektu"},
                                            std::pair{"GroupGeometry.ryn", "Plochy skupin parcel"},
                                            std::pair{"RemoveByColour.ryn", "Odstranit parcely barvy"}})
            EXPECT_EQ(RunParcelScript(script),
                      QStringList{QString(title) + ": chybí model parcel PARCELY; nic se nezměnilo."})
                << script;
        EXPECT_EQ(RunParcelScript("List.ryn"),
                  QStringList{"Soupis parcel: chybí model parcel PARCELY; soupis nebyl sestaven."});
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
    }
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY._ClassName"), "TOwnerEntity");
}

// A check refused for want of the parcel model leaves nothing selected, and frees what only the selection still
// held: the parcel groups that an earlier check found, once their model has ended. While the model holds them, a
// check refused for a missing layer only lets go of them.
TEST_F(ExchangeMenus, ARefusedCheckFreesWhatOnlyTheSelectionStillHeld)
{
    ImportCadastre();
    const QStringList whole = RunParcelScript("Check.ryn");
    ASSERT_EQ(whole.size(), 1);
    ASSERT_TRUE(whole[0].startsWith("Kontrola skupin parcel: nalezeno ")) << whole[0].toStdString();
    auto* selection = As<TEntity>(FindZarnoEntity(shell.world, "World.WorkPlace.Selection"));
    ASSERT_NE(selection, nullptr);
    std::vector<Ref<TElement>> found;
    selection->ForEach([&](TElement& element) { found.emplace_back(&element); });
    ASSERT_FALSE(found.empty());
    const auto living = [&] { return std::ranges::count_if(found, [](const Ref<TElement>& e) { return bool(e); }); };

    const QString parcels = shell.Script("World.ObjectModel.DATA.PARCELY.WholeCount");
    const QString rename = "r:TElement = World.ObjectModel.DATA.Layers.%1\nr.Name = \"%2\"";
    shell.Script(rename.arg("ARE_PAR", "X"));
    EXPECT_EQ(RunParcelScript("Check.ryn"), QStringList{"Kontrola skupin: chybí vrstva ARE_PAR; nic se nezměnilo."});
    EXPECT_EQ(selection->Count(), 0);
    EXPECT_EQ(living(), std::ssize(found));
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.WholeCount"), parcels);
    shell.Script(rename.arg("X", "ARE_PAR"));
    ASSERT_EQ(RunParcelScript("Check.ryn"), whole);
    ASSERT_EQ(selection->Count(), std::ssize(found));

    shell.Script("d:TElement = World.ObjectModel.DATA.VAR\nd.ElementToFree = d.PARCELY.VAR");
    ASSERT_EQ(living(), std::ssize(found));
    for (const auto& [script, told] : {std::pair{"Check.ryn", "Kontrola skupin: chybí model parcel PARCELY; "
                                                              "nezkontrolováno."},
                                       std::pair{"Survey.ryn", "Průzkum skupin: chybí model parcel PARCELY; "
                                                               "nezkontrolováno."}})
        EXPECT_EQ(RunParcelScript(script), QStringList{told}) << script;
    EXPECT_EQ(selection->Count(), 0);
    EXPECT_EQ(living(), 0);
}

// A check or search of the task looks at the model and changes nothing of it: the project stays as it was, so
// that closing it asks nothing of a change that was never made.
TEST_F(ExchangeMenus, ParcelChecksAndSearchesLeaveTheProjectUnchanged)
{
    ImportCadastre();
    ASSERT_EQ(RunParcelScript("FromParcels.ryn").last(), "Skupiny parcel z parcel: nalezeno 13, viz protokol");
    for (const QString script : {"Check.ryn", "Survey.ryn", "Accuracy.ryn", "MultiAreas.ryn"}) {
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        if (script == "Accuracy.ryn")
            shell.prompt.QueueText("3");
        const QStringList told = RunParcelScript(script);
        ASSERT_FALSE(told.isEmpty()) << script.toStdString();
        EXPECT_TRUE(told.last().contains(": nalezeno ")) << told.last().toStdString();
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False") << script.toStdString();
    }
}

// The searches of the task tell a layer with nothing that they could look at as such, not as nothing found; so
// the link of the forest model, which would pass over what is no stand group and tell every element done.
TEST_F(ExchangeMenus, SearchesOfALayerWithNothingToLookAtSaySo)
{
    ImportCadastre();
    const QString swap = "l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.%1\nr.Name = \"X\"\n"
                         "r = l.%2\nr.Name = \"%1\"\nr = l.X\nr.Name = \"%2\"";
    const auto drop = [&](const QString& layer) {
        shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l." + layer + ".VAR");
    };
    // An empty ARE_SKP, before the groups are built, and one that holds the parcel lines.
    const QStringList noGroups{"Vrstva ARE_SKP nemá skupiny parcel; není co hledat."};
    EXPECT_EQ(RunParcelScript("MultiAreas.ryn"), noGroups);
    ASSERT_EQ(RunParcelScript("FromParcels.ryn").last(), "Skupiny parcel z parcel: nalezeno 13, viz protokol");
    EXPECT_EQ(RunParcelScript("MultiAreas.ryn"),
              QStringList{"Skupiny parcel ve více kusech: nalezeno 0, viz protokol"});
    shell.Script(swap.arg("ARE_SKP", "LIN_PAR"));
    EXPECT_EQ(RunParcelScript("MultiAreas.ryn"), noGroups);
    shell.Script(swap.arg("ARE_SKP", "LIN_PAR"));
    // The parts: lines under their name are not asked for a code.
    shell.Script(swap.arg("ARE_PAR", "LIN_PAR"));
    EXPECT_EQ(RunParcelScript("Accuracy.ryn"), QStringList{"Vrstva ARE_PAR nemá části parcel; není co hledat."});
    shell.Script(swap.arg("ARE_PAR", "LIN_PAR"));
    shell.prompt.QueueText("3");
    EXPECT_EQ(RunParcelScript("Accuracy.ryn").last().left(40), "Parcely s hranicí přesnosti 3: nalezeno ");

    // Propojení DET a ZAK of the task Lesní model.
    const auto link = [&] { return RunParcelScript("..\\Models\\Connection.ryn"); };
    const QStringList linked = link();
    ASSERT_FALSE(linked.isEmpty());
    ASSERT_TRUE(linked[0].startsWith("Hotovo, ")) << linked[0].toStdString();
    shell.Script(swap.arg("ARE_DET", "LIN_PAR"));
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    EXPECT_EQ(link(), QStringList{"Mapa nemá žádné porostní skupiny; není co propojit."});
    shell.Script(swap.arg("ARE_DET", "LIN_PAR"));
    drop("ARE_SKP");
    drop("ARE_DET");
    EXPECT_EQ(link(), QStringList{"Propojení DET a ZAK: chybí vrstva ARE_DET; nic se nezměnilo."});
    // A map without the layer of the groups has none to look at either, and gets no layer for the search.
    EXPECT_EQ(RunParcelScript("MultiAreas.ryn"), noGroups);
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
    EXPECT_FALSE(LayerNames().contains("ARE_SKP,"));
}

/// The cadastre into a project from before it had persons, other map lines, parcel groups, cadastral areas and map
/// texts: each import and tool makes what it fills, and none of the rest.
TEST_F(ExchangeMenus, TheCadastreIntoAProjectWithoutItsLayersMakesOnlyWhatItFills)
{
    TakeAwayWhatADrawingDoesNotFill();
    const auto has = [this](const QString& layer) { return LayerNames().split(',').contains(layer); };
    // Without parcels, the groups built from them are none, and leave no layer.
    const QStringList none = RunParcelScript("FromParcels.ryn");
    EXPECT_FALSE(has("ARE_SKP") || has("LIN_SKP")) << none.join('|').toStdString();

    ImportCadastre();
    ASSERT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_TRUE(HasPersons());
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LIDE.Count"), "13");
    // The file's buildings and other lines come with their layer, if it has any.
    if (has("LIN_PARSLU")) {
        EXPECT_NE(Data("LIN_PARSLU.Count"), "0");
    }
    for (const char* layer : {"ARE_SKP", "LIN_SKP", "ARE_KU", "TXT_KAT"})
        EXPECT_FALSE(has(layer)) << layer;

    // The groups drawn from the parcel lines fill the layers that they make.
    EXPECT_EQ(RunParcelScript("GroupGeometry.ryn").last(), u"Operace se podařila (patrně)...");
    EXPECT_EQ(Data("ARE_SKP.Count"), "1");
    EXPECT_EQ(Data("LIN_SKP.Count"), "14");

    // Map texts of no kind that the filter takes bring no layer; one that it takes brings it.
    const QString texts = "&HCODEPAGE;\"UTF-8\"\r\n"
                          "&BDPM;DPM_TYPE T10;TYPPPD_KOD N10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255;"
                          "VZTAZNY_BOD N1;UHEL N10\r\n"
                          "&DDPM;\"TPP\";5;640060.00;1130050.00;\"jiný\";1;0\r\n%1&K\r\n";
    Choose("Import\\43_Cadastre_Texts.ryn", shell.folder.Write("jine.vfk", texts.arg("").toUtf8()));
    EXPECT_FALSE(has("TXT_KAT"));
    Choose("Import\\43_Cadastre_Texts.ryn",
           shell.folder.Write("texty.vfk",
                              texts.arg("&DDPM;\"TPP\";1;640050.00;1130050.00;\"Na Vršku\";1;0\r\n").toUtf8()));
    EXPECT_EQ(Data("TXT_KAT.Count"), "1");
}

// A project from elsewhere may lack the parcel model, the owners or the layers of the parcels: each cadastral
// import makes those that it fills, and the others stay missing, where it stopped in a script error before.
TEST_F(ExchangeMenus, TheCadastreIntoAProjectWithoutParcelsMakesWhatItFills)
{
    const auto takeAway = [&](const QStringList& names) {
        for (const QString& name : names)
            shell.Script(QString("d:TElement = World.ObjectModel.DATA.VAR\nl:TElement = d.FINDELEMENTBYNAME(%1)\n"
                                 "IF l = NIL THEN\n  l = d.Layers.FINDELEMENTBYNAME(%1)\nEND\nl.Free()")
                             .arg(name));
    };
    const auto dataNames = [&] {
        return shell.Script("s:STRING = ''\nFOR e IN World.ObjectModel.DATA\n  s = {s + e.Name + ','}\nEND\ns")
            .split(',');
    };
    const QStringList all = {"PARCELY", "MAJITELE", "ARE_PAR", "LIN_PAR", "LIN_PARSLU"};
    const auto told = [&](qsizetype before) { return shell.prompt.Texts().mid(before).join('|').toStdString(); };

    // Katastr VFK texty needs no parcels to put the map texts on.
    takeAway(all);
    qsizetype before = shell.prompt.Texts().size();
    const QString texts = "&HCODEPAGE;\"UTF-8\"\r\n"
                          "&BDPM;DPM_TYPE T10;TYPPPD_KOD N10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255;"
                          "VZTAZNY_BOD N1;UHEL N10\r\n"
                          "&DDPM;\"TPP\";1;640050.00;1130050.00;\"Na Vršku\";1;0\r\n&K\r\n";
    Choose("Import\\43_Cadastre_Texts.ryn", shell.folder.Write("texty.vfk", texts.toUtf8()));
    EXPECT_EQ(Data("TXT_KAT.Count"), "1") << told(before);
    EXPECT_FALSE(dataNames().contains("PARCELY"));

    // Parcely ze souboru vrstvy brings the model, the areas and the owners; it has no parcel lines to make.
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("par.shp"),
                        shell.folder.Write("par.geojson", R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"KATUZE_KOD": 600001, "PARCELA": "57/4", "DRUH": "3", "VLASTNIK": "11"},
  "geometry": {"type": "Polygon", "coordinates": [[[0,0],[100,0],[100,100],[0,100],[0,0]]]}}]})")});
    before = shell.prompt.Texts().size();
    shell.prompt.QueueText(shell.folder.Path("par.shp"));
    shell.prompt.QueueText("KATUZE=KATUZE_KOD,PARCELA=PARCELA,DRUH=DRUH,VLASTNIK=VLASTNIK");
    shell.prompt.QueueAnswer(Answer::No);
    shell.tool->ExecuteScript("KIB\\ImportLayers\\20_Parcels.ryn");
    shell.Settle();
    EXPECT_EQ(Data("ARE_PAR.Count"), "1") << told(before);
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.Count"), "1");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "1");
    EXPECT_FALSE(LayerNames().split(',').contains("LIN_PAR"));
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "True");

    // Katastr VFK brings them all, with the owners of its own.
    const QString vfk = shell.folder.Path("katastr.vfk");
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"), {vfk});
    ASSERT_TRUE(maker.waitForFinished(60000));
    for (const QStringList& missing : {all, QStringList{"ARE_PAR"}, QStringList{"MAJITELE"}}) {
        SCOPED_TRACE(missing.join(',').toStdString());
        takeAway(missing);
        before = shell.prompt.Texts().size();
        // Whatever of the earlier parcels and owners is left is asked about.
        shell.prompt.QueueAnswer(Answer::Yes);
        Choose("Import\\40_Cadastre_VFK.ryn", vfk);
        EXPECT_EQ(Data("ARE_PAR.Count"), "13") << told(before);
        EXPECT_NE(Data("LIN_PAR.Count"), "0");
        EXPECT_EQ(shell.Script("World.ObjectModel.DATA.MAJITELE.Count"), "13");
        EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Katastrální mapa");
    }
}

// A project from elsewhere may lack the forest model LHC, or hold something else under its name: the tools of the
// task Lesní model and the parcel list name it under their title before they ask anything, and change nothing.
TEST_F(ExchangeMenus, ForestToolsWithoutTheForestModelSaySoAndChangeNothing)
{
    ImportCadastre();
    const auto models = [&](const QString& script) { return RunParcelScript("..\\Models\\" + script); };
    const QString layers = LayerNames();
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        shell.Script("d:TElement = World.ObjectModel.DATA.VAR\nd.ElementToFree = d.LHC.VAR");
        if (replaced)
            FindZarnoEntity(shell.world, "World.ObjectModel.DATA")->Add<TOwnerEntity>()->SetName("LHC");
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        for (const auto& [script, title] : {std::pair{"Balance.ryn", "Vyrovnání výměr"},
                                            std::pair{"CleanUp.ryn", "Vyčistit model LHC"},
                                            std::pair{"Connection.ryn", "Propojení DET a ZAK"},
                                            std::pair{"StandsFromBorders.ryn", "Porosty z hranic"}})
            EXPECT_EQ(models(script), QStringList{QString(title) + ": chybí lesní model LHC; nic se nezměnilo."})
                << script;
        // Asked nothing: a queued answer would have been taken.
        EXPECT_EQ(RunParcelScript("List.ryn"),
                  QStringList{"Soupis parcel: chybí lesní model LHC; soupis nebyl sestaven."});
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
        EXPECT_EQ(LayerNames(), layers) << "no layer of stands made";
    }
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.LHC._ClassName"), "TOwnerEntity");
}

// The tools of the forest model without the layers of the stand groups: those that need the groups' borders name
// the layer and make no layers of stands, the cleaning of the model puts the names right without the groups' areas.
TEST_F(ExchangeMenus, ForestToolsWithoutTheGroupsLayersSayWhichOrDoWithout)
{
    const QString layers = LayerNames();
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.LIN_DET.VAR\n"
                 "l.ElementToFree = l.ARE_DET.VAR");
    const QString without = LayerNames();
    ASSERT_NE(without, layers);
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    for (const auto& [script, title] :
         {std::pair{"StandsFromBorders.ryn", "Porosty z hranic"}, std::pair{"JoinBoundaries.ryn", "Spojení hranic"}})
        EXPECT_EQ(RunParcelScript("..\\Models\\" + QString(script)),
                  QStringList{QString(title) + ": chybí vrstva LIN_DET; nic se nezměnilo."})
            << script;
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
    EXPECT_EQ(LayerNames(), without);
    EXPECT_EQ(RunParcelScript("..\\Models\\CleanUp.ryn"),
              QStringList{"V modelu LHC bylo odstraněno 0 duplicit a myšmašů a 0 prázdných jednotek"});
}

// The tools of the tasks Linie and Plochy on a project from elsewhere without the layer or the model that they
// read: each names what is missing under its title before it asks anything, and changes nothing.
TEST_F(ExchangeMenus, LineAndAreaToolsWithoutTheirLayerSayWhichAndChangeNothing)
{
    const struct {
        const char* script;
        const char* title;
        const char* taken;
        const char* told;
    } tools[] = {
        // Taken away one after another, each before the tools that it is the first missing one of.
        {"FreeClass.ryn", "Smazat vše třídy", "LIN_SLU", "vrstva LIN_SLU"},
        {"Labels.ryn", "Popisy a hranice", "LHC", "lesní model LHC"},
        {"Rebuild.ryn", "Přeplochovat", "LHC", "lesní model LHC"},
        {"Rebuild.ryn", "Přeplochovat", "ARE_DET", "vrstva ARE_DET"},
        {"Rebuild.ryn", "Přeplochovat", "LIN_DET", "vrstva LIN_DET"},
        {"CleanLines.ryn", "Vyčistit hranice", "LIN_DET", "vrstva LIN_DET"},
        {"JoinLines.ryn", "Spojit hranice", "LIN_DET", "vrstva LIN_DET"},
        {"SimplifyLines.ryn", "Zjednodušit linie", "LIN_DET", "vrstva LIN_DET"},
        {"CheckKinds.ryn", "Kontrola druhů", "LIN_DET", "vrstva LIN_DET"},
    };
    for (const auto& [script, title, taken, told] : tools) {
        SCOPED_TRACE(std::string(script) + " without " + taken);
        const QString owner = QString(taken) == "LHC" ? "World.ObjectModel.DATA" : "World.ObjectModel.DATA.Layers";
        shell.Script(QString("o:TElement = %1\nm:TElement = o.FINDELEMENTBYNAME(%2)\nIF m <> NIL THEN\n  m.Free()\nEND")
                         .arg(owner, taken));
        const QString layers = LayerNames();
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        // Asked nothing: a question would be among what it told.
        EXPECT_EQ(RunParcelScript("..\\" + QString(script)),
                  QStringList{QString("%1: chybí %2; nic se nezměnilo.").arg(title, told)});
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
        EXPECT_EQ(LayerNames(), layers) << "no layer made";
    }
}

// Synchronizace s tabulkou of a project without the model that it is to keep in step with the table, or with
// something else under its name, opened no window and said nothing, and marked the project as changed.
TEST_F(ExchangeMenus, TableSynchronisationWithoutItsModelSaysSoAndChangesNothing)
{
    const QString question = "Synchronizovat s tabulkou: 1 parcely, 2 les, 3 vlastníky";
    const struct {
        const char* kind;
        const char* model;
        const char* told;
    } kinds[] = {
        {"1", "PARCELY", "model parcel PARCELY"},
        {"2", "LHC", "lesní model LHC"},
        {"3", "MAJITELE", "seznam vlastníků MAJITELE"},
    };
    for (const bool replaced : {false, true}) {
        for (const auto& [kind, model, told] : kinds) {
            SCOPED_TRACE(std::string(model) + (replaced ? " replaced" : " missing"));
            shell.Script(QString("d:TElement = World.ObjectModel.DATA.VAR\nm:TElement = d.FINDELEMENTBYNAME(%1)\n"
                                 "IF m <> NIL THEN\n  m.Free()\nEND").arg(model));
            if (replaced)
                FindZarnoEntity(shell.world, "World.ObjectModel.DATA")->Add<TOwnerEntity>()->SetName(model);
            shell.Script("World.MainTool.Project.Modified = \"False\"");
            shell.prompt.QueueText(kind);
            EXPECT_EQ(RunParcelScript("Sync.ryn"),
                      (QStringList{question, QString("Synchronizace s tabulkou: chybí %1; nic se nezměnilo.").arg(told)}));
            EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
        }
    }
}

// Synchronizace s tabulkou marks the project changed only where a run of "Hobluj!" wrote into the model: not
// for an answer that names no synchronisation, a window closed without a run, a run that the window refused
// for want of a table, or a run that only compared.
TEST_F(ExchangeMenus, TableSynchronisationMarksTheProjectChangedOnlyWhenItWrote)
{
    const QString table = shell.folder.Write("psk.csv", "ODD,DIL\n1,A\n");
    RunGdal("ogr2ogr", {"-f", "ESRI Shapefile", shell.folder.Path("psk.dbf"), table});
    enum class Run { Closed, WithoutTable, Compared, Written };
    const struct {
        const char* kind;
        Run run;
        const char* modified;
    } runs[] = {
        {"4", Run::Closed, "False"}, {"1", Run::Closed, "False"},       {"2", Run::Closed, "False"},
        {"3", Run::Closed, "False"}, {"2", Run::WithoutTable, "False"}, {"2", Run::Compared, "False"},
        {"2", Run::Written, "True"},
    };
    for (const auto& [kind, run, modified] : runs) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << ", run " << int(run));
        const ModalOperator user([&](QDialog& dialog) {
            auto* form = dynamic_cast<TSynchronize_TABLE_ForestModel_Form*>(&dialog);
            if (form && run != Run::Closed) {
                form->ed_Table->setText(run == Run::WithoutTable ? QString() : shell.folder.Path("psk.dbf"));
                form->OpenTable();
                form->cb_Oddeleni->setCurrentText("ODD");
                form->cb_Dilec->setCurrentText("DIL");
                form->cb_Porost->setCurrentText("DIL");
                form->cb_Skupina->setCurrentText("DIL");
                form->cb_CheckOnly->setChecked(run == Run::Compared);
                form->b_Hobluj->click();
            }
            dialog.reject();
        });
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        shell.prompt.QueueText(kind);
        RunParcelScript("Sync.ryn");
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), modified);
    }
}

// Synchronizace s tabulkou at an answer that names none of the three models opened no window and said nothing: it
// says that nothing changed. Storno stops it without a word, as it stops every tool.
TEST_F(ExchangeMenus, TableSynchronisationOfAnAnswerThatNamesNoModelSaysThatNothingChanged)
{
    const QString question = "Synchronizovat s tabulkou: 1 parcely, 2 les, 3 vlastníky";
    const QString title = "Synchronizace s tabulkou: ";
    const struct {
        std::optional<QString> answer;
        QString told;
    } answers[] = {
        {std::nullopt, {}},
        {"4", title + "volba \"4\" není 1, 2 ani 3; nic se nezměnilo."},
        {"les", title + "volba \"les\" není 1, 2 ani 3; nic se nezměnilo."},
    };
    for (const auto& [answer, told] : answers) {
        SCOPED_TRACE(answer.value_or("Storno").toStdString());
        if (answer)
            shell.prompt.QueueText(*answer);
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        const QStringList wanted = told.isEmpty() ? QStringList{question} : QStringList{question, told};
        EXPECT_EQ(RunParcelScript("Sync.ryn"), wanted);
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
    }
}

// The tools of the task Lesní model marked the project changed whatever they did: a run that changes nothing says
// so and leaves the project unchanged, so that closing it asks for no save, while a run that changed something
// marks it.
TEST_F(ExchangeMenus, ForestModelToolsThatChangeNothingSaySoAndLeaveTheProjectUnchanged)
{
    ASSERT_EQ(RunParcelScript("..\\Models\\StandsFromBorders.ryn").value(0), u"Operace se podařila (patrně)...");
    const auto run = [&](const QString& script, const QString& modified) {
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        const QStringList told = RunParcelScript("..\\" + script);
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), modified) << script.toStdString();
        return told;
    };

    // The division's borders, derived once, are all in LIN_HRK the second time.
    EXPECT_EQ(run("Models\\DivisionBorders.ryn", "True"), QStringList{});
    const QString borders = Data("LIN_HRK.Count");
    EXPECT_EQ(run("Models\\DivisionBorders.ryn", "False"),
              QStringList{"Hranice dělení: vrstva LIN_HRK už má všechny hranice; nic se nezměnilo."});
    EXPECT_EQ(Data("LIN_HRK.Count"), borders);

    // Joined once, the ends of the borders meet: joined again, none moves and nothing else changes. A group's
    // border that starts on a division border, its start moved off by a little, comes back, and that is a change.
    RunParcelScript("..\\Models\\JoinBoundaries.ryn");
    const QStringList unmoved{"Spojení hranic: posunutých konců 0"};
    EXPECT_EQ(run("Models\\JoinBoundaries.ryn", "False"), unmoved);
    const auto lines = [&](const QString& layer) {
        std::vector<TPolyLineElement*> found;
        for (TElement* element : As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA.Layers." + layer))->ElementsView())
            found.push_back(GeometryOf<TPolyLineElement>(element));
        return found;
    };
    std::vector<TDoubleCoord> division;
    for (const TPolyLineElement* line : lines("LIN_HRK")) {
        const Path points = line->Coords();
        division.insert(division.end(), points.begin(), points.end());
    }
    const std::vector<TPolyLineElement*> groups = lines("LIN_DET");
    const auto joined = std::ranges::find_if(
        groups, [&](const TPolyLineElement* line) { return std::ranges::count(division, line->GetCoord(0)) > 0; });
    ASSERT_NE(joined, groups.end());
    (*joined)->SetX(0, (*joined)->GetCoord(0).X + 0.4);
    EXPECT_EQ(run("Models\\JoinBoundaries.ryn", "True"), QStringList{"Spojení hranic: posunutých konců 1"});
    EXPECT_EQ(run("Models\\JoinBoundaries.ryn", "False"), unmoved);

    // Every group lies under the stand drawn from it already.
    shell.prompt.QueueAnswer(Answer::No);
    const QStringList linked = run("Models\\Connection.ryn", "False");
    ASSERT_EQ(linked.size(), 3) << linked.join('|').toStdString();
    EXPECT_EQ(linked[2], u"Propojení DET a ZAK: žádná skupina nepřešla pod jiný porost; nic se nezměnilo.");

    // The names of a sound model are right and its units do not repeat; a blank after the stands' names is put
    // right, and that is a change.
    const QStringList cleaned{"V modelu LHC bylo odstraněno 0 duplicit a myšmašů a 0 prázdných jednotek"};
    EXPECT_EQ(run("Models\\CleanUp.ryn", "False"), cleaned);
    shell.Script("FOR stand IN World.ObjectModel.DATA.Layers.ARE_ZAK\n  stand.Name = {stand.Name + ' '}\nEND");
    EXPECT_EQ(run("Models\\CleanUp.ryn", "True"), cleaned);
    EXPECT_EQ(run("Models\\CleanUp.ryn", "False"), cleaned);
}

// The labels and the borders of the division are saved with the project. "Popisy a hranice" on a map that has lost
// its stand groups drops the groups' labels: a change, which the close must offer to save.
TEST_F(ExchangeMenus, LabelsAndBordersOfAMapWithoutStandGroupsMarkTheProjectChanged)
{
    ASSERT_NE(Data("TXT_PSK.Count"), "0");
    shell.Script("World.ObjectModel.DATA.Layers.ARE_DET.FreeAll()");
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    EXPECT_EQ(RunParcelScript("..\\Labels.ryn"), QStringList{});
    EXPECT_EQ(Data("TXT_PSK.Count"), "0");
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "True");
}

// A second "Popisy a hranice" finds the labels and the borders up to date and leaves the project unmarked. A
// border taken away, a label that a group lacks or a label point moved away from where the labels put it is
// still a change, made good by the next run, and the one after it changes nothing.
TEST_F(ExchangeMenus, LabelsAndBordersUpToDateLeaveTheProjectUnmarked)
{
    const auto modifiedAfterLabels = [&] {
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        EXPECT_EQ(RunParcelScript("..\\Labels.ryn"), QStringList{});
        return shell.Script("World.MainTool.Project.Modified");
    };
    ASSERT_NE(Data("ARE_DET.Count"), "0");
    modifiedAfterLabels();
    EXPECT_EQ(modifiedAfterLabels(), "False");
    const QString borders = Data("LIN_POR.Count");
    const QString labels = Data("TXT_PSK.Count");

    const struct {
        const char* change;
        const char* script;
    } changes[] = {
        {"borders of stands gone", "World.ObjectModel.DATA.Layers.LIN_POR.FreeAll()"},
        {"labels of groups gone", "World.ObjectModel.DATA.Layers.TXT_PSK.FreeAll()"},
        {"a label point moved",
         "moved:BOOLEAN = \"False\"\nFOR group IN World.ObjectModel.DATA.Layers.ARE_DET\n"
         "  IF NOT moved THEN\n    group.AbsRefX = {group.AbsRefX + 7}\n"
         "    moved = \"True\"\n  END\nEND"},
    };
    for (const auto& [change, script] : changes) {
        shell.Script(script);
        EXPECT_EQ(modifiedAfterLabels(), "True") << change;
        EXPECT_EQ(modifiedAfterLabels(), "False") << change;
        EXPECT_EQ(Data("LIN_POR.Count"), borders) << change;
        EXPECT_EQ(Data("TXT_PSK.Count"), labels) << change;
    }
}

// Vyrovnání výměr tells what it did also where no stand is off: a run that changed the groups' areas from one
// that found them balanced already, which leaves the project unchanged. A forest model without stands has nothing
// to balance: told so, not ended without a word.
TEST_F(ExchangeMenus, BalancingSaysWhatItChangedAndAModelWithoutStandsSaysSo)
{
    const auto balance = [&] { return RunParcelScript("..\\Models\\Balance.ryn"); };
    // Stands without shapes have no recorded area: told so, and listed.
    const QStringList unshaped = balance();
    ASSERT_EQ(unshaped.size(), 2);
    EXPECT_TRUE(
        unshaped[0].startsWith("Vyrovnání výměr: porostů bez zapsané výměry, jejichž skupiny zůstaly beze "
                               "změny: "))
        << unshaped[0].toStdString();
    EXPECT_TRUE(unshaped[1].startsWith("Porostů mimo toleranci, bez skupin nebo bez výměry: "));

    // The stands drawn from the groups' borders, each recorded as large as it is drawn.
    ASSERT_EQ(RunParcelScript("..\\Models\\StandsFromBorders.ryn").value(0), u"Operace se podařila (patrně)...");
    shell.Script("FOR stand IN World.ObjectModel.DATA.Layers.ARE_ZAK\n  stand.FixedArea = {stand.Area / 10000}\nEND");
    const QString within = "Vyrovnání výměr: všechny porosty jsou v toleranci; ";
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    const QStringList first = balance();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].startsWith(within + "vyrovnáno částí skupin: ")) << first[0].toStdString();
    EXPECT_NE(first[0], within + "vyrovnáno částí skupin: 0");
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "True");
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    EXPECT_EQ(balance(), QStringList{within + "nic se nezměnilo."});
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");

    shell.Script("World.ObjectModel.DATA.LHC.FreeAll()");
    ASSERT_EQ(shell.Script("World.ObjectModel.DATA.LHC.Count"), "0");
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    EXPECT_EQ(balance(), QStringList{"Vyrovnání výměr: lesní model nemá žádné porosty; nic se nezměnilo."});
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
}

// Parcely podle přesnosti looks only at the parcel lines of LIN_PAR: a layer of that name without them has nothing
// to look at, and one that holds other things too is told as not looked at whole. A search refused leaves none of
// the parts that it found before selected.
TEST_F(ExchangeMenus, ParcelsByAccuracySayWhatTheyCouldNotLookAt)
{
    ImportCadastre();
    // What it tells after its question.
    const auto accuracy = [&] {
        shell.prompt.QueueText("3");
        return RunParcelScript("Accuracy.ryn").value(1);
    };
    const QString whole = accuracy();
    ASSERT_TRUE(whole.startsWith("Parcely s hranicí přesnosti 3: nalezeno ")) << whole.toStdString();
    ASSERT_NE(shell.Script("World.WorkPlace.Selection.Count"), "0");
    const QString swap = "l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.%1\nr.Name = \"X\"\n"
                         "r = l.%2\nr.Name = \"%1\"\nr = l.X\nr.Name = \"%2\"";
    shell.Script(swap.arg("LIN_PAR", "ARE_DET"));
    // Refused before the question.
    EXPECT_EQ(RunParcelScript("Accuracy.ryn"), QStringList{"Vrstva LIN_PAR nemá linie parcel; není co hledat."});
    EXPECT_EQ(shell.Script("World.WorkPlace.Selection.Count"), "0");
    shell.Script(swap.arg("LIN_PAR", "ARE_DET"));
    // A part among the lines: the lines are looked at, the part is not.
    auto* lines = As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA.Layers.LIN_PAR"));
    TElement* part = As<TEntity>(FindZarnoEntity(shell.world, "World.ObjectModel.DATA.Layers.ARE_PAR"))->Get(0);
    lines->AddElement(part);
    EXPECT_EQ(accuracy(), whole + "; nezkontrolováno celé, vrstva LIN_PAR neobsahuje jen linie parcel, ale i "
                                  "Tgis_ParcelaCast");
    lines->RemoveElement(part);
    EXPECT_EQ(accuracy(), whole);
}

TEST_F(ExchangeMenus, ParcelToolsOnAMapWithoutStandGroupsDoTheirWorkOrSayWhatIsMissing)
{
    ImportCadastre();
    ASSERT_EQ(RunParcelScript("FromParcels.ryn").last(), "Skupiny parcel z parcel: nalezeno 13, viz protokol");
    shell.Script("l:TElement = World.ObjectModel.DATA.Layers.VAR\nl.ElementToFree = l.ARE_DET.VAR");
    ASSERT_FALSE(LayerNames().contains("ARE_DET,"));
    // The tools that need no stand groups tell what they found.
    const struct {
        const char* script;
        const char* told;
        const char* modified;
    } found[] = {
        {"Survey.ryn", "Průzkum skupin parcel: nalezeno 0, viz protokol", "False"},
        {"MultiAreas.ryn", "Skupiny parcel ve více kusech: nalezeno 0, viz protokol", "False"},
        {"Islands.ryn", "Ostrůvky parcel mimo plán: nalezeno 0, viz protokol", "False"},
    };
    // The searches only look, and no island was left out of the plan.
    for (const auto& [script, told, modified] : found) {
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        EXPECT_EQ(RunParcelScript(script).last(), told) << script;
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), modified) << script;
    }
    // Those that work on the stand groups name the layer under their title and change nothing.
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    for (const auto& [script, title] : {std::pair{"Connect.ryn", "Propojit les a parcely"},
                                        std::pair{"Balance.ryn", "Vyrovnat výměry"},
                                        std::pair{"BalanceLayer.ryn", "Vyrovnat výměry ploch"}})
        EXPECT_EQ(RunParcelScript(script), QStringList{QString(title) + ": chybí vrstva ARE_DET; nic se nezměnilo."})
            << script;
    // The stands are linked only where the map has them; the project has no ARE_ZAK.
    EXPECT_EQ(RunParcelScript("ConnectStands.ryn"),
              QStringList{"Propojit porosty a parcely: chybí vrstva ARE_ZAK; nic se nezměnilo."});
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
}

TEST_F(ExchangeMenus, TheParcelTaskBuildsChecksAndBalancesGroups)
{
    ImportCadastre();
    const auto run = [&](const char* script) {
        shell.tool->ExecuteScript(QString("KIB\\Etc\\Editor\\Parcels\\") + script);
        shell.Settle();
    };
    const auto protocol = [&](const QString& start) {
        return shell.prompt.ProtocolLines().filter(QRegularExpression("^" + QRegularExpression::escape(start)));
    };
    // Every parcel has its own owner: a group each, and group 0 for none.
    run("FromParcels.ryn");
    EXPECT_EQ(Data("ARE_SKP.Count"), "13");
    EXPECT_EQ(shell.Script("World.WorkPlace.Selection.Count"), "13");
    EXPECT_EQ(protocol("Skupiny parcel z parcel: ARE_SKP: 13").size(), 1);

    run("Check.ryn");
    // No stand lies on a group yet, and no group has its record.
    EXPECT_EQ(protocol("Kontrola skupin parcel: SKP nemá DET!: 13").size(), 1);
    EXPECT_EQ(protocol("Kontrola skupin parcel: SKP Chybná KVAL_P!: 13").size(), 1);
    EXPECT_EQ(shell.prompt.Texts().last(), u"Kontrola skupin parcel: nalezeno 26, viz protokol");
    run("Survey.ryn");
    EXPECT_EQ(protocol("Průzkum skupin parcel: SKP: 0").size(), 1);
    // The made-up plan reaches beyond the made-up cadastre.
    run("Connect.ryn");
    EXPECT_EQ(shell.prompt.Texts().last(), u"Propojení skupin na parcely: nalezeno 37, viz protokol");
    run("Balance.ryn");
    EXPECT_EQ(protocol("Vyrovnání výměr podle porostních skupin: SKP: 0").size(), 1);
    run("BalanceLayer.ryn");
    EXPECT_EQ(protocol("Vyrovnání výměr podle ploch: CHybí AREs: 7").size(), 1);
    run("Islands.ryn");
    EXPECT_EQ(protocol("Ostrůvky parcel mimo plán: PARZAR-: 0").size(), 1);
    shell.prompt.QueueText("3");
    run("Accuracy.ryn");
    run("MultiAreas.ryn");
    EXPECT_EQ(protocol("Skupiny parcel ve více kusech: Multi-Areas : 0").size(), 1);
    run("Upgrade.ryn");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.Version"), "3");

    // The selected parts saved to a file of their own, and joined back: nothing is added.
    shell.Script("World.WorkPlace.Selection.RemoveAllFrom = World.WorkPlace.Selection\nWorld.WorkPlace.Selection.AddAllFrom = World.ObjectModel.DATA.Layers.ARE_PAR");
    const QString copy = shell.folder.Path("vybrane.zrn");
    shell.prompt.QueueText(copy);
    run("CopySelection.ryn");
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(protocol(QString("Kopie parcel do %1: ARE_PAR: 13").arg(copy)).size(), 1);
    shell.prompt.QueueText(copy);
    run("Join.ryn");
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");

    // A file that cannot be read joins nothing and is told in the command's words.
    const QByteArray whole = ReadBytes(copy);
    const QString cut = shell.folder.Path("vybrane_pulka.zrn");
    shell.folder.Write("vybrane_pulka.zrn", whole.left(whole.size() / 2));
    // Of the older form, with a class that the program does not know.
    const QString older = shell.folder.Write("starsi.zrn", QByteArray("TPF0\x01\x06\x0A") + "TNikdoJiny");
    for (const QString& unread : {cut, older, shell.folder.Path("zadny.zrn")}) {
        shell.prompt.QueueText(unread);
        run("Join.ryn");
        EXPECT_TRUE(shell.prompt.Texts().last().startsWith("Soubor " + unread + " "))
            << shell.prompt.Texts().last().toStdString();
        EXPECT_TRUE(shell.prompt.Texts().last().endsWith("; parcely nebyly připojeny."))
            << shell.prompt.Texts().last().toStdString();
        EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    }
    // A file whose PARCELY is no parcel model holds none, and nothing is cleaned up after it.
    const QString foreign = shell.folder.Path("cizi.zrn");
    shell.Script("box:TElement = Create(TOwnerEntity, DATA)\nActiveElement = box\nCreateElement(TOwnerEntity, PARCELY)\n"
                 "saver:TElement = Create(TSave, Saver)\nsaver.Input = box\nsaver.FileName = \"" + foreign +
                 "\"\nsaver.DoIt()\nsaver.Free()\nbox.Free()");
    const qsizetype toldBefore = shell.prompt.Texts().size();
    shell.prompt.QueueText(foreign);
    run("Join.ryn");
    // The file dialog's title, and then the one text.
    EXPECT_EQ(shell.prompt.Texts().mid(toldBefore + 1), QStringList{foreign + ": neobsahuje model parcel"});
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");

    // Not into the open project's own data file, which would lose all but the parcels.
    const QString dataFile = shell.folder.Path("Projekty/Les.zrn");
    shell.tool->Projects().Save();
    const QByteArray saved = ReadBytes(dataFile);
    shell.prompt.QueueText(dataFile);
    run("CopySelection.ryn");
    EXPECT_EQ(shell.prompt.Texts().last(),
              "Soubor " + dataFile + " je datový soubor otevřeného projektu; kopie parcel se do něj neukládá.");
    EXPECT_EQ(ReadBytes(dataFile), saved);
}

TEST_F(ExchangeMenus, ParcelGroupsBuiltAgainAskBeforeTheyReplaceTheGroupsOfTheProject)
{
    const QString question = "Skupiny z parcel nahradí skupiny parcel tohoto projektu. Pokračovat?";
    const auto asked = [&] { return shell.prompt.Texts().filter(question).size(); };
    const auto run = [&] {
        shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\FromParcels.ryn");
        shell.Settle();
    };
    const auto renumbered = [&] {
        return shell.Script("World.ObjectModel.DATA.Layers.ARE_SKP.SumProperty(\"Cislo\", \"0\")").toInt();
    };
    ImportCadastre();
    // Drawn for the first time: nothing to lose yet.
    run();
    EXPECT_EQ(asked(), 0);
    ASSERT_EQ(Data("ARE_SKP.Count"), "13");
    const int numbers = renumbered();

    // The planner gives one group a number of its own.
    shell.Script("given:BOOLEAN = \"False\"\n"
                 "FOR group IN World.ObjectModel.DATA.Layers.ARE_SKP\n"
                 "  IF NOT given THEN\n"
                 "    group.Cislo = {group.Cislo + 100}\n"
                 "    given = \"True\"\n"
                 "  END\n"
                 "END");
    ASSERT_EQ(renumbered(), numbers + 100);

    shell.prompt.QueueAnswer(Answer::No);
    run();
    EXPECT_EQ(asked(), 1) << shell.prompt.Texts().join('|').toStdString();
    EXPECT_EQ(Data("ARE_SKP.Count"), "13");
    EXPECT_EQ(renumbered(), numbers + 100);

    shell.prompt.QueueAnswer(Answer::Yes);
    run();
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(Data("ARE_SKP.Count"), "13");
    EXPECT_EQ(renumbered(), numbers);
}

// The two tools that draw the parcel groups over a LIN_SKP that holds no lines of the map, as a project from
// elsewhere may have one: each refuses before it empties anything, the groups keep their areas, and the project
// is not marked changed, so that closing it asks nothing of saving. Over the layer of the map they draw and mark.
TEST_F(ExchangeMenus, ParcelGroupToolsRefusedOverALineLayerOfAnotherClassLeaveTheProjectUnchanged)
{
    ImportCadastre();
    ASSERT_EQ(RunParcelScript("FromParcels.ryn").last(), "Skupiny parcel z parcel: nalezeno 13, viz protokol");
    const auto drawn = [&] { return Data("ARE_SKP.SumProperty(\"Plocha\", \"0\")"); };
    const QString area = drawn();
    ASSERT_NE(area, "0");
    // Renames the layer LIN_SKP to the first name, and the layer found by the second to LIN_SKP.
    const QString swap = "l:TElement = World.ObjectModel.DATA.Layers.VAR\nr:TElement = l.LIN_SKP\n"
                         "r.Name = \"%1\"\nr = l.%2\nr.Name = \"LIN_SKP\"";
    shell.Script(swap.arg("LIN_SKP_JINDE", "FindOrCreateElement(\"TOwnerEntity\", \"LIN_SKP_CIZI\")"));
    const QString refused = "\r\nvrstva LIN_SKP není vrstvou mapy, ale objektem typu TOwnerEntity; hranice skupin do ní "
                            "nelze nakreslit - operace končí!";
    const struct {
        const char* script;
        QString told;
    } runs[] = {
        {"GroupGeometry.ryn", "Plochy skupin parcel" + refused},
        {"FromParcels.ryn", "Skupiny parcel z parcel" + refused},
    };
    for (const auto& [script, told] : runs) {
        SCOPED_TRACE(script);
        shell.Script("World.MainTool.Project.Modified = \"False\"");
        // The groups to be replaced are asked about by the script; the empty borders' layer by nobody.
        if (QString(script) == "FromParcels.ryn")
            shell.prompt.QueueAnswer(Answer::Yes);
        const QStringList said = RunParcelScript(script);
        EXPECT_TRUE(said.contains(told)) << said.join('|').toStdString();
        // A refusal tells no groups found, nor leaves the groups that were there before selected.
        EXPECT_TRUE(said.filter("nalezeno").isEmpty()) << said.join('|').toStdString();
        if (QString(script) == "FromParcels.ryn") {
            EXPECT_EQ(shell.Script("World.WorkPlace.Selection.Count"), "0");
        }
        EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "False");
        EXPECT_EQ(Data("ARE_SKP.Count"), "13");
        EXPECT_EQ(drawn(), area);
        EXPECT_EQ(Data("LIN_SKP.Count"), "0");
    }

    // The borders' layer back: the groups are drawn again, and the project is marked.
    shell.Script(swap.arg("LIN_SKP_CIZI", "LIN_SKP_JINDE"));
    shell.Script("World.MainTool.Project.Modified = \"False\"");
    shell.prompt.QueueAnswer(Answer::Yes);
    EXPECT_EQ(RunParcelScript("GroupGeometry.ryn").value(1), "Operace se podařila (patrně)...");
    EXPECT_EQ(shell.Script("World.MainTool.Project.Modified"), "True");
    EXPECT_EQ(drawn(), area);
}

// "Přečíslovat skupiny" over groups numbered and coloured already, and "Připojit parcely projektu" of a file of the
// parts that the project has as they are, change nothing: the project is not marked changed, so that closing it
// asks nothing of saving. Where they do change the model, it is marked.
TEST_F(ExchangeMenus, RenumberingAndJoiningThatChangeNothingLeaveTheProjectUnchanged)
{
    ImportCadastre();
    ASSERT_EQ(RunParcelScript("FromParcels.ryn").last(), "Skupiny parcel z parcel: nalezeno 13, viz protokol");
    const auto modified = [&] { return shell.Script("World.MainTool.Project.Modified"); };
    const auto unmark = [&] { shell.Script("World.MainTool.Project.Modified = \"False\""); };
    const QString numbers = "World.ObjectModel.DATA.Layers.ARE_SKP.SumProperty(\"Cislo\", \"0\")";
    // The groups are built in colour 14: the first run colours them by unit.
    unmark();
    RunParcelScript("Renumber.ryn");
    EXPECT_EQ(modified(), "True");
    const QString renumbered = shell.Script(numbers);
    unmark();
    RunParcelScript("Renumber.ryn");
    EXPECT_EQ(modified(), "False");
    // A group given a number of its own by the planner is numbered again, and so is a colour changed.
    for (const char* change : {"group.Cislo = {group.Cislo + 100}", "group.Barva = \"3\""}) {
        SCOPED_TRACE(change);
        shell.Script(QString("given:BOOLEAN = \"False\"\n"
                             "FOR group IN World.ObjectModel.DATA.Layers.ARE_SKP\n"
                             "  IF NOT given THEN\n"
                             "    %1\n"
                             "    given = \"True\"\n"
                             "  END\n"
                             "END")
                         .arg(change));
        unmark();
        RunParcelScript("Renumber.ryn");
        EXPECT_EQ(modified(), "True");
        EXPECT_EQ(shell.Script(numbers), renumbered);
    }

    // The parts saved to a file of their own and joined back: no part is added, and the copy carries all that
    // the join writes, the identifiers of the register too, so nothing changes, nor joined again.
    shell.Script("World.WorkPlace.Selection.RemoveAllFrom = World.WorkPlace.Selection\n"
                 "World.WorkPlace.Selection.AddAllFrom = World.ObjectModel.DATA.Layers.ARE_PAR");
    const QString copy = shell.folder.Path("vybrane.zrn");
    shell.prompt.QueueText(copy);
    RunParcelScript("CopySelection.ryn");
    ASSERT_TRUE(QFile::exists(copy));
    const QString parts = Data("ARE_PAR.Count");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        unmark();
        shell.prompt.QueueText(copy);
        RunParcelScript("Join.ryn");
        EXPECT_EQ(Data("ARE_PAR.Count"), parts);
        EXPECT_EQ(modified(), "False");
    }
    // Once the parts here are given another colour, the join gives them back the colour of the file.
    shell.Script("FOR part IN World.ObjectModel.DATA.Layers.ARE_PAR\n  part.Barva = \"4\"\nEND");
    unmark();
    shell.prompt.QueueText(copy);
    RunParcelScript("Join.ryn");
    EXPECT_EQ(Data("ARE_PAR.Count"), parts);
    EXPECT_EQ(Data("ARE_PAR.SumProperty(\"Barva\", \"0\")"), QString::number(9 * parts.toInt()));
    EXPECT_EQ(modified(), "True");
}

// "Upgrade modelu parcel", "Odstranit parcely barvy" and "Vyčistit model parcel" where they change nothing: a
// model already at version 3, one at version 2 in a project without its forest managers, which the upgrade refuses
// (and tells once), a colour that no parcel has, and a model with nothing empty. The project is then not marked
// changed, so that closing it asks nothing of saving; where they do change the model, it is marked.
TEST_F(ExchangeMenus, ParcelToolsThatChangeNothingLeaveTheProjectUnchanged)
{
    ImportCadastre();
    const auto modified = [&] { return shell.Script("World.MainTool.Project.Modified"); };
    const auto unmark = [&] { shell.Script("World.MainTool.Project.Modified = \"False\""); };
    const QString version = "World.ObjectModel.DATA.PARCELY.Version";
    // The import leaves the version unset: the parts are there, and the first run brings the model to version 3.
    unmark();
    RunParcelScript("Upgrade.ryn");
    ASSERT_EQ(shell.Script(version), "3");
    EXPECT_EQ(modified(), "True");
    unmark();
    EXPECT_EQ(RunParcelScript("Upgrade.ryn").last(), "Upgrade modelu parcel na verzi 3: nalezeno 13, viz protokol");
    EXPECT_EQ(modified(), "False");

    const QString refused = "Upgrade parcely: Hrubá chyba - není nastavena entita OLHs !!!!";
    shell.Script(version + " = \"2\"");
    shell.Script("m:TElement = World.ObjectModel.DATA.FINDELEMENTBYNAME(OLH)\nm.Name = \"OLH_JINDE\"");
    unmark();
    const QStringList told = RunParcelScript("Upgrade.ryn");
    EXPECT_EQ(told.filter(refused).size(), 1) << told.join('|').toStdString();
    EXPECT_EQ(shell.Script(version), "2");
    EXPECT_EQ(modified(), "False");
    shell.Script("m:TElement = World.ObjectModel.DATA.FINDELEMENTBYNAME(OLH_JINDE)\nm.Name = \"OLH\"");
    RunParcelScript("Upgrade.ryn");
    EXPECT_EQ(shell.Script(version), "3");
    EXPECT_EQ(modified(), "True");

    // Nothing empty to clean up in the model as imported; once its parts are gone, its parcels and groups go.
    const QString cleaned = "V modelu Parcel bylo odstraněno 0 prázdných jednotek";
    unmark();
    EXPECT_EQ(RunParcelScript("CleanUp.ryn").last(), cleaned);
    EXPECT_EQ(modified(), "False");

    // Every imported part has colour 9, none 4.
    const QString parts = Data("ARE_PAR.Count");
    unmark();
    shell.prompt.QueueText("4");
    RunParcelScript("RemoveByColour.ryn");
    EXPECT_EQ(Data("ARE_PAR.Count"), parts);
    EXPECT_EQ(modified(), "False");
    shell.prompt.QueueText("9");
    RunParcelScript("RemoveByColour.ryn");
    EXPECT_EQ(Data("ARE_PAR.Count"), "0");
    EXPECT_EQ(modified(), "True");
    unmark();
    EXPECT_NE(RunParcelScript("CleanUp.ryn").last(), cleaned);
    EXPECT_EQ(modified(), "True");
}

/// Workbooks of scripts and parcel lists lie in the project's own folder, where another project's do not
/// reach them, and each kind of list under a name of its own.
TEST_F(ExchangeMenus, WorkbooksGoIntoTheProjectsOwnFolderEachListUnderItsName)
{
    // Without a cadastre the list writes nothing and says no file.
    for (const char* answer : {"1", "0,1", "", ""})
        shell.prompt.QueueText(answer);
    shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\List.ryn");
    shell.Settle();
    EXPECT_THAT(shell.prompt.Texts().filter("Soupis parcel je v souboru"), testing::IsEmpty())
        << qPrintable(shell.prompt.Texts().join('\n'));

    ImportCadastre();
    const QDir own(shell.folder.Path("Projekty/Les_DATAEX/Sestavy"));

    shell.tool->ExecuteScript("Skripty\\Tabulka.ryn");
    shell.Settle();
    EXPECT_TRUE(own.exists("Oddeleni.xls")) << qPrintable(shell.prompt.Texts().join('\n'));

    // By cadastral areas, by compartments from the first on, and the land-use reports.
    for (const QStringList& answers : {QStringList{"1", "0,1", "", ""},
                                       QStringList{"4", "0,1", "1", "0", "", ""},
                                       QStringList{"5", "0,1", "", ""}}) {
        for (const QString& answer : answers)
            shell.prompt.QueueText(answer);
        shell.tool->ExecuteScript("KIB\\Etc\\Editor\\Parcels\\List.ryn");
        shell.Settle();
    }
    EXPECT_THAT(own.entryList({"*.xls"}, QDir::Files),
                testing::UnorderedElementsAre("Oddeleni.xls", "Soupis parcel po katastrech.xls",
                                              "Soupis parcel po odděleních od 1.xls", "Výkazy kultur.xls"));
    EXPECT_THAT(QDir(shell.folder.Path("Projekty")).entryList({"*.xls", "Sestavy"}), testing::IsEmpty());
}

TEST_F(ExchangeMenus, TheCadastresMapTextsComeAloneIntoTheirLayer)
{
    const QString vfk = shell.folder.Write(
        "texty.vfk", "&HCODEPAGE;\"UTF-8\"\r\n"
                     "&BDPM;DPM_TYPE T10;TYPPPD_KOD N10;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;TEXT T255;"
                     "VZTAZNY_BOD N1;UHEL N10\r\n"
                     "&DDPM;\"TPP\";1;640050.00;1130050.00;\"Na Vršku\";1;0\r\n"
                     "&DDPM;\"TPP\";5;640060.00;1130050.00;\"jiný\";1;0\r\n&K\r\n");
    Choose("Import\\43_Cadastre_Texts.ryn", vfk);
    EXPECT_EQ(Data("TXT_KAT.Count"), "1");
    EXPECT_EQ(shell.prompt.ProtocolLines().filter("Druhy textů mimo filtr: 5").size(), 1);
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Katastrální mapa");
}

TEST_F(ExchangeMenus, ACadastralDrawingAsksForItsLevelsAndKeepsThem)
{
    const QString source = shell.folder.Write("source.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 5}, "geometry": {"type": "LineString",
            "coordinates": [[100, 100], [100, 110], [110, 110], [110, 100], [100, 100]]}},
        {"type": "Feature", "properties": {"Level": 7, "Text": "15"}, "geometry": {"type": "Point",
            "coordinates": [105, 105]}}]})");
    const QString drawing = shell.folder.Path("parcely.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", drawing, source});
    for (const QString& reply : {drawing, QString("5"), QString(), QString("7"), QString(), QString(), QString()})
        shell.prompt.QueueText(reply);
    shell.tool->ExecuteScript("KIB\\Import\\42_Cadastre_DGN.ryn");
    shell.Settle();
    EXPECT_EQ(Data("ARE_PAR.Count"), "1");
    EXPECT_EQ(shell.Script("ini:TElement = Create(T_IniFile, Levels)\n"
                           "ini.FileName = {MainTool.Options.ProjectDirectory + '\\KatastrDGN.ini'}\n"
                           "ini.Section = \"Levels\"\nini.Ident = \"TextyParcel\"\nv:STRING = ini.Value\nini.Free()\nv"),
              "7");
}

TEST_F(ExchangeMenus, ACadastralMapOfObjectsFillsTheParcels)
{
    const QString vgi = shell.folder.Path("mapa.vgi");
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"), {shell.folder.Path("katastr.vfk"), "--vgi", vgi});
    ASSERT_TRUE(maker.waitForFinished(60000));
    shell.prompt.QueueText(vgi);
    Choose("Import\\41_Cadastre_VGI.ryn", "");
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.Count"), "1");
    EXPECT_EQ(shell.Script("World.ObjectModel.MAPS.MapName"), u"Katastrální mapa");

    // Read again into a project without the layers that a map of objects does not fill, it makes none of them.
    TakeAwayWhatADrawingDoesNotFill();
    const QString layers = LayerNames();
    shell.prompt.QueueAnswer(Answer::Yes);
    shell.prompt.QueueText(vgi);
    Choose("Import\\41_Cadastre_VGI.ryn", "");
    EXPECT_EQ(Data("ARE_PAR.Count"), "13");
    EXPECT_EQ(LayerNames(), layers);
    EXPECT_FALSE(HasPersons());
}

// An install that lost or damaged the program's sheet systems reads no cadastre, neither of objects nor of a
// drawing, and says why. What the import made to read into goes with the stop: run under valgrind, or in the
// build with the leak check, the test finds nothing of it left.
TEST_F(ExchangeMenus, ACadastralMapWithoutItsSheetSystemsIsNotReadAndSaysWhy)
{
    const QString vgi = shell.folder.Path("mapa.vgi");
    QProcess maker;
    maker.start(SourcePath("tools/make-cadastre"), {shell.folder.Path("katastr.vfk"), "--vgi", vgi});
    ASSERT_TRUE(maker.waitForFinished(60000));
    const QString source = shell.folder.Write("source.geojson", R"({"type": "FeatureCollection", "features": [
        {"type": "Feature", "properties": {"Level": 1}, "geometry": {"type": "LineString",
            "coordinates": [[100, 100], [100, 110], [110, 110], [110, 100], [100, 100]]}}]})");
    const QString dgn = shell.folder.Path("parcely.dgn");
    RunGdal("ogr2ogr", {"-f", "DGN", "-dsco", "ORIGIN=0,0,0", dgn, source});
    const QString gusterberg = shell.folder.Path("kib/Klady/Gusterberg.zrn");
    const QString stepan = shell.folder.Path("kib/Klady/Stepan.zrn");
    const QByteArray whole = ReadBytes(stepan);
    ASSERT_FALSE(whole.isEmpty());
    shell.folder.Write("kib/Klady/Stepan.zrn", whole.left(whole.size() / 2));
    struct Import {
        const char* script;
        QStringList replies;
        /// The titles of its file dialogs and its questions for the levels, told before the one text.
        int asked;
    };
    // Nor does a refused import leave layers for what it did not read.
    TakeAwayWhatADrawingDoesNotFill();
    const QString layers = LayerNames();
    const Import imports[] = {
        {"Import\\41_Cadastre_VGI.ryn", {vgi, ""}, 2},
        // The levels offered, and kept from the run before, taken.
        {"Import\\42_Cadastre_DGN.ryn", {dgn, "", "", "", "", "", ""}, 7},
    };
    for (const QString& unread : {stepan, gusterberg}) {
        if (unread == gusterberg)
            QFile::remove(gusterberg);
        for (const Import& each : imports) {
            const qsizetype before = shell.prompt.Texts().size();
            for (const QString& reply : each.replies)
                shell.prompt.QueueText(reply);
            shell.tool->ExecuteScript(QString("KIB\\") + each.script);
            shell.Settle();
            const QStringList told = shell.prompt.Texts().mid(before);
            ASSERT_EQ(told.size(), each.asked + 1) << each.script << "\n" << told.join('\n').toStdString();
            // The program's folder is named as the scripts name it.
            const QString& text = told.last();
            EXPECT_TRUE(text.startsWith("Soubor " + unread + " ", Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_TRUE(text.endsWith("; katastr nebyl načten.")) << text.toStdString();
            EXPECT_EQ(Data("ARE_PAR.Count"), "0") << each.script;
            EXPECT_EQ(shell.Script("World.ObjectModel.DATA.PARCELY.Count"), "0") << each.script;
            EXPECT_EQ(LayerNames(), layers) << each.script;
            EXPECT_FALSE(HasPersons()) << each.script;
        }
    }
}

/// "Vrstva do shapefilu" of an empty layer tells that there is nothing to write, and not that the layer is in the
/// file; a layer that is written is said to be there.
TEST_F(ExchangeMenus, AShapefileOfAnEmptyLayerIsNotSaidToBeWritten)
{
    shell.Script("World.ObjectModel.DATA.Layers.CREATEELEMENT(TPolyLineCollection, PRAZDNA)");
    ForceDirectories(shell.folder.Path("vystup"));
    const QString emptyFile = shell.folder.Path("vystup/PRAZDNA.shp");
    const qsizetype before = shell.prompt.Texts().size();
    Choose("Export\\20_Shapefile.ryn", emptyFile);
    EXPECT_EQ(shell.prompt.Texts().mid(before + 1),
              QStringList(" Vrstva pro export není definována nebo je prázdná!"));
    EXPECT_FALSE(QFile::exists(emptyFile));

    const QString groupsFile = shell.folder.Path("vystup/ARE_DET.shp");
    Choose("Export\\20_Shapefile.ryn", groupsFile);
    EXPECT_EQ(shell.prompt.Texts().last(), "Vrstva ARE_DET je v souboru " + groupsFile);
    EXPECT_TRUE(QFile::exists(groupsFile));
}

TEST_F(ExchangeMenus, LayersGoOutAsShapefilesAndBlocks)
{
    const QString shapeFile = shell.folder.Path("vystup/ARE_DET.shp");
    ForceDirectories(shell.folder.Path("vystup"));
    Choose("Export\\20_Shapefile.ryn", shapeFile);
    const int groups = Data("ARE_DET.Count").toInt();
    ASSERT_GT(groups, 0);
    const std::string summary = RunGdal("ogrinfo", {"-so", "-al", shapeFile}).toStdString();
    EXPECT_THAT(summary, testing::HasSubstr("Feature Count: " + std::to_string(groups)));
    // What a planner knows of a stand group, under names of its own; none of the kernel's bookkeeping.
    const std::string fields = summary.substr(summary.find("Layer SRS WKT"));
    for (const char* field : {"LHC: Integer", "ODD: Integer", "DIL: String", "POR: String", "PSK: String",
                              "PLOCHA: Real", "BARVA: Integer", "ZNACKA: Integer"})
        EXPECT_THAT(fields, testing::HasSubstr(field));
    for (const char* bookkeeping : {"Life_Cyc", "RootID", "UUID", "MinX", "Index"})
        EXPECT_THAT(fields, testing::Not(testing::HasSubstr(bookkeeping)));
    EXPECT_THAT(RunGdal("ogrinfo", {"-al", "-fid", "0", shapeFile}).toStdString(),
                testing::ContainsRegex("PSK \\(String\\) = [0-9]+"));
    const QString lineFile = shell.folder.Path("vystup/LIN_DET.shp");
    Choose("Export\\20_Shapefile.ryn", lineFile);
    const std::string lines = RunGdal("ogrinfo", {"-so", "-al", lineFile}).toStdString();
    EXPECT_THAT(lines, testing::HasSubstr("DRUH: Integer"));
    EXPECT_THAT(lines, testing::Not(testing::HasSubstr("Life_Cyc")));

    const QString block = shell.folder.Path("vystup/BLOK");
    const ModalOperator user([&](QDialog& window) {
        auto& form = static_cast<TExportLHCDialog_Form&>(window);
        form.ed_BlockName->setText(block);
        form.b_OK->click();
    });
    shell.tool->ExecuteScript("KIB\\Export\\30_Blocks.ryn");
    shell.Settle();
    EXPECT_EQ(ReadBytes(JoinPath(block, "INFO.TXT")), "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n");
    EXPECT_TRUE(shell.prompt.Texts().last().startsWith("Blok " + block + " je zapsán"))
        << shell.prompt.Texts().last().toStdString();
    for (const char* table : {"PLOCHY", "LINIE", "UZLY"})
        EXPECT_THAT(
            RunGdal("ogrinfo", {"-so", "-al", JoinPath(block, QString(table) + ".shp")}).toStdString(),
            testing::HasSubstr("Feature Count:"));
    // Each area has the colour and symbol of its stand group, as the map draws it.
    const QString looks = shell.Script("b:STRING = ''\nFOR g IN World.ObjectModel.DATA.Layers.ARE_DET\n"
                                       "  IF b = '' THEN\n    b = Cat(g.Barva, ',', g.Znacka)\n  END\nEND\nb");
    ASSERT_NE(looks, "0,0");
    const QStringList rows =
        RunGdal("ogr2ogr", {"-f", "CSV", "/vsistdout/", JoinPath(block, "PLOCHY.shp"), "-select", "Barva,Znacka"})
            .split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(rows.size(), 1);
    EXPECT_TRUE(rows.contains(R"(")" + looks.split(',')[0] + R"(",")" + looks.split(',')[1] + R"(")"))
        << looks.toStdString() << " not among " << rows.mid(0, 5).join('|').toStdString();
}

/// A file of the block's name stands where the block would go: the export says once that nothing was written,
/// and nothing else.
TEST_F(ExchangeMenus, AFileOfTheBlocksNameIsToldOnceAndLeftAlone)
{
    const QString block = shell.folder.Write("BLOK", "a file of the planner's own");
    const ModalOperator user([&](QDialog& window) {
        auto& form = static_cast<TExportLHCDialog_Form&>(window);
        form.ed_BlockName->setText(block);
        form.b_OK->click();
    });
    const qsizetype before = shell.prompt.Texts().size();
    shell.tool->ExecuteScript("KIB\\Export\\30_Blocks.ryn");
    shell.Settle();
    EXPECT_EQ(shell.prompt.Texts().mid(before),
              QStringList{"Blok " + block + " není složka, ale soubor; nic se nezapsalo."});
    EXPECT_EQ(ReadBytes(block), "a file of the planner's own");
}

/// A block written again with "Zálohovat původní bloky": the old block's files are in the backup beside it, and
/// where no backup can be made the old block stays as it was and the export says so.
TEST_F(ExchangeMenus, TheOldBlockIsBackedUpBesideItOrLeftAlone)
{
    const QString block = shell.folder.Path("BLOK");
    bool backup = false;
    const ModalOperator user([&](QDialog& window) {
        auto& form = static_cast<TExportLHCDialog_Form&>(window);
        form.ed_BlockName->setText(block);
        form.c_Backup->setChecked(backup);
        form.b_OK->click();
    });
    const auto exportBlock = [&] {
        shell.tool->ExecuteScript("KIB\\Export\\30_Blocks.ryn");
        shell.Settle();
        return shell.prompt.Texts().last();
    };
    exportBlock();
    shell.folder.Write("BLOK/POZNAMKA.TXT", "the planner's own");
    backup = true;
    EXPECT_TRUE(exportBlock().startsWith("Blok " + block + " je zapsán"));
    EXPECT_EQ(ReadBytes(shell.folder.Path("BLOK_old/POZNAMKA.TXT")), "the planner's own");
    EXPECT_EQ(ReadBytes(shell.folder.Path("BLOK_old/INFO.TXT")), ReadBytes(JoinPath(block, "INFO.TXT")));

    ASSERT_TRUE(QDir(shell.folder.Path("BLOK_old")).removeRecursively());
    shell.folder.Write("BLOK_old", "a file where the backup would go");
    shell.folder.Write("BLOK/INFO.TXT", "the old block's");
    EXPECT_EQ(exportBlock(), "Blok " + block + " nelze zálohovat do složky " + block + "_old; nic se nezapsalo.");
    EXPECT_EQ(ReadBytes(JoinPath(block, "INFO.TXT")), "the old block's");
}

/// "Plán VOQ do DB98" of the menu "Import dat" writes the plan beside the VOQ folder, named after it, and not
/// into the folder it reads; a plan already there is replaced only after a question.
TEST_F(ExchangeMenus, TheVoqEntryWritesTheDb98PlanBesideTheVoqFolderAndAsksBeforeReplacingOne)
{
    const QString source = shell.folder.Path("VOQ");
    ASSERT_TRUE(ZalozZdrojParadox(source));
    FillPlan(source, {1, 2});
    const QStringList tables = QDir(source).entryList({"*.db"}, QDir::Files);
    ASSERT_FALSE(tables.isEmpty());
    shell.prompt.QueueText(JoinPath(source, tables.first()));
    shell.tool->ExecuteScript("KIB\\Import\\30_VOQ.ryn");
    shell.Settle();
    const QString output = shell.folder.Path("VOQ_DB98");
    EXPECT_EQ(shell.prompt.Texts().last(), "Plán je v tabulkách DB98 ve složce " + output);
    EXPECT_FALSE(QFileInfo::exists(JoinPath(source, "_DB98")));
    const auto compartments = [&output] {
        const Owned<TLesniCelek> unit = UnitOn(output, true);
        unit->nactiPrvniOddeleni();
        return unit->SeznamOddeleni()->Count();
    };
    EXPECT_EQ(compartments(), 2);

    // The planner has worked on that plan since: a compartment of its own. A second copy asks first, and Ne
    // keeps the planner's plan; Ano puts the VOQ plan in its place.
    {
        const Owned<TLesniCelek> edited = UnitOn(output);
        PlanTables& plan = edited->LOvr98vd()->WritablePlan();
        Transaction transaction(*plan.GetDatabase());
        ASSERT_TRUE(plan.UlozOddeleni(*FilledCompartment(7), TVcetneBarev::VcetneBarvy1));
        transaction.Commit();
    }
    ASSERT_EQ(compartments(), 3);
    const QString question = "Ve složce " + output + " už je plán. Kopie ho nahradí. Pokračovat?";
    int asked = 0;
    for (const auto& [answer, kept] : {std::pair{Answer::No, 3}, std::pair{Answer::Yes, 2}}) {
        shell.prompt.QueueAnswer(answer);
        shell.prompt.QueueText(JoinPath(source, tables.first()));
        shell.tool->ExecuteScript("KIB\\Import\\30_VOQ.ryn");
        shell.Settle();
        EXPECT_EQ(shell.prompt.Texts().count(question), ++asked) << shell.prompt.Texts().join(" | ").toStdString();
        EXPECT_EQ(compartments(), kept);
    }
}

/// "Plán VOQ do DB98" of a folder that holds no plan tells so, does not say that the plan is in the DB98
/// tables, and leaves the folders as they were: no empty plan beside it. There was nothing to copy, so an
/// unattended run does not end as failed.
TEST_F(ExchangeMenus, TheVoqEntryOfAFolderWithoutAPlanIsNotSaidToHaveCopiedIt)
{
    const QString stray = shell.folder.Write("NIC/cizi.db", "no table of a plan");
    const QStringList beside = QDir(shell.folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList told = ToldByTheVoqEntry(stray);
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(told[0], "V adresáři \"" + shell.folder.Path("NIC") + "\" nejsou data LHP");
    EXPECT_EQ(QDir(shell.folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
    EXPECT_FALSE(FailureReported());
}

/// "Plán VOQ do DB98" beside a plan of SQLite, one with compartments or a file without tables: the copy writes only
/// the DB98 tables of Paradox, so it asks nothing, leaves that plan as it is and says why in its own words. Nothing
/// is copied, so an unattended run ends as failed.
TEST_F(ExchangeMenus, TheVoqEntryOfAPlanThatItCannotCopyIsNotSaidToHaveCopiedIt)
{
    for (const auto& [name, filled] : {std::pair{"VOQ", true}, std::pair{"PRAZDNY", false}}) {
        SCOPED_TRACE(name);
        const QString source = shell.folder.Path(name);
        ASSERT_TRUE(ZalozZdrojParadox(source));
        FillPlan(source, {1, 2, 5});
        const QString beside = source + "_DB98";
        KopirujSouboryAdresare(ProgramFolder() + "PrazdDatLite/PHS", shell.folder.Path("PHS"));
        if (filled) {
            ASSERT_TRUE(ZalozZdrojSQLite(beside));
            FillPlan(beside, {3});
        } else {
            shell.folder.Write(QString(name) + "_DB98/LHP.s3db", "");
        }
        const QByteArray plan = ReadBytes(JoinPath(beside, "LHP.s3db"));
        const QStringList tables = QDir(source).entryList({"*.DB"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(tables.isEmpty());
        EXPECT_EQ(ToldByTheVoqEntry(JoinPath(source, tables.first())),
                  QStringList{"V adresáři \"" + beside + "\" nejsou data LHP v tabulkách DB98 (Paradox)"});
        EXPECT_TRUE(FailureReported()) << "nothing is copied";
        EXPECT_EQ(ReadBytes(JoinPath(beside, "LHP.s3db")), plan);
    }
}

/// "Plán VOQ do DB98" beside a plan of DB98 tables with one of them gone (its header, its list of
/// compartments, one that only the copy writes): that plan can be neither read nor written, so the entry says
/// which table it lacks, asks nothing, leaves the plan as it is and ends an unattended run as failed.
TEST_F(ExchangeMenus, TheVoqEntryBesideAPlanWithATableMissingSaysWhichAndLeavesIt)
{
    const QString source = shell.folder.Path("VOQ");
    ASSERT_TRUE(ZalozZdrojParadox(source));
    FillPlan(source, {1, 2, 5});
    const QStringList tables = QDir(source).entryList({"*.DB"}, QDir::Files, QDir::Name);
    const QString beside = source + "_DB98";
    for (const QString gone : {"LHC.DB", "ODDELENI.DB", "DILEC.DB"}) {
        SCOPED_TRACE(gone.toStdString());
        const QMap<QString, QByteArray> left = PlanLackingTable(beside, gone);
        EXPECT_EQ(ToldByTheVoqEntry(JoinPath(source, tables.first())),
                  QStringList{"V adresáři \"" + beside + "\" chybí tabulky plánu DB98: " + gone +
                              ". Plán se do složky nekopíruje."});
        EXPECT_TRUE(FailureReported()) << "nothing is copied";
        EXPECT_EQ(FilesOf(beside), left);
    }
}

} // namespace
} // namespace kib::test
