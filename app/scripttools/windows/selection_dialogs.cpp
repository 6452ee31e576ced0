// The tools with which a script lets the user choose a folder or files. A host may answer in the user's
// stead.

#include "app/scripttools/tool_library.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

namespace kib::scripttools {
namespace {

/// A tree of the drives and their folders, in which a new folder can be made.
class Tf_SelectDir : public QDialog {
public:
    // Opens on the given folder, or on the current directory if none is given.
    explicit Tf_SelectDir(const QString& start)
    {
        setWindowTitle("Výběr složky");
        setWindowFlag(Qt::WindowStaysOnTopHint);
        resize(440, 380);
        LayOut();
        // Lets through folders and drives but no files.
        folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        folders_->setRootPath({});
        tree_->setModel(folders_);
        tree_->setHeaderHidden(true);
        // Leaves just the name column; the file system model's further columns hold details such
        // as size and date.
        for (int column = 1; column < folders_->columnCount(); ++column)
            tree_->hideColumn(column);
        // Has to come after setModel, which creates the selection model, and before
        // setCurrentIndex, so that the status line shows the start folder from the beginning.
        connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { status_->setText(Directory()); });
        tree_->setCurrentIndex(
            folders_->index(start.isEmpty() ? QDir::currentPath() : ExpandFileName(start)));
        // Going back to the tree abandons the entry of a new folder. The signal belongs to the
        // application, and having the dialog as context ends the connection with it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focused) {
            if (focused == tree_)
                ShowNewFolderEdit(false);
        });
        ShowNewFolderEdit(false);
    }

    // The path of the tree's current folder. It can still be read after the dialog has closed, as
    // DoIt does.
    QString Directory() const { return folders_->filePath(tree_->currentIndex()); }

private:
    void LayOut()
    {
        auto* newFolder = new QPushButton("Nový adr.");
        auto* cancel = new QPushButton("Storno");
        connect(newFolder, &QPushButton::clicked, this, [this] { ShowNewFolderEdit(true); });
        connect(b_NDOK, &QPushButton::clicked, this, [this] { MakeFolder(); });
        connect(b_OK, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

        auto* panel = new QVBoxLayout;
        for (auto* control : std::initializer_list<QWidget*>{b_OK, cancel, newFolder, ed_NewDir, b_NDOK})
            panel->addWidget(control);
        panel->addStretch();
        auto* layout = new QGridLayout(this);
        layout->addWidget(tree_, 0, 0);
        layout->addLayout(panel, 0, 1);
        layout->addWidget(status_, 1, 0, 1, 2);
        layout->setColumnStretch(0, 1);
    }

    // Also moves the default button: while the name field is shown Enter makes the folder,
    // otherwise it accepts the dialog.
    void ShowNewFolderEdit(bool shown)
    {
        ed_NewDir->clear();
        ed_NewDir->setVisible(shown);
        b_NDOK->setVisible(shown);
        (shown ? b_NDOK : b_OK)->setDefault(true);
        if (shown)
            ed_NewDir->setFocus();
    }

    void MakeFolder()
    {
        const QString name = ed_NewDir->text();
        if (name.isEmpty())
            return;
        // The name is checked first, so mkdir is not tried with one that is no plain file name. It
        // returns an invalid index when the folder cannot be made, and both cases end in the same
        // message. The parent stays current after a success, so OK returns the parent unless the
        // user picks the new folder.
        if (IsPlainFileName(name) && folders_->mkdir(tree_->currentIndex(), name).isValid())
            tree_->expand(tree_->currentIndex());
        else
            ShowMessage("Složku nelze vytvořit: " + JoinPath(Directory(), name));
        ShowNewFolderEdit(false);
    }

    // Has the dialog as its parent because no layout adopts a model; the widgets below get theirs
    // in LayOut.
    QFileSystemModel* folders_ = new QFileSystemModel(this);
    QTreeView* tree_ = new QTreeView;
    QLabel* status_ = PlainLabel();
    QLineEdit* ed_NewDir = new QLineEdit;
    QPushButton* b_NDOK = new QPushButton("Použít");
    QPushButton* b_OK = new QPushButton("OK");
};

