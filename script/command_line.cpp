/*
 * Runs scripts line by line. DoIt passes a single line or a whole script to Guarded, which marks
 * the interpreter as running, limits the nesting and turns exceptions into messages. In step mode
 * DoIt only posts a message; on_tm_CMDLNextLine then runs one line and posts the next, until the
 * lines end or a break comes. Functions are interpreters too, kept in a list that can be shared
 * along with the variables, and nested runs of one use copies. Lists kept for each thread let
 * BreakAll reach the interpreters.
 */
#include "script/command_line.h"

#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/text/path_utils.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"
#include "script/call_nesting.h"
#include "script/dialect/program.h"
#include "script/interpreter/flow_control.h"
#include "script/interpreter/line_runner.h"

#include <QScopeGuard>

namespace kib {
namespace {

// The innermost interpreter at work; Guarded sets it and puts the former one back.
thread_local Ref<TCommandLine> running;
/// All that run, the outermost first: scripts that menus or hooks start while another waits run on top.
thread_local std::vector<Ref<TCommandLine>> allRunning;
/// Scripts in step mode from their start to their end: between two lines no call runs them, and the user's
/// break must reach them all the same.
thread_local std::vector<Ref<TCommandLine>> stepping;

// Also drops entries whose interpreter has been freed meanwhile.
void StopStepping(const TCommandLine& interpreter)
{
    std::erase_if(stepping,
                  [&](const Ref<TCommandLine>& each) { return !each || each.Get() == &interpreter; });
}

/// Passes through all the calls that led to it. If each went on after it, as after other errors, a function
/// that calls itself twice would still never end.
class NestingTooDeep : public Error {
public:
    NestingTooDeep() : Error(kCallNestingTooDeep) {}
};

// A list that is already there, perhaps shared with another interpreter, is kept.
TEntity* ListOnFirstUse(TCommandLine& interpreter, Ref<TEntity>& field, const QString& name)
{
    if (!field)
        field = interpreter.NamedPart<TSortedEntity>(name);
    return field;
}

} // namespace

KIB_PUBLISH(TCommandLine, "T_CommandLine")
{
    p.Property("Line", &TCommandLine::GetLine, &TCommandLine::SetLine);
    p.Property("ActualDirectory", &TCommandLine::GetActualDirectory, &TCommandLine::SetActualDirectory)
        .StoredIf([](TCommandLine& self) { return !self.FActualDirectory.isEmpty(); });
    p.Property("FileName", &TCommandLine::GetFileName, &TCommandLine::SetFileName)
        .StoredIf([](TCommandLine& self) { return !self.FFileName.isEmpty(); });
    p.Command("NextLine", &TCommandLine::SetNextLine);
    p.Property("ResultLine", &TCommandLine::GetResultLine, &TCommandLine::SetResultLine).NotStored();
    p.Computed("RealWorld", &TCommandLine::GetRealWorld);
    p.Property("Vars", &TCommandLine::GetVars, &TCommandLine::SetVars).NotStored();
    p.Computed("LocalVars", &TCommandLine::GetLocalVars);
    p.Property("Functions", &TCommandLine::GetFunctions, &TCommandLine::SetFunctions).NotStored();
    p.Computed("FlowInfos", &TCommandLine::GetFlowInfos);
    p.Computed("LastFlowInfo", &TCommandLine::GetLastFlowInfo);
    p.Field("ActualVar", &TCommandLine::FActualVar).NotStored();
    p.Field("ByDDE", &TCommandLine::FByDDE);
    p.Field("SmartMode", &TCommandLine::FSmartMode);
    p.Field("ActualFunction", &TCommandLine::FActualFunction).NotStored();
    p.Field("LocVar", &TCommandLine::FLocVar);
    p.Field("Iteration", &TCommandLine::FIteration).NotStored();
    p.Computed("IterationCopies", &TCommandLine::GetIterationCopies);
    p.Computed("LastIterationCopy", &TCommandLine::GetLastIterationCopy);

    p.Field("ActiveElement", &TCommandLine::FActiveElement).Public();
    p.Computed("LineNumber", &TCommandLine::FLineNumber).Public();
    p.Field("Comment", &TCommandLine::FComment).Public();
    p.Property("ResultLinesNoDuplicates", &TCommandLine::FResultLinesNoDuplicates,
               &TCommandLine::SetResultLinesNoDuplicates)
        .Public();
}

// Without a world the global one is used. FActiveElement is initialised from FRealWorld and so has
// to be declared after it.
TCommandLine::TCommandLine(TWorld* world)
    : FRealWorld(world ? world : World()), FActiveElement(FRealWorld),
      statements_(std::make_shared<ryn::StatementCache>())
{
}

TCommandLine* TCommandLine::Running()
{
    return running;
}

bool TCommandLine::BreakAll(std::vector<Ref<TTool>>* scripts)
{
    // Compiled programs stop at their next statement, also on a worker thread.
    bool any = TRynProgram::TerminateAll(scripts);
    // Both lists are needed: allRunning holds those inside a call, stepping those that wait for
    // their next message.
    std::vector<Ref<TCommandLine>> interpreters = allRunning;
    interpreters.insert(interpreters.end(), stepping.begin(), stepping.end());
    for (const Ref<TCommandLine>& interpreter : interpreters) {
        if (!interpreter)
            continue;
        // Tells the user's break from one passed on by a calling script; ReportUserBreak looks for
        // this mark.
        interpreter->userBreak_ = true;
        interpreter->SetBreak(true);
        if (scripts)
            scripts->emplace_back(interpreter.Get());
        any = true;
    }
    return any;
}

void TCommandLine::ReportUserBreak()
{
    // Taking the mark back at once makes one break give one message.
    if (!std::exchange(userBreak_, false))
        return;
    BreakHeard();
    // In a function's body, the script and the line where the body's line stands.
    const auto [file, line] = SourcePlace();
    const QString script =
        file.isEmpty() ? QString("Skript") : "Skript " + ResolvePath(SourceFolder() + file);
    PostProtocolLine(script + " přerušen uživatelem na řádku č." + QString::number(line + 1) + ": \"" +
                     FLine.trimmed() + '"');
}

// Notes only an element that has no holder yet. Whether it found one later is asked again in
// FreeWhatItMade.
void TCommandLine::Made(TElement* element)
{
    if (!element || !element->Holders().empty())
        return;
    Keep(element);
}

void TCommandLine::Keep(Ref<TElement> element)
{
    // A loop that makes and frees an element each round leaves only empty references.
    if (made_.size() == made_.capacity())
        std::erase(made_, nullptr);
    made_.push_back(std::move(element));
}

// Moves the elements over, so that the included interpreter no longer frees them and this one does
// if it fails.
void TCommandLine::TakeMadeOf(TCommandLine& included)
{
    for (Ref<TElement>& element : std::exchange(included.made_, {})) {
        if (element)
            Keep(std::move(element));
    }
}

// The list is emptied first and each reference tested, because freeing one element may free others
// or lead back here. Elements that have found a holder stay.
void TCommandLine::FreeWhatItMade()
{
    for (const Ref<TElement>& element : std::exchange(made_, {})) {
        if (element && element->Holders().empty())
            element->Free();
    }
}

void TCommandLine::DoIt()
{
    FLineNumber = 0;
    // What an earlier run made and left is its script's choice.
    made_.clear();
    // A filled FLine means a single line to run; an empty one means the script's lines. Whoever
    // leaves text in FLine therefore changes what the next DoIt does.
    if (!FLine.isEmpty()) {
        Guarded([](ryn::LineRunner& runner) { runner.RunSingleLine(); });
        return;
    }
    Guarded([this](ryn::LineRunner& runner) {
        if (!LoadLines())
            return;
        if (!FSmartMode)
            return ryn::FlowControl(runner).RunLines();
        Set(st_BUSY, true);
        // Removes an entry left by an earlier start, so the interpreter is listed once. The first
        // line runs only when the posted message arrives, after DoIt has returned.
        StopStepping(*this);
        stepping.emplace_back(this);
        PostMsg(tm_CMDLNextLine, this);
    });
}

// Lines already held win over the file, which is read only when there are none. False means
// nothing to run.
bool TCommandLine::LoadLines()
{
    if (!FLines.isEmpty() || FFileName.isEmpty())
        return !FLines.isEmpty();
    // Joined without a separator, relying on SetActualDirectory, which passes the folder through
    // CheckBackSlash.
    const QString path = FActualDirectory + FFileName;
    if (!FileExists(path)) {
        // Script names come with backslashes and folders with slashes; the user reads one kind.
        ShowError("Skriptový soubor " + ResolvePath(path) + " nenalezen !", ScriptError::FileNotFound);
        return false;
    }
    // A script may come from a colleague: it is held to the size that the script tools read whole.
    FLines = ReadScriptLines(path, ScriptReadLimit());
    return true;
}

bool TCommandLine::Guarded(const std::function<void(ryn::LineRunner&)>& work)
{
    // The work may free this interpreter, so members are touched afterwards only if this reference
    // still holds.
    const Ref<TCommandLine> self = this;
    // Must be asked before running changes: the caller is the interpreter that runs now and names
    // this one as its callee.
    const bool calledByScript = running && running->callee_ == this;
    const bool runsLines = FLine.isEmpty();
    // Running a script leaves its current line in FLine, and the next DoIt would take that for a
    // single line. The guard stands outside the try block, so the messages below can still quote
    // the line.
    const auto forgetLine = qScopeGuard([&] {
        if (self && runsLines)
            FLine.clear();
    });
    const ScopedValue current(running, self);
    const CallNesting depth;
    allRunning.push_back(self);
    const auto leave = qScopeGuard([] { allRunning.pop_back(); });
    // InterpreterFreed is swallowed without touching any member, as the object is gone.
    // NestingTooDeep, thrown first at depth 1001, climbs through the calling scripts and is shown
    // by the outermost. Other errors are shown here and return false.
    try {
        if (depth.TooDeep())
            throw NestingTooDeep();
        ryn::LineRunner runner(*this);
        work(runner);
        return true;
    } catch (const ryn::LineRunner::InterpreterFreed&) {
    } catch (const Abandoned&) {
        // The user has been told; a script that runs this one ends as quietly.
        if (self)
            FreeWhatItMade();
        if (calledByScript)
            throw;
    } catch (const std::exception& error) {
        if (self)
            FreeWhatItMade();
        if (calledByScript && dynamic_cast<const NestingTooDeep*>(&error))
            throw;
        if (self) {
            // A script included by a path with backslashes is told as one that is not found: with one kind.
            const auto [file, line] = SourcePlace();
            ShowError("Soubor " + ResolvePath(file) + ", řádek.č." + QString::number(line + 1) + ":\r\n\"" +
                          FLine + "\"\r\r\nChyba: " + ErrorText(error),
                      ScriptError::Exception);
        }
    }
    return false;
}

void TCommandLine::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // The inherited handler may free this interpreter, hence the test of the reference before
    // going on.
    const Ref<TCommandLine> self = this;
    Inherited::HandleMessage(message, handled);
    if (self && !handled && message.FMessage == tm_CMDLNextLine) {
        handled = true;
        on_tm_CMDLNextLine();
    }
}

