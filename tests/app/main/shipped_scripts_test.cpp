// Every shipped script read through by the interpreter's own parsers, with the program's classes registered,
// without running it: what a run would refuse only once it reached the line.

#include "app/program/register.h"
#include "app/shell/plug_ins/plug_ins.h"
#include "platform/core/text_file.h"
#include "script/script_check.h"
#include "tests/support/test_support.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gmock/gmock.h>

namespace kib::test {
namespace {

/// The scripts under runtime/files by their paths relative to it in lower case, as scripts name them.
struct ShippedScripts {
    QMap<QString, QString> paths;
    QMap<QString, QStringList> lines;
    QMap<QString, QStringList> includes;

    ShippedScripts()
    {
        const QDir shipped(SourcePath("runtime/files"));
        for (QDirIterator files(shipped.path(), {"*.ryn", "*.RYN", "*.Ryn"}, QDir::Files,
                                QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString path = files.next();
            const QString key = shipped.relativeFilePath(path).toLower();
            paths[key] = shipped.relativeFilePath(path);
            lines[key] = ReadLines(path);
        }
        static const QRegularExpression kInclude(R"re(INCLUDE\(\s*"([^"]+)"\s*\))re",
                                                 QRegularExpression::CaseInsensitiveOption);
        for (const auto& [key, text] : lines.asKeyValueRange()) {
            for (const QString& line : text) {
                const auto match = kInclude.match(line.left(line.indexOf("//")));
                if (match.hasMatch())
                    includes[key] << match.captured(1).replace(u'\\', u'/').toLower();
            }
        }
    }

    /// The functions that a script can call: its own, those of what it includes, and those of what includes
    /// it, with which an included script shares its functions.
    ryn::ScriptContext ContextOf(const QString& key) const
    {
        QSet<QString> reached;
        QStringList pending{key};
        while (!pending.isEmpty()) {
            const QString next = pending.takeLast();
            if (reached.contains(next))
                continue;
            reached.insert(next);
            pending << includes.value(next);
            for (const auto& [includer, included] : includes.asKeyValueRange()) {
                if (included.contains(next))
                    pending << includer;
            }
        }
        ryn::ScriptContext context;
        for (const QString& script : reached)
            context.functions.unite(ryn::DeclaredFunctions(lines.value(script)));
        return context;
    }
};

TEST(ShippedScripts, EachReadsThroughWithoutAnUnknownNameTypeOrSyntax)
{
    RegisterProgramClasses();
    // The shipped list of plug-ins names this one; scripts create its tool.
    ASSERT_TRUE(LoadPlugIn(ProgramPath("CompiledProgram.so")));
    const ShippedScripts shipped;
    ASSERT_GT(shipped.lines.size(), 100);
    for (const auto& [key, lines] : shipped.lines.asKeyValueRange()) {
        for (const ryn::ScriptProblem& problem : ryn::CheckScript(lines, shipped.ContextOf(key)))
            ADD_FAILURE() << shipped.paths[key].toStdString() << ":" << problem.line << ": "
                          << problem.text.trimmed().toStdString() << "\n    "
                          << problem.message.toStdString();
    }
}

/// Every script that a shipped script names by its path (an INCLUDE, a CALL, a menu entry, a script that it
/// runs), under its path relative to the program's folder.
TEST(ShippedScripts, EachScriptNamedIsShipped)
{
    const ShippedScripts shipped;
    static const QRegularExpression kNamed(R"re("?(KIB\\[^",()]+\.ryn)"?)re",
                                           QRegularExpression::CaseInsensitiveOption);
    for (const auto& [key, lines] : shipped.lines.asKeyValueRange()) {
        for (qsizetype row = 0; row < lines.size(); ++row) {
            const QString line = lines[row].left(lines[row].indexOf("//"));
            for (const auto& match : kNamed.globalMatch(line)) {
                const QString named = match.captured(1).replace(u'\\', u'/').toLower();
                EXPECT_TRUE(shipped.lines.contains(named))
                    << shipped.paths[key].toStdString() << ":" << row + 1 << " names "
                    << match.captured(1).toStdString() << ", which is not shipped";
            }
        }
    }
}

} // namespace
} // namespace kib::test
