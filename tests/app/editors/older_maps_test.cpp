#include "app/shell/main_tool/main_tool.h"
#include "editing_window.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// A project with a line of no colour of its own in the layer of other lines, as a loop leaves a border.
struct OlderMaps : testing::Test, EditingWindow {
    OlderMaps()
    {
        Open();
        line = &AddLine("LIN_SLU", {At(-100, 0), At(100, 0)});
    }

    void TearDown() override { EXPECT_EQ(unresolvedNames, QStringList()); }

    /// Saves the project with its maps changed by the script lines, opens it again and looks at the line.
    QColor ReopenedWith(const QString& maps)
    {
        Script(QString(kLayers) + '\n' + maps + "\nlayers.Free()");
        tool->SetProjectChanged(true);
        Command(tm_Save);
        tool->Projects().ModelFiles().SaveMaps(folder.Path("Projekty/Les.ZPR"));
        Open();
        ShowAll();
        LookAt(At(0, 0));
        return ColorAt(At(50, 0));
    }

    static inline const QColor grey{0x58, 0x58, 0x58};
    static constexpr const char* kLayers =
        R"(layers:TElement = World.ObjectModel.MAPS.LevelSelector(Condition: "Name = 'LIN_SLU ostatní linie'", MaxLevel: "3"))";

    Ref<TKavonLineElement> line;
};

TEST_F(OlderMaps, AnOlderProjectsLayerOfOtherLinesGivesItsGreyAsObnovitMapyWould)
{
    ASSERT_EQ(line->FBarva, 0);
    // Saved before the maps had a version, their layer of other lines had no colour.
    EXPECT_EQ(ReopenedWith(R"(layers.ELEMENT.Color = "0"
World.ObjectModel.MAPS.Version = "")"),
              grey);
    EXPECT_EQ(Script("World.ObjectModel.MAPS.Version"), "2");

    // "Obnovit mapy" makes the standard maps, which look the same.
    prompt.QueueAnswer(Answer::Yes);
    Script(R"(INCLUDE("KIB\NewMaps.RYN"))");
    ShowAll();
    LookAt(At(0, 0));
    EXPECT_EQ(ColorAt(At(50, 0)), grey);
}

TEST_F(OlderMaps, AColourChosenInMapsOfThisVersionStays)
{
    EXPECT_EQ(ReopenedWith(R"(layers.ELEMENT.Color = "$000000FF")"), QColor(0xFF, 0, 0));
    EXPECT_EQ(ReopenedWith(R"(layers.ELEMENT.Color = "0")"), QColor(0, 0, 0));
}

} // namespace
} // namespace kib::test
