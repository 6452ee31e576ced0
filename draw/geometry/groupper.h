#pragma once

#include "kernel/reflection/class_info.h"
#include "kernel/tool.h"
#include "kernel/values/list_elements.h"

namespace kib {

/// The properties that one level of groups goes by, with the classes of that level.
class TPropsAndClass : public TPropertyList {
    KIB_CLASS(TPropsAndClass, TPropertyList)

public:
    /// Empty for the tool's own class of groups.
    QString FOwnerClassName;
    /// With a socket class, each group holds one entity of that name, and the members go into it.
    QString FSocketName;
    QString FSocketClassName;
};

/// Files its input into a tree of groups below its output, by the input's property values. Run once for each
/// element with the same output, it builds a whole grouping. An output that it makes belongs to the caller.
class TGroupper : public TTool {
    KIB_CLASS(TGroupper, TTool)

public:
    void DoIt() override;

    /// A property list, or an entity of them, one for each level. The tool owns it.
    TEntity* GetCriterion() const { return FCriterion; }
    void SetCriterion(TEntity* criterion);

    /// The class of the groups. A name that is not registered sets none.
    QString GetOwnerClassName() const;
    void SetOwnerClassName(const QString& name);

    /// "target=source": the group's property `target` gets the input's property `source`.
    void SetNextAssigment(const QString& pair);

    TElementClass FOwnerClass = nullptr;
    /// Builds the groups, but leaves the input out of them.
    bool FDoItEmpty = false;

private:
    TEntity& DoGroup(TEntity& parent, TPropertyList& level);
    void CopyAssignedProperties(TEntity& group);
    void UpgradeRects(TElement* group);

    Ref<TEntity> FCriterion;
    Owned<TStringListElement> FAssigments;
};

} // namespace kib
