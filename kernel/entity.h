#pragma once

#include "kernel/element.h"

#include <QList>

#include <algorithm>
#include <functional>

namespace kib {

/// A list of elements that neither owns nor watches them. Copying one is cheap.
using TSuperList = QList<TElement*>;

/// An element that holds others in order, and frees them when it ends unless they have another owner.
///
/// An element may be listed more than once, never as null. One that is freed leaves the list by itself.
class TEntity : public TElement {
    KIB_CLASS(TEntity, TElement)

public:
    // Reading.

    /// The list as it is now. The entity may be changed while the answer is walked, but an element that is
    /// freed meanwhile stays in the answer.
    const TSuperList Elements() const { return elements_; }
    /// The same without the copy, for inner loops that change nothing.
    std::span<TElement* const> ElementsView() const
    {
        return {elements_.constData(), size_t(elements_.size())};
    }
    /// Those that are a T.
    template <class T>
    std::vector<T*> ElementsOf() const
    {
        std::vector<T*> found;
        // Mostly every element is a T: the list takes its room once.
        found.reserve(elements_.size());
        for (TElement* element : elements_) {
            if (T* typed = As<T>(element))
                found.push_back(typed);
        }
        return found;
    }
    /// Calls `visit` for each T of the list as it is now, passing over those that are freed meanwhile.
    template <class T = TElement, class Visit>
    void ForEach(Visit visit) const
    {
        const std::vector<T*> found = ElementsOf<T>();
        for (const Ref<T>& element : std::vector<Ref<T>>(found.begin(), found.end())) {
            if (element)
                visit(*element);
        }
    }

    virtual int ElementsCount() const { return static_cast<int>(elements_.size()); }
    int Count() const { return ElementsCount(); }
    int GetLastIndex() const { return ElementsCount() - 1; }
    bool NoElements() const override { return elements_.isEmpty(); }
    /// Throws outside the list; an empty entity answers null.
    virtual TElement* Get(int index) const;
    /// The first position, or -1.
    virtual int IndexOf(const TElement* element) const;
    /// Takes no search through the list.
    bool Contains(const TElement* element) const
    {
        if (!element)
            return false;
        // An owning list is among the element's holders, which most elements have one of.
        if (OwnsElements()) {
            const auto holders = element->Holders();
            return std::ranges::find(holders, this) != holders.end();
        }
        return element->TimesListedIn(*this) > 0;
    }
    int GetClassCount(const ClassInfo& elementClass) const;
    /// The elements of all entities of the tree; one that two entities hold counts for both.
    int GetWholeCount();

    // Finding: the first that matches, or null. Names and values are compared blind to case.

    virtual TElement* FindElementClass(const ClassInfo& elementClass);
    template <class T>
    T* FindElementClass()
    {
        return As<T>(FindElementClass(T::StaticClass()));
    }
    virtual TElement* FindElementName(const QString& name);
    virtual TElement* FindElementByProperty(const QString& name, const QString& value);
    virtual TElement* FindElementByProperty(const QString& value);

    // Adding. Null is ignored. An Owned argument is adopted, except by a TQuickEntity: give that one
    // a new element through Adopt.

    virtual void AddElement(TElement* element);
    /// Throws beyond the end; an empty entity ignores any position but 0.
    virtual void InsertElement(int index, TElement* element);
    /// Throws if holding the element would make this entity its own owner: the element is the entity
    /// itself or lies above it. Such a ring could never be freed. Every way of adding checks it; a setter
    /// that lets go of its former child first calls it before that.
    void CheckCanHold(const TElement* element) const
    {
        // An element without elements is above nothing: most that come here, such as vertices, pass at once.
        if (element && (element == this || !element->NoElements()))
            CheckNoRing(*element);
    }
    /// Whether the entity may all the same hold one that holds it: a graph such as a schema whose
    /// definitions contain each other, which its model frees as a whole.
    virtual bool MayHoldItsOwners() const { return false; }
    /// Creates a T and adds it.
    template <class T, class... Arguments>
    T* Add(Arguments&&... arguments)
    {
        return static_cast<T*>(Adopt(New<T>(std::forward<Arguments>(arguments)...)));
    }
    /// Creates a T of that name and adds it.
    template <class T>
    T* AddNamed(const QString& name)
    {
        return static_cast<T*>(AddNamed(T::StaticClass(), name));
    }
    TElement* AddNamed(const ClassInfo& elementClass, const QString& name);
    /// Adds the element and answers it; null, with the element freed, if an override of AddElement declines.
    TElement* Adopt(Owned<TElement> element);
    /// Creates a T of each value and adds them at the end, in one step: as Add<T>(value) would one by one,
    /// without a reference to follow each new element and with one call of ElementsAdded for them all. It
    /// passes by the overrides of AddElement, so it is for the parts that an entity makes of itself, such as
    /// the vertices of a line.
    template <class T, class Values>
    void AddNew(const Values& values)
    {
        const qsizetype first = elements_.size();
        const qsizetype end = first + static_cast<qsizetype>(std::size(values));
        elements_.reserve(end);
        // The list takes its new length at once, in the room just made, and each place is written as its
        // element is made: a line of many vertices is not appended to one by one.
        elements_.resize(end);
        TElement** const places = elements_.data();
        const bool owning = OwnsElements();
        qsizetype made = first;
        try {
            for (const auto& value : values)
                places[made++] = &AttachNew(*new T(value), owning);
        } catch (...) {
            elements_.resize(made);
            ElementsAdded(static_cast<int>(first));
            throw;
        }
        ElementsAdded(static_cast<int>(first));
    }
    /// Null unless a class of exactly that name is registered.
    virtual TElement* CreateElement(const QString& className, const QString& name);
    TElement* FindOrCreateElementName(const ClassInfo& elementClass, const QString& name);
    /// Adds the elements at the positions from `first` to `last` of another entity.
    void GetElements(const TEntity& source, int first, int last);
    void AddAllFrom(TElement* source);
    void AddAllFromRev(TElement* source);
    void Reserve(int count) { elements_.reserve(count); }

