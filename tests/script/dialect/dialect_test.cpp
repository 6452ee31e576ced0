/*
 * Small programs in the script dialect are compiled, run and checked here for their error numbers
 * and places, their words, values, breaks and debug messages. Most tests take one path: source
 * text goes through the fixture's compile helpers into a program that joins the test's world, the
 * program runs, and a watch manager reads a variable by name. The shared state is that world: its
 * WorkPlace holds the elements that scripts read and write, and its prompt records the boxes and
 * protocol lines. Variables are read after the run and before CleanUp, which empties the program's
 * stack. Lines in errors and messages count from 0, positions from 1, while the texts shown to the
 * user count lines from 1.
 */
#include "kernel/values/list_elements.h"
#include "script/call_nesting.h"
#include "script/command_line.h"
#include "script/dialect/compiler.h"
#include "script/dialect/debugger.h"
#include "script/dialect/errors.h"
#include "script/dialect/scanner.h"
#include "script/register.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <QRegularExpression>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// A world with the script classes, and the programs compiled in it.
class DialectTest : public testing::Test {
protected:
    // C++ builds members before the constructor's body, so the world below already stands when the
    // script classes are registered. A test gets a new fixture, and with it a world of its own.
    DialectTest() { RegisterScript(); }

    // Builds a program from source lines. The debug flag and the source have to be set before
    // DoIt, and the program is taken from the compiler afterwards. A mistake in the source leaves
    // as an exception, so a program that does not compile is not added to the world.
    Owned<TRynProgram> Compile(const QStringList& lines, bool debug = true)
    {
        const Owned<TProgramCompiler> compiler = New<TProgramCompiler>();
        compiler->FDebuged = debug;
        compiler->SetSource(lines);
        compiler->DoIt();
        Owned<TRynProgram> program = compiler->TakeProgram();
        // The program becomes an element of the world and is also handed to the test, so paths
        // such as .WorkPlace in its text have a world to start from.
        world.world->AddElement(program);
        return program;
    }

    Owned<TRynProgram> CompileText(const QString& text, bool debug = true) { return Compile(text.split('\n'), debug); }

    /// The value of a program variable after the run, by its name.
    QString Variable(TRynProgram& program, const QString& name)
    {
        const Owned<TWatchManager> watches = New<TWatchManager>();
        watches->SetInput(&program);
        const RynValue value = watches->GetVarValue(name);
        return value ? value->GetAsString() : "<none>";
    }

    /// Runs the statements in a program that declares `declarations` and answers the variable's value.
    QString RunFor(const QString& declarations, const QString& statements, const QString& variable)
    {
        // The declarations stand directly before BEGIN and must end their own text; callers close
        // them with ";\n". Variables are declared among the statements, after BEGIN. FLastError is
        // not looked at here, so a run that stopped early shows only through the variable's value.
        const Owned<TRynProgram> program = CompileText("PROGRAM t;\n" + declarations + "BEGIN\n" + statements + "\nEND.");
        program->Run();
        return Variable(*program, variable);
    }

    TestWorld world;
};

// One source and the error it must give. A null text means that the source must compile, and the
// other numbers are then not read. The line counts from 0 and the position from 1: in "PROGRAM p
// BEGIN END." the word found in place of the semicolon starts at 11.
struct CompileCase {
    QString source;
    int number;
    const char* text;
    int line;
    int position;
};

/// "v0, v1, ...": the names of that many variables.
QString Names(int count)
{
    // Names(3) gives "v0, v1, v2", ready to stand before a colon and a type or inside a parameter
    // list.
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("v%1").arg(i);
    return names.join(", ");
}

// Pins the error's number, text and place together, because an editor needs the place to be exact.
// Changing the scanner's way of counting shifts many of these rows at once.
TEST_F(DialectTest, CompileErrorsNameTheirLineAndPosition)
{
    // The program has three variables of its own, so 47 more fill its scope.
    const QString full = "PROGRAM p; BEGIN " + Names(47);
    // The rows show rules that are easy to miss. A scope holds 50 variables, so w after the 47
    // names fails, and so do 51 parameters. A tab is not a blank: the one after "PROGRAM p;" is an
    // error at 11. A missing word at the end of the text is placed one past it, as 21 for a source
    // of 20 characters. A minus directly after an operator, as in 7 MOD -2, is a syntax error at
    // the minus. The sources without a text are near misses that must still compile.
    const CompileCase cases[] = {
        {full + ": INTEGER; END.", 0, nullptr, 0, 0},
        {full + ", w: INTEGER; END.", 12, "Properta již byla zadána", 0, int(full.size()) + 3},
        {"PROGRAM p; PROCEDURE q(" + Names(51) + ": INTEGER); BEGIN END; BEGIN END.", 5, "Příliš mnoho proměnných",
         0, int(QString("PROGRAM p; PROCEDURE q(" + Names(51) + ": INTEGER)").size()) + 1},
        {"PROGRAM p BEGIN END.", 1, "Očekávám ;", 0, 11},
        {"PROGRAM p; BEGIN END", 1, "Očekávám .", 0, 21},
        {"PROGRAM p; BEGIN END. x", 1, "Očekávám konec souboru", 0, 23},
        {"PROGRAM p; BEGIN END. // a comment\n(* and another", 0, nullptr, 0, 0},
        {"PROGRAM p;\tBEGIN END.", 3, "Chyba v syntaxi", 0, 11},
        {"PROGRAM p; BEGIN\n s: STRING := 'abc;\nEND.", 16, "Neuzavřený řetězec", 1, 20},
        {"PROGRAM p; BEGIN x: FLOAT := 1. ; END.", 1, "Očekávám celé číslo", 0, 32},
        {"PROGRAM p; BEGIN x: INTEGER := 1 END.", 1, "Očekávám ;", 0, 34},
        {"PROGRAM p; BEGIN a, b: INTEGER := 1; END.", 1, "Očekávám ;", 0, 32},
        {"PROGRAM p; BEGIN x: Nonsense; END.", 10, "Neznámý typ", 0, 21},
        {"PROGRAM p; BEGIN f: FLOAT; FOR f := 1 TO 2 DO ; END.", 6, "Není ordinální typ", 0, 32},
        {"PROGRAM p; BEGIN b: BOOLEAN; IF b THEN b := TRUE END.", 1, "Očekávám ELSE", 0, 50},
        {"PROGRAM p; BEGIN i: INTEGER; CASE i OF 1: i := 1; 2: i := 2 END; END.", 1, "Očekávám konstantu", 0, 49},
        {"PROGRAM p; BEGIN i: INTEGER; i := 'ab'; END.", 8, "Typová neshoda", 0, 34},
        {"PROGRAM p; BEGIN i: INTEGER; i := 7 MOD -2; END.", 3, "Chyba v syntaxi", 0, 41},
        {"PROGRAM p; BEGIN x: INTEGER; x: STRING; END.", 11, "Proměnná již existuje", 0, 30},
        {"PROGRAM p; PROCEDURE a; BEGIN END; PROCEDURE a; BEGIN END; BEGIN END.", 21,
         "Identifikátor byl již použit", 0, 47},
        {"PROGRAM p; BEGIN .Nonsense(1); END.", 13, "Neznámý nástroj", 0, 19},
        {"PROGRAM p; BEGIN s: STRING; s.Name := 'x'; END.", 9, "Nedává ukazatel na prvek", 0, 30},
        {"PROGRAM p; BEGIN\n", 17, "Neočekávaný konec souboru", 1, 1},
        {"PROGRAM p; {$OWNERDIVIDER \\} BEGIN END.", 19, "Kolize mezi NameDivider a OwnerDivider", 0, 27},
        {"PROGRAM p; {$ELEMENTDIVIDER *} BEGIN END.", 20, "Tento znak není povolen: *", 0, 29},
        {"PROGRAM p; {$ELEMENTDIVIDER #} BEGIN .x\\y := 'a'; END.", 3, "Chyba v syntaxi", 0, 40},
        {"PROGRAM p; {$ELEMENTDIVIDER #} BEGIN .x#y\\\\z.Name := 'a'; END.", 0, nullptr, 0, 0},
        {"PROGRAM p; BEGIN .x := \\\\[2]; END.", 3, "Chyba v syntaxi", 0, 24},
        {"PROGRAM p; BEGIN .x := .y\\\\[2]; END.", 0, nullptr, 0, 0},
        {"PROGRAM p; BEGIN i: INTEGER; CASE i OF 1: i := 1 2: i := 2 END; END.", 0, nullptr, 0, 0},
        {"PROGRAM p; BEGIN i: INTEGER; CASE i OF 1: i := 1 ELSE i := 0; END.", 0, nullptr, 0, 0},
        {"PROGRAM p; BEGIN c: CHAR; FOR c := 'a' TO 'z' DO ; END.", 0, nullptr, 0, 0},
    };
    // The rows do not depend on one another, so the EXPECT checks let the loop go on and one run
    // lists the rows that differ.
    for (const CompileCase& c : cases) {
        // Names the source in a failure message, which would otherwise point at the same loop line
        // for any row.
        SCOPED_TRACE(c.source.toStdString());
        if (!c.text) {
            EXPECT_NO_THROW((void)CompileText(c.source));
            continue;
        }
        // Only a TCompilerError is expected. An error of another type passes this handler by and
        // fails the test as an unexpected exception.
        try {
            (void)CompileText(c.source);
            // Reached when compiling did not throw, which is a failure for a row that has an error
            // text.
            ADD_FAILURE() << "compiled";
        } catch (const TCompilerError& error) {
            EXPECT_EQ(error.ErrorNumber(), c.number);
            EXPECT_EQ(error.Text(), QString::fromUtf8(c.text));
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Position(), c.position);
        }
    }
}