void TCommandLine::on_tm_CMDLNextLine()
{
    FLineNumber = std::max(FLineNumber, 0);
    while (FLineNumber < FLines.size() && FLines[FLineNumber].isEmpty())
        ++FLineNumber;
    // Both the normal end and a break finish here. Elements made by the script are freed only
    // after a break, which must be asked about before SetBreak(false) clears it.
    if (FLineNumber >= FLines.size() || BreakWork()) {
        if (BreakWork()) {
            ReportUserBreak();
            FreeWhatItMade();
        }
        FLineNumber = 0;
        FLine.clear();
        SetBreak(false);
        Set(st_BUSY, false);
        StopStepping(*this);
        PostMsg(tm_Done, FRealWorld ? FRealWorld->GetMainTool() : nullptr);
        return;
    }
    const Ref<TCommandLine> self = this;
    FLine = FLines[FLineNumber];
    const bool succeeded = Guarded([](ryn::LineRunner& runner) { runner.RunSingleLine(); });
    // The line may have freed its own interpreter.
    if (!self)
        return;
    // After a failure the number jumps past the end, so the next message finishes the script
    // through the branch above. With 10 lines and a failure at index 3 it becomes 10.
    FLineNumber = succeeded ? FLineNumber + 1 : static_cast<int>(FLines.size());
    PostMsg(tm_CMDLNextLine, this);
}

