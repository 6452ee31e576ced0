/*
 * Joins the tree, the list, the status line and the watch window around the tree's current
 * element. SetModel adds a root and makes it current; this and later changes of the current node
 * lead to ShowSelection, which refills the rest. Commands of the context menu are not carried out
 * here but posted as messages to the main tool of RealWorld. RealWorld has to be set before
 * SetModel, since pictures and list columns come from its system register.
 */
#include "scripteditor/browser/explorer_form.h"

#include "kernel/class_registry.h"
#include "kernel/message_codes.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"
#include "scripteditor/user_action.h"

#include <QActionGroup>
#include <QBitmap>
#include <QHeaderView>
#include <QSplitter>
#include <QToolBar>

namespace kib {

namespace {

constexpr int tm_SaveElement = 26, tm_LoadElement = 27;

/// Empty if the file cannot be read. Grey is transparent.
QPixmap LoadImage(const QString& path)
{
    QPixmap image(ResolvePath(GetAbsolutePath(path)));
    if (!image.isNull() && !image.hasAlphaChannel())
        image.setMask(image.createMaskFromColor(QColor(128, 128, 128)));
    return image;
}

} // namespace

KIB_PUBLISH(TExplorerForm, "f_Explor")
{
    p.Field("RealWorld", &Self::RealWorld).Public();
}

TExplorerForm::TExplorerForm(TTool& tool) : Tool(&tool), status_(PlainLabel())
{
    setWindowFlags(Qt::Window);
    setWindowTitle("Prohlížeč modelu");
    resize(700, 440);
    TreeView->IconOf = [this](TElement& element) { return IconOf(element); };
    ListView->SetMultiSelect(true);
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this] { RunUserAction([&] { ShowSelection(); }); });
    CreateContextMenu();

    auto* panes = new QSplitter;
    panes->addWidget(TreeView);
    panes->addWidget(ListView);
    panes->setStretchFactor(1, 1);
    panes->setChildrenCollapsible(false);
    panes->setSizes({233, 467});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(CreateToolBar());
    layout->addWidget(panes, 1);
    layout->addWidget(status_);
}

QToolBar* TExplorerForm::CreateToolBar()
{
    auto* bar = new QToolBar;
    bar->addAction(Icon("tree"), "Zapne / Vypne zobrazení druhého okna (toho s detaily)", this,
                   [this] { RunUserAction([&] { SetDontShowList(!ListView->isHidden()); }); });
    bar->addAction(Icon("watch"), "Zobrazí separátní okénko pro sledování vlastností vybraného elementu",
                   this, &TExplorerForm::ToggleWatch);
    bar->addSeparator();

    auto* styles = new QActionGroup(this);
    // A QActionGroup is exclusive by default, so checking one style unchecks the last. The list's
    // present style starts out checked.
    const auto addStyle = [&](const QString& icon, const QString& how, TViewStyle style) {
        QAction* action = bar->addAction(Icon(icon), "Obsah pravého okna zobrazí jako " + how, this,
                                         [this, style] { ListView->SetViewStyle(style); });
        styles->addAction(action)->setCheckable(true);
        action->setChecked(style == ListView->ViewStyle());
    };
    addStyle("view-icons", "ikony", TViewStyle::vsIcon);
    addStyle("view-list", "seznam", TViewStyle::vsList);
    addStyle("view-report", "seznam s vlastnostmi", TViewStyle::vsReport);
    return bar;
}

