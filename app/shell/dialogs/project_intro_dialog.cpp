/*
 * Offers three radio choices and two linked check boxes, and turns the checked radio button into
 * the dialog's result. DoIt lets the base class run the form first and replaces only mrOk with one
 * of the project codes, so a cancelled dialog keeps its own result. The getters and setters work
 * directly on the form's controls, so the form must exist when they are called.
 */
#include "app/shell/dialogs/project_intro_dialog.h"

#include "kernel/reflection/publisher.h"
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QRadioButton>

namespace kib {

class TProjectIntroDialog_Form : public TZarnoDialog_Form {
public:
    TProjectIntroDialog_Form()
    {
        setWindowTitle("Úvodní dialog projektů");
        SetWidgetValue(this, "FormStyle", "fsStayOnTop");
        setMinimumWidth(420);
        r_NewProject->setChecked(true);
        // Disabled until SetLastProjectName gets a name, so the user cannot pick it while there is
        // no project to open.
        r_OpenLastProject->setEnabled(false);
        l_LastProject->setIndent(24);
        LinkIntroChoices(*c_AutoLastProject, *c_DontViewDialog);

        auto* column = new QVBoxLayout(Client);
        // The layout makes Client the common parent of the radio buttons, and Qt keeps only one of
        // such siblings checked.
        for (QWidget* control :
             std::initializer_list<QWidget*>{r_NewProject, r_OpenProject, r_OpenLastProject, l_LastProject,
                                             c_AutoLastProject, c_DontViewDialog})
            column->addWidget(control);
    }

    QRadioButton* r_NewProject = new QRadioButton("Vytvořit nový projekt");
    QRadioButton* r_OpenProject = new QRadioButton("Otevřít existující projekt");
    QRadioButton* r_OpenLastProject = new QRadioButton("Otevřít poslední projekt:");
    QLabel* l_LastProject = PlainLabel();
    QCheckBox* c_AutoLastProject = new QCheckBox("Automaticky otevírat poslední projekt");
    QCheckBox* c_DontViewDialog = new QCheckBox("Tento dialog si napříště strčit za klobouk");
};

KIB_PUBLISH(TProjectIntroDialog, "t_ProjectIntroDialog")
{
    p.Command("LastProjectName", &Self::SetLastProjectName);
    p.Property("OpenLastProject", &Self::GetOpenLastProject, &Self::SetOpenLastProject);
    p.Computed("DontViewDialog", &Self::GetDontViewDialog);
}

void TProjectIntroDialog::CreateForm()
{
    SetForm(new TProjectIntroDialog_Form);
}

TProjectIntroDialog_Form& TProjectIntroDialog::Form() const
{
    return static_cast<TProjectIntroDialog_Form&>(*aForm());
}

void TProjectIntroDialog::DoIt()
{
    Inherited::DoIt();
    if (FResult != mrOk)
        return;
    // With FDontShowForm the base answers mrOk at once, and the button checked in the constructor
    // then gives kNewProject, 4.
    if (Form().r_NewProject->isChecked())
        FResult = kNewProject;
    else
        FResult = Form().r_OpenProject->isChecked() ? kOpenProject : kOpenLastProject;
}

void TProjectIntroDialog::SetLastProjectName(const QString& name)
{
    // An empty name changes nothing: a choice made available earlier stays available.
    if (name.isEmpty())
        return;
    Form().r_OpenLastProject->setEnabled(true);
    Form().l_LastProject->setText(name);
}

bool TProjectIntroDialog::GetOpenLastProject() const
{
    return Form().c_AutoLastProject->isChecked();
}

void TProjectIntroDialog::SetOpenLastProject(bool open)
{
    Form().c_AutoLastProject->setChecked(open);
}

bool TProjectIntroDialog::GetDontViewDialog() const
{
    return Form().c_DontViewDialog->isChecked();
}

void LinkIntroChoices(QCheckBox& openLastProject, QCheckBox& dontViewDialog)
{
    // Ticking the first box ticks the second, and clearing the second clears the first. Qt emits
    // toggled only when the state really changes, so the two connections cannot call each other
    // without end.
    QObject::connect(&openLastProject, &QCheckBox::toggled, &dontViewDialog, [&dontViewDialog](bool on) {
        if (on)
            dontViewDialog.setChecked(true);
    });
    QObject::connect(&dontViewDialog, &QCheckBox::toggled, &openLastProject, [&openLastProject](bool on) {
        if (!on)
            openLastProject.setChecked(false);
    });
}

} // namespace kib
