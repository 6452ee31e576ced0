#include "kernel/reflection/object.h"

#include "kernel/block_pool.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/error.h"

#include <QHash>

#include <limits>
#include <new>
#include <type_traits>

namespace kib {
namespace {

/// High enough that no code or count is mistaken for a handle.
constexpr int kFirstHandle = 1'500'000'000;

/// Never destroyed: static objects may still be releasing their handles at exit.
QHash<int, Object*>& ObjectsByHandle()
{
    static auto& objects = *new QHash<int, Object*>;
    return objects;
}

int NextHandle()
{
    static int next = kFirstHandle;
    if (next == std::numeric_limits<int>::max())
        throw Error("Došla čísla objektů. Uložte práci a spusťte program znovu.");
    return next++;
}

} // namespace

namespace {

/// Elements come and go by the million, most with an anchor: anchors come from a pool of their own. Asked for at
/// every anchor taken and given back, it is only a test of the guard there.
[[gnu::always_inline]] inline BlockPool& AnchorPool()
{
    static BlockPool pool(sizeof(detail::Anchor), alignof(detail::Anchor));
    return pool;
}

/// An anchor that is given back goes on the list of freed blocks of its thread's pool, and the next element to
/// take one gets it again: a walk over the map that references each element it visits, for as long as it stands
/// on it, takes the same few anchors over and over, which stay in the cache.
[[gnu::always_inline]] inline detail::Anchor* NewAnchor(Object* object)
{
    return new (AnchorPool().Allocate()) detail::Anchor{.object = object};
}

[[gnu::always_inline]] inline void DeleteAnchor(detail::Anchor* anchor) noexcept
{
    static_assert(std::is_trivially_destructible_v<detail::Anchor>);
    AnchorPool().Release(anchor);
}

} // namespace

void detail::DropReference(Anchor* anchor) noexcept
{
    if (--anchor->references > 0 || (anchor->object && anchor->handle != 0))
        return;
    if (anchor->object)
        anchor->object->anchor_ = nullptr;
    DeleteAnchor(anchor);
}

Object::~Object()
{
    ExpireReferences();
}

const ClassInfo& Object::StaticClass()
{
    static const ClassInfo& info = *new ClassInfo("TObject", "System", nullptr, sizeof(Object), nullptr);
    return info;
}

void Object::WritePublished(const PropertyInfo& property, const Value& value)
{
    property.Set(*this, value);
}

// Inline, since every new reference to an element that has none passes here.
[[gnu::always_inline]] inline detail::Anchor& Object::EnsureAnchor() const
{
    if (!anchor_)
        anchor_ = NewAnchor(const_cast<Object*>(this));
    return *anchor_;
}

int Object::Handle() const
{
    if (anchor_ && anchor_->handle != 0)
        return anchor_->handle;
    const int handle = NextHandle();
    EnsureAnchor().handle = handle;
    ObjectsByHandle().insert(handle, anchor_->object);
    return handle;
}

void Object::ExpireReferences() noexcept
{
    detail::Anchor* anchor = std::exchange(anchor_, nullptr);
    if (!anchor)
        return;
    if (anchor->handle != 0)
        ObjectsByHandle().remove(anchor->handle);
    anchor->object = nullptr;
    if (anchor->references == 0)
        DeleteAnchor(anchor);
}

detail::Anchor* Object::AddReference() const
{
    ++EnsureAnchor().references;
    return anchor_;
}

int HandleOf(const Object* object)
{
    return object ? object->Handle() : 0;
}

Object* ObjectOfHandle(qint64 handle)
{
    return std::in_range<int>(handle) ? ObjectsByHandle().value(static_cast<int>(handle)) : nullptr;
}

} // namespace kib
