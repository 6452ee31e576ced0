#pragma once

#include "script/expression/nodes.h"

namespace kib::ryn {

/// The tree of an expression or a condition, not yet bound; null for an empty text. Throws SyntaxExcept.
NodePtr ParseExpression(const QString& text);

/// An expression in a script line: parsed when it is first reached, and bound anew each time.
class LazyExpression {
public:
    explicit LazyExpression(QString text) : text_(std::move(text)) {}

    const QString& Text() const { return text_; }
    Operand Evaluate(TElement* element, const VariableScope& scope) const;

private:
    QString text_;
    mutable NodePtr root_;
};

} // namespace kib::ryn
