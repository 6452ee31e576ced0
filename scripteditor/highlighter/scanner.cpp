/*
 * Splits a script line into coloured tokens and extracts the path from a link token.
 * ScanScriptLine settles whole-line comments itself and hands other lines to a fresh LineScanner,
 * so expression and call flags end with the line and just the block comment state crosses over.
 * The scanner takes one character, lets it choose the token's kind, extends the token and stores
 * it; the flags set by earlier words and signs change how later ones are read.
 */
#include "scripteditor/highlighter/scanner.h"

#include "platform/core/numbers.h"

namespace kib {

namespace {

using enum TtkTokenKind;
using WordKinds = QHash<QString, TtkTokenKind>;

// Words must be in lower case and parted by single spaces, because lookups use lowered text and a
// double space would add an empty word.
WordKinds KindsOf(std::initializer_list<std::pair<TtkTokenKind, QString>> groups)
{
    WordKinds kinds;
    for (const auto& [kind, words] : groups) {
        for (const QString& word : words.split(' '))
            kinds.insert(word, kind);
    }
    return kinds;
}

const WordKinds kKeywords = KindsOf(
    {{tkKey, "activeelement addelement array boolean break call close continue create createelement "
             "createtool datetime doit downto element else end exit findelementbyclass findelementbyname "
             "findelementbyproperty findorcreateelement findownerbyclass findownerbyname float for free "
             "freeall function char if in include input integer maintool objectmodel out repeat self string "
             "then to until var while world"},
     {tkTest, "synedit"}});

const WordKinds kExpressionWords =
    KindsOf({{tkExpressionKeyword, "div mod and or not is containstext startstext endstext match"},
             {tkExpressionFunction, "class round trunc frac odd abs exp ln sqr sqrt cos sin arctan toboolean "
                                    "tointeger tofloat todatetime tostring"},
             {tkExpressionConstant, "nil pi now true false"}});

bool IsBlank(QChar c)
{
    return c <= u' ';
}

bool IsIdentChar(QChar c)
{
    // ASCII only, so a letter such as 'č' ends a word and becomes tkUnknown.
    return c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber());
}

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Accepts bare or quoted text. A string left open at the line end is no link, even if it ends in
// .ryn.
bool IsScriptLink(QStringView text)
{
    text = text.trimmed();
    if (!text.isEmpty() && IsQuote(text.front())) {
        if (text.size() < 2 || text.back() != text.front())
            return false;
        text = text.sliced(1, text.size() - 2).trimmed();
    }
    return text.endsWith(u".ryn", Qt::CaseInsensitive);
}

/// Scans one line that is no comment as a whole.
class LineScanner {
public:
    explicit LineScanner(QStringView line) : line_(line) {}

    std::vector<ScriptToken> Tokens() &&
    {
        // Next() consumes at least one character, so the loop ends and no token is empty.
        while (end_ < line_.size())
            Finish(Next());
        return std::move(tokens_);
    }

private:
    // Yields a null character past the line end. It is in none of the sets given to Accept, which
    // therefore cannot step beyond the line.
    QChar Peek(int ahead = 0) const { return end_ + ahead < line_.size() ? line_[end_ + ahead] : QChar(); }
    QStringView Text() const { return line_.sliced(start_, end_ - start_); }

    bool Accept(QStringView characters)
    {
        const bool found = characters.contains(Peek());
        end_ += found;
        return found;
    }

    template <class Predicate>
    void AcceptWhile(Predicate accepts)
    {
        while (end_ < line_.size() && accepts(line_[end_]))
            ++end_;
    }

    void Finish(TtkTokenKind kind)
    {
        tokens_.push_back({kind, Text()});
        start_ = end_;
    }

    TtkTokenKind Next()
    {
        const QChar first = line_[end_++];
        // Blanks are handled before the call link, so those after the bracket in 'call( a.ryn)'
        // become their own token and inCallLink_ stays set.
        if (IsBlank(first)) {
            AcceptWhile(IsBlank);
            return tkSpace;
        }
        if (inCallLink_ && first != u')')
            return CallLink();
        if (IsQuote(first))
            return String(first);
        if (IsDigit(first))
            return Number();
        return IsIdentChar(first) ? Word() : Sign(first);
    }

