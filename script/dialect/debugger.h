#pragma once

#include "kernel/technology.h"
#include "kernel/values/list_elements.h"
#include "script/dialect/program.h"

/// Breakpoints and watched variables of a program compiled for debugging (TDBRynProgram).
namespace kib {

/// The messages that a debug program hands to its ToNotify. They are never posted: 88 posted would open
/// the script editor.
enum DebugMessageCode : int {
    tm_RynRunStarted = 88,
    tm_RynCleanUp = 89,
    tm_RynRunTimeError = 90,
    tm_RynBreakPoint = 91,
    tm_RynContinue = 93,
};

/// A stop at a source line. Its line and the program's list both own it.
class TRynBreakPoint : public TOwnerElement {
    KIB_CLASS(TRynBreakPoint, TOwnerElement)

public:
    void Create() override;

    /// Tells the program's ToNotify (message 91 with the line) and goes on when it returns.
    void Pause();

    bool FActive = false;
    int FLineNum = -1;
    Ref<TRynLine> FLine;
    Ref<TDBRynProgram> FRynProgram;
};

class TLineMessage : public TZarnoMessage {
    KIB_CLASS(TLineMessage, TZarnoMessage)

public:
    using TZarnoMessage::TZarnoMessage;

    int FLineNum = -1;
};

class TErrorMessage : public TZarnoTextMessage {
    KIB_CLASS(TErrorMessage, TZarnoTextMessage)

public:
    using TZarnoTextMessage::TZarnoTextMessage;

    int FLineNum = -1;
};

/// Keeps a sorted list of source lines and sets the program's breakpoints to them.
class TBreakpointManager : public TTechnology {
    KIB_CLASS(TBreakpointManager, TTechnology)

public:
    /// Only a debug program is taken; anything else leaves none.
    void SetInput(TElement* input) override;
    /// Removes every breakpoint, then adds one for each number, in ascending order.
    void DoIt() override;

    TIntegerListElement& Numberlist();
    int Numbers() { return Numberlist().Count(); }
    /// Adds the number unless it is listed.
    void SetNextLineNumber(int line);
    int GetLineNum(int index) { return Numberlist().GetInteger(index); }
    void SetLineNumber(int index, int line) { Numberlist().PutInteger(index, line); }
    bool IsInList(int line) { return Numberlist().ValueExists(line); }
    void DeleteLineNUmber(int line);
    /// Whether the program has a breakpoint at the index-th number.
    bool IsValidBreakPoint(int index);

    /// A breakpoint on the first node of that line; one that the node had is replaced.
    void AddBreakPoint(int line);
    void DeleteBreakPoint(int line);
    TRynLine* FindLine(int line) const;

private:
    TDBRynProgram* Program() const { return FProgram; }
    void Detach(TRynBreakPoint& breakPoint);

    Ref<TDBRynProgram> FProgram;
    Ref<TIntegerListElement> FNumberlist;
};

/// Reads the program's variables by name while it runs, most recently declared first.
class TWatchManager : public TTechnology {
    KIB_CLASS(TWatchManager, TTechnology)

public:
    void SetInput(TElement* input) override;
    /// The output becomes a new entity, owned by the caller, of the values of the watches that were found.
    void DoIt() override;

    TStringListElement& Watches();
    /// A copy of the variable's value; a by-reference parameter gives its reference. Nothing when unknown.
    RynValue GetVarValue(const QString& name);

private:
    Ref<TDBRynProgram> FProgram;
    Ref<TStringListElement> FWatches;
};

} // namespace kib
