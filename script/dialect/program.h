#pragma once

#include "kernel/values/list_elements.h"
#include "script/dialect/operators.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

/// A compiled program of the block-structured dialect: a tree of statements, blocks, procedures and
/// functions, built once by TProgramCompiler (compiler.h) and run as often as wanted, directly or on a
/// TRynThread. No class of it is registered with the class registry; a host uses them directly.
///
/// All variables of a running program live on one stack of value elements. While a block runs its variables
/// stand from its StackIndex on, in declaration order, and blocks it calls or contains put theirs above.
/// Every activation keeps its own base: a block that is entered again, by recursion, restores the base of
/// the outer activation when the inner one ends.
namespace kib {

class TDBRynProgram;
class TRynBlock;
class TRynBreakPoint;
class TRynProc;
class TRynProgram;
class TLangError;
class TRunTimeError;
class Prompt;

/// The type of one variable of a block: for a pointer variable the upper-cased class name, else the
/// upper-cased type word.
class TVarInfo : public TElement {
    KIB_CLASS(TVarInfo, TElement)

public:
    TVarInfo() = default;
    TVarInfo(TType type, QString typeName) : FVarType(type), FTypeName(std::move(typeName)) {}

    TType FVarType = _Other;
    QString FTypeName;
};

/// In a debug program, also the name the debugger shows: a by-reference parameter's carries a "+".
class TDBVarInfo : public TVarInfo {
    KIB_CLASS(TDBVarInfo, TVarInfo)

public:
    TDBVarInfo() = default;
    TDBVarInfo(TType type, QString typeName, QString name)
        : TVarInfo(type, std::move(typeName)), FVarName(std::move(name))
    {
    }

    QString FVarName;
};

/// The stack slot of a by-reference parameter: where the caller's variable stands on the stack.
class TVarReference : public TTypeElement {
    KIB_CLASS(TVarReference, TTypeElement)

public:
    TVarReference() = default;
    explicit TVarReference(int index) : FIndex(index) {}

    Owned<TTypeElement> SelfCopy() const override;
    QString GetAsString() const override { return "@" + QString::number(FIndex); }

    int FIndex = -1;
};

/// Whether a value of type `value` may be stored in a variable of type `variable`.
bool IsAssignable(TType value, TType variable);

/// One executable statement.
class TRynLine : public TOwnerEntity {
    KIB_CLASS(TRynLine, TOwnerEntity)

public:
    /// Runs the statement. A debug statement first stops at its active breakpoint, and gives a language
    /// error that has no line yet its own.
    void RunLine();
    /// In a debug node, gives the error this node's line unless it has one.
    void MarkLine(TLangError& error) const;

    /// -1 outside a debug program.
    int GetSourceLineNum() const { return FDebug ? FSourceLine : -1; }
    bool IsDebug() const { return FDebug; }
    /// Makes it a debug statement of that zero-based source line.
    void SetDebugLine(int line)
    {
        FDebug = true;
        FSourceLine = line;
    }
    /// The zero-based source line in a program that is not for debugging, which only a stop of the whole run
    /// reports (TRunStop).
    void SetPlace(int line) { FSourceLine = line; }
    /// The zero-based source line in any program, -1 when none was recorded.
    int GetPlace() const { return FSourceLine; }

    /// Null when none, and always outside a debug program. Setting one lets the old one go.
    TRynBreakPoint* GetBreakPoint() const;
    void SetBreakPoint(TRynBreakPoint* breakPoint);

    /// The first node from this one down whose source line is `line`: the node itself, then its parts.
    TRynLine* FindLine(int line);

