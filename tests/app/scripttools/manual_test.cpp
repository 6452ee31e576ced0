/*
 * Runs the ryn examples of the scripting manual, each in a fixture of its own, and compares the
 * script's result with what the example says it gives.
 */
#include "tool_fixture.h"

#include <QRegularExpression>

namespace kib::test {
namespace {

TEST(ScriptingManual, ExamplesGiveTheResultsThatTheyShow)
{
    const QString manual = QString::fromUtf8(ReadBytes(SourcePath("docs/scripting.md")));
    const QRegularExpression example("```ryn\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(manual.contains(example));
    for (const QRegularExpressionMatch& match : example.globalMatch(manual)) {
        const QString script = match.captured(1);
        // The marked lines are the expected result, joined by line breaks: "//= 1" and "//= 2"
        // expect "1\n2".
        const QStringList results = script.split(u'\n').filter("//= ").replaceInStrings("//= ", "");
        ToolFixture tools;
        EXPECT_EQ(tools.Run(script), results.join(u'\n')) << script.toStdString();
        EXPECT_THAT(tools.prompt.Texts(), testing::IsEmpty());
    }
}

} // namespace
} // namespace kib::test
