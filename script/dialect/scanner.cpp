/*
 * Cuts source lines into words on demand: NextWord skips spaces and comments, notes where the word
 * begins, lets ReadWord find its kind and end, and keeps both kind and text so that a held word is
 * given again without reading. Create sets the dividers that ReadSymbol indexes, so it must run
 * before words are read; SetSource then supplies the lines. Directives in braces change the
 * dividers during the skipping, so they take effect from the next word on. The current line and
 * the last word are views into FSource, which must not change under them.
 */
#include "script/dialect/scanner.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/pump.h"
#include "script/dialect/errors.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kib {

namespace {

using namespace Qt::StringLiterals;

// Their kinds in order; a word is one of them whatever its case.
constexpr std::array<QLatin1StringView, 32> kReservedWords = {
    "PROGRAM"_L1, "FUNCTION"_L1, "PROCEDURE"_L1, "BEGIN"_L1, "IF"_L1,      "CASE"_L1, "WHILE"_L1, "REPEAT"_L1,
    "FOR"_L1,     "TRY"_L1,      "END"_L1,       "THEN"_L1,  "ELSE"_L1,    "OF"_L1,   "DO"_L1,    "TO"_L1,
    "DOWNTO"_L1,  "UNTIL"_L1,    "OR"_L1,        "VAR"_L1,   "AND"_L1,     "NOT"_L1,  "MOD"_L1,   "DIV"_L1,
    "NIL"_L1,     "INTEGER"_L1,  "FLOAT"_L1,     "CHAR"_L1,  "BOOLEAN"_L1, "TRUE"_L1, "FALSE"_L1, "STRING"_L1,
};

/// The one-character words from "." to ")", in the order of their kinds.
constexpr std::u16string_view kSingle = u".,;=+-*/[]()";
// None of these is a letter, a digit, a quote or a fixed symbol, which lets ReadSymbol try the
// dividers last.
const QString kDividerCharacters = "!#$%&?@\\^|~";
const QString kSymbolStarts = ".,;=+-*/[]():<>\"'";

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// Puts the text in `to`, in the room it already has when nothing else shares it.
void CopyInto(QString& to, QStringView text)
{
    to.resize(text.size());
    std::copy(text.begin(), text.end(), to.data());
}

/// The kinds of the reserved words that begin with each capital, the rest of each list -1.
using WordsOfLetter = std::array<int, 4>;
// F (FUNCTION, FOR, FLOAT, FALSE) and T (TRY, THEN, TO, TRUE) fill all four places. A fifth word
// with either letter needs a longer WordsOfLetter; without it the search for -1 finds no place and
// the constant evaluation does not compile.
constexpr std::array<WordsOfLetter, 26> kWordsByLetter = [] {
    std::array<WordsOfLetter, 26> table{};
    for (WordsOfLetter& words : table)
        words.fill(-1);
    for (size_t word = 0; word < kReservedWords.size(); ++word) {
        WordsOfLetter& words = table[kReservedWords[word].front().toLatin1() - 'A'];
        *std::find(words.begin(), words.end(), -1) = int(word);
    }
    return table;
}();

/// Identifiers are of ASCII letters, digits and underscores, which compare without case as their upper case
/// does. Clearing the case bit turns a letter into its capital, and a digit or the underscore into no
/// capital at all.
char16_t CapitalOrNone(QChar c)
{
    // 'a' (0x61) becomes 'A' (0x41), '7' (0x37) becomes 0x17, and '_' (0x5F) stays above 'Z'
    // (0x5A).
    return c.unicode() & ~0x20u;
}

bool SpellsWord(QStringView identifier, QLatin1StringView word)
{
    if (identifier.size() != word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (CapitalOrNone(identifier.data()[i]) != char16_t(word.data()[i]))
            return false;
    }
    return true;
}

/// The reserved word that the identifier is, else kw_slovo.
KeyType KindOfIdentifier(QStringView identifier)
{
    // The identifier must not be empty; ReadWord asks only after it has seen a letter.
    const char16_t first = CapitalOrNone(identifier.front());
    if (first < u'A' || first > u'Z')
        return kw_slovo;
    // For "for" the list of F is 1, 8, 26, 30: FUNCTION differs in length, FOR matches, and 8 is
    // kw_FOR. The cast holds only while kReservedWords and KeyType keep the same order.
    for (const int word : kWordsByLetter[first - u'A']) {
        if (word < 0)
            break;
        if (SpellsWord(identifier, kReservedWords[word]))
            return static_cast<KeyType>(word);
    }
    return kw_slovo;
}

bool SameText(QStringView one, QStringView other)
{
    return std::equal(one.begin(), one.end(), other.begin(), other.end());
}

} // namespace

