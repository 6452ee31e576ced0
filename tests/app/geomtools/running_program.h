#pragma once

#include "app/exchange/register.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "app/scripttools/register.h"
#include "tests/support/made_up_plan.h"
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

    /// Runs the script of the program's folder that a menu entry runs, and waits until it is done.
    void Choose(const QString& entry)
    {
        shell.tool->ExecuteScript("KIB\\" + entry);
        shell.Settle();
    }

    /// Imports a made-up plan of one compartment into the project, as "Import" of a plan does.
    void ImportMadeUpPlan()
    {
        WriteMadeUpPlan(shell.folder.Path("plan.xml"), 1);
        shell.prompt.QueueText(shell.folder.Path("plan.xml"));
        Choose("Import\\10_Plan.ryn");
    }

    RunningShell shell;
};

} // namespace kib::test
