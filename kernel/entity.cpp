/*
 * Keeps an entity's ordered list in step with the links by which each element knows who lists it.
 * Single additions end in Attach and removals in Detach or DetachEvery, which change the list,
 * then the link, and then call the hook for subclasses. Freeing asks the holders for consent while
 * the element is still linked, detaches it, and then either frees it or tells the owners that keep
 * it. An element freed from elsewhere comes back here through Expel. Since freeing can take other
 * elements or the entity along, such loops read the list's size anew or hold a Ref.
 */
#include "kernel/entity.h"

#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"

#include <QVarLengthArray>

namespace kib {
namespace {

// Walks the list it is given without copying it, so a predicate that might change the entity's
// list must be given a copy, as FindElementByProperty does.
template <class Predicate>
TElement* FirstThat(const TSuperList& elements, Predicate matches)
{
    const auto found = std::ranges::find_if(elements, matches);
    return found != elements.end() ? *found : nullptr;
}

// Puts the last holder of an envelope in the envelope's place and skips an envelope without one.
// It looks through one level only: for an envelope inside another, the outer envelope is the
// candidate.
template <class Predicate>
TElement* FirstOwnerThat(const TElement& element, Predicate matches)
{
    for (TEntity* owner : element.Owners()) {
        const auto* envelope = As<TEnvelopeEntity>(owner);
        TEntity* candidate = envelope ? envelope->GetOwner() : owner;
        if (candidate && matches(*candidate))
            return candidate;
    }
    return nullptr;
}

/// Whether `element` is `entity` or one of the entities that own it, however far up.
bool IsAtOrAbove(const TElement& element, const TEntity& entity)
{
    if (&element == &entity)
        return true;
    // Most entities hang in a single line of owners, which needs no note of the entities passed.
    const TElement* step = &entity;
    // The limit also ends this walk in a ring, which entities that answer true to MayHoldItsOwners
    // can form. After 16 steps, or at the first entity with several holders, the search starts
    // again below with a note of what it has passed.
    for (int depth = 0; depth < 16; ++depth) {
        const auto holders = step->Holders();
        if (holders.empty())
            return false;
        if (holders.size() > 1)
            break;
        if (holders.front() == &element)
            return true;
        step = holders.front();
    }
    QVarLengthArray<const TElement*, 16> above{&entity};
    // The array grows while it is walked, hence an index and not an iterator. With an entity held
    // by A and B, and both of those by C, it becomes entity, A, B, C: C is noted once, which also
    // makes the walk end in a ring.
    for (qsizetype next = 0; next < above.size(); ++next) {
        for (const TEntity* holder : above[next]->Holders()) {
            if (holder == &element)
                return true;
            if (!above.contains(holder))
                above.append(holder);
        }
    }
    return false;
}

/// What an entity's list makes room for at its first element.
constexpr qsizetype kFirstRoom = 4;

} // namespace

KIB_PUBLISH(TEntity, "Elements")
{
    p.Command("NextElement", &TEntity::AddElement);
    p.Command("ElementToFree", &TEntity::FreeElement);
    p.Command("ElementToRemove", &TEntity::RemoveElement);
    p.Command("AddAllFrom", &TEntity::AddAllFrom);
    p.Command("AddAllFromRev", &TEntity::AddAllFromRev);
    p.Command("RemoveAllFrom", &TEntity::RemoveAllFrom);
    p.Command("FreeAllFrom", &TEntity::FreeAllFrom);
    p.Computed("WholeCount", &TEntity::GetWholeCount);
    p.Computed("Count", &TEntity::ElementsCount);
    p.Computed("LastIndex", &TEntity::GetLastIndex);
}

KIB_PUBLISH(TQuickEntity, "Elements")
{
    // A false argument does nothing.
    p.Command("ClearIt", [](TQuickEntity& list, bool clear) {
        if (clear)
            list.Clear();
    });
}

KIB_PUBLISH(TEnvelopeEntity, "Elements")
{
    p.Computed("Owner", &TEnvelopeEntity::GetOwner).Public();
}

KIB_PUBLISH(TNameEntity, "Elements") {}
KIB_PUBLISH(TOwnerEntity, "Elements") {}
KIB_PUBLISH(TAliases, "Elements") {}

KIB_PUBLISH(TStringEntity, "Elements")
{
    p.Field("Value", &TStringEntity::FValue);
}

// The inherited step takes this entity out of the lists it is in before its own elements go.
// FreeAll is virtual and an override may leave some behind; TElement::Free then calls
// ReleaseElements for the rest.
void TEntity::Destroy()
{
    Inherited::Destroy();
    FreeAll();
}

// Throws before any list or link has changed. If A lists B and A is then added to B, A has
// elements and B has a holder, so IsAtOrAbove(A, B) runs, finds A among B's holders, and the
// addition is refused.
void TEntity::CheckNoRing(const TElement& element) const
{
    // An entity that nobody holds lies below nothing but itself: the layers and lists that a tool fills pass here
    // at once.
    if (&element != this && Holders().empty())
        return;
    // A list that only borrows owns nothing.
    if (OwnsElements() && !MayHoldItsOwners() && IsAtOrAbove(element, *this))
        throw Error(QString("%1 nelze vložit do %2: byl by sám sobě vlastníkem")
                        .arg(element.GetName(), GetName()));
}

void TEntity::Attach(int index, TElement& element)
{
    CheckCanHold(&element);
    // Left to itself a list makes room for two, then six: an entity of three or four elements, such as a piece of
    // an overlay, would move to a second block. Room for four at once spares it that, and takes less memory for
    // three or four elements, 16 bytes more for one or two.
    if (elements_.capacity() == 0)
        elements_.reserve(kFirstRoom);
    // List and link are both in place before the hook runs, so an override of ElementInserted can
    // rely on Contains and TimesListedIn.
    elements_.insert(index, &element);
    element.Link(*this, OwnsElements());
    ElementInserted(index, element);
}

// AddNew has already stretched the list, and the places not yet filled are null, so Create must
// neither walk nor change this entity's list. When this throws, AddNew cuts the list back to the
// elements made so far.
TElement& TEntity::AttachNew(TElement& element, bool owning)
{
    try {
        element.Create();
        CheckCanHold(&element);
    } catch (...) {
        // The element is not linked to this entity yet, so freeing it does not call Expel here for
        // a place that was never filled.
        element.Free();
        throw;
    }
    element.Link(*this, owning);
    return element;
}

// An override that handles the whole batch gets no ElementInserted calls unless it also calls this
// one.
void TEntity::ElementsAdded(int first)
{
    for (int index = first; index < static_cast<int>(elements_.size()); ++index)
        ElementInserted(index, *elements_.at(index));
}

// The index must be valid: callers test it or take it from PositionOf. The hook hears the index
// the element had, after list and link have let go. The element may then have no holder, so the
// caller must free it or hand it on.
TElement* TEntity::Detach(int index)
{
    TElement* element = index == elements_.size() - 1 ? elements_.takeLast() : elements_.takeAt(index);
    element->Unlink(*this, OwnsElements());
    ElementRemoved(index, *element);
    return element;
}

void TEntity::DetachAndFree(int index)
{
    // Must be asked before Detach, while this entity still counts as a holder. With this entity
    // and B as holders there are two, and B's hold can save the element; after Detach only B would
    // be left, and a single holder always permits freeing. An element listed twice here and
    // nowhere else normally survives the first call and is freed by the second.
    const bool possibleToFree = elements_.at(index)->IsPossibleToFree();
    TElement* element = Detach(index);
    if (possibleToFree)
        element->Free();
    else if (!element->IsBeingFreed())
        TellKeepers(*element);
}

void TEntity::TellKeepers(TElement& element)
{
    const auto holders = element.Holders();
    // With one holder left nothing is touched after the call, so no Ref is needed even if the
    // keeper frees itself or this entity.
    if (holders.size() == 1) {
        if (TEntity* keeper = holders.front(); keeper != this && !keeper->IsBeingFreed())
            keeper->ElementLetGo(element, *this);
        return;
    }
    // A keeper may free itself, and with it the element, the other keepers or even this entity.
    const Ref<TEntity> self = this;
    const Ref<TElement> kept = &element;
    const std::vector<Ref<TEntity>> keepers(holders.begin(), holders.end());
    for (const Ref<TEntity>& keeper : keepers) {
        if (!kept || !self)
            return;
        // An earlier keeper may have changed the lists, so each one is asked again whether it
        // still lists the element. A keeper that lists it twice stands twice among the holders and
        // can be told twice.
        if (keeper && keeper != this && !keeper->IsBeingFreed() && element.TimesListedIn(*keeper) > 0)
            keeper->ElementLetGo(element, *this);
    }
}

/// Takes out an element that is being freed: by the virtual operation, and by force if an override declines.
void TEntity::Expel(TElement& element)
{
    const int timesListed = element.TimesListedIn(*this);
    // When this entity is itself being freed the virtual call is left out; the count is then
    // unchanged and Detach takes the place by force. Each call of Expel must remove at least one
    // link, or the loop in TElement::LeaveEntities would not end.
    if (!IsBeingFreed())
        RemoveElement(&element);
    if (element.TimesListedIn(*this) == timesListed)
        Detach(PositionOf(&element));
    // One place at a time, an element listed many times would take time with the square of the list.
    if (timesListed > 2)
        DetachEvery(element);
}

void TEntity::DetachEvery(TElement& element)
{
    std::vector<int> places;
    TSuperList kept;
    kept.reserve(elements_.size());
    for (int index = 0; index < int(elements_.size()); ++index) {
        if (elements_.at(index) == &element)
            places.push_back(index);
        else
            kept.append(elements_.at(index));
    }
    if (places.empty())
        return;
    elements_ = std::move(kept);
    // As if taken from the back, so that each index is where the element was when it went.
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        // For a list X A X B X the hook hears 4, 2 and 0 for X, though the list already reads A B
        // at the first call. The links, by contrast, go one at a time.
        element.Unlink(*this, OwnsElements());
        ElementRemoved(*place, element);
    }
}

