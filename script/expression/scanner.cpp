/*
 * Cuts expression text into words, quoted texts, bracketed groups and operands without copying it.
 * Readers take a Snippet and return what they took and what follows, both still carrying their
 * offset in the whole text. That offset places errors and finds brackets in the shared
 * BracketPairs, which must therefore be built from the same whole text. FindBinaryOperators tries
 * the operator levels from the loosest and uses StepOver to pass quotes and groups in one jump.
 */
#include "script/expression/scanner.h"

#include "script/expression/syntax_error.h"

#include <span>

namespace kib::ryn {
namespace {

using enum TKeyWord;

/// In the order of TKeyWord.
constexpr QStringView kKeyWords[] = {
    u"",          u"MATCH",      u"CONTAINSTEXT", u"STARTSTEXT", u"ENDSTEXT", u"FINDTOLEVEL", u"CLASS",
    u"ANCESTOR",  u"EXISTSPROP", u"ROUND",        u"TRUNC",      u"COS",      u"SIN",         u"ARCTAN",
    u"EXP",       u"FRAC",       u"LN",           u"SQR",        u"SQRT",     u"ODD",         u"ABS",
    u"NOT",       u"AND",        u"OR",           u"MOD",        u"DIV",      u"<",           u">",
    u"=",         u"<=",         u">=",           u"<>",         u"+",        u"-",           u"*",
    u"/",         u"^",          u"TOBOOLEAN",    u"TOCHAR",     u"TOBYTE",   u"TOFLOAT",     u"TOSTRING",
    u"TOINTEGER", u"TODATETIME", u"IS",           u"NIL",        u"PI",       u"NOW",         u"TRUE",
    u"FALSE"};
// Catches a missing or extra spelling, but not two that are swapped.
static_assert(std::size(kKeyWords) == static_cast<size_t>(False) + 1);

constexpr TKeyWord kLogical[] = {And, Or};
// The first match wins, so the two-character signs must precede their one-character beginnings.
// With Smaller first, "a<=b" would be split into "a" and "=b".
constexpr TKeyWord kComparisons[] = {SmallerOrEqual, GreaterOrEqual, NotEqual, Smaller, Greater, Equal};
constexpr TKeyWord kWordOperators[] = {ContainsText, Match, Mod, Div, EndsText, Is, StartsText};
constexpr TKeyWord kAdditive[] = {Add, Subtract};
constexpr TKeyWord kMultiplicative[] = {Multiply, Divide, Power};
// The loosest level comes first because it is split first and ends up at the top of the tree:
// "2+3*4" splits at the plus and leaves "3*4" whole.
constexpr std::span<const TKeyWord> kLevels[] = {kLogical, kComparisons, kWordOperators, kAdditive,
                                                 kMultiplicative};

QStringView Spelling(TKeyWord keyWord)
{
    return kKeyWords[static_cast<size_t>(keyWord)];
}

template <class Predicate>
Split ReadWhile(Snippet snippet, Predicate belongs)
{
    // Leading spaces are dropped, but the rest keeps its own. The head is empty if the first
    // character does not belong.
    snippet = snippet.Skip();
    const qsizetype length =
        std::find_if_not(snippet.text.begin(), snippet.text.end(), belongs) - snippet.text.begin();
    return {snippet.Left(length), snippet.From(length)};
}

/// What follows the first character, or the quoted text or bracketed group that it opens.
Snippet StepOver(Snippet here)
{
    if (here.StartsWith(u'('))
        return ReadBrackets(here).rest;
    return here.StartsWith(u'\'') ? ReadQuotedText(here).rest : here.From(1);
}

/// A sign is a binary operator only after an operand; "^" counts as one, so 2 ^ -3 needs brackets.
bool FollowsOperand(QStringView before)
{
    // In "2 * -3" the text before the minus ends in "*", so the minus is a sign. Comparisons and
    // word operators need no mention, as their levels are split earlier and the right part then
    // begins with the sign.
    while (before.endsWith(u' '))
        before.chop(1);
    return !before.isEmpty() && !QStringView(u"*/+-").contains(before.back());
}

bool IsOperatorAt(QStringView text, qsizetype index, TKeyWord operation, ModVysReading modVys)
{
    const QStringView spelling = Spelling(operation);
    const QStringView before = text.left(index);
    const QStringView here = text.mid(index);
    if (!here.startsWith(spelling, Qt::CaseInsensitive))
        return false;
    if (operation == Add || operation == Subtract)
        return FollowsOperand(before);
    if (!IsLetter(spelling.front()))
        return true;

    // The end of the text counts as a space. A letter on either side makes the match part of a
    // longer word, as MOD in MODEL, while a digit may touch: "5MOD3" is an operation.
    const QChar next = here.size() > spelling.size() ? here[spelling.size()] : u' ';
    if (IsLetter(next) || (!before.isEmpty() && IsLetter(before.back())))
        return false;
    // IS is stricter, so that names such as IS_A or IS2 stay whole.
    if (operation == Is)
        return !IsDigit(next) && next != u'_';
    // After a full stop MOD_VYS is a name in either reading, because a path continues there.
    const bool nameExpected = modVys == ModVysReading::Name || before.endsWith(u'.');
    return !(nameExpected && here.startsWith(u"MOD_VYS", Qt::CaseInsensitive));
}

std::vector<BinarySplit> FindAll(Snippet snippet, std::span<const TKeyWord> level, ModVysReading modVys)
{
    std::vector<BinarySplit> found;
    for (Snippet here = snippet; !here.text.isEmpty();) {
        // Offsets count from the start of the whole text, so the snippet's own offset is taken off
        // to get an index into it.
        const qsizetype index = here.offset - snippet.offset;
        const auto operation = std::ranges::find_if(
            level, [&](TKeyWord candidate) { return IsOperatorAt(snippet.text, index, candidate, modVys); });
        if (operation == level.end()) {
            here = StepOver(here);
            continue;
        }
        // Each right part first runs to the end and is cut when the next operator turns up. In
        // "1+2-3" the plus starts with "2-3" on its right, and the minus at index 3 shortens that
        // to "2".
        if (!found.empty())
            found.back().right = found.back().right.Left(index - (found.back().right.offset - snippet.offset));
        here = here.From(Spelling(*operation).size());
        found.push_back(BinarySplit{snippet.Left(index), *operation, here});
    }
    return found;
}

} // namespace

TKeyWord GetKeyWord(QStringView word)
{
    const auto* found = std::ranges::find_if(
        kKeyWords, [&](QStringView keyWord) { return keyWord.compare(word, Qt::CaseInsensitive) == 0; });
    // The position in the table is the enum value. An empty word matches the first entry, which is
    // None as well.
    return found == std::end(kKeyWords) ? None : static_cast<TKeyWord>(found - kKeyWords);
}

Snippet Snippet::Skip() const
{
    qsizetype index = 0;
    while (index < text.size() && text[index] == u' ')
        ++index;
    return From(index);
}

void Snippet::FailAtStart(const char* message) const
{
    // Reported positions count from 1.
    throw SyntaxExcept(message, static_cast<int>(offset + 1));
}

void Snippet::FailAtEnd(const char* message) const
{
    From(text.size()).FailAtStart(message);
}

bool IsLetter(QChar c)
{
    return (c >= u'@' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

Split ReadWord(Snippet snippet)
{
    return ReadWhile(snippet, [](QChar c) { return IsLetter(c) || IsDigit(c) || c == u'_' || c == u'.'; });
}

Split ReadNumString(Snippet snippet)
{
    return ReadWhile(snippet, [](QChar c) { return IsDigit(c) || c == u'.'; });
}

Split ReadQuotedText(Snippet snippet)
{
    const Snippet inside = snippet.From(1);
    if (inside.text.isEmpty())
        snippet.FailAtEnd("Chybí párový apos.: '");
    // For "'ab' c" the head is "ab" and the rest " c"; both quotes are dropped.
    const qsizetype length = inside.text.indexOf(u'\'');
    if (length < 0)
        snippet.FailAtEnd("Očekávám uzavření textu: '");
    return {inside.Left(length), inside.From(length + 1)};
}

BracketPairs::BracketPairs(QStringView text)
{
    // A stack of indices into opens_, innermost last. "(a(b))" gives the opens 0 and 2 with the
    // closes 5 and 4. An unclosed bracket keeps -1, and a ")" with no partner is ignored.
    std::vector<size_t> unclosed;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'(') {
            unclosed.push_back(opens_.size());
            opens_.push_back(index);
            closes_.push_back(-1);
        } else if (text[index] == u')' && !unclosed.empty()) {
            closes_[unclosed.back()] = index;
            unclosed.pop_back();
        }
    }
}

qsizetype BracketPairs::ClosingOf(qsizetype open) const
{
    // The binary search works because the constructor adds the offsets in ascending order.
    const auto found = std::ranges::lower_bound(opens_, open);
    return found != opens_.end() && *found == open ? closes_[found - opens_.begin()] : -1;
}

Split ReadBrackets(Snippet snippet)
{
    if (!snippet.StartsWith(u'('))
        snippet.FailAtStart("Ocekavam: (");
    const qsizetype closing = snippet.brackets->ClosingOf(snippet.offset);
    const qsizetype length = closing - snippet.offset;
    // The pairs cover the whole text, so the closing bracket may exist but lie behind the end of
    // this snippet, which is an error as well.
    if (closing < 0 || length >= snippet.text.size())
        snippet.FailAtEnd("Ocekavam: )");
    return {snippet.From(1).Left(length - 1), snippet.From(length + 1)};
}

std::optional<Split> ReadParamsSkipApos(Snippet arguments)
{
    // A comma that is the very last character does not split, so "a," counts as one argument.
    // "a,b,c" gives "a" and "b,c".
    for (Snippet here = arguments; here.text.size() > 1; here = StepOver(here)) {
        if (here.StartsWith(u','))
            return Split{arguments.Left(here.offset - arguments.offset), here.From(1)};
    }
    return std::nullopt;
}

// Stops at the first level that has an operator, leaving tighter ones inside the parts for later
// calls.
std::vector<BinarySplit> FindBinaryOperators(Snippet snippet, ModVysReading modVys)
{
    for (const auto level : kLevels) {
        if (std::vector<BinarySplit> splits = FindAll(snippet, level, modVys); !splits.empty())
            return splits;
    }
    return {};
}

} // namespace kib::ryn
