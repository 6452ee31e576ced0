#pragma once

#include "kernel/tool.h"

/// The commands of a script line as tools, for tool models and code. Each works on its input and leaves its
/// answer as its output; with an unfit input or an unknown class it does nothing. Class names need their "T".
namespace kib {

/// Adds a new element to the input.
class TCreateElement : public TTool {
    KIB_CLASS(TCreateElement, TTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"NameOfClass", "ElementName"}; }

    QString FNameOfClass;
    QString FElementName;
};

/// Makes an element that belongs to nobody.
class TCreate : public TCreateElement {
    KIB_CLASS(TCreate, TCreateElement)

public:
    void DoIt() override;
};

/// Registers these two and their ten siblings, which are reached by name only.
void RegisterElementTools();

} // namespace kib