// Not virtual, so TElement::Free can rely on it whatever an override of FreeAll does. The size is
// read again each round because freeing one element can remove others.
void TEntity::ReleaseElements()
{
    while (!elements_.isEmpty())
        DetachAndFree(static_cast<int>(elements_.size()) - 1);
}

// Asks the element's own links first, so one that is not listed here costs no search of the list.
// Null gives -1.
int TEntity::PositionOf(const TElement* element) const
{
    const int timesListed = element ? element->TimesListedIn(*this) : 0;
    if (timesListed == 0)
        return -1;
    // Only an element listed more than once needs the search from the front, since the answer must
    // be its first position.
    if (timesListed > 1)
        return static_cast<int>(elements_.indexOf(element));
    // From both ends, so that taking the elements away one by one is linear in either direction.
    for (int front = 0, back = static_cast<int>(elements_.size()) - 1; front <= back; ++front, --back) {
        if (elements_.at(back) == element)
            return back;
        if (elements_.at(front) == element)
            return front;
    }
    // Reached for instance when a hook asks during DetachEvery, where the element has left the
    // list but still has a link to it.
    return -1;
}

void TEntity::CheckIndex(int index, qsizetype limit) const
{
    if (index < 0 || index >= limit)
        throw Error(QString("%1: index %2 je mimo seznam").arg(GetName(), QString::number(index)));
}

