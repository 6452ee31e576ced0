/*
 * A modal dialog in which the user picks the folder of a plan, or a file, from a folder tree, a
 * list of files and a grid of the sources used last. The tree, the grid, a typed path and a newly
 * made folder all end in ShowFolder, which sets folder_, and the answers are built from that. OK
 * first makes an empty plan in a folder made here, then notes the use and closes; an error on the
 * way keeps the dialog open. The functions at the end each run one dialog and turn its result into
 * a string.
 */
#include "app/storage/sources/source_dialog.h"

#include "app/queries/grid/element_grid.h"
#include "app/storage/sources/new_plans.h"
#include "app/storage/sources/source_list.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/input_form.h"
#include "platform/widgets/modal.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTreeView>

namespace kib {

// The constructor reads this to choose between the stored list and an empty one, and OKBtnClick
// reads it again before saving. It has to be set before the dialog is built.
bool PouzivatSeznamZdroju = true;

namespace {

// One shown column of the grid: a published property with its heading, width and alignment,
// centred unless the row says otherwise.
struct SourceColumn {
    const char* property;
    const char* title;
    int width;
    TPoziceTisku position = TPoziceTisku::uprostred;
};

// BuildGrid looks up each property by name and uses the column it finds, so each name must be one
// that TZdroje publishes.
constexpr SourceColumn kSourceColumns[] = {{"LHC_KOD", "LHC_KOD", 60},
                                           {"LHC_NAZ", "LHC_NAZ", 140},
                                           {"ZDROJ_ADR", "Adresář zdroje dat LHC", 511, TPoziceTisku::naLevo},
                                           {"SDateTime", "Poslední přihlášení", 140}};

// Borrows the general question form and blanks or hides what is not needed. An unconfirmed form
// gives nullopt, while a name of blanks alone gives an empty string, so the caller tests for both.
std::optional<QString> AskForFolderName(QWidget* parent)
{
    TFdotazZad form(parent);
    form.setWindowTitle("Vyhledání řetězce");
    form.Label1->setText("Zadej název nového adresáře:");
    for (QLabel* label : {form.Label2, form.Label3, form.Label4})
        label->clear();
    form.Edit2->hide();
    form.CheckBox1->hide();
    form.Edit1->setText("zdroj");
    RunModal(form);
    return form.odpoved ? std::optional(form.Edit1->text().trimmed()) : std::nullopt;
}

/// Answers whether a choice was made.
bool Run(TS_VyhlSoub1& dialog, const QString& start, const QString& caption, const QString& mask,
         TUkazstGrmZdr sources)
{
    dialog.setWindowTitle(caption);
    // The mask goes in before the folder, so that SetFolder lists the files by it at once. While
    // folder_ is still empty, SetMask lists nothing.
    dialog.SetMask(mask);
    dialog.SetFolder(start);
    dialog.viditelnostStrGrmZdroje(sources);
    RunModal(dialog);
    return dialog.vybrano;
}

} // namespace

TS_VyhlSoub1::TS_VyhlSoub1(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit), DirectoryListBox1(new QTreeView), FileListBox1(new QListWidget),
      stGrmZdroje(new TStringGridMuj), ButNovAdr(new QPushButton("Vytvoř nový adresář")),
      ButAlias(new QPushButton("ALIAS")), ButUbRad(new QPushButton("Uber řádek")),
      folders_(new QFileSystemModel(this)),
      ZdrojeMN(PouzivatSeznamZdroju ? TZdrojeMN::LoadList() : New<TZdrojeMN>())
{
    setWindowTitle("Vyhledávání souboru");
    folders_->setFilter(QDir::Drives | QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath({});
    DirectoryListBox1->setModel(folders_);
    // The grid is handed the set of sources here, so ZdrojeMN must be loaded by now.
    BuildGrid();
    BuildLayout();

    // A move in the tree, by mouse or keys or from SetFolder, reaches the file list through this
    // signal.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& folder) { ShowFolder(folders_->filePath(folder)); });
    // Folders are listed in the background, which pushes the start folder out of view.
    const auto keepInView = [this] {
        // While the user works in the tree, it stays where they scrolled it.
        if (!DirectoryListBox1->hasFocus())
            DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex());
    };
    // Queued, so that the scrolling runs after the view has dealt with the new layout itself.
    connect(folders_, &QFileSystemModel::layoutChanged, this, keepInView, Qt::QueuedConnection);
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Edit1->setText(SelectedFile().isEmpty() ? folder_ : SelectedFile()); });
    // The row serves as the index into ZdrojeMN, so the grid and the set must keep the same order.
    connect(stGrmZdroje, &QTableWidget::cellClicked, this,
            [this](int row) { SetFolder(ZdrojeMN->At(row)->FZDROJ_ADR); });
    connect(ButNovAdr, &QPushButton::clicked, this, &TS_VyhlSoub1::ButNovAdrClick);
    connect(ButUbRad, &QPushButton::clicked, stGrmZdroje, &TStringGridMuj::SmazRadek);
    // This way out does not pass through OKBtnClick: no plan is made and no use is noted.
    connect(ButAlias, &QPushButton::clicked, this, [this] {
        vybrano = vybranAlias = true;
        accept();
    });
}

