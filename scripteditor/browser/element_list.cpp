/*
 * Shows rows of elements through one model and two stacked views, a list and a table, of which the
 * view style brings one to the front. Both views share the table's selection model, so the
 * selected rows stay the same when the style changes. Rows do not own their elements: the
 * reference of a freed one turns null, and a timer sweeps such rows out. Until the sweep a row may
 * have no element, so callers of ElementAt must expect null.
 */
#include "scripteditor/browser/element_list.h"

#include <QListView>
#include <QTreeView>

namespace kib {

namespace {

constexpr int kSweepMilliseconds = 500;

} // namespace

void ElementRows::Fill(QStringList columns, std::vector<ElementRow> rows)
{
    // The reset keeps the views from reading new columns with old rows. It also drops the
    // selection and the current row, without a selectionChanged, so OnSelect is not called.
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    endResetModel();
}

TElement* ElementRows::ElementAt(int row) const
{
    // Takes any number, so the -1 of RowOf or CurrentRow simply gives null.
    return row >= 0 && row < rowCount() ? rows_[row].element.Get() : nullptr;
}

int ElementRows::RowOf(const TElement* element) const
{
    const auto found =
        std::ranges::find(rows_, element, [](const ElementRow& row) { return row.element.Get(); });
    // Null is refused, since the search would otherwise stop at the first freed row, whose
    // reference is null too.
    return !element || found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void ElementRows::SetChecked(int row, bool checked)
{
    if (row < 0 || row >= rowCount())
        return;
    // OnCheck is not called from here, only from setData, so code can set a box without being
    // called back.
    rows_[row].checked = checked;
    Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ElementRows::DropFreed()
{
    // Goes from the end, so a removal does not shift rows still to be seen, and takes neighbours
    // together. With rows 2, 3 and 5 of six freed, it removes 5, then 2 to 3, and goes on at row
    // 1.
    for (int last = rowCount() - 1; last >= 0; --last) {
        if (ElementAt(last))
            continue;
        int first = last;
        while (first > 0 && !ElementAt(first - 1))
            --first;
        // Announced as a removal, not a reset, so the other rows keep their selection.
        beginRemoveRows({}, first, last);
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
}

int ElementRows::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; without this test the tree view would find the whole list again under
    // each row.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ElementRows::columnCount(const QModelIndex&) const
{
    return std::max<int>(1, columns_.size());
}

QVariant ElementRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ElementRow& row = rows_[index.row()];
    // A row may have fewer cells than there are columns; value then gives an empty text.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row.cells.value(index.column());
    if (index.column() == 0 && role == Qt::DecorationRole && !row.icon.isNull())
        return row.icon;
    if (index.column() == 0 && role == Qt::CheckStateRole && CheckBoxes)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ElementRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::EditRole) {
        // Changes the row's text only, not the element. Column 0 is the only one that flags makes
        // editable.
        rows_[index.row()].cells[0] = value.toString();
        Q_EMIT dataChanged(index, index);
    } else if (role == Qt::CheckStateRole) {
        SetChecked(index.row(), value.toInt() == Qt::Checked);
        if (OnCheck)
            OnCheck(index.row());
    }
    return true;
}

QVariant ElementRows::headerData(int section, Qt::Orientation, int role) const
{
    return role == Qt::DisplayRole ? columns_.value(section) : QVariant();
}

Qt::ItemFlags ElementRows::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index)
        .setFlag(Qt::ItemIsUserCheckable, CheckBoxes && index.column() == 0)
        .setFlag(Qt::ItemIsEditable, EditableCaptions && index.column() == 0);
}

ElementList::ElementList(TViewStyle style)
    : model_(new ElementRows(this)), list_(new QListView), table_(new QTreeView), style_(style)
{
    for (auto* view : std::initializer_list<QAbstractItemView*>{list_, table_}) {
        view->setModel(model_);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        addWidget(view);
        connect(view, &QAbstractItemView::clicked, this, [this] {
            if (OnClick)
                OnClick();
        });
    }
    // Must follow the loop, because setModel gives a view a new selection model and would undo the
    // sharing.
    list_->setSelectionModel(&Selection());
    list_->setResizeMode(QListView::Adjust);
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    connect(&Selection(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A change that only deselects is not passed on.
                if (!selected.isEmpty() && OnSelect)
                    OnSelect();
            });
    SetViewStyle(style);
    startTimer(kSweepMilliseconds);
}

QItemSelectionModel& ElementList::Selection() const
{
    return *table_->selectionModel();
}

void ElementList::SetViewStyle(TViewStyle style)
{
    style_ = style;
    const bool icons = style == TViewStyle::vsIcon;
    list_->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
    // Icon mode would by itself let the user drag items about.
    list_->setMovement(QListView::Static);
    list_->setWrapping(style != TViewStyle::vsList);
    list_->setIconSize(icons ? QSize(32, 32) : QSize(16, 16));
    // An empty size turns the grid off.
    list_->setGridSize(icons ? QSize(96, 64) : QSize());
    list_->setUniformItemSizes(style == TViewStyle::vsList);
    setCurrentIndex(style == TViewStyle::vsReport ? indexOf(table_) : indexOf(list_));
}

void ElementList::SetMultiSelect(bool multiple, bool extended)
{
    // extended counts only when multiple is true. Both views get the same mode, as they share one
    // selection.
    const auto several = extended ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection;
    list_->setSelectionMode(multiple ? several : QAbstractItemView::SingleSelection);
    table_->setSelectionMode(list_->selectionMode());
}

int ElementList::CurrentRow() const
{
    // Without a current row the index is invalid, and its row is -1.
    return Selection().currentIndex().row();
}

void ElementList::SetCurrentRow(int row)
{
    Selection().setCurrentIndex(model_->index(row, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<TElement*> ElementList::SelectedElements() const
{
    // A selected row comes once for each of its columns. The set folds these into one and puts the
    // rows in list order, not in the order of selection.
    std::set<int> rows;
    for (const QModelIndex& index : Selection().selectedIndexes())
        rows.insert(index.row());
    std::vector<TElement*> elements;
    for (const int row : rows) {
        if (TElement* element = model_->ElementAt(row))
            elements.push_back(element);
    }
    return elements;
}

void ElementList::timerEvent(QTimerEvent*)
{
    // A hidden list keeps its freed rows until the first tick after it is shown.
    if (isVisible())
        model_->DropFreed();
}

} // namespace kib