TElement* TEntity::Get(int index) const
{
    if (elements_.isEmpty())
        return nullptr;
    CheckIndex(index, elements_.size());
    return elements_.at(index);
}

int TEntity::IndexOf(const TElement* element) const
{
    return PositionOf(element);
}

int TEntity::GetClassCount(const ClassInfo& elementClass) const
{
    return static_cast<int>(std::ranges::count_if(
        elements_, [&](const TElement* element) { return element->InheritsFrom(elementClass); }));
}

int TEntity::GetWholeCount()
{
    ResetBaseID();
    return CountUnmarked();
}

// Counts every listed element but enters each entity only once, which also ends the walk in a
// ring. If the root lists A and B, and both list X, which has 3 elements, the sum is 2 + 1 + 1 + 3
// = 7: X counts for both A and B, its contents once.
int TEntity::CountUnmarked()
{
    const int mark = BaseID();
    SetID(mark);
    int count = ElementsCount();
    for (TElement* element : ElementsView()) {
        if (element->GetID() == mark)
            continue;
        element->SetID(mark);
        if (auto* entity = As<TEntity>(element))
            count += entity->CountUnmarked();
    }
    return count;
}

TElement* TEntity::FindElementClass(const ClassInfo& elementClass)
{
    return FirstThat(elements_, [&](TElement* element) { return element->InheritsFrom(elementClass); });
}

