// The controls and windows that hold or divide the other controls of a script-built window.

#include "app/scripttools/forms/control_kind.h"
#include "app/shell/forms/form_tool.h"
#include "app/shell/forms/zarno_frame.h"
#include "app/shell/interaction/events.h"
#include "kernel/message.h"

#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

namespace kib::scripttools {
namespace {

using enum TAlign;

// A label that reports clicks, which QLabel has no signal for.
struct Panel : QLabel {
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click counts when the left button is released inside the panel, so sliding off it
        // first cancels. Qt passes a mouse event that a child ignores on to its parent; the
        // childAt test keeps such clicks on a child from counting as clicks on the panel.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && !childAt(event->pos()))
            OnClick();
    }

    // Called without a test for being empty, so it must be set before the panel can be clicked;
    // CreateControl does that.
    std::function<void()> OnClick;
};

class TZarno_Panel : public ControlOf<Panel> {
    KIB_CLASS(TZarno_Panel, TControlTool)

    ControlTraits Traits() const override { return {.caption = true, .color = true, .font = true}; }
    void CreateControl() override
    {
        Panel& panel = MakeControl({185, 41});
        // Keeps a caption that looks like HTML from being shown as markup.
        panel.setTextFormat(Qt::PlainText);
        panel.setAlignment(Qt::AlignCenter);
        panel.setFrameShape(QFrame::StyledPanel);
        // A label does not paint its background by itself, and a colour set for the panel would
        // not show.
        panel.setAutoFillBackground(true);
        panel.OnClick = Posts(FOnClickScript);
    }

    QString FOnClickScript;
};

KIB_PUBLISH(TZarno_Panel, "t_ZarnoControlElements")
{
    p.Field("OnClickScript", &Self::FOnClickScript);
}

/// What a scroll box scrolls. With AutoScroll it is large enough for all its controls.
class ScrolledSheet : public QWidget {
public:
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool on)
    {
        autoScroll_ = on;
        Fit();
    }

private:
    // Watches each child from the moment it is added. The child may still be under construction
    // then, so nothing is used here but what every QObject has.
    void childEvent(QChildEvent* event) override
    {
        if (event->added())
            event->child()->installEventFilter(this);
    }
    // Refits the sheet when a child moves or changes size. Returning false lets the child receive
    // the event as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            Fit();
        return false;
    }
    /// A side of a control that follows the sheet's own edge must not push that edge out.
    void Fit()
    {
        QSize size(0, 0);
        for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const TAlign align = WidgetAlign(control);
            const Qt::Edges anchors = WidgetAnchors(control);
            // Only edges that do not depend on the sheet's size count. A free control at x 200
            // with width 100 asks for 300 pixels; one aligned alTop is as wide as the sheet and
            // asks only for height. Counting its width too would keep the sheet from ever getting
            // narrower again.
            const bool fixedRight = align == alLeft || (align == alNone && !(anchors & Qt::RightEdge));
            const bool fixedBottom = align == alTop || (align == alNone && !(anchors & Qt::BottomEdge));
            size = size.expandedTo({fixedRight ? control->x() + control->width() : 0,
                                    fixedBottom ? control->y() + control->height() : 0});
        }
        // The scroll area fits the sheet to its visible part but not below this minimum, and
        // scrolls what is left over. A minimum of 0 therefore means that there is nothing to
        // scroll.
        setMinimumSize(autoScroll_ ? size : QSize(0, 0));
    }

    bool autoScroll_ = true;
};

class TZarno_ScrollBox : public ControlOf<QScrollArea> {
    KIB_CLASS(TZarno_ScrollBox, TControlTool)

    ControlTraits Traits() const override { return {.color = true, .font = true}; }
    void CreateControl() override
    {
        // The scroll area takes ownership of the sheet. The AutoScroll property casts the widget
        // back to ScrolledSheet, so no other kind may be put here.
        MakeControl({185, 41}).setWidget(new ScrolledSheet);
        View()->setWidgetResizable(true);
    }
    // Gives the sheet, not the box itself, as the place for the box's controls; null until the
    // control exists.
    QWidget* Container() const override
    {
        if (!View())
            return nullptr;
        // A hidden box does not size its sheet, yet controls are anchored against that size.
        if (!View()->isVisible())
            View()->widget()->resize(View()->contentsRect().size());
        return View()->widget();
    }
    void SetColor(TColor color) override
    {
        // The sheet covers the inside of the box, so the colour has to be set on both.
        Inherited::SetColor(color);
        SetWidgetValue(Container(), "Color", color);
    }
};

