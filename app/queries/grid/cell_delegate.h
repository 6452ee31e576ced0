#pragma once

#include <QStyledItemDelegate>

namespace kib {

class TStringGridMuj;

/// Paints the cells of an element grid, and hands it every change that is typed into one.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TStringGridMuj& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    /// The grid has the text already.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    TStringGridMuj& grid_;
};

/// The height that a cell's text needs in the smallest type. A word wider than the cell is cut off.
int LeastCellHeight(const QString& text, QFont font, int width);

} // namespace kib
