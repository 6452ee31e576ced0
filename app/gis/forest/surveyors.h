#pragma once

#include "kernel/entity.h"

namespace kib {

class Tgis_ForestUnit;

/// A member of staff. The element's name is the full name.
class TPersonElement : public TOwnerEntity {
    KIB_CLASS(TPersonElement, TOwnerEntity)
public:
    const QString& GetFirstName() const { return FFirstName; }
    void SetFirstName(const QString& name);
    const QString& GetSecondName() const { return FSecondName; }
    void SetSecondName(const QString& name);

    QString GetFullName() const;
    /// Splits it at the first blank.
    void SetFullName(const QString& name);
    QString GetName() const override { return GetFullName(); }
    void SetName(const QString& name) override { SetFullName(name); }

    /// Surname first.
    bool FSwapName = false;
    QString FComment;
    int FPIN = 0;

private:
    QString FFirstName;
    QString FSecondName;
};

class TPerson_Collection : public TOwnerEntity {
    KIB_CLASS(TPerson_Collection, TOwnerEntity)
};

/// A surveyor. Its elements are the forest units that it was given; they keep their place in the forest.
class Tgis_Taxator : public TPersonElement {
    KIB_CLASS(Tgis_Taxator, TPersonElement)
public:
    /// Takes only forest units, each once, and takes them away from the surveyor of a unit above.
    void AddElement(TElement* element) override;
    /// Gives up the unit above `unit`, and keeps those at the level of `unit` that have nobody else.
    void ResetFU(Tgis_ForestUnit* unit);
};

class Tgis_Taxator_Collection : public TPerson_Collection {
    KIB_CLASS(Tgis_Taxator_Collection, TPerson_Collection)
};

} // namespace kib
