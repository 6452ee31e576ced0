#include "sample_model.h"

#include "kernel/global_settings.h"
#include "kernel/values/type_elements.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"
#include "script/condition.h"
#include "tests/support/test_support.h"

#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <sys/stat.h>

namespace kib::test {
namespace {

using testing::ElementsAre;

/// Breaks the running script once the root's age reads five, by the given break, as soon as the loop lets
/// messages run.
class BreakAtAgeFive {
public:
    BreakAtAgeFive(SampleModel& model, std::function<void()> breakIt)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&model, breakIt = std::move(breakIt)] {
            if (model.root->FAge == 5)
                breakIt();
        });
        timer_.start(0);
    }

private:
    QTimer timer_;
};

TEST(CommandLine, ReadsAFileOnceAndReportsAMissingOne)
{
    SampleModel model;
    const TempFolder folder;
    TCommandLine& interpreter = *model.interpreter;
    interpreter.FByDDE = true;
    interpreter.SetActualDirectory(folder.Path());
    interpreter.SetFileName("a.ryn");
    interpreter.DoIt();
    EXPECT_THAT(
        interpreter.GetResultLines(),
        ElementsAre("ERROR 1: Skriptový soubor " + interpreter.GetActualDirectory() + "a.ryn nenalezen !"));

    folder.Write("a.ryn", "\"p\xF8\xEDli\x9A\"\r\n");
    interpreter.DoIt();
    folder.Write("a.ryn", "\"changed\"");
    interpreter.DoIt();
    EXPECT_EQ(interpreter.GetResultLine(), "příliš");
    interpreter.SetFileName("a.ryn");
    interpreter.DoIt();
    EXPECT_EQ(interpreter.GetResultLine(), "changed");
    EXPECT_TRUE(model.prompt.Texts().isEmpty());

    // The path is shown with one kind of separator.
    interpreter.SetFileName("KIB\\Etc\\a.ryn");
    interpreter.DoIt();
    EXPECT_EQ(interpreter.GetResultLines().back(),
              "ERROR 1: Skriptový soubor " + interpreter.GetActualDirectory() + "KIB/Etc/a.ryn nenalezen !");
}

// A script runs the texts that the script editor shows: a byte-order mark decides only where the bytes hold
// what it promises, and a file whose mark promises more is read in code page 1250.
TEST(CommandLine, ReadsAScriptAsTheEditorShowsIt)
{
    SampleModel model;
    const TempFolder folder;
    TCommandLine& interpreter = *model.interpreter;
    interpreter.FByDDE = true;
    interpreter.SetActualDirectory(folder.Path());
    const QByteArray line = "\r\n\"p\xF8\xEDli\x9A\"\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
        QString result;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF// a\r\n\"p\xC5\x99\xC3\xADli\xC5\xA1\"\r\n", "příliš"},
        {"UTF-16 with its mark", EncodeText(u"// a\r\n\"příliš\"\r\n", TextEncoding::Utf16LE), "příliš"},
        {"a line in code page 1250 added to UTF-8", "\xEF\xBB\xBF// \xC5\xA1" + line, "příliš"},
        {"code page 1250", "// a" + line, "příliš"},
    };
    for (const auto& c : cases) {
        folder.Write("a.ryn", c.bytes);
        interpreter.SetFileName("a.ryn");
        interpreter.DoIt();
        EXPECT_EQ(interpreter.GetResultLine(), c.result) << c.what;
    }
    EXPECT_TRUE(model.prompt.Texts().isEmpty()) << model.prompt.Texts().join('|').toStdString();
}