    TtkTokenKind Sign(QChar sign)
    {
        switch (sign.unicode()) {
        case u'(':
            // The exchange lets one 'call' mark just the next opening bracket.
            inCallLink_ = std::exchange(afterCall_, false);
            return tkDelimiter;
        case u'{':
        case u'}':
            inExpression_ = sign == u'{';
            return tkExpressionBracket;
        case u'=':
            return inExpression_ ? tkOperator : tkAssignment;
        case u'<':
        case u'>':
            Accept(sign == u'<' ? u"=>" : u"=");
            return tkOperator;
        case u'/':
            if (!Accept(u"/"))
                return inExpression_ ? tkOperator : tkUnknown;
            end_ = line_.size();
            return tkComment;
        default:
            // Both halves of a surrogate pair must share a token: converted to UTF-8 separately,
            // they would not add up to the character's 4 bytes that the highlighter counts.
            if (sign.isHighSurrogate() && Peek().isLowSurrogate())
                ++end_;
            if (QStringView(u"+-*^").contains(sign))
                return tkOperator;
            return QStringView(u"),.:;[\\]").contains(sign) ? tkDelimiter : tkUnknown;
        }
    }

    TtkTokenKind Number()
    {
        AcceptWhile(IsDigit);
        // Looks past the dot before taking it: '1.5' is one number, but in '1.x' the dot is left
        // as a delimiter.
        if (IsDigit(Peek(1)) && Accept(u"."))
            AcceptWhile(IsDigit);
        if (Accept(u"eE")) {
            Accept(u"+-");
            AcceptWhile(IsDigit);
        }
        return tkNumber;
    }

    TtkTokenKind Word()
    {
        AcceptWhile(IsIdentChar);
        const QString word = Text().toString().toLower();
        if (word == u"call")
            afterCall_ = true;
        else if (word == u"then")
            inExpression_ = false;
        else if (word == u"if" || word == u"while" || word == u"until")
            inExpression_ = true;
        // Looked up after the flags change. 'and' is an identifier outside an expression and an
        // expression keyword after 'if'.
        const TtkTokenKind kind = kKeywords.value(word, tkIdentifier);
        return inExpression_ ? kExpressionWords.value(word, kind) : kind;
    }

    /// In 'File=a.ryn' only what follows the equals sign is the link.
    TtkTokenKind String(QChar quote)
    {
        const TtkTokenKind kind = quote == u'"' ? tkString : tkStringAp;
        AcceptWhile([quote](QChar c) { return c != quote; });
        Accept({&quote, 1});
        if (!IsScriptLink(Text()))
            return kind;
        const qsizetype equals = Text().lastIndexOf(u'=');
        if (equals < 0)
            return tkScriptLink;
        // Four characters or fewer leave nothing but the extension, as in 'File=.ryn'.
        if (Text().sliced(equals + 1).chopped(1).trimmed().size() <= 4)
            return kind;
        // Splits the string in two. For 'File=a.ryn' in single quotes, the first token runs
        // through the equals sign and the link keeps the path with the closing quote.
        const qsizetype linkEnd = std::exchange(end_, start_ + equals + 1);
        AcceptWhile(IsBlank);
        Finish(kind);
        end_ = linkEnd;
        return tkScriptLink;
    }

    TtkTokenKind CallLink()
    {
        inCallLink_ = false;
        AcceptWhile([](QChar c) { return c != u')'; });
        return IsScriptLink(Text()) ? tkScriptLink : tkUnknown;
    }

    QStringView line_;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
    bool inExpression_ = false;
    bool afterCall_ = false;
    bool inCallLink_ = false;
    std::vector<ScriptToken> tokens_;
};

} // namespace

std::vector<ScriptToken> ScanScriptLine(QStringView line, TRangeState& range)
{
    if (line.isEmpty())
        return {};
    const qsizetype indent = std::ranges::find_if_not(line, IsBlank) - line.begin();
    const QStringView content = line.sliced(indent);
    // Taken before the toggle below, so the line that closes a block is still coloured as part of
    // it.
    const bool inBlock = range == TRangeState::rsStarComment;
    // A star as the first non-blank character opens a block or closes the open one; stars further
    // on do not count.
    if (content.startsWith(u'*'))
        range = inBlock ? TRangeState::rsUnKnown : TRangeState::rsStarComment;
    else if (!inBlock && !content.startsWith(u';'))
        return LineScanner(line).Tokens();

    if (inBlock || indent == 0)
        return {{tkComment, line}};
    return {{tkSpace, line.first(indent)}, {tkComment, content}};
}

QString ScriptLinkTarget(QStringView token)
{
    token = token.trimmed();
    // The check for a quote or bracket matters: 'nova.ryn' begins and ends with the same letter
    // and would otherwise lose both. A lone closing quote, left when String() splits a token, is
    // dropped by the next branch.
    if (token.size() > 1 && token.front() == (token.back() == u')' ? QChar(u'(') : token.back()) &&
        (IsQuote(token.back()) || token.back() == u')'))
        token = token.sliced(1, token.size() - 2);
    else if (!token.isEmpty() && IsQuote(token.back()))
        token.chop(1);
    return token.trimmed().toString();
}

QStringList ScriptKeywords()
{
    QStringList words = kKeywords.keys() + kExpressionWords.keys();
    // QHash returns its keys in no fixed order.
    words.sort();
    return words;
}

} // namespace kib
