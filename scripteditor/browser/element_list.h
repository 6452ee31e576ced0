#pragma once

#include "kernel/element.h"
#include "kernel/reflection/class_info.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStackedWidget>

class QItemSelectionModel;
class QListView;
class QTreeView;

namespace kib {

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
KIB_ENUM(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")

struct ElementRow {
    Ref<TElement> element;
    /// The caption, then the further columns.
    QStringList cells;
    QIcon icon = {};
    bool checked = false;
};

/// The rows of an ElementList.
class ElementRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Fill(QStringList columns, std::vector<ElementRow> rows);
    const std::vector<ElementRow>& Rows() const { return rows_; }
    /// Null outside the list.
    TElement* ElementAt(int row) const;
    /// The first row of the element, or -1.
    int RowOf(const TElement* element) const;
    bool IsChecked(int row) const { return row >= 0 && row < rowCount() && rows_[row].checked; }
    void SetChecked(int row, bool checked);
    void DropFreed();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool CheckBoxes = false;
    bool EditableCaptions = false;
    /// Called when the user has checked or unchecked the row.
    std::function<void(int row)> OnCheck;

private:
    QStringList columns_;
    std::vector<ElementRow> rows_;
};

/// A list of elements, shown as icons, as a plain list or as a table. The row of an element that has been
/// freed goes soon after it.
class ElementList : public QStackedWidget {
public:
    explicit ElementList(TViewStyle style);

    ElementRows& Model() const { return *model_; }
    QItemSelectionModel& Selection() const;
    /// The view of the report style.
    QTreeView& Table() const { return *table_; }

    TViewStyle ViewStyle() const { return style_; }
    void SetViewStyle(TViewStyle style);
    void SetMultiSelect(bool multiple, bool extended = true);

    /// -1 for none.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    TElement* CurrentElement() const { return model_->ElementAt(CurrentRow()); }
    /// In the order of the rows.
    std::vector<TElement*> SelectedElements() const;

    /// Called when a row has become selected.
    std::function<void()> OnSelect;
    std::function<void()> OnClick;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    ElementRows* model_;
    QListView* list_;
    QTreeView* table_;
    TViewStyle style_;
};

} // namespace kib
