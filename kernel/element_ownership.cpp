// Who lists an element, how it ends, and the searches among its owners.

#include "kernel/entity.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <QVarLengthArray>

namespace kib {

struct TElement::Links {
    /// A line of a network is held by its layer, its two end nodes, the areas on either side and a cell of the
    /// quad tree: room for six keeps most of them without a further block on the heap.
    QVarLengthArray<TEntity*, 6> holders;
    /// Entities that list the element without owning it. It leaves them too when it is freed.
    QVarLengthArray<TEntity*, 1> borrowers;
    std::vector<Owned<TElement>> dependants;
};

TElement::~TElement()
{
    if (hasLinks_)
        delete links_;
}

void TElement::Destroy()
{
    LeaveEntities();
}

void TElement::Free() noexcept
{
    if (std::exchange(beingFreed_, true))
        return;
    try {
        Destroy();
    } catch (const std::exception& error) {
        ReportFailure();
        ShowError(ClassName() + ".Destroy\r\n" + ErrorText(error));
    }
    // Whatever Destroy did or failed to do, no list may keep pointing here, nor any element back at an
    // entity.
    LeaveEntities();
    if (!NoElements()) {
        if (auto* entity = As<TEntity>(this))
            entity->ReleaseElements();
    }
    ExpireReferences();
    delete this;
}

void Free(TElement* element) noexcept
{
    if (element)
        element->Free();
}

void detail::FreeUnlessAdopted(Object* object) noexcept
{
    auto* element = static_cast<TElement*>(object);
    if (element && element->Holders().empty())
        element->Free();
}

void TElement::LeaveEntities()
{
    while (true) {
        const auto entities = Holders().empty() ? Borrowers() : Holders();
        if (entities.empty())
            return;
        TEntity& entity = *entities.back();
        entity.Expel(*this);
        if (beingFreed_ && !entity.IsBeingFreed() && TimesListedIn(entity) == 0)
            entity.ElementFreed(*this);
    }
}

TElement::Links& TElement::MoreLinks()
{
    if (!hasLinks_) {
        auto* links = new Links;
        if (soleHolder_)
            links->holders.append(soleHolder_);
        links_ = links;
        hasLinks_ = true;
    }
    return *links_;
}

/// A borrower, or a holder besides the first.
void TElement::LinkFurther(TEntity& entity, bool owning)
{
    Links& links = MoreLinks();
    if (owning)
        links.holders.append(&entity);
    else
        links.borrowers.append(&entity);
}

/// The element has a block of links.
void TElement::UnlinkFurther(TEntity& entity, bool owning)
{
    // From the back: entities mostly end in the reverse of the order in which they were filled.
    const auto removeFrom = [&](auto& entities) {
        if (!entities.isEmpty() && entities.back() == &entity)
            entities.removeLast();
        else
            entities.remove(entities.lastIndexOf(&entity));
    };
    owning ? removeFrom(links_->holders) : removeFrom(links_->borrowers);

    if (links_->holders.size() <= 1 && links_->borrowers.empty() && links_->dependants.empty()) {
        TEntity* holder = links_->holders.value(0);
        delete links_;
        hasLinks_ = false;
        soleHolder_ = holder;
    }
}

void TElement::KeepAlive(Owned<TElement> dependant)
{
    MoreLinks().dependants.push_back(std::move(dependant));
}

std::span<TEntity* const> TElement::LinkedHolders() const
{
    return links_->holders;
}

std::span<TEntity* const> TElement::Borrowers() const
{
    return hasLinks_ ? std::span<TEntity* const>(links_->borrowers) : std::span<TEntity* const>();
}

int TElement::TimesListedIn(const TEntity& entity) const
{
    return static_cast<int>(std::ranges::count(entity.OwnsElements() ? Holders() : Borrowers(), &entity));
}

TEntity* TElement::GetOwnerEntity(int index) const
{
    const auto owners = Owners();
    return index >= 0 && index < std::ssize(owners) ? owners[index] : nullptr;
}

bool TElement::IsMyOwner(const TEntity* entity) const
{
    const auto owners = Owners();
    return std::ranges::find(owners, entity) != owners.end();
}

bool TElement::IsPossibleToFree()
{
    const auto holders = Holders();
    // An owner that is ending has no say: only those that stay can keep the element alive.
    return holders.size() <= 1 || std::ranges::all_of(holders, [this](TEntity* holder) {
               return holder->IsBeingFreed() || holder->CanFreeElement(this);
           });
}

TElement* TElement::FindOwnerClass(const ClassInfo& elementClass)
{
    for (TEntity* owner : Owners()) {
        if (owner->InheritsFrom(elementClass))
            return owner;
    }
    return nullptr;
}

TElement* TElement::FindOwnerName(const QString& name)
{
    for (TEntity* owner : Owners()) {
        if (owner->GetName() == name)
            return owner;
    }
    return nullptr;
}

TElement* TElement::FindClassInOwners(const ClassInfo& elementClass)
{
    if (InheritsFrom(elementClass))
        return this;
    for (TElement* owner : WayUp()) {
        if (TElement* found = owner->FindClassInOwners(elementClass))
            return found;
    }
    return nullptr;
}

TElement* TElement::FindClassWithOwnerInOwners(const ClassInfo& elementClass, const TEntity* owner)
{
    if (InheritsFrom(elementClass) && IsMyOwner(owner))
        return this;
    for (TElement* above : WayUp()) {
        if (TElement* found = above->FindClassWithOwnerInOwners(elementClass, owner))
            return found;
    }
    return nullptr;
}

TElement* TElement::FindFirstClassWithOwnerInOwners(const ClassInfo& elementClass, const TEntity* owner)
{
    if (InheritsFrom(elementClass))
        return IsMyOwner(owner) ? this : nullptr;
    for (TElement* above : WayUp()) {
        if (TElement* found = above->FindFirstClassWithOwnerInOwners(elementClass, owner))
            return found;
    }
    return nullptr;
}

} // namespace kib
