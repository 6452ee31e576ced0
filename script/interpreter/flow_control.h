#pragma once

#include "script/interpreter/line_runner.h"

namespace kib {

enum TFlowInfoType { fi_NULL, fi_IF, fi_FOR, fi_While, fi_Repeat, fi_Function };
KIB_ENUM(TFlowInfoType, "fi_NULL", "fi_IF", "fi_FOR", "fi_While", "fi_Repeat", "fi_Function")

enum TFlowInfoStatus {
    fi_IF_RUN,
    fi_IF_SKIP,
    fi_ELSE_RUN,
    fi_ELSE_SKIP,
    fi_FOR_Break,
    fi_FOR_Continue,
    fi_FOR_RUN,
    /// Passed over up to its end.
    fi_Shadow
};
KIB_ENUM(TFlowInfoStatus, "fi_IF_RUN", "fi_IF_SKIP", "fi_ELSE_RUN", "fi_ELSE_SKIP", "fi_FOR_Break",
         "fi_FOR_Continue", "fi_FOR_RUN", "fi_Shadow")

/// An open block of a running script.
class TFlowInfo : public TOwnerElement {
    KIB_CLASS(TFlowInfo, TOwnerElement)

public:
    /// Whether the lines that follow are hidden from running.
    bool NewFlowIsShadow() const;
    bool IsLoop() const { return FFlowType == fi_FOR || FFlowType == fi_While || FFlowType == fi_Repeat; }

    TFlowInfoType FFlowType = fi_NULL;
    TFlowInfoStatus FStatus = fi_Shadow;
    /// The line that opened the block, and the first line of its body.
    std::shared_ptr<const ryn::Statement> FHead;
    int FFirstLine = 0;
    /// The function whose body the hidden lines are.
    Ref<TCommandLine> FFunction;

    // A FOR loop.
    Ref<TTypeElement> FVariable;
    /// The value of the counter, or the position among the children or owners.
    qint64 FActualIndex = 0;
    int FEndIndex = 0;
    Ref<TElement> FElement;
};

namespace ryn {

/// Runs the lines of a script. There is no parse of the whole: blocks open and close as their lines are met,
/// loops jump back, and the lines of a skipped branch are passed over one by one. A function definition
/// is a skipped block whose lines are collected.
class FlowControl {
public:
    explicit FlowControl(LineRunner& runner) : runner_(runner) {}

    void RunLines();

private:
    TCommandLine& Self() const { return runner_.Self(); }

    void Execute();
    void ExecuteVisible();
    void PassOver(TFlowInfo& hiding);
    void Collect(const TFlowInfo& hiding);

    void DefineFunction();
    bool DeclareParameters(TCommandLine& function);
    void Else();
    void BeginFor();
    TElement* LoopElement(const ForHead& head);
    TTypeElement* LoopVariable(const ForHead& head);
    void End();
    void Until();
    void LeaveIteration(TFlowInfoStatus loopStatus);

    bool Holds(const Statement& statement);
    TFlowInfo& Open(TFlowInfoType type, TFlowInfoStatus status);
    /// Goes back to the start of the innermost block's body, or else closes the block.
    void RepeatIf(bool again);
    void Report(const QString& message);
    void Stop(const QString& message);

    LineRunner& runner_;
    std::shared_ptr<const Statement> statement_;
    int nextRow_ = 0;
    bool stopped_ = false;
};

} // namespace ryn
} // namespace kib
