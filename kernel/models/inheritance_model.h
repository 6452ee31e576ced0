#pragma once

#include "kernel/entity.h"
#include "kernel/reflection/class_info.h"

namespace kib {

/// The sub-models of one inheritance model.
class TModelItems : public TEnvelopeEntity {
    KIB_CLASS(TModelItems, TEnvelopeEntity)

public:
    QString GetName() const override { return "ITEMS"; }
};

/// Says something about a class and its descendants. Each model stands below that of its nearest ancestor.
class TInheritanceModel : public TOwnerEntity {
    KIB_CLASS(TInheritanceModel, TOwnerEntity)

public:
    const ClassInfo* GetEClass() const { return FElementClass; }
    /// Also names the model after the class.
    virtual void SetEClass(const ClassInfo* elementClass);
    QString GetClassName() const;
    virtual void SetClassName(const QString& name);
    /// A model without a class accepts every class.
    virtual bool ItsMyClass(const ClassInfo& elementClass) const;

    TModelItems* GetItems();
    bool GetNoItems();
    void AddItem(TInheritanceModel* model) { GetItems()->AddElement(model); }
    TInheritanceModel* GetItem(int index) { return As<TInheritanceModel>(GetItems()->Get(index)); }
    /// Inserts the model where its class belongs in the tree below this one.
    virtual void SetNextItem(TInheritanceModel* model);

    /// The deepest model of the class or of an ancestor of it, or null.
    virtual TInheritanceModel* GetItemForClass(const ClassInfo& elementClass);
    TInheritanceModel* GetItemForClassName(const QString& name);

private:
    std::vector<TInheritanceModel*> Models();

    const ClassInfo* FElementClass = nullptr;
};

/// The root of a tree of inheritance models, with the properties by which a script builds and searches it.
class TInheritanceModelEntity : public TInheritanceModel {
    KIB_CLASS(TInheritanceModelEntity, TInheritanceModel)

public:
    enum ErrorCode { kNoError, kNoModelForClass, kClassNotRegistered, kNoActualItem };

    void Create() override;

    /// The model created or found last.
    TInheritanceModel* GetActualItem() const { return FActualItem; }
    virtual void SetNewClassName(const QString& name);
    virtual void SetFindClassName(const QString& name);
    virtual QString GetActualClassName();
    /// Replaces the actual model by a new one.
    virtual void SetActualClassName(const QString& name);
    virtual void DeleteActualItem();

    /// Of the last operation.
    int FError = kNoError;

protected:
    /// The class of the models that it creates at first.
    virtual const ClassInfo& GetItemClass() const { return TInheritanceModel::StaticClass(); }

private:
    void SetItemClassName(const QString& name);

    Ref<TInheritanceModel> FActualItem;
    const ClassInfo* FItemClass = &TInheritanceModel::StaticClass();
};

} // namespace kib