/// The words of the source as "kind:text", each held once and read again.
QStringList WordsOf(const QStringList& source)
{
    // Reads the source to its end while checking the scanner's one-word hold: a word is read,
    // held, read again, and both readings must agree in kind, text and place. The answered list
    // has the word once, since only the first reading is added.
    const Owned<TPreCompiler> scanner = New<TPreCompiler>();
    scanner->SetSource(source);
    QStringList words;
    // The loop has no condition of its own; it ends at kw_eof, which is added to the list first.
    // Expected lists therefore end with that word, even for an empty source.
    for (QString word;;) {
        const KeyType kind = scanner->GiveNextWord(word);
        // The compiler reads the same text where it stands in the source.
        EXPECT_EQ(scanner->LastWord(), word);
        // The place is noted before Hold, since it is compared after the second reading. If giving
        // back a held word moved the scanner, errors found after a look ahead would name the wrong
        // place.
        const int line = scanner->RealLine();
        const int position = scanner->RealPos();
        // The held word comes back whole, also into a text that holds something else by then.
        scanner->Hold();
        // The target is filled beforehand so that a second reading which left it untouched would
        // be seen.
        QString again = "something else";
        EXPECT_EQ(scanner->GiveNextWord(again), kind);
        EXPECT_EQ(again, word);
        // QString's comparison takes a null and an empty text as equal, so nullness needs a check
        // of its own.
        EXPECT_EQ(again.isNull(), word.isNull());
        EXPECT_EQ(scanner->LastWord(), word);
        EXPECT_EQ(scanner->RealLine(), line);
        EXPECT_EQ(scanner->RealPos(), position);
        // The kind goes in as its number, so the same text read as a name and as a reserved word
        // gives different entries.
        words << QString("%1:%2").arg(int(kind)).arg(word);
        if (kind == kw_eof)
            return words;
    }
}

TEST_F(DialectTest, TheScannerGivesEachWordItsKindAndText)
{
    // Builds an entry in the same form as WordsOf, so both sides of the comparisons change
    // together if the form does.
    const auto word = [](KeyType kind, const QString& text) { return QString("%1:%2").arg(int(kind)).arg(text); };
    // Reserved words are known in any case but keep the writing of the source, and Begin2, _end
    // and ENDx are plain names. A doubled apostrophe does not escape one: 'it''s' gives the two
    // strings 'it' and 's'.
    EXPECT_EQ(WordsOf({"begin Begin BEGIN Begin2 _end ENDx Do downTo fALSE  x:=1.5e-3 'it''s'"}),
              QStringList({word(kw_BEGIN, "begin"), word(kw_BEGIN, "Begin"), word(kw_BEGIN, "BEGIN"),
                           word(kw_slovo, "Begin2"), word(kw_slovo, "_end"), word(kw_slovo, "ENDx"),
                           word(kw_DO, "Do"), word(kw_DOWNTO, "downTo"), word(kw_FALSE, "fALSE"),
                           word(kw_slovo, "x"), word(kw_assign, ":="), word(kw_cislo, "1.5e-3"),
                           word(kw_retezec, "'it'"), word(kw_retezec, "'s'"), word(kw_eof, "")}));
    // Words of one letter and of every length of a reserved word, across lines and comments.
    EXPECT_EQ(WordsOf({"a (* x", "y *) PROCEDURE\\\\[ procedur", "", "{ z } FUNCTION TRY TR <> 12abc"}),
              QStringList({word(kw_slovo, "a"), word(kw_PROCEDURE, "PROCEDURE"), word(kw_OwnerByNumber, "\\\\["),
                           word(kw_slovo, "procedur"), word(kw_FUNCTION, "FUNCTION"), word(kw_TRY, "TRY"),
                           word(kw_slovo, "TR"), word(kw_ruzne, "<>"), word(kw_celecislo, "12"),
                           word(kw_slovo, "abc"), word(kw_eof, "")}));
    // A source without lines still gives the end word, so a reader of words need not treat it
    // apart.
    EXPECT_EQ(WordsOf({}), QStringList({word(kw_eof, "")}));
    // Names are blind to case wherever they are used.
    EXPECT_EQ(RunFor("PROCEDURE Add(VAR total: INTEGER); BEGIN TOTAL := Total + 1; END;\n",
                     "aB: INTEGER := 2; AB := ab + Ab; ADD(ab); add(AB);", "ab"),
              "6");
    // Traced: v_1 is 1, v_2 is 2, and v12 is 2 * 10 + 1 = 21. Digits and underscores keep v_1, v_2
    // and v12 three separate names, while the case of the letter makes no difference.
    EXPECT_EQ(RunFor("", "v_1, V_2, v12: INTEGER; V_1 := 1; v_2 := v_1 + 1; V12 := V_2 * 10 + v_1;", "v12"), "21");
}