// A script from elsewhere is read whole: one beyond ScriptReadMB, or a pipe, is refused with its reason and
// runs no line.
TEST(CommandLine, AScriptBeyondTheReadLimitOrAPipeIsRefused)
{
    SampleModel model;
    const TempFolder folder;
    const ScopedValue megabyte(ScriptReadMB, 1);
    TCommandLine& interpreter = *model.interpreter;
    interpreter.SetActualDirectory(folder.Path());
    folder.Write("big.ryn", "Age = \"1\"\r\n" + QByteArray(1 << 20, ' '));
    interpreter.SetFileName("big.ryn");
    interpreter.DoIt();
    EXPECT_EQ(model.root->FAge, 80);
    ASSERT_EQ(model.prompt.Texts().size(), 1);
    EXPECT_THAT(model.prompt.Texts()[0].toStdString(),
                testing::HasSubstr("big.ryn\" je větší než 1 MB, program ho celý nenačte."));

    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("pipe.ryn")).constData(), 0600), 0);
    interpreter.SetFileName("pipe.ryn");
    interpreter.DoIt();
    EXPECT_EQ(model.prompt.Texts().size(), 2);
    EXPECT_EQ(model.root->FAge, 80);
}

TEST(CommandLine, StepModeRunsEveryLineAsAnOrdinaryOneUntilAnError)
{
    SampleModel model;
    model.interpreter->FSmartMode = true;
    model.Run("IF FALSE THEN\n\nAge = \"1\"\nEND\nNothing()\nAge = \"2\"");
    EXPECT_EQ(model.root->FAge, 80);
    EXPECT_TRUE(model.interpreter->Has(st_BUSY));

    EXPECT_THAT(model.Codes(), ElementsAre(tm_Done));
    EXPECT_EQ(model.root->FAge, 1);
    EXPECT_FALSE(model.interpreter->Has(st_BUSY));
    EXPECT_THAT(model.prompt.Texts(),
                ElementsAre("Soubor , řádek.č.5:\r\n\"Nothing()\"\r\r\nChyba: chybná funkce: TNOTHING"));
}

TEST(CommandLine, TheUsersBreakReachesAStepModeScript)
{
    SampleModel model;
    model.interpreter->FSmartMode = true;
    // Each line is one message of the queue: no call runs the script until its first one comes.
    model.Run("Age = \"1\"\nAge = \"2\"");
    EXPECT_TRUE(TCommandLine::BreakAll());
    EXPECT_EQ(std::ranges::count(model.Codes(), tm_Done), 1);
    EXPECT_EQ(model.root->FAge, 80);
    EXPECT_FALSE(model.interpreter->Has(st_BUSY));
    ASSERT_FALSE(model.prompt.ProtocolLines().isEmpty());
    EXPECT_THAT(model.prompt.ProtocolLines().last().toStdString(),
                testing::StartsWith("Skript přerušen uživatelem na řádku č.1"));
    // Once it has ended, there is nothing to break, and it runs again to its end.
    EXPECT_FALSE(TCommandLine::BreakAll());
    model.Run("Age = \"4\"");
    EXPECT_EQ(std::ranges::count(model.Codes(), tm_Done), 2);
    EXPECT_EQ(model.root->FAge, 4);
}

TEST(CommandLine, ABreakEndsAnEndlessLoopInsideAFunction)
{
    SampleModel model;
    QTimer::singleShot(0, [&] { model.interpreter->SetBreak(true); });
    model.Run("FUNCTION F()\nWHILE TRUE\nEND\nEND\nF()\nAge = \"1\"");
    EXPECT_EQ(model.root->FAge, 80);
    EXPECT_EQ(model.Run("Age = \"2\"\nAge = \"3\""), "3");
}

TEST(CommandLine, ABreakFreesWhatTheScriptMadeAndGaveToNobody)
{
    SampleModel model;
    QTimer breaker;
    QObject::connect(&breaker, &QTimer::timeout, [&] {
        if (model.root->FindElementName("Kept"))
            model.interpreter->SetBreak(true);
    });
    breaker.start(0);
    // The leak check of the sanitizer build sees whether the loose element is freed.
    model.Run("loose: TElement = CREATE(OwnerEntity, Loose)\nNextElement = CREATE(OwnerEntity, Kept)\n"
              "WHILE TRUE\nEND\nloose.FREE()");
    EXPECT_NE(model.root->FindElementName("Kept"), nullptr);
}