void TCommandLine::SetBreak(bool requested)
{
    // Asked before the inherited call sets the flag. Only a new break goes on to the callee, so a
    // repeated one does not run down the chain again.
    const bool isNew = requested && !BreakWork();
    Inherited::SetBreak(requested);
    if (isNew && callee_)
        callee_->SetBreak(true);
}

void TCommandLine::SetInput(TElement* input)
{
    Inherited::SetInput(input);
    // A null input leaves the active element as it was.
    if (input)
        FActiveElement = input;
}

// The recorded places belong to the old lines, so they go with them. Clearing FLine makes the next
// DoIt run the lines.
void TCommandLine::SetLines(QStringList lines)
{
    FLine.clear();
    FLines = std::move(lines);
    bodyFolder_.clear();
    bodyFile_.clear();
    bodyLines_.clear();
}

void TCommandLine::AppendBodyLine(const QString& line, const TCommandLine& definer)
{
    // Once a script's NextLine has added a line of no place, the lines after it are told by their index.
    if (bodyLines_.size() == static_cast<std::size_t>(FLines.size())) {
        // Asks the definer for its place instead of its line number, so a function defined inside
        // another function's body still points to the file where the text stands.
        const auto [file, index] = definer.SourcePlace();
        bodyFolder_ = definer.SourceFolder();
        bodyFile_ = file;
        bodyLines_.push_back(index);
    }
    FLines.append(line);
}