    /// A part that is made on first use: the T of that name among the elements, or else a new one. Since it
    /// looks first, it also finds the part that a model file has brought.
    template <class T>
    T* NamedPart(const QString& name)
    {
        return static_cast<T*>(FindOrCreatePart(T::StaticClass(), name));
    }
    /// The same, remembered in a field. The name becomes a text only when the part is looked for, so that
    /// asking for a remembered part by a literal costs no text; a text given as one is shared, not copied.
    template <class T, class Name>
    T* NamedPart(Ref<T>& cache, const Name& name)
    {
        if (!cache)
            cache = NamedPart<T>(QString(name));
        return cache;
    }
    /// Null if that part has not been made.
    TElement* FindPart(const ClassInfo& elementClass, const QString& name) const;

    // Removing and freeing. A position outside the list is ignored.

    /// The caller becomes responsible for an element that has no other owner.
    virtual void RemoveElement(TElement* element);
    virtual void RemoveElementIndex(int index);
    /// Removes it, and frees it unless it has another owner. One that is not in the list is freed too if
    /// it has at most one owner.
    virtual void FreeElement(TElement* element);
    virtual void FreeElementIndex(int index);
    /// From the last to the first.
    virtual void FreeAll();
    /// Frees every element, whoever else owns it.
    void HardFreeAll();
    /// The same all the way down the tree.
    void FastFreeAll();
    /// Empties the list and frees nothing.
    void Clear();
    /// These two take out all that match in one pass, where one by one would be quadratic.
    void RemoveElementsIf(const std::function<bool(TElement*)>& matches);
    void FreeElementsIf(const std::function<bool(TElement*)>& matches);
    void RemoveAllFrom(TElement* source);
    void FreeAllFrom(TElement* source);
    /// Whether another owner may free an element that this entity holds too.
    virtual bool CanFreeElement(TElement* /*element*/) { return false; }

    // Rearranging.

    /// An element that is listed already changes places with the one at the position. Any other takes
    /// its place, and the one that stood there is removed, not freed. An empty entity takes position 0.
    virtual void Put(int index, TElement* element);
    void ExchangeElements(TElement* a, TElement* b);
    void ExchangeElementsIndex(int a, int b);
    /// Equal elements keep their order.
    void SortElements(const std::function<bool(TElement*, TElement*)>& less);
    /// `order` holds exactly the listed elements.
    void ReorderElements(TSuperList order);

    /// Frees the element that the field held (even if it is the new one), and holds the new one as a child.
    /// Where the old element owned this entity, as a function owns the list it is in, this entity goes with it
    /// and the new one is left to the caller.
    template <class T>
    void ExchangeFieldElement(Ref<T>& field, std::type_identity_t<T>* element)
    {
        if (!field) {
            // Nothing to let go of, so nothing can end on the way: no guard of this entity or of the new one.
            CheckCanHold(element);
            field = element;
            if (!Contains(field))
                AddElement(field);
            return;
        }
        // The element let go of may take this entity or the new element with it.
        const Ref<TEntity> self = this;
        const Ref<T> replacement = element;
        CheckCanHold(element);
        FreeElement(std::exchange(field, nullptr));
        if (!self)
            return;
        field = replacement;
        AddElement(field);
    }

    // Access by alias or name, as tools keep their parameters.

    TElement* GetElement(const QString& name);
    /// Frees the element that had the alias, and adds the new one.
    void SetElement(const QString& name, TElement* element);