TEST_F(DialectTest, ABlockMayDeclareANameOfTheBlockAroundIt)
{
    // The inner x is a variable of its own, so the 2 goes away with its block and the outer x
    // still reads 1. In one and the same block a second x is error 11.
    EXPECT_EQ(RunFor("", "x: INTEGER := 1;\nBEGIN x: INTEGER := 2; END;", "x"), "1");
}

TEST_F(DialectTest, WholeNumbersBeyond32BitsAreRangeErrorsWithTheirPlace)
{
    // 2147483648 is one more than the greatest INTEGER. It comes as a RangeError and not as a
    // TCompilerError, with the place where the number starts: the second line, 17th character.
    try {
        (void)CompileText("PROGRAM p; BEGIN\n  x: INTEGER := 2147483648; END.");
        ADD_FAILURE();
    } catch (const RangeError& error) {
        EXPECT_EQ(error.Line(), 1);
        EXPECT_EQ(error.Position(), 17);
    }
}

// Checks both sides of the nesting limit: 900 levels must compile and run, and 200000 must give an
// ordinary compile error before the recursion uses up the native stack.
TEST_F(DialectTest, ASourceNestedWithoutEndIsAMistakeOfItsLineNotACrash)
{
    // Each nests its piece `depth` times around `x := 1` or the value 1.
    struct Nested {
        const char* what;
        std::function<QString(int depth)> source;
    };
    // Answers a function of the depth: around("(", "1", ")")(2) is "((1))". The inner lambda
    // copies the three texts, because it is called after the parameters of the outer one are gone.
    const auto around = [](const QString& open, const QString& inner, const QString& close) {
        return [=](int depth) { return open.repeated(depth) + inner + close.repeated(depth); };
    };
    const auto statement = [](const QString& value) { return "PROGRAM t;\nBEGIN x: INTEGER;\n" + value; };
    // The lambdas here hold around and statement by reference, which is sound because the table is
    // used only inside this test. The repeated pieces contain no line feed; adding one would move
    // the expected error line.
    const Nested cases[] = {
        {"brackets", [&](int depth) { return statement("x := " + around("(", "1", ")")(depth) + "; END."); }},
        {"NOT",
         [&](int depth) { return statement("b: BOOLEAN := " + QString("NOT ").repeated(depth) + "TRUE; END."); }},
        {"a sum", [&](int depth) { return statement("x := " + QString("1 + ").repeated(depth) + "1; END."); }},
        {"a product", [&](int depth) { return statement("x := " + QString("1 DIV ").repeated(depth) + "1; END."); }},
        {"blocks", [&](int depth) { return statement(around("BEGIN ", "x := 1;", " END;")(depth) + " END."); }},
        {"IF", [&](int depth) { return statement(QString("IF TRUE THEN ").repeated(depth) + "x := 1; END."); }},
        {"WHILE", [&](int depth) { return statement(QString("WHILE FALSE DO ").repeated(depth) + "x := 1; END."); }},
        {"calls", [&](int depth) {
             return "PROGRAM t;\nFUNCTION F(n: INTEGER): INTEGER; BEGIN RESULT := n; END;\nBEGIN x: INTEGER := " +
                    around("F(", "1", ")")(depth) + "; END.";
         }},
        {"procedures", [&](int depth) {
             QString source = "PROGRAM t;\n";
             for (int i = 0; i < depth; ++i)
                 source += QString("PROCEDURE P%1; ").arg(i);
             return source + QString("BEGIN END; ").repeated(depth) + "\nBEGIN END.";
         }},
    };
    for (const Nested& c : cases) {
        SCOPED_TRACE(c.what);
        // As deep as any program that a planner writes, and some more.
        const Owned<TRynProgram> deep = CompileText(c.source(900), false);
        // Running matters as well as compiling, since the run goes through the same nested
        // structure again.
        deep->Run();
        EXPECT_FALSE(deep->FLastError) << deep->FLastError->text.toStdString();
        try {
            (void)CompileText(c.source(200000), false);
            ADD_FAILURE() << "compiled";
        } catch (const TCompilerError& error) {
            // The same number, 22, is expected whichever construct is nested, so the limit is one
            // rule and not one for each kind of statement.
            EXPECT_EQ(error.ErrorNumber(), 22);
            EXPECT_EQ(error.Text(), "Příliš hluboké vnoření");
            EXPECT_EQ(error.Line(), c.what == std::string("procedures") ? 1 : 2);
        }
    }
}

// The type is that of the variable which takes the expression, and the value is the variable's
// text after the run, not the expression's own form.
struct OperatorCase {
    const char* type;
    const char* expression;
    const char* value;
};

TEST_F(DialectTest, OperatorsGiveTheirValues)
{
    // DIV cuts towards zero and MOD takes the sign of the left side: -7 DIV 2 is -3 and -7 MOD 2
    // is -1. The slash gives a FLOAT even for 4 / 2, and a FLOAT's text starts with a blank. 46340
    // is the greatest number whose square fits an INTEGER; 46341 squared is 2147488281. NOT binds
    // tighter than AND: (NOT TRUE) AND FALSE is false, while NOT (TRUE AND FALSE) would be true.
    const OperatorCase cases[] = {
        {"INTEGER", "7 DIV 2", "3"},
        {"INTEGER", "-7 DIV 2", "-3"},
        {"INTEGER", "-7 MOD 2", "-1"},
        {"INTEGER", "-2 + 3", "1"},
        {"INTEGER", "1 + 2 * 3", "7"},
        {"FLOAT", "7 / 2", " 3.50000000000000E+0000"},
        {"FLOAT", "4 / 2", " 2.00000000000000E+0000"},
        {"FLOAT", "65536 * 65536", " 4.29496729600000E+0009"},
        {"INTEGER", "46340 * 46340", "2147395600"},
        {"STRING", "'a' + 'b'", "ab"},
        {"STRING", "\"ab\" + 'c'", "abc"},
        {"BOOLEAN", "0.1 + 0.2 = 0.3", "true"},
        {"BOOLEAN", "0.1 + 0.2 <> 0.3", "true"},
        {"BOOLEAN", "'B' > 'A'", "true"},
        {"BOOLEAN", "\"b\" > \"B\"", "true"},
        {"BOOLEAN", "NOT TRUE AND FALSE", "false"},
        {"BOOLEAN", "2 >= 2.0", "true"},
        {"BOOLEAN", "NIL = NIL", "true"},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // The expression becomes the initial value of x, so its conversion to the declared type is
        // tested along with the operator.
        EXPECT_EQ(RunFor("", QString("x: %1 := %2;").arg(c.type, c.expression), "x"), c.value);
    }
}

