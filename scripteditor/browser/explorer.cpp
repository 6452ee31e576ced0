/*
 * Opens a browser window on the tool's input and publishes the window's place, size and title as
 * properties of the tool. The form is made by the first call that needs it, be it DoIt or the
 * reading of a property. The tool takes it down in Destroy.
 */
#include "scripteditor/browser/explorer.h"

#include "kernel/reflection/publisher.h"
#include "platform/widgets/modal.h"
#include "scripteditor/browser/explorer_form.h"

namespace kib {

KIB_PUBLISH(TExplorer, "T_Explor")
{
    // The setters change one number and pass the other back: setting Left to 50 on a form at y 20
    // calls move(50, 20).
    const auto bound = [&p](const char* name, int (QWidget::*get)() const, void (*set)(QWidget&, int)) {
        p.Property(
            name, [get](Self& tool) { return (tool.GetForm()->*get)(); },
            [set](Self& tool, int value) { set(*tool.GetForm(), value); });
    };
    p.Computed("Form", &Self::GetForm);
    p.Field("Modal", &Self::FModal);
    bound("Left", &QWidget::x, [](QWidget& form, int x) { form.move(x, form.y()); });
    bound("Top", &QWidget::y, [](QWidget& form, int y) { form.move(form.x(), y); });
    bound("Width", &QWidget::width, [](QWidget& form, int width) { form.resize(width, form.height()); });
    bound("Height", &QWidget::height, [](QWidget& form, int height) { form.resize(form.width(), height); });
    p.Property(
        "Caption", [](Self& tool) { return tool.GetForm()->windowTitle(); },
        [](Self& tool, const QString& caption) { tool.GetForm()->setWindowTitle(caption); });
    p.Field("ShowOwners", &Self::FShowOwners);
    p.Field("DontShowList", &Self::FDontShowList);
    p.Property("Corb", &Self::GetCorb, &Self::SetCorb).Public();
    p.Field("MasterTool", &Self::FMasterTool).Public();
    p.Field("RealWorld", &Self::FRealWorld).Public();
}

void TExplorer::DoIt()
{
    if (!FInput)
        return;
    if (!FRealWorld)
        FRealWorld = WorldOf(this) ? WorldOf(this) : World();
    // The settings come before SetModel: the new root node asks ShowOwners whether it can be
    // expanded, and its picture is looked up through RealWorld.
    TExplorerForm& form = *GetForm();
    form.RealWorld = FRealWorld;
    form.TreeView->ShowOwners = FShowOwners;
    form.SetDontShowList(FDontShowList);
    form.SetModel(*FInput);
    if (FModal)
        RunModal(form);
    else
        form.show();
}

TExplorerForm* TExplorer::GetForm()
{
    if (!FForm)
        FForm = new TExplorerForm(*this);
    return FForm;
}

TNameEntity* TExplorer::GetCorb()
{
    if (!FCorb)
        FCorb = AddNamed<TNameEntity>("Kýbl na odpadky");
    return FCorb;
}

// Frees the former one unless the same is set again. After null, the next GetCorb makes a new one.
void TExplorer::SetCorb(TNameEntity* corb)
{
    if (FCorb && FCorb != corb)
        FreeElement(FCorb);
    FCorb = corb;
}

void TExplorer::Destroy()
{
    if (FForm) {
        FForm->hide();
        // Deleted from the event loop, so that a handler of the form that is still running can
        // finish.
        FForm->deleteLater();
    }
    Inherited::Destroy();
}

} // namespace kib
