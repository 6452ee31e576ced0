#pragma once

#include "kernel/world.h"

#include <memory>
#include <utility>
#include <vector>

namespace kib {

class TFlowInfo;
class TTypeElement;

namespace ryn {
class LineRunner;
class StatementCache;
struct VariableScope;
struct VariableType;
} // namespace ryn

/// The numbers under which a script's errors are reported.
enum class ScriptError {
    Flow = 0,
    FileNotFound = 1,
    Exception = 2,
    ActiveElementWithoutValue = 3,
    ActiveElementIsList = 4,
    ActiveElementNotFound = 5,
    ListWithoutEntity = 7,
    UnfitValue = 8,
    UnfitTarget = 9
};

/// The interpreter of RYN scripts (docs/scripting.md). Give it a line, lines or a file, and run DoIt; it
/// reports errors itself. Variables and functions last from one run to the next.
///
/// A script's function is an interpreter too: its lines are the body, its first local variables the
/// parameters.
class TCommandLine : public TTool {
    KIB_CLASS(TCommandLine, TTool)

public:
    /// Without a world it works in the current one. The world is the first active element.
    explicit TCommandLine(TWorld* world = nullptr);

    /// Runs the line if there is one, else the lines, else the file. Messages are handled between lines, and
    /// SetBreak(true) ends the run after the current one.
    void DoIt() override;
    void SetBreak(bool requested) override;
    bool HeedsBreak() const override { return true; }
    /// An input also becomes the active element.
    void SetInput(TElement* input) override;
    QStringList PositionalProperties() const override { return {"FileName", "ActualDirectory"}; }
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    /// Step mode: runs one line as an ordinary line, and posts the message for the next.
    virtual void on_tm_CMDLNextLine();

    /// The innermost interpreter that is running on this thread, if any.
    static TCommandLine* Running();
    /// The user's break: every script that runs on this thread stops after its current line, every compiled
    /// program that runs before its next statement, and the protocol says where. Answers whether any ran;
    /// `scripts`, when given, gets the scripts and the tools that run the programs, which say when they have
    /// stopped (BreakHeard).
    static bool BreakAll(std::vector<Ref<TTool>>* scripts = nullptr);
    /// After a break of the user, tells the protocol where the run stopped.
    void ReportUserBreak();

    // What to run.

    /// A single ordinary line. While lines run, the one being run.
    const QString& GetLine() const { return FLine; }
    void SetLine(const QString& line) { FLine = line; }
    QStringList& GetLines() { return FLines; }
    void SetLines(QStringList lines);
    void SetNextLine(const QString& line) { FLines.append(line); }
    /// Appends a line of a function's body that `definer` is collecting from the line it runs now, so that an
    /// error in the body names the script and the line where the failing line stands.
    void AppendBodyLine(const QString& line, const TCommandLine& definer);
    /// The file is the actual directory followed by this name. It is read once, by the next DoIt.
    const QString& GetFileName() const { return FFileName; }
    void SetFileName(const QString& name);
    const QString& GetActualDirectory() const { return FActualDirectory; }
    void SetActualDirectory(const QString& folder);

    TWorld* GetRealWorld() const { return FRealWorld; }
    /// Where paths start.
    TElement* GetActiveElement() const { return FActiveElement; }
    void SetActiveElement(TElement* element) { FActiveElement = element; }

    // The result: what the last ordinary line gave.

    const QStringList& GetResultLines() const { return FResult; }
    void SetResultLines(QStringList lines) { FResult = std::move(lines); }
    QString GetResultLine() const { return FResult.value(0); }
    /// Adds a line.
    void SetResultLine(const QString& line);
    /// Keeps the result sorted and without duplicates.
    void SetResultLinesNoDuplicates(bool on);
    void Reset() { FResult.clear(); }

    /// In a message box, or with ByDDE as a result line.
    void ShowError(const QString& message, ScriptError code);
    /// The file, the line number from 0 and the line, to end a message with.
    QString GetErrorPosition() const;
    /// The script file and the line index, from 0, where the line being run stands: for a line of a
    /// function's body, the file and line of its definition, else FileName and LineNumber.
    std::pair<QString, int> SourcePlace() const;
    /// The actual directory that goes with the file of SourcePlace.
    const QString& SourceFolder() const;

    // Variables and functions. The lists are made on first use.

