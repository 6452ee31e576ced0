/*
 * Draws small forest models and map layers on a device with one pixel per model unit, then checks
 * single pixels, texts and names. The fixture owns a world holding a forest, a layer of groups and
 * a recording device; tests fill the layer through Group, run an interpret through Draw and read
 * the device afterwards. Pixel rows count downwards, so the model point (25, 25) is read as At(25,
 * 75), while recorded texts keep the coordinates they were given. ThroughFile sends an object
 * through a saved model, so that expectations also cover what the file keeps.
 */
#include "app/gis/register.h"
#include "app/mapview/elements/forest_areas.h"
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/interprets/label_interprets.h"
#include "app/mapview/interprets/note_interprets.h"
#include "app/mapview/interprets/shape_interprets.h"
#include "app/mapview/register_content.h"
#include "app/mapview/themes/thematic_maps.h"
#include "draw/geometry/palette.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/network/node.h"
#include "kernel/global_settings.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "script/register.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_forest.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

using namespace test;

/// Also keeps the texts, each as "text@x,y".
class WritingDevice : public TestDevice {
public:
    void TextOut(double x, double y, const QString& text) override
    {
        texts << QString("%1@%2,%3").arg(text).arg(x).arg(y);
    }
    // Fixed sizes, 2 per character and 4 per line, make text positions calculable without a real
    // font.
    double TextModelWidth(const QString& text) override { return 2.0 * text.size(); }
    double TextModelHeight(const QString&) override { return 4; }

    // The base class's Reset cannot empty this list: texts pile up over several Draw calls until a
    // test clears them.
    QStringList texts;
};

class MapContentTest : public testing::Test, public TestWorld {
protected:
    MapContentTest()
    {
        RegisterScript();
        RegisterGis();
        RegisterMapContent();
        SetProgramFolder(ProgramPath());
    }
    // The program folder is set outside the fixture and would otherwise stay set for the tests
    // that follow.
    ~MapContentTest() override { SetProgramFolder({}); }

    // One complete run of the interpret: device and input are in place before DoIt, and Close ends
    // the run before a test reads the device.
    void Draw(TInterpret& interpret, TElement* element)
    {
        device->Reset();
        interpret.Reset(device);
        interpret.SetInput(element);
        interpret.DoIt();
        interpret.Close();
    }

    template <class T>
    Owned<T> ThroughFile(T& element)
    {
        // Each call writes the same file again, so only the latest model can be loaded.
        SaveModel(element, folder.Path("model.zrn"));
        return OwnedAs<T>(LoadModel(folder.Path("model.zrn")));
    }

    // A second call with the same name adds another part to the existing group instead of creating
    // a second group.
    Tgis_PorostniSkupina* Group(const QString& name, TDoubleCoord corner, double side)
    {
        return AddStandGroup(*forest, *groups, 1, name, corner, side);
    }

    // Joins with single spaces, so the order of the elements is checked along with their names.
    static std::string Names(const TEntity& entity)
    {
        QStringList names;
        for (const TElement* element : entity.ElementsView())
            names << element->GetName();
        return names.join(' ').toStdString();
    }

    const TempFolder folder;
    const Owned<WritingDevice> device = New<WritingDevice>();
    // The initializers depend on the order of declaration: world comes from a base class, layers
    // from world, forest and groups from layers. Declaring either of the last two above layers
    // would use a pointer not yet set.
    TOwnerEntity* layers = world->GetObjectModel()->AddNamed<TOwnerEntity>("Layers");
    Tgis_ForestModel* forest = layers->Add<Tgis_ForestModel>();
    TAreaCollection* groups = layers->AddNamed<TAreaCollection>("ARE_DET");
};

