#pragma once

#include "script/expression/operand.h"
#include "script/expression/scanner.h"
#include "script/expression/variables.h"

#include <memory>

/// The nodes of a parsed expression.
namespace kib::ryn {

class Node {
public:
    virtual ~Node() = default;

    /// Fixes which names are variables, and what time NOW is.
    virtual void Bind(const VariableScope& /*scope*/) {}
    /// Other names are read from the element; a dotted path may also start at a variable of the scope.
    virtual Operand Evaluate(TElement* element, const VariableScope& scope) = 0;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr MakeConstant(Operand value);
NodePtr MakeNow();
/// A variable, a property, or a dotted path to one.
NodePtr MakeName(const QString& word);
/// CLASS, ANCESTOR or EXISTSPROP.
NodePtr MakeClassTest(TKeyWord test, const QString& name);
NodePtr MakeUnary(TKeyWord operation, NodePtr operand, NodePtr format = nullptr);
NodePtr MakeBinary(TKeyWord operation, NodePtr first, NodePtr second);

} // namespace kib::ryn
