/*
 * Runs a program held as a tree of lines, blocks and operators over one shared stack of typed
 * elements. A block puts its variables on top of the stack and remembers where they start; a
 * variable is found by adding its index to that base, so a procedure can call itself. Statements
 * start in RunLine, which passes breakpoints and stop requests, and errors travel outwards as
 * exceptions that pick up a source line, until a TProtectBlock or TRynProgram::Run takes them. A
 * list under a mutex lets another thread stop the programs that run. TRynThread runs a program on
 * a worker, and its Finish must come after the run, on the side that started it.
 */
#include "script/dialect/program.h"

#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"
#include "platform/core/machine.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"
#include "script/call_nesting.h"
#include "script/dialect/debugger.h"
#include "script/dialect/errors.h"

#include <QDeadlineTimer>
#include <QThread>

#include <mutex>

namespace kib {

namespace {

// Marked as not returning, so a function with a result may end a branch here without a return, as
// the type switches below do.
[[noreturn]] void Fail(int number)
{
    throw TRunTimeError::CreateError(number);
}

// Makes the element that holds a variable, with the zero, false or empty value of its type. A
// pointer also keeps its declared class name. A type without a case, such as _Other, gets a text
// element, so the element's type can differ from the declared one.
Owned<TTypeElement> NewVariable(const TVarInfo& info)
{
    switch (info.FVarType) {
    case _Boolean: return New<TBooleanElement>(false);
    case _Char: return New<TCharElement>(QChar());
    case _Byte: return New<TByteElement>(quint8(0));
    case _Float: return New<TFloatElement>(0.0);
    case _String: return New<TStringElement>(QString());
    case _Integer: return New<TIntegerElement>(0);
    case _Pointer: {
        Owned<TPointerElement> pointer = New<TPointerElement>();
        pointer->FaClassName = info.FTypeName;
        return pointer;
    }
    default: return New<TStringElement>(QString());
    }
}

/// Stores the value in the element, converted to the element's type.
void CopyValue(TTypeElement& target, const TTypeElement& value)
{
    // The target's type alone picks the conversion: an Integer 3 stored in a Float variable
    // becomes 3.0, and the variable stays a Float. Whether the types fit is for the caller to
    // check first.
    switch (target.GetType()) {
    case _Boolean: target.SetAsBoolean(value.GetAsBoolean()); break;
    case _Char: target.SetAsChar(value.GetAsChar()); break;
    case _Float: target.SetAsFloat(value.GetAsFloat()); break;
    case _String: target.SetAsString(value.GetAsString()); break;
    case _Integer: target.SetAsInteger(value.GetAsInteger()); break;
    case _Pointer: target.SetAsPointer(value.GetAsPointer()); break;
    default: target.SetAsString(value.GetAsString()); break;
    }
}

// Removes from the top down, so the indexes of the elements that stay do not change. A count at or
// above the present one removes nothing.
void TruncateStack(TOwnerEntity& stack, int count)
{
    while (stack.Count() > count)
        stack.FreeElementIndex(stack.Count() - 1);
}

// The names are null for a program that keeps no name stack; there is then nothing to do.
void TruncateNames(TStringListElement* names, int count)
{
    while (names && names->Count() > count)
        names->FreeElementIndex(names->Count() - 1);
}

/// The innermost program that runs on this thread.
struct RunningHere {
    // Null while no program runs on this thread; PassStatement then returns at once.
    const TRynProgram* program = nullptr;
    // Worked out once when the run is registered, so that PassStatement need not ask which thread
    // it is on.
    bool mainThread = false;
};
// Read at every statement: the library is loaded with the program, so its thread's own variables may sit where a
// thread finds them without asking the loader.
[[gnu::tls_model("initial-exec")]] thread_local RunningHere runningHere;

/// Every program whose run has been asked for, on any thread, for the user's break: once for each open
/// request.
std::mutex runningMutex;
// Read and changed only under runningMutex. The programs are not owned: each entry is taken out by
// the destructor of the request that put it in, so a request must not outlive its program.
std::vector<TRynProgram*> runningPrograms;

} // namespace

// Requests for one program nest, and only the first clears the stop flag. A TDBRynProgram started
// through TRynThread::Create opens three: in Create, in its own Run and in the registration of
// TRynProgram::Run. The flag is cleared by the first, and a stop given after that survives the
// other two.
class TRynProgram::RunRequest {
public:
    explicit RunRequest(TRynProgram& program) : program_(program)
    {
        const std::lock_guard lock(runningMutex);
        // A stop given since the request was made is the run's own: an inner request keeps it.
        if (std::ranges::find(runningPrograms, &program) == runningPrograms.end())
            program.FTerminated = false;
        runningPrograms.push_back(&program);
    }
    ~RunRequest()
    {
        const std::lock_guard lock(runningMutex);
        // With several requests open the list holds equal pointers, so it does not matter which of
        // them goes.
        runningPrograms.erase(std::ranges::find(runningPrograms, &program_));
    }
    RunRequest(const RunRequest&) = delete;
    RunRequest& operator=(const RunRequest&) = delete;

private:
    TRynProgram& program_;
};

namespace {

/// A program's run on this thread, from its start to its end however it ends.
class RunRegistration {
public:
    // A program run from within another's statement replaces it as the thread's innermost one
    // until this object ends.
    explicit RunRegistration(TRynProgram& program)
        : request_(program), here_(runningHere, RunningHere{&program, IsMainThread()})
    {
    }
    RunRegistration(const RunRegistration&) = delete;

private:
    // Declared before here_ and so destroyed after it: the thread lets go of the program before
    // the program leaves the running list.
    TRynProgram::RunRequest request_;
    ScopedValue<RunningHere> here_;
};

/// A call one level deeper; too deep a one stops the run. The count alone would not do: how much stack a
/// level takes grows with the blocks and expressions nested in it, so the call also leaves a quarter of the
/// thread's stack free, for the statements of its level and the tools that they run.
class CallLevel {
public:
    CallLevel()
    {
        const StackRoom room = CurrentStackRoom();
        // The floor counts for small stacks: with 8 MB a call needs 2 MB left, but with 512 KB it
        // needs 256 KB and not the quarter of 128 KB. When this throws, level_ is already built
        // and is destroyed, so the nesting count does not stay raised.
        if (level_.TooDeep() || room.left < std::max<std::size_t>(room.size / 4, 256 * 1024))
            throw TRunStop::TooDeep();
    }

private:
    CallNesting level_;
};

} // namespace

// Called before each line and on each pass of a loop, so that a loop with an empty body can be
// stopped as well.
void PassStatement(int line)
{
    const RunningHere& here = runningHere;
    if (!here.program)
        return;
    // Asking whether messages are due costs more than a simple statement: every sixteenth asks.
    [[gnu::tls_model("initial-exec")]] thread_local unsigned passes = 0;
    // Only the main thread handles messages here. The count wraps without harm, because its range
    // is a multiple of sixteen.
    if (here.mainThread && (++passes & 15) == 0)
        LetMessagesRun();
    // Tested after the messages, so a stop that one of them has just given takes effect before the
    // next statement.
    if (here.program->IsTerminated())
        throw TRunStop::Broken(line);
}

/// The frame of one activation of a block: its variables are made on entry and removed on a normal exit,
/// and the block's base is that of the outer activation again afterwards, however the scope ends.
class FrameScope {
public:
    // The old base is saved by the initializers, before CreateVarsInStack in the body overwrites
    // it.
    explicit FrameScope(TRynBlock& block) : block_(block), saved_(block.FStackIndex) { block.CreateVarsInStack(); }
    ~FrameScope() { block_.FStackIndex = saved_; }
    FrameScope(const FrameScope&) = delete;

