/*
 * Drives the view tools through their public calls: a tool's hold on its device, the list of
 * visited views, and the palette form with its prompts for a file path. The view tests build a
 * history inside a model and read back which view is current, first directly and then after a save
 * and a load. The palette test changes the system palette that other tests share, so it puts the
 * default back at its end.
 */
#include "draw/device/bitmap_device.h"
#include "draw/device/device_tool.h"
#include "draw/device/form_device.h"
#include "draw/device/palette_form.h"
#include "draw/device/register.h"
#include "draw/device/view_history.h"
#include "draw/geometry/palette.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/scripted_prompt.h"
#include "platform/widgets/modal.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"

#include <QFileInfo>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(DeviceTool, OwnsItsDevice)
{
    auto tool = New<TDeviceTool>();
    tool->SetDeviceScale(100);
    // With no device set the scale has nowhere to go: the setter has no effect and the getter
    // answers 0.
    EXPECT_EQ(tool->GetDeviceScale(), 0);
    tool->SetDevice(New<TFormDevice>().Get());
    tool->SetPropertyStringByName("Scale", "2500");
    const Ref<TDevice> device = tool->GetDevice();
    // Metres per pixel at 96 pixels to the inch: 2500 * 0.0254 / 96 is about 0.6615.
    EXPECT_NEAR(device->GetProjection()->MultX, 2500 * 0.0254 / 96, 1e-12);
    tool = nullptr;
    EXPECT_TRUE(device.Expired());
}

TEST(ViewHistory, GoingElsewhereDropsTheViewsAhead)
{
    const auto model = New<TProjectionInfoModel>();
    TProjectionInfoEntity& history = *model->GetProjections();
    for (const double x : {1, 2, 3})
        history.ProjectionChange(x, 1, 1000, 5000);
    EXPECT_EQ(history.Count(), 3);
    // From view 3 two steps reach view 1; the third finds nothing older and stays there.
    for (int step = 0; step < 3; ++step)
        history.Previous();
    EXPECT_EQ(history.GetActualProjectionInfo()->FX, 1);
    history.ProjectionChange(4, 1, 1000, 5000);
    // Views 2 and 3 lay ahead of view 1 and are gone, which leaves 4 and 1.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_TRUE(history.GetNoNext());
    EXPECT_EQ(history.GetActualProjectionInfo()->FX, 4);
}

TEST(ViewHistory, KeepsTheNewestViewsAndEveryNamedOne)
{
    constexpr int kept = TProjectionInfoEntity::kViewHistoryLength;
    const auto model = New<TProjectionInfoModel>();
    TProjectionInfoEntity& history = *model->GetProjections();
    for (int view = 1; view <= kept + 5; ++view)
        history.ProjectionChange(view, 1, 1000, 5000);
    ASSERT_EQ(history.Count(), kept);
    EXPECT_EQ(history.GetActualProjectionInfo()->FX, kept + 5);
    // Index 0 is the newest view, so the last index holds the oldest one kept; views 1 to 5 fell
    // out.
    EXPECT_EQ(As<TProjectionInfo>(history.Get(kept - 1))->FX, 6);

    // A file of a year's work, written before the bound, with the current view among the oldest.
    RegisterDevice();
    const test::TempFolder folder;
    const auto old = New<TProjectionInfoModel>();
    TProjectionInfoEntity& views = *old->GetProjections();
    for (int view = 0; view < 20 * kept; ++view)
        views.Add<TProjectionInfo>()->SetView(view + 1, 1, 1000, 5000);
    // Lies past the cut, so loading has to move the current index as well as drop views.
    views.FActualInfoIndex = 15 * kept;
    for (const char* name : {"Porost", "Cesta", "Celek"})
        old->GetNamedProjections()->Add<TProjectionInfo>()->SetName(name);
    SaveModel(*old, folder.Path("old.ZPP"));

    const Owned<TElement> loaded = LoadModel(folder.Path("old.ZPP"));
    auto* opened = As<TProjectionInfoModel>(loaded.Get());
    ASSERT_TRUE(opened);
    TProjectionInfoEntity& cut = *opened->GetProjections();
    ASSERT_EQ(cut.Count(), kept);
    EXPECT_EQ(As<TProjectionInfo>(cut.Get(0))->FX, 1);
    // View 15 * kept + 1 was cut, and the oldest view left takes its place as the current one.
    EXPECT_EQ(cut.GetActualProjectionInfo()->FX, kept);
    EXPECT_TRUE(cut.GetNoPrevious());
    EXPECT_EQ(opened->GetNamedProjections()->Count(), 3);
    SaveModel(*opened, folder.Path("saved.ZPP"));
    EXPECT_LT(QFileInfo(folder.Path("saved.ZPP")).size(), QFileInfo(folder.Path("old.ZPP")).size() / 10);
}

TEST(PaletteForm, EditsAndSavesTheSystemPalette)
{
    const test::TempFolder folder;
    ScriptedPrompt prompt{Answer::Yes, Answer::Yes};
    // One path for each press of OK. The first lies in a folder that does not exist, so that save
    // fails.
    prompt.QueueText(folder.Path("missing/a.opl"));
    prompt.QueueText(folder.Path("a.opl"));
    // Has to be in place before the form opens, since it presses the buttons while NastavBarvicky
    // is still running.
    const ModalOperator user([&](QDialog& form) {
        auto* grid = form.findChild<QTableWidget*>();
        grid->setCurrentCell(15, 0);
        // Changes the row made current above; its red and blue stay at 192.
        form.findChild<QSpinBox*>("G")->setValue(7);
        grid->item(15, 2)->setText("Bučina");
        if (const QString path = qEnvironmentVariable("KIB_TEST_PICTURE"); !path.isEmpty())
            form.grab().save(path);
        test::Press(form, "OK");
        EXPECT_TRUE(form.isVisible()) << "the failed save keeps the form open";
        EXPECT_TRUE(prompt.Texts().last().contains("a.opl"));
        test::Press(form, "OK");
    });
    NastavBarvicky();
    EXPECT_EQ(SystemColorPalette()->Entries().back(), (PaletteEntry{RgbColor(192, 7, 192), "Bučina"}));
    EXPECT_EQ(ReadPaletteFile(PaletFile), SystemColorPalette()->Entries());
    SystemColorPalette()->SetEntries(DefaultPalette());
}

} // namespace
} // namespace kib
