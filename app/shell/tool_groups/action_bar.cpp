/*
 * Fills a tool bar with actions for tools and scripts and keeps their icons, sizes and checked
 * state in step. New actions pass through Add, which places them with Insert, makes them the
 * current one and styles their buttons; separators go straight to Insert. Icons live in a numbered
 * list and each action remembers its number, so images and actions can be added in either order.
 * Clear drops actions, separators and images together, after which numbering starts again from 0.
 */
#include "app/shell/tool_groups/action_bar.h"

#include "kernel/models/element_model.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/canvas/bitmap.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"

#include <QToolButton>
#include <QWidgetAction>

namespace kib {

namespace {

constexpr int kSeparatorWidth = 10;

// An SVG stays a scalable icon, and a missing one gives an empty icon. A bitmap without an alpha
// channel has the colour of its top left pixel made transparent; the null test comes first because
// an empty image has no such pixel.
QIcon ReadImage(const QString& path)
{
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        return FileExists(path) ? QIcon(ResolvePath(path)) : QIcon();
    const QImage image(ResolvePath(path));
    if (image.isNull() || image.hasAlphaChannel())
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(WithTransparentColor(image, FromQColor(image.pixelColor(0, 0))));
}

} // namespace

std::vector<TZarnoAction*> ActionBar::Actions() const
{
    std::vector<TZarnoAction*> actions;
    for (QAction* item : items_) {
        // Separators are in items_ too, and the cast leaves them out.
        if (auto* action = dynamic_cast<TZarnoAction*>(item))
            actions.push_back(action);
    }
    return actions;
}

TToolAction* ActionBar::FindActionByTool(const TTool* tool) const
{
    for (QAction* item : items_) {
        if (auto* action = dynamic_cast<TToolAction*>(item); action && action->GetTool() == tool)
            return action;
    }
    return nullptr;
}

TZarnoAction* ActionBar::FindActionName(const QString& name) const
{
    for (TZarnoAction* action : Actions()) {
        if (SameText(action->objectName(), name))
            return action;
    }
    return nullptr;
}

// Needs bar_, which the New methods test beforehand. The list keeps the order of creation whatever
// the bar shows: with NewestFirst, adding A, B and C displays C, B, A. On an empty bar value(0) is
// null, which appends.
void ActionBar::Insert(QAction* action)
{
    items_.append(action);
    bar_->insertAction(NewestFirst ? bar_->actions().value(0) : nullptr, action);
}

void ActionBar::Add(TZarnoAction* action)
{
    Insert(action);
    Actual = action;
    // The button exists only once the action is in the bar, so styling has to follow Insert.
    StyleButtons();
}

TToolAction* ActionBar::NewToolAction()
{
    if (!bar_)
        return nullptr;
    auto* action = new TToolAction(bar_);
    // Must precede Add, because StyleButtons gives the hand cursor only to checkable actions.
    action->setCheckable(true);
    // Copies OnToolAction as it is now, so a handler set later does not reach actions already
    // made.
    action->OnExecute = [action, execute = OnToolAction] { execute(*action); };
    Add(action);
    return action;
}

TScriptAction* ActionBar::NewScriptAction()
{
    if (!bar_)
        return nullptr;
    auto* action = new TScriptAction(bar_);
    Add(action);
    return action;
}

TToolAction* ActionBar::NewToolAction(TTool& tool, const TToolModel& model)
{
    TToolAction* action = NewToolAction();
    if (action) {
        action->SetTool(&tool);
        action->setText(model.FAlias);
        action->SetHint(model.FComment);
        SetImageIndex(*action, model.FImageIndex);
    }
    return action;
}

void ActionBar::NewSeparator(bool divider)
{
    if (!bar_)
        return;
    auto* line = new QFrame;
    line->setFrameStyle(divider ? QFrame::VLine : QFrame::NoFrame);
    line->setForegroundRole(QPalette::Mid);
    // The height is that of the icons at this moment; SetImageSize does not adjust separators
    // already made.
    line->setFixedSize(kSeparatorWidth, GetImageSize().height());
    auto* separator = new QWidgetAction(bar_);
    separator->setDefaultWidget(line);
    Insert(separator);
}

void ActionBar::NewImage(const QString& path)
{
    images_.append(ReadImage(GetAbsolutePath(path)));
    // The new image may be one that an action was waiting for: an action with index 2 gets its
    // icon when the third image arrives.
    for (TZarnoAction* action : Actions())
        SetImageIndex(*action, action->FImageIndex);
}

void ActionBar::AddImagesOf(TToolModel& model)
{
    if (model.NoImages())
        return;
    const TStringListElement& images = *model.GetImages();
    for (int i = 0; i < images.Count(); ++i)
        NewImage(images.GetString(i));
}

void ActionBar::SetImageIndex(TZarnoAction& action, int index) const
{
    action.FImageIndex = index;
    // An index outside the list gives an empty icon, while the stored index lets NewImage try
    // again later.
    action.setIcon(images_.value(index));
}

// A null argument unchecks them all.
void ActionBar::CheckOnly(const QAction* checked) const
{
    for (TZarnoAction* action : Actions())
        action->setChecked(action == checked);
}

void ActionBar::Clear()
{
    // The list is emptied before its items go. An entry may already be null, and deleteLater lets
    // an action whose own handler led here outlive that handler.
    for (QAction* item : std::exchange(items_, {})) {
        if (item) {
            bar_->removeAction(item);
            item->deleteLater();
        }
    }
    images_.clear();
    Actual = nullptr;
}

void ActionBar::StyleButtons() const
{
    if (!ToolBar())
        return;
    for (TZarnoAction* action : Actions()) {
        if (auto* button = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(action))) {
            button->setAutoRaise(flat_);
            button->setMinimumSize(buttonSize_);
            if (action->isCheckable())
                button->setCursor(Qt::PointingHandCursor);
        }
    }
}

void ActionBar::SetFlat(bool flat)
{
    flat_ = flat;
    StyleButtons();
}

void ActionBar::SetButtonSize(QSize size)
{
    // Raises negative sides to 0, so (-1, 24) becomes (0, 24).
    buttonSize_ = size.expandedTo({0, 0});
    StyleButtons();
}

QSize ActionBar::GetImageSize() const
{
    return ToolBar() ? ToolBar()->iconSize() : QSize(0, 0);
}

void ActionBar::SetImageSize(QSize size)
{
    if (ToolBar())
        ToolBar()->setIconSize(size);
}

bool ActionBar::GetShowCaptions() const
{
    // Every style but icon only counts as showing captions, though SetShowCaptions itself sets
    // just two styles.
    return ToolBar() && ToolBar()->toolButtonStyle() != Qt::ToolButtonIconOnly;
}

void ActionBar::SetShowCaptions(bool show)
{
    if (ToolBar())
        ToolBar()->setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

} // namespace kib
