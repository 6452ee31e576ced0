/*
 * Drives the thematic maps of two adjoining stand groups through an open map window. SetUp opens
 * the program, adds the groups and points the view at them. The tests then change maps and layers
 * through the manager, its dialog, the layer list or scripts, and judge the result both by pixels
 * of the drawn picture and by the state of the layer objects. Whatever is checked after Restart
 * has been saved and loaded again.
 */
#include "app/geomtools/register.h"
#include "app/mapview/elements/annotations.h"
#include "app/mapview/manager/layer_editors.h"
#include "app/mapview/manager/layer_list.h"
#include "app/mapview/manager/map_manager.h"
#include "app/mapview/manager/maps_dialog.h"
#include "draw/geometry/palette.h"
#include "platform/canvas/canvas.h"
#include "platform/widgets/modal.h"
#include "tests/support/map_window.h"
#include "tests/support/test_forest.h"
#include "tests/support/window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>

#include <gmock/gmock.h>

namespace kib {
namespace {

using namespace test;
using testing::IsEmpty;

constexpr TDoubleCoord kCorner{-640000, -1130000};
constexpr TDoubleCoord kInYoung = kCorner + TDoubleCoord{30, 30};
constexpr int kYoung = 14;
constexpr int kOld = 6;

/// A young group, and beside it an old one with a young storey, in the standard maps.
class StandMapTest : public testing::Test, public MapWindow {
protected:
    void SetUp() override
    {
        RegisterGeomTools();
        Open();
        auto& forest = *As<Tgis_ForestModel>(FindZarnoEntity(world, "World.ObjectModel.DATA.LHC"));
        AddStandGroup(forest, Layer("ARE_DET"), 12, "1", kCorner, 200)->FBarva = kYoung;
        Tgis_PorostniSkupina* old =
            AddStandGroup(forest, Layer("ARE_DET"), 12, "10/1", kCorner + TDoubleCoord{200, 0}, 200);
        old->FBarva = kOld;
        old->FZnacka = 20051;
        Choose("LABELS");
        Look();
    }

    void TearDown() override
    {
        EXPECT_THAT(prompt.Texts().filter("Chyba"), IsEmpty());
        EXPECT_THAT(prompt.ProtocolLines(), IsEmpty());
    }

    void Look(double metresPerPixel = 1) { LookAt(kCorner + TDoubleCoord{200, 100}, metresPerPixel); }
    TThematicMaps& Maps() { return *As<TThematicMaps>(world->GetObjectModel()->FindElementName("MAPS")); }
    // The index is a position in the current map, so after a move, a map change or a restart the
    // same index can give another layer.
    TThematicLayer& LayerAt(int index) { return *As<TThematicLayer>(Maps().GetActualMap()->Get(index)); }
    static QColor Paint(int code) { return ToQColor(DejBarvicku(code)); }

    QSet<QRgb> ColorsAcrossOldGroup()
    {
        const QImage picture = Picture();
        QSet<QRgb> colors;
        // The old group spans 200 to 400 from the corner, so 220 to 379 stays clear of both its
        // side edges. Callers compare the whole set, so one stray colour on this row fails them.
        for (int x = 220; x < 380; ++x)
            colors << picture.pixel(Pixel(kCorner + TDoubleCoord{double(x), 30}));
        return colors;
    }