KIB_PUBLISH(TZarno_ScrollBox, "t_ZarnoControlElements")
{
    PublishOfControl<bool>(
        p, "AutoScroll",
        [](QScrollArea& box) { return static_cast<ScrolledSheet*>(box.widget())->AutoScroll(); },
        [](QScrollArea& box, bool on) { static_cast<ScrolledSheet*>(box.widget())->SetAutoScroll(on); });
    // True allows the bar rather than forcing it: it appears only when there is something to
    // scroll. The getter accordingly takes every policy except always off as true.
    const auto publishBar = [&p](const char* name, auto get, auto set) {
        PublishOfControl<bool>(
            p, name, [get](QScrollArea& box) { return (box.*get)() != Qt::ScrollBarAlwaysOff; },
            [set](QScrollArea& box, bool on) {
                (box.*set)(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            });
    };
    publishBar("Horiz", &QScrollArea::horizontalScrollBarPolicy, &QScrollArea::setHorizontalScrollBarPolicy);
    publishBar("Vert", &QScrollArea::verticalScrollBarPolicy, &QScrollArea::setVerticalScrollBarPolicy);
}

/// Dragging it resizes the control that it follows at its side of the parent.
class Splitter : public QWidget {
    // The least size left to the neighbour, and also the least room left beside it in the parent.
    static constexpr int kMinSize = 30;

    // Remembers where inside the splitter it was gripped. Moves are measured from the splitter
    // too, so their difference is how far the mouse has run ahead of it.
    void mousePressEvent(QMouseEvent* event) override { grip_ = event->pos(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const TAlign align = WidgetAlign(this);
        // At the left or top, moving right or down enlarges the neighbour; at the right or bottom
        // it is the reverse. With alRight, a move 10 pixels to the left gives -10 * -1, so the
        // neighbour gets 10 wider.
        const int outwards = align == alLeft || align == alTop ? 1 : -1;
        const QPoint growth = (event->pos() - grip_) * outwards;
        QWidget* neighbour = Neighbour();
        if (!neighbour)
            return;
        // In a parent 400 wide, 390 becomes 370 and 10 becomes 30. In a parent narrower than twice
        // kMinSize both limits cannot hold, and the neighbour's own minimum wins.
        const auto fit = [](int size, int room) {
            return std::max(kMinSize, std::min(size, room - kMinSize));
        };
        if (align == alLeft || align == alRight)
            neighbour->resize(fit(neighbour->width() + growth.x(), parentWidget()->width()),
                              neighbour->height());
        else
            neighbour->resize(neighbour->width(),
                              fit(neighbour->height() + growth.y(), parentWidget()->height()));
    }
    // Finds the visible control with the same alignment that touches the splitter, or null. If
    // several touch it, the first in the parent's order of children is taken.
    QWidget* Neighbour() const
    {
        if (!parentWidget())
            return nullptr;
        for (QWidget* other : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != this && other->isVisible() && WidgetAlign(other) == WidgetAlign(this) &&
                other->geometry().intersects(geometry().adjusted(-1, -1, 1, 1)))
                return other;
        }
        return nullptr;
    }

    QPoint grip_;
};

class TZarno_Splitter : public ControlOf<Splitter> {
    KIB_CLASS(TZarno_Splitter, TControlTool)

    void CreateControl() override
    {
        MakeControl({4, 4});
        // Comes after MakeControl, as SetAlign can set the cursor only on an existing widget.
        SetAlign(alLeft);
    }
    void SetAlign(TAlign align) override
    {
        if (View())
            View()->setCursor(align == alTop || align == alBottom ? Qt::SplitVCursor : Qt::SplitHCursor);
        Inherited::SetAlign(align);
    }
};

KIB_PUBLISH(TZarno_Splitter, "t_ZarnoControlElements") {}

// The object name by which PageControlOf finds the tab widget again in its window.
const QString kPageControl = "PageControl";
/// The frame on both sides of a page, in pixels.
constexpr int kBorders = 4;

// Looks at direct children only, so that a page control nested deeper, on one of the pages, is not
// taken for the window's own. Gives null for a null window.
QTabWidget* PageControlOf(const QWidget* window)
{
    return window ? window->findChild<QTabWidget*>(kPageControl, Qt::FindDirectChildrenOnly) : nullptr;
}

void AddPageControl(QWidget& window)
{
    auto* pages = new QTabWidget;
    pages->setObjectName(kPageControl);
    SetWidgetAlign(pages, alClient);
    PlaceWidget(*pages, window);
}

/// A tab of a page form or page frame, captioned with the tool's name.
class TZarnoFormPage : public ControlOf<QWidget> {
    KIB_CLASS(TZarnoFormPage, TControlTool)

public:
    void SetName(const QString& name) override
    {
        Inherited::SetName(name);
        // The name may come before the page has a place, as with NewPageName; PlaceIn then uses it
        // as the caption. Later changes rename the tab here.
        if (pages_)
            pages_->setTabText(pages_->indexOf(View()), name);
    }
    void PlaceIn(QWidget& parent) override
    {
        pages_ = PageControlOf(&parent);
        // In a parent without a page control the page is placed like any other control.
        if (!pages_ || !View())
            return Inherited::PlaceIn(parent);
        // Numbered by the pages already there, so the first is Tab0; the count must be taken
        // before addTab.
        View()->setObjectName("Tab" + QString::number(pages_->count()));
        pages_->addTab(View(), FName);
        // A hidden window lays no page out, yet controls are anchored against the page's size.
        if (!pages_->isVisible())
            View()->resize(parent.size() - QSize(kBorders, kBorders + pages_->tabBar()->sizeHint().height()));
    }

private:
    void CreateControl() override { MakeControl({280, 160}); }

    // Turns null by itself when the tab widget is destroyed, so that SetName does not reach for a
    // dead one.
    QPointer<QTabWidget> pages_;
};

KIB_PUBLISH(TZarnoFormPage, "t_ZarnoPageFrame") {}

template <class Tool>
void PublishNewPageName(Publisher<Tool>& p)
{
    p.Command("NewPageName", [](Tool& tool, const QString& name) {
        // The page is named before it is added, since a page frame places it within AddTool and
        // captions the tab at once.
        const Owned<TZarnoFormPage> page = New<TZarnoFormPage>();
        page->SetName(name);
        tool.AddTool(page);
    });
}

class TZarnoPageFrame : public TZarnoFrame {
    KIB_CLASS(TZarnoPageFrame, TZarnoFrame)

    void CreateFrame() override
    {
        SetFrame(new TZarno_Frame);
        aFrame()->resize(320, 240);
        AddPageControl(*aFrame());
    }

public:
    TTool* AddTool(TTool* tool) override
    {
        TTool* added = Inherited::AddTool(tool);
        // Other tools are only added. A page additionally becomes a tab, provided that the frame
        // already exists.
        if (auto* page = As<TZarnoFormPage>(tool); page && aFrame())
            page->PlaceIn(*aFrame());
        return added;
    }
};

KIB_PUBLISH(TZarnoPageFrame, "t_ZarnoPageFrame")
{
    PublishNewPageName(p);
}

class TZarnoPageForm : public TFormTool {
    KIB_CLASS(TZarnoPageForm, TFormTool)

    void CreateForm() override
    {
        // The form has to exist before the page control can be placed in it.
        Inherited::CreateForm();
        SetCaption("KIB");
        AddPageControl(*aForm());
    }
};

KIB_PUBLISH(TZarnoPageForm, "t_ZarnoPageForm")
{
    PublishNewPageName(p);
    p.Property(
        "ActivePageIndex",
        [](Self& tool) { return WidgetValue(PageControlOf(tool.aForm()), "TabIndex").toInt(); },
        [](Self& tool, int index) { SetWidgetValue(PageControlOf(tool.aForm()), "TabIndex", index); });
}

/// Tools that act together: the group hands them its messages, and shows and hides them all at once.
class TControlGroup : public TFormTool {
    KIB_CLASS(TControlGroup, TFormTool)

    void CreateForm() override
    {
        auto* form = new TZARNOForm;
        SetForm(form);
        SetCaption("KIB");
        auto* menu = new QMenuBar;
        menu->addAction("Okna");
        // The form is the connection's context, so the connection ends with it. The group is
        // looked up when the item is chosen, not when the menu is built, and may be gone by then.
        QAction* quit = menu->addAction("Konec", form, [form] {
            if (TTool* group = form->GetTool())
                group->PostMsg(tm_QuitTask, group);
        });
        quit->setStatusTip("Ukončení ");
        (new QVBoxLayout(form))->setMenuBar(menu);
    }
    // The group answers tm_QuitTask itself and does not pass it on. Other messages go to the
    // members in order until one of them sets handled.
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        if (message.FMessage == tm_QuitTask)
            return on_tm_QuitTask();
        for (const Ref<TTool>& member : ToolList()) {
            // The sender is left out, so that it does not get its own message back.
            if (!handled && member && member.Get() != message.FSender)
                member->HandleMessage(message, handled);
        }
    }
    // Posts a message to each member and leaves the group's own form as it is, since the inherited
    // method is not called.
    void SetVisible(bool visible) override
    {
        for (const Ref<TTool>& member : ToolList())
            PostMsg(visible ? tm_Show : tm_Hide, member);
    }
};

KIB_PUBLISH(TControlGroup, "t_ControlGroup") {}

} // namespace

// The one way in which this source's local classes become known outside; a new container has to be
// listed here.
void RegisterContainerControls()
{
    RegisterZarnoClasses<TZarno_Panel, TZarno_ScrollBox, TZarno_Splitter, TZarnoFormPage, TZarnoPageFrame,
                         TZarnoPageForm, TControlGroup>();
}

} // namespace kib::scripttools
