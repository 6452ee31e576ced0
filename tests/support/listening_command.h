#pragma once

#include "kernel/message.h"
#include "kernel/tool.h"

#include <functional>
#include <optional>

namespace kib::test {

/// A command that shows its progress and looks at its break at each of its ten steps, calling `midway` at the
/// first; no script runs it. The test program that uses it publishes it (KIB_PUBLISH).
class TListeningCommand : public TTool {
    KIB_CLASS(TListeningCommand, TTool)

public:
    bool HeedsBreak() const override { return true; }
    void DoIt() override
    {
        steps = 0;
        std::optional<ProgressOnlyScope> still;
        if (lettingNoInputIn)
            still.emplace();
        ProgressScope progress(*this, "Naslouchám", 10);
        for (; steps < 10; ++steps) {
            if (steps == 1 && midway)
                midway();
            progress.Step();
            if (StopsAtBreak("Naslouchání přerušeno."))
                return;
        }
    }

    static inline std::function<void()> midway;
    int steps = 0;
    /// As work that keeps the model still: only the progress window takes input.
    bool lettingNoInputIn = false;
};

} // namespace kib::test
