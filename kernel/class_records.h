#pragma once

#include "kernel/entity.h"
#include "kernel/reflection/class_info.h"

/// Classes and their properties as elements, so that scripts and the model browser can look at them.
namespace kib {

/// One property of a class record. In the class table of a model file it also says how the file's
/// property fits the class as it is today.
class TZarnoClassProperty : public TNameElement {
    KIB_CLASS(TZarnoClassProperty, TNameElement)

public:
    const PropertyInfo* GetPropInfo() const { return FPropInfo; }
    void SetPropInfo(const PropertyInfo* property);
    TTypeKind GetTypeKind() const;

    int FPropIndex = 0;
    /// The position in the class, or -1 if the file's values cannot be used.
    int FTrueIndex = -1;
    /// The class no longer has the property.
    bool FLostProperty = false;
    /// The kind that the file gives.
    TTypeKind FLostTypeKind = tkUnknown;
    /// The file's values need converting.
    bool FTypeMishmash = false;

private:
    const PropertyInfo* FPropInfo = nullptr;
};

/// The record of one class. Index arguments are positions among its published properties.
class TZarnoClass : public TOwnerEntity {
    KIB_CLASS(TZarnoClass, TOwnerEntity)

public:
    const ClassInfo* GetElementClass() const { return FElementClass; }
    void SetElementClass(const ClassInfo* elementClass);
    bool IsClassName(const QString& name) const;

    std::span<const PropertyInfo* const> PropList() const;
    int PropCount() const { return static_cast<int>(PropList().size()); }
    int PropertyIndex(const QString& name) const;
    const PropertyInfo& GetPropInfo(int index) const;
    QString GetPropertyName(int index) const { return GetPropInfo(index).name; }
    TTypeKind GetPropertyTypeKind(int index) const { return GetPropInfo(index).type.kind; }
    /// The class that a reference refers to; null for other kinds.
    const ClassInfo* GetPropertyClass(int index) const;
    virtual bool GetPropertyStored(int index) const;
    bool GetPropertyIsReadOnly(int index) const;
    bool GetPropertyIsWriteOnly(int index) const;
    bool GetPropertyIsReadOrWriteOnly(int index) const;

    /// Makes its elements one TZarnoClassProperty for each property.
    void ShowProperties();
    /// Reports stored references that no model file can hold.
    void SelfCHeck();

private:
    const ClassInfo* FElementClass = nullptr;
};

/// A class record bound to one element.
class TZarnoInstance : public TZarnoClass {
    KIB_CLASS(TZarnoInstance, TZarnoClass)

public:
    TElement* GetInstance() const { return FInstance; }
    void SetInstance(TElement* element);

    bool GetPropertyStored(int index) const override;
    Value GetPropertyValue(int index) const;
    void SetPropertyValue(int index, const Value& value);
    Owned<TElement> CreateInstanceCopy() const;

private:
    Ref<TElement> FInstance;
};

/// Class records in the order of their names. Their IDs count the order of adding.
class TZarnoClasses : public TOwnerEntity {
    KIB_CLASS(TZarnoClasses, TOwnerEntity)

public:
    void AddClass(const ClassInfo& elementClass);
    void AddZarnoClass(TZarnoClass* record);
    /// These answer null for an unknown name, except FindClass, which throws.
    TZarnoClass* GetZarnoClassByName(const QString& name);
    const ClassInfo* GetClass(const QString& name);
    const ClassInfo& FindClass(const QString& name);

    /// The record added or found last.
    TZarnoClass* GetActualClass() const { return FActualClass; }

    bool FShowProperties = false;

private:
    /// Where the records that sort after the name begin.
    int PositionAfter(const QString& name) const;

    Ref<TZarnoClass> FActualClass;
    int nextIndex_ = 0;
};

/// The records of all registered classes. They are made only when somebody looks.
TZarnoClasses& ZarnoClasses();
void CHeckZarnoClasses();

/// Whether the property is a reference to objects that are not elements.
bool RefersToNonElement(const PropertyInfo& property);

} // namespace kib
