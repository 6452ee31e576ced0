/*
 * Builds the window from a QMainWindow embedded as a plain child, which supplies the menu bar and
 * the docking of tool bars, and a status bar laid out below it. DockToolBar puts bottom bars into
 * the status bar's row and the others into the frame's areas, then has the allowed areas set
 * again. MergeInto gives the menus and the status bar to a host window. The status bar and its
 * panels may then die with that host, so they are held by QPointer and tested before use.
 */
#include "app/shell/tool_groups/extended_form.h"

#include "app/shell/forms/widget_properties.h"
#include "app/shell/main_tool/task_bars.h"
#include "platform/widgets/controls.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace kib {

namespace {

/// Takes as much room as its text needs and can get, and ends in "…" where that is too little.
class StatusPanel : public QLabel {
public:
    // A minimum width of 0 lets the layout squeeze a panel below its text; QLabel's own minimum
    // would let a long text widen the window.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The text is shortened only while painting, so text() and GetStatusText keep it whole.
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).drawText(rect(), Qt::AlignVCenter,
                                fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// Whatever is not left or right maps to the top. alBottom does not come here, as DockToolBar deals
// with it first.
Qt::ToolBarArea AreaOf(TAlign side)
{
    if (side == TAlign::alLeft)
        return Qt::LeftToolBarArea;
    return side == TAlign::alRight ? Qt::RightToolBarArea : Qt::TopToolBarArea;
}

} // namespace

TExtendedZARNO_Form::TExtendedZARNO_Form()
    : MenuBar(KeyKeepingMenuBar()), frame_(new QMainWindow), statusBar_(new QStatusBar)
{
    setWindowTitle("KIB");
    // A QMainWindow is a window of its own by default; this flag lets it sit in the layout below.
    frame_->setWindowFlags(Qt::Widget);
    // Otherwise a right click would open QMainWindow's own menu, where the user can hide tool
    // bars.
    frame_->setContextMenuPolicy(Qt::NoContextMenu);
    frame_->setMenuBar(MenuBar);
    frame_->setCentralWidget(new QWidget);

    View = MenuBar->addMenu("Zobrazení");
    View->addAction("Status bar")->setStatusTip("Zobrazení status baru");
    View->addAction("Menu");
    Tasks = MenuBar->addMenu("Úlohy");
    TaskTools = MenuBar->addMenu("-");
    Tasks->menuAction()->setVisible(false);
    TaskTools->menuAction()->setVisible(false);

    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    for (QPointer<QLabel>& panel : panels_) {
        panel = new StatusPanel;
        // Left to guess, QLabel could take tags for rich text and measure that, while paintEvent
        // draws the characters as they are.
        panel->setTextFormat(Qt::PlainText);
        statusBar_->addWidget(panel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(frame_, 1);
    layout->addWidget(statusBar_);
}

// If the other window has already destroyed the status bar, the pointer is null and the delete
// does nothing.
TExtendedZARNO_Form::~TExtendedZARNO_Form()
{
    // It may lie in another window by now.
    delete statusBar_;
}

void TExtendedZARNO_Form::SetClient(QWidget* client)
{
    auto* border = new QFrame;
    border->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(border);
    layout->setContentsMargins({});
    layout->addWidget(client);
    // The main window takes ownership and disposes of the previous central widget, along with any
    // client still inside it.
    frame_->setCentralWidget(border);
}

void TExtendedZARNO_Form::DockToolBar(QToolBar& bar, TAlign side)
{
    // The range check takes the four sides to stand together in TAlign, from alTop to alRight.
    if (side < TAlign::alTop || side > TAlign::alRight || !statusBar_)
        return;
    // The deletion is deferred because the bar is still the host's child and would die with it;
    // setParent(nullptr) below takes it out first.
    if (auto* host = dynamic_cast<TDock_Host*>(bar.parentWidget())) {
        host->hide();
        host->deleteLater();
    }
    // Read before setParent, which hides the widget, and put back once the bar is in its new
    // place.
    const bool visible = WidgetValue(&bar, "Visible").toBool();
    bar.setParent(nullptr);

    if (side == TAlign::alBottom) {
        bar.setOrientation(Qt::Horizontal);
        bar.layout()->setContentsMargins({});
        // Its boxes stay whole on the status bar: the texts beside it give way and end in "…".
        bar.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        statusBar_->addPermanentWidget(&bar);
    } else {
        // Buttons with captions need a row to themselves.
        if (bar.toolButtonStyle() != Qt::ToolButtonIconOnly)
            frame_->addToolBarBreak(AreaOf(side));
        frame_->addToolBar(AreaOf(side), &bar);
        // Asked only after addToolBar, since the main window turns the bar to suit its area.
        const bool across = bar.orientation() == Qt::Horizontal;
        bar.setSizePolicy(across ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                          across ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    }
    bar.setVisible(visible);
    // Run again so that the bar just docked gets its allowed areas too.
    SetAutoDock(autoDock_);
}

QList<QToolBar*> TExtendedZARNO_Form::SideBars() const
{
    // Direct children only, so that tool bars inside the client are left out.
    QList<QToolBar*> bars = frame_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    bars.removeIf([this](QToolBar* bar) { return frame_->toolBarArea(bar) == Qt::TopToolBarArea; });
    return bars;
}

void TExtendedZARNO_Form::SetAutoDock(bool autoDock)
{
    autoDock_ = autoDock;
    // The frame's bottom area is never among them, since bottom bars live in the status bar's row.
    // This limits where a bar can be dropped; one already at the top stays there.
    const Qt::ToolBarAreas sides = Qt::LeftToolBarArea | Qt::RightToolBarArea;
    for (auto* bar : frame_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bar->setAllowedAreas(autoDock ? sides | Qt::TopToolBarArea : sides);
}

QString TExtendedZARNO_Form::GetStatusText(int panel) const
{
    // The caller keeps the panel within 0 to 2. A panel that has gone reads as empty.
    return panels_[panel] ? panels_[panel]->text() : QString();
}

void TExtendedZARNO_Form::SetStatusText(int panel, const QString& text)
{
    if (panels_[panel])
        panels_[panel]->setText(text);
}

void TExtendedZARNO_Form::MergeInto(QMenuBar& hostMenus, QStatusBar& hostStatus)
{
    for (QToolBar* bar : SideBars())
        bar->hide();

    // View stays behind. With File and Help in the host, the row becomes File, Tasks, TaskTools,
    // Help; a host without menus gets them appended, as value(-1) is null. The actions still
    // belong to this form's menus and leave the host when those are destroyed.
    QList<QAction*> menus = MenuBar->actions();
    menus.removeOne(View->menuAction());
    // The host's last menu is its help.
    hostMenus.insertActions(hostMenus.actions().value(hostMenus.actions().size() - 1), menus);
    MenuBar->hide();

    constexpr int kShareOfRow = 5;
    // This reparents the status bar to the host's, which is why the destructor has to delete it
    // explicitly.
    hostStatus.addPermanentWidget(statusBar_, kShareOfRow);
}

} // namespace kib
