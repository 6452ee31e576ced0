/*
 * Keeps a debugged program's breakpoints in step with a sorted list of line numbers, and reads
 * watched variables off the program's stack. Editing the number list changes nothing in the
 * program by itself; running the breakpoint manager's DoIt drops the old breakpoints and sets one
 * for each listed line that has a node. A breakpoint that is hit notifies the program and pauses
 * it. The watch manager then looks names up in the name stack, which runs parallel to the value
 * stack, and outputs copies of the values.
 */
#include "script/dialect/debugger.h"

#include "kernel/reflection/publisher.h"

namespace kib {

void TRynBreakPoint::Create()
{
    TOwnerElement::Create();
    FActive = true;
}

// The message with the line number goes out before the program is paused. Without a program,
// nothing happens.
void TRynBreakPoint::Pause()
{
    if (TDBRynProgram* program = FRynProgram) {
        Owned<TLineMessage> message = New<TLineMessage>(tm_RynBreakPoint, this);
        message->FLineNum = FLineNum;
        program->Notify(std::move(message));
        program->Pause();
    }
}

// Breakpoints.

void TBreakpointManager::SetInput(TElement* input)
{
    TTechnology::SetInput(As<TDBRynProgram>(input));
    FProgram = As<TDBRynProgram>(input);
}

TIntegerListElement& TBreakpointManager::Numberlist()
{
    return *NamedPart<TIntegerListElement>(FNumberlist, "Numberlist");
}

// Keeps the list ascending and free of duplicates: adding 20 to 10, 30 stops at position 1 and
// gives 10, 20, 30.
void TBreakpointManager::SetNextLineNumber(int line)
{
    TIntegerListElement& numbers = Numberlist();
    if (numbers.ValueExists(line))
        return;
    int position = 0;
    while (position < numbers.Count() && numbers.GetInteger(position) < line)
        ++position;
    const Owned<TIntegerElement> number = New<TIntegerElement>(line);
    numbers.InsertElement(position, number);
}

// Stops at the first match, which is enough because insertion refuses duplicates. A breakpoint
// already set on the line stays until the next DoIt.
void TBreakpointManager::DeleteLineNUmber(int line)
{
    TIntegerListElement& numbers = Numberlist();
    for (int index = 0; index < numbers.Count(); ++index) {
        if (numbers.GetInteger(index) == line) {
            numbers.FreeElementIndex(index);
            return;
        }
    }
}

// The index counts from zero in the number list, not in the program's breakpoints. The answer is
// false for a listed number that got no breakpoint, such as one with no node.
bool TBreakpointManager::IsValidBreakPoint(int index)
{
    TDBRynProgram* program = Program();
    if (!program || index < 0 || index >= Numbers())
        return false;
    const int line = GetLineNum(index);
    for (int i = 0; i < program->BreakPoints(); ++i) {
        if (const TRynBreakPoint* breakPoint = program->GetBPoint(i); breakPoint && breakPoint->FLineNum == line)
            return true;
    }
    return false;
}

TRynLine* TBreakpointManager::FindLine(int line) const
{
    return Program() ? Program()->FindLine(line) : nullptr;
}

void TBreakpointManager::Detach(TRynBreakPoint& breakPoint)
{
    // Clearing the line's breakpoint may already destroy it, so the reference is tested again
    // before the list is asked to free it.
    const Ref<TRynBreakPoint> kept = &breakPoint;
    if (TRynLine* line = breakPoint.FLine)
        line->SetBreakPoint(nullptr);
    if (kept)
        Program()->BreakPointList().FreeElement(kept);
}

void TBreakpointManager::AddBreakPoint(int line)
{
    TDBRynProgram* program = Program();
    TRynLine* node = FindLine(line);
    // The program node itself can't carry a breakpoint.
    if (!node || node == program)
        return;
    // A node holds one breakpoint, so the old one leaves both the node and the list first.
    if (TRynBreakPoint* old = node->GetBreakPoint())
        Detach(*old);
    Owned<TRynBreakPoint> breakPoint = New<TRynBreakPoint>();
    breakPoint->FLineNum = line;
    breakPoint->FLine = node;
    breakPoint->FRynProgram = program;
    node->SetBreakPoint(breakPoint);
    program->BreakPointList().AddElement(breakPoint);
}

void TBreakpointManager::DeleteBreakPoint(int line)
{
    if (TRynLine* node = FindLine(line); node && node->GetBreakPoint())
        Detach(*node->GetBreakPoint());
}

void TBreakpointManager::DoIt()
{
    TTechnology::DoIt();
    TDBRynProgram* program = Program();
    if (!program)
        return;
    TEntity& list = program->BreakPointList();
    // Runs backwards because Detach removes entries from this list.
    for (int index = list.Count() - 1; index >= 0; --index) {
        if (auto* breakPoint = As<TRynBreakPoint>(list.Get(index)))
            Detach(*breakPoint);
    }
    TIntegerListElement& numbers = Numberlist();
    for (int index = 0; index < numbers.Count(); ++index)
        AddBreakPoint(numbers.GetInteger(index));
}

// Watches.

void TWatchManager::SetInput(TElement* input)
{
    TTechnology::SetInput(As<TDBRynProgram>(input));
    FProgram = As<TDBRynProgram>(input);
}

TStringListElement& TWatchManager::Watches()
{
    return *NamedPart<TStringListElement>(FWatches, "Watches");
}

RynValue TWatchManager::GetVarValue(const QString& name)
{
    TDBRynProgram* program = FProgram;
    TStringListElement* names = program ? program->GetNameStack() : nullptr;
    if (!names)
        return {};
    const QString wanted = name.toUpper();
    TOwnerEntity& stack = *program->GetStack();
    // Searches from the top, so the latest of several equal names wins. The smaller count bounds
    // both lists: with 3 names and 2 values it starts at index 1.
    for (int index = std::min(names->Count(), stack.Count()) - 1; index >= 0; --index) {
        const QString entry = names->GetString(index);
        // Only the part before the first '+' is the name, compared without regard to case.
        if (entry.section('+', 0, 0).toUpper() == wanted)
            return static_cast<TTypeElement*>(stack.Get(index))->SelfCopy();
    }
    return {};
}

void TWatchManager::DoIt()
{
    TTechnology::DoIt();
    // Clears the previous result first, so an empty watch list leaves no output.
    SetOutput(nullptr);
    TStringListElement& watches = Watches();
    if (watches.Count() == 0)
        return;
    Owned<TOwnerEntity> values = New<TOwnerEntity>();
    for (int index = 0; index < watches.Count(); ++index) {
        // A watch without a value is skipped, so output positions can differ from watch positions:
        // if the second of three is not found, the third's value lands at index 1.
        if (RynValue value = GetVarValue(watches.GetString(index)))
            values->Adopt(Owned<TElement>(value.Release()));
    }
    SetOutput(values.Release());
}

KIB_PUBLISH(TRynBreakPoint, "T_Debug")
{
    p.Field("Active", &TRynBreakPoint::FActive).NotStored();
    p.Field("LineNum", &TRynBreakPoint::FLineNum).NotStored();
}
KIB_PUBLISH(TLineMessage, "T_Debug")
{
    p.Field("LineNum", &TLineMessage::FLineNum);
}
KIB_PUBLISH(TErrorMessage, "T_Debug")
{
    p.Field("LineNum", &TErrorMessage::FLineNum);
}
KIB_PUBLISH(TBreakpointManager, "T_Debug")
{
    p.Computed("Numbers", &TBreakpointManager::Numbers);
    // Each use inserts a number into the list instead of replacing a stored value.
    p.Command("NextLineNumber", &TBreakpointManager::SetNextLineNumber);
}
KIB_PUBLISH(TWatchManager, "T_Debug") {}

} // namespace kib
