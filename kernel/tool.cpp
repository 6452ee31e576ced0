/*
 * Holds what tools share: state flags, input, output, parameters, breaks, progress and the link to
 * a tool model, much of it published to scripts by name. A break is a flag that running work
 * polls. Work that finds it first tells those who wait, through a list kept per thread, and then
 * clears the flag, because clearing also withdraws the waiters. Progress goes out as posted
 * messages while st_Progress is set; without an open run those calls do nothing. ProgressScope
 * ties such a run to a block.
 */
#include "kernel/tool.h"

#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// A progress bar has no use for more positions than this.
constexpr int kProgressSteps = 500;

// One pending notice, run when the first of `tools` hears its break. The references do not keep
// their elements alive, so they are tested for null before an entry counts.
struct BreakWaiter {
    Ref<TElement> listener;
    std::vector<Ref<TTool>> tools;
    std::function<void()> tell;
};
// One list per thread: it needs no lock, but a break heard on another thread finds none of these
// waiters.
thread_local std::vector<BreakWaiter> breakWaiters;

} // namespace

KIB_PUBLISH(TParameters, "Tools") {}
KIB_PUBLISH(TToolProperties, "Tools") {}

KIB_PUBLISH(TTool, "Tools")
{
    const auto has = [](TToolState state) { return [state](TTool& tool) { return tool.Has(state); }; };
    const auto set = [](TToolState state) { return [state](TTool& tool, bool on) { tool.Set(state, on); }; };

    p.Property("Input", &TTool::GetInput, &TTool::SetInput).NotStored();
    p.Property("Output", &TTool::GetOutput, &TTool::SetOutput).NotStored();
    p.Property("Busy", has(st_BUSY), set(st_BUSY)).NotStored();
    p.Property("Idle", has(st_IDLE), set(st_IDLE)).NotStored();
    p.Property("ZeroActivity", has(st_ZeroActivity), set(st_ZeroActivity));
    // Set through the method, not the plain flag, because ending high activity may have to post a
    // delayed automatic save.
    p.Property("HighActivity", has(st_HighActivity), &TTool::SetHighActivity);
    p.Property("InProgress", has(st_Progress), set(st_Progress)).NotStored();
    // Reads true for either break flag. Writing true sets only st_BREAK; writing false clears
    // both.
    p.Property("BreakWork", &TTool::BreakWork, &TTool::SetBreak).NotStored();
    p.Field("DynamicTool", &TTool::FDynamicTool);
    p.Property("SelfModel", &TTool::GetSelfModel, &TTool::SetSelfModel).NotStored();
    p.Field("Error", &TTool::FError).NotStored();
    p.Command("NextParameter", &TTool::AddNamedParameter);
    p.Property("NoProgress", has(st_NoProgress), set(st_NoProgress));
    p.Field("Client", &TTool::FClient);
    p.Field("MuteFileEvents", &TTool::FMuteFileEvents).NotStored();

    p.Field("Status", &TTool::FStatus).Public();
    p.Computed("NoParameters", &TTool::NoParameters).Public();
    p.Property("Parameters", &TTool::GetParameters, &TTool::SetParameters).Public();
    p.Command("Progress", &TTool::SetProgress).Public();
    p.Command("MaxProgress", &TTool::SetMaxProgress).Public();
    p.Command("ProgressText", &TTool::SetProgressText).Public();
    // So that a script's own long loop can show how far it is, and be broken off from the progress window.
    p.Method("StartProgress", &TTool::StartProgress, {"ProcessName", "MinProgress", "MaxProgress"});
    p.Method("EndProgress", &TTool::EndProgress);
}

KIB_PUBLISH(TResultTool, "Tools")
{
    p.Field("Result", &TResultTool::FResult).NotStored();
}

KIB_PUBLISH(TBooleanTool, "Tools")
{
    p.Field("Result", &TBooleanTool::FResult).NotStored();
}

KIB_PUBLISH(TOrdinalTool, "Tools")
{
    p.Field("Result", &TOrdinalTool::FResult).Public();
}

// Uses CloseProgress and not EndProgress, so that an open run is ended without letting messages
// run in the middle of the destruction.
void TTool::Destroy()
{
    CloseProgress();
    Inherited::Destroy();
}

void TTool::DoIt()
{
    Set(st_FOCUSED, true);
}

// Empties the field in the same step, so that a second call gives nothing instead of a second
// owner.
Owned<TElement> TTool::TakeOutput()
{
    return Owned<TElement>(std::exchange(FOutput, nullptr));
}

// A number outside the list, negative ones included, gives an empty name, which the two methods
// below take as "no such argument" and ignore.
QString TTool::NumberToPropertyName(int number)
{
    return PositionalProperties().value(number);
}

QString TTool::GetPropertyNumber(int number)
{
    const QString name = NumberToPropertyName(number);
    return name.isEmpty() ? QString() : GetPropertyStringByName(name);
}

void TTool::SetPropertyNumber(int number, const Value& value)
{
    if (const QString name = NumberToPropertyName(number); !name.isEmpty())
        SetPropertyByName(name, value);
}