/// A variable or constant that many places name is made once and shared by them: each use still reads the
/// activation that runs, a value taken from a constant is the taker's own, and a program that fails to compile
/// after sharing some leaves nothing behind.
TEST_F(DialectTest, NamesAndConstantsUsedInManyPlacesKeepTheirValues)
{
    // Traced: fact(6) is 720; n starts as 4 + 8 = 12 and add gives it 1, 2 and 3, so it ends at
    // 18, as the + 1 - 1 cancels out. In fact, n must still read the caller's activation after the
    // inner call returns. Adding 'c' to s must not alter the constant 'ab', which u takes later.
    const Owned<TRynProgram> program = CompileText(
        "PROGRAM t;\n"
        "FUNCTION fact(n: INTEGER): INTEGER;\n"
        "BEGIN IF n > 1 THEN RESULT := n * fact(n - 1) ELSE RESULT := 1; END;\n"
        "PROCEDURE add(VAR a: INTEGER; b: INTEGER); BEGIN a := a + b + 1 - 1; END;\n"
        "BEGIN\n"
        "f, n, m: INTEGER; s, u: STRING;\n"
        "f := fact(6);\n"
        "n := 2 * 2 + 2 * (2 + 2);\n"
        "FOR m := 1 TO 3 DO add(n, m);\n"
        "s := 'ab'; s := s + 'c'; u := 'ab';\n"
        "END.");
    program->Run();
    EXPECT_EQ(Variable(*program, "f"), "720");
    EXPECT_EQ(Variable(*program, "n"), "18");
    EXPECT_EQ(Variable(*program, "s"), "abc");
    EXPECT_EQ(Variable(*program, "u"), "ab");

    // The mistake comes on the sixth line, after n and 1 have been named several times, so
    // compiling is given up with shared nodes already made. Plain and debug programs are both
    // tried.
    for (const bool debug : {false, true})
        EXPECT_THROW(CompileText("PROGRAM t;\nBEGIN\nn: INTEGER;\nn := n + 1; n := n * 1;\nn := ;\nEND.", debug),
                     TCompilerError);
}

TEST_F(DialectTest, AndAndOrDoNotRunWhatCannotChangeTheResult)
{
    // f counts its own runs in calls, which starts at 0. FALSE AND and TRUE OR skip it, TRUE AND
    // and FALSE OR need it, so the count is 2. Running the right side needlessly would give up to
    // 4.
    const Owned<TRynProgram> program = CompileText(
        "PROGRAM t;\n"
        "FUNCTION f(VAR n: INTEGER): BOOLEAN; BEGIN n := n + 1; RESULT := TRUE; END;\n"
        "BEGIN\ncalls: INTEGER; b: BOOLEAN;\n"
        "b := FALSE AND f(calls); b := TRUE OR f(calls); b := TRUE AND f(calls); b := FALSE OR f(calls);\nEND.");
    program->Run();
    EXPECT_EQ(Variable(*program, "calls"), "2");
}

// There are two sorts of failure in a run. A TRunTimeError, such as reading a property of NIL, is
// ended by TRY; an operator's failure comes out of Run itself as another Error, past any TRY in
// the script.
TEST_F(DialectTest, OperatorFailuresAreNotCaughtByTry)
{
    struct Failing {
        const char* statement;
        const char* text;
    };
    // The least INTEGER is written as -2147483647 - 1 because the literal 2147483648 is already
    // out of range when compiling. Dividing it by -1 would give 2147483648, hence the overflow.
    // The divisor is (0 - 1) since a minus may not directly follow an operator. The last row
    // compiles and fails only when the two values meet in the run.
    const Failing cases[] = {
        {"x := x DIV 0;", "Typová neshoda"},
        {"x := 2147483647 + 1;", "Přetečení celého čísla"},
        {"x := -2147483647 - 2;", "Přetečení celého čísla"},
        {"x := -2147483647 - 1; x := x DIV (0 - 1);", "Přetečení celého čísla"},
        {"f: FLOAT := 1 / 0;", "Dělení nulou"},
        {"x := .WorkPlace\\i.Value + .WorkPlace\\b.Value;", "Typová neshoda"},
    };
    // The last row adds these two elements, an integer and a boolean; they have to exist before
    // the loop, or that row would fail for another reason.
    world.world->GetWorkPlace()->Add<TIntegerElement>("i", 1);
    world.world->GetWorkPlace()->Add<TBooleanElement>("b", true);
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.statement);
        const Owned<TRynProgram> program =
            CompileText(QString("PROGRAM t; BEGIN x: INTEGER; after: INTEGER;\nTRY\n%1\nEND; after := 1; END.").arg(c.statement));
        try {
            // The TRunTimeError handler stands before the general one, so that an error of the
            // sort that TRY should catch is told apart from the expected sort.
            program->Run();
            ADD_FAILURE();
        } catch (const TRunTimeError&) {
            ADD_FAILURE() << "a run-time error";
        } catch (const Error& error) {
            EXPECT_EQ(error.Text(), QString::fromUtf8(c.text));
        }
        // The assignment after the TRY block did not run: the error ended the whole run and not
        // just the block. The variable can still be read, since nothing has cleaned up the stack.
        EXPECT_EQ(Variable(*program, "after"), "0");
    }
}

TEST_F(DialectTest, RunTimeErrorsEndTryBlocksAndTheRun)
{
    // The second line reads a property of nil: the third is skipped and the program goes on.
    EXPECT_EQ(RunFor("", "a: INTEGER;\nTRY a := 1; a := NIL.Value; a := 3; END; a := a + 10;", "a"), "11");
    // A TRY in a loop leaves the stack as it found it, however deep the error was.
    const Owned<TRynProgram> program = CompileText(
        "PROGRAM t;\nPROCEDURE deep(n: INTEGER);\nBEGIN x: INTEGER; IF n > 0 THEN deep(n - 1) ELSE x := NIL.Value; END;\n"
        "BEGIN\ni, s: INTEGER;\nFOR i := 1 TO 100 DO TRY deep(5); END;\nBEGIN y: INTEGER := 2; s := y; END;\nEND.");
    program->Run();
    // Five are the program's three own variables plus i and s. Each of the 100 passes fails six
    // calls deep, at n = 0, so a single slot left behind per error would show here as at least a
    // hundred more.
    EXPECT_EQ(program->GetStack()->Count(), 5);
    // y lies in a block entered after those errors. Reading 2 through it shows that new variables
    // still get the right place on the stack.
    EXPECT_EQ(Variable(*program, "s"), "2");
    // The run ends at one that no TRY catches.
    world.prompt.QueueAnswer(Answer::Ok);
    const Owned<TRynProgram> failing = CompileText("PROGRAM t; BEGIN a: INTEGER; a := NIL.Value; a := 5; END.", false);
    bool ended = false;
    // The end of the run has to be told also when an error ends it, or whoever waits for the end
    // would wait on.
    failing->FOnEnd = [&ended] { ended = true; };
    failing->Run();
    EXPECT_TRUE(ended);
    // An ASSERT, because the next checks read through the pointer.
    ASSERT_TRUE(failing->FLastError);
    EXPECT_EQ(failing->FLastError->number, 2);
    // The program was compiled without debug, and -1 stands for a line that is not known.
    EXPECT_EQ(failing->FLastError->line, -1);
    EXPECT_EQ(world.prompt.Texts().last(), "Nevyjádřitelná proměnná");
}

