#include "kernel/system/memory_element.h"
#include "kernel/system/time_elements.h"
#include "platform/core/date_time.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

TEST(TimeElement, ReadsItsIntervalFromTheRight)
{
    const std::pair<QString, QString> cases[] = {
        {"1:2:3.4", "1:2:3.4"}, {"25:00", "0:25:0.0"}, {"24:0:0", "0:0:0.0"},
        {"1:x:5", "0:0:5.0"},   {"", "0:0:0.0"},
    };
    const Owned<TTimeElement> watch = New<TTimeElement>();
    for (const auto& [text, interval] : cases) {
        watch->SetInterval(text);
        EXPECT_EQ(watch->GetInterval(), interval);
    }
}

TEST(TimeElement, CountsMissedAlarmsAndMeasuresAcrossMidnight)
{
    const Owned<TTimeElement> watch = New<TTimeElement>();
    watch->SetInterval("1:0:0");
    watch->FMultiAlarm = true;
    watch->Reset();
    watch->FLastTime -= EncodeTime(3, 0, 0);
    EXPECT_TRUE(watch->Alarm());
    EXPECT_FALSE(watch->Alarm());
    EXPECT_EQ(watch->FAlarmCount, 2);

    watch->FStartTime = EncodeTime(23, 59, 0);
    watch->FLastTime = EncodeTime(0, 1, 30);
    EXPECT_EQ(watch->GetTimeStr(), "0:2:30.0");
}

TEST(TickElement, FiresOncePerIntervalAndNotDuringAPause)
{
    const Owned<TTickElement> tick = New<TTickElement>();
    tick->FInterval = 3'600'000;
    tick->FPause = true;
    EXPECT_FALSE(tick->Alarm());
    tick->FPause = false;
    EXPECT_TRUE(tick->Alarm());
    EXPECT_FALSE(tick->Alarm());
}

TEST(MemoryElement, FiguresAddUp)
{
    const Owned<TMemoryElement> memory = New<TMemoryElement>();
    const auto figure = [&](const char* name) { return memory->GetPropertyByName(name).ToInteger(); };
    EXPECT_GT(figure("AlocatedMemory"), 0);
    EXPECT_GT(figure("TotalPhys"), 0);
    EXPECT_EQ(figure("AvailMemory") + figure("AlocatedMemory"), figure("TotalVirtual"));
}

} // namespace
} // namespace kib
