/*
 * Builds tree nodes on demand from the element model and merges later changes into them. Expanding
 * or collapsing a node runs Synchronize on it: an open node gets a child for each related element,
 * a closed one loses its children. A node does not keep its element alive, so a timer sweeps out
 * nodes whose element has gone. ElementOf casts without a check, so each item added to the tree
 * must be a Node.
 */
#include "scripteditor/browser/element_tree.h"

#include "kernel/class_registry.h"

namespace kib {

namespace {

constexpr int kSweepMilliseconds = 500;

struct Node : QTreeWidgetItem {
    Ref<TElement> element;
};

// Runs backwards, so that taking child i leaves the indexes still to come valid. The node passed
// in is not tested itself: the sweep starts at the invisible root, which is no Node.
void DropFreedChildren(QTreeWidgetItem& node)
{
    for (int i = node.childCount() - 1; i >= 0; --i) {
        if (ElementTree::ElementOf(node.child(i)))
            DropFreedChildren(*node.child(i));
        else
            delete node.takeChild(i);
    }
}

} // namespace

std::vector<TElement*> RelatedElements(TElement* element, bool owners)
{
    if (!owners)
        return Is<TEntity>(element) ? As<TEntity>(element)->ElementsOf<TElement>() : std::vector<TElement*>();
    if (const auto* envelope = As<TEnvelopeEntity>(element); envelope && envelope->GetOwner())
        return {envelope->GetOwner()};
    if (!element)
        return {};
    return {element->Owners().begin(), element->Owners().end()};
}

QString ElementStatusText(const TElement& element)
{
    // One arg call takes all three texts, so a name that holds "%2" is not filled in again.
    return QString("%1 (%2) R%3")
        .arg(element.GetName(), element.ClassName(), GetZarnoClass(element.ClassName()) ? "+" : "-");
}

ElementTree::ElementTree() : sweepTimer_(startTimer(kSweepMilliseconds))
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    const auto synchronize = [this](QTreeWidgetItem* node) { Synchronize(*node); };
    connect(this, &QTreeWidget::itemExpanded, this, synchronize);
    connect(this, &QTreeWidget::itemCollapsed, this, synchronize);
}

QTreeWidgetItem* ElementTree::AddRoot(TElement& element)
{
    QTreeWidgetItem* root = NewNode(element);
    addTopLevelItem(root);
    return root;
}

TElement* ElementTree::ElementOf(const QTreeWidgetItem* node)
{
    return node ? static_cast<const Node*>(node)->element.Get() : nullptr;
}

void ElementTree::Synchronize()
{
    DropFreedChildren(*invisibleRootItem());
    for (int i = 0; i < topLevelItemCount(); ++i)
        Synchronize(*topLevelItem(i));
}

void ElementTree::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != sweepTimer_)
        QTreeWidget::timerEvent(event);
    else if (isVisible())
        DropFreedChildren(*invisibleRootItem());
}

bool ElementTree::HasChildren(TElement* element) const
{
    if (ShowOwners)
        return !RelatedElements(element, true).empty();
    return element && !element->NoElements() && std::ranges::count(StopClasses, &element->Class()) == 0;
}

QTreeWidgetItem* ElementTree::NewNode(TElement& element) const
{
    auto* node = new Node;
    node->element = &element;
    node->setText(0, element.GetName());
    if (IconOf)
        node->setIcon(0, IconOf(element));
    // The children are made at the expansion; until then the indicator is what lets the user
    // expand the node.
    if (HasChildren(&element))
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

void ElementTree::Synchronize(QTreeWidgetItem& node)
{
    TElement* element = ElementOf(&node);
    const bool hasChildren = HasChildren(element);
    if (element)
        node.setText(0, element->GetName());
    node.setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                             : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (!hasChildren || !node.isExpanded())
        return qDeleteAll(node.takeChildren());

    QList<QTreeWidgetItem*> added;
    int kept = 0;
    // Nodes and elements are walked side by side. With nodes A, B, C and elements A, C, D, A
    // stays, B is deleted to reach C, and D is added at the end. With nodes A, B and elements B,
    // A, the node of A is deleted and made anew, so it loses its expansion.
    for (TElement* child : RelatedElements(element, ShowOwners)) {
        while (kept < node.childCount() && ElementOf(node.child(kept)) != child)
            delete node.takeChild(kept);
        if (kept < node.childCount())
            Synchronize(*node.child(kept++));
        else
            added << NewNode(*child);
    }
    while (node.childCount() > kept)
        delete node.takeChild(node.childCount() - 1);
    node.addChildren(added);
}

} // namespace kib