void TExplorerForm::CreateContextMenu()
{
    const std::pair<QString, int> commands[] = {{"Zobraz", tm_AddView},
                                                {"Vlastnosti", tm_EditElement},
                                                {"Prohlížej model odtud", tm_Explore},
                                                {"Prohlížej &vlastníky", tm_ExploreOwners},
                                                {{}, 0},
                                                {"RYN", tm_ScriptEditor},
                                                {"Load", tm_LoadElement},
                                                {"Save", tm_SaveElement}};
    for (const auto& command : commands) {
        auto* action = new QAction(command.first, this);
        action->setSeparator(command.first.isEmpty());
        connect(action, &QAction::triggered, this, [this, code = command.second] {
            // Looked up when the command is chosen, not when the menu is made. Both views share
            // these actions, so a command from the list's menu is about the tree's current element
            // too.
            if (TElement* element = TreeView->CurrentElement(); element && Tool && RealWorld)
                Tool->PostMsg(code, RealWorld->GetMainTool(), element);
        });
        TreeView->addAction(action);
    }
    ListView->addActions(TreeView->actions());
    TreeView->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TExplorerForm::SetModel(TElement& element)
{
    // Loaded once, and before the root is added: IconOf keeps its first answer for a class, so a
    // node made earlier would fix the stock icon. A picture that cannot be read still takes its
    // place as an empty one, which keeps the numbers of the others right.
    if (images_.isEmpty() && RealWorld) {
        for (const QString& path : RealWorld->GetSysReg()->GetImages()->CreateStringList())
            images_ << LoadImage(path);
    }
    TreeView->setCurrentItem(TreeView->AddRoot(element));
}

void TExplorerForm::SetDontShowList(bool hidden)
{
    // ShowSelection does not fill a hidden list, so the list has to catch up when it is shown
    // again.
    ListView->setHidden(hidden);
    if (!hidden)
        ShowSelection();
}

void TExplorerForm::closeEvent(QCloseEvent* event)
{
    if (W)
        W->close();
    if (Tool)
        Tool->PostMsg(tm_QuitTask, Tool);
    // Called by its class name, since reject() here does nothing. QDialog's own closeEvent would
    // call that one and, finding the window still visible, refuse to close.
    QDialog::reject();
    event->accept();
}

void TExplorerForm::ToggleWatch()
{
    if (W) {
        // Cleared at once: WA_DeleteOnClose deletes the window later, and until then W would still
        // point to it, so the next click would not open a new one.
        std::exchange(W, nullptr)->close();
    } else if (TElement* element = TreeView->CurrentElement()) {
        W = new TWatchForm(this);
        W->setAttribute(Qt::WA_DeleteOnClose);
        W->Watch(element);
        W->show();
    }
}

void TExplorerForm::ShowSelection()
{
    TElement* element = TreeView->CurrentElement();
    status_->setText(element ? ElementStatusText(*element) : QString());
    // Unlike !isVisible(), isHidden() is false for a list whose window is not shown yet, so
    // SetModel can fill it before the form opens.
    if (!element)
        ListView->Model().Fill({"Name"}, {});
    else if (!ListView->isHidden())
        TreeView->ShowOwners ? ListOwners(*element) : ListElements(*element);
    ListView->Table().header()->resizeSections(QHeaderView::ResizeToContents);
    if (W)
        W->Watch(element);
}

void TExplorerForm::ListOwners(TElement& element)
{
    std::vector<ElementRow> rows;
    for (TElement* owner : RelatedElements(&element, true)) {
        // An owner X with a Count of 5 that has 2 owners itself gives the cells "X", "5", "2".
        rows.push_back({owner,
                        {owner->GetName(), QString::number(As<TEntity>(owner)->Count()),
                         QString::number(RelatedElements(owner, true).size())},
                        IconOf(*owner)});
    }
    if (!rows.empty())
        ListView->Model().Fill({"Name", "Count", "Owners"}, std::move(rows));
}

void TExplorerForm::ListElements(TElement& element)
{
    QStringList columns = {"Name"}, properties;
    const TRegisterClassModel* model = ClassModel(&element.Class());
    // The columns follow from the FSubClass of the element's own class model, not from the
    // children that are there. If either model is missing, the name is the one column.
    if (TRegisterClassModel* itemModel = model ? ClassModel(GetZarnoClass(model->FSubClass)) : nullptr) {
        for (const auto* property : itemModel->GetPropertyModels()->ElementsOf<TRegisterPropertyModel>()) {
            columns << property->FAlias;
            // The alias heads the column and the name fetches the value: properties[i] belongs to
            // columns[i + 1], as the caption comes first.
            properties << property->GetName();
        }
    }
    std::vector<ElementRow> rows;
    for (TElement* child : RelatedElements(&element, false)) {
        QStringList cells = {child->GetName()};
        for (const QString& property : properties)
            cells << child->GetPropertyStringByName(property);
        rows.push_back({child, cells, IconOf(*child)});
    }
    ListView->Model().Fill(columns, std::move(rows));
}

TRegisterClassModel* TExplorerForm::ClassModel(const ClassInfo* elementClass) const
{
    return elementClass && RealWorld ? RealWorld->GetSysReg()->GetClassModels()->ModelFor(*elementClass)
                                     : nullptr;
}

QIcon TExplorerForm::IconOf(TElement& element)
{
    // One icon serves a whole class. The reference stays valid because nothing below adds to
    // icons_.
    QIcon& icon = icons_[&element.Class()];
    if (!icon.isNull())
        return icon;
    if (const TRegisterClassModel* model = ClassModel(&element.Class())) {
        // value() gives an empty pixmap for a number outside the list, and adding that leaves the
        // icon null, so that the stock icon steps in below.
        icon.addPixmap(images_.value(model->FImageIndex));
        icon.addPixmap(images_.value(model->FImageSelectedIndex), QIcon::Selected);
    }
    if (icon.isNull())
        icon = Icon(Is<TEntity>(&element) ? "folder" : "new");
    return icon;
}

} // namespace kib
