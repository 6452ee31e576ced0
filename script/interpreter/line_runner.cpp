/*
 * Runs a single ordinary line: a path to evaluate, an assignment, or a change of the active
 * element. Resolve walks the steps of one side and leaves in a TPropertyInfo where the path
 * stands; Evaluate turns that into text and Assign writes it to the left side. Values other than
 * elements pass through the interpreter's result lines, which EvaluateResult fills and Assign then
 * reads. Steps can run script code, so members of the interpreter are reached through Self(),
 * which throws once it has been freed.
 */
#include "script/interpreter/line_runner.h"

#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/text_file.h"
#include "script/expression/name_lookup.h"

#include <QRegularExpression>

namespace kib::ryn {
namespace {

QString ReadText(Object& object, const QString& name)
{
    const Value value = ReadName(object, name);
    // Only a missing value is noted; a property that holds an empty text is not.
    if (value.IsNone())
        NoteEmptyRead(object, name);
    return value.ToText();
}

/// The names in "Name|Age". Blanks separate them too.
QStringList ListedNames(const QString& names)
{
    static const QRegularExpression kSeparators("[|\\s]+");
    // Without a bar the text stays one name, blanks included: "First Name" is a single property,
    // while "Name | Age" gives two.
    return names.contains(u'|') ? names.split(kSeparators, Qt::SkipEmptyParts) : QStringList(names);
}

/// A list of lines goes to an object property as a string list. NextStringList takes its list as a text.
void WriteList(Object& target, const QString& name, const QStringList& lines)
{
    if (SameText(name, u"NextStringList"))
        return WriteName(target, name, JoinLines(lines));
    const Owned<TStringListElement> list = New<TStringListElement>();
    for (const QString& line : lines)
        list->AddString(line);
    WriteReference(target, name, list);
}

} // namespace

void TPropertyInfo::SetConstant(QString text)
{
    // The text shares propertyName with real names, so readers must test isConstant first. The
    // element is left alone, which lets a path go on from a tool's output.
    isConstant = true;
    propertyName = std::move(text);
}

void TPropertyInfo::SetVariable(TTypeElement& found)
{
    isVariable = true;
    variable = &found;
    // A variable of another type leaves the element as it was, so a reader must ask isVariable
    // before using it.
    if (found.GetType() == _Pointer)
        element = found.GetAsPointer();
}

bool TPropertyInfo::IsElement() const
{
    // A variable freed in the meantime is no element. For other paths a null element still counts
    // as one, so that null can be assigned.
    if (isVariable)
        return variable && variable->GetType() == _Pointer;
    return !isConstant && propertyName.isEmpty();
}

TCommandLine& LineRunner::Self() const
{
    // A line can free the interpreter that runs it. Ask again after anything that runs script
    // code, as a reference taken before may dangle.
    if (!interpreter_)
        throw InterpreterFreed();
    return *interpreter_;
}

std::shared_ptr<const Statement> LineRunner::EnterLine(int row)
{
    TCommandLine& self = Self();
    // The caller shares the statement, so it stays whole while the line runs.
    auto statement = self.statements_->At(row, self.FLines.at(row));
    self.FLineNumber = row;
    self.FLine = statement->text;
    return statement;
}

void LineRunner::RunSingleLine()
{
    InterpretLine(*Self().statements_->SingleLine(Self().FLine));
}

void LineRunner::InterpretLine(const OrdinaryLine& line)
{
    // Drops the result of the line before, so that a failing line does not leave it standing.
    Self().Reset();
    if (line.setsActiveElement) {
        if (!line.right)
            return ReportLine("Chyba .. nastavení aktivního elementu: ",
                              ScriptError::ActiveElementWithoutValue);
        return AssignActiveElement(Resolve(*line.right));
    }
    // The left side is resolved first, so calls in it run before those on the right. Nothing is
    // assigned until both are known.
    const TPropertyInfo left = Resolve(line.left);
    if (line.right)
        Assign(left, Resolve(*line.right));
    else
        EvaluateResult(left);
}

void LineRunner::ReportLine(const QString& message, ScriptError code)
{
    Self().ShowError(message + Self().FLine, code);
}

Operand LineRunner::Compute(const LazyExpression& expression)
{
    return expression.Evaluate(Self().GetActiveElement(), Self().Scope());
}

TPropertyInfo LineRunner::Resolve(const Side& side)
{
    TPropertyInfo info;
    info.element = Self().GetActiveElement();
    if (side.expression) {
        const Operand value = Compute(*side.expression);
        // An expression without a result counts as 0.
        info.SetConstant(value.HasResult() ? value.ToText() : "0");
    }
    // The first step is taken even without an active element, so that a script can go on after freeing it.
    for (bool first = true; const Step& step : side.steps) {
        // A null in the middle ends the path quietly, and the steps after it, calls included, are
        // not taken.
        if (!first && !info.element)
            break;
        TakeStep(step, std::exchange(first, false), info);
    }
    return info;
}

void LineRunner::TakeStep(const Step& step, bool first, TPropertyInfo& info)
{
    // A path that goes on from a tool's output drops the tool's text result.
    if (std::exchange(info.isConstant, false))
        info.propertyName.clear();
    switch (step.kind) {
    case Step::Kind::Name:
        return TakeName(step, first, info);
    case Step::Kind::Constant:
        return info.SetConstant(step.text);
    case Step::Kind::Descent:
        return Descend(step, first, info);
    case Step::Kind::Declaration:
        return Declare(step, info);
    case Step::Kind::Call:
        RunCommand(step, info);
        // The parser's complaint waits until the command has run, so the command's effects stand
        // although the line fails.
        if (!step.errorAfter.isEmpty())
            throw Error(step.errorAfter);
    }
}

TTypeElement* LineRunner::FindVariable(const VariableSlot& slot)
{
    TTypeElement* variable = slot.Find(Self().Scope());
    // A miss leaves FActualVar at the variable found before.
    if (variable)
        Self().FActualVar = variable;
    return variable;
}

void LineRunner::TakeName(const Step& step, bool first, TPropertyInfo& info)
{
    // Leaves the path where it stands, which for a first step is the active element.
    if (step.word == PathWord::Var || (first && step.word == PathWord::ActiveElement))
        return;
    // The world and variables are looked for only at the start of a path; later on the same word
    // is a property name. The world comes first, so it hides a variable of that name.
    if (first && step.word == PathWord::World)
        info.element = Self().GetRealWorld();
    else if (TTypeElement* variable = first ? FindVariable(step.variable) : nullptr)
        info.SetVariable(*variable);
    else
        info.propertyName = step.text;
}

void LineRunner::Descend(const Step& step, bool first, TPropertyInfo& info)
{
    if (first && step.word == PathWord::ActiveElement)
        return;
    if (step.word == PathWord::Element) {
        // Allowed at any step: what follows is then read from or written to each child of the
        // element.
        info.list = true;
    } else if (first && step.word == PathWord::World) {
        info.element = Self().GetRealWorld();
    } else if (first && step.word == PathWord::Self) {
        info.element = &Self();
    } else if (TTypeElement* variable = first ? FindVariable(step.variable) : nullptr) {
        info.element = PathStart(*variable);
    } else if (info.element) {
        // No value means that the name is unknown, which is an error. A null object means that the
        // name is known but holds nothing, and the path ends there.
        const std::optional<Object*> next = FollowName(*info.element, step.text);
        if (!next)
            throw Error("Nemohu nalézt element " + step.text);
        info.element = *next;
    }
}

void LineRunner::Declare(const Step& step, TPropertyInfo& info)
{
    const std::optional<VariableType> type = GetVarType(step.typeWord);
    if (!type)
        throw Error("Chybná definice proměnné- Neznámý typ: " + step.typeWord);
    // The search covers locals and globals, so declaring a known name again with the same type
    // gives the existing variable with its value.
    TTypeElement* known = FindVariable(step.variable);
    if (known && known->GetType() != type->type)
        throw Error("Chybná definice proměnné redeklarace jiného typu: " + step.typeWord);
    info.SetVariable(known ? *known : Self().SetNewVar(step.text, *type));
}

QString LineRunner::Evaluate(const TPropertyInfo& info)
{
    if (info.isVariable)
        return info.variable ? info.variable->GetAsString() : QString();
    if (info.isConstant)
        return info.propertyName;
    if (!info.element)
        return {};
    // The $ asks for the property alone: "$Name" reads Name and does not fall back to a child of
    // that name.
    if (info.propertyName.startsWith(u'$'))
        return ReadText(*info.element, info.propertyName.mid(1));

    const Value value = ReadName(*info.element, info.propertyName);
    const QString text = value.ToText();
    // The element is tested again because reading a property can run code that frees it.
    if (!text.isEmpty() || !info.element)
        return text;
    const Object* child = FindChild(*info.element, info.propertyName);
    if (!child && value.IsNone())
        NoteEmptyRead(*info.element, info.propertyName);
    // A name that is no text of the entity may be one of its children, read as its handle (0 where it has none);
    // an empty text stays empty.
    if (!child && value.GetType() == Value::Type::Text)
        return text;
    return Is<TEntity>(info.element) ? QString::number(HandleOf(child)) : text;
}

void LineRunner::EvaluateResult(const TPropertyInfo& info)
{
    if (!info.list) {
        // Evaluated before the reset, as the path may still need the old result lines. The reset
        // then removes what evaluating left behind.
        const QString text = Evaluate(info);
        Self().Reset();
        return Self().SetResultLine(text);
    }
    Self().Reset();
    if (const auto* entity = As<TEntity>(info.element.Get())) {
        const QStringList names = ListedNames(info.propertyName);
        // Gives one result line per child: with "Name|Size", a child named Bolt of size 5 adds
        // "Bolt 5".
        entity->ForEach([&](TElement& element) {
            QStringList texts;
            for (const QString& name : names)
                texts.append(ReadText(element, name));
            Self().SetResultLine(texts.join(u' '));
        });
    }
}

void LineRunner::AssignActiveElement(const TPropertyInfo& right)
{
    if (right.list)
        return ReportLine(
            "Chyba .. jako aktivní element nelze přiřadit seznam (klíčové slovo ELEMENT nahraďte "
            "názvem property): ",
            ScriptError::ActiveElementIsList);
    // A path without a property name is the element itself, and a null one leaves the script
    // without an active element.
    if (right.propertyName.isEmpty())
        return Self().SetActiveElement(As<TElement>(right.element.Get()));
    auto* found = As<TElement>(right.element ? FindHeldObject(*right.element, right.propertyName) : nullptr);
    if (!found)
        return Self().ShowError("Chyba .. Nemohu nalézt objekt " + right.propertyName,
                                ScriptError::ActiveElementNotFound);
    Self().SetActiveElement(found);
}

void LineRunner::Assign(const TPropertyInfo& left, const TPropertyInfo& right)
{
    // Elements are handed over by reference. Everything else becomes text first, even if the left
    // side then proves unfit.
    const bool isElement = right.IsElement();
    if (!isElement)
        EvaluateResult(right);
    if (!left.list && left.variable)
        return AssignVariable(*left.variable, right);

    // Copied before the first write, since writing a property may run code that changes the result
    // lines.
    const QStringList lines = Self().GetResultLines();
    const auto write = [&](Object& target) {
        if (right.list)
            WriteList(target, left.propertyName, lines);
        else if (isElement)
            WriteReference(target, left.propertyName, right.element);
        else
            WriteName(target, left.propertyName, lines.value(0));
    };

    const auto* entity = As<TEntity>(left.element.Get());
    // Each child gets the same value: the first result line, the whole list if the right side is
    // one, or the element.
    if (left.list && entity)
        entity->ForEach(write);
    else if (left.list)
        ReportLine("Chyba .. Základ seznamu na levé straně není entita (nebo je objekt poškozen) : ",
                   ScriptError::ListWithoutEntity);
    else if (left.element && !left.propertyName.isEmpty())
        write(*left.element);
    else
        ReportLine("Chyba .. Chybný objekt nebo properta na levé straně výrazu : ", ScriptError::UnfitTarget);
}

void LineRunner::AssignVariable(TTypeElement& variable, const TPropertyInfo& right)
{
    if (right.IsElement()) {
        if (variable.GetType() != _Pointer)
            return ReportLine("Proměnná na levé straně není element: ", ScriptError::UnfitValue);
        // The class in the declaration is not compared. A null element empties the variable.
        return variable.SetAsPointer(right.element);
    }
    // Relies on Assign having just filled the result lines from the right side.
    const QString text = Self().GetResultLine();
    // The variable would refuse the number without a word, and so keep its old value. Other texts that are
    // no integer leave it as they did.
    if (variable.GetType() == _Integer && IsWholeBeyondInteger(text))
        return ReportLine("Chyba .. výsledek na pravé straně výrazu: ", ScriptError::UnfitValue);
    // A text that the variable rejects is reported as an error of this line instead of leaving it
    // as an exception, so the lines after it can still run.
    try {
        variable.SetAsString(text);
    } catch (const Error&) {
        ReportLine("Chyba .. výsledek na pravé straně výrazu: ", ScriptError::UnfitValue);
    }
}

} // namespace kib::ryn
