#include "app/shell/progress/progress_monitor.h"

#include "app/shell/forms/widget_properties.h"
#include "app/shell/forms/zarno_form.h"
#include "app/shell/forms/zarno_frame.h"
#include "app/shell/protocol/text_form.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/pump.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/look.h"

#include "script/command_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace kib {

namespace {

constexpr QSize kPanelSize(460, 105);

/// The panels of every monitor, which the user's break given elsewhere than on a panel reaches.
std::vector<Ref<TProcessMonitor>>& Panels()
{
    static std::vector<Ref<TProcessMonitor>> panels;
    return panels;
}

/// Long work lets only repaints run, and a window that the window system has not yet shown would stay an
/// empty frame for all of it. So the window waits for that, briefly and taking no input. What runs meanwhile
/// may end the last process, and the window goes with its monitor.
void WaitUntilShown(QWidget& window)
{
    const QPointer<QWidget> form(&window);
    QElapsedTimer waited;
    waited.start();
    while (form && form->windowHandle() && !form->windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers,
                                        20);
}

/// The widget window that the window system's window shows, or the widget itself.
QWidget* WidgetOf(QObject* receiver)
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == receiver)
            return window;
    }
    return nullptr;
}

/// Whether Esc in the window breaks what runs: the window says so, or the panel that has its focus, such as a
/// small map inside a dialog.
bool EscapeBreaksIn(QWidget& window)
{
    if (auto* form = dynamic_cast<TZARNOForm*>(&window); form && form->EscapeBreaks())
        return true;
    for (QWidget* widget = window.focusWidget(); widget && widget != &window; widget = widget->parentWidget()) {
        if (auto* panel = dynamic_cast<TZarno_Frame*>(widget); panel && panel->EscapeBreaks())
            return true;
    }
    return false;
}

/// Work that lets only the progress window take input (PumpWithoutInput) drops the rest, and with it the other
/// ways of the user's break: Esc in a map window, docked in the main window or of its own, or in a small map inside
/// a dialog, and "Přerušit" of the protocol window.
/// They are watched for among the dropped input and give the break. The key goes to no editor of the map, which
/// must not change what the work keeps still.
class OtherBreaks : public QObject {
public:
    OtherBreaks() { WatchInputDuringWork(*this); }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        QWidget* widget = WidgetOf(receiver);
        if (!widget)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            receiver->isWindowType()) {
            if (EscapeBreaksIn(*widget->window()))
                BreakWhatRuns();
        } else if (event->type() == QEvent::MouseButtonRelease && receiver->isWindowType()) {
            auto* protocol = dynamic_cast<TStdtxtForm*>(widget->window());
            const QPoint at = widget->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            auto* button = protocol ? qobject_cast<QToolButton*>(widget->childAt(at)) : nullptr;
            if (button && button->defaultAction() == protocol->AbortAction() && protocol->AbortAction())
                protocol->AbortAction()->trigger();
        }
        return false;
    }
};

template <class V, class Control>
void PublishControlValue(Publisher<TProcessMonitor>& p, const char* name, Control* TProcessMonitor::*control,
                         const char* property)
{
    p.Property(
        name,
        [=](TProcessMonitor& panel) { return WidgetValue(panel.*control, property).template value<V>(); },
        [=](TProcessMonitor& panel, V value) { SetWidgetValue(panel.*control, property, value); });
}

} // namespace

KIB_PUBLISH(TProcessMonitor, "t_ProgressMonitor")
{
    p.Field("Process", &Self::FProcess);
    PublishControlValue<QString>(p, "ProcessName", &Self::l_ProcessName, "Caption");
    PublishControlValue<QString>(p, "Text", &Self::l_Text, "Caption");
    PublishControlValue<int>(p, "MinProgress", &Self::Gauge, "Min");
    PublishControlValue<int>(p, "MaxProgress", &Self::Gauge, "Max");
    PublishControlValue<int>(p, "Progress", &Self::Gauge, "Position");
}

void TProcessMonitor::Create()
{
    Inherited::Create();
    auto* picture = new QLabel;
    picture->setPixmap(Icon("progress").pixmap(32));
    l_ProcessName = PlainLabel("Process");
    l_ProcessName->setStyleSheet("font-weight: bold");
    l_Text = PlainLabel("...");
    Gauge = new QProgressBar;
    b_Break = new QPushButton("Přerušit");
    b_Break->setObjectName("b_Break");
    QObject::connect(b_Break, &QPushButton::clicked, [self = Ref<TProcessMonitor>(this)] {
        if (self)
            self->Abort();
    });

    form_ = new QWidget;
    auto* grid = new QGridLayout(form_);
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(l_ProcessName, 0, 1);
    grid->addWidget(l_Text, 1, 1);
    grid->addWidget(Gauge, 2, 0, 1, 2);
    grid->addWidget(b_Break, 0, 2, 2, 1);
    grid->setColumnStretch(1, 1);
    std::erase_if(Panels(), [](const Ref<TProcessMonitor>& panel) { return !panel; });
    Panels().emplace_back(this);
}

void TProcessMonitor::Destroy()
{
    delete form_;
    Inherited::Destroy();
}

/// The reporting tool stops where it next asks, and so does every script that runs.
void TProcessMonitor::Abort()
{
    if (BreakProcess())
        TCommandLine::BreakAll();
}

