#pragma once

#include "symboleditor/host/host.h"
#include "symboleditor/windows/program.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace kib::zvonkar {

/// The application on the windowless machine. Each step of a session runs when the program is idle,
/// as a person would act: it looks at the screen and queues the next keys and clicks.
class TestProgram : public TAplikace {
public:
    std::deque<std::function<void()>> Steps;
    std::vector<quint16> Commands; // the commands that reached the application
    std::function<void()> MakeMenu;

    void Dech() override
    {
        if (Steps.empty())
            return;
        const std::function<void()> step = Steps.front();
        Steps.pop_front();
        step();
    }

    void InitMenuBar() override
    {
        TAplikace::InitMenuBar();
        if (MakeMenu)
            MakeMenu();
    }

    void ObsluhaUdalosti() override
    {
        if (Udalost.What == evCommand)
            Commands.push_back(Udalost.Command);
        TAplikace::ObsluhaUdalosti();
    }
};

class Session : public testing::Test {
protected:
    void SetUp() override
    {
        ResetLibraryState();
        SetMachine(&host);
    }

    void Start()
    {
        program.Init();
    }

    /// Runs the steps, then quits.
    void Run()
    {
        program.Steps.push_back([this] { host.Quit(); });
        program.Run();
    }

    void TearDown() override
    {
        if (Aplikace)
            program.Done();
        SetMachine(nullptr);
    }

    std::vector<quint8> ScreenBytes() { return {host.GetScreen().Pixels().begin(), host.GetScreen().Pixels().end()}; }

    ScriptedHost host;
    TestProgram program;
};

} // namespace kib::zvonkar