// One small program for each rule, so that a failure points to the rule it breaks.
TEST_F(DialectTest, StatementsRunAsTheirRulesSay)
{
    // The start value is stored before the bound is tested: the body does not run, yet i is 5 and
    // not 0.
    EXPECT_EQ(RunFor("", "i: INTEGER; FOR i := 5 TO 1 DO i := 0;", "i"), "5");
    // Setting i in the body does not steer the loop. It still takes 1, 2 and 3, so n is 6; a loop
    // that counted on from i would stop after the first pass with 1.
    EXPECT_EQ(RunFor("", "i, n: INTEGER; FOR i := 1 TO 3 DO BEGIN n := n + i; i := 10; END;", "n"), "6");
    // The order shows in the digits: 3, then 32, then 321.
    EXPECT_EQ(RunFor("", "i, n: INTEGER; FOR i := 3 DOWNTO 1 DO n := n * 10 + i;", "n"), "321");
    // Reserved words in any case; a longer name that begins with one is a name.
    EXPECT_EQ(RunFor("", "Dox, n: integer; for Dox := 1 To 3 do Begin n := n + Dox; eNd;", "n"), "6");
    EXPECT_EQ(RunFor("", "c: CHAR; s: STRING; FOR c := 'a' TO 'e' DO s := s + c;", "s"), "abcde");
    // The condition is tested before a pass and not within it: 81 is still below 100, so one more
    // pass gives 243.
    EXPECT_EQ(RunFor("", "i: INTEGER := 1; WHILE i < 100 DO i := i * 3;", "i"), "243");
    // The condition is tested after the body: 2, 4, then 6, the first value above 5.
    EXPECT_EQ(RunFor("", "i: INTEGER; REPEAT i := i + 2; UNTIL i > 5;", "i"), "6");
    // CASE compares numbers as floats and characters with strings as texts; no match runs ELSE.
    EXPECT_EQ(RunFor("", "s: STRING; CASE 2 OF 1: s := 'one' 2.0: s := 'two' END;", "s"), "two");
    EXPECT_EQ(RunFor("", "s: STRING; CASE 'a' OF \"a\": s := 'text' ELSE s := 'else';", "s"), "text");
    // A BOOLEAN does not match the number 1, so ELSE runs.
    EXPECT_EQ(RunFor("", "s: STRING; CASE TRUE OF 1: s := 'one' ELSE s := 'else';", "s"), "else");
    // 2.7 is not cut to a whole number, so the label 2 is passed over.
    EXPECT_EQ(RunFor("", "s: STRING; CASE 2.7 OF 2: s := 'two' 2.7: s := 'float' END;", "s"), "float");
    // Inside a function its own name is a property of the active element; RESULT gives the value.
    EXPECT_EQ(RunFor("FUNCTION f(): INTEGER; BEGIN RESULT := 4; END;\n"
                     "FUNCTION g(): STRING; BEGIN END;\n",
                     "i: INTEGER := f() + 1; s: STRING := g() + '!';", "i"),
              "5");
    // A function that does not set RESULT gives the empty value of its type, here an empty text.
    EXPECT_EQ(RunFor("FUNCTION g(): STRING; BEGIN END;\n", "s: STRING := g() + '!';", "s"), "!");
    // h := 5 does not set the function's result. Its error ends the TRY block, RESULT is still 0,
    // and adding 1 gives 1; had the name stood for the result, this would be 6.
    EXPECT_EQ(RunFor("FUNCTION h(): INTEGER; BEGIN TRY h := 5; END; RESULT := RESULT + 1; END;\n",
                     "i: INTEGER := h();", "i"),
              "1");
}

TEST_F(DialectTest, CallsKeepAFramePerActivation)
{
    // Twice hands its own VAR parameter on to Swap, so a reference must pass through two calls and
    // still reach the program's s. Swap also keeps a local t, which must not disturb the variables
    // it refers to.
    const QString program =
        "FUNCTION Fact(n: INTEGER): INTEGER;\n"
        "BEGIN IF n <= 1 THEN RESULT := 1 ELSE RESULT := n * Fact(n - 1); END;\n"
        "PROCEDURE Swap(VAR a, b: STRING);\n"
        "BEGIN t: STRING := a; a := b; b := t; END;\n"
        "PROCEDURE Twice(VAR s: STRING); BEGIN x: STRING := 'y'; Swap(s, x); END;\n";
    EXPECT_EQ(RunFor(program, "f: INTEGER := Fact(5);", "f"), "120");
    EXPECT_EQ(RunFor(program, "a: STRING := 'a'; b: STRING := 'b'; Swap(a, b); s: STRING := a + b;", "s"), "ba");
    // s starts as 'z' and is swapped with the local x, which holds 'y'. The 'z' is lost with x
    // when Twice ends.
    EXPECT_EQ(RunFor(program, "s: STRING := 'z'; Twice(s);", "s"), "y");
}

