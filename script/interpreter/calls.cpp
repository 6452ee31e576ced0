// What a name before a bracket does: the built-in commands, script functions, tools and methods.

#include "script/interpreter/line_runner.h"

#include "kernel/class_registry.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "script/expression/name_lookup.h"

namespace kib::ryn {
namespace {

/// An argument as written. A missing second one is the first again.
QString LiteralArgument(const Step& call, size_t index)
{
    // With one argument, index 1 becomes min(1, 0) = 0, so Command::Create names the new element
    // by its class word. With no arguments the text is empty.
    return call.arguments.empty() ? QString()
                                  : call.arguments[std::min(index, call.arguments.size() - 1)].text;
}

const ClassInfo& ClassArgument(const Step& call)
{
    return FindZarnoClass(CheckClassName(LiteralArgument(call, 0)));
}

template <class T>
T& Required(const TPropertyInfo& info, const Step& call, const QString& kind)
{
    auto* element = As<T>(info.element.Get());
    if (!element)
        throw Error("Objekt na pozici " + QString::number(call.bracketPosition) + " není " + kind);
    return *element;
}

void RunEntityCommand(TEntity& entity, const Step& call, TPropertyInfo& info)
{
    const QString first = LiteralArgument(call, 0);
    const QString second = LiteralArgument(call, 1);
    switch (call.command) {
    case Command::FreeAll:
        return entity.FreeAll();
    case Command::FindElementByName:
        info.element = entity.FindElementName(first);
        return;
    case Command::FindElementByClass:
        info.element = entity.FindElementClass(ClassArgument(call));
        return;
    case Command::FindElementByProperty:
        // The count is asked here because LiteralArgument would pass the first argument off as the
        // second.
        info.element = call.arguments.size() > 1 ? entity.FindElementByProperty(first, second)
                                                 : entity.FindElementByProperty(first);
        return;
    default:
        // Reached by whatever the earlier switches did not take, so a new Command without a case
        // of its own would create an element.
        entity.CreateElement(ClassArgument(call).Name(), second);
    }
}

/// The variable that a function's argument goes to.
TTypeElement* ParameterOf(TCommandLine& function, const Argument& argument, int index)
{
    // A named argument finds its parameter by name, the others by position. Null means that there
    // is no such parameter, and CallFunction then drops the text.
    if (argument.name && !argument.verbatim)
        return As<TTypeElement>(function.GetLocalVars()->FindElementName(*argument.name));
    return As<TTypeElement>(function.GetLocalVars()->Elements().value(index));
}

/// The message for a whole number that an INTEGER parameter or property would not take: it would keep the value that
/// it had, or take another, without a word.
QString BeyondInteger(const QString& name, const QString& text, const Step& call)
{
    return QString("Parametr %1 = %2 je mimo rozsah INTEGER: %3").arg(name, text, call.text);
}

/// Throws for a whole number beyond INTEGER given to a property of that kind, published or public.
void RequireIntegerInRange(const TTool& tool, const QString& name, const QString& text, const Step& call)
{
    // A name that is neither published nor public passes this check.
    const PropertyInfo* property = tool.Class().FindProperty(name);
    if (!property)
        property = tool.Class().FindPublicProperty(name);
    if (property && property->type.kind == tkInteger && IsWholeBeyondInteger(text))
        throw Error(BeyondInteger(property->name, text, call));
}

} // namespace

void LineRunner::RunCommand(const Step& call, TPropertyInfo& info)
{
    switch (call.command) {
    case Command::None:
        return CallByName(call, info);
    case Command::Close: {
        const TWorld* world = Self().GetRealWorld();
        return Self().PostMsg(tm_QuitTask, world ? world->GetMainTool() : nullptr);
    }
    case Command::Create: {
        Owned<TElement> element = ClassArgument(call).New();
        element->SetName(LiteralArgument(call, 1));
        Self().Made(element);
        // Ownership is let go only after the element has its name and Made has been told of it.
        // The path then goes on from the new element.
        info.element = element.Release();
        return;
    }
    // Call takes its path as written and does not share variables. Include evaluates its argument
    // first, so the path may come from a variable, and shares the scope.
    case Command::Call:
        return RunFile(LiteralArgument(call, 0), false);
    case Command::Include:
        return RunFile(Evaluate(Resolve(ParseSide(LiteralArgument(call, 0)))), true);
    default:
        // Without an element these commands are passed over silently, as the later steps of a path
        // are.
        if (info.element)
            RunElementCommand(call, info);
    }
}

void LineRunner::RunElementCommand(const Step& call, TPropertyInfo& info)
{
    switch (call.command) {
    case Command::Free:
        // The path lets go of the element before it is freed, so no later step of the line starts
        // from it.
        return Free(As<TElement>(std::exchange(info.element, nullptr).Get()));
    case Command::DoIt: {
        auto& tool = Required<TTool>(info, call, "Tool");
        tool.Set(st_NoProgress, Self().Has(st_NoProgress));
        return RunTool(tool);
    }
    case Command::CreateTool: {
        auto& technology = Required<TTechnology>(info, call, "Technology");
        technology.CreateTool(ClassArgument(call).Name(), LiteralArgument(call, 1));
        return;
    }
    default:
        RunEntityCommand(Required<TEntity>(info, call, "Entita"), call, info);
    }
}

void LineRunner::RunFile(const QString& path, bool shareScope)
{
    const Owned<TCommandLine> inner = New<TCommandLine>(Self().GetRealWorld());
    inner->SetActiveElement(Self().GetActiveElement());
    inner->SetFileName(GetAbsolutePath(path));
    // Sharing comes before the run, so that the file's lines find the caller's variables.
    if (shareScope)
        inner->ShareScopeOf(Self());
    RunTool(*inner);
    // Self() is asked anew: if the file's lines freed this interpreter, it throws here instead of
    // using a dead object.
    if (shareScope)
        Self().TakeMadeOf(*inner);
}

void LineRunner::RunTool(TTool& tool)
{
    // Null when the tool is no script. The earlier value is kept so that runs can nest, each
    // putting back what it found.
    const Ref<TCommandLine> before = std::exchange(Self().callee_, As<TCommandLine>(&tool));
    // This runs on a throw too. It tests interpreter_ directly because Self() would throw, which a
    // guard's destructor must not do.
    const auto restore = qScopeGuard([&] {
        if (interpreter_)
            interpreter_->callee_ = before;
    });
    tool.DoIt();
}

void LineRunner::CallByName(const Step& call, TPropertyInfo& info)
{
    // The order decides between equal names: a script function hides a tool class, and a tool
    // class hides a method of the current element. IsFunction leaves its match in FActualFunction.
    if (Self().IsFunction(call.text))
        return CallFunction(*Self().FActualFunction, call, info);
    const QString className = CheckClassName(call.text.toUpper());
    const ClassInfo* named = GetZarnoClass(className);
    if (named && named->InheritsFrom<TTool>())
        return CallTool(*named, call, info);
    if (const MethodInfo* method = info.element ? info.element->Class().FindMethod(call.text) : nullptr)
        return CallMethod(*method, call, info);
    // A class that is no tool did not end the search above; it only changes the message once no
    // method fits either.
    throw Error(named ? "Třída " + named->Name() + " není Tool" : "chybná funkce: " + className);
}

void LineRunner::Prepare(TTool& runner, const TPropertyInfo& info)
{
    runner.Set(st_NoProgress, Self().Has(st_NoProgress));
    auto* current = As<TElement>(info.element.Get());
    // The active element steps in when the path stands at nothing, or at an object that is no
    // TElement.
    runner.SetInput(current ? current : Self().GetActiveElement());
}

QString LineRunner::ArgumentText(const Argument& argument)
{
    if (argument.verbatim)
        return argument.text;
    if (argument.tooDeep)
        throw Error(TooDeepArgument(argument));
    const TPropertyInfo info = Resolve(argument.value);
    // An element is passed as the number of its handle, which LoopElement, for one, turns back
    // into an element. A null one is evaluated like any other value.
    return info.IsElement() && info.element ? QString::number(HandleOf(info.element)) : Evaluate(info);
}

void LineRunner::CallFunction(TCommandLine& function, const Step& call, TPropertyInfo& info)
{
    // Checked before the iteration is counted and before any argument is evaluated, so a refused
    // call has no effects.
    if (std::ssize(call.arguments) > function.FParameterCount)
        throw Error("Příliš mnoho parametrů: " + call.text);
    function.IncIteration();
    // Takes the iteration back on every way out, a throw included. The reference covers a function
    // that is freed during its own call.
    const auto leave = qScopeGuard([called = Ref<TCommandLine>(&function)] {
        if (called)
            called->DecIteration();
    });

    // Held by reference because evaluating an argument or running the body can free it, hence the
    // repeated tests below.
    const Ref<TCommandLine> runner = function.GetLastIterationCopy();
    if (runner) {
        runner->ShareScopeOf(Self());
        Prepare(*runner, info);
    }
    for (int index = 0; const Argument& argument : call.arguments) {
        const QString text = ArgumentText(argument);
        // The position moves on for named arguments as well: in (1, B = 2, 3) the 3 goes to
        // position 2, counted from 0. Once the runner is gone, the remaining arguments are still
        // evaluated for their effects.
        TTypeElement* parameter = runner ? ParameterOf(*runner, argument, index++) : nullptr;
        if (!parameter)
            continue;
        if (parameter->GetType() == _Integer && IsWholeBeyondInteger(text))
            throw Error(BeyondInteger(parameter->GetName(), text, call));
        parameter->SetAsString(text);
    }
    if (runner) {
        RunTool(*runner);
        // What the function made and left is its caller's: its next call would forget it.
        if (runner)
            Self().TakeMadeOf(*runner);
    }
    // A function leaves a text and no element, so Resolve takes no further step after it.
    info.element = nullptr;
    info.SetConstant(runner ? runner->GetResultLine() : QString());
}

void LineRunner::CallTool(const ClassInfo& toolClass, const Step& call, TPropertyInfo& info)
{
    const Owned<TTool> tool = OwnedAs<TTool>(toolClass.New());
    Prepare(*tool, info);
    for (int index = 0; const Argument& argument : call.arguments) {
        const QString text = ArgumentText(argument);
        const bool named = argument.name && !argument.verbatim;
        // A position is first turned into a property name, so both ways of passing an argument
        // meet the same range check.
        if (tool)
            RequireIntegerInRange(*tool, named ? *argument.name : tool->NumberToPropertyName(index), text, call);
        if (tool && named)
            WriteName(*tool, *argument.name, text);
        else if (tool)
            tool->SetPropertyNumber(index, text);
        ++index;
    }
    if (tool)
        RunTool(*tool);
    // A TResultTool can leave both an output and a text. The text is the value if the path ends
    // here; a further step starts from the output, as TakeStep drops the text.
    info.element = tool ? tool->GetOutput() : nullptr;
    if (const auto* withResult = As<TResultTool>(tool.Get()))
        info.SetConstant(withResult->FResult);
}

void LineRunner::CallMethod(const MethodInfo& method, const Step& call, TPropertyInfo& info)
{
    std::vector<Value> arguments;
    for (const Argument& argument : call.arguments)
        arguments.emplace_back(ArgumentText(argument));
    // Tested after the arguments, since evaluating one of them may have freed the element.
    if (!info.element)
        return;
    const Value result = method.Invoke(*info.element, arguments);
    // An object moves the path on and another value ends it as text. No value leaves it at the
    // same element, so that calls can follow one another.
    if (result.GetType() == Value::Type::Object) {
        info.element = result.ToObject();
    } else if (!result.IsNone()) {
        info.element = nullptr;
        info.SetConstant(result.ToText());
    }
}

} // namespace kib::ryn