class TSelectDirDialog : public TTool {
    KIB_CLASS(TSelectDirDialog, TTool)

public:
    void DoIt() override
    {
        // A handler set by the host replaces the dialog altogether, and its answer is the result.
        if (const auto* host = As<TOldMainTool>(MainTool()); host && host->On_SelectDirectory_Event) {
            FResult = host->On_SelectDirectory_Event(FCaption, {}, FDirectory);
            return;
        }
        // A folder that does not exist is dropped, and the dialog starts in the current directory
        // instead. If the user then cancels, the property stays empty.
        if (!DirectoryExists(FDirectory))
            FDirectory.clear();
        Tf_SelectDir dialog(FDirectory);
        if (!FCaption.isEmpty())
            dialog.setWindowTitle(FCaption);
        // Both must be above 0 to count, so with Left 200 and Top 0 the dialog is not moved.
        if (FLeft > 0 && FTop > 0)
            dialog.move(FLeft, FTop);
        FResult = RunModal(dialog) == QDialog::Accepted;
        if (FResult)
            FDirectory = dialog.Directory();
        // Kept after a cancel too, so the next run opens where the user left the dialog.
        FLeft = dialog.x();
        FTop = dialog.y();
    }

private:
    QString FDirectory;
    QString FCaption;
    int FLeft = 0;
    int FTop = 0;
    bool FResult = false;
};

KIB_PUBLISH(TSelectDirDialog, "F_seldir")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("Caption", &Self::FCaption);
    p.Field("Left", &Self::FLeft);
    p.Field("Top", &Self::FTop);
    p.Field("result", &Self::FResult);
}

class TSelectFileDialog : public TTool {
    KIB_CLASS(TSelectFileDialog, TTool)

public:
    void DoIt() override
    {
        // Reset first, so that a handler or dialog that throws cannot leave the success of an
        // earlier run behind.
        FResult = false;
        if (const auto* host = As<TOldMainTool>(MainTool()); host && host->On_SelectFile_Event) {
            FResult = host->On_SelectFile_Event(FCaption, FInitialDir, FFilter, FFileName);
            return;
        }
        // Emptied before the choice, so a cancelled dialog leaves an empty list, while FFileName
        // keeps its old value.
        GetFiles()->FreeAll();
        const QStringList chosen = Choose();
        for (const QString& file : chosen)
            GetFiles()->AddString(file);
        FResult = !chosen.isEmpty();
        if (FResult)
            FFileName = chosen.first();
    }

private:
    TStringListElement* GetFiles() { return NamedPart<TStringListElement>("FILES"); }

    QStringList Choose() const
    {
        // A file name with a path of its own is offered as it is, a bare one inside FInitialDir:
        // "a.txt" with "C:\data" becomes "C:\data\a.txt", while "D:\x\a.txt" stays.
        const QString offered =
            ExtractFilePath(FFileName).isEmpty() ? JoinPath(FInitialDir, FFileName) : FFileName;
        if (FMultiSelect)
            return ChooseFilesToOpen(FCaption, FFilter, offered);
        // A single choice becomes a list of one, and a cancel an empty list, so DoIt treats both
        // modes alike.
        const auto file = ChooseFileToOpen(FCaption, FFilter, offered);
        return file ? QStringList(*file) : QStringList();
    }

    QString FFilter;
    QString FInitialDir;
    QString FFileName;
    QString FCaption;
    bool FResult = false;
    bool FMultiSelect = false;
};

KIB_PUBLISH(TSelectFileDialog, "t_SelFil")
{
    p.Field("Filter", &Self::FFilter);
    p.Field("InitialDir", &Self::FInitialDir);
    p.Field("FileName", &Self::FFileName);
    p.Field("Caption", &Self::FCaption);
    p.Field("Result", &Self::FResult);
    p.Field("MultiSelect", &Self::FMultiSelect);
    // With several files chosen, this list holds them all and FileName just the first.
    p.Computed("Files", &Self::GetFiles);
}

} // namespace

void RegisterSelectionDialogs()
{
    RegisterZarnoClasses<TSelectDirDialog, TSelectFileDialog>();
}

} // namespace kib::scripttools