TElement* TEntity::FindElementName(const QString& name)
{
    return FirstThat(elements_, [&](TElement* element) { return SameText(element->GetName(), name); });
}

TElement* TEntity::FindElementByProperty(const QString& name, const QString& value)
{
    // Reading a property runs code of the element's class, so the search walks a copy of the list.
    return FirstThat(Elements(), [&](TElement* element) {
        return SameText(element->GetPropertyStringByName(name), value);
    });
}

TElement* TEntity::FindElementByProperty(const QString& value)
{
    return FindElementName(value);
}

void TEntity::AddElement(TElement* element)
{
    if (element)
        Attach(static_cast<int>(elements_.size()), *element);
}

void TEntity::InsertElement(int index, TElement* element)
{
    if (!element || (elements_.isEmpty() && index != 0))
        return;
    // The limit is one more than the size so that the place behind the last element is allowed:
    // with 3 elements, 0 to 3 are valid.
    CheckIndex(index, elements_.size() + 1);
    Attach(index, *element);
}

TElement* TEntity::CreateElement(const QString& className, const QString& name)
{
    const ClassInfo* elementClass = GetZarnoClass(className);
    return elementClass ? AddNamed(*elementClass, name) : nullptr;
}

TElement* TEntity::AddNamed(const ClassInfo& elementClass, const QString& name)
{
    Owned<TElement> element = elementClass.New();
    // Named before it is added, so that overrides of AddElement and the insertion hooks already
    // see the name.
    element->SetName(name);
    return Adopt(std::move(element));
}

TElement* TEntity::Adopt(Owned<TElement> element)
{
    AddElement(element);
    // The first test covers owning lists, including another entity to which an override of
    // AddElement passed the element; Contains covers a list that only borrows. If both fail, the
    // Owned keeps the element and frees it on return.
    return element && (!element->Holders().empty() || Contains(element)) ? element.Release() : nullptr;
}

TElement* TEntity::FindOrCreateElementName(const ClassInfo& elementClass, const QString& name)
{
    // The class matters only for a new element: one that already has the name is answered whatever
    // its class is.
    TElement* found = FindElementName(name);
    return found ? found : AddNamed(elementClass, name);
}

TElement* TEntity::FindPart(const ClassInfo& elementClass, const QString& name) const
{
    return FirstThat(elements_, [&](TElement* element) {
        return element->InheritsFrom(elementClass) && SameText(element->GetName(), name);
    });
}

TElement* TEntity::FindOrCreatePart(const ClassInfo& elementClass, const QString& name)
{
    // FindPart tests the class as well as the name, and the static_cast in NamedPart depends on
    // that.
    TElement* found = FindPart(elementClass, name);
    return found ? found : AddNamed(elementClass, name);
}

void TEntity::GetElements(const TEntity& source, int first, int last)
{
    for (int i = first; i <= last; ++i)
        AddElement(source.Get(i));
}

// The last index is read before the first addition, so an entity can be added to itself: A B
// becomes A B A B.
void TEntity::AddAllFrom(TElement* source)
{
    if (const auto* entity = As<TEntity>(source))
        GetElements(*entity, 0, entity->GetLastIndex());
}