    void Restart()
    {
        Command(tm_Save);
        // The answer must wait in the queue before the quit command, which asks its question while
        // it runs.
        prompt.QueueAnswer(Answer::Yes);
        Command(tm_QuitTask);
        Open();
        Look();
    }
};

TEST_F(StandMapTest, ShowsColoursHatchesBordersAndLabelsAlsoAfterARestart)
{
    EXPECT_EQ(ColorAt(kInYoung), Paint(kYoung));
    EXPECT_EQ(ColorsAcrossOldGroup(), (QSet{Paint(kOld).rgb(), Paint(kYoung).rgb()}));
    EXPECT_EQ(Layer("TXT_PSK").Count(), 2);
    EXPECT_EQ(Layer("TXT_ODD").Get(0)->GetPropertyStringByName("Text"), "12");
    EXPECT_FALSE(Layer("LIN_ODD").NoElements());

    const QImage before = Picture();
    Layer("ARE_DET").Get(0)->SetPropertyStringByName("Skupina", "1b");
    Look();
    const QImage renamed = Picture();
    // Shows that the new name changes the picture; without this, the equality after the restart
    // would hold even if the rename were lost.
    EXPECT_NE(renamed, before);

    Restart();
    EXPECT_EQ(Picture(), renamed);
    Look(10);
    // At ten metres to a pixel the group is about 20 pixels wide, and 360 lies some 4 pixels
    // inside its right edge.
    EXPECT_EQ(ColorAt(kCorner + TDoubleCoord{360, 30}), Paint(kOld));
}

TEST_F(StandMapTest, TheManagerChangesMapsAndItsSettingsSurviveInTheProject)
{
    auto& manager = Tool<TMapManagerFrame>("MAPMANAGER");
    manager.MMFrame()->Combo->setCurrentText("Obrysová mapa");
    manager.SetMapChange(true);
    Settle();
    EXPECT_NE(ColorAt(kInYoung), Paint(kYoung));

    const QString first = LayerAt(0).GetName();
    {
        // Must exist before SetSetting opens the dialog, since it works the dialog from inside
        // that call.
        const ModalOperator user([&](QDialog& dialog) {
            const auto row = [&](int index) {
                return static_cast<TThematicLayerEditor_Frame*>(
                    dialog.findChild<QFrame*>("ThematicLayer_" + QString::number(index)));
            };
            row(0)->findChild<QSpinBox*>("MaxScaleNumber")->setValue(1000);
            row(1)->cb_Active->click();
            Press(dialog, "Přezobrazit");
            Settle();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(ColorAt(kInYoung), QColor(Qt::white));
            // Dropping the first layer on the third turns a, b, c into b, c, a. After the restart,
            // index 0 is therefore b, switched off above, and index 2 is a, with its scale limit
            // of 1000.
            row(2)->OnDrop(&LayerAt(0), &LayerAt(2));
        });
        manager.SetSetting(true);
    }

    Restart();
    EXPECT_EQ(Maps().FMapName, "Obrysová mapa");
    EXPECT_TRUE(LayerAt(0).FSwitchedOff);
    EXPECT_EQ(LayerAt(2).GetName(), first);
    EXPECT_EQ(LayerAt(2).FMaxScaleNumber, 1000);
    EXPECT_EQ(LayerAt(2).DataLayer(), &Layer("ARE_DET"));
}

TEST_F(StandMapTest, TheLayerListSwitchesAndMovesLayersAtOnce)
{
    Choose("LAYERLIST");
    LayerListView& list =
        *As<TThematicMaps_Editor>(world->GetWorkPlace()->FindElementName("LayerList"))->Form()->ListLayers;
    // The stand groups, over the rasters and web maps.
    int row = 0;
    while (LayerAt(row).DataLayer() != &Layer("ARE_DET"))
        ++row;
    // Kept as a pointer because the move below changes the layer's index. The list's rows and the
    // map's layers share one order, so the same row serves both.
    const TThematicLayer* groups = &LayerAt(row);
    list.topLevelItem(row)->setCheckState(0, Qt::Unchecked);
    Settle();
    EXPECT_EQ(ColorAt(kInYoung), QColor(Qt::white));
    // A target of -1 means the end of the list.
    list.MoveRow(row, -1);
    EXPECT_EQ(Maps().GetActualMap()->GetLastLayer(), groups);
}

TEST_F(StandMapTest, TheManagersScriptsSwitchAllKeepProfilesAndRestoreTheMaps)
{
    const auto run = [&](const QString& script, std::initializer_list<Answer> answers = {}) {
        ScriptedPrompt questions(answers);
        tool->PostTextMsg(tm_Run, "KIB\\" + script);
        Settle();
        // Fails both when a script asks more than was foreseen and when it leaves an answer
        // unused.
        EXPECT_EQ(questions.Texts().size(), std::ssize(answers))
            << questions.Texts().join('\n').toStdString();
    };
    const QString profiles = R"(Etc\Maps\Profiles\Maps_Profiles.RYN)";
    LayerAt(1).FSwitchedOff = true;
    // With no profile kept yet, the single question offers to keep one, here with only layer 1
    // off. The same answer further down restores it: layer 0 comes back on and layer 1 stays off.
    run(profiles, {Answer::Yes});
    run("Maps_Actual_SwitchOff.RYN");
    EXPECT_TRUE(LayerAt(0).FSwitchedOff);
    run(profiles, {Answer::Yes});
    EXPECT_FALSE(LayerAt(0).FSwitchedOff);
    EXPECT_TRUE(LayerAt(1).FSwitchedOff);
    run("Maps_Actual_SwitchOn.RYN");
    EXPECT_FALSE(LayerAt(1).FSwitchedOff);

    // A profile lives in the project's data, which must then be saved: a profile declined leaves them as they were.
    Script(R"(World.MainTool.Project.Modified = "False")");
    // The script asks about each kept profile and then about keeping a new one: one profile gives
    // two questions. The next run keeps a second, so after the restart three questions show that
    // both were saved.
    run(profiles, {Answer::No, Answer::No});
    EXPECT_EQ(Script("World.MainTool.Project.Modified"), "False");
    run(profiles, {Answer::No, Answer::Yes});
    EXPECT_EQ(Script("World.MainTool.Project.Modified"), "True");
    Restart();
    run(profiles, {Answer::No, Answer::No, Answer::No});

    LayerAt(0).Free();
    run("NewMaps.RYN", {Answer::Yes});
    Look();
    EXPECT_EQ(ColorAt(kInYoung), Paint(kYoung));
}

} // namespace
} // namespace kib
