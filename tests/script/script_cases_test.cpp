// The driver of cases/*.ryn and cases/expressions.txt, and of their mutations.
//
// In a script file, "//// title" starts a case. "//> text" is what it prints, or with "box: " the error that
// it shows, line breaks written " | ". "//= text" gives the result lines where they matter. Element handles,
// which depend on what ran before, are written "#handle".

#include "sample_model.h"

#include "kernel/global_settings.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "script/condition.h"
#include "tests/support/test_support.h"

#include <QRegularExpression>
#include <QTimer>

#include <random>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace kib::test {
namespace {

struct ScriptCase {
    QString title;
    QStringList lines = {};
    QStringList shown = {};
    QStringList results = {};
};

QString CasesFolder()
{
    return SourcePath("tests/script/cases");
}

QStringList LinesOf(const QString& fileName)
{
    return QString::fromUtf8(ReadBytes(JoinPath(CasesFolder(), fileName))).split(u'\n');
}

std::vector<ScriptCase> ScriptCases()
{
    std::vector<ScriptCase> cases;
    for (const QString& file : ListFiles(CasesFolder(), "*.ryn")) {
        for (const QString& line : LinesOf(file)) {
            if (line.startsWith("//// "))
                cases.push_back({file + ": " + line.mid(5)});
            else if (line.startsWith("//>"))
                cases.back().shown.append(line.mid(4));
            else if (line.startsWith("//="))
                cases.back().results.append(line.mid(4));
            else
                cases.back().lines.append(line);
        }
    }
    return cases;
}

QStringList ExpressionCases()
{
    return LinesOf("expressions.txt").filter(QRegularExpression("^[^#].* => "));
}

QString OnOneLine(QString text)
{
    return text.replace(QRegularExpression("\r+\n"), " | ");
}

QString WithoutHandles(QString text)
{
    return text.replace(QRegularExpression("\\b1[5-9]\\d{8}\\b"), "#handle");
}

QString Outcome(const QString& text, TElement* element)
{
    try {
        const ryn::Operand value = CompileExpression(text)->Evaluate(element);
        if (!value.HasResult())
            return "none";
        const QString shown = value.type == _Float ? FloatToStr(value.number) : value.ToText();
        return (value.ToElement()->GetTypeAsString() + " " + shown).trimmed();
    } catch (const SyntaxExcept& error) {
        return "error " + QString::number(error.Pos()) + " " + error.Text();
    } catch (const Error& error) {
        return "raises " + error.Text();
    }
}

/// Deletes, doubles or inserts a few pieces.
QString Mutated(QString text, std::mt19937& random)
{
    static const QStringList kPieces = {"(",      ")",      "'",         "\"",     ".",        ":",
                                        "=",      "{",      ",",         "\n",     "-",        "SELF.",
                                        "WORLD.", "FREE()", "FREEALL()", "DOIT()", "ELEMENT.", "\nEND\n"};
    for (int edits = 1 + random() % 3; edits > 0; --edits) {
        const qsizetype at = random() % (text.size() + 1);
        switch (random() % 3) {
        case 0:
            text.remove(at, 1 + random() % 5);
            break;
        case 1:
            text.insert(at, text.mid(at, 1 + random() % 12));
            break;
        default:
            text.insert(at, kPieces[random() % kPieces.size()]);
        }
    }
    return text;
}

TEST(ScriptCases, GiveTheirResults)
{
    const ScopedValue rootFolder(RootDirectory, CasesFolder());
    const std::vector<ScriptCase> cases = ScriptCases();
    ASSERT_FALSE(cases.empty());
    for (const ScriptCase& script : cases) {
        SCOPED_TRACE(script.title.toStdString());
        SampleModel model;
        const QString result = model.Run(script.lines.join(u'\n'));
        QStringList shown;
        for (const QString& text : model.prompt.Texts())
            shown.append(WithoutHandles(text.startsWith("print: ") ? text.mid(7) : "box: " + OnOneLine(text)));
        EXPECT_EQ(shown.join(u'\n'), script.shown.join(u'\n'));
        if (!script.results.isEmpty()) {
            EXPECT_EQ(OnOneLine(result), script.results.join(u'\n'));
        }
    }
}

TEST(ExpressionCases, GiveTheirResults)
{
    const SampleModel model;
    ASSERT_FALSE(ExpressionCases().isEmpty());
    for (const QString& line : ExpressionCases()) {
        const QString text = line.section(" => ", 0, 0);
        EXPECT_EQ(text + " => " + Outcome(text, model.root), line);
    }
}

TEST(ScriptCases, SurviveMutation)
{
    std::mt19937 random(1);
    for (const ScriptCase& script : ScriptCases()) {
        for (int round = 0; round < 12; ++round) {
            SampleModel model;
            // A mutation may well make a loop endless.
            QTimer stop;
            stop.callOnTimeout([&] { model.interpreter->SetBreak(true); });
            stop.start(20);
            model.interpreter->SetLines(Mutated(script.lines.join(u'\n'), random).split(u'\n'));
#ifdef __SANITIZE_ADDRESS__
            // A mutation may drop the line that frees what the script created. Scripts free what they create,
            // so such a leak is the broken script's own.
            const __lsan::ScopedDisabler scriptsOwnLeaks;
#endif
            EXPECT_NO_THROW(model.interpreter->DoIt());
        }
    }
}

TEST(ExpressionCases, SurviveMutationAndDepth)
{
    const SampleModel model;
    std::mt19937 random(1);
    for (const QString& line : ExpressionCases()) {
        for (int round = 0; round < 30; ++round)
            EXPECT_NO_THROW(Outcome(" " + Mutated(line.section(" => ", 0, 0), random), model.root));
    }
    EXPECT_TRUE(
        Outcome(QString(2500, u'(') + "1" + QString(2500, u')'), model.root).endsWith("příliš složitý"));
    // A long chain of one level is as deep as it is long; one of a million operators, a line of 8 MB, is refused
    // as soon as it has been read once.
    EXPECT_EQ(Outcome(QString("2 - 1 + ").repeated(750) + "0", model.root), "integer 750");
    EXPECT_TRUE(Outcome(QString("1 + ").repeated(2000000) + "1", model.root).endsWith("příliš složitý"));
    EXPECT_TRUE(Outcome(QString("x = 1 AND ").repeated(1000000) + "x = 1", model.root).endsWith("příliš složitý"));
    EXPECT_EQ(Outcome(QString("NOT ").repeated(1999) + "TRUE", model.root), "boolean false");
    EXPECT_TRUE(Outcome(QString("NOT ").repeated(2000000) + "TRUE", model.root).endsWith("příliš složitý"));
}

} // namespace
} // namespace kib::test
