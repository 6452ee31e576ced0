#pragma once

#include "app/shell/tool_groups/actions.h"
#include "kernel/reflection/publisher.h"

#include <QPointer>
#include <QToolBar>

namespace kib {

class TToolModel;

/// The actions and the images behind a row of buttons, as a tool group or a task form keeps them. Scripts
/// address one action at a time, the actual one. Without a bar nothing can be added.
class ActionBar {
public:
    /// A tool bar or a menu bar. It owns the actions.
    void Attach(QWidget* bar) { bar_ = bar; }
    /// Null for a menu bar.
    QToolBar* ToolBar() const { return qobject_cast<QToolBar*>(bar_); }

    /// In the order of their addition.
    std::vector<TZarnoAction*> Actions() const;
    TToolAction* FindActionByTool(const TTool* tool) const;
    /// Blind to case.
    TZarnoAction* FindActionName(const QString& name) const;

    /// These make the new action the actual one.
    TToolAction* NewToolAction();
    TScriptAction* NewScriptAction();
    /// With the caption, the hint and the image that the model gives.
    TToolAction* NewToolAction(TTool& tool, const TToolModel& model);
    void NewSeparator(bool divider);

    /// The path counts from the root folder. In a bitmap the colour of the top left pixel is transparent. A
    /// file that cannot be read still takes its index.
    void NewImage(const QString& path);
    void AddImagesOf(TToolModel& model);
    void SetImageIndex(TZarnoAction& action, int index) const;

    /// Presses the button of that action, if any, and releases the others.
    void CheckOnly(const QAction* checked) const;
    /// Removes all actions, separators and images.
    void Clear();

    bool GetFlat() const { return flat_; }
    void SetFlat(bool flat);
    /// The least size of a button; 0 leaves it to the image.
    QSize GetButtonSize() const { return buttonSize_; }
    void SetButtonSize(QSize size);
    QSize GetImageSize() const;
    void SetImageSize(QSize size);
    bool GetShowCaptions() const;
    void SetShowCaptions(bool show);

    QPointer<TZarnoAction> Actual;
    /// What a tool action does when it is executed.
    std::function<void(TToolAction&)> OnToolAction;
    /// Each button goes before those that are there.
    bool NewestFirst = false;

private:
    void Insert(QAction* action);
    void Add(TZarnoAction* action);
    void StyleButtons() const;

    QPointer<QWidget> bar_;
    QList<QPointer<QAction>> items_;
    QList<QIcon> images_;
    QSize buttonSize_{0, 0};
    bool flat_ = true;
};

namespace detail {

/// A property of the actual action, if that is an Action; any other reads as `none` and ignores writes.
template <class Action, class Tool, class V, class Get, class Set>
void PublishActual(Publisher<Tool>& p, const char* name, V none, Get get, Set set)
{
    const auto actual = [](Tool& tool) { return dynamic_cast<Action*>(tool.Bar().Actual.data()); };
    p.Property(
         name, [=](Tool& tool) -> V { return actual(tool) ? std::invoke(get, *actual(tool)) : none; },
         [=](Tool& tool, const V& value) {
             if (Action* action = actual(tool))
                 std::invoke(set, *action, value);
         })
        .NotStored();
}

template <class Tool>
void PublishBarSize(Publisher<Tool>& p, const QString& name, QSize (ActionBar::*get)() const,
                    void (ActionBar::*set)(QSize))
{
    p.Property(
        name + "Height", [get](Tool& tool) { return (tool.Bar().*get)().height(); },
        [get, set](Tool& tool, int height) {
            (tool.Bar().*set)({(tool.Bar().*get)().width(), height});
        });
    p.Property(
        name + "Width", [get](Tool& tool) { return (tool.Bar().*get)().width(); },
        [get, set](Tool& tool, int width) {
            (tool.Bar().*set)({width, (tool.Bar().*get)().height()});
        });
}

} // namespace detail

/// The properties by which scripts fill the bar of a tool that has `ActionBar& Bar()`.
template <class Tool>
void PublishActionBar(Publisher<Tool>& p)
{
    using namespace detail;
    p.Property(
        "Flat", [](Tool& tool) { return tool.Bar().GetFlat(); },
        [](Tool& tool, bool flat) { tool.Bar().SetFlat(flat); });
    p.Property(
        "ShowCaptions", [](Tool& tool) { return tool.Bar().GetShowCaptions(); },
        [](Tool& tool, bool show) { tool.Bar().SetShowCaptions(show); });
    PublishBarSize(p, "Button", &ActionBar::GetButtonSize, &ActionBar::SetButtonSize);
    PublishBarSize(p, "Image", &ActionBar::GetImageSize, &ActionBar::SetImageSize);

    p.Command("NewImage", [](Tool& tool, const QString& path) { tool.Bar().NewImage(path); });
    p.Command("NewToolAction", [](Tool& tool, const QString&) { tool.Bar().NewToolAction(); });
    p.Command("NewScriptAction", [](Tool& tool, const QString&) { tool.Bar().NewScriptAction(); });
    p.Command("FindActionName",
              [](Tool& tool, const QString& name) { tool.Bar().Actual = tool.Bar().FindActionName(name); });

    PublishActual<QAction>(p, "ActualVisible", false, &QAction::isVisible, &QAction::setVisible);
    PublishActual<TScriptAction>(p, "ActualScript", QString(), &TScriptAction::FScript,
                                 [](TScriptAction& action, const QString& path) { action.FScript = path; });
    PublishActual<TToolAction>(p, "ActualTool", static_cast<TTool*>(nullptr), &TToolAction::GetTool,
                               &TToolAction::SetTool);
    p.Property(
         "ActualImageIndex",
         [](Tool& tool) { return tool.Bar().Actual ? tool.Bar().Actual->FImageIndex : -1; },
         [](Tool& tool, int index) {
             if (tool.Bar().Actual)
                 tool.Bar().SetImageIndex(*tool.Bar().Actual, index);
         })
        .NotStored();
    // It reads as the action's name.
    PublishActual<QAction>(p, "ActualCaption", QString(), &QAction::objectName, &QAction::setText);
    PublishActual<TZarnoAction>(p, "ActualHint", QString(), &TZarnoAction::GetHint, &TZarnoAction::SetHint);
}

} // namespace kib
