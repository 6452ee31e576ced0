/*
 * Paints the cells of the element grid and supplies their editors. Painting takes the background
 * and the error number from the element in the row, the alignment from the column and the text
 * from the model. Text that does not fit is set in smaller type, down to a fixed limit that
 * LeastCellHeight also uses to find the height a cell needs. While a cell is edited, each change
 * goes to the grid at once, so closing the editor has nothing left to write, and Escape has to
 * discard edits already passed on.
 */
#include "app/queries/grid/cell_delegate.h"

#include "app/queries/grid/element_grid.h"
#include "platform/canvas/canvas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kib {
namespace {

constexpr int kSmallestType = 7;

QString WithLineBreaks(QString text)
{
    // Cell texts carry line breaks as this sequence. Measuring and drawing both go through here,
    // so that they wrap alike.
    return text.replace("@$&", "\n");
}

QSize WrappedSize(const QString& text, const QFont& font, int width)
{
    // The height of 0 sets no limit: the wrapped text extends downwards and the rectangle returned
    // shows its true height.
    return QFontMetrics(font)
        .boundingRect({0, 0, width - 1, 0}, Qt::TextWordWrap, WithLineBreaks(text))
        .size();
}

void DrawErrorMark(QPainter& painter, const QRectF& cell, int error)
{
    // In a cell of 100 by 20 this is the strip from x 80 to the right edge and from y 4 to 16. The
    // polygon widens from its left side to the full height of the cell at the right edge.
    const QRectF inner = cell.adjusted(0.8 * cell.width(), 0.2 * cell.height(), 0, -0.2 * cell.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawPolygon(
        QPolygonF({cell.topRight(), inner.topLeft(), inner.bottomLeft(), cell.bottomRight()}));
    painter.setPen(Qt::black);
    painter.setFont(QFont("Small Fonts", kSmallestType));
    painter.drawText(inner, Qt::TextDontClip, QString::number(error));
}

/// In the largest type up to the font's own in which it fits.
void VypisTextSeZmensenim(QPainter& painter, QRect cell, const QString& text, QFont font,
                          TPoziceTisku position)
{
    // The text fits when bounding its size by the cell changes nothing, in width or height. At the
    // smallest type the loop ends even if the text is still too large. A font set in pixels
    // reports a point size of -1 and is not shrunk.
    while (font.pointSize() > kSmallestType && WrappedSize(text, font, cell.width()).boundedTo(cell.size()) !=
                                                   WrappedSize(text, font, cell.width()))
        font.setPointSize(font.pointSize() - 1);
    painter.setFont(font);

    Qt::Alignment alignment = position == TPoziceTisku::uprostred ? Qt::AlignHCenter : Qt::AlignLeft;
    if (position == TPoziceTisku::naPravo) {
        alignment = Qt::AlignRight;
        // Keeps the text clear of the right edge by the width of an "I", measured in the type
        // chosen above, so the font has to be set first.
        cell.adjust(0, 0, -painter.fontMetrics().horizontalAdvance(u'I'), 0);
    }
    painter.drawText(cell, alignment.toInt() | Qt::TextWordWrap, WithLineBreaks(text));
}

} // namespace

int LeastCellHeight(const QString& text, QFont font, int width)
{
    font.setPointSize(kSmallestType);
    return WrappedSize(text, font, width).height() + 1;
}

CellDelegate::CellDelegate(TStringGridMuj& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    // Grid rows run one ahead of model rows, so model row 0 is grid row 1; columns are numbered
    // alike.
    TObecnyLesniPrvek* element = grid_.ElementAt(index.row() + 1);
    const TVlastnostiSloupcu* column = grid_.ColumnAt(index.column());
    // Returning before save() keeps save and restore paired.
    if (!element || !column)
        return painter->fillRect(option.rect, ToQColor(cl3DLight));

    const bool highlighted = grid_.VybranyCell(index.column(), index.row() + 1) && grid_.IsActive();
    painter->save();
    painter->fillRect(option.rect,
                      ToQColor(highlighted ? clNavy : element->GetBarva(column->FNazevProperty)));
    // The mark is drawn before the text, which may run over it. It leaves its own pen, brush and
    // font behind, so the pen is set afterwards.
    if (const int error = element->GetChyba(column->FNazevProperty); error > 0)
        DrawErrorMark(*painter, option.rect, error);
    painter->setPen(highlighted ? Qt::yellow : Qt::black);
    VypisTextSeZmensenim(*painter, option.rect, index.data().toString(), grid_.font(), column->FPoziceTisku);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(Qt::DotLine);
        painter->setBrush(Qt::NoBrush);
        // An outline is drawn one pixel beyond the rectangle's width and height, so without the
        // adjustment it would spill into the next cells.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // The persistent index follows its cell if rows shift during editing, and the connection ends
    // with the editor, its context object. When the grid refuses a text, the model's is put back;
    // setText does not emit textEdited, so this does not call itself again.
    connect(editor, &QLineEdit::textEdited, editor,
            [this, editor, cell = QPersistentModelIndex(index)](const QString& text) {
                if (!grid_.SetEditText(cell.column(), cell.row() + 1, text))
                    editor->setText(cell.data().toString());
            });
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Each key comes back through the model, and must not move the caret.
    if (auto* line = static_cast<QLineEdit*>(editor); line->text() != index.data().toString())
        line->setText(index.data().toString());
}

bool CellDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        grid_.VybiraloSe = true;
        // Runs before the entry is ended below, so that the grid has dropped the edits by the time
        // the editor closes.
        if (key.key() == Qt::Key_Escape)
            grid_.DiscardEdits();
        if (TStringGridMuj::EndsEntry(key)) {
            // No commitData is needed, because SetEditText has already passed on each change.
            // Returning true keeps the key from being handled a second time by the editor or the
            // base class.
            Q_EMIT closeEditor(static_cast<QWidget*>(editor));
            grid_.EndEntry(key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace kib
