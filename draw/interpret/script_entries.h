#pragma once

#include "draw/interpret/interpret.h"

namespace kib {

/// An entry of an interpretation script: which interpret draws one element.
class TISInstance : public TOwnerEntity {
    KIB_CLASS(TISInstance, TOwnerEntity)
public:
    /// The entry owns its interpret, which several entries may share. Without one, nothing is drawn.
    virtual TInterpret* GetInterpret() const { return FInterpret; }
    virtual void SetInterpret(TInterpret* interpret);

    TElement* GetIElement() const { return FElement; }
    void SetIElement(TElement* element);

    virtual bool ItsMyElement(TElement* element) const;
    virtual bool ItsMyClass(const ClassInfo& elementClass) const;
    virtual TInterpret* InterpretForElement(TElement* element);

    virtual void Reset(TDevice* device);
    virtual void Close();

    bool CheckLoadDuplicity() const override { return true; }

protected:
    /// Names the entry after what it is for and its interpret.
    virtual void SetCombineName();
    void NameAfter(const QString& subject);

private:
    Ref<TInterpret> FInterpret;
    Ref<TElement> FElement;
};

/// A list of entries.
class TISInstances : public TOwnerEntity {
    KIB_CLASS(TISInstances, TOwnerEntity)
};

/// The entry for a class and its descendants. Below it are the entries of subclasses and of single
/// elements, so that the tree follows the class hierarchy and the most specific entry decides.
class TISClass : public TISInstance {
    KIB_CLASS(TISClass, TISInstance)
public:
    TElementClass GetElementClass() const { return FClass; }
    void SetIClass(TElementClass elementClass);
    QString GetClassName() const;
    void SetClassName(const QString& name);

    /// The nested entries; the list is made on first use.
    virtual TISInstances* GetInstances();
    bool NoInstance() const { return Entries().empty(); }
    TISInstance* GetInstance(int index);
    void PutInstance(int index, TISInstance* entry);
    /// Appends the entry here, whatever its class.
    void AddInstance(TISInstance* entry);

    /// These put the entry where it belongs in the tree. A class entry takes those that it covers under it.
    virtual void SetNextInstance(TISInstance* entry);
    virtual void SetNextClass(TISClass* entry);
    TISInstance* CreateAndAddInstance(TElement* element, TInterpret* interpret);
    TISClass* CreateAndAddClass(const ClassInfo& elementClass, TInterpret* interpret);

    /// The most specific class entry that covers the class; at worst this one.
    TISClass* GetItemForClass(const ClassInfo& elementClass);
    /// Null unless the element has an entry of its own.
    TISInstance* GetItemForElement(TElement* element);
    TISInstance* GetItemForInterpretName(const QString& name);

    bool ItsMyElement(TElement* element) const override;
    bool ItsMyClass(const ClassInfo& elementClass) const override;
    TInterpret* InterpretForElement(TElement* element) override;

    /// A nested interpret that fails to reset is shown to the user; the others are still reset.
    void Reset(TDevice* device) override;
    void Close() override;
    void Loaded() override;

protected:
    void SetCombineName() override;

    Ref<TISInstances> FInstances;

private:
    std::span<TElement* const> Entries() const;
    TISClass* EntryCovering(const ClassInfo& elementClass) const;

    TElementClass FClass = nullptr;
};

} // namespace kib
