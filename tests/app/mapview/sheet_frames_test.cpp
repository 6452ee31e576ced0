#include "tests/support/map_window.h"

#include "app/mapview/layout/desktop.h"
#include "app/mapview/manager/layer_list.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "app/mapview/sheets/guide.h"
#include "app/mapview/sheets/map_space.h"
#include "app/mapview/sheets/sheet_frames.h"
#include "app/mapview/themes/thematic_maps.h"
#include "draw/device/forwarding_device.h"
#include "draw/geometry/wcs_world.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/canvas/canvas.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kib {

/// Counts the lines drawn through it.
class TLineCountingDevice : public TDevice_Device {
    KIB_CLASS(TLineCountingDevice, TDevice_Device)

public:
    void LineTo(double x, double y) override
    {
        ++lines;
        Inherited::LineTo(x, y);
    }

    int lines = 0;
};

KIB_PUBLISH(TLineCountingDevice, "test") {}

} // namespace kib

namespace kib::test {
namespace {

/// The editor with the sheet frames, on a sheet list of one SMO 50 sheet.
struct SheetFrames : testing::Test, MapWindow {
    SheetFrames()
    {
        folder.Write("MAPLSMO.TXT", "Nejsou to oficialni nazvy\r\n29 52 TEST Zkouska\r\n");
        Open();
        opening = prompt.Texts().size();
    }

    /// What the user has been told since the program came up.
    QStringList Told() const { return prompt.Texts().mid(opening); }

    TMapSpacesFrame& Frame() const { return Tool<TMapSpacesFrame>("MAPSPACES"); }
    TMapSpaces_Form& Form() const { return *Frame().Form(); }
    QStringList Labels() const
    {
        return {Form().l_50->text(), Form().l_25->text(), Form().l_10->text(), Form().l_5->text(),
                Form().l_2->text()};
    }

