/*
 * Writes a script program as indented text, a line for each node reached, for comparing or reading
 * its structure. Node prints a node's number, class and own values through Fields, then goes down
 * into its children through Parts. A node met again is shown by its number alone, so shared nodes
 * and cycles do not repeat. Numbers follow the order of meeting and no addresses are printed, so
 * the same structure gives the same text in another run.
 */
#include "program_dump.h"

#include "kernel/reflection/class_info.h"
#include "script/dialect/program.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

#include <initializer_list>

namespace kib {
namespace {

// Made anew for each dump, since its numbering and its record of shown nodes belong to one
// program. The nodes are known by address, so they must stay alive while it works.
class Dumper {
public:
    explicit Dumper(QTextStream& out) : out_(out) {}

    void Node(const TElement* node, int depth)
    {
        Indent(depth);
        // An empty child still takes a line, so the children after it keep their position, as with
        // an if that has no else.
        if (!node) {
            out_ << "nil\n";
            return;
        }
        out_ << '#' << Number(node) << ' ' << node->ClassName();
        if (visited_.contains(node)) {
            out_ << " again\n";
            return;
        }
        // Marked before its parts are visited. A node that leads back to itself is then cut off
        // with "again" and does not recurse without end.
        visited_.insert(node);
        out_ << " owners " << node->GetOwnersCount();
        if (const auto* line = As<TRynLine>(node))
            out_ << " line " << line->GetPlace() << (line->IsDebug() ? " debug" : "");
        if (const auto* op = As<TRynOperator>(node))
            out_ << " types " << op->GetTypeInfo();
        // Fields writes on the current line and must not break it. The children start only after
        // the line end below.
        Fields(node);
        out_ << '\n';
        Parts(node, depth + 1);
    }

private:
    /// Numbered when first met, whether shown there or, as the procedure of a call, later.
    int Number(const TElement* node)
    {
        // Null is numbered like a node when a field refers to it, and all nulls share that number.
        // No line starts with it, because Node prints nil before asking for a number.
        const auto found = numbers_.constFind(node);
        if (found != numbers_.cend())
            return *found;
        // The size before the insert is the next free number, so numbers run 0, 1, 2 without gaps.
        const int number = int(numbers_.size());
        numbers_.insert(node, number);
        return number;
    }

    void Indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            out_ << "  ";
    }

    // The tests are separate, with no else, so a node that passes several of them, as through a
    // base class, prints the values of each. Their order fixes the order in the text.
    void Fields(const TElement* node)
    {
        if (const auto* value = As<TTypeElement>(node))
            out_ << " value " << value->GetAsString();
        if (const auto* info = As<TVarInfo>(node))
            out_ << " type " << int(info->FVarType) << ' ' << info->FTypeName;
        if (const auto* info = As<TDBVarInfo>(node))
            out_ << " name " << info->FVarName;
        if (const auto* block = As<TRynBlock>(node))
            out_ << " variables " << block->VarCount() << " stack " << (block->GetStack() ? "set" : "none")
                 << " names " << (block->GetNameStack() ? "set" : "none");
        if (const auto* proc = As<TRynProc>(node))
            out_ << " calls " << proc->FCalls;
        // The block is given by number only. Descending into it from here would print it under the
        // variable and not at its own place.
        if (const auto* variable = As<TNormalVariable>(node))
            out_ << " block #" << Number(variable->Block()) << " index " << variable->VarIndex();
        if (const auto* variable = As<TPropVariable>(node))
            out_ << " property " << variable->FPropertyName;
        if (const auto* step = As<TElementOperator>(node))
            out_ << " element " << step->FElementName;
        if (const auto* tool = As<TToolOperator>(node))
            out_ << " tool " << (tool->FToolClass ? tool->FToolClass->Name() : QString("none"));
        // May hand out a number before the procedure is shown: after "calls #12", the procedure's
        // own line later starts with #12.
        if (const auto* call = As<TProcCaller>(node))
            out_ << " calls #" << Number(call->FRynProc.Get());
        if (const auto* parameter = As<TParametr>(node))
            out_ << " variable " << parameter->FVarIndex;
        if (const auto* info = As<TToolInputInfo>(node))
            out_ << " property " << info->FPropIndex;
        if (const auto* loop = As<TForLine>(node))
            out_ << (loop->FIncrease ? " to" : " downto");
    }

