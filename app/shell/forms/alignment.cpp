/*
 * Shares a parent's area among its controls. PlaceWidget moves a control into the parent and
 * registers it with the parent's single Aligner, which watches both for size and visibility
 * changes. Each arrangement first moves the unaligned controls by their anchors, then cuts strips
 * off the contents rectangle for the aligned ones. Alignment and anchors are kept as dynamic
 * properties on the controls themselves.
 */
#include "app/shell/forms/alignment.h"

#include "app/shell/forms/widget_properties.h"
#include "platform/core/scoped_value.h"

#include <QPointer>
#include <QToolBar>

namespace kib {

namespace {

constexpr const char* kAlignProperty = "alignInParent";
constexpr const char* kAnchorsProperty = "anchorsInParent";

/// Cuts the widget's strip off the free space and answers it.
QRect TakeStrip(QRect& free, TAlign align, QSize size)
{
    // QRect's bottom is top + height - 1, hence the ones below. In a free area with rows 0 to 79,
    // a top strip 20 high takes 0 to 19 and leaves 20 to 79; a bottom strip takes 60 to 79 and
    // leaves 0 to 59. For alClient the whole free area is answered and nothing is cut off, so
    // several such controls would overlap.
    QRect strip = free;
    switch (align) {
    case TAlign::alTop:
        strip.setHeight(size.height());
        free.setTop(strip.bottom() + 1);
        break;
    case TAlign::alBottom:
        strip.setTop(free.bottom() + 1 - size.height());
        free.setBottom(strip.top() - 1);
        break;
    case TAlign::alLeft:
        strip.setWidth(size.width());
        free.setLeft(strip.right() + 1);
        break;
    case TAlign::alRight:
        strip.setLeft(free.right() + 1 - size.width());
        free.setRight(strip.left() - 1);
        break;
    default:
        break;
    }
    return strip;
}

/// How far the near and the far side of a control move when its parent grows.
std::pair<int, int> SideShifts(bool nearAnchored, bool farAnchored, int growth)
{
    // For a growth of 10, no anchor gives {5, 5} and keeps the control roughly centred, the far
    // one alone {10, 10} moves it, and both {0, 10} stretch it.
    if (!nearAnchored && !farAnchored)
        return {growth / 2, growth / 2};
    return {nearAnchored ? 0 : growth, farAnchored ? growth : 0};
}

/// Keeps the placed children of one parent aligned and anchored.
class Aligner : public QObject {
public:
    static Aligner& Of(QWidget& parent)
    {
        for (QObject* child : parent.children()) {
            if (auto* aligner = dynamic_cast<Aligner*>(child))
                return *aligner;
        }
        // Owned by the parent as a child object, so it is deleted with it and the search above
        // finds it next time.
        return *new Aligner(parent);
    }

    void Add(QWidget& widget)
    {
        // Settles any growth of the parent that is still outstanding, before the new control is in
        // the list; otherwise that control would be shifted for a change that came before it.
        Arrange();
        if (!placed_.contains(&widget))
            placed_.append(&widget);
        widget.installEventFilter(this);
        Arrange();
    }

    void Arrange()
    {
        // Setting a geometry below sends resize events that lead back here through the filter; the
        // nested call must not start over.
        if (arranging_)
            return;
        const ScopedValue arranging(arranging_, true);
        // Drops controls that were deleted or have moved to another parent.
        placed_.removeIf([this](QWidget* widget) { return !widget || widget->parentWidget() != &parent_; });
        // The growth is the new size less the one remembered: from 200x100 to 220x100 it is 20 and
        // 0. Storing the new size at once keeps it from being applied twice.
        FollowAnchors(parent_.size() - std::exchange(size_, parent_.size()));

        using enum TAlign;
        QRect free = parent_.contentsRect();
        // The order decides who gets the corners: top and bottom strips span the full width, the
        // sides fit between them, and alClient takes the rest. Within one alignment the order of
        // adding counts. alCustom is not listed, and FollowAnchors passes it over too, so such a
        // control keeps its bounds.
        for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (QWidget* widget : std::as_const(placed_)) {
                if (WidgetAlign(widget) == align && WidgetValue(widget, "Visible").toBool())
                    widget->setGeometry(TakeStrip(free, align, widget->size()));
            }
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent)
            Arrange();
        // The event is only observed and still reaches its receiver.
        return false;
    }

private:
    explicit Aligner(QWidget& parent) : QObject(&parent), parent_(parent), size_(parent.size())
    {
        parent.installEventFilter(this);
    }

    void FollowAnchors(QSize growth) const
    {
        for (QWidget* widget : placed_) {
            if (WidgetAlign(widget) != TAlign::alNone)
                continue;
            const Qt::Edges anchors = WidgetAnchors(widget);
            const auto [left, right] =
                SideShifts(anchors & Qt::LeftEdge, anchors & Qt::RightEdge, growth.width());
            const auto [top, bottom] =
                SideShifts(anchors & Qt::TopEdge, anchors & Qt::BottomEdge, growth.height());
            widget->setGeometry(widget->geometry().adjusted(left, top, right, bottom));
        }
    }

    QWidget& parent_;
    QSize size_;
    QList<QPointer<QWidget>> placed_;
    bool arranging_ = false;
};

} // namespace

void PlaceWidget(QWidget& widget, QWidget& parent)
{
    if (auto* bar = qobject_cast<QToolBar*>(&parent)) {
        bar->addWidget(&widget);
        return;
    }
    // Bounds and visibility must be read first, since setParent hides the widget and moves it to
    // the parent's origin.
    const QRect bounds = widget.geometry();
    // A new widget without a parent also counts as hidden; only one that was hidden explicitly
    // should stay so.
    const bool hidden = widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget.setParent(&parent);
    widget.setGeometry(bounds);
    widget.setVisible(!hidden);
    // Comes last, as Arrange drops widgets of another parent and passes over invisible ones.
    Aligner::Of(parent).Add(widget);
}

TAlign WidgetAlign(const QWidget* widget)
{
    // A widget without the property reads as 0, which is alNone.
    return widget ? TAlign(widget->property(kAlignProperty).toInt()) : TAlign::alNone;
}

void SetWidgetAlign(QWidget* widget, TAlign align)
{
    if (!widget)
        return;
    widget->setProperty(kAlignProperty, int(align));
    if (QWidget* parent = widget->parentWidget())
        Aligner::Of(*parent).Arrange();
}

Qt::Edges WidgetAnchors(const QWidget* widget)
{
    if (!widget)
        return {};
    const QVariant anchors = widget->property(kAnchorsProperty);
    // An unset property means left and top, whereas a stored 0 means that no side is anchored.
    return anchors.isValid() ? Qt::Edges::fromInt(anchors.toInt()) : Qt::LeftEdge | Qt::TopEdge;
}

void SetWidgetAnchors(QWidget* widget, Qt::Edges anchors)
{
    // Nothing is arranged here: anchors matter only when the parent's size next changes.
    if (widget)
        widget->setProperty(kAnchorsProperty, anchors.toInt());
}

} // namespace kib
