/*
 * Gives each tool of a small window a button, and turns a press into a change of the active tool.
 * Buttons are added as tools are made from the form's model; a press reaches ActionExecute through
 * the bar's callback, which takes down the previous tool, sets up the new one and posts it to the
 * owners. The group's message relay is independent of this.
 */
#include "app/shell/tool_groups/task_form.h"

#include "kernel/models/element_model.h"
#include "kernel/values/list_elements.h"

namespace kib {

KIB_PUBLISH(TTaskModel, "e_TaskModel")
{
    p.Computed("Tasks", [](Self& model) { return model.NamedPart<TStringListElement>("TASKS"); });
}

KIB_PUBLISH(TTaskModelEntity, "e_TaskModel")
{
    p.Computed("ActualTaskModel", [](Self& models) { return As<TTaskModel>(models.GetActualItem()); });
}

KIB_PUBLISH(TGroup, "e_Group") {}

void TGroup::HandleMessage(TZarnoMessage& message, bool& handled)
{
    handled = false;
    // The loop still visits the remaining members once one has handled the message; the test on
    // `handled` is what passes them over.
    ForEach([&](TElement& member) {
        if (!handled && &member != message.FSender)
            member.HandleMessage(message, handled);
    });
}

KIB_PUBLISH(TTaskForm, "t_TaskForm")
{
    PublishActionBar(p);
}

void TTaskForm::CreateForm()
{
    SetForm(new TZARNOForm);
    SetCaption("KIB");
    auto* toolBar = new QToolBar;
    auto* layout = new QVBoxLayout(aForm());
    layout->setContentsMargins({});
    layout->addWidget(toolBar);

    FActiveToolIndex = -1;
    bar_.Attach(toolBar);
    bar_.OnToolAction = [form = Ref<Self>(this)](TToolAction& action) {
        if (form)
            form->ActionExecute(action);
    };
}

void TTaskForm::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
        return;
    Inherited::CreateSelfByModel();
    bar_.AddImagesOf(*model);
    // With no current action, the first press counts as a change, whichever button it is.
    bar_.Actual = nullptr;
}

TTool* TTaskForm::CreateToolByModel(TToolModel* model)
{
    TTool* tool = Inherited::CreateToolByModel(model);
    if (TToolAction* action = tool ? bar_.NewToolAction(*tool, *model) : nullptr)
        action->setObjectName("Action_" + tool->GetName());
    return tool;
}

void TTaskForm::ActionExecute(TToolAction& action)
{
    bar_.CheckOnly(&action);
    // The exchange stores the new action and yields the old one, so a second press on the same
    // button only keeps it down.
    if (std::exchange(bar_.Actual, &action) == &action)
        return;

    if (TTool* previous = GetActiveTool()) {
        if (previous->FDynamicTool)
            previous->DestroyDynamicPart();
        if (auto* interactive = As<TInterfaceTool>(previous))
            interactive->On_DeActivate();
    }
    TTool* tool = action.GetTool();
    if (tool && tool->FDynamicTool)
        tool->CreateDynamicPart();
    SetActiveTool(tool);
    if (auto* interactive = As<TInterfaceTool>(tool))
        interactive->On_Activate();
    PostMsgToOwners(tm_ExternalTaskSelected, tool);
}

} // namespace kib
