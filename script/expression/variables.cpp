/*
 * Turns type words into variable types, adds variables to a list and finds them again by name.
 * GetVarType and DeclareVariable share one table, the first searching it by word and the second by
 * type. VariableSlot keeps the variable it found last, and looks again when its stamp of scope,
 * list sizes and a shared counter no longer fits. DeclareVariable and CopyVariable move that
 * counter, so a list rebuilt at the same address and size still misses the old stamp.
 */
#include "script/expression/variables.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

#include <atomic>

namespace kib {

KIB_PUBLISH(TElementVar, "T_CommandLine") {}

namespace ryn {
namespace {

struct SimpleType {
    QStringView word;
    TType type;
    const ClassInfo& (*variableClass)();
};

constexpr SimpleType kSimpleTypes[] = {{u"BOOLEAN", _Boolean, &TBooleanElement::StaticClass},
                                       {u"CHAR", _Char, &TCharElement::StaticClass},
                                       {u"DATETIME", _DateTime, &TDateTimeElement::StaticClass},
                                       {u"FLOAT", _Float, &TFloatElement::StaticClass},
                                       {u"INTEGER", _Integer, &TIntegerElement::StaticClass},
                                       {u"STRING", _String, &TStringElement::StaticClass}};

/// Tells a list of variables from an earlier one that had the same address and size.
std::atomic<quint64> declarations = 0;

size_t SizeOf(const TEntity* variables)
{
    return variables ? variables->ElementsView().size() : 0;
}

} // namespace

std::optional<VariableType> GetVarType(const QString& word)
{
    for (const SimpleType& simple : kSimpleTypes) {
        if (SameText(simple.word, word))
            return VariableType{simple.type};
    }
    // The prefix is tested first, so a word such as ELEMENT is refused without asking the class
    // registry.
    if (const ClassInfo* named = word.startsWith(u'T', Qt::CaseInsensitive) ? GetZarnoClass(word) : nullptr)
        return VariableType{_Pointer, named};
    return std::nullopt;
}

TTypeElement& DeclareVariable(TEntity& variables, const QString& name, VariableType type)
{
    ++declarations;
    const auto* simple = std::ranges::find(kSimpleTypes, type.type, &SimpleType::type);
    // A type outside the table, such as _Pointer, gets the variable that holds an element.
    const ClassInfo& variableClass =
        simple != std::end(kSimpleTypes) ? simple->variableClass() : TElementVar::StaticClass();
    auto* variable = As<TTypeElement>(variables.AddNamed(variableClass, name.toUpper()));
    if (!variable)
        throw Error("Chybná definice proměnné " + name);
    if (auto* elementVariable = As<TElementVar>(variable))
        elementVariable->FElementClass = type.elementClass;
    return *variable;
}

void CopyVariable(TEntity& variables, TTypeElement& variable)
{
    ++declarations;
    variables.Adopt(variable.SelfCopy());
}

Object* PathStart(TTypeElement& variable)
{
    return variable.GetType() == _Pointer ? variable.GetAsPointer() : &variable;
}

TTypeElement* VariableScope::Find(const QString& name) const
{
    for (TEntity* variables : {locals, globals}) {
        // An element of that name that is no variable is passed over, and the search goes on to
        // the globals.
        if (auto* variable = As<TTypeElement>(variables ? variables->FindElementName(name) : nullptr))
            return variable;
    }
    return nullptr;
}

TTypeElement* VariableSlot::Find(const VariableScope& scope) const
{
    // Freeing a variable does not move the counter but shows in the sizes: 3 locals and 2 globals
    // give 5, and 4 once one is gone.
    const Stamp now{scope, SizeOf(scope.locals) + SizeOf(scope.globals), declarations};
    if (now != stamp_ || variable_.Expired()) {
        variable_ = scope.Find(name_);
        stamp_ = now;
    }
    return variable_;
}

} // namespace ryn
} // namespace kib
