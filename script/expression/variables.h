#pragma once

#include "kernel/entity.h"
#include "kernel/values/type_elements.h"

#include <optional>

namespace kib {

/// A script variable that holds an element without owning it.
class TElementVar : public TPointerElement {
    KIB_CLASS(TElementVar, TPointerElement)

public:
    /// As declared; assignments are not checked against it.
    const ClassInfo* FElementClass = nullptr;
};

namespace ryn {

struct VariableType {
    TType type;
    const ClassInfo* elementClass = nullptr;
};

/// The type that a declaration's word names: a simple one, or a registered class that begins with T.
std::optional<VariableType> GetVarType(const QString& word);

/// Adds a variable, whose name is kept in capitals.
TTypeElement& DeclareVariable(TEntity& variables, const QString& name, VariableType type);

/// Adds a variable of the same name, type and value.
void CopyVariable(TEntity& variables, TTypeElement& variable);

/// Where a path that starts with the variable stands: at the element it holds, or else at the variable.
Object* PathStart(TTypeElement& variable);

/// The variables that a name can mean, the local ones first. Either list may be missing.
struct VariableScope {
    TEntity* locals = nullptr;
    TEntity* globals = nullptr;

    TTypeElement* Find(const QString& name) const;

    bool operator==(const VariableScope&) const = default;
};

/// A name in a parsed line. It remembers which variable it meant until the variables change.
class VariableSlot {
public:
    explicit VariableSlot(QString name = {}) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    TTypeElement* Find(const VariableScope& scope) const;

private:
    struct Stamp {
        VariableScope scope;
        size_t variableCount = 0;
        quint64 declarations = 0;

        bool operator==(const Stamp&) const = default;
    };

    QString name_;
    mutable Stamp stamp_;
    mutable Ref<TTypeElement> variable_;
};

} // namespace ryn
} // namespace kib