void TEntity::AddAllFromRev(TElement* source)
{
    const auto* entity = As<TEntity>(source);
    for (int i = entity ? entity->GetLastIndex() : -1; i >= 0; --i)
        AddElement(entity->Get(i));
}

// Takes out one place per call, the first if the element is listed several times.
void TEntity::RemoveElement(TElement* element)
{
    if (const int index = PositionOf(element); index >= 0)
        Detach(index);
}

void TEntity::RemoveElementIndex(int index)
{
    if (index >= 0 && index < elements_.size())
        Detach(index);
}

void TEntity::FreeElement(TElement* element)
{
    if (const int index = PositionOf(element); index >= 0)
        DetachAndFree(index);
    else if (element && !elements_.isEmpty() && element->IsPossibleToFree())
        element->Free();
}

void TEntity::FreeElementIndex(int index)
{
    if (index >= 0 && index < elements_.size())
        DetachAndFree(index);
}

void TEntity::FreeAll()
{
    ReleaseElements();
}

// Asks no other holder: they lose the element when Free makes it leave their lists. If it is
// listed here twice, Free also takes out the second place, so the size is read again each round.
void TEntity::HardFreeAll()
{
    while (!elements_.isEmpty())
        Detach(static_cast<int>(elements_.size()) - 1)->Free();
}

void TEntity::FastFreeAll()
{
    while (!elements_.isEmpty()) {
        // Freeing the elements below may free this one as well; the Ref is then null, which
        // kib::Free ignores.
        const Ref<TElement> element = Detach(static_cast<int>(elements_.size()) - 1);
        if (auto* entity = As<TEntity>(element))
            entity->FastFreeAll();
        kib::Free(element);
    }
}

void TEntity::Clear()
{
    while (!elements_.isEmpty())
        Detach(static_cast<int>(elements_.size()) - 1);
}

/// Answers how many stay in front.
qsizetype TEntity::MoveToEnd(const std::function<bool(TElement*)>& matches)
{
    // Works on a copy, so the predicate sees the list unchanged. If 2 and 4 match in 1 2 3 4 5,
    // the order becomes 1 3 5 2 4 and the answer is 3; the callers then take 4 and 2 from the
    // back, where nothing has to move up. The reorder hook runs only if the order really changed.
    TSuperList order = elements_;
    const qsizetype kept =
        std::stable_partition(order.begin(), order.end(), std::not_fn(matches)) - order.begin();
    // Not QList's ==, which hands an empty list's null data to memcmp.
    if (!std::ranges::equal(order, elements_))
        ReorderElements(std::move(order));
    return kept;
}

void TEntity::RemoveElementsIf(const std::function<bool(TElement*)>& matches)
{
    for (const qsizetype kept = MoveToEnd(matches); elements_.size() > kept;)
        Detach(static_cast<int>(elements_.size()) - 1);
}

void TEntity::FreeElementsIf(const std::function<bool(TElement*)>& matches)
{
    // Freeing one element may take others out of the list, so positions cannot be trusted.
    const qsizetype kept = MoveToEnd(matches);
    const std::vector<Ref<TElement>> doomed(elements_.crbegin(), elements_.crend() - kept);
    // An element that went along with an earlier one reads as null here; PositionOf then gives -1,
    // which FreeElementIndex ignores.
    for (TElement* element : doomed)
        FreeElementIndex(PositionOf(element));
}

void TEntity::RemoveAllFrom(TElement* source)
{
    // ForEach walks its own copy, so the source may be this very entity.
    if (const auto* entity = As<TEntity>(source))
        entity->ForEach([this](TElement& element) { RemoveElement(&element); });
}

void TEntity::FreeAllFrom(TElement* source)
{
    // Elements of the source that this entity does not list reach the second branch of
    // FreeElement, so they can be freed as well.
    if (const auto* entity = As<TEntity>(source))
        entity->ForEach([this](TElement& element) { FreeElement(&element); });
}