// Creates the container on first use, so even a mere lookup through GetParameter leaves one
// behind. NoParameters reads the field itself and creates nothing.
TParameters* TTool::GetParameters()
{
    if (!FParameters)
        FParameters = Add<TParameters>();
    return FParameters;
}

void TTool::SetParameters(TParameters* parameters)
{
    if (parameters != FParameters)
        ExchangeFieldElement(FParameters, parameters);
}

bool TTool::NoParameters() const
{
    return !FParameters || FParameters->NoElements();
}

void TTool::AddParameter(TElement* parameter)
{
    GetParameters()->AddElement(parameter);
}

void TTool::AddNamedParameter(TElement* parameter)
{
    if (parameter)
        SetNameParameter(parameter->GetName(), parameter);
}

void TTool::FreeParameter(TElement* parameter)
{
    GetParameters()->FreeElement(parameter);
}

void TTool::FreeParameters()
{
    GetParameters()->FreeAll();
}

TElement* TTool::GetParameter(int index)
{
    return GetParameters()->Get(index);
}

void TTool::PutParameter(int index, TElement* parameter)
{
    GetParameters()->Put(index, parameter);
}

TElement* TTool::GetNameParameter(const QString& name)
{
    return GetParameters()->GetElement(name);
}

void TTool::SetNameParameter(const QString& name, TElement* parameter)
{
    GetParameters()->SetElement(name, parameter);
}

void TTool::SetBreak(bool requested)
{
    Set(st_BREAK, requested);
    if (requested)
        return;
    Set(st_BREAK_AND_DOIT, false);
    // A break that ends without being heard is no longer waited for.
    if (breakWaiters.empty())
        return;
    // With a waiter on tools A and B, ending A's break leaves it waiting for B; ending B's as well
    // removes it untold.
    for (BreakWaiter& waiter : breakWaiters)
        std::erase_if(waiter.tools, [this](const Ref<TTool>& tool) { return !tool || tool.Get() == this; });
    std::erase_if(breakWaiters, [](const BreakWaiter& waiter) { return !waiter.listener || waiter.tools.empty(); });
}

void TTool::BreakHeard()
{
    // The callbacks are moved out and their entries erased before the first one runs, since a
    // callback that calls WhenBreakHeard changes this vector.
    std::vector<std::function<void()>> told;
    std::erase_if(breakWaiters, [&](BreakWaiter& waiter) {
        if (!waiter.listener)
            return true;
        if (std::ranges::none_of(waiter.tools, [this](const Ref<TTool>& tool) { return tool.Get() == this; }))
            return false;
        told.push_back(std::move(waiter.tell));
        return true;
    });
    // What is told may give a break again.
    for (const std::function<void()>& tell : told)
        tell();
}

void TTool::WhenBreakHeard(const TElement& listener, std::vector<Ref<TTool>> tools, std::function<void()> tell)
{
    if (tools.empty())
        return;
    // A break given again before the first is heard stops nothing more: the stop is told once.
    for (BreakWaiter& waiter : breakWaiters) {
        // The first `tell` is kept and the new one dropped. A tool listed twice does no harm, as
        // SetBreak removes each occurrence.
        if (waiter.listener.Get() == &listener) {
            waiter.tools.insert(waiter.tools.end(), tools.begin(), tools.end());
            return;
        }
    }
    breakWaiters.push_back({const_cast<TElement*>(&listener), std::move(tools), std::move(tell)});
}

bool TTool::StopsAtBreak(const QString& protocolLine)
{
    // Messages run before the test, so that a break given by one of them is seen at once.
    LetMessagesRun();
    if (!BreakWork())
        return false;
    // Must come before SetBreak(false), which would remove this tool from the waiters and leave
    // them untold.
    BreakHeard();
    SetBreak(false);
    FError = 1;
    PostProtocolLine(protocolLine);
    return true;
}

// The flag is set even when the answer is no. It then records that a save was wanted, and
// SetHighActivity posts tm_AutoSaveTime once the activity ends.
bool TTool::ReadyForZeroActivity()
{
    Set(st_ZeroActivity, true);
    return !Has(st_HighActivity);
}

void TTool::EndZeroActivity()
{
    Set(st_ZeroActivity, false);
}

void TTool::SetHighActivity(bool active)
{
    Set(st_HighActivity, active);
    // Both flags are stored properties, so restoring them can lead here; that is no real end of
    // activity and posts nothing.
    if (!active && Has(st_ZeroActivity) && !IsRestoringProperties())
        PostMsg(tm_AutoSaveTime);
}

void TTool::StartProgress(const QString& processName, int min, int max)
{
    // Nothing opens here, so the SetProgress and EndProgress calls that follow do nothing either,
    // and callers need no test of their own.
    if (Has(st_NoProgress) || !IsMainThread())
        return;
    Owned<TProgressMessage> message = New<TProgressMessage>(tm_StartProgress, this);
    message->FProcessName = processName;
    // No position counts as posted yet, so the first one goes out even if it is 0.
    postedProgress_ = -1;
    message->FMinProgress = min;
    message->FMaxProgress = max;
    Post(std::move(message));
    // Set before messages run, so that code they call already finds the run open.
    Set(st_Progress, true);
    LetMessagesRun(true);
}

