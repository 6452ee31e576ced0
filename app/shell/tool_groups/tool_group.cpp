/*
 * Ties the tools of a window's bars to their buttons. A group first gets its bar through
 * SetexForm, either a new tool bar or the form's menu bar; then tools arrive, made from a model or
 * shared from a task, and most get an action on that bar. A press is posted to the owners as
 * tm_ToolSelected, so the choice of tool is made there and not in the group.
 */
#include "app/shell/tool_groups/tool_group.h"

#include "app/shell/forms/zarno_frame.h"
#include "app/shell/tool_groups/extended_form_tool.h"
#include "kernel/models/element_model.h"
#include "platform/core/prompt.h"

#include <QMenuBar>

namespace kib {

namespace {

/// Has no edges of its own, so that neighbouring bars read as one.
class PlainToolBar : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // One that can be moved must show its grip.
        if (isMovable())
            QToolBar::paintEvent(event);
    }
};

QToolBar* NewToolBar(const QString& groupName, QWidget& form)
{
    auto* bar = new PlainToolBar(&form);
    bar->setObjectName("tb_" + groupName);
    bar->setMovable(false);
    bar->setIconSize({24, 24});
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    // The bar is also the context object, so the connection ends with it. A click beside the
    // buttons, or on an action that is not a TToolAction, casts to null and shows nothing.
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [bar](QPoint position) {
        if (const auto* action = dynamic_cast<TToolAction*>(bar->actionAt(position)))
            ShowMessage("Hint: " + action->GetHint());
    });
    return bar;
}

} // namespace

KIB_PUBLISH(TExtendedToolGroup, "t_ExtendedFormTool")
{
    PublishActionBar(p);
    p.Field("Wrapable", &Self::FWrapable);
    p.Property(
        "AutoDock", [](Self& group) { return group.bar_.ToolBar() && group.bar_.ToolBar()->isMovable(); },
        [](Self& group, bool movable) {
            if (QToolBar* bar = group.bar_.ToolBar())
                bar->setMovable(movable);
        });
    p.Command("NewSeparator", [](Self& group, const QString& kind) { group.bar_.NewSeparator(kind == "|"); });
    detail::PublishActual<QAction>(
        p, "ActualShortCut", QString(), [](QAction& action) { return action.shortcut().toString(); },
        [](QAction& action, const QString& keys) { action.setShortcut(keys); });
    // Writing this property empties the group whatever value is given, false included.
    p.Property("Empty", &Self::NoTools, [](Self& group, bool) { group.MakeEmpty(); }).Public().NotStored();
}

KIB_PUBLISH(TMenuGroup, "t_ExtendedFormTool") {}

void TExtendedToolGroup::Create()
{
    Inherited::Create();
    FActiveToolIndex = -1;
    bar_.OnToolAction = [group = Ref<Self>(this)](TToolAction& action) {
        if (group)
            group->PostMsgToOwners(tm_ToolSelected, action.GetTool());
    };
}

// Both kinds of group take their bar here. FexForm is set nowhere else, so SetAlign may cast it
// back to TExtendedZARNO_Form.
void TExtendedToolGroup::UseBar(TExtendedZARNO_Form& form, QWidget* bar)
{
    FexForm = &form;
    SetControl(bar);
    bar_.Attach(bar);
}

void TExtendedToolGroup::SetexForm(TExtendedZARNO_Form* form)
{
    if (!form)
        return;
    // The bar's object name is built from the group's name at this moment: a group "Main" gets
    // "tb_Main". UseBar must come before docking, which asks bar_ for the tool bar.
    UseBar(*form, NewToolBar(GetName(), *form));
    form->DockToolBar(*bar_.ToolBar(), TAlign::alTop);
}

void TMenuGroup::SetexForm(TExtendedZARNO_Form* form)
{
    if (form)
        UseBar(*form, form->MenuBar);
}

void TExtendedToolGroup::SetAlign(TAlign align)
{
    if (align == GetAlign())
        return;
    // Before a form and a tool bar are there, only the inherited alignment changes.
    if (FexForm && bar_.ToolBar())
        static_cast<TExtendedZARNO_Form&>(*FexForm).DockToolBar(*bar_.ToolBar(), align);
    Inherited::SetAlign(align);
}

void TExtendedToolGroup::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
        return;
    Inherited::CreateSelfByModel();
    bar_.AddImagesOf(*model);
    if (Control())
        Control()->setWindowTitle(model->FAlias);
}

TTool* TExtendedToolGroup::CreateToolByModel(TToolModel* model)
{
    if (model && (model->GetName() == "." || model->GetName() == "|")) {
        bar_.NewSeparator(model->GetName() == "|");
        return nullptr;
    }
    TTool* tool = Inherited::CreateToolByModel(model);
    // A frame gets the device of the window around it instead of a button, and a TControlTool gets
    // no button either.
    if (auto* frame = As<TZarnoFrame>(tool)) {
        if (auto* window = FindClassInOwners<TExtendedFormTool>())
            frame->SetDevice(window->GetDevice());
    } else if (tool && !Is<TControlTool>(tool)) {
        bar_.NewToolAction(*tool, *model);
    }
    return tool;
}

void TExtendedToolGroup::AddToolsByModel(TTool* task)
{
    // Only a TTechnology that has tools and a model of its own is taken; for anything else the bar
    // stays as it is. Its images are added before the buttons are made.
    auto* technology = As<TTechnology>(task);
    if (!technology || technology->NoTools() || !technology->GetSelfModel())
        return;
    bar_.AddImagesOf(*technology->GetSelfModel());
    for (TTool* tool : technology->ToolList())
        AddToolByModel(*tool);
}

void TExtendedToolGroup::AddToolByModel(TTool& tool)
{
    AddTool(&tool);
    // A tool without a model still joins the group, but has neither button nor shortcut.
    const TToolModel* model = tool.GetSelfModel();
    if (TToolAction* action = model ? bar_.NewToolAction(tool, *model) : nullptr)
        action->setShortcut(model->FShortCut);
}

void TExtendedToolGroup::MakeEmpty()
{
    // The buttons go before the tools that they refer to, and the index is reset last so that it
    // points at no tool that has gone.
    bar_.Clear();
    GetTools()->FreeAll();
    SetActiveToolIndex(-1);
}

void TExtendedToolGroup::HandleMessage(TZarnoMessage& message, bool& handled)
{
    OwnersHandleMessage(message, handled);
}

} // namespace kib
