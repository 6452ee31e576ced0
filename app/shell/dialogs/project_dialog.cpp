/*
 * Lets the user enter the properties of a project, either the one given as input or a new one made
 * for the purpose. DoIt prepares the project, copies it into the form, runs the dialog and writes
 * the fields back after OK. The folder rows all come from one table, which serves to build, fill
 * and store them. A new project reaches the output only after OK and is dropped otherwise.
 */
#include "app/shell/dialogs/project_dialog.h"

#include "app/gis/project/project.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kib {

namespace {

const QString kNewProjectName = "Nový projekt";

// Ties an edit field, found by its object name, to the project member that it shows.
struct FolderField {
    const char* name;
    const char* label;
    QString TZARNOLHCProject::*folder;
};

// Each import folder stands before its export folder. Fill relies on this: setting the import
// field may carry the export field along, and the export folder's own value then overwrites it.
const FolderField kFolderFields[] = {
    {"ed_ExternalData", "Datová složka pro import/export:", &TZARNOLHCProject::FExternalDataDirectory},
    {"ed_ExportData", "Složka pro export (je-li odlišná):", &TZARNOLHCProject::FExportDataDirectory},
    {"ed_ParcelData", "Složka pro Import/export Parcel:", &TZARNOLHCProject::FExternalParcelDirectory},
    {"ed_ExportParcel", "Složka pro export Parcel:", &TZARNOLHCProject::FExportParcelDirectory},
    {"ed_Data", "Složka projektu:", &TZARNOLHCProject::FDataDirectory},
};

/// The export folder follows the import folder for as long as the two are the same.
void LetFollow(QLineEdit* importField, QLineEdit* exportField)
{
    // The lambda remembers the import text from before the change. If both fields hold "C:\a" and
    // the import becomes "C:\b", the export changes too; an export of "D:\x" stays. The old text
    // is replaced in either case.
    QObject::connect(importField, &QLineEdit::textChanged, exportField,
                     [exportField, before = QString()](const QString& text) mutable {
                         if (SameText(exportField->text(), std::exchange(before, text)))
                             exportField->setText(text);
                     });
}

// Tries the bare name, then 1, 2 and so on: if "Nový projekt.ZPR" and "Nový projekt1.ZPR" exist,
// the result is "Nový projekt2", without the extension.
QString UnusedProjectName(const QString& folder)
{
    QString name = kNewProjectName;
    for (int number = 1; FileExists(JoinPath(folder, name + ".ZPR")); ++number)
        name = kNewProjectName + QString::number(number);
    return name;
}

class TLHCProjectDialog_Form : public TZarnoDialog_Form {
public:
    TLHCProjectDialog_Form()
    {
        setMinimumWidth(560);
        ed_Name->setObjectName("ed_Name");
        // Tab would otherwise be typed into the comment instead of moving to the next field.
        m_Comment->setTabChangesFocus(true);
        m_Comment->setMaximumHeight(80);
        auto* rows = new QFormLayout(Client);
        rows->addRow("Název projektu:", ed_Name);
        rows->addRow("Autor:", ed_Author);
        rows->addRow("komentář:", m_Comment);
        for (const FolderField& field : kFolderFields) {
            auto* edit = new QLineEdit;
            edit->setObjectName(field.name);
            rows->addRow(field.label, FolderRow(edit));
        }
        LetFollow(Edit("ed_ExternalData"), Edit("ed_ExportData"));
        LetFollow(Edit("ed_ParcelData"), Edit("ed_ExportParcel"));
    }

    void Fill(const TZARNOLHCProject& project, bool isNew)
    {
        setWindowTitle(isNew ? kNewProjectName : "Vlastnosti projektu: " + project.GetName());
        ed_Name->setText(project.GetName());
        ed_Author->setText(project.FAuthor);
        m_Comment->setPlainText(project.FComment);
        for (const FolderField& field : kFolderFields)
            Edit(field.name)->setText(project.*field.folder);
        // Name and project folder can be chosen for a new project only; StoreTo writes them back
        // unchanged for an existing one.
        ed_Name->setEnabled(isNew);
        // Disabling the parent takes in whatever shares the row with the edit field.
        Edit("ed_Data")->parentWidget()->setEnabled(isNew);
        (isNew ? ed_Name : ed_Author)->setFocus();
        ed_Name->selectAll();
    }

    void StoreTo(TZARNOLHCProject& project) const
    {
        project.SetName(ed_Name->text());
        project.FAuthor = ed_Author->text();
        project.FComment = m_Comment->toPlainText();
        for (const FolderField& field : kFolderFields)
            project.*field.folder = Edit(field.name)->text();
    }

protected:
    bool CanAccept() override
    {
        // The name of an existing project is locked and therefore not checked.
        const bool fit = !ed_Name->isEnabled() || IsPlainFileName(ed_Name->text().trimmed());
        if (!fit)
            ShowWarning("Název projektu nesmí být prázdný ani obsahovat znaky \\ / :");
        return fit;
    }

private:
    // Finds a field by the object name set in the constructor, so a name used here must match one
    // given there.
    QLineEdit* Edit(const char* name) const { return findChild<QLineEdit*>(name); }

    QLineEdit* ed_Name = new QLineEdit;
    QLineEdit* ed_Author = new QLineEdit;
    QPlainTextEdit* m_Comment = new QPlainTextEdit;
};

} // namespace

KIB_PUBLISH(TLHCProjectDialog, "t_LHCProjectDialog")
{
    p.Field("NewProject", &Self::FNewProject);
    p.Field("ProjectDirectory", &Self::FProjectDirectory);
}

KIB_PUBLISH(TLHCProjectManager, "t_LHCProjectManager") {}

void TLHCProjectDialog::CreateForm()
{
    SetForm(new TLHCProjectDialog_Form);
}

void TLHCProjectDialog::DoIt()
{
    // Cleared first, so that a cancelled dialog leaves no output from an earlier run.
    SetOutput(nullptr);
    Ref<TZARNOLHCProject> project = As<TZARNOLHCProject>(GetInput());
    // Owns a new project until OK; on any other result it goes away with this variable.
    Owned<TZARNOLHCProject> fresh;
    FNewProject = !project;
    if (FNewProject) {
        fresh = New<TZARNOLHCProject>();
        fresh->SetName(UnusedProjectName(FProjectDirectory));
        fresh->FDataDirectory = FProjectDirectory;
        project = fresh.Get();
    }
    // An empty export folder is shown as equal to the import folder, which also makes the two
    // fields follow each other in the form.
    if (project->FExportDataDirectory.isEmpty())
        project->FExportDataDirectory = project->FExternalDataDirectory;
    if (project->FExportParcelDirectory.isEmpty())
        project->FExportParcelDirectory = project->FExternalParcelDirectory;

    // The cast relies on CreateForm, which sets a form of this type.
    auto& form = static_cast<TLHCProjectDialog_Form&>(*aForm());
    form.Fill(*project, FNewProject);
    Inherited::DoIt();
    // The project is tested again because it may have been freed while the dialog was open.
    if (FResult != mrOk || !project)
        return;
    form.StoreTo(*project);
    // Remembered as the folder in which the next new project is proposed.
    FProjectDirectory = project->FDataDirectory;
    // Release passes the new project out of fresh, which would otherwise free it on return.
    SetOutput(FNewProject ? fresh.Release() : project.Get());
}

} // namespace kib
