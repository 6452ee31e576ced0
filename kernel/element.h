#pragma once

#include "kernel/reflection/value.h"

#include <QStringList>

#include <span>
#include <vector>

namespace kib {

class TElement;
class TEntity;
class TZarnoMessage;
class ValueReader;
class ValueWriter;

using TDateTime = double;

/// The elements read from a file so far, by their numbers in it.
using ElementIndex = std::vector<Ref<TElement>>;

/// The base of every model object, tool, message and world.
///
/// An element is made by New (or TEntity::Add), which runs the constructor and then Create. It ends by Free,
/// which runs Destroy, takes it out of every entity that lists it, and only then runs the destructor. It
/// never lives on the stack or as a plain member.
class TElement : public Object {
    KIB_CLASS(TElement, Object)

public:
    /// The second step of creation, with virtual calls working. An override calls Inherited::Create() first.
    virtual void Create() {}

    /// Called once a model file has given the element its properties and its children.
    virtual void Loaded() {}

    /// Ends the element, whoever holds it. Harmless while it is already being freed.
    void Free() noexcept;
    bool IsBeingFreed() const { return beingFreed_; }

    /// A working number, not an identity: marking walks and the model-file writer overwrite it.
    int GetID() const { return FID; }
    void SetID(int id) { FID = id; }

    const QString& ClassName() const;
    /// The class name, unless the class keeps a name and one is set.
    virtual QString GetName() const;
    virtual void SetName(const QString& name);
    virtual bool StoreName() const { return false; }

    virtual bool NoElements() const { return true; }
    /// Asks the processor to bring into the cache what a walk will read of this element when it gets there. A
    /// walk calls it for the elements ahead of it, each one step further at every element it visits: at step 1
    /// the start of the element is in the cache, and each further step may read what the step before asked
    /// for, to ask for what that leads to. A map's elements and their parts lie scattered over memory, and a
    /// drawing would otherwise wait for each of them in turn. It changes nothing.
    virtual void PrefetchParts(int /*step*/) const {}
    virtual void OnTimer() {}
    /// A blank element of the same class that stands in for this one, for example while it is dragged.
    virtual Owned<TElement> CreateEnvelope();

    // Owners. Only TOwnerElement and TOwnerEntity tell of theirs.

    /// The entities that added the element, once for each addition. Valid until the next one or a removal.
    std::span<TEntity* const> Owners() const
    {
        return TracksOwners() ? Holders() : std::span<TEntity* const>();
    }
    int GetOwnersCount() const { return static_cast<int>(Owners().size()); }
    /// Null outside the list.
    TEntity* GetOwnerEntity(int index) const;
    bool NoOwners() const { return Owners().empty(); }
    bool IsMyOwner(const TEntity* entity) const;
    /// The entities that own the element, whether its class tells of them or not.
    std::span<TEntity* const> Holders() const
    {
        return hasLinks_ ? LinkedHolders() : std::span<TEntity* const>(&soleHolder_, soleHolder_ ? 1u : 0u);
    }
    /// Whether one owner may free it: there is no other, or all of them agree.
    virtual bool IsPossibleToFree();
    /// Frees the dependant together with this element, unless an entity has adopted it by then.
    void KeepAlive(Owned<TElement> dependant);

    /// The first direct owner of that class, or of exactly that name.
    virtual TElement* FindOwnerClass(const ClassInfo& elementClass);
    virtual TElement* FindOwnerName(const QString& name);
    /// The element itself or the first one of that class anywhere above it.
    virtual TElement* FindClassInOwners(const ClassInfo& elementClass);
    /// The same, passing over those that `owner` does not hold.
    TElement* FindClassWithOwnerInOwners(const ClassInfo& elementClass, const TEntity* owner);
    /// The same, but each way up ends at the first element of the class.
    TElement* FindFirstClassWithOwnerInOwners(const ClassInfo& elementClass, const TEntity* owner);

    template <class T>
    T* FindOwnerClass()
    {
        return As<T>(FindOwnerClass(T::StaticClass()));
    }
    template <class T>
    T* FindClassInOwners()
    {
        return As<T>(FindClassInOwners(T::StaticClass()));
    }

    // Properties by name. A class that answers names it does not publish overrides these three; the typed
    // operations below are views of them.

    virtual bool HasPropertyByName(const QString& name);
    /// No value for an unknown name.
    virtual Value GetPropertyByName(const QString& name);
    /// Answers whether the name is known. The value may be of any type, and often is a text.
    virtual bool SetPropertyByName(const QString& name, const Value& value);

    QString GetPropertyStringByName(const QString& name);
    double GetPropertyFloatByName(const QString& name);
    int GetPropertyLongIntByName(const QString& name);
    int GetPropertyIntByName(const QString& name) { return GetPropertyLongIntByName(name); }
    bool GetPropertyBooleanByName(const QString& name);
    TElement* GetPropertyElementByName(const QString& name);
    void SetPropertyStringByName(const QString& name, const QString& value);
    void SetPropertyFloatByName(const QString& name, double value);
    void SetPropertyLongIntByName(const QString& name, int value);
    void SetPropertyIntByName(const QString& name, int value) { SetPropertyLongIntByName(name, value); }
    void SetPropertyBooleanByName(const QString& name, bool value);
    int LastPropertyIndex() const;

    /// Calls a method that the class offers by name. Throws if it offers none.
    Value CallMethodByName(const QString& name, std::initializer_list<Value> arguments = {});

    // Path commands, such as "SystemRegister.FindElementByName(EDITOR).Name". They throw where the path
    // cannot be followed.

