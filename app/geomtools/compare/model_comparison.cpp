/*
 * Compares two element trees and records the result as a tree of nodes under one root, which holds
 * the settings, the counters and the progress. Setting Model2 on the root resets the counters and
 * starts CompareModels, which pairs the children of the first element with those of the second
 * through FindSameElement and goes down into each pair. A node takes its two elements in as
 * elements of its own, and this ownership later tells what has been paired. The class models of
 * the compare script decide which properties identify an element and which must agree.
 * WriteProtocol then walks the finished nodes.
 */
#include "app/geomtools/compare/model_comparison.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"

#include <cmath>

namespace kib {

KIB_PUBLISH(TCompareNodes, "e_CompareModel") {}

KIB_PUBLISH(TCompareNode, "e_CompareModel")
{
    p.Field("Status", &Self::FStatus).NotStored();
    p.Field("GlobalStatus", &Self::FGlobalStatus).NotStored();
    p.Property("Model1", &Self::GetModel1, &Self::SetModel1).NotStored();
    // SetModel2 is virtual: setting this property on the root runs the whole comparison, while an
    // inner node only stores the element.
    p.Property("Model2", &Self::GetModel2, [](Self& node, TElement* element) { node.SetModel2(element); })
        .NotStored();
    p.Computed("Model1Name", &Self::GetModel1Name);
    p.Computed("Model2Name", &Self::GetModel2Name);
    p.Computed("ErrProps", &Self::GetErrProps);
    p.Computed("Nodes", &Self::GetNodes);
    p.Field("IsProgress", &Self::FIsProgress).Public().NotStored();
    p.Field("ProgressPart", &Self::FProgressPart).Public().NotStored();
    p.Computed("CompareModel", [](Self& node) -> TElement* { return node.FCompareModel; }).Public();
}

// Besides filling the field, this makes the element one of the node's own elements, once. The
// second pass in CompareModels relies on that: an element with a compare node among its owners
// counts as paired. Null only empties the field.
void TCompareNode::StoreModel(Ref<TElement>& field, TElement* element)
{
    field = element;
    if (element && !Contains(element))
        AddElement(element);
}

void TCompareNode::SetModel1(TElement* element)
{
    StoreModel(FModel1, element);
}

void TCompareNode::SetModel2(TElement* element)
{
    StoreModel(FModel2, element);
}

TStringListElement* TCompareNode::GetErrProps()
{
    if (FErrProps)
        return FErrProps;
    // The compared models are elements of this node too, and either can itself be a string list.
    // Without the test, the differences would be written into a compared model.
    for (TStringListElement* list : ElementsOf<TStringListElement>()) {
        if (list != FModel1.Get() && list != FModel2.Get())
            return FErrProps = list;
    }
    FErrProps = Add<TStringListElement>();
    FErrProps->SetName("Differences");
    return FErrProps;
}

TCompareNodes* TCompareNode::GetNodes()
{
    if (!FNodes) {
        // A compared model can be a node list as well, so both are passed over here for the same
        // reason.
        for (TCompareNodes* nodes : ElementsOf<TCompareNodes>()) {
            if (nodes != FModel1.Get() && nodes != FModel2.Get())
                FNodes = nodes;
        }
    }
    if (!FNodes)
        FNodes = Add<TCompareNodes>();
    return FNodes;
}

TCompareNode* TCompareNode::NewNode()
{
    // The child gets the same root, through which CompareModels and FindSameElement read their
    // settings and counters.
    auto* node = GetNodes()->Add<TCompareNode>();
    node->FCompareModel = FCompareModel.Get();
    return node;
}

TCompareNode* TCompareNode::GetCompareNode(int index)
{
    return As<TCompareNode>(GetNodes()->Get(index));
}

void TCompareNode::SetCompareNode(int index, TCompareNode* node)
{
    GetNodes()->InsertElement(index, node);
}

// Sets this node's status and, where both elements are there and may be gone into, builds the
// child nodes. The models, FProgressPart and the FClassNotFound left by FindSameElement must be in
// place before the call.
void TCompareNode::CompareModels()
{
    TCompareModel& root = *FCompareModel;
    if (root.FBrokenOff)
        return;
    FStatus = csOK;
    if (!FModel1) {
        // Nodes of the second pass below end here. Their FProgressPart is still 0, so FActualIndex
        // needs no step.
        FStatus = csLeftNotFound;
        if (FModel2)
            SetName(FModel2->GetName());
        return;
    }
    SetName(FModel1->GetName());
    // The progress value at which this node is done. The returns that skip the children set it as
    // well, so a skipped subtree still uses up its share: a part of 100 with four children gives
    // each 25, and the third ends at 75.
    const double after = root.FActualIndex + FProgressPart;
    if (!FModel2) {
        FStatus = FClassNotFound ? csClassNotFound : csRightNotFound;
        root.FActualIndex = after;
        return;
    }
    if (root.FCompareType == ctCompareAll)
        CompareProperties();
    // Without FCompareThruDifference a pair that differs is counted and left, so nothing below it
    // gets a node.
    if (FStatus != csOK && !root.FCompareThruDifference) {
        ++root.FDifferences;
        root.FActualIndex = after;
        return;
    }
    auto* first = As<TEntity>(FModel1.Get());
    if (root.GetStopClasses()->CheckClassModel(FModel1) || !first) {
        root.FActualIndex = after;
        return;
    }
    // An empty element is still compared with what the second one holds: a forest without stands against
    // one with them is no forest without differences.
    const TSuperList elements = first->Elements();
    for (TElement* element : elements) {
        if (root.FBrokenOff)
            return;
        TCompareNode* child = NewNode();
        child->FProgressPart = FProgressPart / double(elements.size());
        child->SetModel1(element);
        // The child does the search itself, because FindSameElement notes a missing class model in
        // the FClassNotFound of the node it is called on, and the child's CompareModels turns that
        // into csClassNotFound. Storing the match also marks it as paired.
        child->SetModel2(child->FindSameElement(element, FModel2));
        child->CompareModels();
        // Carries a difference upwards: a node that is csOK itself still shows in FGlobalStatus
        // that something below it is not in order.
        if (child->FStatus != csOK || child->FGlobalStatus != csOK)
            FGlobalStatus = csDifference;
    }
    root.FActualIndex = after;
    // Progress is shown only when the rounded value grows: after 12.3 a step to 12.4 shows
    // nothing, one to 12.6 shows 13. Messages run before BreakWork is asked, so that a break
    // pressed meanwhile is noticed.
    if (const int reached = int(std::lround(after)); reached > root.FLastProgr) {
        root.FLastProgr = reached;
        TTool* progress = root.GetProgressTool();
        progress->SetProgressText(root.FDifferencesText + " " + QString::number(root.FDifferences));
        progress->SetProgress(reached);
        LetMessagesRun();
        root.FBrokenOff = progress->BreakWork();
    }
    // Elements of the second model that no node owns were matched by nothing; each gets a node
    // with Model2 alone, which ends as csLeftNotFound. After a break this pass is left out, since
    // elements not reached yet would look unmatched.
    if (auto* second = As<TEntity>(FModel2.Get()); second && !root.FBrokenOff) {
        for (TElement* element : second->Elements()) {
            const auto owners = element->Owners();
            if (std::ranges::any_of(owners, [](const TEntity* owner) { return Is<TCompareNode>(owner); }))
                continue;
            TCompareNode* child = NewNode();
            child->SetModel2(element);
            child->CompareModels();
        }
    }
}

// Stops at the first property whose texts differ and notes its name with the number that the
// comparison gave. Case is ignored, so "Oak" and "oak" agree. A class without a class model ends
// as csClassNotFound, not as csOK.
void TCompareNode::CompareProperties()
{
    TCompareClassModel* model = FCompareModel->GetCompareScript()->CheckClassModel(FModel1);
    if (!model) {
        FStatus = csClassNotFound;
        return;
    }
    TStringListElement* names = model->GetProperties();
    for (int i = 0; i < names->Count(); ++i) {
        const QString name = names->GetNameAtIndex(i);
        const int order =
            FModel1->GetPropertyStringByName(name).compare(FModel2->GetPropertyStringByName(name), Qt::CaseInsensitive);
        if (order != 0) {
            FStatus = csDifference;
            GetErrProps()->AddNameString(name, QString::number(order));
            return;
        }
    }
    FStatus = csOK;
}

bool TCompareNode::CompareKeyProperties(TElement* first, TElement* second)
{
    // Relies on FindSameElement having just called CheckClassModel for the first element; without
    // that lookup the keys of some other class would be used.
    TCompareClassModel* model = FCompareModel->GetCompareScript()->FLastClassModel;
    if (!model)
        return true;
    TStringListElement* keys = model->GetKeyProperties();
    for (int i = 0; i < keys->Count(); ++i) {
        const QString name = keys->GetNameAtIndex(i);
        if (first->GetPropertyStringByName(name).compare(second->GetPropertyStringByName(name),
                                                         Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

TElement* TCompareNode::FindSameElement(TElement* element, TElement* within)
{
    FClassNotFound = false;
    auto* entity = As<TEntity>(within);
    if (!entity || !element)
        return nullptr;
    const TCompareType type = FCompareModel->FCompareType;
    // By names alone, nothing here asks whether the classes agree.
    if (type == ctCompareNames)
        return entity->FindElementName(element->GetName());
    if (type == ctCompareAll && !FCompareModel->GetCompareScript()->CheckClassModel(element)) {
        FClassNotFound = true;
        return nullptr;
    }
    for (TElement* candidate : entity->ElementsView()) {
        // The class must be the very same, so a descendant does not match. Of several candidates
        // that fit, the first is taken.
        if (&candidate->Class() != &element->Class())
            continue;
        if (type == ctCompareNameAndClass ? candidate->GetName().compare(element->GetName(), Qt::CaseInsensitive) == 0
                                          : CompareKeyProperties(element, candidate))
            return candidate;
    }
    return nullptr;
}

KIB_PUBLISH(TCompareClassModel, "e_CompareModel")
{
    p.Computed("KeyProperties", &Self::GetKeyProperties);
    p.Computed("Properties", &Self::GetProperties);
    p.Command("NextKeyProperty", [](Self& model, const QString& name) { model.GetKeyProperties()->AddName(name); });
    p.Command("NextProperty", [](Self& model, const QString& name) { model.GetProperties()->AddName(name); });
}

KIB_PUBLISH(TCompareClassModels, "e_CompareModel")
{
    p.Computed("ActualClassModel", &Self::GetActualClassModel);
    p.Computed("LastClass", [](Self& models) { return models.FLastClass ? models.FLastClass->Name() : QString(); })
        .Public();
    p.Computed("LastClassModel", [](Self& models) -> TElement* { return models.FLastClassModel; }).Public();
}

// The last class is remembered, so a run of elements of one class is looked up once. That a class
// has no model is remembered too, as null. CompareKeyProperties reads the answer from
// FLastClassModel, so the two fields must be set together.
TCompareClassModel* TCompareClassModels::CheckClassModel(TElement* element)
{
    if (!element)
        return nullptr;
    const ClassInfo& elementClass = element->Class();
    if (&elementClass == FLastClass)
        return FLastClassModel;
    FLastClass = &elementClass;
    FLastClassModel = As<TCompareClassModel>(GetItemForClass(elementClass));
    return FLastClassModel;
}

KIB_PUBLISH(TCompareStops, "e_CompareModel") {}

KIB_PUBLISH(TCompareModel, "e_CompareModel")
{
    p.Computed("CompareScript", &Self::GetCompareScript);
    p.Computed("StopClasses", &Self::GetStopClasses);
    p.Field("CompareType", &Self::FCompareType);
    p.Field("CompareThruDifference", &Self::FCompareThruDifference);
    p.Field("Differences", &Self::FDifferences).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("DifferencesText", &Self::FDifferencesText);
    p.Field("ActualIndex", &Self::FActualIndex).Public().NotStored();
    p.Field("LastProgr", &Self::FLastProgr).Public().NotStored();
    p.Computed("ProgressTool", &Self::GetProgressTool).Public();
    p.Method("WriteProtocol", &Self::WriteProtocol);
}

TCompareModel::TCompareModel()
{
    // Being its own FCompareModel lets the root run the same CompareModels as the nodes below it.
    FCompareModel = this;
}

namespace {

/// Heeds a break, which the comparison asks it for as it shows its progress.
class TCompareProgress : public TTool {
    KIB_CLASS(TCompareProgress, TTool)
public:
    bool HeedsBreak() const override { return true; }
};

} // namespace

KIB_PUBLISH(TCompareProgress, "e_CompareModel") {}

TTool* TCompareModel::GetProgressTool()
{
    if (!FProgressTool) {
        FProgressTool = Add<TCompareProgress>();
        FProgressTool->SetName("Progress");
    }
    return FProgressTool;
}

void TCompareModel::SetModel2(TElement* element)
{
    // The reset must come before CompareModels, which returns at once while FBrokenOff is set and
    // shows progress only above FLastProgr.
    FLastProgr = 0;
    FDifferences = 0;
    FActualIndex = 0;
    FBrokenOff = false;
    // The base version only stores the element; an unqualified call would come back here without
    // end.
    TCompareNode::SetModel2(element);
    FProgressPart = 100;
    if (FComment.isEmpty())
        FComment = "Comparing elements: ";
    if (FDifferencesText.isEmpty())
        FDifferencesText = "Difs: ";
    TTool* progress = GetProgressTool();
    progress->StartProgress(FComment, 0, Is<TEntity>(GetModel1()) ? 100 : 0);
    CompareModels();
    if (FBrokenOff)
        progress->StopsAtBreak(FComment + ": přerušeno, porovnání není úplné.");
    progress->EndProgress();
    LetMessagesRun();
}

namespace {

const char* StatusText(TCompareStatus status)
{
    switch (status) {
    case csOK: return "v pořádku";
    case csLeftNotFound: return "jen ve druhém";
    case csRightNotFound: return "chybí ve druhém";
    case csDifference: return "liší se";
    case csClassNotFound: return "třída bez popisu";
    }
    return "";
}

// Writes the node before its children and lengthens the path on the way down, as in "Forest /
// Stand 3: chybí ve druhém". A node that is csOK itself gets no line, even if its FGlobalStatus
// tells of a difference below. The result counts the lines of the whole subtree.
int WriteNode(TCompareNode& node, const QString& path)
{
    int written = 0;
    const QString here = path.isEmpty() ? node.GetName() : path + " / " + node.GetName();
    if (node.FStatus != csOK) {
        QString line = here + ": " + StatusText(node.FStatus);
        if (node.FStatus == csDifference && node.GetErrProps()->Count() > 0)
            line += " (" + node.GetErrProps()->GetNameAtIndex(0) + ")";
        PostProtocolLine(line);
        ++written;
    }
    // ExistingNodes is asked instead of GetNodes, which would add an empty list to every leaf just
    // by writing the protocol.
    if (TCompareNodes* children = node.ExistingNodes()) {
        for (TCompareNode* child : children->ElementsOf<TCompareNode>())
            written += WriteNode(*child, here);
    }
    return written;
}

} // namespace

int TCompareModel::WriteProtocol()
{
    return WriteNode(*this, {});
}

} // namespace kib