void TCommandLine::SetFileName(const QString& name)
{
    // Without this LoadLines would find the old lines and never read the new file.
    SetLines({});
    FFileName = name;
}

void TCommandLine::SetActualDirectory(const QString& folder)
{
    FActualDirectory = CheckBackSlash(folder);
}

void TCommandLine::SetResultLine(const QString& line)
{
    if (!FResultLinesNoDuplicates)
        return FResult.append(line);
    // Needs FResult sorted by TextLess, which SetResultLinesNoDuplicates sees to. An equal line
    // could stand only at the place found, so one comparison is enough.
    const auto place = std::lower_bound(FResult.cbegin(), FResult.cend(), line, TextLess());
    if (place == FResult.cend() || !SameText(*place, line))
        FResult.insert(place, line);
}

void TCommandLine::SetResultLinesNoDuplicates(bool on)
{
    // Sorts what is there for the search in SetResultLine; duplicates collected before stay.
    FResultLinesNoDuplicates = on;
    if (on)
        std::ranges::stable_sort(FResult, TextLess());
}

void TCommandLine::ShowError(const QString& message, ScriptError code)
{
    // Under DDE the error becomes a result line, "ERROR", the code and the text, and no message is
    // shown.
    if (FByDDE)
        return SetResultLine("ERROR " + QString::number(static_cast<int>(code)) + ": " + message);
    ReportFailure();
    ShowMessage(message);
}

QString TCommandLine::GetErrorPosition() const
{
    const auto [file, line] = SourcePlace();
    return "\r\n" + ResolvePath(file) + " ř.č." + QString::number(line) + "\r\n" + FLine;
}

bool TCommandLine::RunsPlacedBodyLine() const
{
    // The sign is tested first, because a negative number would turn into a huge one in the cast.
    return FLineNumber >= 0 && static_cast<std::size_t>(FLineNumber) < bodyLines_.size();
}

// Gives file and zero-based line. If bodyLines_ is 11, 12, 13 and FLineNumber is 1, the place is
// line index 12 of bodyFile_.
std::pair<QString, int> TCommandLine::SourcePlace() const
{
    if (RunsPlacedBodyLine())
        return {bodyFile_, bodyLines_[FLineNumber]};
    return {FFileName, FLineNumber};
}

const QString& TCommandLine::SourceFolder() const
{
    return RunsPlacedBodyLine() ? bodyFolder_ : FActualDirectory;
}

TEntity* TCommandLine::GetVars()
{
    return ListOnFirstUse(*this, FVars, QStringLiteral("VAR:"));
}

void TCommandLine::SetVars(TEntity* variables)
{
    if (variables != FVars)
        ExchangeFieldElement(FVars, variables);
}

TEntity* TCommandLine::GetLocalVars()
{
    return NamedPart(FLocalVars, QStringLiteral("LOCVAR:"));
}

TEntity* TCommandLine::GetFunctions()
{
    return ListOnFirstUse(*this, FFunctions, QStringLiteral("FUNC:"));
}

void TCommandLine::SetFunctions(TEntity* functions)
{
    // A function shares the list that holds it, so freeing the list may free this interpreter.
    if (functions != FFunctions)
        ExchangeFieldElement(FFunctions, functions);
}

// Both interpreters then refer to the same lists, so what one declares the other sees. The getters
// create missing lists first, so this holds even before anything is declared.
void TCommandLine::ShareScopeOf(TCommandLine& other)
{
    FVars = other.GetVars();
    FFunctions = other.GetFunctions();
}

ryn::VariableScope TCommandLine::Scope()
{
    // The local list is offered only with FLocVar set, and is read directly so that a mere lookup
    // does not create it.
    return {FLocVar ? FLocalVars.Get() : nullptr, FVars};
}