TS_VyhlSoub1::~TS_VyhlSoub1() = default;

void TS_VyhlSoub1::BuildGrid()
{
    TStringGridMuj& grid = *stGrmZdroje;
    grid.setObjectName("StGrmZdroje");
    grid.NastavVychoziVzhled();
    grid.menitRowHeights = true;
    grid.ZobrazeniGridu = TZobrazeniGridu::vybranePole;
    grid.ObLesMN = ZdrojeMN.Get();
    grid.NastavGrid();
    // All columns are hidden first, so that just those of kSourceColumns show, whatever else the
    // class publishes.
    for (TVlastnostiSloupcu* column : grid.VlastnostiSloupcuMN->Items())
        column->FViditelny = false;
    for (const SourceColumn& shown : kSourceColumns) {
        TVlastnostiSloupcu& column = *grid.VlastnostiSloupcuMN->prvekDleJmena(shown.property);
        column.FViditelny = true;
        column.FNadpis = shown.title;
        column.FSirka = shown.width;
        column.FPoziceTisku = shown.position;
    }
    grid.PripravZobrazeniGridu();
    grid.MnozinuDoGridu();
}

void TS_VyhlSoub1::BuildLayout()
{
    DirectoryListBox1->setHeaderHidden(true);
    // Column 0 of the file model is the name; the size, type and date are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);

    auto* lists = new QSplitter;
    for (QWidget* list : std::initializer_list<QWidget*>{DirectoryListBox1, FileListBox1, stGrmZdroje})
        lists->addWidget(list);
    lists->setSizes({260, 160, 560});

    auto* choose = new QPushButton("Vybrat");
    auto* leave = new QPushButton("Opustit");
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &TS_VyhlSoub1::OKBtnClick);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {ButNovAdr, ButAlias, ButUbRad})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(leave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addWidget(lists, 1);
    layout->addLayout(buttons);
    // Hidden unless VyhledejAdresar is told to offer it.
    ButAlias->hide();
}

void TS_VyhlSoub1::viditelnostStrGrmZdroje(TUkazstGrmZdr sources)
{
    const bool shown = sources == TUkazstGrmZdr::ukazZdroje;
    stGrmZdroje->setVisible(shown);
    ButUbRad->setVisible(shown);
    resize(shown ? 894 : 500, 400);
}

void TS_VyhlSoub1::SetFolder(const QString& folder)
{
    const QString shown = DirectoryExists(folder) ? ExpandFileName(folder) : QDir::rootPath();
    DirectoryListBox1->setCurrentIndex(folders_->index(shown));
    // The tree signals only a change of its current item. When the folder was current already,
    // this call is what refreshes the list and the edit.
    ShowFolder(shown);
}

void TS_VyhlSoub1::SetMask(const QString& mask)
{
    mask_ = mask;
    ShowFolder(folder_);
}