void TTool::SetProgress(int position)
{
    if (!InProgress() || position == postedProgress_)
        return;
    postedProgress_ = position;
    Owned<TProgressMessage> message = New<TProgressMessage>(tm_Progress, this);
    message->FProgress = position;
    Post(std::move(message));
}

void TTool::SetMaxProgress(int max)
{
    if (!InProgress())
        return;
    // The same position now means another place on the bar: 50 of 100 is half, 50 of 200 a
    // quarter. Forgetting it lets 50 be posted again.
    postedProgress_ = -1;
    Owned<TProgressMessage> message = New<TProgressMessage>(tm_MaxProgress, this);
    message->FMaxProgress = max;
    Post(std::move(message));
}

void TTool::SetProgressText(const QString& text)
{
    if (InProgress())
        PostTextMsg(tm_ProgressText, text);
}

void TTool::EndProgress()
{
    if (CloseProgress())
        LetMessagesRun(true);
}

// Answers whether a run was open, so closing twice, as by EndProgress and then Destroy, posts a
// single tm_EndProgress.
bool TTool::CloseProgress()
{
    if (!InProgress())
        return false;
    PostMsg(tm_EndProgress);
    Set(st_Progress, false);
    return true;
}

TToolModel* TTool::GetSelfModel()
{
    return FindElementClass<TToolModel>();
}

void TTool::SetSelfModel(TToolModel* model)
{
    TToolModel* previous = GetSelfModel();
    if (previous == model)
        return;
    // Checked before the old model is freed, so that a refused model leaves the tool with the one
    // it had.
    CheckCanHold(model);
    FreeElement(previous);
    AddElement(model);
}

void TTool::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model) {
        PostTextMsg(tm_AddToProtocol, "Tool: " + GetName() + " class: " + ClassName() + " Has no model!");
        return;
    }
    FDynamicTool = model->FDynamicTool;
    // The value is set before the property's links are followed, and the model's own links come
    // last. For FLinkOnly properties the stored text is not applied.
    for (TPropertyModel* property : model->PropertyModels()) {
        if (!property->FLinkOnly)
            SetPropertyStringByName(property->GetName(), property->FValue);
        property->FollowLinks();
    }
    model->FollowLinks();
}

void TTool::UpdateModel()
{
    // Writes only the properties that the model already lists; it adds none. Without a model it
    // does nothing.
    if (TToolModel* model = GetSelfModel()) {
        for (TPropertyModel* property : model->PropertyModels())
            property->FValue = GetPropertyStringByName(property->GetName());
    }
}

void TTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    handled = false;
    switch (message.FMessage) {
    case tm_StartTask:
        return on_tm_StartTask(message, handled);
    case tm_EndTask:
        return on_tm_EndTask(message, handled);
    case tm_QuitTask:
        return on_tm_QuitTask();
    case tm_Done:
        return on_tm_Done(message, handled);
    }
}

void TTool::on_tm_QuitTask()
{
    // A tool that refuses keeps its focus, and its owners hear nothing.
    if (!IsPossibleToQuit())
        return;
    Set(st_FOCUSED, false);
    PostMsgToOwners(tm_EndTask);
}

// The stride is the distance between two reported positions: a maximum of 10000 gives 20, while
// 300 gives 0, raised to 1. `phase_` is taken before StartProgress, which would make each scope
// look like a phase.
ProgressScope::ProgressScope(TTool& tool, const QString& processName, int max)
    : tool_(&tool), stride_(std::max(1, max / kProgressSteps)), phase_(tool.InProgress())
{
    if (phase_)
        tool.SetMaxProgress(max);
    else
        tool.StartProgress(processName, 0, max);
}

// The tool may be gone before the scope, hence the test. A phase leaves the end to whoever opened
// the run.
ProgressScope::~ProgressScope()
{
    if (tool_ && !phase_)
        tool_->EndProgress();
}

void ProgressScope::MoveTo(int position)
{
    // Remembered even when nothing is shown, so that Step keeps counting. With a stride of 20,
    // steps 1 to 19 return early and 20 is posted. A last position less than a stride past the one
    // shown is not posted.
    position_ = position;
    if (std::abs(position - shown_) < stride_ || !tool_ || !tool_->InProgress())
        return;
    shown_ = position;
    tool_->SetProgress(position);
    LetMessagesRun();
}

// True says that the tool ran, not that it succeeded: FError is not looked at. The tool is freed
// on leaving, also when DoIt throws.
bool CreateAndExecuteTool(const QString& className, TElement* input)
{
    const Owned<TTool> tool = OwnedAs<TTool>(CreateElementByName(className));
    if (!tool)
        return false;
    tool->SetInput(input);
    tool->DoIt();
    return true;
}

} // namespace kib