TEST_F(DialectTest, CallsNestAtMostAThousandDeepAndTheRunEndsAtTheCall)
{
    struct Deep {
        const char* name;
        const char* declarations;
        int line;
    };
    // The line of the call that goes too deep; a TRY does not catch it, so the second TRY is not tried a
    // thousand times over.
    const Deep cases[] = {
        {"procedure", "PROCEDURE P(n: INTEGER);\nBEGIN\n  P(n + 1);\nEND;\n", 3},
        {"function",
         "FUNCTION F(n: INTEGER): INTEGER;\nBEGIN\n  RESULT := F(n + 1) + 1;\nEND;\n"
         "PROCEDURE P(n: INTEGER);\nBEGIN\n  x: INTEGER := F(n);\nEND;\n",
         3},
        {"try", "PROCEDURE P(n: INTEGER);\nBEGIN\n  TRY P(n + 1); END;\n  TRY P(n + 1); END;\nEND;\n", 3},
    };
    for (const Deep& c : cases) {
        for (const bool debug : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (debug ? ", debug" : ""));
            // The call stands in a TRY, and after is set behind it, so a nesting error that TRY
            // could catch would leave after at 1.
            const Owned<TRynProgram> program = CompileText(
                QString("PROGRAM t;\n%1BEGIN\n  after: INTEGER;\n  TRY P(1); END;\n  after := 1;\nEND.")
                    .arg(c.declarations),
                debug);
            bool ended = false;
            program->FOnEnd = [&ended] { ended = true; };
            program->Run();
            EXPECT_TRUE(ended);
            ASSERT_TRUE(program->FLastError);
            EXPECT_EQ(program->FLastError->number, 16);
            EXPECT_EQ(program->FLastError->text, kCallNestingTooDeep);
            // This error knows its line in a plain program too, unlike the run-time error for
            // NIL.Value, which has -1 there.
            EXPECT_EQ(program->FLastError->line, c.line);
            // A plain program says the line in its box, a debug one to the tool that it tells.
            if (debug) {
                EXPECT_EQ(Variable(*program, "after"), "0");
            } else {
                EXPECT_EQ(world.prompt.Texts().last(),
                          kCallNestingTooDeep + " na řádku " + QString::number(c.line + 1));
            }
            // A run that ended by an error leaves its variables in place for reading; CleanUp is
            // what brings the stack to 0.
            program->CleanUp();
            EXPECT_EQ(program->GetStack()->Count(), 0);
        }
    }

    // The program counts as one call, so that its procedures may nest 999 deep, here and on a worker.
    const QString counting =
        "PROGRAM t;\nPROCEDURE P(n, deepest: INTEGER);\nBEGIN\n"
        "  IF n < deepest THEN P(n + 1, deepest) ELSE .WorkPlace\\reached.Value := n;\nEND;\n"
        "BEGIN P(1, %1); END.";
    // P writes its depth into this element at the deepest call, so the depth can be checked
    // without reading the program's variables, which are gone after a run on a worker.
    TIntegerElement* reached = world.world->GetWorkPlace()->Add<TIntegerElement>("reached", 0);
    world.world->GetWorkPlace()->SetName("WorkPlace");
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker" : "here");
        // Wait answers a failure only when the thread's run broke down. Nesting too deep is not
        // one: it ends the run in order and is left in FLastError, so both ways can be checked
        // alike afterwards.
        const auto run = [worker](TRynProgram& program) {
            if (worker)
                EXPECT_FALSE(TRynThread::Create(program)->Wait());
            else
                program.Run();
        };
        const Owned<TRynProgram> fits = CompileText(counting.arg(kMaxCallNesting - 1), false);
        run(*fits);
        EXPECT_FALSE(fits->FLastError);
        // With a limit of 1000 the program itself is call 1 and P(1) is call 2, so P(999) is the
        // last that fits. The next source asks for one call more and has to fail.
        EXPECT_EQ(reached->FValue, kMaxCallNesting - 1);
        fits->CleanUp();
        const Owned<TRynProgram> beyond = CompileText(counting.arg(kMaxCallNesting), false);
        run(*beyond);
        ASSERT_TRUE(beyond->FLastError);
        EXPECT_EQ(beyond->FLastError->number, 16);
        EXPECT_EQ(beyond->FLastError->line, 3);
        EXPECT_EQ(world.prompt.Texts().last(), kCallNestingTooDeep + " na řádku 4");
        // Cleared so that the pass on the worker cannot succeed with the value left by the pass
        // before it.
        reached->FValue = 0;

        // Each call of this one nests forty times five statements: the stack ends before a thousand calls.
        QString body = "RESULT := 1 + (2 * (3 + F(n + 1)))";
        for (int i = 0; i < 40; ++i)
            body = "BEGIN IF TRUE THEN WHILE TRUE DO BEGIN TRY CASE 1 OF 1: BEGIN " + body +
                   "; END END; END; END; END";
        const Owned<TRynProgram> heavy = CompileText("PROGRAM t;\nFUNCTION F(n: INTEGER): INTEGER;\nBEGIN\n" +
                                                         body + ";\nEND;\nBEGIN x: INTEGER := F(1); END.",
                                                     false);
        run(*heavy);
        // Running short of stack space is reported just like too many calls, with the same number
        // and the line of the call, here and on the worker alike.
        ASSERT_TRUE(heavy->FLastError);
        EXPECT_EQ(heavy->FLastError->number, 16);
        EXPECT_EQ(heavy->FLastError->line, 3);
    }
}

TEST_F(DialectTest, TheUsersBreakStopsARunBeforeItsNextStatement)
{
    // Loops that do not end by themselves, or not in a useful time. They cover bodies with and
    // without statements, the three loop statements, and a loop inside a procedure. The one with
    // TRY raises an error on each pass that its inner TRY ends; the break must get through both
    // TRY blocks.
    const char* loops[] = {
        "WHILE TRUE DO x := x + 0;",
        "WHILE TRUE DO ;",
        "REPEAT UNTIL FALSE;",
        "FOR x := 1 TO 2147483647 DO ;",
        "TRY WHILE TRUE DO BEGIN TRY x := NIL.Value; END; END; END;",
        "Loop();",
    };
    for (const char* loop : loops) {
        enum class Run { Here, HereDebug, Worker };
        // Each loop runs plainly on this thread, with debug on this thread, and on a worker, since
        // the break arrives by a different way in these cases.
        for (const Run how : {Run::Here, Run::HereDebug, Run::Worker}) {
            SCOPED_TRACE(std::string(loop) + ", " + std::to_string(int(how)));
            const bool worker = how == Run::Worker;
            const Owned<TRynProgram> program =
                CompileText(QString("PROGRAM t;\nPROCEDURE Loop(); BEGIN\n  WHILE TRUE DO ;\nEND;\nBEGIN\n  "
                                    "x, after: INTEGER;\n"
                                    "  %1\n  after := 1;\nEND.")
                                .arg(loop),
                            how == Run::HereDebug);
            bool ended = false;
            program->FOnEnd = [&ended] { ended = true; };
            if (worker) {
                // Breaks come from the main thread, which only waits; the thread stands in for it. It breaks
                // once the run has begun: on a busy machine the worker may start later than any fixed wait.
                const std::jthread user([](const std::stop_token& stop) {
                    // BreakAll answers whether it found a run to break, so it is tried again every
                    // 50 milliseconds until one is there. The stop token is the way out if the run
                    // ends without a break: the jthread asks for the stop and joins when this
                    // block is left.
                    do
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    while (!stop.stop_requested() && !TCommandLine::BreakAll());
                });
                // A break is not a failure of the thread, so Wait answers nothing here, and the
                // reason is found in FLastError.
                EXPECT_FALSE(TRynThread::Create(*program)->Wait());
            } else {
                // Run holds this thread, and a timer fires only when events are handled. That the
                // break arrives shows that the run handles events between its statements; without
                // that, this would hang.
                bool broken = false;
                QTimer::singleShot(50, [&broken] { broken = TCommandLine::BreakAll(); });
                program->Run();
                EXPECT_TRUE(broken);
            }
            EXPECT_TRUE(ended);
            ASSERT_TRUE(program->FLastError);
            EXPECT_EQ(program->FLastError->number, 17);
            EXPECT_EQ(program->FLastError->text, "Přerušeno uživatelem");
            const int line = QString(loop) == "Loop();" ? 2 : 6;
            EXPECT_EQ(program->FLastError->line, line);
            // Waiting messages are handled before the protocol's last line is read.
            DispatchMessages();
            EXPECT_EQ(world.prompt.ProtocolLines().last(),
                      "Program t přerušen uživatelem na řádku " + QString::number(line + 1));
            // The value is read in the debug run only, and before CleanUp; the line after the loop
            // must not have run.
            if (how == Run::HereDebug) {
                EXPECT_EQ(Variable(*program, "after"), "0");
            }
            // A run on a worker leaves the stack empty by itself, while a run on this thread keeps
            // it until CleanUp.
            if (!worker)
                program->CleanUp();
            EXPECT_EQ(program->GetStack()->Count(), 0);
        }
    }
    // What no run is there to break stays unbroken; the next run goes on.
    EXPECT_FALSE(TCommandLine::BreakAll());
    EXPECT_EQ(RunFor("", "i: INTEGER; WHILE i < 5 DO i := i + 1;", "i"), "5");
}

