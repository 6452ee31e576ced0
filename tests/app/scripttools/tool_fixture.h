#pragma once

#include "app/scripttools/register.h"
#include "tests/support/script_fixture.h"
#include "tests/support/test_support.h"

namespace kib::test {

/// Runs scripts in the empty work place. "@" in a script stands for a folder of the test's own.
class ToolFixture : public ScriptFixture {
public:
    struct Case {
        QString script;
        QString result;
    };

    ToolFixture()
    {
        RegisterScriptTools();
        interpreter->SetActiveElement(world->GetWorkPlace());
    }

    /// In order, each on what the ones before have left.
    void Expect(std::initializer_list<Case> cases)
    {
        for (const auto& [script, result] : cases)
            EXPECT_EQ(Run(QString(script).replace(u'@', QDir::cleanPath(folder.Path()))), result)
                << script.toStdString();
        EXPECT_THAT(prompt.Texts(), testing::IsEmpty());
        EXPECT_THAT(unresolvedNames, testing::IsEmpty());
    }

    const TempFolder folder;
};

} // namespace kib::test