void TEntity::Put(int index, TElement* element)
{
    if (elements_.isEmpty() && index == 0) {
        AddElement(element);
        return;
    }
    CheckIndex(index, elements_.size());
    if (elements_.at(index) == element)
        return;
    // In A B C, putting C at 0 gives C B A. Putting an unlisted D at 1 gives A D C and leaves B to
    // the caller, and putting null at 1 gives A C.
    if (const int position = PositionOf(element); position >= 0) {
        ExchangeElementsIndex(index, position);
        return;
    }
    // Attach checks this too, but only after the old element is gone; checked here, a refusal
    // leaves the list as it was.
    CheckCanHold(element);
    Detach(index);
    if (element)
        Attach(index, *element);
}

// An element that is not listed has position -1, so the exchange throws.
void TEntity::ExchangeElements(TElement* a, TElement* b)
{
    ExchangeElementsIndex(PositionOf(a), PositionOf(b));
}

void TEntity::ExchangeElementsIndex(int a, int b)
{
    CheckIndex(a, elements_.size());
    CheckIndex(b, elements_.size());
    elements_.swapItemsAt(a, b);
    ElementsReordered();
}

void TEntity::SortElements(const std::function<bool(TElement*, TElement*)>& less)
{
    // Sorting a copy keeps the list whole if the comparison throws or reads the entity.
    TSuperList order = elements_;
    std::stable_sort(order.begin(), order.end(), std::cref(less));
    ReorderElements(std::move(order));
}

// Links are not touched, so the new order must hold the same elements, each as many times as
// before. The assertion tests the length only, and only in builds that keep assertions.
void TEntity::ReorderElements(TSuperList order)
{
    Q_ASSERT(order.size() == elements_.size());
    elements_ = std::move(order);
    ElementsReordered();
}

// An alias wins over an element's own name; one that leads to no element falls back to the name.
TElement* TEntity::GetElement(const QString& name)
{
    auto* aliases = FindElementClass<TAliases>();
    TElement* aliased = aliases ? aliases->GetAlias(name) : nullptr;
    return aliased ? aliased : FindElementName(name);
}

void TEntity::SetElement(const QString& name, TElement* element)
{
    CheckCanHold(element);
    auto* aliases = FindElementClass<TAliases>();
    // The alias table is itself an element of this entity, so it appears in counts and walks.
    if (!aliases)
        aliases = Add<TAliases>();
    TElement* previous = aliases->GetAlias(name);
    if (previous == element && Contains(element))
        return;
    // Freeing the previous element may end the new one too. The Ref is then null, and both
    // SetAlias and AddElement ignore null.
    const Ref<TElement> replacement = element;
    FreeElement(previous);
    aliases->SetAlias(name, replacement);
    AddElement(replacement);
}

void TEntity::OnTimer()
{
    ForEach([](TElement& element) { element.OnTimer(); });
}

Owned<TElement> TEntity::CreateEnvelope()
{
    Owned<TElement> envelope = Inherited::CreateEnvelope();
    auto& entity = static_cast<TEntity&>(*envelope);
    // An element without owners goes in as an envelope of its own; any other is added itself, so
    // the original and the envelope both list it.
    for (TElement* element : Elements()) {
        if (element->NoOwners())
            entity.Adopt(element->CreateEnvelope());
        else
            entity.AddElement(element);
    }
    return envelope;
}

void TEntity::ResetIDs()
{
    Inherited::ResetIDs();
    for (TElement* element : ElementsView()) {
        // What already bears the current BaseID is not entered again; GetWholeSizes uses the same
        // test to leave such elements out of its sum.
        if (element->GetID() != BaseID())
            element->ResetIDs();
    }
}

int TEntity::GetWholeSizes()
{
    int size = Inherited::GetWholeSizes();
    for (TElement* element : ElementsView()) {
        if (element->GetID() != BaseID())
            size += element->GetWholeSizes();
    }
    return size;
}

// Reads in the order in which Save writes. AddElement ignores null, so an element that LoadElement
// answers as null takes no place in the list.
void TEntity::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    reader.ReadListBegin();
    while (!reader.EndOfList())
        AddElement(LoadElement(reader, index));
    reader.ReadListEnd();
}