// An included script's element, left for the including one to free, is freed by a break of the including one
// after the include has ended, as the checks' error board is when a check is broken off.
TEST(CommandLine, ABreakFreesWhatAnIncludedScriptMadeAndGaveToNobody)
{
    SampleModel model;
    const TempFolder folder;
    folder.Write("board.ryn", "board: TElement = CREATE(OwnerEntity, Board)\n");
    const BreakAtAgeFive breaker(model, [&] { model.interpreter->SetBreak(true); });
    // The leak check of the sanitizer build sees whether the board is freed.
    model.Run("INCLUDE(\"" + folder.Path("board.ryn") + "\")\nAge = \"5\"\nWHILE TRUE\nEND\nboard.FREE()");
    EXPECT_EQ(model.root->FAge, 5) << "the break came after the include";
}

// What a script included by an included one made is the outer script's too: one element given to an owner
// stays there at a break, and those the scripts freed themselves are not freed again.
TEST(CommandLine, ABreakAfterNestedIncludesLeavesWhatTheyGaveToAnOwner)
{
    SampleModel model;
    const TempFolder folder;
    folder.Write("deep.ryn",
                 "NextElement = CREATE(OwnerEntity, Kept)\nloose: TElement = CREATE(OwnerEntity, Loose)\n"
                 "loose.FREE()\nboard: TElement = CREATE(OwnerEntity, Board)\n");
    folder.Write("inner.ryn", ("INCLUDE(\"" + folder.Path("deep.ryn") + "\")\n").toUtf8());
    const BreakAtAgeFive breaker(model, [&] { model.interpreter->SetBreak(true); });
    model.Run("INCLUDE(\"" + folder.Path("inner.ryn") + "\")\nboard.FREE()\nAge = \"5\"\nWHILE TRUE\nEND");
    EXPECT_EQ(model.root->FAge, 5);
    EXPECT_NE(model.root->FindElementName("Kept"), nullptr);
    EXPECT_EQ(model.root->FindElementName("Board"), nullptr);
}

// The user's break while an included script runs ends both scripts: the included one frees its own loose
// board, and the including one neither runs on nor frees again what went to an owner.
TEST(CommandLine, AUserBreakInsideAnIncludedScriptEndsBothAndKeepsWhatWentToAnOwner)
{
    SampleModel model;
    const TempFolder folder;
    folder.Write("inner.ryn",
                 "board: TElement = CREATE(OwnerEntity, Board)\nNextElement = CREATE(OwnerEntity, Kept)\n"
                 "Age = \"5\"\nWHILE TRUE\nEND\n");
    const BreakAtAgeFive breaker(model, [] { TCommandLine::BreakAll(); });
    model.Run("INCLUDE(\"" + folder.Path("inner.ryn") + "\")\nAge = \"6\"\nboard.FREE()");
    EXPECT_EQ(model.root->FAge, 5) << "the including script ran on after the break";
    EXPECT_NE(model.root->FindElementName("Kept"), nullptr);
}

// An element that a function made and left to its caller is the caller's: a break of the caller after the
// function returned frees it, and leaves what the function gave to an owner.
TEST(CommandLine, ABreakFreesWhatAFunctionMadeAndLeftToItsCaller)
{
    SampleModel model;
    Ref<TElement> board;
    const BreakAtAgeFive breaker(model, [&] {
        if (auto* variable = As<TTypeElement>(model.interpreter->GetVars()->FindElementName("board")))
            board = As<TElement>(variable->GetAsPointer());
        model.interpreter->SetBreak(true);
    });
    model.Run("board: TElement = {NIL}\nFUNCTION MakeBoard()\nboard = CREATE(OwnerEntity, Board)\n"
              "NextElement = CREATE(OwnerEntity, Kept)\nEND\nMakeBoard()\nAge = \"5\"\nWHILE TRUE\nEND\n"
              "board.FREE()");
    EXPECT_EQ(model.root->FAge, 5);
    EXPECT_TRUE(board.Expired()) << "the board outlived the break";
    EXPECT_NE(model.root->FindElementName("Kept"), nullptr);
}

