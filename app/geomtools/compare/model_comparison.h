#pragma once

#include "kernel/models/inheritance_model.h"
#include "kernel/tool.h"
#include "kernel/values/list_elements.h"

/// Comparison of two versions of a model, such as a forest model and its copy in another project. The
/// result is a tree of nodes that mirrors the first model: each pairs an element with the matching one of
/// the second and tells whether it was found and agrees.
namespace kib {

enum TCompareStatus { csOK, csLeftNotFound, csRightNotFound, csDifference, csClassNotFound };
KIB_ENUM(TCompareStatus, "csOK", "csLeftNotFound", "csRightNotFound", "csDifference", "csClassNotFound")

enum TCompareType { ctCompareNames, ctCompareNameAndClass, ctCompareAll };
KIB_ENUM(TCompareType, "ctCompareNames", "ctCompareNameAndClass", "ctCompareAll")

class TCompareModel;
class TCompareClassModel;

/// The child nodes of a node.
class TCompareNodes : public TOwnerEntity {
    KIB_CLASS(TCompareNodes, TOwnerEntity)
public:
    QString GetName() const override { return "NODES"; }
};

class TCompareNode : public TOwnerEntity {
    KIB_CLASS(TCompareNode, TOwnerEntity)
public:
    TElement* GetModel1() const { return FModel1; }
    void SetModel1(TElement* element);
    TElement* GetModel2() const { return FModel2; }
    /// The root compares the two models when it is given the second.
    virtual void SetModel2(TElement* element);
    QString GetModel1Name() const { return FModel1 ? FModel1->GetName() : QString(); }
    QString GetModel2Name() const { return FModel2 ? FModel2->GetName() : QString(); }
    /// The first property that differs, with the comparison of its two texts. Made on first use.
    TStringListElement* GetErrProps();
    TCompareNodes* GetNodes();
    /// Null until the first child node.
    TCompareNodes* ExistingNodes() const { return FNodes; }
    virtual TCompareNode* NewNode();

    void CompareModels();
    void CompareProperties();
    /// Whether the key properties of the class model looked up last agree; an empty list always does.
    bool CompareKeyProperties(TElement* first, TElement* second);
    /// The element of the entity that matches; null if none does.
    TElement* FindSameElement(TElement* element, TElement* entity);
    TCompareNode* GetCompareNode(int index);
    void SetCompareNode(int index, TCompareNode* node);

    TCompareStatus FStatus = csOK;
    TCompareStatus FGlobalStatus = csOK;
    Ref<TCompareModel> FCompareModel;
    bool FIsProgress = false;
    /// Of the progress range.
    double FProgressPart = 0;

protected:
    void StoreModel(Ref<TElement>& field, TElement* element);

private:
    Ref<TElement> FModel1;
    Ref<TElement> FModel2;
    Ref<TStringListElement> FErrProps;
    Ref<TCompareNodes> FNodes;
    /// FindSameElement found no class model.
    bool FClassNotFound = false;
};

/// What is compared of one class and its descendants.
class TCompareClassModel : public TInheritanceModel {
    KIB_CLASS(TCompareClassModel, TInheritanceModel)
public:
    TStringListElement* GetKeyProperties() { return NamedPart(FKeyProperties, "Key Properties"); }
    TStringListElement* GetProperties() { return NamedPart(FProperties, "Properties"); }

private:
    Ref<TStringListElement> FKeyProperties;
    Ref<TStringListElement> FProperties;
};

/// The class models of a comparison, looked up with inheritance.
class TCompareClassModels : public TInheritanceModelEntity {
    KIB_CLASS(TCompareClassModels, TInheritanceModelEntity)
public:
    /// The model of the element's class or of its nearest described ancestor; null for none.
    TCompareClassModel* CheckClassModel(TElement* element);
    TCompareClassModel* GetActualClassModel() const { return As<TCompareClassModel>(GetActualItem()); }

    const ClassInfo* FLastClass = nullptr;
    Ref<TCompareClassModel> FLastClassModel;

protected:
    const ClassInfo& GetItemClass() const override { return TCompareClassModel::StaticClass(); }
};

/// Classes whose elements are compared but not gone into.
class TCompareStops : public TCompareClassModels {
    KIB_CLASS(TCompareStops, TCompareClassModels)
};

/// The root node. Setting Model2 runs the comparison; Model1, the type, the compare script and the stop
/// classes are set before.
class TCompareModel : public TCompareNode {
    KIB_CLASS(TCompareModel, TCompareNode)
public:
    TCompareModel();

    void SetModel2(TElement* element) override;
    TCompareClassModels* GetCompareScript() { return NamedPart(FCompareScript, "Compare Script"); }
    TCompareStops* GetStopClasses() { return NamedPart(FStopClasses, "STOPC"); }
    /// The tool of the comparison's progress, whose panel offers a break: the comparison then stops at the
    /// node it has come to and says so in the protocol.
    TTool* GetProgressTool();
    /// Writes a protocol line for every node that is not in order, with its path; answers their number.
    int WriteProtocol();

    TCompareType FCompareType = ctCompareNames;
    bool FCompareThruDifference = false;
    int FDifferences = 0;
    QString FComment;
    QString FDifferencesText;
    double FActualIndex = 0;
    int FLastProgr = 0;
    /// The user has broken the last comparison off.
    bool FBrokenOff = false;

private:
    Ref<TCompareClassModels> FCompareScript;
    Ref<TCompareStops> FStopClasses;
    Ref<TTool> FProgressTool;
};

} // namespace kib