bool TCommandLine::IsVar(const QString& name)
{
    TTypeElement* variable = Scope().Find(name);
    // On a miss FActualVar keeps the variable found before; IsFunction treats FActualFunction the
    // same way.
    if (variable)
        FActualVar = variable;
    return variable;
}

TTypeElement& TCommandLine::SetNewVar(const QString& name, const ryn::VariableType& type)
{
    FActualVar = &ryn::DeclareVariable(FLocVar ? *GetLocalVars() : *GetVars(), name, type);
    return *FActualVar;
}

bool TCommandLine::IsFunction(const QString& name)
{
    auto* function = As<TCommandLine>(FFunctions ? FFunctions->FindElementName(name) : nullptr);
    if (function)
        FActualFunction = function;
    return function;
}

TCommandLine& TCommandLine::SetNewFunciton(const QString& name)
{
    Owned<TCommandLine> function = New<TCommandLine>(FRealWorld.Get());
    function->SetName(name);
    // Makes SetNewVar declare the function's variables in its own local list.
    function->FLocVar = true;
    FActualFunction = As<TCommandLine>(GetFunctions()->Adopt(std::move(function)));
    // Empty if the list did not take the function.
    if (!FActualFunction)
        throw Error("chybná funkce: " + name);
    return *FActualFunction;
}

// From -1 the first call makes no copy and gives 0, so the interpreter itself runs. The second
// makes copy 0 and gives 1, and GetLastIterationCopy then returns element 1 - 1 = 0.
void TCommandLine::IncIteration()
{
    if (FIteration >= 0)
        NewIterationCopy();
    ++FIteration;
}

// The copy has a local variable list of its own, so a nested run does not overwrite its caller's
// variables. The statement cache is shared, and the body places come along so that errors name the
// right line.
void TCommandLine::NewIterationCopy()
{
    auto* copy = GetIterationCopies()->Add<TCommandLine>(FRealWorld.Get());
    copy->SetName(GetName());
    copy->FLines = FLines;
    copy->statements_ = statements_;
    copy->bodyFolder_ = bodyFolder_;
    copy->bodyFile_ = bodyFile_;
    copy->bodyLines_ = bodyLines_;
    copy->FLocVar = FLocVar;
    copy->FParameterCount = FParameterCount;
    for (TTypeElement* variable : GetLocalVars()->ElementsOf<TTypeElement>())
        ryn::CopyVariable(*copy->GetLocalVars(), *variable);
}

// Undoes one IncIteration by freeing the newest copy, so the calls must come in pairs.
void TCommandLine::DecIteration()
{
    --FIteration;
    if (FIterationCopies)
        FIterationCopies->FreeElementIndex(FIterationCopies->GetLastIndex());
}

TOwnerEntity* TCommandLine::GetIterationCopies()
{
    return NamedPart(FIterationCopies, QStringLiteral("ICopies"));
}

TCommandLine* TCommandLine::GetLastIterationCopy()
{
    return FIteration <= 0 ? this : As<TCommandLine>(GetIterationCopies()->Elements().value(FIteration - 1));
}

TOwnerEntity* TCommandLine::GetFlowInfos()
{
    return NamedPart(FFlowInfos, QStringLiteral("Flow_Infos"));
}

TFlowInfo* TCommandLine::GetLastFlowInfo()
{
    return FFlowInfos && !FFlowInfos->NoElements() ? As<TFlowInfo>(FFlowInfos->ElementsView().back())
                                                   : nullptr;
}

TElement* FindZarnoElement(TElement* element, const QString& line)
{
    const Owned<TCommandLine> interpreter = New<TCommandLine>(WorldOf(element));
    interpreter->SetLine(line);
    interpreter->DoIt();
    // The line's result is read as an element handle, and text that is no number counts as 0. The
    // interpreter is tested because the line may have freed it.
    const Ref<TElement> found =
        interpreter ? ElementOfHandle(StrToIntDef(interpreter->GetResultLine(), 0)) : nullptr;
    Free(interpreter);
    return found;
}

TEntity* FindZarnoEntity(TElement* element, const QString& line)
{
    return As<TEntity>(FindZarnoElement(element, line));
}

void RunScriptFile(const QString& path, TElement* activeElement)
{
    const Owned<TCommandLine> interpreter = New<TCommandLine>();
    interpreter->SetInput(activeElement);
    // The path is absolute and the folder of a new interpreter is not set here, so LoadLines uses
    // the path by itself.
    interpreter->SetFileName(GetAbsolutePath(path));
    interpreter->DoIt();
}

} // namespace kib
