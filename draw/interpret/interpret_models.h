#pragma once

#include "kernel/tool.h"

/// Drawing described as data, which model files keep and scripts edit.
namespace kib {

class TPropertyModel;
class TStringListElement;

/// Says that elements of one class are drawn by an interpret of another, with given property values and
/// sub-interprets. Its name identifies it in its catalogue.
class TInterpretModel : public TOwnerEntity {
    KIB_CLASS(TInterpretModel, TOwnerEntity)
public:
    // These two are made on first use.
    TOwnerEntity* GetPropertyModels();
    TOwnerEntity* GetSubModels();
    bool NoPropertyModels() const;
    bool NoSubModels() const;
    std::vector<TPropertyModel*> PropertyModelList() const;
    std::vector<TInterpretModel*> SubModelList() const;

    bool IsSubInterpret();
    TInterpretModel* GetParentInterpret();
    QString GetParentInterpretName();

    QString FInterpretClassName;
    QString FElementClassName;
    /// The interpret draws beside others under its class's entry, instead of getting an entry of its own.
    bool FCoverMePlease = false;
};

/// A catalogue of interpret models.
class TInterpretModelEntity : public TOwnerEntity {
    KIB_CLASS(TInterpretModelEntity, TOwnerEntity)
public:
    /// Copies a model of another catalogue with its sub-models, or a sub-model with its parent. What this
    /// catalogue has under the same name stays as it is. The given model becomes the actual one.
    void SetModelToAdd(TInterpretModel* model);
    void SetModelToDelete(TInterpretModel* model);
    /// Makes the first model or sub-model with that interpret class the actual one.
    void SetFindIMClassName(const QString& className);

    /// Copies the property models that `to` lacks.
    static void AddProperties(const TInterpretModel& from, TInterpretModel& to);

    Ref<TInterpretModel> FActualModel;
    int FVersion = 0;

private:
    static TInterpretModel& FindOrCopy(TEntity& list, TInterpretModel& model);
};

/// Pairs a description of data with a catalogue of the interprets for them.
class TInterpretNode : public TOwnerEntity {
    KIB_CLASS(TInterpretNode, TOwnerEntity)
public:
    // Both are children; setting one frees the one before.
    TStringListElement* GetDataModel();
    void SetDataModel(TStringListElement* list);
    TInterpretModelEntity* GetInterpretModel() { return FindElementClass<TInterpretModelEntity>(); }
    void SetInterpretModel(TInterpretModelEntity* catalogue);

    bool FDynamicModel = false;
    bool FDontInterpretModels = false;

private:
    void ReplaceChild(TElement* current, TElement* replacement);
};

class TInterpretNodeEntity : public TOwnerEntity {
    KIB_CLASS(TInterpretNodeEntity, TOwnerEntity)
public:
    TInterpretNode* GetInterpretNode(int index) const { return As<TInterpretNode>(Get(index)); }

    bool GetDynamicModel() const { return FDynamicModel; }
    /// True is handed on to every node.
    void SetDynamicModel(bool dynamic);

    bool FDontInterpretModels = false;
    int FVersion = 0;

private:
    bool FDynamicModel = false;
};

/// Builds an interpretation script from a catalogue. The caller takes the output over. Models that name an
/// unknown class are passed over.
class TInterpretModelToIntrepretScript : public TTool {
    KIB_CLASS(TInterpretModelToIntrepretScript, TTool)
public:
    void DoIt() override;
};

} // namespace kib
