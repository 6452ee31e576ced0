#pragma once

#include "app/shell/forms/form_tool.h"
#include "app/shell/tool_groups/action_bar.h"
#include "kernel/models/inheritance_model.h"

namespace kib {

/// Names the tasks that go with a class.
class TTaskModel : public TInheritanceModel {
    KIB_CLASS(TTaskModel, TInheritanceModel)
};

class TTaskModelEntity : public TInheritanceModelEntity {
    KIB_CLASS(TTaskModelEntity, TInheritanceModelEntity)

protected:
    const ClassInfo& GetItemClass() const override { return TTaskModel::StaticClass(); }
};

/// Relays a message among its members, until one handles it. The sender is left out.
class TGroup : public TOwnerEntity {
    KIB_CLASS(TGroup, TOwnerEntity)

public:
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
};

/// A small window with a button for each of its tools, which are whole sets of tasks. A press hands that set
/// to the owners, as the tasks that they are to offer.
class TTaskForm : public TFormTool {
    KIB_CLASS(TTaskForm, TFormTool)

public:
    ActionBar& Bar() { return bar_; }

    void CreateSelfByModel() override;
    TTool* CreateToolByModel(TToolModel* model) override;

protected:
    void CreateForm() override;

private:
    void ActionExecute(TToolAction& action);

    ActionBar bar_;
};

} // namespace kib
