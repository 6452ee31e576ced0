#pragma once

#include "kernel/reflection/class_info.h"
#include "script/command_line.h"
#include "script/interpreter/statement.h"

namespace kib::ryn {

/// Where one side of a line has led: to an object and perhaps a property of it, a constant or a variable.
struct TPropertyInfo {
    Ref<Object> element;
    /// Every element of the entity is meant, not the entity.
    bool list = false;
    /// `propertyName` holds the constant's text.
    bool isConstant = false;
    bool isVariable = false;
    Ref<TTypeElement> variable;
    QString propertyName;

    void SetConstant(QString text);
    void SetVariable(TTypeElement& found);
    /// Whether the side stands for its element, not for a value.
    bool IsElement() const;
};

/// Runs the ordinary lines of one interpreter. A line can free anything, the interpreter included, so it
/// is reached through Self() each time.
class LineRunner {
public:
    /// Ends the run quietly. Thrown by Self().
    struct InterpreterFreed {};

    explicit LineRunner(TCommandLine& interpreter) : interpreter_(&interpreter) {}

    TCommandLine& Self() const;

    /// Makes that line of the script the current one, and answers it parsed.
    std::shared_ptr<const Statement> EnterLine(int row);
    /// Runs the interpreter's Line as it stands, with no regard to comments and flow statements.
    void RunSingleLine();
    void InterpretLine(const OrdinaryLine& line);

    /// Follows the path, running the commands and calls in it.
    TPropertyInfo Resolve(const Side& side);
    Operand Compute(const LazyExpression& expression);
    /// The side's value as text.
    static QString Evaluate(const TPropertyInfo& info);

private:
    void TakeStep(const Step& step, bool first, TPropertyInfo& info);
    void TakeName(const Step& step, bool first, TPropertyInfo& info);
    void Descend(const Step& step, bool first, TPropertyInfo& info);
    void Declare(const Step& step, TPropertyInfo& info);
    TTypeElement* FindVariable(const VariableSlot& slot);

    void EvaluateResult(const TPropertyInfo& info);
    void AssignActiveElement(const TPropertyInfo& right);
    void Assign(const TPropertyInfo& left, const TPropertyInfo& right);
    void AssignVariable(TTypeElement& variable, const TPropertyInfo& right);
    void ReportLine(const QString& message, ScriptError code);

    // In calls.cpp.
    void RunCommand(const Step& call, TPropertyInfo& info);
    void RunElementCommand(const Step& call, TPropertyInfo& info);
    void RunFile(const QString& path, bool shareScope);
    void RunTool(TTool& tool);
    void CallByName(const Step& call, TPropertyInfo& info);
    void CallFunction(TCommandLine& function, const Step& call, TPropertyInfo& info);
    void CallTool(const ClassInfo& toolClass, const Step& call, TPropertyInfo& info);
    void CallMethod(const MethodInfo& method, const Step& call, TPropertyInfo& info);
    void Prepare(TTool& runner, const TPropertyInfo& info);
    QString ArgumentText(const Argument& argument);

    Ref<TCommandLine> interpreter_;
};

} // namespace kib::ryn