TEST_F(MapContentTest, TheDefaultScriptFillsGroupsButPassesOverSpecks)
{
    // Three cases: a group of 30 x 30 that is filled, a speck of 2 x 2, and a large group whose
    // FZnacka of 0 keeps it from being filled.
    Group("1", {10, 10}, 30)->FBarva = 11;
    Group("2", {60, 60}, 2)->FBarva = 11;
    Group("3", {60, 10}, 30)->FZnacka = 0;
    const Owned<TUniversalKavonScriptCreator> creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    const Owned<TUniversalInterpret> universal = New<TUniversalInterpret>();
    universal->SetScript(As<TInterpretScript>(creator->GetOutput()));
    Draw(*universal, groups);

    EXPECT_EQ(device->At(25, 75), DejBarvicku(11));
    // The middle of the speck: it covers 60 to 62 both ways, so (61, 61) is row 100 - 61 = 39.
    EXPECT_EQ(device->At(61, 39), clWhite);
    EXPECT_EQ(device->At(75, 75), clWhite);
}

TEST_F(MapContentTest, ALayersSettingsReachItsInterpretAlsoFromAFile)
{
    Group("1", {10, 10}, 60);
    const Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->FLayerType = "ARE";
    layer->SetInterpretName("Tgis_PorostniSkupinaInterpret");
    layer->SetColor(clBlue);
    layer->SetUseColor(true);
    layer->SetPropertyByName("DrawBorder", true);
    layer->SetPropertyByName("BorderColor", clRed);
    layer->SetPropertyByName("BorderSymbol", -6);
    // The temporary owner of the loaded layer lives to the end of this statement, so the layer
    // outlasts the drawing done by its interpret.
    Draw(*ThroughFile(*layer)->GetInterpret(), groups);

    // The left edge lies at x = 10: two pixels inside it the border still covers the fill, five
    // pixels inside the fill shows.
    EXPECT_EQ(device->At(12, 60), clRed);
    EXPECT_EQ(device->At(15, 60), clBlue);
}

TEST_F(MapContentTest, ConnectedLayersStandBeforeTheirNamesakesOnce)
{
    const Owned<TThematicMaps> own = New<TThematicMaps>();
    const Owned<TThematicMaps> other = New<TThematicMaps>();
    TThematicMap* map = own->AddMap("M");
    map->AddLayer("A");
    // "m" meets "M" of the other maps, so matching ignores case. The plain layer goes before its
    // namesake, the text layer behind it.
    other->AddMap("m")->AddLayer("A");
    other->GetLastMap()->AddLayer("A")->SetAsText(true);
    other->AddMap("N")->AddLayer("B");
    own->ConnectMaps(other);
    // Connecting the same maps again must add nothing, neither a map nor a layer.
    own->ConnectMaps(other);

    EXPECT_EQ(Names(*own), "M N _CONNECT");
    EXPECT_EQ(Names(*map), "A_CONNECT A A_CONNECT_txt");
    EXPECT_EQ(Names(*As<TEntity>(map->Get(0))), "A");
    // Disconnecting empties the connected layer but leaves the layers of the source maps where
    // they were.
    own->DisConnectMaps(other);
    EXPECT_TRUE(map->Get(0)->NoElements());
    EXPECT_EQ(Names(*other->FindMap("m")), "A A");
}

TEST_F(MapContentTest, UserMapsJoinOnceHoweverOftenTheMapsAreSavedAndReset)
{
    auto* mine = world->GetObjectModel()->AddNamed<TOwnerEntity>("Mine")->AddNamed<TThematicMap>("U");
    mine->FLayersPath = "World.ObjectModel.Layers";
    // The layer is found as "ARE_DET" below FLayersPath, although its name is written here in
    // lower case.
    mine->AddLayer("are_det");
    Owned<TThematicMaps> maps = New<TThematicMaps>();
    maps->FUserMapsPath = "World.ObjectModel.Mine";
    // The second round starts from the loaded maps: a user map stored in the file and then joined
    // again would show up as "U U".
    for (int round = 0; round < 2; ++round) {
        maps->SetReset(true);
        maps->SetReset(true);
        EXPECT_EQ(Names(*maps), "U");
        EXPECT_EQ(maps->GetLastMap()->GetLastLayer()->DataLayer(), groups);
        maps->ReleaseData();
        maps = ThroughFile(*maps);
    }

    // This map has no FLayersPath, so its reset reports an error. The message is queued and
    // reaches received only through DispatchMessages.
    maps->AddMap("Lost");
    maps->SetReset(true);
    DispatchMessages();
    EXPECT_EQ(received.back().text, "ThematicMap Lost: Layers entity  not found");
}