void TEntity::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteListBegin();
    for (const TElement* element : ElementsView())
        SaveElement(element, writer);
    writer.WriteListEnd();
}

// The last holder counts as the owner; when it lets go, the one before it takes over.
TEntity* TEnvelopeEntity::GetOwner() const
{
    return Holders().empty() ? nullptr : Holders().back();
}

// Limits the upward searches of TElement to the owner that GetOwner answers. The test for empty is
// needed because last(1) requires at least one entry.
std::span<TEntity* const> TEnvelopeEntity::WayUp() const
{
    return Holders().empty() ? Holders() : Holders().last(1);
}

// Unlike the search in TElement, this one counts the envelope itself as a match, and beyond that
// looks only at its owner.
TElement* TEnvelopeEntity::FindOwnerClass(const ClassInfo& elementClass)
{
    if (InheritsFrom(elementClass))
        return this;
    TEntity* owner = GetOwner();
    return owner && owner->InheritsFrom(elementClass) ? owner : nullptr;
}

void TEnvelopeEntity::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (TEntity* owner = GetOwner()) {
        // The receiver is changed before the message goes on, so the owner handles it as its own.
        // Without an owner, message and handled stay as they were.
        message.FReceiver = owner;
        owner->HandleMessage(message, handled);
    }
}

QString TNameEntity::GetName() const
{
    return NameOfThisClass();
}

// A name of three characters adds 4, an empty name nothing.
int TNameEntity::GetInstanceSize() const
{
    return Inherited::GetInstanceSize() + (FName.isEmpty() ? 0 : static_cast<int>(FName.size()) + 1);
}

// The name comes after the elements in the stream, so it is not yet known while they load. It is
// set directly, without the virtual SetName.
void TNameEntity::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FName = reader.ReadString();
}

void TNameEntity::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteString(FName);
}

TElement* TOwnerEntity::FindOwnerClass(const ClassInfo& elementClass)
{
    return FirstOwnerThat(*this, [&](const TEntity& owner) { return owner.InheritsFrom(elementClass); });
}

// Compares names exactly, whereas FindElementName is blind to case.
TElement* TOwnerEntity::FindOwnerName(const QString& name)
{
    return FirstOwnerThat(*this, [&](const TEntity& owner) { return owner.GetName() == name; });
}

void TOwnerEntity::InsertNameSortedEntity(TElement* entity)
{
    if (!entity)
        return;
    const QString name = entity->GetName();
    // Strictly greater, so an equal name goes behind those already there: B put into A B D lands
    // at position 2. The list must already be sorted, and codes decide, so a lower-case b comes
    // after C.
    const auto follows = [&](const TElement* element) { return element->GetName() > name; };
    const auto elements = ElementsView();
    if (elements.empty() || !follows(elements.back()))
        AddElement(entity);
    else
        InsertElement(static_cast<int>(std::ranges::find_if(elements, follows) - elements.begin()), entity);
}

TElement* TOwnerEntity::CreateSubEntity(const ClassInfo& elementClass, const QString& name)
{
    // All calls with an empty name therefore share one element.
    const QString entityName = name.isEmpty() ? "no name" : name;
    if (TElement* found = FindElementName(entityName))
        return found;
    // Once the insertion has given the element a holder, the Owned leaves it alone at the end; if
    // the insertion throws, the element is freed.
    const Owned<TElement> entity = elementClass.New();
    entity->SetName(entityName);
    InsertNameSortedEntity(entity);
    return entity;
}

TElement* TAliases::GetAlias(const QString& name)
{
    const auto* alias = As<TAliasElement>(FindElementName(name));
    return alias ? alias->FElement.Get() : nullptr;
}

// A name already known, compared blind to case, gets its alias element pointed elsewhere and no
// second one. Null leaves the alias as it is.
void TAliases::SetAlias(const QString& name, TElement* element)
{
    if (element)
        NamedPart<TAliasElement>(name)->FElement = element;
}

} // namespace kib