    qsizetype opening = 0;
};

TEST_F(SheetFrames, NamesTheSheetsUnderTheMouseAndFindsOne)
{
    Choose("KLADY");
    ASSERT_TRUE(Frame().IsActive());
    EXPECT_FALSE(Frame().Has(st_BUSY));
    EXPECT_EQ(Form().Combo_SMO_50->currentText(), "TEST");
    LookAt({-743100, -1045800}, 20);
    MouseMove({-743100, -1045800});
    EXPECT_EQ(Labels(), QStringList({"Zkouska", "1", "TEST 6-2", "TEST 7-2", " / 4"}));
    MouseMove({-750000, -1045000});
    EXPECT_EQ(Labels(), QStringList({" ", "", " ", " ", " "})) << "on an edge";

    Form().Combo_SMO_Col->setCurrentText("9");
    Form().Combo_SMO_Row->setCurrentText("9");
    Form().findChild<QPushButton*>("Button1")->click();
    Settle();
    const TDoubleRect view = Projection().GetModelView();
    EXPECT_NEAR(view.Center().X, -750000 + 1250, 5);
    EXPECT_NEAR(view.Center().Y, -1060000 + 1000, 5);

    // Written while the window is closed, the search goes to the north-east SMO 5 sheet.
    Form().close();
    Settle();
    EXPECT_FALSE(Frame().IsActive());
    Script(R"(World.MainTool.Editor.Tools.GW.Tools.VIEW.Tools.MAPSPACES.FindSMOName = "TEST")");
    EXPECT_NEAR(Projection().GetModelView().Center().X, -725000 - 1250, 5);
    EXPECT_EQ(unresolvedNames, QStringList());
}

TEST_F(SheetFrames, DrawsTheGridTheOverlapAndTheCrossesAfterTheMap)
{
    Script(R"(tools:TElement = World.MainTool.Editor.Tools.GW.Tools.VIEW.Tools
tools.MAPSPACES.ShowSMO = "True"
tools.MAPSPACES.ShowSMOScale = "5000"
tools.MAPSPACES.ShowSMOOverlay = "True"
tools.MAPSPACES.ShowSMOOverlayH = "100"
tools.MAPSPACES.ShowSMOOverlayV = "100"
tools.SPACEGRID.dX = "1000"
tools.SPACEGRID.dY = "1000"
tools.SPACEGRID.GridVisible = "True"
tools.SPACEGRID.CrossVisible = "True")");
    LookAt({-742250, -1043250}, 1);
    const QColor grid = ToQColor(255), overlap = ToQColor(16711680), cross = ToQColor(8388736);
    EXPECT_EQ(ColorAt({-742500, -1043500}), grid);
    EXPECT_EQ(ColorAt({-742400, -1043500}), overlap);
    EXPECT_EQ(ColorAt({-742200, -1043500}), QColor(Qt::white));
    // At a metre a pixel the arm is 10 pixels.
    EXPECT_EQ(ColorAt({-742000 + 6, -1043000}), cross);
    EXPECT_EQ(ColorAt({-742000, -1043000 - 6}), cross);
    EXPECT_EQ(ColorAt({-742000 + 15, -1043000}), QColor(Qt::white));
}

// Shown whole, a map with something far off makes a view of thousands of kilometres: cells narrower than a
// pixel are drawn a line a pixel, which covers the view all the same, not a line per cell.
TEST_F(SheetFrames, CellsNarrowerThanAPixelDrawALineAPixel)
{
    LookAt({-742250, -1043250}, 1e6);
    Script(R"(tools:TElement = World.MainTool.Editor.Tools.GW.Tools.VIEW.Tools
tools.MAPSPACES.ShowSMOScale = "5000"
tools.MAPSPACES.ShowSMOOverlay = "True"
tools.MAPSPACES.ShowSMOOverlayH = "100"
tools.MAPSPACES.ShowSMOOverlayV = "100")");
    Frame().SetPropertyBooleanByName("ShowSMO", true);
    TDevice* own = Frame().GetDevice();
    const auto counting = New<TLineCountingDevice>();
    counting->SetDevice(own);
    Frame().SetDevice(counting);
    Frame().DrawOverlays();
    Frame().SetDevice(own);
    const int across = Image().width() + Image().height();
    EXPECT_GE(counting->lines, across);
    EXPECT_LE(counting->lines, 3 * across + 8);
}

TEST_F(SheetFrames, ReportsAMissingListAndOpensWithWhatLoaded)
{
    QFile::remove(folder.Path("MAPLSMO.TXT"));
    folder.Write("kib/Klady/Stepan.zrn", "not a model file");
    Choose("KLADY");
    ASSERT_TRUE(Frame().IsActive()) << Told().join('\n').toStdString();
    EXPECT_FALSE(Frame().Has(st_BUSY));
    EXPECT_EQ(Form().Combo_SMO_50->count(), 0);
    ASSERT_EQ(Told().size(), 2);
    EXPECT_TRUE(Told()[0].contains("MAPLSMO.TXT")) << Told()[0].toStdString();
    EXPECT_TRUE(Told()[1].contains("Stepan.zrn")) << Told()[1].toStdString();
    EXPECT_EQ(Form().Cadastral[0].quadrants->count(), 0) << "Gusterberg loaded, and is empty";
    MouseMove({-743100, -1045800});
    EXPECT_EQ(Labels(), QStringList({" ", "", " ", " ", " "}));
    EXPECT_EQ(Told().size(), 2) << "reported once";
    Form().PageControl->setCurrentIndex(1);
    MouseMove({-743000, -1045000});
    EXPECT_EQ(Form().Cadastral[0].label->text(), "Mimo klad") << "the shipped system is empty";
}

TEST_F(SheetFrames, SectionThatIsNoNumberZoomsNowhere)
{
    auto square = New<TMap_SK>();
    square->SetName("VS-XII-5");
    square->FX1 = -743000, square->FY1 = -1040000;
    square->FX2 = -735000, square->FY2 = -1040000;
    square->FX3 = -735000, square->FY3 = -1048000;
    square->FX4 = -743000, square->FY4 = -1048000;
    auto system = New<TMaps_SK>();
    system->SetNextMap(square.Release());
    system->SetSort(true);
    system->SetUpdateAll(true);
    SaveModel(*system, folder.Path("kib/Klady/Gusterberg.zrn"));

    Choose("KLADY");
    Frame().FShowGusterbergSections = true;
    Form().Cadastral[0].section->setCurrentText("x");
    LookAt({0, 0}, 1);
    Frame().SetFindGusterbergName("VS-XII-5");
    Settle();
    EXPECT_NEAR(Projection().GetModelView().Center().X, 0, 1);
    ASSERT_EQ(Told().size(), 1);
    EXPECT_TRUE(Told()[0].contains("Sekce")) << Told()[0].toStdString();

    Form().Cadastral[0].section->setCurrentText("1");
    Frame().SetFindGusterbergName("VS-XII-5");
    Settle();
    EXPECT_NEAR(Projection().GetModelView().Center().X, -743000 + 1000, 5);
    Form().PageControl->setCurrentIndex(1);
    MouseMove({-742000, -1041000});
    EXPECT_EQ(Form().Cadastral[0].label->text(), "VS-XII-5-1");
}

TEST_F(SheetFrames, ZMSheetByNameInAScript)
{
    Script(R"(World.ObjectModel.CREATEELEMENT(TMapsZM, ZMTest)
World.ObjectModel.ZMTest.MapName = "12-24-22")");
    QStringList answers;
    for (const char* property : {"Scale", "ZMCenterX", "ZMCenterY", "MapName"})
        answers << Script(QString("World.ObjectModel.ZMTest.") + property);
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[0], "10000");
    EXPECT_NEAR(answers[1].replace(',', '.').toDouble(), -743106.594, 5e-4);
    EXPECT_NEAR(answers[2].replace(',', '.').toDouble(), -1045756.813, 5e-4);
    EXPECT_EQ(answers[3], "12-24-22");
    EXPECT_EQ(unresolvedNames, QStringList());
}

TEST_F(SheetFrames, SavesAGuideOfTheSheetsOverAnArea)
{
    Script(R"(INCLUDE("KIB\Etc\Klady\Guide.ryn")
ForceDirectories(World.MainTool.ProjectDataDirectoryEx)
area:TElement = Create(TRectEntity, Plocha)
area.MinX = "-743100"
area.MinY = "-1045800"
area.MaxX = "-742600"
area.MaxY = "-1045000"
SaveGuide(area, {World.MainTool.ProjectDataDirectoryEx + '/Pruvodce.zrn'})
area.Free())");
    EXPECT_EQ(unresolvedNames, QStringList());
    EXPECT_EQ(Told(), QStringList()) << Told().join('\n').toStdString();
    // Every part of the guide is written before the guide names it among its own.
    for (const QString& line : prompt.ProtocolLines())
        EXPECT_FALSE(line.startsWith("ZM:")) << line.toStdString();
    const QString file = Script("World.MainTool.ProjectDataDirectoryEx") + "/Pruvodce.zrn";
    const Owned<TGuide> guide = OwnedAs<TGuide>(LoadModel(file));
    ASSERT_NE(guide, nullptr) << file.toStdString();
    EXPECT_NE(guide->GetSMO_5(-743000, -1045500), nullptr);
    EXPECT_EQ(guide->GetSMO_5(-741000, -1045500), nullptr);
    EXPECT_NE(guide->FindElementClass<TVectors>(), nullptr);
    EXPECT_EQ(Told(), QStringList());
}

/// Mapa, Průvodce: a guide that cannot be written tells its error and is not said to be saved; once its folder
/// can be made, it is saved and said so.
TEST_F(SheetFrames, AGuideThatCannotBeWrittenIsNotSaidToBeSaved)
{
    const QString dataFolder = Script("World.MainTool.ProjectDataDirectoryEx");
    QDir().rmdir(dataFolder);
    QFile inTheWay(dataFolder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    Script(R"(INCLUDE("KIB\Etc\Editor\Guide.ryn"))");
    ASSERT_EQ(Told().size(), 1) << Told().join('\n').toStdString();
    EXPECT_TRUE(Told()[0].contains("Nelze zapsat soubor")) << Told()[0].toStdString();

    ASSERT_TRUE(QFile::remove(dataFolder));
    Script(R"(INCLUDE("KIB\Etc\Editor\Guide.ryn"))");
    EXPECT_EQ(Told().mid(1), QStringList("Průvodce listů SMO je uložen v souboru " + dataFolder + "/Pruvodce.zrn"));
    EXPECT_TRUE(QFileInfo(dataFolder + "/Pruvodce.zrn").isFile());
}

/// The picture button of the grid's window at a spacing and colour of the grid: the crosses of the data layer
/// "GRID" in a layer of the map shown.
struct PermanentCrosses : SheetFrames {
    /// The grid given, and the button pressed.
    void Press(const QString& dX, const QString& dY)
    {
        Script(QString(R"(tools:TElement = World.MainTool.Editor.Tools.GW.Tools.VIEW.Tools
tools.SPACEGRID.dX = "%1"
tools.SPACEGRID.dY = "%2"
tools.SPACEGRID.CrossColor = "8388736")")
                   .arg(dX, dY));
        Form().Image1->click();
        Settle();
    }
    TSpaceGrid_Form& Form()
    {
        auto& frame = Tool<TSpaceGridFrame>("SPACEGRID");
        frame.SetPropertyBooleanByName("Active", true);
        return *frame.Form();
    }

    /// The map's layers that show the crosses.
    std::vector<TThematicLayer*> CrossLayers() const
    {
        auto* maps = As<TThematicMaps>(world->GetObjectModel()->FindElementName("MAPS"));
        std::vector<TThematicLayer*> found;
        for (TThematicLayer* layer : maps->GetActualMap()->ElementsOf<TThematicLayer>()) {
            if (layer->FLayerName == "GRID")
                found.push_back(layer);
        }
        return found;
    }
    int DataCrosses() const
    {
        return static_cast<int>(As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"))
                                    ->ElementsOf<TCross>()
                                    .size());
    }

    /// A cross spans a tenth of the spacing in X: at 50 m and half a metre a pixel, 5 pixels each way.
    bool Crossed(TDoubleCoord point) const
    {
        const QImage picture = Picture();
        const QColor cross = ToQColor(8388736);
        return picture.pixelColor(Pixel(point + TDoubleCoord{2, 0})) == cross &&
               picture.pixelColor(Pixel(point + TDoubleCoord{-2, 0})) == cross &&
               picture.pixelColor(Pixel(point + TDoubleCoord{0, 2})) == cross &&
               picture.pixelColor(Pixel(point + TDoubleCoord{0, -2})) == cross;
    }
    bool Changed() { return Script("World.MainTool.Project.Modified") == "True"; }

    const TDoubleCoord point{-742000, -1043000};
};

TEST_F(PermanentCrosses, StandOnTheGridsPointsInTheMapShownAndAreKept)
{
    ASSERT_FALSE(Changed());
    Choose("LAYERLIST");
    Press("50", "40");
    LookAt(point, 0.5);
    EXPECT_TRUE(Crossed(point));
    EXPECT_TRUE(Crossed(point + TDoubleCoord{-50, 80}));
    EXPECT_FALSE(Crossed(point + TDoubleCoord{25, 20})) << "between the points";
    EXPECT_TRUE(Changed()) << "the close asks to save the crosses";
    EXPECT_EQ(CrossLayers().size(), 1U);

    // Pressed again, the same crosses take the new spacing.
    Press("100", "100");
    LookAt(point, 0.5);
    EXPECT_TRUE(Crossed(point));
    EXPECT_FALSE(Crossed(point + TDoubleCoord{-50, 80})) << "a point of the spacing before";
    EXPECT_TRUE(Crossed(point + TDoubleCoord{-100, 100}));
    EXPECT_EQ(DataCrosses(), 1);
    ASSERT_EQ(CrossLayers().size(), 1U);

    // Far out the map leaves them out, and tells nothing of a spacing unfit for the view.
    LookAt(point, 1000);
    EXPECT_EQ(Told().join('\n').toStdString(), "");
    EXPECT_FALSE(CrossLayers()[0]->IsShownAt(Projection().GetScale()));

    // The list of layers that was open shows them last, and switches them off and on.
    LayerListView& list =
        *As<TThematicMaps_Editor>(world->GetWorkPlace()->FindElementName("LayerList"))->Form()->ListLayers;
    QTreeWidgetItem* row = list.topLevelItem(list.topLevelItemCount() - 1);
    ASSERT_EQ(row->text(0).toStdString(), "GRID křížky");
    row->setCheckState(0, Qt::Unchecked);
    Settle();
    LookAt(point, 0.5);
    EXPECT_FALSE(Crossed(point)) << "switched off";
    row->setCheckState(0, Qt::Checked);
    Settle();
    LookAt(point, 0.5);
    EXPECT_TRUE(Crossed(point)) << "switched on";

    // The close asks to save them, and saves at Ano.
    prompt.QueueAnswer(Answer::Yes);
    prompt.QueueAnswer(Answer::Yes);
    Command(tm_QuitTask);
    ASSERT_FALSE(Told().filter("uložit").isEmpty()) << Told().join('\n').toStdString();
    Open();
    opening = prompt.Texts().size();
    LookAt(point, 0.5);
    EXPECT_TRUE(Crossed(point)) << "opened again";
    EXPECT_FALSE(Crossed(point + TDoubleCoord{-50, 80}));
    EXPECT_EQ(DataCrosses(), 1);
    EXPECT_EQ(CrossLayers().size(), 1U);
    EXPECT_EQ(Told().join('\n').toStdString(), "");
    EXPECT_EQ(unresolvedNames, QStringList());

    // Pressed at the spacing and colour that the saved crosses have, the button leaves the project as it was; a
    // colour of its own is a change.
    ASSERT_FALSE(Changed());
    Press("100", "100");
    EXPECT_FALSE(Changed()) << "the crosses have that spacing and colour";
    EXPECT_EQ(DataCrosses(), 1);
    EXPECT_EQ(CrossLayers().size(), 1U);
    Script("World.MainTool.Editor.Tools.GW.Tools.VIEW.Tools.SPACEGRID.CrossColor = \"255\"");
    Form().Image1->click();
    Settle();
    EXPECT_TRUE(Changed()) << "the crosses took another colour";
}

TEST_F(PermanentCrosses, NoSpacingMakesNone)
{
    for (const auto& [dX, dY] : {std::pair{"0", "40"}, std::pair{"50", "-1"}}) {
        Press(dX, dY);
        ASSERT_EQ(Told().size(), 1) << dX << " " << dY;
        EXPECT_TRUE(Told()[0].contains("dX a dY")) << Told()[0].toStdString();
        EXPECT_EQ(DataCrosses(), 0);
        EXPECT_TRUE(CrossLayers().empty());
        EXPECT_FALSE(Changed());
        opening = prompt.Texts().size();
    }
}

} // namespace
} // namespace kib::test