TEST_F(DialectTest, ABreakGivenAsTheRunStartsStopsThatRun)
{
    // A loop that ends by itself: a lost break shows as a run that went to its end.
    const QString counting = "PROGRAM t;\nBEGIN\n  x: INTEGER;\n  WHILE x < 100000 DO x := x + 1;\nEND.";
    // x must be 0, so the break came before the first pass of the loop. CleanUp comes last,
    // because it removes the variable just read and readies the program for its next run. The
    // ASSERT in here leaves only this lambda, not the test.
    const auto expectBroken = [this](TRynProgram& program) {
        ASSERT_TRUE(program.FLastError);
        EXPECT_EQ(program.FLastError->number, 17);
        EXPECT_EQ(Variable(program, "x"), "0");
        program.CleanUp();
    };
    // The counterpart for a run that no break touched: x went up to 100000 and no error is left
    // over from an earlier run.
    const auto expectWhole = [this](TRynProgram& program) {
        EXPECT_FALSE(program.FLastError);
        EXPECT_EQ(Variable(program, "x"), "100000");
        program.CleanUp();
    };

    // The tool that a debug program tells of its start is told before the first statement: the break that it
    // gives then comes after the run was asked for, as the user's Esc may.
    struct BreaksAtStart : TTool {
        void HandleMessage(TZarnoMessage& message, bool& handled) override
        {
            // The start message alone triggers the break. An empty function means that the run is
            // to be left alone, which the second and third runs rely on.
            if (message.FMessage == tm_RynRunStarted && breaking)
                breaking(*As<TRynProgram>(message.FSender.Get()));
            TTool::HandleMessage(message, handled);
        }
        std::function<void(TRynProgram&)> breaking;
    };
    // Both ways to stop a run must work at its very start: one asked of the program itself, one
    // for whatever is running. The latter must also answer that it found a run.
    const std::pair<const char*, std::function<void(TRynProgram&)>> breaks[] = {
        {"Terminate", [](TRynProgram& program) { program.Terminate(); }},
        {"TerminateAll", [](TRynProgram&) { EXPECT_TRUE(TRynProgram::TerminateAll()); }},
    };
    for (const auto& [name, breaking] : breaks) {
        SCOPED_TRACE(name);
        const Owned<BreaksAtStart> tool = New<BreaksAtStart>();
        const Owned<TRynProgram> program = CompileText(counting, true);
        // The tool has to be set before Run, as the start message is sent from there. The cast
        // holds because the program was compiled with debug on.
        As<TDBRynProgram>(program.Get())->FToNotify = tool.Get();
        tool->breaking = breaking;
        program->Run();
        expectBroken(*program);
        // The break was that run's: the same program runs again to its end.
        tool->breaking = nullptr;
        program->Run();
        expectWhole(*program);
        // A stop that no run was asked for is forgotten.
        program->Terminate();
        // The Terminate before this came between two runs. If it were kept, it would stop this run
        // at its start and x would stay 0.
        program->Run();
        expectWhole(*program);
    }

    // On a worker, a break that the main thread gives as soon as the run is started, before the worker has
    // reached its first statement.
    const Owned<TRynProgram> program = CompileText(counting, false);
    // The run counts as asked for as soon as Create returns, whether or not the worker has begun,
    // which is why TerminateAll must find it straight away.
    TRynThread* thread = TRynThread::Create(*program);
    EXPECT_TRUE(TRynProgram::TerminateAll());
    EXPECT_FALSE(thread->Wait());
    ASSERT_TRUE(program->FLastError);
    EXPECT_EQ(program->FLastError->number, 17);
    // With the run over there is nothing to stop. A request kept from here would break the run
    // that follows, which must end without an error.
    EXPECT_FALSE(TRynProgram::TerminateAll());
    EXPECT_FALSE(TRynThread::Create(*program)->Wait());
    EXPECT_FALSE(program->FLastError);
}

TEST_F(DialectTest, PathsPropertiesAndToolsReachElements)
{
    // The elements are numbered from 0 in the order they are added: count is [0] and text is [1],
    // so .WorkPlace[1] and .WorkPlace\text are the same element.
    TWorkPlace* place = world.world->GetWorkPlace();
    place->SetName("WorkPlace");
    place->Add<TIntegerElement>("count", 41);
    place->Add<TStringElement>("text", QString("abc"));
    EXPECT_EQ(RunFor("",
                     "n: INTEGER := .WorkPlace\\count.Value + 1;\n"
                     ".WorkPlace\\count.Value := n;\n"
                     ".WorkPlace\\text.Value := .WorkPlace[1].Value + 'd';\n"
                     "e: TElement := .WorkPlace\\nothing;\n"
                     "b: BOOLEAN := e = NIL;",
                     "b"),
              "true");
    // The script read 41 and wrote 42, and appended 'd' to "abc". Reading the elements themselves
    // shows that the assignments reached the world and not a copy.
    EXPECT_EQ(As<TIntegerElement>(place->FindElementName("count"))->FValue, 42);
    EXPECT_EQ(As<TStringElement>(place->FindElementName("text"))->FValue, "abcd");
    // A tool runs on the path before it with positional and named parameters.
    EXPECT_EQ(RunFor("", "t: TElement := .WorkPlace.CreateElement('TStringElement', ElementName: 'made');\n"
                         "s: STRING := t.Name;",
                     "s"),
              "made");
    // A pointer variable takes only its own class.
    const Owned<TRynProgram> program = CompileText("PROGRAM t; BEGIN x: TTool; TRY x := WORLD; END; END.");
    program->Run();
    // WORLD is not a TTool, so the assignment fails inside the TRY and x stays unset, which reads
    // as "0".
    EXPECT_EQ(Variable(*program, "x"), "0");
}

