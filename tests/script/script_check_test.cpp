/*
 * Feeds small scripts, given as lists of lines, to ryn::CheckScript and compares the problems it
 * returns, each of which has a line number, the line's text and a message. Said flattens them to
 * strings, so a test can compare the whole result, in its order, and an unexpected extra problem
 * fails it too. The last test also passes function names, gathered by ryn::DeclaredFunctions from
 * one script, to the check of another.
 */
#include "sample_model.h"

#include "script/script_check.h"
#include "tests/support/test_support.h"

namespace kib::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Drops the problem's text and keeps the order of the list. The number is filled in before the
// message, so a percent sign within a message is not taken for a place marker.
QStringList Said(const std::vector<ryn::ScriptProblem>& problems)
{
    QStringList said;
    for (const ryn::ScriptProblem& problem : problems)
        said << QString("%1: %2").arg(problem.line).arg(problem.message);
    return said;
}

TEST(ScriptCheck, ASoundScriptReadsThroughUntouched)
{
    const SampleModel model;
    // The two lines with a lone star enclose text with an unclosed bracket, so an empty result
    // also shows that a block comment is skipped. The bare NIL of a declaration stands in braces
    // here; the next test has it refused without them.
    const QStringList script = {
        "// Lines as the shipped scripts write them.",
        "found:TElement = {NIL}",
        "shown:BOOLEAN = \"False\"",
        "FUNCTION Twice(aText:String, aCount:INTEGER)",
        "  Print(aText, aText)",
        "END",
        "FOR kept IN Root",
        "  IF (kept.Name = 'A') AND (found = NIL) THEN",
        "    found = kept",
        "  ELSE",
        "    CONTINUE",
        "  END",
        "END",
        "FOR i = 1 TO {found.Age + 1}",
        "  Twice(Root.OlderBy(\"2\"), i)",
        "END",
        "REPEAT",
        "  found = Root.FINDELEMENTBYCLASS(TSample)",
        "UNTIL found <> NIL",
        "*",
        "  NIL = TRUE( is commented out",
        "*",
        "reader:TElement = Create(TPrint, Reader)",
    };
    // ElementsAre without arguments matches only an empty list.
    EXPECT_THAT(Said(ryn::CheckScript(script)), ElementsAre());
}

TEST(ScriptCheck, EachFaultIsToldWithItsLine)
{
    const SampleModel model;
    // `told` is a piece of the message, not all of it. An unknown function is named in capitals
    // with a T in front (Prnit gives TPRNIT), while a missing class gets the T but keeps its case
    // (Nothing gives TNothing). The nested calls go past the limit of 16, and the message quotes
    // the innermost argument.
    const struct {
        const char* line;
        const char* told;
    } cases[] = {
        {"last:TElement = NIL", "Neznámé jméno: NIL je v cestě jméno, ne konstanta: {NIL}"},
        {"Root.Link = nil", "Neznámé jméno: nil je v cestě jméno, ne konstanta: {NIL}"},
        {"Print(TRUE)", "Neznámé jméno: TRUE"},
        {"count:NUMBER = \"1\"", "Chybná definice proměnné- Neznámý typ: NUMBER"},
        {"x:TNoSuchClass", "Neznámý typ: TNoSuchClass"},
        {"Prnit(\"a\")", "chybná funkce: TPRNIT"},
        {"made:TElement = Create(TNoSuchClass, A)", "Zarno nenašel třídu TNoSuchClass"},
        {"Root.FINDELEMENTBYCLASS(Nothing)", "Zarno nenašel třídu TNothing"},
        {"Print(\"a\"", "očekávám  \")\""},
        {"Print(\"a\"):x", "nebo nic"},
        {"x:STRING = {'a' + }", "na pozici"},
        {"Print(Prnit(\"a\"))", "chybná funkce: TPRNIT"},
        {"Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print(Print("
         "\"a\")))))))))))))))))",
         "vnořena hlouběji než 16: \"a\""},
        {"IF a = THEN", "na pozici"},
        {"IF a = 1", "chybí THEN"},
        {"WHILE (a = 1", "v \"(a = 1\""},
        {"END", "chybí [IF,FOR,WHILE,Function]"},
        {"ELSE", "chybí IF"},
        {"UNTIL a = 1", "chybí REPEAT"},
        {"BREAK", "chybí [FOR,WHILE,REPEAT]"},
        {"FOR i 1 TO 3", "Cyklus FOR, chybí IN|OUT"},
        {"FUNCTION F(a:NUMBER)", "Proměnná - neznámý typ: NUMBER"},
        {"FUNCTION F a:STRING", "Function Závorky - Chybí nebo špatné pořadí"},
    };
    for (const auto& [line, told] : cases) {
        SCOPED_TRACE(line);
        // The faulty line comes second, after a comment, so the expected number 2 shows that lines
        // count from 1 and that comments count as well.
        const QStringList script = {"// first", line};
        const auto problems = ryn::CheckScript(script);
        // Guards the calls of front() below, which need a problem to be there; a failure here ends
        // the test with the remaining cases not run.
        ASSERT_FALSE(problems.empty());
        // Only the first problem is compared, so a line may raise others after it.
        EXPECT_EQ(problems.front().line, 2);
        EXPECT_EQ(problems.front().text, line);
        EXPECT_THAT(problems.front().message.toStdString(), HasSubstr(told));
    }
}

