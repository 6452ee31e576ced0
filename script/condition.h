#pragma once

#include "kernel/technology.h"
#include "script/expression/nodes.h"
#include "script/expression/syntax_error.h"

namespace kib {

/// A compiled expression, to be evaluated for any number of elements. Which of its names are variables, and
/// the time that NOW gives, were fixed when it was built.
class TOperator : public TTechnology {
    KIB_CLASS(TOperator, TTechnology)

public:
    /// Throws SyntaxExcept. An empty text never has a result.
    void Compile(const QString& text, const ryn::VariableScope& variables = {});

    /// The value, with names read from the element. Arithmetic errors throw.
    ryn::Operand Evaluate(TElement* element);

    /// Parameter 0, the only one that names refer to, is the element for DoIt and IsTrue.
    void SetParamItem(int index, TElement* element);
    TElement* GetParamItem(int index) const;
    /// The output becomes a typed value element, or none. It lasts until CleanData or the next run.
    void DoIt() override;
    void CleanData();

protected:
    virtual ryn::Operand Result() { return Evaluate(GetParamItem(0)); }

private:
    ryn::NodePtr root_;
    Ref<TEntity> localVariables_;
    Ref<TEntity> globalVariables_;
    std::vector<Ref<TElement>> parameters_;
    Owned<TElement> result_;
};

/// A compiled condition. Anything but the Boolean true counts as false.
class TCondition : public TOperator {
    KIB_CLASS(TCondition, TOperator)

public:
    bool IsTrueFor(TElement* element) { return Evaluate(element).IsTrue(); }
    bool IsTrue() { return IsTrueFor(GetParamItem(0)); }

protected:
    ryn::Operand Result() override { return ryn::Operand::Boolean(IsTrue()); }
};

/// Throws SyntaxExcept. The condition of an empty text is always false.
Owned<TCondition> CompileCondition(const QString& text, const ryn::VariableScope& variables = {});
/// Throws SyntaxExcept. Null for an empty text.
Owned<TOperator> CompileExpression(const QString& text, const ryn::VariableScope& variables = {});

/// CompileExpression as a tool. Whoever runs it takes the output and frees it.
class TExpressionCreator : public TTool {
    KIB_CLASS(TExpressionCreator, TTool)

public:
    void DoIt() override;

    QString FCommand;
    Ref<TEntity> FVars;
    Ref<TEntity> FLocalVars;
};

/// CompileCondition as a tool.
class TCondCreator : public TExpressionCreator {
    KIB_CLASS(TCondCreator, TExpressionCreator)

public:
    void DoIt() override;
};

} // namespace kib
