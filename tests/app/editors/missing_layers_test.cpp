// Every interactive tool of the map editor's tasks on a project whose map holds no layer at all.

#include "editing_window.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

struct MissingLayers : testing::Test, EditingWindow {
    MissingLayers()
    {
        Open();
        As<TEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers"))->FreeAll();
    }
};

// A tool that has nowhere to store its work starts none: no clicks, drags or keys open a dialog or tell
// anything, and the planner can leave it.
TEST_F(MissingLayers, NoToolStartsWorkAndEachCanBeLeft)
{
    const std::pair<const char*, const char*> tools[] = {
        {"LINES", "DRAWBORDER"},     {"LINES", "EDITBORDER"},   {"LINES", "DRAWLINE"},
        {"LINES", "EDITLINE"},       {"LINES", "LOOP"},         {"LINES", "LOOPREPAIR"},
        {"LINES", "HALFLOOPS"},      {"LINES", "PARALLEL"},     {"LINES", "PARALLELEDGE"},
        {"LINES", "ZIPBORDER"},      {"NODES", "MOVENODE"},     {"NODES", "DIVIDELINE"},
        {"POINTS", "EDITPOINT"},     {"POINTS", "HARVESTPOINT"}, {"NOTES", "EDITNOTE"},
        {"TEXTS", "EDITTEXT"},       {"TEXTS", "EDITLABEL"},    {"AREAS", "GROUPS"},
        {"AREAS", "FORESTTYPES"},    {"AREAS", "DISTRICTS"},    {"AREAS", "WATERS"},
        {"AREAS", "HATCHES"},        {"PARCELS", "PARCEL"},     {"PARCELS", "PARCELGROUP"},
        {"PARCELS", "CADASTRALAREA"}, {"SELECTION", "SELECTGROUPS"}, {"SELECTION", "SELECTBORDERS"},
        {"CHECKS", "REPAIRPICKED"},  {"RASTERS", "MANIPULATOR"}, {"MEASURE", "LENGTH"},
        {"MEASURE", "AREA"},
    };
    for (const auto& [task, tool] : tools) {
        SCOPED_TRACE(tool);
        const qsizetype told = prompt.Texts().size();
        const QStringList asked = DialogsOf("OK", [&] {
            Use(task, tool, At(0, 0));
            EXPECT_EQ(Window().GetActiveTool()->GetName(), tool);
            for (const TDoubleCoord at : {At(0, 0), At(40, 10), At(40, 60)})
                Click(at);
            Drag(At(40, 60), At(-30, 20));
            Click(At(-30, 20), Qt::RightButton);
            Key(Qt::Key_Return, Qt::ControlModifier);
            Key(Qt::Key_Escape);
        });
        EXPECT_EQ(asked, QStringList());
        EXPECT_EQ(prompt.Texts().mid(told), QStringList());
        Choose("PAN");
        EXPECT_EQ(Window().GetActiveTool()->GetName(), "PAN");
    }
    // The tools looked for their layers, which are missing.
    unresolvedNames.clear();
}

} // namespace
} // namespace kib::test
