#pragma once

#include "kernel/world.h"
#include "scripteditor/browser/element_list.h"
#include "scripteditor/browser/element_tree.h"
#include "scripteditor/browser/watch_form.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QToolBar;

namespace kib {

class TRegisterClassModel;

/// The window of the model browser: a tree of elements or of owners, and a list of what is below the selected
/// one. The class models of the system register give the pictures and the list's columns.
class TExplorerForm : public QDialog, public Object {
    KIB_CLASS(TExplorerForm, Object)

public:
    explicit TExplorerForm(TTool& tool);

    /// Adds a root node and selects it.
    void SetModel(TElement& element);
    void SetDontShowList(bool hidden);
    /// Escape leaves the window open.
    void reject() override {}

    Ref<TWorld> RealWorld;
    ElementTree* const TreeView = new ElementTree;
    ElementList* const ListView = new ElementList(TViewStyle::vsIcon);
    /// The watch window, while it is open.
    QPointer<TWatchForm> W;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* CreateToolBar();
    void CreateContextMenu();
    void ToggleWatch();
    void ShowSelection();
    void ListOwners(TElement& element);
    void ListElements(TElement& element);
    TRegisterClassModel* ClassModel(const ClassInfo* elementClass) const;
    QIcon IconOf(TElement& element);

    Ref<TTool> Tool;
    QLabel* status_;
    /// Those of the system register, by their numbers.
    QList<QPixmap> images_;
    QHash<const ClassInfo*, QIcon> icons_;
};

} // namespace kib