TEST(ScriptCheck, BlocksAreClosedOnceAndInTheirOrder)
{
    const SampleModel model;
    EXPECT_THAT(Said(ryn::CheckScript({"IF a = 1 THEN", "FOR e IN Root", "END"})),
                ElementsAre("1: Blok nemá konec (END nebo UNTIL)"));
    // The first ELSE uses up the IF's only one; the second finds no IF to belong to.
    EXPECT_THAT(Said(ryn::CheckScript({"IF a = 1 THEN", "ELSE", "ELSE", "END"})),
                ElementsAre("3: Chyba Syntaxe, chybí IF"));
    // END does not close a REPEAT, so both are wrong. The open block is listed first, by its line.
    EXPECT_THAT(Said(ryn::CheckScript({"REPEAT", "END"})),
                ElementsAre("1: Blok nemá konec (END nebo UNTIL)",
                            "2: Chyba Syntaxe, chybí [IF,FOR,WHILE,Function] "));
    // A loop outside the function does not hold a BREAK of its body.
    EXPECT_THAT(Said(ryn::CheckScript({"FOR e IN Root", "FUNCTION F()", "BREAK", "END", "END"})),
                ElementsAre("3: Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] "));
}

// A run keeps a variable declared again with its type, and refuses another type.
TEST(ScriptCheck, AVariableOfTheScriptKeepsItsType)
{
    const SampleModel model;
    // Names and types are compared without regard to case: the second x passes, and X:INTEGER
    // clashes with the STRING. The two element classes declared for n do not clash.
    EXPECT_THAT(
        Said(ryn::CheckScript({"x:STRING", "x:string = \"a\"", "X:INTEGER", "n:TSample", "n:TElement"})),
        ElementsAre("3: Chybná definice proměnné redeklarace jiného typu: INTEGER"));
    // A FOR over elements cannot take over a STRING variable, while the counter of a FOR with TO
    // is an INTEGER and may be declared as one afterwards.
    EXPECT_THAT(
        Said(ryn::CheckScript({"e:STRING", "FOR e IN Root", "END", "FOR i = 1 TO 2", "END", "i:INTEGER"})),
        ElementsAre("2: Cyklus FOR, redeklarace proměnné \"e\" jiného typu"));
    // A function's variables are its own.
    EXPECT_THAT(
        Said(ryn::CheckScript({"x:STRING", "FUNCTION F(x:INTEGER)", "  y:INTEGER", "END", "y:STRING"})),
        ElementsAre());
}

TEST(ScriptCheck, FunctionsOfTheIncludingScriptsAreKnown)
{
    const SampleModel model;
    EXPECT_THAT(Said(ryn::CheckScript({"AddLayer(\"a\")"})), ElementsAre("1: chybná funkce: TADDLAYER"));
    // The names come back in capitals. Given as the second argument below, they make known the
    // call that was refused just above.
    const QSet<QString> functions = ryn::DeclaredFunctions({"FUNCTION AddLayer(aName:String)", "END"});
    EXPECT_EQ(functions, QSet<QString>{"ADDLAYER"});
    EXPECT_THAT(Said(ryn::CheckScript({"AddLayer(\"a\")"}, {functions})), ElementsAre());
}

} // namespace
} // namespace kib::test
