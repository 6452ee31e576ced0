#pragma once

#include <QtGlobal>

#include <concepts>
#include <new>
#include <type_traits>
#include <utility>

/// Opens the body of every reflected class. KIB_PUBLISH (kernel/reflection/publisher.h) completes it.
#define KIB_CLASS(Name, Parent)                                                                              \
public:                                                                                                      \
    using Self = Name;                                                                                       \
    using Inherited = Parent;                                                                                \
    static const ::kib::ClassInfo& StaticClass();                                                            \
    /* Defined by KIB_PUBLISH. */                                                                            \
    const ::kib::ClassInfo& Class() const override;                                                          \
                                                                                                             \
private:                                                                                                     \
    static void Publish(::kib::Publisher<Name>& p);

namespace kib {

class ClassInfo;
class Object;
class PropertyInfo;
class Value;
template <class T>
class Publisher;

/// Asks the processor to bring the memory at `address` into the cache. It reads nothing, so that any address
/// will do, a null or a stale one too.
inline void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

/// The same for every cache line that the `size` bytes from `address` touch.
inline void PrefetchBytes(const void* address, size_t size)
{
    constexpr quintptr kLine = 64;
    const quintptr first = reinterpret_cast<quintptr>(address) & ~(kLine - 1);
    const quintptr end = reinterpret_cast<quintptr>(address) + size;
    for (quintptr line = first; line < end; line += kLine)
        Prefetch(reinterpret_cast<const void*>(line));
}

/// The line of descent of a class, from the root class down to it: all that a class test reads. A ClassInfo
/// is one, so that the tests that every walk over the map makes are answered here without a call.
class ClassLineage {
public:
    /// A class inherits from itself too.
    bool InheritsFrom(const ClassLineage& ancestor) const
    {
        return ancestor.depth_ <= depth_ && line_[ancestor.depth_] == &ancestor;
    }

protected:
    ClassLineage() = default;
    ClassLineage(const ClassLineage&) = delete;

    /// From the root class down to this one, which stands at depth_.
    const ClassLineage* const* line_ = nullptr;
    size_t depth_ = 0;
};

namespace detail {

/// The lineage of a class where ClassInfo is not known in full. ClassInfo derives from ClassLineage alone and
/// has no virtual functions, so the lineage begins where the ClassInfo does (its constructor checks that).
inline const ClassLineage& LineageOf(const ClassInfo& info)
{
    return *std::launder(reinterpret_cast<const ClassLineage*>(&info));
}

/// What weak references point at. It outlives its object for as long as one of them does.
struct Anchor {
    Object* object = nullptr;
    int references = 0;
    int handle = 0;
};

void DropReference(Anchor* anchor) noexcept;

} // namespace detail

/// The root of everything that has properties by name: all elements, and a few objects such as windows that
/// live by other rules.
class Object {
public:
    using Self = Object;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static const ClassInfo& StaticClass();
    virtual const ClassInfo& Class() const { return StaticClass(); }

    /// Whether the object is of that class or of a descendant.
    bool InheritsFrom(const ClassInfo& ancestor) const
    {
        return detail::LineageOf(Class()).InheritsFrom(detail::LineageOf(ancestor));
    }

    /// The number under which scripts and texts know the object. Given on first request, never reused.
    int Handle() const;

    /// Every write of a property through its published name passes here: scripts, grids, rules, copies by
    /// name. A class whose objects keep track of their own changes overrides it. Loading and copying of
    /// whole elements set properties directly and do not pass here.
    virtual void WritePublished(const PropertyInfo& property, const Value& value);

protected:
    /// From here on, weak references read as null and the handle denotes nothing.
    void ExpireReferences() noexcept;

private:
    template <class>
    friend class Ref;
    friend void detail::DropReference(detail::Anchor*) noexcept;

    detail::Anchor& EnsureAnchor() const;
    detail::Anchor* AddReference() const;

    mutable detail::Anchor* anchor_ = nullptr;
};

/// 0 for no object.
int HandleOf(const Object* object);
/// Null for a number that denotes no live object.
Object* ObjectOfHandle(qint64 handle);

/// Whether there is an object and it is a T.
template <class T>
bool Is(const Object* object)
{
    static_assert(std::is_same_v<typename T::Self, std::remove_const_t<T>>, "the class lacks KIB_CLASS");
    return object && object->InheritsFrom(T::StaticClass());
}

/// The object as a T, or null if it is none or something else.
template <class T>
T* As(Object* object)
{
    return Is<T>(object) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* As(const Object* object)
{
    return Is<T>(object) ? static_cast<const T*>(object) : nullptr;
}

/// A weak reference: reads as null once the object is gone. Anyone may free an element, so every stored
/// pointer that is not ownership is a Ref. T may be incomplete where the member is declared.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : anchor_(object ? static_cast<const Object*>(object)->AddReference() : nullptr) {}
    template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }
    Ref(const Ref& other) : anchor_(other.anchor_)
    {
        if (anchor_)
            ++anchor_->references;
    }
    Ref(Ref&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    ~Ref()
    {
        if (anchor_)
            detail::DropReference(anchor_);
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(anchor_, other.anchor_);
        return *this;
    }

    T* Get() const { return static_cast<T*>(GetObject()); }
    Object* GetObject() const { return anchor_ ? anchor_->object : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    /// Whether it referred to an object that has gone since.
    bool Expired() const { return anchor_ && !anchor_->object; }

    /// Asks the processor for what Get reads first, so that a Get a little later finds it in the cache.
    void PrefetchAnchor() const { Prefetch(anchor_); }

private:
    detail::Anchor* anchor_ = nullptr;
};

namespace detail {
void FreeUnlessAdopted(Object* element) noexcept;
} // namespace detail

/// A new or detached element on its way somewhere, or a private part of another object. When the scope ends
/// the element is freed, unless an entity has adopted it (or somebody has freed it) in the meantime.
template <class T>
class [[nodiscard]] Owned {
public:
    Owned() = default;
    Owned(std::nullptr_t) {}
    explicit Owned(T* element) : element_(element) {}
    Owned(Owned&&) noexcept = default;
    template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Owned(Owned<U>&& other)
        : element_(other.Release())
    {
    }
    ~Owned()
    {
        // One that was handed on or released is empty, and needs no call.
        if (Object* element = element_.GetObject())
            detail::FreeUnlessAdopted(element);
    }

    Owned& operator=(Owned other) noexcept
    {
        if (other.element_.GetObject() == element_.GetObject())
            other.element_ = nullptr;
        else
            std::swap(element_, other.element_);
        return *this;
    }

    T* Get() const { return element_.Get(); }
    operator T*() const& { return Get(); }
    /// A pointer taken from a temporary would dangle at once. Use TEntity::Adopt, or keep the Owned.
    operator T*() && = delete;
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    /// Hands the element, and the duty to free it, to the caller.
    T* Release() { return std::exchange(element_, nullptr).Get(); }

    /// As Ref::PrefetchAnchor.
    void PrefetchAnchor() const { element_.PrefetchAnchor(); }

private:
    Ref<T> element_;
};

/// The element as a T; if it is something else it is let go and the answer is null.
template <class T, class U>
Owned<T> OwnedAs(Owned<U> element)
{
    return Is<T>(element.Get()) ? Owned<T>(static_cast<T*>(element.Release())) : nullptr;
}

} // namespace kib
