/*
 * Takes the text of an ordinary script line, or of one side of it, apart into steps that can be
 * run later. A line is split at its "=", and each side becomes either an expression in braces or a
 * path read token by token from the left. A call in a path parses its arguments as sides of their
 * own, so the parser calls itself, passing down a nesting count that bounds it. Mistakes are not
 * raised here but recorded in the step or argument concerned. The functions share only constant
 * tables, and the results are built from copies of the text.
 */
#include "script/interpreter/line_syntax.h"

#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"
#include "script/interpreter/word_table.h"

#include <cmath>

namespace kib::ryn {
namespace {

constexpr WordEntry<PathWord> kPathWords[] = {{u"ELEMENT", PathWord::Element},
                                              {u"WORLD", PathWord::World},
                                              {u"ACTIVEELEMENT", PathWord::ActiveElement},
                                              {u"SELF", PathWord::Self},
                                              {u"VAR", PathWord::Var}};

// Matched only against the word before a bracket, so CLOSE without one is an ordinary Name.
constexpr WordEntry<Command> kCommands[] = {{u"CLOSE", Command::Close},
                                            {u"FREE", Command::Free},
                                            {u"FREEALL", Command::FreeAll},
                                            {u"DOIT", Command::DoIt},
                                            {u"FINDELEMENTBYNAME", Command::FindElementByName},
                                            {u"FINDELEMENTBYCLASS", Command::FindElementByClass},
                                            {u"FINDELEMENTBYPROPERTY", Command::FindElementByProperty},
                                            {u"CREATE", Command::Create},
                                            {u"CREATEELEMENT", Command::CreateElement},
                                            {u"CREATETOOL", Command::CreateTool},
                                            {u"CALL", Command::Call},
                                            {u"INCLUDE", Command::Include}};

constexpr QStringView kDelimiters = u"\"'(),.:";
constexpr QStringView kQuotes = u"\"'";

/// A call may stand in an argument of another; an argument nested deeper than this is an error where it is
/// read, which bounds the recursion.
constexpr int kMaxArgumentNesting = 16;

// Declared ahead because the parsing is circular: side, step, call, arguments, argument, then a
// side again one level deeper.
Side ParseNestedSide(QStringView text, int nesting);

bool StartsWithQuote(QStringView text)
{
    return !text.isEmpty() && kQuotes.contains(text.front());
}

/// The first of the characters from `from` on that stands outside quoted texts, brackets and braces, or the
/// length when there is none. An unclosed quote or bracket runs to the end.
qsizetype FindOutsideGroups(QStringView text, QStringView characters, qsizetype from = 0)
{
    int depth = 0;
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar character = text[at];
        // Jumps to the next quote of the same kind, so the apostrophe in "it's" closes nothing.
        // The wanted characters are tested before brackets are counted, but only at depth 0: in
        // "f(b,c),d" a search for ",)" passes the comma at 3 and the bracket at 5, and stops at 6.
        if (kQuotes.contains(character))
            at = FindAnyOf(text, QStringView(&character, 1), at + 1);
        else if (depth == 0 && characters.contains(character))
            return at;
        else if (character == u'(' || character == u'{')
            ++depth;
        else if ((character == u')' || character == u'}') && depth > 0)
            --depth;
    }
    return text.size();
}

/// The text up to the character, or all of it.
QStringView UpTo(QStringView text, QChar end)
{
    return text.left(FindAnyOf(text, QStringView(&end, 1)));
}

Step MakeStep(Step::Kind kind, QStringView text)
{
    Step step;
    step.kind = kind;
    step.text = text.toString();
    // Looked up for every kind of step. A quoted SELF gets PathWord::Self as well, so the kind has
    // to be checked before the word.
    step.word = LookUpWord(kPathWords, text, PathWord::None);
    step.variable = VariableSlot(step.text);
    return step;
}

Argument ParseArgument(QStringView text, int nesting)
{
    Argument argument;
    argument.text = text.toString();
    // A colon inside quotes or brackets names nothing, nor does one in an argument that opens with
    // a quote. "n: 5" gives the name "n" and the value "5"; "a::b" leaves ":b" after the first
    // colon, which marks it verbatim, and no value is parsed.
    if (const qsizetype colon = FindOutsideGroups(text, u":");
        colon < text.size() && !StartsWithQuote(text)) {
        argument.name = text.left(colon).trimmed().toString();
        text = text.mid(colon + 1).trimmed();
        argument.verbatim = text.startsWith(u':');
    }
    // The outermost arguments have nesting 0, so levels 0 to 15 are parsed, and one at 16 is only
    // flagged and keeps an empty value.
    argument.tooDeep = !argument.verbatim && nesting >= kMaxArgumentNesting;
    if (!argument.verbatim && !argument.tooDeep)
        argument.value = ParseNestedSide(text, nesting + 1);
    return argument;
}

/// Reads the arguments that start at `position`; answers the index of ")", or the length without one.
qsizetype ParseArguments(QStringView text, qsizetype position, int nesting, std::vector<Argument>& arguments)
{
    while (position < text.size()) {
        const qsizetype end = FindOutsideGroups(text, u",)", position);
        // Blank items are dropped: "a,,b" gives two arguments, and "()" gives none.
        if (const QStringView item = text.mid(position, end - position).trimmed(); !item.isEmpty())
            arguments.push_back(ParseArgument(item, nesting));
        if (end < text.size() && text[end] == u')')
            return end;
        position = end + 1;
    }
    return text.size();
}

QString Expected(qsizetype index, const QString& what)
{
    // Indexes count from 0 and positions in messages from 1: in "F(a" the bracket is expected at
    // index 3, told as position 4.
    return "Syntaktická chyba - na pozici " + QString::number(index + 1) + " očekávám " + what;
}

/// Reads the call whose "(" is at `bracket`; answers where the path goes on, if it does.
std::optional<qsizetype> ParseCall(QStringView text, qsizetype bracket, int nesting, Step& step)
{
    step.command = LookUpWord(kCommands, step.text, Command::None);
    // Counted within the side being parsed, so for a call inside an argument it starts anew at
    // that argument's value.
    step.bracketPosition = static_cast<int>(bracket + 1);
    const qsizetype closing = ParseArguments(text, bracket + 1, nesting, step.arguments);
    // A bracket that was found has an index below the length, so the length can only mean a
    // missing one. The arguments read so far stay in the step, and the path ends here.
    if (closing == text.size()) {
        step.errorAfter = Expected(closing, " \")\"");
        return std::nullopt;
    }
    const qsizetype next = FindAnyOf(text, kDelimiters, closing + 1);
    if (next == text.size())
        return std::nullopt;
    // Only a full stop carries the path on: "F(a).Count" goes on at index 5.
    if (text[next] == u'.')
        return next + 1;
    step.errorAfter = Expected(closing, "očekávám \".\" nebo nic");
    return std::nullopt;
}

/// Reads the token at `position` into the steps; answers where the next one starts, if there is one.
std::optional<qsizetype> ParseStep(QStringView text, qsizetype position, int nesting,
                                   std::vector<Step>& steps)
{
    using enum Step::Kind;
    const qsizetype end = FindAnyOf(text, kDelimiters, position);
    const QStringView token = text.mid(position, end - position).trimmed();
    if (end == text.size()) {
        steps.push_back(MakeStep(Name, token));
        return std::nullopt;
    }
    const QStringView rest = text.mid(end + 1);
    switch (text[end].unicode()) {
    // Double quotes keep the blanks at both ends of the text, single quotes lose them. Either kind
    // ends the path, and without a closing quote the constant runs to the end of the side.
    case u'"':
        steps.push_back(MakeStep(Constant, UpTo(rest, u'"')));
        return std::nullopt;
    case u'\'':
        steps.push_back(MakeStep(Constant, UpTo(rest, u'\'').trimmed()));
        return std::nullopt;
    case u':':
        steps.push_back(MakeStep(Declaration, token));
        steps.back().typeWord = UpTo(rest, u';').trimmed().toString();
        return std::nullopt;
    case u'(':
        steps.push_back(MakeStep(Call, token));
        return ParseCall(text, end, nesting, steps.back());
    case u'.':
        steps.push_back(MakeStep(Descent, token));
        return end + 1;
    // A stray ")" or "," ends its token without leaving a step, and reading goes on behind it.
    default:
        return end + 1;
    }
}

Side ParseNestedSide(QStringView text, int nesting)
{
    Side side;
    // A lone "{" is read as a path. The expression ends at the first "}", or with the text when
    // there is none.
    if (text.size() > 1 && text.startsWith(u'{')) {
        side.expression.emplace(UpTo(text.mid(1), u'}').toString());
        return side;
    }
    // Reading stops only after a step has been added, so a path has at least one; an empty text
    // gives a Name with no text.
    for (std::optional<qsizetype> position = 0; position;)
        position = ParseStep(text, *position, nesting, side.steps);
    return side;
}

/// Only the first quoted text of a line protects an "=" in it.
qsizetype FindAssignment(QStringView line)
{
    const qsizetype first = FindAnyOf(line, u"=\"'");
    if (first == line.size() || line[first] == u'=')
        return first;
    // Searches from the closing quote on, so in F("a=b") = c the "=" at 8 is not mistaken for the
    // one inside the quotes. Without a closing quote the line has no assignment.
    return FindAnyOf(line, u"=", FindAnyOf(line, line.mid(first, 1), first + 1));
}

} // namespace

QString TooDeepArgument(const Argument& argument)
{
    return "Volání jsou v parametrech vnořena hlouběji než " + QString::number(kMaxArgumentNesting) + ": " +
           argument.text;
}

Side ParseSide(QStringView text)
{
    return ParseNestedSide(text, 0);
}

OrdinaryLine ParseOrdinaryLine(QStringView line)
{
    const qsizetype equals = FindAssignment(line);
    const QStringView left = line.left(equals).trimmed();
    OrdinaryLine result;
    result.setsActiveElement = LookUpWord(kPathWords, left, PathWord::None) == PathWord::ActiveElement;
    result.left = ParseSide(left);
    // Without "=" the right side stays unset, while "a =" gets one that holds an empty Name, so
    // the two can be told apart.
    if (equals < line.size())
        result.right = ParseSide(line.mid(equals + 1).trimmed());
    return result;
}

bool IsWholeBeyondInteger(const QString& text)
{
    if (TryStrToInt(text) || !StringIsFloat(text))
        return false;
    const double number = StrToExtended(text);
    // Infinity equals its own truncation and would pass for whole without the first test. 2.5
    // truncates to 2 and fails the second.
    return std::isfinite(number) && number == std::trunc(number);
}

} // namespace kib::ryn
