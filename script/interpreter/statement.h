#pragma once

#include "script/interpreter/line_syntax.h"

#include <memory>

namespace kib::ryn {

/// The head of FOR i = 1 TO n, or of FOR e IN path.
struct ForHead {
    QString error; ///< what is missing in it, if anything
    VariableSlot variable;
    bool numeric = false;
    bool forward = true; ///< TO or IN, as against DOWNTO or OUT
    int start = 0;
    QString rest; ///< the end value or the path, as written
    Side side;    ///< the same, parsed
};

/// A line of a script, classified by its first word.
struct Statement {
    enum class Kind {
        Nothing, ///< empty, or a line comment
        CommentMark,
        Ordinary,
        Function,
        If,
        Else,
        For,
        While,
        Repeat,
        Until,
        End,
        Break,
        Continue,
        Exit
    };

    Kind kind = Kind::Nothing;
    QString source;
    QString text;                            ///< without what follows "//"
    OrdinaryLine line;                       ///< Ordinary, and CommentMark, which also runs when it closes
    std::optional<LazyExpression> condition; ///< While, Until, and If unless THEN is missing
    ForHead loop;
    QString functionName;
    std::optional<QString> parameters; ///< nothing when the brackets are missing or swapped
};

/// The parsed lines of one script. An entry is dropped as soon as its line reads differently.
class StatementCache {
public:
    std::shared_ptr<const Statement> At(int row, const QString& source);
    /// A line that is run on its own, in which nothing is a comment or a flow statement.
    std::shared_ptr<const OrdinaryLine> SingleLine(const QString& source);

private:
    QString singleSource_;
    std::shared_ptr<const OrdinaryLine> single_;
    std::vector<std::shared_ptr<const Statement>> statements_;
};

} // namespace kib::ryn
