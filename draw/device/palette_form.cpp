/*
 * Runs a modal editor on a copy of the system palette and writes colours and file name back only
 * when the dialog is accepted. The table is the working copy: the background of a swatch cell is
 * the colour and the text of the name cell is the name, and Entries() reads both back. The
 * selected row and the three component boxes follow each other, through ShowComponents one way and
 * ChangeColor the other. The modified mark is itself the record of unsaved changes: SetModified
 * shows or hides it, and accept() reads it.
 */
#include "draw/device/palette_form.h"

#include "draw/geometry/palette.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "platform/canvas/canvas.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QShortcut>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace kib {
namespace {

// kColumnCount has to stay last, because the table takes it as its number of columns.
enum Column { kIndex, kSwatch, kName, kColumnCount };

/// Keeps a swatch in its own colour while its row is selected.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A selected row shows only as a wider frame, 2 pixels instead of 1. The base class is not
        // called, so no highlight is painted over the colour.
        const int inset = option.state & QStyle::State_Selected ? 2 : 1;
        painter->fillRect(option.rect, QColor(240, 240, 240));
        painter->fillRect(option.rect.adjusted(inset, inset, -inset, -inset),
                          index.data(Qt::BackgroundRole).value<QBrush>());
    }
};

} // namespace

void NastavBarvicky()
{
    TFormColor form(QApplication::activeWindow());
    form.SetPalette(SystemColorPalette()->Entries(), PaletFile);
    // Cancelling leaves the system palette and PaletFile as they were, but a file saved from
    // within the dialog stays written.
    if (RunModal(form) != QDialog::Accepted)
        return;
    SystemColorPalette()->SetEntries(form.Entries());
    PaletFile = form.FileName();
}

TFormColor::TFormColor(QWidget* parent) : QDialog(parent)
{
    setObjectName("TFormColor");
    BuildGrid();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(BuildSidePanel());
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] {
        // While the red box has the focus, the topic is "TFormColor_R".
        const QString topic = objectName() + u'_' + (focusWidget() ? focusWidget()->objectName() : QString());
        Post(New<TZarnoTextMessage>(tm_Help, nullptr, nullptr, topic));
    });
    resize(560, 520);
    MarkStored({});
}

void TFormColor::BuildGrid()
{
    grid_ = new QTableWidget(0, kColumnCount);
    grid_->horizontalHeader()->hide();
    grid_->horizontalHeader()->setDefaultSectionSize(60);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(grid_->editTriggers() | QAbstractItemView::SelectedClicked);
    grid_->setItemDelegateForColumn(kSwatch, new SwatchDelegate(grid_));
    connect(grid_, &QTableWidget::currentCellChanged, this, &TFormColor::ShowComponents);
    // Fires for a changed swatch background and for newly set items too, not just for edited
    // names. Filling the table therefore shows the mark, and SetPalette has to clear it
    // afterwards.
    connect(grid_, &QTableWidget::cellChanged, this, [this] { SetModified(true); });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int, int column) {
        if (column == kSwatch)
            ChooseColor();
    });
}

QLayout* TFormColor::BuildSidePanel()
{
    auto* fields = new QFormLayout;
    for (size_t i = 0; i < components_.size(); ++i) {
        // The letter is both the label and the object name, which ends up in the help topic.
        const QString name(QChar("RGB"[i]));
        QSpinBox* edit = components_[i] = new QSpinBox;
        edit->setObjectName(name);
        edit->setRange(0, 255);
        fields->addRow(name, edit);
        connect(edit, &QSpinBox::valueChanged, this, [this] {
            ChangeColor(RgbColor(components_[0]->value(), components_[1]->value(), components_[2]->value()));
        });
    }
    count_ = new QSpinBox;
    count_->setRange(15, 32000);
    fields->addRow("Počet barev:", count_);

    auto* panel = new QVBoxLayout;
    panel->addLayout(fields);
    confirmCount_ = AddButton(panel, "Potvrdit", [this] { ApplyCount(); });
    // Connected only once the button exists and the range is set: setRange moves the value from 0
    // to 15, which would call this while confirmCount_ is still null.
    connect(count_, &QSpinBox::valueChanged, this,
            [this](int count) { confirmCount_->setVisible(count != grid_->rowCount()); });
    panel->addWidget(new QCheckBox("Stará paleta [63]"));
    AddButton(panel, "Orig.", [this] { SetPalette(DefaultPalette(), {}); });
    AddButton(panel, "Načti", [this] { Load(); });
    AddButton(panel, "Ulož", [this] { Save(); });
    modifiedMark_ = new QLabel("  !  ");
    modifiedMark_->setStyleSheet("background: yellow; color: black; font-weight: bold");
    panel->addWidget(modifiedMark_, 0, Qt::AlignHCenter);
    panel->addStretch();
    AddButton(panel, "OK", [this] { accept(); })->setDefault(true);
    AddButton(panel, "Storno", [this] { reject(); });
    return panel;
}