    int Saved() const { return saved_; }
    // Skipped when an error passes through the scope. The elements then stay on the stack until a
    // TProtectBlock cuts it back to its own depth or the program empties it.
    void Leave() { block_.DestroyVarsInStack(); }

private:
    TRynBlock& block_;
    int saved_;
};

// Conversions go one way, to the wider type: a Byte fits an Integer but an Integer does not fit a
// Byte, and a Char fits a String but not the reverse. A variable of type _Other takes a value of
// any type.
bool IsAssignable(TType value, TType variable)
{
    return value == variable || variable == _Other || (variable == _Float && IsWhole(value)) ||
           (variable == _String && value == _Char) || (variable == _Integer && value == _Byte);
}

Owned<TTypeElement> TVarReference::SelfCopy() const
{
    return New<TVarReference>(FIndex);
}

// Lines.

TRynBreakPoint* TRynLine::GetBreakPoint() const
{
    return FBreakPoint;
}

// Hands the breakpoint to the line, which frees the one it had; null just removes it. Setting the
// same one again must return early, or it would be freed and then stored.
void TRynLine::SetBreakPoint(TRynBreakPoint* breakPoint)
{
    if (FBreakPoint == breakPoint)
        return;
    // Asked before the old breakpoint is given up, so if this throws the line is unchanged.
    CheckCanHold(breakPoint);
    // The field is cleared before the element is freed, so code reached from there does not find a
    // pointer to it.
    if (TRynBreakPoint* old = std::exchange(FBreakPoint, nullptr))
        FreeElement(old);
    FBreakPoint = breakPoint;
    if (breakPoint)
        AddElement(breakPoint);
}

// An error on its way out passes every enclosing line. The first to set a number wins, so the
// innermost line is reported. An ordinary error takes a number only from lines with FDebug, a
// TRunStop from any.
void TRynLine::MarkLine(TLangError& error) const
{
    if (error.Line() < 0 && (FDebug || dynamic_cast<const TRunStop*>(&error)))
        error.SetLine(FSourceLine);
}

void TRynLine::RunLine()
{
    // The pause comes before the stop check, so a program terminated while it is held here does
    // not execute the line.
    if (FDebug && FBreakPoint && FBreakPoint->FActive)
        FBreakPoint->Pause();
    // Outside the handler because the stop thrown here already carries this line's number.
    PassStatement(FSourceLine);
    try {
        Execute();
    } catch (TLangError& error) {
        MarkLine(error);
        throw;
    }
}

// A line that matches is returned before its parts are searched, so the outermost of several on
// one source line is found. A line without FDebug never matches itself, but its parts still may.
TRynLine* TRynLine::FindLine(int line)
{
    return FDebug && FSourceLine == line ? this : FindInParts(line);
}

// Empty parts are skipped; the first match in list order is returned, or null.
TRynLine* FindLineIn(std::span<const Part<TRynLine>> parts, int line)
{
    for (const Part<TRynLine>& part : parts) {
        if (TRynLine* found = part ? part->FindLine(line) : nullptr)
            return found;
    }
    return nullptr;
}

// Blocks and their variables.

void TRynBlock::AddPrgLine(Owned<TRynLine> line)
{
    // A null line is dropped here, which lets RunLines call every entry without a test.
    if (line)
        FLines.push_back(std::move(line));
}

// The pointers are borrowed: the program owns the stack and the names and must outlive the blocks
// that share them.
void TRynBlock::ShareStack(const TRynBlock& outer)
{
    FStack = outer.FStack;
    FNameStack = outer.FNameStack;
}

// With 7 elements on the stack and 2 variables in the block, the base becomes 7, the variables
// stand at 7 and 8 and the count ends at 9.
void TRynBlock::CreateVarsInStack()
{
    TOwnerEntity& stack = *FStack;
    FStackIndex = stack.Count();
    for (const Part<TVarInfo>& info : FVarInfo) {
        stack.Adopt(NewVariable(*info));
        // The cast is not checked: a block that has a name stack must describe its variables with
        // TDBVarInfo.
        if (FNameStack)
            FNameStack->AddString(static_cast<const TDBVarInfo&>(*info).FVarName);
    }
}

// Takes away the top VarCount() elements without looking at them, so the blocks inside must have
// removed theirs first.
void TRynBlock::DestroyVarsInStack()
{
    TruncateStack(*FStack, FStack->Count() - VarCount());
    if (FNameStack)
        TruncateNames(FNameStack, FNameStack->Count() - VarCount());
}

// The index is counted from the bottom of the stack, not from the block's base.
TTypeElement* TRynBlock::GetVariable(int index) const
{
    return static_cast<TTypeElement*>(FStack->Get(index));
}

void TRynBlock::CopyToVariable(int index, const TTypeElement& value) const
{
    CopyValue(*GetVariable(index), value);
}

// An index inside the stack converts the value into the element that stands there. One at or
// beyond the end puts the value itself on top, with its own type, and the stack takes ownership.
void TRynBlock::SetVariable(int index, RynValue value) const
{
    if (index < FStack->Count())
        CopyValue(*GetVariable(index), *value.Get());
    else
        FStack->Adopt(Owned<TElement>(value.Release()));
}

void TRynBlock::RunLines()
{
    for (const Part<TRynLine>& line : FLines)
        line->RunLine();
}

void TRynBlock::Execute()
{
    FrameScope frame(*this);
    RunLines();
    frame.Leave();
}

// Fills the new frame in two phases: every argument is worked out first, then all are stored. The
// variables below FCalls are passed by reference, the others by value: with FCalls 2, indexes 0
// and 1 refer to variables of the caller.
void TRynProc::ReadParameters(std::span<const Part<TParametr>> parameters, int base)
{
    std::vector<std::pair<int, RynValue>> values;
    std::vector<std::pair<int, int>> references;
    for (const Part<TParametr>& parameter : parameters) {
        if (parameter->FVarIndex < FCalls) {
            // Only a variable can be passed by reference, since the procedure writes back to its
            // place on the stack; any other expression gives error 2.
            const auto* variable = As<TNormalVariable>(parameter->FExpression.Get());
            if (!variable)
                Fail(2);
            // The absolute index is taken while the caller's base still holds. If the argument is
            // itself a reference, this gives its target, so references never form a chain.
            references.emplace_back(parameter->FVarIndex, variable->AbsoluteIndex());
            continue;
        }
        RynValue value = parameter->FExpression->Evaluate();
        if (!value)
            Fail(1);
        if (!IsAssignable(value->GetType(), GetVarType(parameter->FVarIndex)))
            Fail(3);
        values.emplace_back(parameter->FVarIndex, std::move(value));
    }
    // Moving the base any earlier would break recursion. With the outer activation at 10 and the
    // new one at 15, an argument of index 1 is read from 11 before this line, and a parameter of
    // index 1 is stored at 16 after it.
    FStackIndex = base;
    for (const auto& [index, target] : references) {
        // The element made on entry only kept the place. It is freed once the reference stands
        // there instead.
        TElement* old = FStack->Get(base + index);
        const Owned<TVarReference> reference = New<TVarReference>(target);
        FStack->Put(base + index, reference);
        old->Free();
    }
    for (auto& [index, value] : values)
        SetVariable(base + index, std::move(value));
}

// Makes the new frame, sets the base back while the arguments are read, then runs the lines on the
// new base. A procedure returns an empty value.
RynValue TRynProc::Call(std::span<const Part<TParametr>> parameters)
{
    // Outside the handler below: the line of too deep a call is that of the statement that makes it.
    const CallLevel level;
    try {
        FrameScope frame(*this);
        const int base = FStackIndex;
        // The arguments belong to the caller's frame, which may be an outer activation of this procedure.
        FStackIndex = frame.Saved();
        ReadParameters(parameters, base);
        RunLines();
        // The result variable follows the reference parameters, at base + FCalls. It is copied
        // before Leave, which removes the element.
        RynValue result = IsFunction() ? RynValue(GetVariable(base + FCalls)->SelfCopy()) : RynValue();
        frame.Leave();
        return result;
    } catch (TLangError& error) {
        MarkLine(error);
        throw;
    }
}

// Nested procedures are searched before the procedure's own lines.
TRynLine* TRynProc::FindInParts(int line)
{
    for (const Part<TRynProc>& proc : FSubProcs) {
        if (TRynLine* found = proc->FindLine(line))
            return found;
    }
    return TRynBlock::FindInParts(line);
}

// A run-time error ends the rest of these lines, and the program goes on after the block. The
// block makes no frame, so the depth noted on entry is the one to return to. The bases of the
// blocks left have been restored by their FrameScope, and only their elements remain to be cut
// off.
void TProtectBlock::Execute()
{
    TOwnerEntity& stack = *FStack;
    const int depth = stack.Count();
    const int names = FNameStack ? FNameStack->Count() : 0;
    try {
        RunLines();
    } catch (const TRunStop&) {
        // A stop is a run-time error too, so its handler must stand first; otherwise a protected
        // block would swallow the user's break.
        throw;
    } catch (const TRunTimeError&) {
        // The blocks that the error left have left their frames behind.
        TruncateStack(stack, depth);
        TruncateNames(FNameStack, names);
    }
}

// Takes only a Boolean: a missing value gives error 2, another type error 10. The holder must live
// as long as the value, which may point into it.
bool RunCondition(TRynOperator* condition)
{
    RynValue holder;
    const TTypeElement* value = condition ? condition->Peek(holder) : nullptr;
    if (!value)
        Fail(2);
    if (value->GetType() != _Boolean)
        Fail(10);
    return value->GetAsBoolean();
}

// The body runs at least once and repeats until the condition becomes true. No frame is made for
// the passes.
void TRepeatline::Execute()
{
    do {
        PassStatement(GetPlace());
        RunLines();
    } while (!RunCondition(FExpression));
}

// Variables.

int TNormalVariable::AbsoluteIndex() const
{
    // Worked out at each use, because the base changes with every activation of the block.
    return FBlock->StackIndex() + FVarIndex;
}

RynValue TNormalVariable::GetConstant()
{
    return Element().SelfCopy();
}

// Gives the stack's own element without a copy, so the holder stays empty. The pointer is good
// only while the variable stays on the stack, and later writes show through it.
const TTypeElement* TNormalVariable::Peek(RynValue& /*holder*/)
{
    return &Element();
}

// Between pointers the object must be of the declared class or descend from it; a class name that
// is not found gives error 3 as well. A null pointer is stored without this check.
void TNormalVariable::Store(const TTypeElement& value)
{
    if (Typ() == _Pointer && value.GetType() == _Pointer) {
        if (const Object* object = value.GetAsPointer()) {
            const ClassInfo* declared = GetZarnoClass(TypeName());
            if (!declared || !object->InheritsFrom(*declared))
                Fail(3);
        }
    }
    FBlock->CopyToVariable(AbsoluteIndex(), value);
}

// Takes two steps: the parameter's own place holds a TVarReference, and that holds the absolute
// index of the caller's variable. With base 8, index 0 and a reference to 4 at place 8, the result
// is 4.
int TCalledVariable::AbsoluteIndex() const
{
    const auto* reference = As<TVarReference>(FBlock->GetVariable(TNormalVariable::AbsoluteIndex()));
    if (!reference)
        Fail(2);
    return reference->FIndex;
}

namespace {

/// The element that a value points to: run-time error 2 unless there is one.
Object* PointedObject(const TTypeElement* value)
{
    Object* object = value && value->GetType() == _Pointer ? value->GetAsPointer() : nullptr;
    if (!object)
        Fail(2);
    return object;
}

bool IsTextKind(TTypeKind kind)
{
    // Texts are of one kind here, whatever kind the property reports.
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

} // namespace

// Owns nothing. The value that led to the element is gone when Find returns, so the element must
// live on without it.
struct TPropVariable::Target {
    TElement* element;
    const PropertyInfo* property;
};

// Walks the path anew at each read or write, since it can lead to an object of another class each
// time. No object gives error 2, an object that is no TElement error 4, an unknown property error
// 5.
TPropVariable::Target TPropVariable::Find() const
{
    RynValue holder;
    Object* object = PointedObject(FInitialExp ? FInitialExp->Peek(holder) : nullptr);
    auto* element = As<TElement>(object);
    if (!element)
        Fail(4);
    const PropertyInfo* property = element->Class().FindProperty(FPropertyName);
    if (!property)
        Fail(5);
    return {element, property};
}

RynValue TPropVariable::GetConstant()
{
    const auto [element, property] = Find();
    const TTypeKind kind = property->type.kind;
    const Value value = property->Get(*element);
    if (IsTextKind(kind))
        return NewString(value.ToText());
    switch (kind) {
    case tkInteger: return NewInteger(static_cast<int>(value.ToInteger()));
    case tkChar:
    case tkWChar: {
        const QString text = value.ToText();
        // An empty text becomes the null character, as front() needs at least one character.
        return NewChar(text.isEmpty() ? QChar() : text.front());
    }
    // Only the texts TRUE and FALSE, in any case, are values of the language; any other
    // enumeration ends with error 15.
    case tkEnumeration: {
        const QString text = value.ToText();
        if (text.compare("TRUE", Qt::CaseInsensitive) == 0)
            return NewBoolean(true);
        if (text.compare("FALSE", Qt::CaseInsensitive) == 0)
            return NewBoolean(false);
        Fail(15);
    }
    case tkFloat: return NewFloat(value.ToFloat());
    case tkClass: return NewPointer(value.ToObject());
    default: Fail(15);
    }
}

// The value must not be null. Its type is checked against the property's kind before Set, so a
// value that does not fit leaves the property untouched.
void TPropVariable::SetConstant(RynValue value)
{
    const auto [element, property] = Find();
    const TTypeKind kind = property->type.kind;
    const TType type = value->GetType();
    Value written;
    if (IsTextKind(kind)) {
        if (type != _Char && type != _String)
            Fail(3);
        written = value->GetAsString();
    } else {
        switch (kind) {
        case tkInteger:
            if (!IsWhole(type))
                Fail(3);
            written = value->GetAsInteger();
            break;
        case tkChar:
        case tkWChar:
            if (type != _Char)
                Fail(3);
            written = QString(value->GetAsChar());
            break;
        case tkEnumeration:
            if (type != _Boolean)
                Fail(3);
            written = value->GetAsBoolean();
            break;
        case tkFloat:
            if (!IsNumeric(type))
                Fail(3);
            written = value->GetAsFloat();
            break;
        case tkClass:
            if (type != _Pointer)
                Fail(3);
            written = value->GetAsPointer();
            break;
        default: Fail(15);
        }
    }
    property->Set(*element, written);
}

// Paths.

TEntity& TRynPathStep::StartEntity(RynValue& holder) const
{
    // The holder is the caller's, so the value that the start expression gave lasts while the
    // caller works with the entity.
    Object* object = PointedObject(FFirstOperator ? FFirstOperator->Peek(holder) : nullptr);
    auto* entity = As<TEntity>(object);
    if (!entity)
        Fail(14);
    return *entity;
}

RynValue TElementOperator::Evaluate()
{
    RynValue holder;
    return NewPointer(StartEntity(holder).FindElementName(FElementName));
}

RynValue TOwnerOperator::Evaluate()
{
    RynValue holder;
    return NewPointer(StartEntity(holder).FindOwnerName(FElementName));
}

// Accepts whole numbers only and does not limit them: a negative one is returned as it is.
int TElementByNumberOperator::Position() const
{
    RynValue holder;
    const TTypeElement* value = FPositionIndex ? FPositionIndex->Peek(holder) : nullptr;
    if (!value || !IsWhole(value->GetType()))
        Fail(3);
    return value->GetAsInteger();
}

RynValue TElementByNumberOperator::Evaluate()
{
    RynValue holder;
    TEntity& entity = StartEntity(holder);
    const int position = Position();
    // A position outside the entity gives a null pointer and not an error: with 3 elements, 0 to 2
    // are found. The count is read after the position has been worked out, as that expression may
    // itself change the entity.
    return NewPointer(position >= 0 && position < entity.Count() ? entity.Get(position) : nullptr);
}

RynValue TOwnerByNumberOperator::Evaluate()
{
    RynValue holder;
    TEntity& entity = StartEntity(holder);
    return NewPointer(entity.GetOwnerEntity(Position()));
}

// Tools and calls.

namespace {

/// The value as the property takes it; run-time error 3 when it does not fit.
Value ToolArgument(const TTypeElement& value, TTypeKind kind)
{
    const TType type = value.GetType();
    if (IsTextKind(kind)) {
        if (type != _Char && type != _String)
            Fail(3);
        return value.GetAsString();
    }
    switch (kind) {
    case tkInteger:
    case tkInt64:
        if (!IsWhole(type))
            Fail(3);
        return value.GetAsInteger();
    case tkChar:
    case tkWChar:
        if (type != _Char)
            Fail(3);
        return QString(value.GetAsChar());
    case tkEnumeration:
        if (type != _Boolean)
            Fail(3);
        return value.GetAsBoolean();
    case tkFloat:
        if (!IsNumeric(type))
            Fail(3);
        return value.GetAsFloat();
    case tkClass:
    case tkMethod:
        if (type != _Pointer && type != _Other)
            Fail(3);
        return value.GetAsPointer();
    default: Fail(3);
    }
}

} // namespace

// Makes a tool for this one evaluation, gives it its input and properties, runs it and returns a
// pointer to its output. The arguments are worked out after the input, in list order, each just
// before it is set.
RynValue TToolOperator::Evaluate()
{
    TElement* input = nullptr;
    RynValue inputValue;
    if (FFirstOperator) {
        inputValue = FFirstOperator->Evaluate();
        // A start expression without a value leaves the input null and the tool still runs; a
        // value that is no pointer is error 8.
        if (inputValue && inputValue->GetType() != _Pointer)
            Fail(8);
        input = inputValue ? As<TElement>(inputValue->GetAsPointer()) : nullptr;
    }
    if (!FToolClass)
        Fail(9);
    // The tool is freed on return, after its output has been read, so the output has to outlive
    // the tool that gave it.
    const Owned<TTool> tool = OwnedAs<TTool>(FToolClass->New());
    if (!tool)
        Fail(9);
    tool->SetInput(input);
    const auto properties = FToolClass->Properties();
    for (const Part<TToolInputInfo>& parameter : FPropInputList) {
        // The stored number counts from 1, so 1 means properties[0]. It must lie between 1 and the
        // number of properties, since nothing checks it here.
        const PropertyInfo& property = *properties[parameter->FPropIndex - 1];
        RynValue holder;
        const TTypeElement* value = parameter->FInputExpr->Peek(holder);
        if (!value)
            Fail(3);
        property.Set(*tool, ToolArgument(*value, property.type.kind));
    }
    tool->DoIt();
    return NewPointer(tool->GetOutput());
}

// The empty set means that the call gives no value: it is the answer for anything but a function.
TypeSet TProcCaller::GetTypeInfo() const
{
    const auto* function = As<TRynFunc>(FRynProc.Get());
    return function ? TypeBit(function->ResultType()) : 0;
}

RynValue TProcCaller::Evaluate()
{
    if (!FRynProc)
        throw TLangError::CreateError(12);
    return FRynProc->Call(FParameters);
}

// Statements.

void TAssignLine::Execute()
{
    // A variable of the stack takes a copy at once. A property's path runs first when it is written, and
    // could run this very line again, so its value is one of its own.
    auto* variable = As<TNormalVariable>(FLeftVar.Get());
    RynValue value;
    const TTypeElement* shown = nullptr;
    // For a variable, shown may point straight at another variable's element. For a property it
    // points into value, which is moved away only after shown has been used for the last time.
    if (FExpression)
        shown = variable ? FExpression->Peek(value) : (value = FExpression->Evaluate()).Get();
    if (!shown)
        Fail(1);
    // Checked before either kind of target is written, so a wrong type changes nothing.
    if (!IsAssignable(shown->GetType(), FLeftVar->Typ()))
        Fail(3);
    if (variable)
        variable->Store(*shown);
    else
        FLeftVar->SetConstant(std::move(value));
}

void TExprLine::Execute()
{
    if (FOperator)
        FOperator->Evaluate();
}

void TIfLine::Execute()
{
    // Only the chosen branch runs, and a missing one does nothing.
    TRynLine* branch = RunCondition(FExpression) ? FThenBlock.Get() : FElseBlock.Get();
    if (branch)
        branch->RunLine();
}

TRynLine* TIfLine::FindInParts(int line)
{
    TRynLine* found = FThenBlock ? FThenBlock->FindLine(line) : nullptr;
    return found ? found : (FElseBlock ? FElseBlock->FindLine(line) : nullptr);
}

// Counts in a number of its own and copies it to the variable on each pass, so assignments in the
// body do not change how often the loop runs. The bounds are worked out once. From 1 to 3 leaves 3
// in the variable; an upward loop from 5 to 3 makes no pass and leaves 5.
void TForLine::Execute()
{
    TNormalVariable& variable = *FVariable;
    const TType type = variable.Typ();
    if (type != _Char && type != _Byte && type != _Integer)
        Fail(2);
    const auto bound = [type](TRynOperator* expression) -> qint64 {
        RynValue holder;
        const TTypeElement* value = expression ? expression->Peek(holder) : nullptr;
        // A Char loop needs Char bounds and the others whole numbers; anything else, or no value,
        // is error 3.
        if (!value || (type == _Char ? value->GetType() != _Char : !IsWhole(value->GetType())))
            Fail(3);
        // Characters are counted by their codes, so 'a' to 'c' runs from 97 to 99.
        return type == _Char ? value->GetAsChar().unicode() : value->GetAsInteger();
    };
    // For a Char variable, a code outside 1 to 255 is not written and the variable keeps its last
    // character.
    const auto write = [&variable](qint64 counter) {
        TTypeElement& element = variable.Element();
        if (element.GetType() != _Char)
            element.SetAsInteger(static_cast<int>(counter));
        else if (counter >= 1 && counter <= 255)
            element.SetAsChar(QChar(static_cast<char16_t>(counter)));
    };
    const qint64 start = bound(FStartValue);
    // Written before the end is worked out, so an end expression that uses the loop variable sees
    // the start value.
    write(start);
    const qint64 end = bound(FEndValue);
    const qint64 step = FIncrease ? 1 : -1;
    // The counter is wider than the variable: a loop up to 2147483647 steps to 2147483648 and
    // ends, where an int would overflow.
    for (qint64 counter = start; FIncrease ? counter <= end : counter >= end; counter += step) {
        PassStatement(GetPlace());
        write(counter);
        if (FBlock)
            FBlock->RunLine();
    }
}

TRynLine* TForLine::FindInParts(int line)
{
    return FBlock ? FBlock->FindLine(line) : nullptr;
}

void TWhileLine::Execute()
{
    while (RunCondition(FExpression)) {
        // Comes after the condition, so a stop given while the condition was worked out keeps the
        // body from running.
        PassStatement(GetPlace());
        if (FBlock)
            FBlock->RunLine();
    }
}

TRynLine* TWhileLine::FindInParts(int line)
{
    return FBlock ? FBlock->FindLine(line) : nullptr;
}

namespace {

// Char and String are compared as texts, so the label 'a' matches the text "a". Numbers are
// compared as floats, so the label 2 matches 2.0. Values of different sorts simply do not match.
bool LabelMatches(const TTypeElement& label, const TTypeElement& value)
{
    const TType type = value.GetType();
    switch (label.GetType()) {
    case _Boolean: return type == _Boolean && label.GetAsBoolean() == value.GetAsBoolean();
    case _Char:
    case _String: return (type == _Char || type == _String) && label.GetAsString() == value.GetAsString();
    case _Float:
    case _Integer: return IsNumeric(type) && label.GetAsFloat() == value.GetAsFloat();
    default: return false;
    }
}

} // namespace

void TCaseLine::Execute()
{
    RynValue holder;
    const TTypeElement* value = FExpression ? FExpression->Peek(holder) : nullptr;
    if (!value)
        Fail(1);
    // These types are refused before any label is compared, even when there are no labels.
    if (const TType type = value->GetType(); type == _Pointer || type == _DateTime || type == _Other)
        Fail(13);
    // Label and block belong together by position. The first match ends the statement, so a
    // repeated label further on is never reached.
    for (size_t arm = 0; arm < FCaseList.size(); ++arm) {
        if (!LabelMatches(*FCaseList[arm], *value))
            continue;
        // A matching label without a block is an error; it does not fall to the else block.
        if (arm >= FBlockList.size() || !FBlockList[arm])
            Fail(12);
        FBlockList[arm]->RunLine();
        return;
    }
    if (FElseBlock)
        FElseBlock->RunLine();
}

TRynLine* TCaseLine::FindInParts(int line)
{
    TRynLine* found = FindLineIn(FBlockList, line);
    return found ? found : (FElseBlock ? FElseBlock->FindLine(line) : nullptr);
}

// The program.

TEntity& TRynBlock::SharedNodes()
{
    // Made on the first request; later calls return the same entity.
    if (!FSharedNodes)
        FSharedNodes = New<TOwnerEntity>();
    return *FSharedNodes;
}

void TRynProgram::Create()
{
    TRynProc::Create();
    FOwnStack = New<TOwnerEntity>();
    FOwnStack->SetName("STACK");
    // The program uses its stack through the same borrowed pointer that ShareStack hands to other
    // blocks.
    FStack = FOwnStack.Get();
}

// Unlike an inner block, the program leaves its variables on the stack when the run ends, and
// CleanUp removes them. Run-time errors are recorded and handled here; other exceptions go on to
// the caller, and FOnEnd is then not called.
void TRynProgram::Run()
{
    const RunRegistration registered(*this);
    FLastError.reset();
    FStackIndex = 0;
    CreateVarsInStack();
    TWorld* world = WorldOf(this);
    // The first three variables are filled in before the first line runs, so the program must
    // declare at least three, and their order matters. Without a world all three are null.
    GetVariable(FStackIndex)->SetAsPointer(world);
    GetVariable(FStackIndex + 1)->SetAsPointer(world ? world->GetMainTool() : nullptr);
    GetVariable(FStackIndex + 2)->SetAsPointer(world);
    try {
        try {
            const CallLevel level;
            RunLines();
        } catch (TLangError& error) {
            MarkLine(error);
            throw;
        }
    } catch (const TRunTimeError& error) {
        // Kept as a copy, because the exception ends with this handler.
        FLastError = RynErrorReport{error.ErrorNumber(), error.Text(), error.Line()};
        HandleError(error);
    }
    if (FOnEnd)
        FOnEnd();
}

void TRynProgram::HandleError(const TRunTimeError& error)
{
    const auto* stop = dynamic_cast<const TRunStop*>(&error);
    const QString line =
        stop && error.Line() >= 0 ? " na řádku " + QString::number(error.Line() + 1) : QString();
    // Like a script, a program that the user broke says so in the protocol.
    if (stop && stop->IsBreak())
        PostProtocolLine("Program " + GetName() + " přerušen uživatelem" + line);
    else
        ShowError(error.Text() + line);
}

// Asks every listed program to stop and returns whether there was one. The programs end later,
// when they next reach PassStatement. One with two open requests adds its runner twice.
bool TRynProgram::TerminateAll(std::vector<Ref<TTool>>* runners)
{
    const std::lock_guard lock(runningMutex);
    for (TRynProgram* program : runningPrograms) {
        // Called with the mutex held, so Terminate must not open or close a RunRequest: the mutex
        // cannot be locked again by the same thread.
        program->Terminate();
        if (runners && program->FRunner)
            runners->push_back(program->FRunner);
    }
    return !runningPrograms.empty();
}

void TRynProgram::CleanUp()
{
    DestroyVarsInStack();
}

// Empties the whole stack and not just the program's own share, since a run that ended in an error
// can leave frames of inner blocks on it.
void TRynProgram::DestroyVarsInStack()
{
    TruncateStack(*FStack, 0);
    TruncateNames(FNameStack, 0);
}

void TDBRynProgram::Create()
{
    TRynProgram::Create();
    FOwnNameStack = New<TStringListElement>();
    FOwnNameStack->SetName("NameSTACK");
    // Setting this makes CreateVarsInStack record a name with each variable, so both stacks grow
    // and shrink together.
    FNameStack = FOwnNameStack.Get();
}

TEntity& TDBRynProgram::BreakPointList()
{
    return *NamedPart<TEntity>(FBreakPointList, "BreakPoints");
}

TRynBreakPoint* TDBRynProgram::GetBPoint(int index)
{
    return As<TRynBreakPoint>(BreakPointList().Get(index));
}

// Without a receiver the message is just dropped. It is destroyed on return, and whether it was
// handled is ignored.
void TDBRynProgram::Notify(Owned<TZarnoMessage> message)
{
    if (!FToNotify)
        return;
    message->FKillData = true;
    bool handled = false;
    FToNotify->HandleMessage(*message, handled);
}

void TDBRynProgram::Run()
{
    // A break that the tool gives when told of the start stops this run.
    const RunRequest request(*this);
    Notify(New<TZarnoMessage>(tm_RynRunStarted, this));
    // The registration made in here finds the request above and so keeps a stop given by the
    // receiver; the first statement then ends the run.
    TRynProgram::Run();
}

// Passes the error to the receiver and shows nothing itself. The line is sent as counted inside,
// from 0.
void TDBRynProgram::HandleError(const TRunTimeError& error)
{
    Owned<TErrorMessage> message = New<TErrorMessage>(tm_RynRunTimeError, this, nullptr, error.Text());
    message->FLineNum = error.Line();
    Notify(std::move(message));
}

// The message goes out first, while the variables are still on the stack and can be read.
void TDBRynProgram::CleanUp()
{
    Notify(New<TZarnoMessage>(tm_RynCleanUp, this));
    TRynProgram::CleanUp();
}

void TDBRynProgram::Continue()
{
    Notify(New<TZarnoMessage>(tm_RynContinue, this));
}

// The worker thread.

/// While a worker runs: what the main thread asks goes to the prompt as before, and what the worker asks
/// waits or gets the safe answer.
class TRynThread::DeferringPrompt : public Prompt {
public:
    DeferringPrompt(Prompt& main, QStringList& boxes) : main_(main), boxes_(boxes) {}

