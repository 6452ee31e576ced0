#pragma once

#include "script/command_line.h"

namespace kib {

/// Runs its script once for each element of its input, with that element active.
class TForEachDoScript : public TCommandLine {
    KIB_CLASS(TForEachDoScript, TCommandLine)

public:
    using TCommandLine::TCommandLine;

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    /// Makes the element a global variable of its own name.
    void SetNextAutoVar(TElement* element);
};

/// Runs a script file in the world, whatever its input.
class TScriptTool : public TTool {
    KIB_CLASS(TScriptTool, TTool)

public:
    void DoIt() override;
    QString NumberToPropertyName(int) override { return "Script"; }

    QString FScript;
};

} // namespace kib