void TPreCompiler::Create()
{
    TTool::Create();
    FElementDivider = "\\";
    FOwnerDivider = "\\\\";
    // Both default dividers begin with a backslash, so adding it once is enough.
    FStarts = kSymbolStarts + "\\";
    FProgressTimer.start();
}

void TPreCompiler::SetSource(const QStringList& lines)
{
    // Shared with the caller's list: every read below is a const one, which leaves it so, where a writable
    // access would copy the whole source first.
    FSource = lines;
    FLine = 0;
    FPos = 1;
    FHold = false;
    // The old view pointed into the lines just replaced. The dividers are not reset here, so those
    // set by an earlier source's directives still hold.
    FOldRes = QStringView();
    FStr = FSource.isEmpty() ? QStringView() : QStringView(FSource.constFirst());
}

// Leaves the position and a held word as they are; Restore sets these itself.
void TPreCompiler::SetLine(int line)
{
    FLine = line;
    if (line >= 0 && line < Lines())
        FStr = FSource.at(line);
}

void TPreCompiler::Restore(Mark mark)
{
    SetLine(mark.line);
    FPos = mark.pos;
    // Without this the next call would give the held word again instead of reading from the mark.
    FHold = false;
}

void TPreCompiler::NewLine()
{
    FPos = 1;
    ++FLine;
    FStr = FLine < Lines() ? QStringView(FSource.at(FLine)) : QStringView();
}

bool TPreCompiler::StandsAt(int position, const QString& text) const
{
    // An empty text would count as a prefix of any line, so it is ruled out first.
    return !text.isEmpty() && FStr.mid(position - 1).startsWith(text);
}

QChar TPreCompiler::StopLetter() const
{
    return At(FPos);
}

void TPreCompiler::Fail(int number, int position, const QString& toAdd) const
{
    throw TCompilerError::CreatePos(number, FLine, position, toAdd);
}

bool TPreCompiler::SkipPast(const QString& end)
{
    for (;;) {
        const int found = FStr.indexOf(end, FPos - 1);
        if (found >= 0) {
            // The index found is zero-based and FPos one-based, hence the 1. In "a*)b" the end
            // "*)" is found at 1, and FPos becomes 4, the place of "b".
            FPos = found + int(end.size()) + 1;
            return true;
        }
        if (FLine + 1 >= Lines()) {
            // Standing behind the last line makes Skip report the end of the source on its next
            // round.
            FPos = int(FStr.size()) + 1;
            return false;
        }
        NewLine();
    }
}

void TPreCompiler::SkipBrace()
{
    // A dollar sign right after the brace always means a directive, so an unknown word there is an
    // error and not a comment.
    if (At(FPos) != u'$') {
        SkipPast("}");
        return;
    }
    ++FPos;
    const int wordStart = FPos;
    while (IsLetter(At(FPos)) || IsDigit(At(FPos)))
        ++FPos;
    const QString word = FStr.mid(wordStart - 1, FPos - wordStart).toString().toUpper();
    const bool element = word == "ELEMENTDIVIDER";
    if (!element && word != "OWNERDIVIDER")
        Fail(1, wordStart, "identifikátor");
    while (At(FPos) == u' ')
        ++FPos;
    // The divider must stand on the same line as the directive's word.
    if (FPos > FStr.size())
        Fail(1, FPos, "identifikátor");
    const int dividerStart = FPos;
    if (!kDividerCharacters.contains(At(FPos)))
        Fail(20, FPos, At(FPos));
    while (FPos <= FStr.size() && At(FPos) != u' ' && At(FPos) != u'}')
        ++FPos;
    const QString divider = FStr.mid(dividerStart - 1, FPos - dividerStart).toString();
    const int pos = FPos;
    // SetDivider reports its errors at FPos, so this points them at the divider's first character.
    // The position behind the divider is put back afterwards for the search for the closing brace.
    FPos = dividerStart;
    if (element)
        SetElementDivider(divider);
    else
        SetOwnerDivider(divider);
    FPos = pos;
    SkipPast("}");
}

