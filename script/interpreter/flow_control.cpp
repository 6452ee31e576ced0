/*
 * Runs a script line by line, keeping its open blocks as a stack of TFlowInfo in the interpreter.
 * RunLines fetches a statement and Execute sorts it: lines that shape blocks are handled even when
 * hidden, other hidden lines go to PassOver, and the rest to ExecuteVisible. The innermost block's
 * status decides whether lines are hidden, and a loop repeats by setting nextRow_ back to its
 * first line. Stop reports an error and ends the run through stopped_, while Report lets it go on.
 */
#include "script/interpreter/flow_control.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

namespace kib {

KIB_PUBLISH(TFlowInfo, "T_CommandLine")
{
    p.Computed("FlowType", &TFlowInfo::FFlowType);
    p.Computed("Status", &TFlowInfo::FStatus);
    p.Computed("ActualIndex", &TFlowInfo::FActualIndex).Public();
    p.Computed("EndIndex", &TFlowInfo::FEndIndex).Public();
    p.Computed("FirstLine", &TFlowInfo::FFirstLine).Public();
    p.Computed("Variable", &TFlowInfo::FVariable).Public();
}

bool TFlowInfo::NewFlowIsShadow() const
{
    // Asking the innermost block is enough, because PassOver opens every block inside a hidden one
    // as hidden too.
    return FStatus == fi_Shadow || FStatus == fi_FOR_Continue || FStatus == fi_IF_SKIP ||
           FStatus == fi_ELSE_SKIP;
}

namespace ryn {
namespace {

using Kind = Statement::Kind;

TFlowInfoType BlockOpenedBy(Kind kind)
{
    switch (kind) {
    case Kind::If:
        return fi_IF;
    case Kind::For:
        return fi_FOR;
    case Kind::While:
        return fi_While;
    case Kind::Repeat:
        return fi_Repeat;
    default:
        // Function is absent because Execute hands it to DefineFunction before any line is passed
        // over.
        return fi_NULL;
    }
}

/// Gives a FOR loop's variable the value for its ActualIndex; false when the loop has run out.
bool EnterIteration(TFlowInfo& loop)
{
    const ForHead& head = loop.FHead->loop;
    const auto index = static_cast<int>(loop.FActualIndex);
    // The variable is null when BeginFor refused it, and may also have been freed by the loop's
    // body.
    if (!loop.FVariable)
        return false;
    if (head.numeric) {
        // From 1 to 3 the body runs for 1, 2 and 3, and 4 > 3 ends it. The index is wider than
        // int, so a loop up to 2147483647 can step to 2147483648 and stop instead of wrapping
        // round.
        if (head.forward ? loop.FActualIndex > loop.FEndIndex : loop.FActualIndex < loop.FEndIndex)
            return false;
        loop.FVariable->SetAsInteger(index);
        return true;
    }
    TElement* next = nullptr;
    // Forward goes through the children of an entity, backward through the owners of an element.
    // The count is read afresh for each round, as the body may change it.
    if (const auto* entity = head.forward ? As<TEntity>(loop.FElement.Get()) : nullptr)
        next = index < entity->Count() ? entity->Get(index) : nullptr;
    else if (loop.FElement)
        next = loop.FElement->GetOwnerEntity(index);
    // When the walk runs out, the variable keeps the last element it was given.
    if (next)
        loop.FVariable->SetAsPointer(next);
    return next;
}

} // namespace

void FlowControl::RunLines()
{
    // Blocks left open by an earlier run would otherwise hide lines of this one.
    Self().GetFlowInfos()->FreeAll();
    Self().FComment = false;
    while (!stopped_ && nextRow_ < Self().GetLines().size()) {
        // The row moves on before the line runs, so Open can record it as the first line of a body
        // and RepeatIf can overwrite it.
        statement_ = runner_.EnterLine(nextRow_++);
        Execute();
        if (!Self().BreakWork())
            LetMessagesRun();
        // Asked a second time because the messages just handled may have requested the break.
        if (Self().BreakWork()) {
            Self().ReportUserBreak();
            Self().FreeWhatItMade();
            Self().SetBreak(false);
            break;
        }
    }
    Self().FLineNumber = 0;
}

void FlowControl::Execute()
{
    const Kind kind = statement_->kind;
    // Switched before the test below, so an opening mark ends here while a closing one goes on as
    // a line of its own.
    if (kind == Kind::CommentMark)
        Self().FComment = !Self().FComment;
    if (kind == Kind::Nothing || Self().FComment)
        return;
    // This holds for hidden lines as well: an IF without THEN stops the script even in a branch
    // that is skipped.
    if (kind == Kind::If && !statement_->condition)
        return Stop("Chyba Syntaxe, chybí THEN");

    // These are looked at among hidden lines too.
    switch (kind) {
    case Kind::Function:
        return DefineFunction();
    case Kind::Else:
        return Else();
    case Kind::End:
        return End();
    case Kind::Until:
        return Until();
    default:
        break;
    }
    // FUNCTION, ELSE, END and UNTIL have been dealt with by now. Hidden or not, they must reach
    // their blocks, or the nesting would lose its balance.
    if (TFlowInfo* block = Self().GetLastFlowInfo(); block && block->NewFlowIsShadow())
        PassOver(*block);
    else
        ExecuteVisible();
}

void FlowControl::ExecuteVisible()
{
    switch (statement_->kind) {
    case Kind::If:
        Open(fi_IF, Holds(*statement_) ? fi_IF_RUN : fi_IF_SKIP);
        break;
    case Kind::While:
        // A condition that fails at once hides the body, and END then closes the block without
        // computing it again.
        Open(fi_While, Holds(*statement_) ? fi_FOR_RUN : fi_Shadow);
        break;
    case Kind::Repeat:
        Open(fi_Repeat, fi_FOR_RUN);
        break;
    case Kind::For:
        return BeginFor();
    case Kind::Break:
        return LeaveIteration(fi_Shadow);
    case Kind::Continue:
        // Unlike fi_Shadow, this status hides only the rest of the round: END or UNTIL still
        // decides whether the loop repeats.
        return LeaveIteration(fi_FOR_Continue);
    case Kind::Exit:
        stopped_ = true;
        break;
    default:
        runner_.InterpretLine(statement_->line);
    }
}

void FlowControl::PassOver(TFlowInfo& hiding)
{
    // Alone in a function's body, the line that closed a block comment would open one.
    if (statement_->kind != Kind::CommentMark)
        Collect(hiding);
    // A block inside a hidden one is opened whatever its condition, so that its END closes it and
    // not the outer block. It inherits FFunction, so its lines go into the same body.
    if (const TFlowInfoType type = BlockOpenedBy(statement_->kind); type != fi_NULL)
        Open(type, fi_Shadow).FFunction = hiding.FFunction;
}

void FlowControl::Collect(const TFlowInfo& hiding)
{
    if (hiding.FFunction)
        hiding.FFunction->AppendBodyLine(statement_->text, Self());
}

void FlowControl::DefineFunction()
{
    if (Self().IsFunction(statement_->functionName))
        return Stop("Duplikované jméno funkce ");
    TCommandLine& function = Self().SetNewFunciton(statement_->functionName);
    if (!statement_->parameters)
        return Stop("Function Závorky - Chybí nebo špatné pořadí ");
    // The body is a hidden block: its lines are collected until its END, which is itself left out.
    if (DeclareParameters(function))
        Open(fi_Function, fi_Shadow).FFunction = &function;
}

bool FlowControl::DeclareParameters(TCommandLine& function)
{
    const QString& parameters = *statement_->parameters;
    for (const QString& item : QString(parameters).replace(u';', u',').split(u',')) {
        // An empty item ends the list: "A: INTEGER,,B: STRING" declares A alone, and empty
        // brackets declare nothing.
        if (item.trimmed().isEmpty())
            break;
        const SplitText declaration = StringAsTwoParams(item.simplified(), u':');
        if (!declaration.found)
            continue;
        const std::optional<VariableType> type = GetVarType(declaration.value);
        if (!type) {
            Stop("Proměnná - neznámý typ: " + declaration.value.toUpper() + " ");
            return false;
        }
        // A name repeated with the same type is accepted but counted once, so CallFunction allows
        // one argument for it.
        if (!function.IsVar(declaration.name)) {
            function.SetNewVar(declaration.name, *type);
            ++function.FParameterCount;
        } else if (function.FActualVar->GetType() != type->type) {
            stopped_ = true;
            Self().ShowError("Proměnná - redeklarace jiného typu: " + parameters, ScriptError::Flow);
            return false;
        }
    }
    return true;
}

void FlowControl::Else()
{
    TFlowInfo* block = Self().GetLastFlowInfo();
    if (!block || block->FFlowType != fi_IF)
        return Stop("Chyba Syntaxe, chybí IF");
    // The branch that did not run gets its turn. An IF that was hidden as a whole, or that meets a
    // second ELSE, stays hidden up to its END.
    if (block->FStatus == fi_IF_RUN) {
        block->FStatus = fi_ELSE_SKIP;
    } else if (block->FStatus == fi_IF_SKIP) {
        block->FStatus = fi_ELSE_RUN;
    } else {
        block->FStatus = fi_Shadow;
        Collect(*block);
    }
}

void FlowControl::BeginFor()
{
    const ForHead& head = statement_->loop;
    if (!head.error.isEmpty())
        return Stop(head.error);
    const QString endText = head.numeric ? LineRunner::Evaluate(runner_.Resolve(head.side)) : QString();
    const Ref<TElement> element = head.numeric ? nullptr : LoopElement(head);
    TTypeElement* variable = LoopVariable(head);
    // An end that no INTEGER holds would read as 0 and give the loop another count; it is run not at all.
    if (variable && IsWholeBeyondInteger(endText)) {
        Report("Cyklus FOR, konec " + head.rest + " je mimo rozsah INTEGER ");
        variable = nullptr;
    }
    // Text that is no number reads as 0, so an upward count from 1 is then not run.
    const int end = StrToIntDef(endText, 0);
    // Set even if the loop does not run: from 5 up to 3 leaves the variable at 5.
    if (variable && head.numeric)
        variable->SetAsInteger(head.start);

    // Opened hidden and even after a reported error, so that the loop's END still finds its block
    // and the script can go on.
    TFlowInfo& loop = Open(fi_FOR, fi_Shadow);
    loop.FVariable = variable;
    loop.FActualIndex = head.start;
    loop.FEndIndex = end;
    loop.FElement = element;
    if (EnterIteration(loop))
        loop.FStatus = fi_FOR_RUN;
}

TElement* FlowControl::LoopElement(const ForHead& head)
{
    const TPropertyInfo path = runner_.Resolve(head.side);
    // A path that ends in a property is read as the number of a handle; anything unreadable counts
    // as 0.
    TElement* element = path.propertyName.isEmpty()
                            ? As<TElement>(path.element.Get())
                            : ElementOfHandle(StrToIntDef(LineRunner::Evaluate(path), 0));
    if (head.forward ? Is<TEntity>(element) : element != nullptr)
        return element;
    Report("Cyklus FOR,\"" + head.rest + (head.forward ? "\" není entita " : "\" not Assigned "));
    return nullptr;
}

TTypeElement* FlowControl::LoopVariable(const ForHead& head)
{
    const VariableType type =
        head.numeric ? VariableType{_Integer} : VariableType{_Pointer, &TElement::StaticClass()};
    // An unknown variable is declared on the spot. A known one of another type is reported, and
    // the null returned keeps the loop from running.
    TTypeElement* known = head.variable.Find(Self().Scope());
    if (!known)
        return &Self().SetNewVar(head.variable.Name(), type);
    if (known->GetType() == type.type)
        return known;
    Report("Cyklus FOR, redeklarace proměnné \"" + known->GetName() + "\" jiného typu [" +
           known->GetTypeAsString() + "] ");
    return nullptr;
}

void FlowControl::End()
{
    TFlowInfo* block = Self().GetLastFlowInfo();
    if (!block)
        return Stop("Chyba Syntaxe, chybí [IF,FOR,WHILE,Function] ");
    // A loop in this state was left by BREAK or had nothing to run, so it is closed without
    // looking at its condition.
    if (block->FStatus == fi_Shadow || block->FFlowType == fi_IF) {
        if (block->FFlowType != fi_Function)
            Collect(*block);
        block->Free();
    } else if (block->FFlowType == fi_FOR) {
        const ForHead& head = block->FHead->loop;
        // Counting down steps by -1. A walk over owners steps by +1, as one over children does,
        // because its index is a position among them.
        block->FActualIndex += head.numeric && !head.forward ? -1 : 1;
        RepeatIf(EnterIteration(*block));
    } else if (block->FFlowType == fi_While) {
        // The copied pointer keeps the statement alive, as computing the condition may free the
        // block that holds it.
        RepeatIf(Holds(*std::shared_ptr(block->FHead)));
    }
}

void FlowControl::Until()
{
    TFlowInfo* block = Self().GetLastFlowInfo();
    if (!block || block->FFlowType != fi_Repeat)
        return Stop("Chyba Syntaxe, chybí REPEAT ");
    Collect(*block);
    // The order matters: after BREAK, or in a hidden block, the condition must not be computed.
    RepeatIf(block->FStatus != fi_Shadow && !Holds(*statement_));
}

void FlowControl::LeaveIteration(TFlowInfoStatus loopStatus)
{
    // Goes outwards from the innermost block. For a BREAK in an IF in a FOR, the IF is hidden up
    // to its END and then the FOR; blocks around that loop keep their status.
    const std::vector<TFlowInfo*> blocks = Self().GetFlowInfos()->ElementsOf<TFlowInfo>();
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        (*block)->FStatus = (*block)->IsLoop() ? loopStatus : fi_Shadow;
        if ((*block)->IsLoop())
            return;
    }
    Stop("Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] ");
}

bool FlowControl::Holds(const Statement& statement)
{
    return runner_.Compute(*statement.condition).IsTrue();
}

TFlowInfo& FlowControl::Open(TFlowInfoType type, TFlowInfoStatus status)
{
    auto& block = *Self().GetFlowInfos()->Add<TFlowInfo>();
    block.FFlowType = type;
    block.FStatus = status;
    block.FHead = statement_;
    block.FFirstLine = nextRow_;
    return block;
}

void FlowControl::RepeatIf(bool again)
{
    // Looked up again rather than passed in, since computing the condition may have changed the
    // blocks.
    TFlowInfo* block = Self().GetLastFlowInfo();
    if (!block || !again)
        return Free(block);
    // Also clears the mark that CONTINUE left, or the next round would be hidden.
    block->FStatus = fi_FOR_RUN;
    nextRow_ = block->FFirstLine;
}

void FlowControl::Report(const QString& message)
{
    Self().ShowError(message + Self().GetErrorPosition(), ScriptError::Flow);
}

void FlowControl::Stop(const QString& message)
{
    stopped_ = true;
    Report(message);
}

} // namespace ryn
} // namespace kib