QPushButton* TFormColor::AddButton(QLayout* layout, const QString& text, const std::function<void()>& action)
{
    auto* button = new QPushButton(text);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

void TFormColor::SetPalette(const std::vector<PaletteEntry>& entries, const QString& fileName)
{
    grid_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < grid_->rowCount(); ++row)
        FillRow(row, entries[row]);
    grid_->setCurrentCell(0, kIndex);
    // Needed besides the signal: if row 0 was already current, currentCellChanged does not fire
    // although its colour may be new.
    ShowComponents();
    count_->setValue(grid_->rowCount());
    // Must follow setValue, which can show the button: a palette of 10 colours is clamped to 15 in
    // the box, and 15 differs from the row count.
    confirmCount_->hide();
    // Comes last because filling the rows has set the modified mark.
    MarkStored(fileName);
}

std::vector<PaletteEntry> TFormColor::Entries() const
{
    std::vector<PaletteEntry> entries;
    for (int row = 0; row < grid_->rowCount(); ++row)
        entries.push_back({ColorOfRow(row), grid_->item(row, kName)->text()});
    return entries;
}

void TFormColor::accept()
{
    // Answering no closes the dialog without writing a file. Answering yes and then cancelling the
    // file choice, or failing to write, keeps it open. isHidden() reads the mark's own state,
    // whether or not the dialog is on screen.
    if (!modifiedMark_->isHidden() && Confirm("Paleta byla změněna - uložit?") && !Save())
        return;
    QDialog::accept();
}

void TFormColor::FillRow(int row, const PaletteEntry& entry)
{
    auto* index = new QTableWidgetItem(QString::number(row));
    auto* swatch = new QTableWidgetItem;
    swatch->setBackground(ToQColor(entry.color));
    for (QTableWidgetItem* item : {index, swatch})
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(row, kIndex, index);
    grid_->setItem(row, kSwatch, swatch);
    grid_->setItem(row, kName, new QTableWidgetItem(entry.name));
}

TColor TFormColor::ColorOfRow(int row) const
{
    const QTableWidgetItem* swatch = grid_->item(row, kSwatch);
    // With no current row, currentRow() is -1 and item() gives null, so the colour counts as
    // black.
    return swatch ? FromQColor(swatch->background().color()) : clBlack;
}

void TFormColor::ChangeColor(TColor color)
{
    // A new background raises cellChanged, which sets the modified mark.
    if (QTableWidgetItem* swatch = grid_->item(grid_->currentRow(), kSwatch))
        swatch->setBackground(ToQColor(color));
}

void TFormColor::ShowComponents()
{
    const TColor color = ColorOfRow(grid_->currentRow());
    const int values[] = {RedOf(color), GreenOf(color), BlueOf(color)};
    for (size_t i = 0; i < components_.size(); ++i) {
        // Without the blocker each box would call ChangeColor in turn. Moving from (10, 20, 30) to
        // a row of (200, 100, 50) would first write (200, 20, 30) into that row, and would mark
        // the palette as modified.
        const QSignalBlocker quiet(components_[i]);
        components_[i]->setValue(values[i]);
    }
}

void TFormColor::ChooseColor()
{
    QColorDialog dialog(ToQColor(ColorOfRow(grid_->currentRow())), this);
    if (RunModal(dialog) == QDialog::Accepted) {
        ChangeColor(FromQColor(dialog.currentColor()));
        ShowComponents();
    }
}

void TFormColor::ApplyCount()
{
    const int oldCount = grid_->rowCount();
    // Shrinking drops the last rows with their colours. Growing from 16 to 18 leaves rows 16 and
    // 17 without items until the loop fills them.
    grid_->setRowCount(count_->value());
    for (int row = oldCount; row < grid_->rowCount(); ++row)
        FillRow(row, {clBlack, DefaultColorName(row)});
    confirmCount_->hide();
    SetModified(true);
}

void TFormColor::Load()
{
    const auto path = ChooseFileToOpen({}, "Paleta 255 OPL|*.opl|Paleta 63 TXT|*.txt", fileName_);
    if (!path)
        return;
    try {
        // The file is read before SetPalette starts, so a failed read leaves the table, file name
        // and mark untouched.
        SetPalette(ReadPaletteFile(*path), *path);
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

bool TFormColor::Save()
{
    const QString offered = fileName_.isEmpty() ? JoinPath(RootDirectory, "Paleta") : fileName_;
    // What is written is always the newer format, which a name ending in ".txt" would not read back.
    const auto path = ChooseFileToSave({}, "paleta  OPL|*.opl", ChangeFileExt(offered, ".opl"), "opl");
    if (!path)
        return false;
    try {
        WritePaletteFile(*path, Entries());
    } catch (const Error& error) {
        ShowError(error.Text());
        // The mark stays as it was, and accept() takes false as a reason not to close.
        return false;
    }
    MarkStored(*path);
    return true;
}

void TFormColor::MarkStored(const QString& fileName)
{
    fileName_ = fileName;
    setWindowTitle(fileName.isEmpty() ? "Color palette" : fileName);
    SetModified(false);
}

void TFormColor::SetModified(bool modified)
{
    modifiedMark_->setVisible(modified);
}

} // namespace kib
