#pragma once

#include "script/command_line.h"
#include "script/register.h"
#include "script/unresolved_names.h"
#include "tests/support/test_world.h"

namespace kib::test {

/// A test world with an interpreter, for test programs that link RYN. Variables and functions last from one
/// Run to the next. Script errors are in prompt.Texts().
class ScriptFixture : public TestWorld {
public:
    ScriptFixture() { RegisterScript(); }

    /// Runs the lines of the text and answers the result lines, joined by line feeds. The active element is
    /// at first the world, and stays as it is unless one is given.
    QString Run(const QString& script, TElement* activeElement = nullptr)
    {
        interpreter->SetInput(activeElement);
        interpreter->SetLines(script.split(u'\n'));
        interpreter->DoIt();
        return interpreter->GetResultLines().join(u'\n');
    }

    const Owned<TCommandLine> interpreter = New<TCommandLine>(world.Get());
    /// Every name that any script has used in vain, with its place.
    QStringList unresolvedNames;

private:
    const UnresolvedNameObserver observer_{
        [this](const UnresolvedName& name) { unresolvedNames.append(name.Describe()); }};
};

} // namespace kib::test