    void Show(MessageKind kind, const QString& text, const QString& title) override
    {
        if (IsMainThread())
            main_.Show(kind, text, title);
        else
            boxes_.append(text);
    }
    Answer Ask(const Question& question) override
    {
        return IsMainThread() ? main_.Ask(question) : question.safeAnswer;
    }
    std::optional<QString> AskText(const QString& title, const QString& label, const QString& initial) override
    {
        return IsMainThread() ? main_.AskText(title, label, initial) : std::nullopt;
    }
    std::optional<QString> ChoosePath(const FileRequest& request) override
    {
        return IsMainThread() ? main_.ChoosePath(request) : std::nullopt;
    }
    bool IsAttended() const override { return IsMainThread() && main_.IsAttended(); }
    void Note(const QString& line) override
    {
        // Notes from the worker are dropped, not kept for later.
        if (IsMainThread())
            main_.Note(line);
    }

private:
    Prompt& main_;
    QStringList& boxes_;
};

namespace {

/// Calls nest as deep on a worker as on the main thread, whose stack is commonly 8 MB.
constexpr uint kWorkerStack = 16 * 1024 * 1024;

} // namespace

class TRynThread::Worker : public QThread {
public:
    explicit Worker(TRynThread& owner) : owner_(owner) {}

protected:
    void run() override { owner_.Execute(); }

private:
    TRynThread& owner_;
};

TRynThread::TRynThread(TRynProgram& program) : FProgram(&program) {}

// FSelf is a cell shared with the end handler, and clearing it tells the handler that this object
// is gone. The QThread is deleted later because that handler may be the code running now, called
// on its behalf.
TRynThread::~TRynThread()
{
    *FSelf = nullptr;
    if (FThread)
        FThread->deleteLater();
}

// Nobody else deletes the result: with a worker, either Wait or the end handler does, whichever
// comes first. A TDBRynProgram has already run when this returns and has no end handler, so Wait
// is what deletes it. After a worker's start the pointer is good only until the event loop runs
// again.
TRynThread* TRynThread::Create(TRynProgram& program)
{
    auto* thread = new TRynThread(program);
    // Opened before the worker exists, so TerminateAll also reaches a program whose thread has not
    // yet begun.
    thread->FRequest = std::make_unique<TRynProgram::RunRequest>(program);
    if (Is<TDBRynProgram>(&program)) {
        // Its messages go to a tool, which belongs to the main thread.
        thread->Execute();
        return thread;
    }
    thread->FPrompt = std::make_unique<DeferringPrompt>(CurrentPrompt(), thread->FBoxes);
    // Installed before the thread starts, so the worker's first question already meets it; the
    // earlier prompt is kept for Finish.
    thread->FPreviousPrompt = InstallPrompt(thread->FPrompt.get());
    thread->FThread = new Worker(*thread);
    // Has to precede start(). CallLevel keeps a quarter of this, 4 MB, free.
    thread->FThread->setStackSize(kWorkerStack);
    // The lambda holds its own share of the cell, because the TRynThread may be deleted before the
    // queued call arrives. Being queued, the call runs on the thread that owns the QThread object
    // and not on the worker.
    QObject::connect(
        thread->FThread, &QThread::finished, thread->FThread,
        [self = thread->FSelf] {
            if (TRynThread* thread = *self) {
                thread->Finish();
                delete thread;
            }
        },
        Qt::QueuedConnection);
    thread->FThread->start();
    return thread;
}

std::optional<TRynThread::Failure> TRynThread::Wait()
{
    // The end handler, queued when the worker ends, finds nothing left to do.
    *FSelf = nullptr;
    if (FThread) {
        const ProgressOnlyScope modelStaysStill;
        // Waits in slices of 20 ms and lets messages run between them, so the window stays alive
        // during a long run.
        while (!FThread->wait(QDeadlineTimer(20)))
            LetMessagesRun();
    }
    Finish();
    // Taken out first, because the next step deletes the object that holds it. The caller must not
    // use the pointer after Wait.
    std::optional<Failure> failure = std::move(FFailure);
    delete this;
    return failure;
}

// Runs on the worker, or directly in Create. An exception must not leave QThread::run, so both
// kinds are turned into a Failure here. Run-time errors have been dealt with in TRynProgram::Run
// and do not arrive as failures.
void TRynThread::Execute()
{
    try {
        if (FProgram)
            FProgram->Run();
    } catch (const TLangError& error) {
        FFailure = Failure{error.Text(), error.ErrorNumber(), error.Line()};
    } catch (const std::exception& error) {
        FFailure = Failure{ErrorText(error), std::nullopt, -1};
    }
    if (FFailure)
        FBoxes.append(kRynThreadFailure);
}

void TRynThread::Finish()
{
    // The work is done once; a second call returns here.
    if (std::exchange(FFinished, true))
        return;
    // The program leaves the running list before it is told that it is ending.
    FRequest.reset();
    // Puts the earlier prompt back only while this one is still current, so a prompt installed
    // since is not displaced.
    if (FPrompt && &CurrentPrompt() == FPrompt.get())
        InstallPrompt(FPreviousPrompt);
    if (FProgram)
        FProgram->Terminating();
    // Comes after the prompt has been put back, so the kept boxes appear through the ordinary one.
    for (const QString& box : FBoxes)
        ShowError(box);
}

// The published names are texts separate from the C++ members: renaming a member leaves them as
// they are, while changing a text changes the name that others look up.
KIB_PUBLISH(TVarInfo, "Language")
{
    p.Field("VarType", &TVarInfo::FVarType);
    p.Field("TypeName", &TVarInfo::FTypeName);
}
KIB_PUBLISH(TDBVarInfo, "Language")
{
    p.Field("VarName", &TDBVarInfo::FVarName).Public();
}
// An empty body publishes the class with no properties of its own.
KIB_PUBLISH(TVarReference, "Language") {}
KIB_PUBLISH(TRynLine, "Language")
{
    // Given by its getter alone, where Field names the data member itself.
    p.Computed("SourceLineNum", &TRynLine::GetSourceLineNum);
}
KIB_PUBLISH(TRynBlock, "Language")
{
    p.Computed("StackIndex", &TRynBlock::StackIndex);
}
KIB_PUBLISH(TParametr, "Language") {}
KIB_PUBLISH(TRynProc, "Language")
{
    p.Field("Calls", &TRynProc::FCalls);
}
KIB_PUBLISH(TRynFunc, "Language") {}
KIB_PUBLISH(TProtectBlock, "Language") {}
KIB_PUBLISH(TRepeatline, "Language") {}
KIB_PUBLISH(TVariable, "Language") {}
KIB_PUBLISH(TNormalVariable, "Language")
{
    p.Computed("VarIndex", &TNormalVariable::VarIndex);
}
KIB_PUBLISH(TCalledVariable, "Language") {}
KIB_PUBLISH(TPropVariable, "Language")
{
    p.Field("PropertyName", &TPropVariable::FPropertyName);
}
KIB_PUBLISH(TRynPathStep, "Language") {}
KIB_PUBLISH(TElementOperator, "Language")
{
    p.Field("ElementName", &TElementOperator::FElementName);
}
KIB_PUBLISH(TOwnerOperator, "Language") {}
KIB_PUBLISH(TElementByNumberOperator, "Language") {}
KIB_PUBLISH(TOwnerByNumberOperator, "Language") {}
KIB_PUBLISH(TToolInputInfo, "Language")
{
    p.Field("PropIndex", &TToolInputInfo::FPropIndex);
}
KIB_PUBLISH(TToolOperator, "Language") {}
KIB_PUBLISH(TProcCaller, "Language") {}
KIB_PUBLISH(TAssignLine, "Language") {}
KIB_PUBLISH(TExprLine, "Language") {}
KIB_PUBLISH(TIfLine, "Language") {}
KIB_PUBLISH(TForLine, "Language")
{
    p.Field("Increase", &TForLine::FIncrease);
}
KIB_PUBLISH(TWhileLine, "Language") {}
KIB_PUBLISH(TCaseLine, "Language") {}
KIB_PUBLISH(TDBRynBlock, "Language") {}
KIB_PUBLISH(TDBRynProc, "Language") {}
KIB_PUBLISH(TDBRynFunc, "Language") {}
KIB_PUBLISH(TDBProtectBlock, "Language") {}
KIB_PUBLISH(TDBRepeatLine, "Language") {}
KIB_PUBLISH(TDBAssignLine, "Language") {}
KIB_PUBLISH(TDBExprLine, "Language") {}
KIB_PUBLISH(TDBIfLine, "Language") {}
KIB_PUBLISH(TDBForLine, "Language") {}
KIB_PUBLISH(TDBWhileLine, "Language") {}
KIB_PUBLISH(TDBCaseLine, "Language") {}
KIB_PUBLISH(TRynProgram, "Language")
{
    p.Computed("Running", &TRynProgram::Running);
}
KIB_PUBLISH(TDBRynProgram, "Language")
{
    p.Computed("BreakPoints", &TDBRynProgram::BreakPoints);
}

} // namespace kib
