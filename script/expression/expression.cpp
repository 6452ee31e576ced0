/*
 * Turns the text of an expression into a tree of nodes and evaluates it. Parser splits a text at
 * its binary operators, reads each operand by its first character, and calls itself for brackets,
 * signs and arguments. The depth it counts on the way limits both its own recursion and the height
 * of the tree. LazyExpression keeps the tree after the first evaluation and binds it again before
 * each one.
 */
#include "script/expression/expression.h"

#include "platform/core/numbers.h"
#include "platform/core/scoped_value.h"
#include "script/expression/operators.h"
#include "script/expression/syntax_error.h"

#include <numbers>

namespace kib::ryn {
namespace {

/// Each operator of a chain is one level deeper; this keeps parsing and evaluating within the stack.
constexpr int kMaxDepth = 2000;

// The error is placed at the first character of the rest that is not blank.
void ExpectNothing(Snippet rest, const char* message = "Chyba v syntaxi")
{
    if (!rest.IsBlank())
        rest.Skip().FailAtStart(message);
}

// The number must fill the whole snippet. The sign goes straight into the constant, so "-5" needs
// no node for the minus.
NodePtr ParseNumber(Snippet snippet, double sign)
{
    const auto [digits, rest] = ReadNumString(snippet);
    const std::optional<double> value = TryStrToFloat(digits.text, u'.');
    if (!value)
        digits.FailAtStart("Chybna hodnota");
    ExpectNothing(rest, "Chyba v sytaxi");
    return MakeConstant(Operand::Number(sign * *value));
}

/// The bracketed argument that must follow a function's word at once, and end the text.
Snippet ReadArgument(Snippet afterWord)
{
    const auto [argument, rest] = ReadBrackets(afterWord);
    ExpectNothing(rest);
    return argument;
}

/// Splits a text at its loosest operator and goes on with both sides.
class Parser {
public:
    explicit Parser(ModVysReading modVys) : modVys_(modVys) {}

    NodePtr Parse(Snippet snippet)
    {
        // The loop below overwrites depth_, so the caller's depth comes back only through this
        // guard.
        const ScopedValue deeper(depth_, depth_ + 1);
        if (depth_ > kMaxDepth)
            snippet.FailAtStart("Výraz je příliš složitý");
        if (snippet.IsBlank())
            snippet.FailAtStart("Ocekavam vyraz");
        const std::vector<BinarySplit> splits = FindBinaryOperators(snippet, modVys_);
        if (splits.empty())
            return ParseOperand(snippet.Skip());
        // The text splits at its rightmost operator, and each left part again at its own, one level deeper;
        // the parts are checked and read in the order of that descent.
        const int depth = depth_;
        // For "a - b - c" splits[0] has "a" on the left and "b" on the right, and splits[1] has "a
        // - b" and "c". With three operators at depth 1 the levels from the rightmost to the
        // leftmost are 1, 2 and 3.
        const auto last = static_cast<int>(splits.size()) - 1;
        const auto levelOf = [&](int split) { return depth + last - split; };
        for (int split = last; split >= 0; --split) {
            if (levelOf(split) > kMaxDepth)
                snippet.FailAtStart("Výraz je příliš složitý");
            // The error goes to the end of the text in which the operator stands last: the whole
            // snippet for the rightmost, else the left part of the next split.
            if (splits[split].right.text.isEmpty())
                (split == last ? snippet : splits[split + 1].left).FailAtEnd("Ocekavam vyraz");
        }
        depth_ = levelOf(0);
        // Builds from the leftmost operand outwards, which gives (a - b) - c. A loop takes the
        // place of recursion into the left parts, while depth_ still counts them.
        NodePtr node = Parse(splits[0].left);
        for (int split = 0; split <= last; ++split) {
            depth_ = levelOf(split);
            node = MakeBinary(splits[split].operation, std::move(node), Parse(splits[split].right));
        }
        return node;
    }

private:
    NodePtr ParseOperand(Snippet snippet)
    {
        // Parse has refused blank text and skipped leading spaces, so there is a first character.
        const QChar first = snippet.text.front();
        if (first == u'\'') {
            const auto [text, rest] = ReadQuotedText(snippet);
            ExpectNothing(rest);
            return MakeConstant(Operand::String(text.text.toString()));
        }
        if (first == u'(')
            return Parse(ReadBrackets(snippet).head);
        if (first == u'+' || first == u'-')
            return ParseSigned(snippet.From(1).Skip(), first == u'-');
        if (IsDigit(first))
            return ParseNumber(snippet, 1);
        if (!IsLetter(first) && first != u'_')
            snippet.FailAtStart("Nesmyslny znak");
        return ParseWord(ReadWord(snippet));
    }

