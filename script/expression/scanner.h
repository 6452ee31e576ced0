#pragma once

#include "platform/core/numbers.h"

#include <QString>

#include <optional>
#include <vector>

/// The lexical layer of the condition and expression language. All errors are SyntaxExcept.
namespace kib::ryn {

enum class TKeyWord {
    None,
    Match,
    ContainsText,
    StartsText,
    EndsText,
    FindToLevel,
    Class,
    Ancestor,
    ExistsProp,
    Round,
    Trunc,
    Cos,
    Sin,
    ArcTan,
    Exp,
    Frac,
    Ln,
    Sqr,
    Sqrt,
    Odd,
    Abs,
    Not,
    And,
    Or,
    Mod,
    Div,
    Smaller,
    Greater,
    Equal,
    SmallerOrEqual,
    GreaterOrEqual,
    NotEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    ToBoolean,
    ToChar,
    ToByte,
    ToFloat,
    ToString,
    ToInteger,
    ToDateTime,
    Is,
    Nil,
    Pi,
    Now,
    True,
    False
};

/// The keyword that the word spells in any letter case, or None.
TKeyWord GetKeyWord(QStringView word);

/// Where each "(" of an expression's whole text is closed, found in one walk, so that stepping over a
/// bracketed group costs the same however long the group is and however deep it lies.
class BracketPairs {
public:
    explicit BracketPairs(QStringView text);

    /// The offset of the ")" that closes the "(" at `open`, or -1 when the text does not close it.
    qsizetype ClosingOf(qsizetype open) const;

private:
    std::vector<qsizetype> opens_;
    std::vector<qsizetype> closes_;
};

/// A piece of an expression that knows its place, so that errors point into the whole text.
struct Snippet {
    QStringView text;
    qsizetype offset = 0;
    /// Those of the whole text.
    const BracketPairs* brackets = nullptr;

    Snippet Left(qsizetype count) const { return {text.left(count), offset, brackets}; }
    Snippet From(qsizetype index) const { return {text.mid(index), offset + index, brackets}; }
    bool StartsWith(char16_t c) const { return text.startsWith(c); }

    /// Without the leading spaces. A tab is no blank in this language.
    Snippet Skip() const;
    bool IsBlank() const { return Skip().text.isEmpty(); }

    [[noreturn]] void FailAtStart(const char* message) const;
    [[noreturn]] void FailAtEnd(const char* message) const;
};

/// What a reader took from the start of a snippet, and what follows it.
struct Split {
    Snippet head;
    Snippet rest;
};

/// An ASCII letter or the at sign.
bool IsLetter(QChar c);

/// Letters, digits, underscores and full stops: a dotted path is one word.
Split ReadWord(Snippet snippet);
/// Digits and full stops.
Split ReadNumString(Snippet snippet);
/// The text between single quotes; the snippet must start with the opening one. There is no escape.
Split ReadQuotedText(Snippet snippet);
/// The text between "(" and its ")". Brackets inside quotes count too.
Split ReadBrackets(Snippet snippet);
/// Two arguments split at the first comma outside quotes and brackets. Nothing for one argument.
std::optional<Split> ReadParamsSkipApos(Snippet arguments);

/// MOD_VYS is both the property "model height" and the operator MOD followed by the name _VYS.
enum class ModVysReading { Operator, Name };

struct BinarySplit {
    Snippet left;
    TKeyWord operation;
    Snippet right;
};

/// Every operator of the loosest level outside quotes and brackets, from the left; empty when there is none.
/// From the loosest: AND OR; the comparisons; the text operators with MOD, DIV and IS; plus and minus; * / ^.
/// The last split is at the rightmost operator, and each one before it is the rightmost of the one's left
/// part, so that its right part ends where the next operator starts. One walk finds them all.
std::vector<BinarySplit> FindBinaryOperators(Snippet snippet, ModVysReading modVys);

} // namespace kib::ryn