TEST_F(MapContentTest, ATextLayerLabelsEachPartWithItsItems)
{
    Tgis_PorostniSkupina* group = Group("5", {0, 0}, 20);
    // Becomes a second part of the same group, which is why drawing the one group gives two
    // labels.
    Group("5", {40, 0}, 20);
    const Owned<TThematicLayer> layer = New<TThematicLayer>();
    layer->SetLayClassName("Tgis_PorostniSkupina");
    layer->SetAsText(true);
    // A quoted item is literal text, with a doubled quote standing for one; an unquoted item names
    // a property of the group.
    layer->SetPropertyByName("PropertyName", "'d''a ', Skupina");
    Draw(*layer->GetInterpret(), group);
    // Without a text size the layer writes nothing.
    EXPECT_TRUE(device->texts.isEmpty());

    layer->SetPropertyByName("TextSize", 0.012);
    Draw(*layer->GetInterpret(), group);
    // Each label is centred on its part. Seven characters are 14 wide and 4 high, so around (10,
    // 10) the text starts at x = 10 - 7 = 3 and y = 10 + 2 = 12; the second part, centred at x =
    // 50, gives 43.
    EXPECT_EQ(device->texts.join('|').toStdString(), "d'a  5 @3,12|d'a  5 @43,12");
    EXPECT_EQ(device->GetFont()->Height, -12);

    // On a printer's sheet the height is in its own pixels too: 12 mm stays 12 pixels of the page.
    device->GetFont()->PixelsPerInch = 600;
    device->texts.clear();
    Draw(*layer->GetInterpret(), group);
    EXPECT_EQ(device->GetFont()->Height, -12);
}

TEST_F(MapContentTest, ABlockFromAFileFillsItsVariablesLineByLine)
{
    const Owned<TFormatedTextBlock> block = New<TFormatedTextBlock>();
    block->SetNewStyle(true);
    block->GetParagraphStyle()->FTextSize = 12;
    block->GetParagraphStyle()->FLineSize = 15;
    for (const char* property : {"Skupina", "Oddeleni"}) {
        block->SetNextParagraphName(property);
        block->GetActualParagraph()->FText = "is ";
        block->GetActualParagraph()->AddNamed<TVariableText>(property);
    }
    const Owned<TGeneralFormatedTextBlockInterpret> interpret = New<TGeneralFormatedTextBlockInterpret>();
    // The owner returned by ThroughFile is a temporary that ends with this statement.
    interpret->SetTextBlock(ThroughFile(*block).Get());
    interpret->FProcessClass = &TElement::StaticClass();
    interpret->FValX = 10;
    interpret->FValY = 20;
    Draw(*interpret, Group("5", {0, 0}, 20));
    // FValY counts down from the top of the view: 100 - 20 = 80, and the next line lies 15 lower
    // at 65. "is " is 6 wide, so the variable follows at 10 + 6 = 16.
    EXPECT_EQ(device->texts.join('|').toStdString(), "is @10,80|5@16,80|is @10,65|1@16,65");
}

TEST_F(MapContentTest, NodesShowTheirStatus)
{
    const Owned<TNode> node = New<TNode>();
    node->SetPosition({50, 50});
    node->Connect(*NewPolyLine(Path{{50, 50}, {90, 50}}), true);
    node->SetName("3");
    Draw(*New<TNodeInterpretEx>(), node);
    Draw(*New<TNodeInterpretAnal>(), node);
    EXPECT_EQ(device->colors.front(), clFuchsia);
    // Holds the texts of both drawings, since nothing clears the list between them.
    EXPECT_EQ(device->texts.join('|').toStdString(), " 1 !@55,55|0@60,60|0N0@97,52");
}