    NodePtr ParseSigned(Snippet rest, bool negative)
    {
        if (rest.text.isEmpty())
            rest.FailAtEnd("Ocekavam vyraz");
        // A sign before quoted text is refused here, while other operands are left to Parse.
        if (rest.StartsWith(u'\''))
            rest.FailAtStart("Vyraz nema smysl");
        if (!negative)
            return Parse(rest);
        return IsDigit(rest.text.front()) ? ParseNumber(rest, -1)
                                          : MakeUnary(TKeyWord::Subtract, Parse(rest));
    }

    NodePtr ParseWord(const Split& split)
    {
        using enum TKeyWord;
        const auto& [word, rest] = split;
        const TKeyWord keyWord = GetKeyWord(word.text);
        switch (keyWord) {
        case Class:
        case Ancestor:
        case ExistsProp:
            // The argument is passed on as plain text and not parsed as an expression.
            return MakeClassTest(keyWord, ReadArgument(rest).text.toString());
        case Not:
            return ParseNegations(rest);
        case Nil:
            return MakeConstant(Operand::Pointer(nullptr));
        case Pi:
            return MakeConstant(Operand::Float(std::numbers::pi));
        case TKeyWord::Now:
            return MakeNow();
        case True:
        case False:
            return MakeConstant(Operand::Boolean(keyWord == True));
        default:
            break;
        }
        // On its own, ODD is the number of the compartment.
        if (IsFunctionWord(keyWord) && !(keyWord == Odd && rest.IsBlank()))
            return ParseFunction(keyWord, ReadArgument(rest));
        ExpectNothing(rest);
        // Upper case makes names that differ only in case the same.
        return MakeName(word.text.toString().toUpper());
    }

    /// What follows a NOT, with the NOTs that follow it at once: each is one level deeper, found by one walk
    /// rather than by a search of the whole rest for operators at each of them.
    NodePtr ParseNegations(Snippet rest)
    {
        const int depth = depth_;
        int count = 1;
        for (;; ++count) {
            if (depth + count > kMaxDepth)
                rest.FailAtStart("Výraz je příliš složitý");
            // For "NOT NOT a" the first round finds another NOT and moves rest behind it. The
            // second finds "a" and stops with count at 2, so the operand is wrapped twice.
            const Snippet next = rest.Skip();
            if (next.text.isEmpty() || !IsLetter(next.text.front()))
                break;
            const Split word = ReadWord(next);
            if (GetKeyWord(word.head.text) != TKeyWord::Not)
                break;
            rest = word.rest;
        }
        // Parse adds the last level itself, hence count - 1.
        depth_ = depth + count - 1;
        NodePtr node = Parse(rest);
        depth_ = depth;
        for (; count > 0; --count)
            node = MakeUnary(TKeyWord::Not, std::move(node));
        return node;
    }

    NodePtr ParseFunction(TKeyWord function, Snippet argument)
    {
        const bool takesFormat = function == TKeyWord::ToString || function == TKeyWord::ToDateTime;
        // Only these two functions may have a second argument, the format. Without one the whole
        // argument is parsed as a single operand.
        const std::optional<Split> pair = takesFormat ? ReadParamsSkipApos(argument) : std::nullopt;
        if (!pair)
            return MakeUnary(function, Parse(argument));
        // A statement of its own, because C++ does not fix the order in which call arguments are
        // evaluated, and errors in the first argument should come first.
        NodePtr operand = Parse(pair->head);
        return MakeUnary(function, std::move(operand), Parse(pair->rest));
    }

    ModVysReading modVys_;
    int depth_ = 0;
};

} // namespace

NodePtr ParseExpression(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    // Found once and used by both readings through a pointer, so it must outlive the parsers.
    const BracketPairs brackets(text);
    try {
        return Parser(ModVysReading::Operator).Parse({text, 0, &brackets});
    } catch (const SyntaxExcept&) {
        // Only a text with MOD_VYS can read differently the second time, as a name. If that fails
        // too, the second error is the one that reaches the caller.
        if (!text.contains("MOD_VYS", Qt::CaseInsensitive))
            throw;
    }
    return Parser(ModVysReading::Name).Parse({text, 0, &brackets});
}

Operand LazyExpression::Evaluate(TElement* element, const VariableScope& scope) const
{
    // A syntax error leaves root_ null, so the next evaluation parses again and throws again. An
    // empty text also stays null and gives an empty operand.
    if (!root_)
        root_ = ParseExpression(text_);
    if (!root_)
        return {};
    root_->Bind(scope);
    return root_->Evaluate(element, scope);
}

} // namespace kib::ryn