// A script that frees, round after round, what its includes and functions made holds no more references for it
// than a few rounds' worth.
TEST(CommandLine, WhatIncludesAndFunctionsMadeAndTheScriptFreedIsNotHeldOn)
{
    SampleModel model;
    const TempFolder folder;
    folder.Write("board.ryn", "board = CREATE(OwnerEntity, Board)\n");
    const QString round[] = {"INCLUDE(\"" + folder.Path("board.ryn") + "\")", "MakeBoard()"};
    for (const QString& make : round) {
        SCOPED_TRACE(make.toStdString());
        model.Run("board: TElement = {NIL}\nFUNCTION MakeBoard()\nboard = CREATE(OwnerEntity, Board)\nEND\n"
                  "FOR i = 1 TO 2000\n" + make + "\nboard.FREE()\nEND");
        EXPECT_LT(model.interpreter->MadeHeld(), 100U);
    }
}


// A recursive function's levels each hand what they made to the level that called them: a break of the outer
// script after the calls frees the element of every level.
TEST(CommandLine, ABreakFreesWhatEachLevelOfARecursiveFunctionMade)
{
    SampleModel model;
    std::vector<Ref<TElement>> made;
    const BreakAtAgeFive breaker(model, [&] {
        for (const char* name : {"g0", "g1", "g2"}) {
            if (auto* variable = As<TTypeElement>(model.interpreter->GetVars()->FindElementName(name)))
                made.emplace_back(As<TElement>(variable->GetAsPointer()));
        }
        model.interpreter->SetBreak(true);
    });
    model.Run("g0: TElement = {NIL}\ng1: TElement = {NIL}\ng2: TElement = {NIL}\n"
              "FUNCTION Deep(n: INTEGER)\nloose: TElement = CREATE(OwnerEntity, Loose)\n"
              "IF n = 0 THEN\ng0 = loose\nEND\nIF n = 1 THEN\ng1 = loose\nEND\nIF n = 2 THEN\ng2 = loose\nEND\n"
              "IF n > 0 THEN\nDeep({n - 1})\nEND\nEND\nDeep(\"2\")\nAge = \"5\"\nWHILE TRUE\nEND\n");
    EXPECT_EQ(model.root->FAge, 5);
    ASSERT_EQ(made.size(), 3U);
    for (int level = 0; level < 3; ++level)
        EXPECT_TRUE(made[level].Expired()) << "the element of level " << level << " outlived the break";
}

// An error of the caller after a function's element went to an owner, by the function or by the caller, leaves it
// there.
TEST(CommandLine, AnErrorAfterAFunctionLeavesWhatWentToAnOwner)
{
    SampleModel model;
    model.Run("board: TElement = {NIL}\nFUNCTION MakeBoard()\nboard = CREATE(OwnerEntity, Handed)\n"
              "NextElement = CREATE(OwnerEntity, Given)\nEND\nMakeBoard()\nNextElement = board\nNoSuchThing()\n");
    EXPECT_NE(model.root->FindElementName("Handed"), nullptr);
    EXPECT_NE(model.root->FindElementName("Given"), nullptr);
}

// An error in a function's body names the script that defines the function and the line there, as an error of
// the script's own lines does: also when an included script, or one included by that, defines it, when the
// function runs a level of its recursion, and when a function defined inside it has broken its body.
TEST(CommandLine, AnErrorInAFunctionNamesTheFileAndLineOfItsDefinition)
{
    const TempFolder folder;
    const QString library = "FUNCTION Fails()\n\nAge = \"2\"\nNothing()\nEND\n";
    folder.Write("lib.ryn", library.toUtf8());
    folder.Write("mid.ryn", ("Age = \"3\"\nINCLUDE(\"" + folder.Path("lib.ryn") + "\")\n").toUtf8());
    const struct {
        const char* title;
        QString script;
        QString file;
        int line;
    } cases[] = {
        {"same file", "Age = \"1\"\n" + library + "Fails()\n", "main.ryn", 5},
        {"included", "INCLUDE(\"" + folder.Path("lib.ryn") + "\")\nFails()\n", folder.Path("lib.ryn"), 4},
        {"nested includes", "INCLUDE(\"" + folder.Path("mid.ryn") + "\")\n\nFails()\n", folder.Path("lib.ryn"), 4},
        // The path is told with one kind of separator, as that of a script not found.
        {"included by a path with backslashes", "INCLUDE(\"" + folder.Path() + "\\lib.ryn\")\nFails()\n",
         folder.Path("lib.ryn"), 4},
        {"recursion around a nested definition",
         "FUNCTION Outer(n: INTEGER)\nIF n > 0 THEN\nOuter({n - 1})\nEND\nFUNCTION Inner()\nAge = \"4\"\nEND\n"
         "Nothing()\nEND\nOuter(\"1\")\n",
         "main.ryn", 8},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title);
        SampleModel model;
        TCommandLine& interpreter = *model.interpreter;
        folder.Write("main.ryn", item.script.toUtf8());
        interpreter.SetActualDirectory(folder.Path());
        interpreter.SetFileName("main.ryn");
        interpreter.DoIt();
        ASSERT_FALSE(model.prompt.Texts().isEmpty());
        for (const QString& told : model.prompt.Texts())
            EXPECT_EQ(told, "Soubor " + item.file + ", řádek.č." + QString::number(item.line) +
                                ":\r\n\"Nothing()\"\r\r\nChyba: chybná funkce: TNOTHING");
    }
}

