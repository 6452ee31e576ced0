#pragma once

#include "kernel/element.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/error.h"

/// The classes that model files, scripts and tool models can create by name. Names are blind to case.
namespace kib {

class ClassNotFoundError : public Error {
public:
    explicit ClassNotFoundError(const QString& className) : Error("Zarno nenašel třídu " + className) {}
};

/// Registering a class again changes nothing.
void RegisterZarnoClass(const ClassInfo& elementClass);

template <class... Classes>
void RegisterZarnoClasses()
{
    (RegisterZarnoClass(Classes::StaticClass()), ...);
}

/// In the order of registration.
std::span<const ClassInfo* const> RegisteredClasses();

/// Null for a name that is not registered.
const ClassInfo* GetZarnoClass(const QString& name);
/// Throws for a name that is not registered.
const ClassInfo& FindZarnoClass(const QString& name);

/// Also tries the name with a "T" before it. An unknown name is shown to the user and gives null, as does a
/// creation that fails.
Owned<TElement> CreateElementByName(const QString& name);

/// A new element with the same stored properties. Referenced elements are shared; children are not copied.
Owned<TElement> CreateElementCopy(TElement* element);
/// Writes the stored properties of `source`, in order, to an element of the same class or a descendant.
void CopyStoredProperties(TElement& source, TElement& target);

/// True while stored values are being given back to elements, by loading or by copying. A setter that would
/// write, rename or empty a file only takes its value then.
bool IsRestoringProperties();

class [[nodiscard]] RestoringScope {
public:
    RestoringScope();
    ~RestoringScope();
    RestoringScope(const RestoringScope&) = delete;
};

} // namespace kib