    /// Whether a model file may give this entity each element only once.
    virtual bool CheckLoadDuplicity() const { return false; }
    /// False for an entity that packs its elements into a property, so that model files leave them out.
    virtual bool StoresElements() const { return true; }

    void OnTimer() override;
    Owned<TElement> CreateEnvelope() override;
    void ResetIDs() override;
    int GetWholeSizes() override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    /// False for a list that only borrows.
    virtual bool OwnsElements() const { return true; }

protected:
    void Destroy() override;

    // Every change of the list ends in one of these, whichever operation made it. They are the place to
    // keep an index or a parallel array right, and must not change the list themselves.
    virtual void ElementInserted(int /*index*/, TElement& /*element*/) {}
    /// The elements from `first` to the end have just been added by AddNew. By default ElementInserted for
    /// each in turn.
    virtual void ElementsAdded(int first);
    virtual void ElementRemoved(int /*index*/, TElement& /*element*/) {}
    virtual void ElementsReordered() {}

    // What an entity hears of the elements that it holds when others let go of them. Unlike the four above,
    // these come once the lists are settled: the entity may change its list or free itself.

    /// Another owner has let go of the element to free it, and this entity is one of those whose hold keeps it
    /// alive.
    virtual void ElementLetGo(TElement& /*element*/, TEntity& /*by*/) {}
    /// The element has been freed and is out of this list.
    virtual void ElementFreed(TElement& /*element*/) {}

private:
    friend class TElement;

    /// Tells the holders that keep an element which this entity has let go of.
    void TellKeepers(TElement& element);

    /// The part of CheckCanHold for an element that holds elements, or for the entity itself.
    void CheckNoRing(const TElement& element) const;
    void Attach(int index, TElement& element);
    /// Creates the new element and links it to the entity, for the caller to put in its place; or frees it if
    /// that fails. `owning` is what OwnsElements answers.
    TElement& AttachNew(TElement& element, bool owning);
    TElement* Detach(int index);
    void DetachAndFree(int index);
    qsizetype MoveToEnd(const std::function<bool(TElement*)>& matches);
    void Expel(TElement& element);
    /// Takes out every place of the element in one pass.
    void DetachEvery(TElement& element);
    void ReleaseElements();
    int PositionOf(const TElement* element) const;
    void CheckIndex(int index, qsizetype limit) const;
    int CountUnmarked();
    TElement* FindOrCreatePart(const ClassInfo& elementClass, const QString& name);

    TSuperList elements_;
};

/// A selection or a work list: it is not among the owners of what it lists. Yet when it ends, or by FreeAll,
/// it frees those that have at most one owner, so a list of borrowed elements is emptied by Clear first.
class TQuickEntity : public TEntity {
    KIB_CLASS(TQuickEntity, TEntity)

public:
    bool OwnsElements() const override { return false; }
};

/// A container that is only a compartment of its owner: searches and messages pass through it.
class TEnvelopeEntity : public TEntity {
    KIB_CLASS(TEnvelopeEntity, TEntity)

public:
    /// The entity that added it last.
    TEntity* GetOwner() const;

    using TEntity::FindOwnerClass;
    TElement* FindOwnerClass(const ClassInfo& elementClass) override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;

protected:
    std::span<TEntity* const> WayUp() const override;
};

class TNameEntity : public TEntity {
    KIB_CLASS(TNameEntity, TEntity)

public:
    QString GetName() const override;
    /// What GetName of this class answers, without a copy: only for an entity whose class does not override
    /// GetName.
    const QString& NameOfThisClass() const { return FName.isEmpty() ? ClassName() : FName; }
    void SetName(const QString& name) override { FName = name; }
    bool StoreName() const override { return !FName.isEmpty(); }
    int GetInstanceSize() const override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

protected:
    QString FName;
};

/// A named entity that several entities may share: the usual base of model classes.
class TOwnerEntity : public TNameEntity {
    KIB_CLASS(TOwnerEntity, TNameEntity)

public:
    /// These two look through an envelope to its owner.
    using TNameEntity::FindOwnerClass;
    TElement* FindOwnerClass(const ClassInfo& elementClass) override;
    TElement* FindOwnerName(const QString& name) override;

    /// Keeps the elements in the order of their names' character codes.
    void InsertNameSortedEntity(TElement* entity);
    /// The element of that name, or else a new one in its sorted place.
    TElement* CreateSubEntity(const ClassInfo& elementClass, const QString& name);

protected:
    bool TracksOwners() const override { return true; }
};

class TStringEntity : public TOwnerEntity {
    KIB_CLASS(TStringEntity, TOwnerEntity)

public:
    QString FValue;
};

/// The aliases of one entity's elements, each a TAliasElement.
class TAliases : public TEntity {
    KIB_CLASS(TAliases, TEntity)

public:
    TElement* GetAlias(const QString& name);
    void SetAlias(const QString& name, TElement* element);
};

} // namespace kib
