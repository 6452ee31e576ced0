#pragma once

#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "tests/support/running_shell.h"

#include <gtest/gtest.h>

namespace kib::test {

/// The running program with the classes of the map, its tools and the exchange, on a new empty project.
class RunningProgram : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterExchange();
        RegisterMapView();
        RegisterScriptTools();
        RegisterGeomTools();
        shell.Start({shell.WriteProject("Les")});
    }

    RunningShell shell;
};

} // namespace kib::test
