#pragma once

#include "kernel/register.h"
#include "kernel/world.h"
#include "platform/core/scripted_prompt.h"

namespace kib::test {

/// A registered, current world for one test, with a prompt that records what the user would be told.
/// Its main tool keeps the code and text of every message that reaches it.
class TestWorld {
public:
    struct Received {
        int code;
        QString text;
    };

    TestWorld()
    {
        RegisterKernel();
        // Messages left by an earlier test find no world and are dropped.
        DispatchMessages();
        RegisterWorld(world);
        const Owned<Recorder> recorder = New<Recorder>(received);
        world->SetMainTool(recorder);
    }
    ~TestWorld() { DispatchMessages(); }

    /// The codes that the main tool has got, once the queue is empty.
    std::vector<int> Codes()
    {
        DispatchMessages();
        std::vector<int> codes;
        for (const Received& message : received)
            codes.push_back(message.code);
        return codes;
    }

    ScriptedPrompt prompt;
    std::vector<Received> received;
    const Owned<TWorld> world = New<TWorld>();

private:
    class Recorder : public TTechnology {
    public:
        explicit Recorder(std::vector<Received>& received) : received_(received) {}

        void HandleMessage(TZarnoMessage& message, bool& handled) override
        {
            received_.push_back({message.FMessage, message.GetText()});
            TTechnology::HandleMessage(message, handled);
        }

    private:
        std::vector<Received>& received_;
    };

    const TWorldScope scope_{world};
};

} // namespace kib::test
