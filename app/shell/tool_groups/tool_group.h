#pragma once

#include "app/shell/forms/control_tool.h"
#include "app/shell/tool_groups/action_bar.h"

namespace kib {

class TExtendedZARNO_Form;

/// A tool bar of a window, with a button for each of its tools and room for its frames. A button selects
/// its tool. Whatever the tools post to their owners goes on to the window.
class TExtendedToolGroup : public TControlTool {
    KIB_CLASS(TExtendedToolGroup, TControlTool)

public:
    void Create() override;

    /// Makes the tool bar, at the top of the form.
    virtual void SetexForm(TExtendedZARNO_Form* form);
    ActionBar& Bar() { return bar_; }

    /// Shares the tools of a task, and gives each a button.
    virtual void AddToolsByModel(TTool* task);
    virtual void AddToolByModel(TTool& tool);
    /// Drops the buttons and lets go of the tools.
    void MakeEmpty();

    void SetAlign(TAlign align) override;
    void CreateSelfByModel() override;
    /// A model named "." or "|" stands for a separator.
    TTool* CreateToolByModel(TToolModel* model) override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;

    /// Only kept: buttons that do not fit go into a menu at the end of the bar.
    bool FWrapable = true;

protected:
    void UseBar(TExtendedZARNO_Form& form, QWidget* bar);

private:
    QPointer<QWidget> FexForm;
    ActionBar bar_;
};

/// The group whose bar is the window's menu bar.
class TMenuGroup : public TExtendedToolGroup {
    KIB_CLASS(TMenuGroup, TExtendedToolGroup)

public:
    void SetexForm(TExtendedZARNO_Form* form) override;
};

} // namespace kib
