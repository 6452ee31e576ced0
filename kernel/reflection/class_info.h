#pragma once

#include "kernel/reflection/name_map.h"
#include "kernel/reflection/value.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace kib {

class TElement;

/// The kind of a property. The numbers stand in model files.
enum TTypeKind {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkInt64 = 16,
    /// Bytes: a value that its class packs for itself, such as the coordinates of a line.
    tkDynArray = 17,
    tkUString = 18,
};

KIB_ENUM(TTypeKind, "tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString", "tkSet",
         "tkClass", "tkMethod", "tkWChar", "tkLString", "tkWString", "tkVariant", "tkArray", "tkRecord",
         "tkInterface", "tkInt64", "tkDynArray", "tkUString")

/// The type of a property, a parameter or a result.
struct TypeInfo {
    TTypeKind kind = tkUnknown;
    EnumNames enumNames = {};
    /// For tkClass. A function, because classes refer to each other while they are being described.
    const ClassInfo& (*referencedClass)() = nullptr;

    /// The value as this type takes it. A text that does not convert gives 0, false or no object; an
    /// object of the wrong class throws.
    Value Convert(const Value& value) const;
};

class PropertyInfo {
public:
    QString name;
    TypeInfo type;
    /// The position among the class's published properties; -1 for a public one.
    int index = -1;
    std::function<Value(Object&)> getter;
    std::function<void(Object&, const Value&)> setter;
    /// Where the getter answers the very type that the setter takes, and that is a number, a flag, an
    /// enumeration or a text: passes the value from one object to the other as Set(to, Get(from)) would,
    /// without a Value between. Copies of elements take their properties so.
    std::function<void(Object& from, Object& to)> copier;
    bool stored = true;
    /// For a text whose setter reads a number or a date from it, and takes one that holds none as 0 or no
    /// date: whether a text that is not blank holds one. Readers of other programs' files tell a text that
    /// holds none, as they tell one of a number property.
    bool (*readable)(QStringView text) = nullptr;
    /// Whether a copy of the element takes it, given that it is stored.
    bool copied = true;
    /// Where there is one, it decides for each object.
    std::function<bool(Object&)> storedIf;

    bool IsReadable() const { return static_cast<bool>(getter); }
    bool IsWritable() const { return static_cast<bool>(setter); }
    bool IsStored(Object& object) const { return stored && (!storedIf || storedIf(object)); }

    /// No value for a write-only property. The accessors' exceptions pass.
    Value Get(Object& object) const;
    /// Converts the value first; does nothing to a read-only property.
    void Set(Object& object, const Value& value) const;
};

/// An operation that scripts and other callers reach by name.
class MethodInfo {
public:
    struct Parameter {
        QString name;
        TypeInfo type;
    };

    QString name;
    std::vector<Parameter> parameters;
    /// Of kind tkUnknown when there is none.
    TypeInfo result;
    std::function<Value(Object&, std::span<const Value>)> call;

    /// Converts the arguments; missing ones are 0 or empty, surplus ones throw.
    Value Invoke(Object& object, std::span<const Value> arguments = {}) const;
};

/// Describes one class. There is one for each, made on first use and kept for ever, so they compare by
/// address.
class ClassInfo : public ClassLineage {
public:
    using Factory = TElement* (*)();

    ClassInfo(const char* name, const char* unitName, const ClassInfo* parent, size_t instanceSize,
              Factory factory);
    ClassInfo(const ClassInfo&) = delete;

    const QString& Name() const { return name_; }
    const QString& UnitName() const { return unitName_; }
    const ClassInfo* Parent() const
    {
        return depth_ > 0 ? static_cast<const ClassInfo*>(lineage_[depth_ - 1]) : nullptr;
    }
    size_t InstanceSize() const { return instanceSize_; }

    using ClassLineage::InheritsFrom;
    template <class T>
    bool InheritsFrom() const
    {
        return InheritsFrom(T::StaticClass());
    }

    /// False for abstract classes and for those that are no elements.
    bool CanCreate() const { return factory_ != nullptr; }
    /// A new element, after its creation step. Throws unless CanCreate.
    Owned<TElement> New() const;
    /// The same without the creation step, for those who fill in everything themselves.
    Owned<TElement> NewBlank() const;

    /// The published properties: the parent's, then the class's own. Their order is behaviour, since
    /// loading and copying call the setters in it.
    std::span<const PropertyInfo* const> Properties() const { return published_; }
    /// Those of them that a copy of an element takes where the element stores them: stored, copied, and
    /// both read and written. In the same order.
    std::span<const PropertyInfo* const> CopiedProperties() const { return copied_; }
    /// Published ones only. All three look-ups are blind to case and answer null for an unknown name.
    const PropertyInfo* FindProperty(QStringView name) const;
    /// Public properties are reachable by name from scripts, but are never stored, copied or counted.
    const PropertyInfo* FindPublicProperty(QStringView name) const;
    const MethodInfo* FindMethod(QStringView name) const;

private:
    friend class PublisherBase;

    void ListCopiedProperties();

    QString name_;
    QString unitName_;
    size_t instanceSize_;
    Factory factory_;
    /// What line_ points at.
    std::vector<const ClassLineage*> lineage_;

    std::deque<PropertyInfo> declared_;
    std::vector<const PropertyInfo*> published_;
    std::vector<const PropertyInfo*> copied_;
    NameMap<int> publishedByName_;
    NameMap<const PropertyInfo*> publicByName_;
    NameMap<MethodInfo> methods_;
};

/// A class of elements, as a value.
using TElementClass = const ClassInfo*;

} // namespace kib