    template <class T>
    void List(std::span<const Part<T>> parts, int depth)
    {
        for (const Part<T>& part : parts)
            Node(part.Get(), depth);
    }
    // Needed because template deduction does not turn a vector into a span. It makes the span
    // explicitly and passes it to the overload above.
    template <class T>
    void List(const std::vector<Part<T>>& parts, int depth)
    {
        List(std::span<const Part<T>>(parts), depth);
    }

    void Nodes(int depth, std::initializer_list<const TElement*> nodes)
    {
        for (const TElement* node : nodes)
            Node(node, depth);
    }

    // As in Fields, every matching test adds its children, so the order of the tests is the order
    // of the lines. A child kind without a branch here does not appear in the dump.
    void Parts(const TElement* node, int depth)
    {
        if (const auto* constant = As<TRynConst>(node))
            Nodes(depth, {constant->GetConstant()});
        if (const auto* op = As<TRynPtrOperator>(node))
            Nodes(depth, {op->GetFirstOperator()});
        if (const auto* op = As<TRynTwoPtrOperator>(node))
            Nodes(depth, {op->GetSecondOperator()});
        if (const auto* variable = As<TPropVariable>(node))
            Nodes(depth, {variable->FInitialExp});
        if (const auto* step = As<TElementByNumberOperator>(node))
            Nodes(depth, {step->FPositionIndex});
        if (const auto* tool = As<TToolOperator>(node))
            List(tool->FPropInputList, depth);
        if (const auto* info = As<TToolInputInfo>(node))
            Nodes(depth, {info->FInputExpr});
        if (const auto* call = As<TProcCaller>(node))
            List(call->FParameters, depth);
        if (const auto* parameter = As<TParametr>(node))
            Nodes(depth, {parameter->FExpression});
        if (const auto* line = As<TAssignLine>(node))
            Nodes(depth, {line->FLeftVar, line->FExpression});
        if (const auto* line = As<TExprLine>(node))
            Nodes(depth, {line->FOperator});
        if (const auto* line = As<TIfLine>(node))
            Nodes(depth, {line->FExpression, line->FThenBlock, line->FElseBlock});
        if (const auto* line = As<TForLine>(node))
            Nodes(depth, {line->FVariable, line->FStartValue, line->FEndValue, line->FBlock});
        if (const auto* line = As<TWhileLine>(node))
            Nodes(depth, {line->FExpression, line->FBlock});
        // All case entries come first and then all blocks, so the first entry belongs with the
        // first block after the list, not with the next line.
        if (const auto* line = As<TCaseLine>(node)) {
            Nodes(depth, {line->FExpression});
            List(line->FCaseList, depth);
            List(line->FBlockList, depth);
            Nodes(depth, {line->FElseBlock});
        }
        if (const auto* line = As<TRepeatline>(node))
            Nodes(depth, {line->FExpression});
        // The const is dropped for the accessors called below, which are used here just to read.
        if (auto* block = const_cast<TRynBlock*>(As<TRynBlock>(node))) {
            for (int i = 0; i < block->VarCount(); ++i)
                Nodes(depth, {&block->VarInfo(i)});
            // The shared nodes come after the lines, so one that a line has already reached is
            // listed here as "again", and one shown here in full was not reached before.
            List(block->PrgLines(), depth);
            for (const TElement* shared : block->SharedNodes().ElementsView())
                Nodes(depth, {shared});
        }
        // Nested procedures follow the body, so a call in the body usually names its procedure by
        // number before the procedure is shown.
        if (const auto* proc = As<TRynProc>(node))
            List(proc->SubProcs(), depth);
    }

    QTextStream& out_;
    // Holds every node that has been named, including those only referred to. visited_ holds those
    // whose line has been printed in full, so a node can be here and not there.
    QHash<const TElement*, int> numbers_;
    QSet<const TElement*> visited_;
};

} // namespace

QString DumpProgram(TRynProgram& program)
{
    QString text;
    QTextStream out(&text);
    // The dumper lasts for this one statement, so the program itself is number 0 in every dump.
    Dumper(out).Node(&program, 0);
    return text;
}

} // namespace kib
