/*
 * Starts the built program as a child process with no usable display and checks how it exits, its
 * exit code and the whole of its standard output.
 */
#include "tests/support/test_support.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace kib::zvonkar {
namespace {

TEST(Program, WithoutADisplayItSaysSoAndEndsWithStatus1)
{
    // None named, and one named that nobody serves.
    for (const char* display : {"", ":97"}) {
        SCOPED_TRACE(display);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a platform chosen there could let Qt start without a display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        // The empty name leaves DISPLAY unset, which is the case of none named.
        if (*display)
            environment.insert("DISPLAY", display);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(test::ProgramPath("Zvonkar"), {});
        ASSERT_TRUE(program.waitForFinished(20'000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardOutput(), "Chyba inicializace Grafiky\n");
    }
}

} // namespace
} // namespace kib::zvonkar
