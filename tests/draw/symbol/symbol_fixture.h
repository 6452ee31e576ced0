#pragma once

#include "draw/symbol/settings.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <gmock/gmock.h>

namespace kib {

/// Draws with the files that the program ships; `folder` is for those that a test writes.
class SymbolFixture : public testing::Test {
protected:
    QStringList ProtocolLines()
    {
        DispatchMessages();
        QStringList lines;
        for (const auto& message : world.received)
            lines << message.text;
        return lines;
    }

    test::TestWorld world;
    const test::TempFolder folder;
    const Owned<test::TestDevice> device = New<test::TestDevice>();
    const ScopedValue<QString> root{RootDirectory, test::ProgramPath()};
    const ScopedValue<QString> library{PathOfLibraries, test::ProgramPath("Znacky")};
};

} // namespace kib
