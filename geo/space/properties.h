#pragma once

#include "kernel/entity.h"
#include "kernel/reflection/class_info.h"

namespace kib {

/// A record of attributes that a geometry element carries. A descendant publishes its fields.
class TProperties : public TOwnerEntity {
    KIB_CLASS(TProperties, TOwnerEntity)
public:
    /// With the stored properties, and a copy of each value element among the children.
    Owned<TProperties> MakeSelfCopy();
};

/// Attributes that the user defines, such as the columns of a shapefile. Each is a named value element among
/// the children; writing to a new name adds one. These names hide those of the entity's own properties, so
/// that a column may be called ID or NAME.
class TDynamicProperties : public TProperties {
    KIB_CLASS(TDynamicProperties, TProperties)
public:
    QStringList Names() const;

    bool HasPropertyByName(const QString& name) override;
    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;
};

/// Whether any name has different texts in the two. A missing name, or a missing set, reads as empty.
bool DynamicPropertiesDifference(TDynamicProperties* a, TDynamicProperties* b);

/// Goes through the published properties of any object, one at a time, for property editors. While none is
/// selected it reads as empty and takes no value.
class TInstanceProperties : public TOwnerElement {
    KIB_CLASS(TInstanceProperties, TOwnerElement)
public:
    /// Selects nothing.
    void SetInstance(Object* instance);
    int GetPropCount() const;
    void ISetPropIndex(int index) { index_ = index; }
    void SetPropName(const QString& name);

    QString GetPropName() const;
    TTypeKind GetTypeKind() const;
    QString IGetPropString() const;
    void ISetPropString(const QString& text);
    /// What a property of kind tkClass refers to.
    Object* GetPropObject() const;

private:
    Ref<Object> instance_;
    int index_ = -1;
};

} // namespace kib
