#pragma once

#include "kernel/entity.h"

#include <QTreeWidget>

namespace kib {

/// What stands below an element in a tree: its elements, or its owners.
std::vector<TElement*> RelatedElements(TElement* element, bool owners);
/// Name and class, and whether the class is registered: "LHC (TLHC) R+".
QString ElementStatusText(const TElement& element);

/// A tree of the model that makes the children of a node when it is expanded, and drops them when it is
/// collapsed. The node of an element that has been freed goes soon after it.
class ElementTree : public QTreeWidget {
public:
    ElementTree();

    QTreeWidgetItem* AddRoot(TElement& element);
    /// Null for no node, and once the element is gone.
    static TElement* ElementOf(const QTreeWidgetItem* node);
    TElement* CurrentElement() const { return ElementOf(currentItem()); }
    /// Brings the nodes up to date with the model. Those that stay keep their expansion.
    void Synchronize();

    bool ShowOwners = false;
    /// Entities of exactly these classes show no elements.
    std::vector<const ClassInfo*> StopClasses;
    std::function<QIcon(TElement&)> IconOf;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool HasChildren(TElement* element) const;
    QTreeWidgetItem* NewNode(TElement& element) const;
    void Synchronize(QTreeWidgetItem& node);

    int sweepTimer_;
};

} // namespace kib