void TS_VyhlSoub1::ShowFolder(const QString& folder)
{
    folder_ = folder;
    FileListBox1->clear();
    if (!folder_.isEmpty())
        FileListBox1->addItems(ListFiles(folder_, mask_));
    // setText also resets the modified flag of the edit, by which OKBtnClick tells a typed path
    // from one that the dialog put there.
    Edit1->setText(folder_);
}

QString TS_VyhlSoub1::SelectedFile() const
{
    const QList<QListWidgetItem*> selected = FileListBox1->selectedItems();
    return selected.isEmpty() ? QString() : JoinPath(folder_, selected.first()->text());
}

void TS_VyhlSoub1::ButNovAdrClick()
{
    const std::optional<QString> name = AskForFolderName(this);
    if (!name || name->isEmpty())
        return;
    try {
        const QString folder = JoinPath(folder_, *name);
        ForceDirectories(folder);
        SetFolder(folder);
        // Taken from folder_ and not from the local path, because SetFolder may have expanded it
        // and CreatePlanIfNew compares the two strings.
        newFolder_ = folder_;
    } catch (const FileError& error) {
        ShowError(error.Text());
    }
}

void TS_VyhlSoub1::CreatePlanIfNew()
{
    // Having made a folder, the user may still go on to choose another, which must be left as it is.
    if (folder_ != newFolder_)
        return;
    const Answer sqlite =
        Ask({.text = "Mám založit databázi SQLite ?\nPokud zvolíte Ne, vytvoří se původní paradoxová.",
             .title = "Dotaz na typ databáze"});
    if (sqlite == Answer::Yes)
        ZalozZdrojSQLite(folder_);
    else
        ZalozZdrojParadox(folder_);
}

void TS_VyhlSoub1::OKBtnClick()
{
    // A typed path counts only if it is an existing folder; otherwise the folder shown last
    // stands.
    if (Edit1->isModified() && DirectoryExists(Edit1->text()))
        SetFolder(Edit1->text());
    try {
        CreatePlanIfNew();
        // The entry is noted even when the list is not in use; it is then dropped with the dialog,
        // since nothing saves it.
        ZdrojeMN->EntryOf(folder_).NoteUse();
    } catch (const Error& error) {
        ShowError(error.Text());
        // The dialog stays open with newFolder_ still set, so the next OK on that folder asks for
        // the kind of plan again.
        return;
    }
    if (PouzivatSeznamZdroju)
        ZdrojeMN->SaveList();
    // Run answers with this flag and not with the result of the dialog, so it must be set on each
    // way out that makes a choice.
    vybrano = true;
    accept();
}

QString VyhledejAdresar(bool offerNewPlan, const QString& start, const QString& caption,
                        TUkazstGrmZdr sources, bool offerAlias, const QString& mask)
{
    TS_VyhlSoub1 dialog;
    dialog.ButNovAdr->setVisible(offerNewPlan);
    dialog.ButAlias->setVisible(offerAlias);
    if (!Run(dialog, start, caption, mask, sources))
        return kNothingChosen;
    return dialog.vybranAlias ? "ALIAS" : dialog.Folder();
}

QString VyhledejAdresarDB(bool offerNewPlan, const QString& start, const QString& caption,
                          TUkazstGrmZdr sources)
{
    return VyhledejAdresar(offerNewPlan, start, caption, sources, false, "*.DB");
}

QString VyhledejAdresarSouboru(const QString& start, const QString& caption, const QString& mask,
                               TUkazstGrmZdr sources)
{
    return VyhledejAdresar(false, start, caption, sources, false, mask);
}

QString VyhledejSoubor(const QString& start, const QString& caption, const QString& mask,
                       TUkazstGrmZdr sources)
{
    // This must come before the dialog is built, as its constructor reads the flag.
    PouzivatSeznamZdroju = sources == TUkazstGrmZdr::ukazZdroje;
    TS_VyhlSoub1 dialog;
    dialog.ButNovAdr->hide();
    return Run(dialog, start, caption, mask, sources) ? dialog.SelectedFile() : kNothingChosen;
}

} // namespace kib