bool TProcessMonitor::BreakProcess(std::vector<Ref<TTool>>* broken)
{
    if (!Breakable()) {
        OfferBreak();
        return false;
    }
    auto* tool = As<TTool>(FProcess.Get());
    tool->SetBreak(true);
    if (broken)
        broken->emplace_back(tool);
    l_Text->setText("Přerušuji ...");
    return true;
}

bool BreakWhatRuns(std::vector<Ref<TTool>>* broken)
{
    bool any = false;
    for (const Ref<TProcessMonitor>& panel : std::vector(Panels())) {
        if (panel)
            any = panel->BreakProcess(broken) || any;
    }
    return TCommandLine::BreakAll(broken) || any;
}

void TProcessMonitor::Start(const TProgressMessage& start)
{
    FProcess = start.FSender;
    l_ProcessName->setText(start.FProcessName);
    Gauge->setRange(start.FMinProgress, start.FMaxProgress);
    Gauge->setValue(start.FMinProgress);
    Gauge->setHidden(start.FMinProgress == 0 && start.FMaxProgress == 0);
    OfferBreak();
}

// Only work that looks at its break while it runs offers one, and none that must not be interrupted: a button
// that stopped nothing would let the user believe that a command stopped which runs on.
bool TProcessMonitor::Breakable() const
{
    const auto* tool = As<TTool>(FProcess.Get());
    return tool && tool->HeedsBreak() && !tool->Has(st_HighActivity);
}

void TProcessMonitor::OfferBreak()
{
    b_Break->setVisible(Breakable());
}

void TProcessMonitor::SetText(const QString& text)
{
    l_Text->setText(text);
}

void TProcessMonitor::SetMaxProgress(int max)
{
    Gauge->setMaximum(std::max(max, 0));
    Gauge->setVisible(max > 0);
}

void TProcessMonitor::SetProgress(int position)
{
    Gauge->setValue(std::clamp(position, Gauge->minimum(), Gauge->maximum()));
}

KIB_PUBLISH(TProgressMonitor, "t_ProgressMonitor") {}

void TProgressMonitor::Create()
{
    Inherited::Create();
    form_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                   Qt::WindowDoesNotAcceptFocus);
    form_->setWindowTitle("Průběh");
    form_->setAttribute(Qt::WA_ShowWithoutActivating);
    form_->move(form_->screen()->availableGeometry().center() - QRect({}, kPanelSize).center());
    auto* column = new QVBoxLayout(form_.get());
    column->setContentsMargins({});
    column->setSpacing(0);
    // Its "Přerušit" must be reachable while the work lets nothing else in, and so must the other ways of the
    // user's break.
    TakeInputDuringWork(*form_);
    otherBreaks_ = std::make_unique<OtherBreaks>();
}

/// A process that was freed before its messages came is null in them and in its panel alike.
TProcessMonitor* TProgressMonitor::GetProcessMonitor(const TElement* process)
{
    for (auto* panel : GetTools()->ElementsOf<TProcessMonitor>()) {
        if (panel->FProcess == process)
            return panel;
    }
    return nullptr;
}

void TProgressMonitor::HandleMessage(TZarnoMessage& message, bool& handled)
{
    if (message.FMessage < tm_StartProgress || message.FMessage > tm_ProgressText)
        return Inherited::HandleMessage(message, handled);

    handled = true;
    const auto* progress = As<TProgressMessage>(&message);
    if (message.FMessage == tm_StartProgress && progress)
        return StartProcess(*progress);

    TProcessMonitor* panel = GetProcessMonitor(message.FSender);
    if (!panel)
        return;
    if (message.FMessage == tm_EndProgress)
        return EndProcess(*panel);
    // Work may look at its break in one phase and not in the next.
    panel->OfferBreak();
    if (message.FMessage == tm_ProgressText)
        panel->SetText(message.GetText());
    else if (message.FMessage == tm_Progress && progress)
        panel->SetProgress(progress->FProgress);
    else if (message.FMessage == tm_MaxProgress && progress)
        panel->SetMaxProgress(progress->FMaxProgress);
}

void TProgressMonitor::StartProcess(const TProgressMessage& start)
{
    // A tool reports one end however often it starts, so a further start reuses its panel.
    TProcessMonitor* panel = start.FSender ? GetProcessMonitor(start.FSender) : nullptr;
    if (!panel) {
        panel = GetTools()->Add<TProcessMonitor>();
        form_->layout()->addWidget(panel->Form());
    }
    panel->Start(start);
    UpdateSize();
    form_->show();
    if (QWindow* window = form_->windowHandle())
        window->setProperty("kibWindowOf", QVariant::fromValue<QObject*>(form_.get()));
    WaitUntilShown(*form_);
}

void TProgressMonitor::EndProcess(TProcessMonitor& panel)
{
    FreeTool(&panel);
    if (!NoTools())
        return UpdateSize();
    form_->hide();
    // At once, so that a start that is already in the queue goes to a new monitor.
    SendMsgToOwners(tm_Done);
    PostMsg(tm_QuitTask, this);
}

void TProgressMonitor::UpdateSize()
{
    form_->setFixedSize(kPanelSize.width(), kPanelSize.height() * ToolsCount());
}

} // namespace kib
