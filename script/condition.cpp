/*
 * Compiles an expression's text into a node tree and evaluates that tree for one element after
 * another. Compile parses, keeps the variable scope and binds the names to it; later evaluations
 * hand the same scope back to the tree. Run as a tool, an operator evaluates for parameter 0 and
 * holds the value element that it shows as output. The creators offer both compile functions as
 * tools.
 */
#include "script/condition.h"

#include "kernel/reflection/publisher.h"
#include "script/expression/expression.h"

namespace kib {

KIB_PUBLISH(TOperator, "T_Oper") {}

KIB_PUBLISH(TCondition, "T_Oper") {}

KIB_PUBLISH(TExpressionCreator, "Creacond")
{
    p.Field("Command", &TExpressionCreator::FCommand);
    p.Field("Vars", &TExpressionCreator::FVars);
    p.Field("LocalVars", &TExpressionCreator::FLocalVars);
}

KIB_PUBLISH(TCondCreator, "Creacond") {}

void TOperator::Compile(const QString& text, const ryn::VariableScope& variables)
{
    root_ = ryn::ParseExpression(text);
    localVariables_ = variables.locals;
    globalVariables_ = variables.globals;
    if (root_)
        root_->Bind(variables);
}

ryn::Operand TOperator::Evaluate(TElement* element)
{
    return root_ ? root_->Evaluate(element, {localVariables_, globalVariables_}) : ryn::Operand();
}

void TOperator::SetParamItem(int index, TElement* element)
{
    // A gap is filled with the same element: index 2 set on an empty list makes 0 and 1 refer to
    // it as well.
    if (index >= std::ssize(parameters_))
        parameters_.resize(index + 1, element);
    parameters_.at(index) = element;
}

TElement* TOperator::GetParamItem(int index) const
{
    return index >= 0 && index < std::ssize(parameters_) ? parameters_[index].Get() : nullptr;
}

void TOperator::DoIt()
{
    // Done first, so that an evaluation that throws leaves no value of the run before.
    CleanData();
    result_ = Result().ToElement();
    SetOutput(result_);
}

void TOperator::CleanData()
{
    result_ = nullptr;
    SetOutput(nullptr);
}

Owned<TCondition> CompileCondition(const QString& text, const ryn::VariableScope& variables)
{
    Owned<TCondition> condition = New<TCondition>();
    condition->SetName("Condition");
    condition->Compile(text, variables);
    return condition;
}

Owned<TOperator> CompileExpression(const QString& text, const ryn::VariableScope& variables)
{
    if (text.isEmpty())
        return nullptr;
    Owned<TOperator> expression = New<TOperator>();
    expression->Compile(text, variables);
    return expression;
}

void TExpressionCreator::DoIt()
{
    SetOutput(CompileExpression(FCommand, {FLocalVars, FVars}).Release());
}

void TCondCreator::DoIt()
{
    SetOutput(CompileCondition(FCommand, {FLocalVars, FVars}).Release());
}

} // namespace kib