TEST_F(MapContentTest, HarvestAreasMoveBetweenGroupsAndStayInThemThroughAFile)
{
    Tgis_PorostniSkupina* first = Group("1", {0, 0}, 10);
    const Owned<TTEZPlocha> felling = New<TTEZPlocha>();
    felling->FDruh = 7;
    felling->FZpusob = 2;
    felling->Set_Skupina(first);
    // Setting a new group has to take the area out of the list of the old one, or it would belong
    // to both.
    felling->Set_Skupina(Group("2", {10, 0}, 10));
    EXPECT_TRUE(first->FindElementName("TEZ")->NoElements());

    const Owned<Tgis_ForestModel> loaded = ThroughFile(*forest);
    // With the key of an existing group, CreateSkupina returns that group, here the loaded one
    // with its area. Only the forest was saved, so the area travelled inside it.
    auto* list = As<TEntity>(loaded->CreateSkupina(1, 1, 1, "A", "a", "2")->FindElementName("TEZ"));
    const auto* area = As<TTEZPlocha>(list->Get(0));
    EXPECT_EQ(area->GetName() + area->GetSkupina() + area->Get_Porost()->GetName(), "TEZ 2:02a");
    EXPECT_EQ(area->FDruh, 7);
}

TEST_F(MapContentTest, ANoteKeepsItsAttachmentsAttributesAndDatesInCopiesAndFiles)
{
    const Owned<Tgis_Note> note = New<Tgis_Note>();
    note->Add<TDynamicProperties>();
    note->SetPropertyStringByName("Druh", "vývrat");
    note->GetProperties()->SetPropertyStringByName("Text", "additional");
    note->CheckImages();
    note->GetImages()->AddString("a.jpg");
    note->SetLife_Cycle_End(45000);
    note->SetXY(3, 4);

    // The copy is what gets saved, so a value lost by either copying or the file fails below.
    const Owned<Tgis_Note> loaded = ThroughFile(*note->MakeSelfCopy());
    EXPECT_EQ(loaded->Count(), 2);
    EXPECT_EQ(loaded->GetPropertyStringByName("Druh"), "vývrat");
    // Was set on the attached properties but is read through the note itself.
    EXPECT_EQ(loaded->GetPropertyStringByName("Text"), "additional");
    EXPECT_EQ(loaded->GetImages()->GetString(0), "a.jpg");
    EXPECT_EQ(loaded->GetLife_Cycle_End(), 45000);
    EXPECT_NEAR(loaded->GetRefY(), 4, 1e-4);
}

TEST_F(MapContentTest, ANotesSymbolStandsOnItsPointEvenFromOutsideTheView)
{
    // Puts the former directory back at the end of the test.
    const ScopedValue store(Directory_Store, folder.Path());
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(Qt::blue);
    QDir(folder.Path()).mkdir("ico");
    icon.save(folder.Path("ico/tree.png"));
    auto* symbol = world->GetObjectModel()->AddNamed<TZarno_SymbolZ>("SymbolZ")->Add<TZarno_BMSymbol>();
    symbol->Fcode = 7;
    symbol->FFileName = "tree.png";
    symbol->FWidth = symbol->FHeight = 100;
    symbol->FX = 50;

    const Owned<Tgis_Note> note = New<Tgis_Note>();
    // Ten units below the view, at row 110; only the upper part of the symbol reaches into the
    // picture.
    note->SetXY(50, -10);
    note->FSymbol = 7;
    Draw(*New<TGis_NoteInterpret>(), note);
    EXPECT_EQ(device->At(41, 90), clBlue);
    // Above the top edge of the symbol, which bounds its height from the other side.
    EXPECT_EQ(device->At(50, 84), clWhite);
}

} // namespace
} // namespace kib