// A flow-control error in a function's body gives the position of the line in its script, whose path is told with
// one kind of separator.
TEST(CommandLine, AFlowErrorInAFunctionGivesThePositionInItsScript)
{
    SampleModel model;
    const TempFolder folder;
    folder.Write("lib.ryn", "FUNCTION Loops()\ns: STRING = \"a\"\nFOR s = 1 TO 2\nEND\nEND\n");
    model.Run("INCLUDE(\"" + folder.Path() + "\\lib.ryn\")\nLoops()");
    ASSERT_EQ(model.prompt.Texts().size(), 1);
    EXPECT_TRUE(model.prompt.Texts()[0].endsWith("\r\n" + folder.Path("lib.ryn") + " ř.č.2\r\nFOR s = 1 TO 2"))
        << model.prompt.Texts()[0].toStdString();
}

// The user's break inside a function tells the script and the line where the function's running line stands, as
// an error does: a function of the script run, one of an included script, and one of a script of lines only,
// whose line is told within those lines. The caller then tells where it called the function.
TEST(CommandLine, TheUsersBreakInAFunctionNamesTheScriptAndLineOfTheBody)
{
    const TempFolder folder;
    const QString loops = "FUNCTION Loops()\nAge = \"5\"\nWHILE TRUE\nEND\nEND\n";
    folder.Write("lib.ryn", loops.toUtf8());
    const QString main = folder.Path("main.ryn");
    const QString lib = folder.Path("lib.ryn");
    const QString sameFile = "Age = \"1\"\n" + loops + "Loops()\n";
    const QString linesOnly = "Age = \"1\"\n\n" + loops + "Loops()\n";
    const struct {
        const char* title;
        QString script;
        bool inFile;
        QString body;      // the script that defines the function, as told
        QString bodyText;  // and its text
        int loop;          // the line of its WHILE
        QString caller;    // the script run, as told
        int call;
    } cases[] = {
        {"same file", sameFile, true, "Skript " + main, sameFile, 4, "Skript " + main, 7},
        {"included", "INCLUDE(\"" + lib + "\")\n\nLoops()\n", true, "Skript " + lib, loops, 3, "Skript " + main, 3},
        {"included by a path with backslashes", "INCLUDE(\"" + folder.Path() + "\\lib.ryn\")\nLoops()\n", true,
         "Skript " + lib, loops, 3, "Skript " + main, 2},
        {"lines only", linesOnly, false, "Skript", linesOnly, 5, "Skript", 8},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title);
        SampleModel model;
        const BreakAtAgeFive breaker(model, [] { TCommandLine::BreakAll(); });
        TCommandLine& interpreter = *model.interpreter;
        if (item.inFile) {
            folder.Write("main.ryn", item.script.toUtf8());
            interpreter.SetActualDirectory(folder.Path());
            interpreter.SetFileName("main.ryn");
        } else {
            interpreter.SetLines(item.script.split(u'\n'));
        }
        interpreter.DoIt();
        (void)model.Codes();
        const QStringList told = model.prompt.ProtocolLines();
        ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();

        // Where in the loop the break comes is the timer's choice: the line told must be the loop's line there.
        const QRegularExpressionMatch inBody =
            QRegularExpression("^" + QRegularExpression::escape(item.body) +
                               " přerušen uživatelem na řádku č.(\\d+): \"(.*)\"$")
                .match(told[0]);
        ASSERT_TRUE(inBody.hasMatch()) << told[0].toStdString();
        const int line = inBody.captured(1).toInt();
        EXPECT_TRUE(line == item.loop || line == item.loop + 1) << line;
        EXPECT_EQ(inBody.captured(2), item.bodyText.split(u'\n').value(line - 1));
        EXPECT_EQ(told[1],
                  item.caller + " přerušen uživatelem na řádku č." + QString::number(item.call) + ": \"Loops()\"");
    }
}