    TEntity* GetVars();
    void SetVars(TEntity* variables);
    TEntity* GetLocalVars();
    TEntity* GetFunctions();
    void SetFunctions(TEntity* functions);
    /// From now on uses the global variables and the functions of another interpreter, without owning them.
    void ShareScopeOf(TCommandLine& other);
    ryn::VariableScope Scope();

    /// What these find or make also becomes the ActualVar or the ActualFunction.
    bool IsVar(const QString& name);
    TTypeElement& SetNewVar(const QString& name, const ryn::VariableType& type);
    bool IsFunction(const QString& name);
    TCommandLine& SetNewFunciton(const QString& name);

    // A function's calls. The outermost runs in the function itself, each recursive one in a copy.

    void IncIteration();
    void DecIteration();
    TOwnerEntity* GetIterationCopies();
    /// Where the innermost call runs.
    TCommandLine* GetLastIterationCopy();

    /// Frees what the lines of this run (since DoIt) made by "CREATE", unless an entity has adopted it since.
    /// Such an element is the script's to free; a run that an error or a break ends does this itself, since
    /// its script never got there.
    void FreeWhatItMade();
    /// How many references to such elements the run holds, the emptied ones among them.
    std::size_t MadeHeld() const { return made_.size(); }

    /// The open blocks, the innermost last.
    TOwnerEntity* GetFlowInfos();
    TFlowInfo* GetLastFlowInfo();

    /// Of the line being run, from 0.
    int FLineNumber = 0;
    /// Errors go to the result lines.
    bool FByDDE = false;
    /// Step mode: DoIt returns at once, lines run one to a message, and the main tool is told of the end.
    bool FSmartMode = false;
    /// Inside a block comment.
    bool FComment = false;
    /// New variables are local.
    bool FLocVar = false;
    /// How many parameters a function declares.
    int FParameterCount = 0;
    /// -1 while a function is not running, then the depth of its recursion.
    int FIteration = -1;
    Ref<TTypeElement> FActualVar;
    Ref<TCommandLine> FActualFunction;

private:
    friend class ryn::LineRunner;

    /// False if there is nothing to run.
    bool LoadLines();
    /// The line being run is one of a function's body whose place in its script is known.
    bool RunsPlacedBodyLine() const;
    void NewIterationCopy();
    /// Runs the work and reports what it throws. Answers false after an error; the interpreter may be gone.
    bool Guarded(const std::function<void(ryn::LineRunner&)>& work);
    /// A line has made the element and placed it nowhere yet.
    void Made(TElement* element);
    /// Remembers an element that this run must free at a break or an error, unless an entity adopts it.
    void Keep(Ref<TElement> element);
    /// What the included script or the called function made and left is this script's, as if its own lines
    /// had made it: a break or an error of this run frees it too.
    void TakeMadeOf(TCommandLine& included);

    QString FLine;
    QStringList FLines;
    QString FActualDirectory;
    QString FFileName;
    QStringList FResult;
    bool FResultLinesNoDuplicates = false;
    Ref<TWorld> FRealWorld;
    Ref<TElement> FActiveElement;
    Ref<TEntity> FVars;
    Ref<TOwnerEntity> FLocalVars;
    Ref<TEntity> FFunctions;
    Ref<TOwnerEntity> FFlowInfos;
    Ref<TOwnerEntity> FIterationCopies;

    /// Shared between a function and its copies.
    std::shared_ptr<ryn::StatementCache> statements_;
    /// Of a function: the script its body was collected from (its definer's actual directory and file name),
    /// and where in it each collected line stands.
    QString bodyFolder_;
    QString bodyFile_;
    std::vector<int> bodyLines_;
    /// The function or script that the current line is waiting for.
    Ref<TCommandLine> callee_;
    bool userBreak_ = false;
    std::vector<Ref<TElement>> made_;
};

/// The element whose handle a line gives, run in the world of `element` with that world as the active
/// element.
TElement* FindZarnoElement(TElement* element, const QString& line);
/// The same, if it is an entity.
TEntity* FindZarnoEntity(TElement* element, const QString& line);

/// Runs a file in a new interpreter of the current world, by default with the world as the active element.
/// A relative path counts from the root folder.
void RunScriptFile(const QString& path, TElement* activeElement = nullptr);

} // namespace kib
