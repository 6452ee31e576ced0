#pragma once

#include "kernel/entity.h"
#include "kernel/sorting/bisection.h"

namespace kib {

/// Keeps its elements in the Czech order of their names, blind to case. Their IDs count the order of adding.
class TSortedEntity : public TOwnerEntity {
    KIB_CLASS(TSortedEntity, TOwnerEntity)

public:
    SortedPlace FindIndex(const QString& name) const;
    void AddElement(TElement* element) override;
    TElement* FindElementName(const QString& name) override;

    /// The same element is not added twice. Others of its name are.
    bool FNoDuplicates = false;

private:
    int added_ = 0;
};

/// The base of entities that are ordered by a text of the descendant's choice.
class TCustomSortedEntity : public TOwnerEntity {
    KIB_CLASS(TCustomSortedEntity, TOwnerEntity)

public:
    virtual SortedPlace FindIndex(const QString& value);
    /// Negative, zero or positive as the value sorts before, with or after the element.
    virtual int Compare(const QString& value, TElement* element) = 0;
};

class TSortedByPropertyEntity : public TCustomSortedEntity {
    KIB_CLASS(TSortedByPropertyEntity, TCustomSortedEntity)

public:
    int Compare(const QString& value, TElement* element) override;
    void AddElement(TElement* element) override;
    using TCustomSortedEntity::FindElementByProperty;
    TElement* FindElementByProperty(const QString& value) override;

    QString FPropertyName;
};

} // namespace kib