// A name used in vain in a function is told at the file and line where the function's line stands; in a function
// of a script of lines only, at the function's name and the line of its body.
TEST(CommandLine, AnUnresolvedNameInAFunctionIsToldWhereItsLineStands)
{
    const TempFolder folder;
    folder.Write("lib.ryn", "FUNCTION Fails()\n\nAeg = Text\nEND\n");
    SampleModel model;
    model.interpreter->SetName("S");
    model.Run("INCLUDE(\"" + folder.Path() + "\\lib.ryn\")\nFails()\nFUNCTION Local()\nNmae = Text\nEND\nLocal()");
    EXPECT_THAT(model.unresolvedNames,
                ElementsAre("TSample.Aeg written at " + folder.Path("lib.ryn") + ":3: Aeg = Text",
                            "TSample.Nmae written at Local:1: Nmae = Text"));
}

TEST(CommandLine, ResultsCanBeSortedWithoutDuplicates)
{
    SampleModel model;
    model.interpreter->SetResultLinesNoDuplicates(true);
    EXPECT_EQ(model.Run("CREATEELEMENT(Sample, b)\nCREATEELEMENT(Sample, Ab)\nELEMENT.Name"), "A\nAb\nB");
}

TEST(CommandLine, CloseAsksTheMainToolToQuit)
{
    SampleModel model;
    model.Run("CLOSE()");
    EXPECT_THAT(model.Codes(), ElementsAre(tm_QuitTask));
}

TEST(CommandLine, FindsElementsByAPathFromTheWorld)
{
    const SampleModel model;
    EXPECT_EQ(FindZarnoEntity(model.root, "ObjectModel.Root.B"), model.root->Get(1));
    EXPECT_EQ(FindZarnoElement(model.root, "ObjectModel.Root.Name"), nullptr);
    EXPECT_EQ(FindZarnoElement(model.root, "ObjectModel.Root.Age"), nullptr);
}

TEST(CommandLine, TellsAnObserverOfNamesThatLeadNowhere)
{
    SampleModel model;
    model.interpreter->SetName("S");
    model.Run("Aeg = Text\nText = A\n*\n*\nSecret = Nmae\nIF Alvie THEN\nEND\nPair(Frist: Secret)");
    EXPECT_THAT(model.unresolvedNames, ElementsAre("TSample.Aeg written at S:1: Aeg = Text",
                                                   "TSample.Nmae read at S:5: Secret = Nmae",
                                                   "TSample.ALVIE read at S:6: IF Alvie THEN",
                                                   "TPair.Frist written at S:8: Pair(Frist: Secret)"));
}

TEST(Condition, BindsVariablesWhenBuiltAndReadsThemWhenRun)
{
    SampleModel model;
    model.Run("limit: INTEGER = \"15\"");
    const Owned<TCondCreator> creator = New<TCondCreator>();
    creator->FCommand = "Age > limit";
    creator->FVars = model.interpreter->GetVars();
    creator->DoIt();
    const Owned<TCondition> condition = OwnedAs<TCondition>(creator->TakeOutput());

    model.Run("Age: INTEGER");
    EXPECT_FALSE(condition->IsTrueFor(model.root->Get(0)));
    condition->SetParamItem(0, model.root->Get(1));
    EXPECT_TRUE(condition->IsTrue());
    model.Run("limit = \"25\"");
    condition->DoIt();
    EXPECT_EQ(condition->GetOutput()->GetPropertyStringByName("AsString"), "false");
    EXPECT_FALSE(CompileCondition("")->IsTrueFor(model.root));
}

} // namespace
} // namespace kib::test
