#pragma once

#include "kernel/entity.h"
#include "kernel/message.h"

#include <QFlags>

#include <functional>
#include <vector>

namespace kib {

class TToolModel;

enum TToolState {
    /// Set by DoIt, cleared when the tool quits.
    st_FOCUSED = 1 << 0,
    st_BUSY = 1 << 1,
    st_BREAK = 1 << 2,
    /// A break, after which the tool runs once more.
    st_BREAK_AND_DOIT = 1 << 3,
    st_DIE = 1 << 4,
    /// A progress run is open.
    st_Progress = 1 << 5,
    st_NoProgress = 1 << 6,
    st_IDLE = 1 << 7,
    /// The tool has agreed to a quiet moment.
    st_ZeroActivity = 1 << 8,
    /// The tool must not be interrupted.
    st_HighActivity = 1 << 9,
};
using TToolStatus = QFlags<TToolState>;

class TParameters : public TOwnerEntity {
    KIB_CLASS(TParameters, TOwnerEntity)
};

class TToolProperties : public TOwnerElement {
    KIB_CLASS(TToolProperties, TOwnerElement)
};

/// An element that does one job: it is given an input and property values, runs DoIt, and leaves an output
/// or a result. To a script it is a function.
class TTool : public TOwnerEntity {
    KIB_CLASS(TTool, TOwnerEntity)

public:
    /// The base only takes the focus.
    virtual void DoIt();

    /// The tool owns neither its input nor its output.
    TElement* GetInput() const { return FInput; }
    TElement* GetOutput() const { return FOutput; }
    virtual void SetInput(TElement* input) { FInput = input; }
    virtual void SetOutput(TElement* output) { FOutput = output; }
    /// The output, for a caller who is to own it.
    Owned<TElement> TakeOutput();

    /// The properties that a script's positional arguments set, in order.
    virtual QStringList PositionalProperties() const { return {}; }
    /// The one for argument `number`, counted from 0; empty if there is none. Overridden where a list will
    /// not do.
    virtual QString NumberToPropertyName(int number);
    QString GetPropertyNumber(int number);
    void SetPropertyNumber(int number, const Value& value);

    // Parameters: elements that the tool holds, by position or by name.

    virtual TParameters* GetParameters();
    virtual void SetParameters(TParameters* parameters);
    bool NoParameters() const;
    void AddParameter(TElement* parameter);
    void AddNamedParameter(TElement* parameter);
    void FreeParameter(TElement* parameter);
    void FreeParameters();
    TElement* GetParameter(int index);
    void PutParameter(int index, TElement* parameter);
    virtual TElement* GetNameParameter(const QString& name);
    virtual void SetNameParameter(const QString& name, TElement* parameter);

    // State.

    bool Has(TToolState state) const { return FStatus.testFlag(state); }
    void Set(TToolState state, bool on) { FStatus.setFlag(state, on); }
    /// A tool that loops asks this and stops early.
    bool BreakWork() const { return Has(st_BREAK) || Has(st_BREAK_AND_DOIT); }
    virtual void SetBreak(bool requested);
    /// Whether the tool's work asks BreakWork while it runs, so that a break given during it stops it. Only
    /// such work is offered a break on its progress panel.
    virtual bool HeedsBreak() const { return false; }
    /// For work that heeds a break, at a point where it can stop: lets queued messages run and, if a break has
    /// been given, takes it, sets FError to 1 and writes into the protocol the line that says what the break
    /// left. Answers whether the work is to stop.
    bool StopsAtBreak(const QString& protocolLine);
    /// Work that stopped for its break calls this once it has stopped, before it clears the break.
    void BreakHeard();
    /// `tell` runs once, when the first of `tools` hears the break given to it (BreakHeard), and never once
    /// `listener` is gone or every tool's break has ended unheard: whoever gave the break tells of a stop only
    /// when one came, and never of work that ran on to its end. While `listener` still waits, a further call
    /// only adds its tools, so that a break given twice is told once.
    static void WhenBreakHeard(const TElement& listener, std::vector<Ref<TTool>> tools, std::function<void()> tell);
    virtual bool IsPossibleToQuit() { return true; }
    /// Whether a file dropped now on the window that the tool is part of would be taken by it: a window refuses
    /// a drop that none of its tools takes, so that the program the files come from keeps them and says so.
    virtual bool TakesDroppedFiles() { return false; }
    /// What of the tool's work an end without questions would lose, in a few words for the user, such as
    /// "skripty Nový"; nothing when all is saved.
    virtual QStringList UnsavedWork() { return {}; }

    /// Asked before an automatic save. Answers whether the tool can be interrupted now.
    virtual bool ReadyForZeroActivity();
    virtual void EndZeroActivity();
    void SetHighActivity(bool active);

    // Progress, shown by the main tool. Starting and ending let pending messages run; between them, call
    // LetMessagesRun.

    void StartProgress(const QString& processName, int min, int max);
    void SetProgress(int position);
    void SetMaxProgress(int max);
    void SetProgressText(const QString& text);
    void EndProgress();
    bool InProgress() const { return Has(st_Progress); }

    // The tool model that the tool was made from, which it shares with the system register.

    TToolModel* GetSelfModel();
    void SetSelfModel(TToolModel* model);
    /// Takes the model's property values and follows its links.
    virtual void CreateSelfByModel();
    /// Writes the present values back to the model.
    virtual void UpdateModel();
    /// What a dynamic tool builds only while it is needed.
    virtual void CreateDynamicPart() {}
    virtual void DestroyDynamicPart() {}

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    virtual void on_tm_StartTask(TZarnoMessage& /*message*/, bool& /*handled*/) {}
    /// If the tool can quit it tells its owners, and a technology then frees it.
    virtual void on_tm_QuitTask();
    virtual void on_tm_EndTask(TZarnoMessage& /*message*/, bool& /*handled*/) {}
    virtual void on_tm_Done(TZarnoMessage& /*message*/, bool& /*handled*/) {}

    TToolStatus FStatus;
    /// 0, or the tool's own code for what went wrong.
    int FError = 0;
    bool FDynamicTool = false;
    bool FClient = false;
    int FMuteFileEvents = 0;

protected:
    void Destroy() override;

    Ref<TElement> FInput;
    Ref<TElement> FOutput;

private:
    bool CloseProgress();

    Ref<TParameters> FParameters;
    /// The bar's position that was posted last; a loop that reports every line posts only the changes.
    int postedProgress_ = -1;
};

/// A tool's progress run, which ends with the scope however that ends. A scope opened while the tool's run
/// is open is a phase of that run: it gives the bar its own maximum and leaves the run open at its end.
class [[nodiscard]] ProgressScope {
public:
    ProgressScope(TTool& tool, const QString& processName, int max);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;

    /// Moves the bar and lets messages run now and then. Cheap enough for an inner loop.
    void MoveTo(int position);
    void Step() { MoveTo(position_ + 1); }

private:
    Ref<TTool> tool_;
    int stride_;
    int position_ = 0;
    int shown_ = 0;
    /// The run was open already.
    bool phase_;
};

class TResultTool : public TTool {
    KIB_CLASS(TResultTool, TTool)

public:
    QString FResult;
};

class TBooleanTool : public TTool {
    KIB_CLASS(TBooleanTool, TTool)

public:
    bool FResult = false;
};

class TOrdinalTool : public TTool {
    KIB_CLASS(TOrdinalTool, TTool)

public:
    int FResult = 0;
};

/// Creates the tool, runs it on the input and frees it. False if the name is not that of a tool.
bool CreateAndExecuteTool(const QString& className, TElement* input);

} // namespace kib