TEST_F(DialectTest, DebugProgramsReportToOneTool)
{
    // Records what a debug program reports: the codes of its messages in order, the lines of stops
    // and errors, and the value of a at each stop.
    struct Listener : TTool {
        void HandleMessage(TZarnoMessage& message, bool& handled) override
        {
            codes.push_back(message.FMessage);
            if (const auto* line = As<TLineMessage>(&message)) {
                lines.push_back(line->FLineNum);
                values.push_back(watches->GetVarValue("a") ? watches->GetVarValue("a")->GetAsString() : "-");
            }
            if (const auto* error = As<TErrorMessage>(&message))
                lines.push_back(error->FLineNum);
            TTool::HandleMessage(message, handled);
        }
        std::vector<int> codes;
        std::vector<int> lines;
        QStringList values;
        // Not owned, and used without a check, so it has to be set before a run that stops at a
        // line.
        TWatchManager* watches = nullptr;
    };
    const Owned<Listener> listener = New<Listener>();
    // The numbers beside the lines are those that breakpoints and messages use. Adding or removing
    // a line here moves the expectations below.
    const Owned<TRynProgram> program = Compile({
        "PROGRAM t;",                                   // 0
        "PROCEDURE outer(VAR a: INTEGER);",             // 1
        "  PROCEDURE inner(VAR a: INTEGER);",           // 2
        "  BEGIN",                                      // 3
        "    a := a + 1;",                              // 4
        "  END;",                                       // 5
        "BEGIN inner(a); END;",                         // 6
        "BEGIN",                                        // 7
        "  n: INTEGER := 4;",                           // 8
        "  outer(n);",                                  // 9
        "  BEGIN",                                      // 10
        "    n := NIL.Value;",                          // 11
        "  END;",                                       // 12
        "END.",                                         // 13
    });
    // Valid only because Compile makes a debug program by default; a plain one must not be cast
    // this way.
    auto& debug = static_cast<TDBRynProgram&>(*program);
    debug.FToNotify = listener.Get();
    const Owned<TWatchManager> watches = New<TWatchManager>();
    watches->SetInput(program);
    listener->watches = watches;
    const Owned<TBreakpointManager> breakpoints = New<TBreakpointManager>();
    breakpoints->SetInput(program);
    breakpoints->SetNextLineNumber(4);
    breakpoints->SetNextLineNumber(4);
    breakpoints->SetNextLineNumber(8);
    breakpoints->DoIt();
    breakpoints->AddBreakPoint(8);
    EXPECT_EQ(debug.BreakPoints(), 2);
    EXPECT_TRUE(breakpoints->IsValidBreakPoint(0));
    EXPECT_TRUE(Is<TDBAssignLine>(breakpoints->FindLine(4)));

    program->Run();
    program->CleanUp();
    debug.Continue();
    EXPECT_EQ(listener->codes, std::vector<int>({88, 91, 91, 90, 89, 93}));
    // The order is that of the run and not of the source: the stop at 8, then the one at 4 inside
    // inner, then the error at 11.
    EXPECT_EQ(listener->lines, std::vector<int>({8, 4, 11}));
    EXPECT_EQ(listener->values.last(), "@3");

    // Lines without a statement take none; a deleted one is gone from the node and the list.
    breakpoints->AddBreakPoint(5);
    breakpoints->DeleteBreakPoint(8);
    EXPECT_EQ(debug.BreakPoints(), 1);
    EXPECT_FALSE(breakpoints->IsValidBreakPoint(1));
    breakpoints->DeleteLineNUmber(8);
    // The list was given 4, 4 and 8. With 8 deleted one number is left, so the second 4 was not
    // kept.
    EXPECT_EQ(breakpoints->Numbers(), 1);

    // A plain program's errors carry no line.
    const Owned<TRynProgram> plain = Compile({"PROGRAM t; BEGIN", "x: INTEGER;", "x := NIL.Value;", "END."}, false);
    plain->Run();
    EXPECT_EQ(plain->FLastError->line, -1);
    EXPECT_EQ(world.prompt.Texts().last(), "Nevyjádřitelná proměnná");
}

TEST_F(DialectTest, WatchesLeaveOutUnknownNames)
{
    const Owned<TRynProgram> program = CompileText("PROGRAM t; BEGIN a: INTEGER := 3; END.");
    program->Run();
    const Owned<TWatchManager> watches = New<TWatchManager>();
    watches->SetInput(program);
    watches->Watches().AddString("nothing");
    watches->Watches().AddString("A");
    watches->DoIt();
    const Owned<TElement> values = watches->TakeOutput();
    // Two names are watched and one value comes out: "nothing" is left out without an error, and
    // "A" finds a, as names are blind to case.
    ASSERT_EQ(As<TEntity>(values.Get())->Count(), 1);
    EXPECT_EQ(As<TIntegerElement>(As<TEntity>(values.Get())->Get(0))->FValue, 3);
    program->CleanUp();
    EXPECT_EQ(program->GetStack()->Count(), 0);
}

TEST_F(DialectTest, AWorkerThreadRunsTheSameProgram)
{
    // The result goes into an element, because a worker's run leaves an empty stack and so no
    // variable to read.
    world.world->GetWorkPlace()->Add<TIntegerElement>("f", 0);
    const Owned<TRynProgram> program = CompileText(
        "PROGRAM t; FUNCTION Fact(n: INTEGER): INTEGER;\n"
        "BEGIN IF n <= 1 THEN RESULT := 1 ELSE RESULT := n * Fact(n - 1); END;\n"
        "BEGIN .WorkPlace\\f.Value := Fact(6); END.",
        false);
    // Two runs of one program, with no CleanUp between them, show that a worker leaves it ready to
    // run again. The element is set back to 0 after each, so the second 720 must come from the
    // second run.
    for (int run = 0; run < 2; ++run) {
        EXPECT_FALSE(TRynThread::Create(*program)->Wait());
        EXPECT_EQ(As<TIntegerElement>(world.world->GetWorkPlace()->FindElementName("f"))->FValue, 720);
        EXPECT_EQ(program->GetStack()->Count(), 0);
        As<TIntegerElement>(world.world->GetWorkPlace()->FindElementName("f"))->FValue = 0;
    }
    // The boxes that the run wants are shown on the main thread, after the run.
    const Owned<TRynProgram> stopped = CompileText("PROGRAM t; BEGIN x: INTEGER := NIL.Value; END.", false);
    EXPECT_FALSE(TRynThread::Create(*stopped)->Wait());
    EXPECT_EQ(world.prompt.Texts().last(), "Nevyjádřitelná proměnná");
    // The worker's run must not leave a prompt of its own behind as the current one on this
    // thread.
    EXPECT_EQ(&CurrentPrompt(), &world.prompt);
    const Owned<TRynProgram> failing = CompileText("PROGRAM t; BEGIN x: INTEGER := 1 DIV 0; END.", false);
    // The same failure that comes out of Run as an exception on this thread cannot cross from a
    // worker that way. Wait hands it over as a value, and the user sees a general text for it. The
    // NIL.Value above is a run-time error, so there Wait answers nothing.
    const auto failure = TRynThread::Create(*failing)->Wait();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->number, 3);
    EXPECT_EQ(world.prompt.Texts().last(), kRynThreadFailure);
}

TEST_F(DialectTest, TheManualsProgramsRun)
{
    const QString manual = QString::fromUtf8(ReadBytes(SourcePath("docs/scripting.md")));
    // The short match stops at the first closing fence, so each example is captured by itself; the
    // option lets the dot run over line ends. Only blocks marked ryp are taken.
    const QRegularExpression example("```ryp\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    // Without this, a manual whose examples are no longer found would pass the loop with nothing
    // tested.
    ASSERT_TRUE(manual.contains(example));
    // Has to exist before the examples run, since they are expected to leave their sum in it.
    world.world->GetWorkPlace()->Add<TIntegerElement>("Soucet", 0);
    // The examples run in the manual's order in one world, so a later one sees what an earlier one
    // left in the elements.
    for (const QRegularExpressionMatch& match : example.globalMatch(manual)) {
        const Owned<TRynProgram> program = CompileText(match.captured(1));
        program->Run();
        EXPECT_FALSE(program->FLastError) << match.captured(1).toStdString();
    }
    // The value left once the whole manual has run. Changing an example that writes this element,
    // or moving it behind another, can change the number.
    EXPECT_EQ(As<TIntegerElement>(world.world->GetWorkPlace()->FindElementName("Soucet"))->FValue, 110);
}

} // namespace
} // namespace kib::test