    virtual QString ExecuteCommandLine(const QString& path);
    virtual TElement* ExecuteCommandLineToElement(const QString& path);
    /// With the ending "ELEMENT.name", that property of every element of the entity reached.
    virtual QStringList ExecuteCommandLineToList(const QString& path);

    // Messages (kernel/message.h), with this element as the sender. No receiver means the main tool.

    virtual void HandleMessage(TZarnoMessage& message, bool& handled);
    /// Offers the message to each owner until one handles it.
    virtual void OwnersHandleMessage(TZarnoMessage& message, bool& handled);
    void PostMsg(int code, TElement* receiver = nullptr, TElement* data = nullptr);
    void SendMsg(int code, TElement* receiver = nullptr, TElement* data = nullptr);
    void PostTextMsg(int code, const QString& text, TElement* receiver = nullptr);
    void PostMsgToOwners(int code, TElement* data = nullptr);
    void SendMsgToOwners(int code, TElement* data = nullptr);
    void PostTextMsgToOwners(int code, const QString& text);

    // Marking walks. They leave BaseID() in the ID of each element that they visit.

    void ResetID();
    virtual void ResetIDs();
    virtual int GetInstanceSize() const;
    int GetWholeSize();
    virtual int GetWholeSizes();

    // The life cycle: the dates between which the thing exists. A class that keeps them overrides the
    // virtuals.

    virtual bool Life_Cycle_Is_Implemented() const { return false; }
    virtual TDateTime GetLife_Cycle_Start() const { return 0; }
    virtual TDateTime GetLife_Cycle_End() const { return 0; }
    virtual void SetLife_Cycle_Start(TDateTime /*start*/) {}
    virtual void SetLife_Cycle_End(TDateTime /*end*/) {}
    virtual bool Life_Cycle_Start_Store() const { return false; }
    virtual bool Life_Cycle_End_Store() const { return false; }
    /// False only while the watch is on and its time lies outside the two dates.
    virtual bool Life_Cycle_Is_Alive() const;

    // The older form of model files, in which each class writes its own fields (kernel/model_file/).

    virtual void Load(ValueReader& reader, const ElementIndex& index);
    virtual void Save(ValueWriter& writer);
    static TElement* LoadElement(ValueReader& reader, const ElementIndex& index);
    static void SaveElement(const TElement* element, ValueWriter& writer);

protected:
    ~TElement() override;

    /// The first step of the end, with virtual calls and weak references still working. An override calls
    /// Inherited::Destroy() last. It also runs for an element whose Create has thrown or was left out.
    virtual void Destroy();

    virtual bool TracksOwners() const { return false; }
    /// Where upward searches go on.
    virtual std::span<TEntity* const> WayUp() const { return Owners(); }

private:
    friend class TEntity;
    struct Links;

    Links& MoreLinks();
    std::span<TEntity* const> LinkedHolders() const;
    /// Most elements are listed by one entity only: that one is noted without a call.
    void Link(TEntity& entity, bool owning)
    {
        if (owning && !hasLinks_ && !soleHolder_)
            soleHolder_ = &entity;
        else
            LinkFurther(entity, owning);
    }
    void Unlink(TEntity& entity, bool owning)
    {
        if (!hasLinks_)
            soleHolder_ = nullptr;
        else
            UnlinkFurther(entity, owning);
    }
    void LinkFurther(TEntity& entity, bool owning);
    void UnlinkFurther(TEntity& entity, bool owning);
    std::span<TEntity* const> Borrowers() const;
    int TimesListedIn(const TEntity& entity) const;
    void LeaveEntities();

    /// Most elements are listed by one entity, and then need nothing on the heap.
    union {
        TEntity* soleHolder_ = nullptr;
        Links* links_;
    };
    int FID = -1;
    bool hasLinks_ = false;
    bool beingFreed_ = false;
};

/// A new element. The arguments go to the constructor.
template <class T, class... Arguments>
Owned<T> New(Arguments&&... arguments)
{
    Owned<T> element(new T(std::forward<Arguments>(arguments)...));
    static_cast<TElement&>(*element).Create();
    return element;
}

/// Frees the element if there is one.
void Free(TElement* element) noexcept;

/// The element that a handle denotes, or null.
TElement* ElementOfHandle(qint64 handle);

/// The mark of the current walk: below -2, and different from every earlier mark.
int BaseID();
void ResetBaseID();

/// While the watch is on, elements whose life cycle does not cover its time count as not alive.
extern bool Life_Cycle_Watch;
extern TDateTime Life_Cycle_WatchTime;

/// For debugging: complains if the tested element has lost its first owner.
extern Ref<TElement> TestedElement;
void CheckTestedElement();

class TNameElement : public TElement {
    KIB_CLASS(TNameElement, TElement)

public:
    QString GetName() const override;
    void SetName(const QString& name) override { FName = name; }
    bool StoreName() const override { return !FName.isEmpty(); }
    int GetInstanceSize() const override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

protected:
    QString FName;
};

/// A named element that several entities may share. It lives until the last of them lets go.
class TOwnerElement : public TNameElement {
    KIB_CLASS(TOwnerElement, TNameElement)

protected:
    bool TracksOwners() const override { return true; }
};

/// A further name for another element.
class TAliasElement : public TOwnerElement {
    KIB_CLASS(TAliasElement, TOwnerElement)

public:
    Ref<TElement> FElement;
};

/// Marks the end of a model file.
class TYouShallNotPass : public TElement {
    KIB_CLASS(TYouShallNotPass, TElement)
};

} // namespace kib