bool TPreCompiler::Skip()
{
    for (;;) {
        if (FPos > FStr.size()) {
            // FLine stays on the last line instead of moving past it, so the end of the source is
            // reported there. An empty source ends here too.
            if (FLine + 1 >= Lines())
                return false;
            NewLine();
            continue;
        }
        const QChar c = At(FPos);
        if (c == u' ') {
            ++FPos;
            continue;
        }
        const QChar next = At(FPos + 1);
        if (c == u'(' && next == u'*') {
            // Both characters are passed before the search, so that "(*)" does not close itself
            // with its own star.
            FPos += 2;
            if (!SkipPast("*)"))
                return false;
        } else if (c == u'/' && next == u'/') {
            FPos = int(FStr.size()) + 1;
        } else if (c == u'{') {
            ++FPos;
            SkipBrace();
        } else {
            return true;
        }
    }
}

void TPreCompiler::ShowProgressNow()
{
    // Long sources keep the window alive, but messages for every word would cost more than the words, and
    // so would asking the clock at every word.
    FWordsSinceClock = 0;
    // The clock is asked once in 64 words, and progress is shown at most every 100 ms. An early
    // return leaves the timer running, so short intervals add up.
    if (FProgressTimer.elapsed() < 100)
        return;
    FProgressTimer.restart();
    SetProgressText("Line no." + QString::number(FLine));
    SetProgress(FLine);
    Pump();
}

// Writes to the caller's string only when the text differs, so that a repeated word costs no copy.
KeyType TPreCompiler::GiveNextWord(QString& res)
{
    const KeyType kind = NextWord();
    const QStringView text = LastWord();
    if (text.isEmpty())
        res.clear();
    else if (!SameText(res, text))
        CopyInto(res, text);
    return kind;
}

KeyType TPreCompiler::NextWord()
{
    if (FHold) {
        FHold = false;
        return FOldKey;
    }
    const bool more = Skip();
    // Taken after the skipping, which may have moved to a later line, and before ReadWord moves
    // FPos.
    FRealLine = FLine;
    FRealPos = FPos;
    ShowProgress();
    FOldKey = more ? ReadWord() : kw_eof;
    // A word lies within one line, so its text is simply what FPos has passed. For a string that
    // includes both quotes.
    FOldRes = more ? QStringView(FStr.data() + FRealPos - 1, FPos - FRealPos) : QStringView();
    return FOldKey;
}

KeyType TPreCompiler::ReadWord()
{
    const int start = FPos;
    const QChar c = At(FPos);
    if (c == u'"' || c == u'\'') {
        // FPos, one-based, is also the zero-based index of the character after the opening quote.
        // For 'ab' at position 1 the closing quote is found at 3 and FPos becomes 5. There is no
        // escape: the next quote of the same sort ends the string, which cannot run on to another
        // line.
        const int end = FStr.indexOf(c, FPos);
        if (end < 0)
            Fail(16, int(FStr.size()) + 1);
        FPos = end + 2;
        return kw_retezec;
    }
    if (IsDigit(c)) {
        // A point or an exponent letter must be followed by a digit.
        const auto digits = [this] {
            if (!IsDigit(At(FPos)))
                Fail(1, FPos, "celé číslo");
            while (IsDigit(At(FPos)))
                ++FPos;
        };
        bool decimal = false;
        digits();
        if (At(FPos) == u'.') {
            ++FPos;
            digits();
            decimal = true;
        }
        if (At(FPos) == u'e' || At(FPos) == u'E') {
            ++FPos;
            if (At(FPos) == u'+' || At(FPos) == u'-')
                ++FPos;
            digits();
            decimal = true;
        }
        // 12 is a kw_celecislo, while 1.5 and 1e-3 are each a kw_cislo. A leading sign is not part
        // of the number but a word of its own.
        return decimal ? kw_cislo : kw_celecislo;
    }
    if (IsLetter(c)) {
        while (IsLetter(At(FPos)) || IsDigit(At(FPos)))
            ++FPos;
        return KindOfIdentifier(FStr.mid(start - 1, FPos - start));
    }
    return ReadSymbol();
}