    /// Statements come from the pools of program nodes (node_memory.h).
    static void* operator new(std::size_t size) { return AllocateNode(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { ReleaseNode(memory, size); }

protected:
    virtual void Execute() {}
    virtual TRynLine* FindInParts(int /*line*/) { return nullptr; }

private:
    Ref<TRynBreakPoint> FBreakPoint;
    int FSourceLine = -1;
    bool FDebug = false;
};

/// Looks for the line in each of the parts in turn.
TRynLine* FindLineIn(std::span<const Part<TRynLine>> parts, int line);

/// A sequence of statements with its own variables: a BEGIN block, and the base of procedures.
class TRynBlock : public TRynLine {
    KIB_CLASS(TRynBlock, TRynLine)

public:
    std::span<const Part<TRynLine>> PrgLines() const { return FLines; }
    /// Null is passed over.
    void AddPrgLine(Owned<TRynLine> line);

    // The variables it declares.
    int VarCount() const { return static_cast<int>(FVarInfo.size()); }
    TVarInfo& VarInfo(int index) const { return *FVarInfo.at(index); }
    TType GetVarType(int index) const { return VarInfo(index).FVarType; }
    const QString& GetVarTypeName(int index) const { return VarInfo(index).FTypeName; }
    void AddVarInfo(Owned<TVarInfo> info) { FVarInfo.push_back(std::move(info)); }

    /// The stack and, in a debug program, the names parallel to it. Nested blocks share those of the block
    /// they stand in.
    TOwnerEntity* GetStack() const { return FStack; }
    TStringListElement* GetNameStack() const { return FNameStack; }
    void ShareStack(const TRynBlock& outer);

    int StackIndex() const { return FStackIndex; }

    /// Appends one new element per variable and makes the block's base the place of the first.
    void CreateVarsInStack();
    /// Frees as many elements from the top of the stack as the block declares.
    virtual void DestroyVarsInStack();

    /// The stack element at that absolute place; throws outside the stack.
    TTypeElement* GetVariable(int index) const;
    /// Copies the value into the element there, by that element's type; past the end the value itself is
    /// appended.
    void SetVariable(int index, RynValue value) const;
    void CopyToVariable(int index, const TTypeElement& value) const;

    /// Where the compiler keeps the nodes that several places of the program share: variables and constants,
    /// which hold nothing of a run. The nodes leave with the block, after all its parts.
    TEntity& SharedNodes();

protected:
    friend class FrameScope;

    void Execute() override;
    TRynLine* FindInParts(int line) override { return FindLineIn(FLines, line); }
    void RunLines();

    /// Declared first, so that it goes last: every part that points into it has gone by then.
    Owned<TEntity> FSharedNodes;
    Ref<TOwnerEntity> FStack;
    Ref<TStringListElement> FNameStack;
    int FStackIndex = 0;

private:
    std::vector<Part<TRynLine>> FLines;
    std::vector<Part<TVarInfo>> FVarInfo;
};

/// One actual parameter of a call: the callee's variable it fills, and the expression of a value
/// parameter or the caller's variable of a by-reference one.
class TParametr : public TEntity {
    KIB_CLASS(TParametr, TEntity)

public:
    Part<TRynOperator> FExpression;
    int FVarIndex = 0;
};

/// A procedure. Its variables are its by-reference parameters, for a function "RESULT", its value
/// parameters, then those of its body.
class TRynProc : public TRynBlock {
    KIB_CLASS(TRynProc, TRynBlock)

public:
    std::span<const Part<TRynProc>> SubProcs() const { return FSubProcs; }
    void AddSubProc(Owned<TRynProc> proc) { FSubProcs.push_back(std::move(proc)); }

    /// The number of by-reference parameters, which are its variables 0 to Calls - 1.
    int FCalls = 0;

    /// Runs one activation with the parameters, which are evaluated in the caller's frame. A function
    /// answers a copy of its "RESULT".
    RynValue Call(std::span<const Part<TParametr>> parameters);
    virtual bool IsFunction() const { return false; }

protected:
    /// Evaluates the parameters while the caller's frame is current, then stores them in the new frame at
    /// `base`: a value parameter must fit its variable (run-time error 3), a by-reference one becomes the
    /// place of the caller's variable.
    void ReadParameters(std::span<const Part<TParametr>> parameters, int base);

    TRynLine* FindInParts(int line) override;

private:
    std::vector<Part<TRynProc>> FSubProcs;
};

class TRynFunc : public TRynProc {
    KIB_CLASS(TRynFunc, TRynProc)

public:
    bool IsFunction() const override { return true; }
    TType ResultType() const { return GetVarType(FCalls); }
};

/// The lines of a TRY block, which ends silently at a run-time error and takes the frames that the error
/// left back off the stack. No variables of its own.
class TProtectBlock : public TRynBlock {
    KIB_CLASS(TProtectBlock, TRynBlock)

protected:
    void Execute() override;
};

/// The lines of a REPEAT loop and its UNTIL condition. No variables of its own.
class TRepeatline : public TRynBlock {
    KIB_CLASS(TRepeatline, TRynBlock)

public:
    Part<TRynOperator> FExpression;

protected:
    void Execute() override;
};

/// What a statement's condition gives: run-time error 2 for nothing, 10 for no Boolean.
bool RunCondition(TRynOperator* condition);

/// Before each statement and each pass of a loop, at that source line: on the main thread the window's
/// messages run now and then, so that the user can break the run, and a run that is to stop stops here.
void PassStatement(int line);

// Variables.

/// An expression that denotes a storage place.
class TVariable : public TRynOperator {
    KIB_CLASS(TVariable, TRynOperator)

public:
    /// A new copy of the value.
    virtual RynValue GetConstant() { return {}; }
    virtual void SetConstant(RynValue /*value*/) {}
    /// The declared type; an element property is _Other.
    virtual TType Typ() const { return _Other; }
    virtual QString TypeName() const { return {}; }

    RynValue Evaluate() override { return GetConstant(); }
};

/// A variable of a block, at its index there.
class TNormalVariable : public TVariable {
    KIB_CLASS(TNormalVariable, TVariable)

public:
    TNormalVariable() = default;
    TNormalVariable(TRynBlock* block, int index) : FBlock(block), FVarIndex(index) {}

    TRynBlock* Block() const { return FBlock; }
    int VarIndex() const { return FVarIndex; }
    /// Where the variable of the running activation stands on the stack.
    virtual int AbsoluteIndex() const;
    TTypeElement& Element() const { return *FBlock->GetVariable(AbsoluteIndex()); }

    RynValue GetConstant() override;
    /// A pointer value must point to an instance of the declared class, else run-time error 3.
    void SetConstant(RynValue value) override { Store(*value.Get()); }
    /// The same, copying a value that the caller keeps.
    void Store(const TTypeElement& value);
    TType Typ() const override { return FBlock->GetVarType(FVarIndex); }
    QString TypeName() const override { return FBlock->GetVarTypeName(FVarIndex); }
    TypeSet GetTypeInfo() const override { return TypeBit(Typ()); }
    const TTypeElement* Peek(RynValue& holder) override;
    bool IsPure() const override { return true; }

protected:
    Ref<TRynBlock> FBlock;
    int FVarIndex = 0;
};

/// A by-reference parameter inside its procedure: reads and writes go to the caller's variable.
class TCalledVariable : public TNormalVariable {
    KIB_CLASS(TCalledVariable, TNormalVariable)

public:
    using TNormalVariable::TNormalVariable;

    int AbsoluteIndex() const override;
};

/// A published property of an element.
class TPropVariable : public TVariable {
    KIB_CLASS(TPropVariable, TVariable)

public:
    Part<TRynOperator> FInitialExp;
    QString FPropertyName;

    RynValue GetConstant() override;
    void SetConstant(RynValue value) override;
    TypeSet GetTypeInfo() const override { return kAnyValue; }

private:
    struct Target;
    Target Find() const;
};

// Element paths, each step starting from the element that the step before gives.

class TRynPathStep : public TRynPtrOperator {
    KIB_CLASS(TRynPathStep, TRynPtrOperator)

public:
    TypeSet GetTypeInfo() const override { return TypeBit(_Pointer); }

protected:
    /// The element the step starts from: run-time error 2 unless it is one, 14 unless it is an entity.
    TEntity& StartEntity(RynValue& holder) const;
};

/// The child of that name.
class TElementOperator : public TRynPathStep {
    KIB_CLASS(TElementOperator, TRynPathStep)

public:
    QString FElementName;
    RynValue Evaluate() override;
};

/// The owner of that name.
class TOwnerOperator : public TElementOperator {
    KIB_CLASS(TOwnerOperator, TElementOperator)

public:
    RynValue Evaluate() override;
};

/// The child at a zero-based position; none outside the list.
class TElementByNumberOperator : public TRynPathStep {
    KIB_CLASS(TElementByNumberOperator, TRynPathStep)

public:
    Part<TRynOperator> FPositionIndex;
    RynValue Evaluate() override;

protected:
    int Position() const;
};

class TOwnerByNumberOperator : public TElementByNumberOperator {
    KIB_CLASS(TOwnerByNumberOperator, TElementByNumberOperator)

public:
    RynValue Evaluate() override;
};

/// A tool property given a value.
class TToolInputInfo : public TEntity {
    KIB_CLASS(TToolInputInfo, TEntity)

public:
    /// One-based, among the published properties of the tool class.
    int FPropIndex = 0;
    Part<TRynOperator> FInputExpr;
};

/// A new tool of the class, given the path before it as its input and the parameters as properties, run
/// and freed. Its value points to the tool's output.
class TToolOperator : public TRynPtrOperator {
    KIB_CLASS(TToolOperator, TRynPtrOperator)

public:
    const ClassInfo* FToolClass = nullptr;
    std::vector<Part<TToolInputInfo>> FPropInputList;

    TypeSet GetTypeInfo() const override { return TypeBit(_Pointer); }
    RynValue Evaluate() override;
};

/// A call of a procedure or function.
class TProcCaller : public TRynOperator {
    KIB_CLASS(TProcCaller, TRynOperator)

public:
    Ref<TRynProc> FRynProc;
    std::vector<Part<TParametr>> FParameters;

    TypeSet GetTypeInfo() const override;
    RynValue Evaluate() override;
};

// Statements.

class TAssignLine : public TRynLine {
    KIB_CLASS(TAssignLine, TRynLine)

public:
    Part<TVariable> FLeftVar;
    Part<TRynOperator> FExpression;

protected:
    void Execute() override;
};

/// A call whose value is dropped.
class TExprLine : public TRynLine {
    KIB_CLASS(TExprLine, TRynLine)

public:
    Part<TRynOperator> FOperator;

protected:
    void Execute() override;
};

class TIfLine : public TRynLine {
    KIB_CLASS(TIfLine, TRynLine)

public:
    Part<TRynOperator> FExpression;
    Part<TRynLine> FThenBlock;
    Part<TRynLine> FElseBlock;

protected:
    void Execute() override;
    TRynLine* FindInParts(int line) override;
};

/// Both bounds are taken once; changing the variable in the body does not change the number of passes.
class TForLine : public TRynLine {
    KIB_CLASS(TForLine, TRynLine)

public:
    Part<TNormalVariable> FVariable;
    Part<TRynLine> FBlock;
    Part<TRynOperator> FStartValue;
    Part<TRynOperator> FEndValue;
    /// TO rather than DOWNTO.
    bool FIncrease = true;

protected:
    void Execute() override;
    TRynLine* FindInParts(int line) override;
};

class TWhileLine : public TRynLine {
    KIB_CLASS(TWhileLine, TRynLine)

public:
    Part<TRynOperator> FExpression;
    Part<TRynLine> FBlock;

protected:
    void Execute() override;
    TRynLine* FindInParts(int line) override;
};

/// The first arm whose label equals the value runs, else the ELSE statement. Labels and value are not
/// compared in type before the run.
class TCaseLine : public TRynLine {
    KIB_CLASS(TCaseLine, TRynLine)

public:
    Part<TRynOperator> FExpression;
    std::vector<Part<TTypeElement>> FCaseList;
    /// Parallel to the labels; an arm may be empty.
    std::vector<Part<TRynLine>> FBlockList;
    Part<TRynLine> FElseBlock;

protected:
    void Execute() override;
    TRynLine* FindInParts(int line) override;
};

// The debug variants. Each behaves as its plain class does, with a source line and a breakpoint, and
/// blocks keep the names of their variables.

template <class Plain>
struct DebugVariant;

#define KIB_RYN_DEBUG_VARIANT(Name, Plain)                                                                   \
    class Name : public Plain {                                                                              \
        KIB_CLASS(Name, Plain)                                                                               \
    };                                                                                                       \
    template <>                                                                                              \
    struct DebugVariant<Plain> {                                                                             \
        using Type = Name;                                                                                   \
    };
KIB_RYN_DEBUG_VARIANT(TDBRynBlock, TRynBlock)
KIB_RYN_DEBUG_VARIANT(TDBRynProc, TRynProc)
KIB_RYN_DEBUG_VARIANT(TDBRynFunc, TRynFunc)
KIB_RYN_DEBUG_VARIANT(TDBProtectBlock, TProtectBlock)
KIB_RYN_DEBUG_VARIANT(TDBRepeatLine, TRepeatline)
KIB_RYN_DEBUG_VARIANT(TDBAssignLine, TAssignLine)
KIB_RYN_DEBUG_VARIANT(TDBExprLine, TExprLine)
KIB_RYN_DEBUG_VARIANT(TDBIfLine, TIfLine)
KIB_RYN_DEBUG_VARIANT(TDBForLine, TForLine)
KIB_RYN_DEBUG_VARIANT(TDBWhileLine, TWhileLine)
KIB_RYN_DEBUG_VARIANT(TDBCaseLine, TCaseLine)
#undef KIB_RYN_DEBUG_VARIANT

// The program.

/// The last run-time error that reached a program's run.
struct RynErrorReport {
    int number;
    QString text;
    int line;
};

/// The whole program. Its variables 0 to 2 are "WORLD", "MAINTOOL" and "ACTIVEELEMENT", which each run sets
/// to the world that the program belongs to, its main tool and the world again.
class TRynProgram : public TRynProc {
    KIB_CLASS(TRynProgram, TRynProc)

public:
    void Create() override;

    /// One run on this thread.
    void DoIt() { Run(); }
    /// Catches run-time errors, which go to HandleError; any other failure leaves.
    virtual void Run();
    /// In the plain program, shows the error in a box.
    virtual void HandleError(const TRunTimeError& error);
    /// Frees the whole stack. Call it before the program runs again.
    virtual void CleanUp();
    virtual void Pause() {}
    virtual void Continue() {}
    /// Asks the run to stop before its next statement, from any thread; it then ends with run-time error 17
    /// at that statement's line. A stop belongs to the run that has been asked for, from the moment it is
    /// asked for (the call of Run, the start of a worker) until it ends, even before its first statement; one
    /// given while no run is asked for is forgotten, and the next run goes on.
    virtual void Terminate() { FTerminated = true; }
    /// The user's break: every program whose run has been asked for, on any thread, is asked to stop.
    /// Answers whether one was. The tools that run them (FRunner) are added to `runners`, so that whoever
    /// gave the break can wait until one of them has heard it.
    static bool TerminateAll(std::vector<Ref<TTool>>* runners = nullptr);
    /// A run asked for, from then until it ends. The first of a program's open requests takes back a stop
    /// given before it.
    class RunRequest;
    bool IsTerminated() const { return FTerminated; }
    /// The end handler of the worker thread.
    void Terminating() { CleanUp(); }

    void DestroyVarsInStack() override;

    /// Nothing sets the thread: a running program is not told apart.
    bool Running() const { return false; }

    /// The tool that runs it, if one does: once the program has stopped for the user's break, the tool tells
    /// that it has heard it (TTool::BreakHeard).
    Ref<TTool> FRunner;
    /// Called at the end of every run that a run-time error may have ended, not after other failures.
    std::function<void()> FOnEnd;
    /// The run-time error that ended the last run, kept for the host.
    std::optional<RynErrorReport> FLastError;

private:
    Owned<TOwnerEntity> FOwnStack;
    std::atomic<bool> FTerminated = false;
};

/// A program compiled for debugging: it stops at breakpoints and tells one tool of its progress by handing
/// messages to its HandleMessage on the running thread, never by posting them.
class TDBRynProgram : public TRynProgram {
    KIB_CLASS(TDBRynProgram, TRynProgram)

public:
    void Create() override;

    Ref<TTool> FToNotify;

    TEntity& BreakPointList();
    int BreakPoints() { return BreakPointList().Count(); }
    TRynBreakPoint* GetBPoint(int index);

    /// Hands the message to ToNotify, if set.
    void Notify(Owned<TZarnoMessage> message);

    void Run() override;
    void HandleError(const TRunTimeError& error) override;
    void CleanUp() override;
    void Continue() override;

private:
    Ref<TEntity> FBreakPointList;
    Owned<TStringListElement> FOwnNameStack;
};

/// Runs a program on a worker thread, which ends by cleaning the program up and frees itself. Meanwhile the
/// boxes that the run wants wait for the main thread, and its questions get their safe answers. A debug
/// program, whose messages go to a tool, runs on the calling thread instead.
///
/// While the main thread waits for the run, it repaints and serves the windows that take input during work
/// (the progress window, whose button breaks the run), and the input watchers (pump.h); nothing that
/// could change the model runs beside the worker.
class TRynThread {
public:
    /// A failure other than a run-time error that ended the run.
    struct Failure {
        QString text;
        /// For a language error.
        std::optional<int> number;
        int line = -1;
    };

    /// Starts the run.
    static TRynThread* Create(TRynProgram& program);
    /// Waits for the run to end, cleans up and frees the thread.
    std::optional<Failure> Wait();

private:
    class Worker;
    class DeferringPrompt;
    explicit TRynThread(TRynProgram& program);
    ~TRynThread();
    void Execute();
    void Finish();

    Ref<TRynProgram> FProgram;
    /// From the start until the end handler, so that a break given before the worker reaches the run stops
    /// it.
    std::unique_ptr<TRynProgram::RunRequest> FRequest;
    QThread* FThread = nullptr;
    /// Null once the object is gone, for the end handler that the worker queues.
    std::shared_ptr<TRynThread*> FSelf = std::make_shared<TRynThread*>(this);
    QStringList FBoxes;
    std::unique_ptr<DeferringPrompt> FPrompt;
    Prompt* FPreviousPrompt = nullptr;
    std::optional<Failure> FFailure;
    bool FFinished = false;
};

/// The text of the box that a failure leaving a worker's run shows.
inline const QString kRynThreadFailure = "Hruba Chyba RYNu- nejspis spatne odalokovani";

} // namespace kib
