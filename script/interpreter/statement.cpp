/*
 * Classifies a script line by its first word and parses the rest as that kind requires: a
 * condition, a loop head, a function head or an ordinary line. What follows "//" is cut off before
 * that. The cache keeps one parsed statement per row and parses again only when the row's text has
 * changed. A line run on its own goes round the classification and straight to the ordinary line
 * parser, with a single cached entry.
 */
#include "script/interpreter/statement.h"

#include "platform/core/numbers.h"
#include "script/interpreter/word_table.h"

namespace kib::ryn {
namespace {

using Kind = Statement::Kind;

constexpr WordEntry<Kind> kKeywords[] = {
    {u"FUNCTION", Kind::Function}, {u"IF", Kind::If},       {u"ELSE", Kind::Else},
    {u"FOR", Kind::For},           {u"WHILE", Kind::While}, {u"REPEAT", Kind::Repeat},
    {u"UNTIL", Kind::Until},       {u"END", Kind::End},     {u"BREAK", Kind::Break},
    {u"CONTINUE", Kind::Continue}, {u"EXIT", Kind::Exit}};

// Cuts words off the front of a text it only views, so that text must outlive the reader. The
// character that ended a word stays in the rest, where Take can find it.
class WordReader {
public:
    explicit WordReader(QStringView text) : rest_(text) {}

    QStringView FirstWord() { return Word(u" \t."); }
    // Ends at "(" and "=" too, so "i=1" gives "i" and "Sum(a)" gives "Sum".
    QStringView NextWord() { return Word(u" \t(.="); }
    QStringView Rest() const { return rest_; }

    /// Takes the character if it is the next one after blanks.
    bool Take(QChar c)
    {
        SkipBlanks();
        if (!rest_.startsWith(c))
            return false;
        rest_ = rest_.mid(1);
        return true;
    }

private:
    void SkipBlanks()
    {
        while (rest_.startsWith(u' ') || rest_.startsWith(u'\t'))
            rest_ = rest_.mid(1);
    }

    QStringView Word(QStringView ends)
    {
        SkipBlanks();
        // When the rest begins with an end character the word is empty and nothing is consumed;
        // "FOR = 1" thus has no variable name.
        const QStringView word = rest_.left(FindAnyOf(rest_, ends));
        rest_ = rest_.mid(word.size());
        return word;
    }

    QStringView rest_;
};

/// Tabs around a condition are layout. A blank condition stays blank: it is an error, an empty one is false.
LazyExpression Condition(QStringView text)
{
    return LazyExpression((text.trimmed().isEmpty() ? text : text.trimmed()).toString());
}

/// Reads one of two words that give a loop its direction.
void ReadDirection(WordReader& words, const QString& forward, const QString& backward, ForHead& head)
{
    const QString word = words.NextWord().toString().toUpper();
    head.forward = word == forward;
    // With neither word present the loop is left as backward and the error is set.
    if (!head.forward && word != backward)
        head.error = "Cyklus FOR, chybí " + forward + "|" + backward;
    head.rest = words.Rest().trimmed().toString();
}

ForHead ParseForHead(WordReader& words)
{
    ForHead head;
    head.variable = VariableSlot(words.NextWord().toString());
    if (head.variable.Name().isEmpty()) {
        head.error = "Cyklus FOR, chybí proměnná";
        return head;
    }
    head.numeric = words.Take(u'=');
    if (head.numeric) {
        const QString start = words.NextWord().toString();
        // A start that is no integer becomes 0, and so does one beyond the range, which the check
        // below tells apart and reports.
        head.start = StrToIntDef(start, 0);
        ReadDirection(words, "TO", "DOWNTO", head);
        if (IsWholeBeyondInteger(start))
            head.error = "Cyklus FOR, začátek " + start + " je mimo rozsah INTEGER";
        // The braces make ParseSide take the end value for an expression. A bare "n + 1" would be
        // read as a path with the single name "n + 1".
        head.side = ParseSide(head.rest.startsWith(u'{') ? head.rest : "{" + head.rest + "}");
    } else {
        ReadDirection(words, "IN", "OUT", head);
        head.side = ParseSide(head.rest);
    }
    return head;
}

std::optional<QString> BetweenBrackets(const QString& text)
{
    const qsizetype opening = text.indexOf(u'(');
    const qsizetype closing = text.indexOf(u')');
    // Covers a missing ")" too, as its index is -1. "Sum(a, b)" gives "a, b", and "F()" gives an
    // empty text, not nothing.
    if (opening < 0 || closing < opening)
        return std::nullopt;
    return text.mid(opening + 1, closing - opening - 1);
}

Kind KindOf(QStringView firstWord)
{
    if (firstWord.isEmpty() || firstWord.startsWith(u';'))
        return Kind::Nothing;
    return firstWord.startsWith(u'*') ? Kind::CommentMark : LookUpWord(kKeywords, firstWord, Kind::Ordinary);
}

Statement ParseStatement(const QString& source)
{
    Statement statement;
    statement.source = source;
    // Without "//" the index is -1, for which left() keeps the whole text.
    statement.text = source.left(source.indexOf("//"));
    WordReader words(statement.text);
    statement.kind = KindOf(words.FirstWord());
    switch (statement.kind) {
    case Kind::Ordinary:
    case Kind::CommentMark:
        statement.line = ParseOrdinaryLine(statement.text);
        break;
    case Kind::Function:
        statement.functionName = words.NextWord().toString();
        statement.parameters = BetweenBrackets(statement.text);
        break;
    case Kind::If:
        // Without THEN the condition stays unset, which is not the same as an empty one.
        if (const qsizetype then = words.Rest().indexOf(u"THEN", 0, Qt::CaseInsensitive); then >= 0)
            statement.condition = Condition(words.Rest().left(then));
        break;
    case Kind::While:
    case Kind::Until:
        statement.condition = Condition(words.Rest());
        break;
    case Kind::For:
        statement.loop = ParseForHead(words);
        break;
    // The remaining kinds are told by their first word alone.
    default:
        break;
    }
    return statement;
}

} // namespace

std::shared_ptr<const Statement> StatementCache::At(int row, const QString& source)
{
    // Rows count from 0. The entries added here are null until their row is first asked for.
    if (row >= std::ssize(statements_))
        statements_.resize(row + 1);
    auto& statement = statements_[row];
    // The test for a shared buffer spares comparing the characters while the script's string is
    // the same one. A replaced statement lives on for callers that still hold its pointer.
    if (!statement || !(statement->source.isSharedWith(source) || statement->source == source))
        statement = std::make_shared<const Statement>(ParseStatement(source));
    return statement;
}

std::shared_ptr<const OrdinaryLine> StatementCache::SingleLine(const QString& source)
{
    // The null test matters for an empty source, which equals the initial singleSource_ before
    // anything has been parsed.
    if (!single_ || singleSource_ != source) {
        single_ = std::make_shared<const OrdinaryLine>(ParseOrdinaryLine(source));
        singleSource_ = source;
    }
    return single_;
}

} // namespace kib::ryn