KeyType TPreCompiler::ReadSymbol()
{
    const QChar c = At(FPos);
    const auto take = [&](int length, KeyType kind) {
        FPos += length;
        return kind;
    };

    // No divider begins with a character of the fixed symbols, so these are told apart first.
    const QChar next = At(FPos + 1);
    if (c == u':')
        return next == u'=' ? take(2, kw_assign) : take(1, kw_dvojtecka);
    if (c == u'>')
        return next == u'=' ? take(2, kw_vetsirovno) : take(1, kw_vetsi);
    if (c == u'<') {
        if (next == u'=')
            return take(2, kw_mensirovno);
        return next == u'>' ? take(2, kw_ruzne) : take(1, kw_mensi);
    }
    // The kinds from kw_tecka on follow the order of kSingle: "+" is at 4, and kw_tecka + 4 is
    // kw_plus.
    if (const size_t single = kSingle.find(c.unicode()); single != kSingle.npos)
        return take(1, static_cast<KeyType>(kw_tecka + single));

    // Else only a divider may stand here.
    if (!FStarts.contains(c))
        Fail(3, FPos);
    const bool beginsOwner = c == FOwnerDivider.at(0);
    const bool beginsElement = c == FElementDivider.at(0);
    // The owner divider with a bracket right behind it is one word, bracket included, and goes
    // before the plain dividers.
    if (beginsOwner && StandsAt(FPos, FOwnerDivider) && At(FPos + int(FOwnerDivider.size())) == u'[')
        return take(int(FOwnerDivider.size()) + 1, kw_OwnerByNumber);
    const bool owner = beginsOwner && StandsAt(FPos, FOwnerDivider);
    const bool element = beginsElement && StandsAt(FPos, FElementDivider);
    // When both dividers match, the longer one wins. With the defaults, two backslashes are one
    // owner divider and not two element dividers. Equal lengths cannot both match, as SetDivider
    // refuses equal texts.
    if (owner && (!element || FOwnerDivider.size() > FElementDivider.size()))
        return take(int(FOwnerDivider.size()), kw_OwnerDivider);
    if (element)
        return take(int(FElementDivider.size()), kw_ElementDivider);
    // Reached when only the beginning of a divider stands here, such as a single "&" where the
    // divider is "&&".
    Fail(3, FPos);
}

// All checks come before the first change, so a refused text leaves the dividers and FStarts as
// they were.
void TPreCompiler::SetDivider(QString& divider, const QString& other, const QString& text)
{
    if (text == other)
        Fail(19, FPos);
    if (text.isEmpty())
        Fail(20, FPos);
    for (QChar c : text) {
        if (!kDividerCharacters.contains(c))
            Fail(20, FPos, c);
    }
    FStarts.remove(divider.front());
    divider = text;
    FStarts.append(divider.front());
    // The removal takes out every occurrence of the old first character, which the other divider
    // may share, so that one is added again. Duplicates do no harm, since FStarts is only asked
    // whether it contains a character.
    FStarts.append(other.front());
}

void TPreCompiler::SetElementDivider(const QString& divider)
{
    SetDivider(FElementDivider, FOwnerDivider, divider);
}

void TPreCompiler::SetOwnerDivider(const QString& divider)
{
    SetDivider(FOwnerDivider, FElementDivider, divider);
}

KIB_PUBLISH(TPreCompiler, "T_Compil")
{
    p.Computed("Line", &TPreCompiler::Line);
    p.Computed("Pos", &TPreCompiler::Pos);
    p.Computed("RealLine", &TPreCompiler::RealLine);
    p.Computed("RealPos", &TPreCompiler::RealPos);
}

} // namespace kib
