/*
 * Steps a map window through its past views and keeps named ones in a separate window. The widgets
 * only set properties by name on their tool, and TProjectionsFrame publishes these as commands. A
 * stored view reaches the device through Apply, while changes made elsewhere arrive as
 * tm_ProjectionChanged and go into the history through Record. The history and the named views
 * both live in FProjections, and every path has to cope with its being null.
 */
#include "app/mapview/navigation/projections_frame.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/widgets/look.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace kib {

TProjections_Frame::TProjections_Frame()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(0);
    b_Previous = AddButton("Previous", "view-previous", "Předchozí výřez");
    b_Next = AddButton("Next", "view-next", "Následující výřez");
    b_UserProjections = AddButton("SetUserProjections", "view-saved", "Uložené pohledy");
    b_UserProjections->setText("Aa");
    b_UserProjections->setCheckable(true);
    // Both stay disabled until UpdateControls finds a history with somewhere to go.
    b_Previous->setEnabled(false);
    b_Next->setEnabled(false);
}

QToolButton* TProjections_Frame::AddButton(const QString& property, const QString& icon, const QString& hint)
{
    auto* button = new QToolButton;
    button->setIcon(Icon(icon));
    button->setIconSize({24, 24});
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    // The signal carries the checked state. For the checkable button that is whether the saved
    // views should show; the other two send false, which their commands ignore.
    connect(button, &QToolButton::clicked, this, [this, property](bool down) {
        if (GetTool())
            GetTool()->SetPropertyBooleanByName(property, down);
    });
    return button;
}

TNamedProjections_Form::TNamedProjections_Form() : ListBox(new QListWidget), Edit(new QLineEdit("Pohled"))
{
    setWindowTitle("Uložené pohledy");
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* add = new QPushButton("Přidat aktuální výřez");
    auto* remove = new QPushButton("Odstranit vybraný");
    auto* column = new QVBoxLayout(this);
    for (QWidget* control : std::initializer_list<QWidget*>{ListBox, Edit, add, remove})
        column->addWidget(control);

    connect(add, &QPushButton::clicked, this, &TNamedProjections_Form::AddView);
    connect(remove, &QPushButton::clicked, this, [this] {
        // Without a selection value(0) is null, and nothing is deleted.
        if (const QListWidgetItem* item = ListBox->selectedItems().value(0))
            Command("DeleteNamedProjection", item->text());
    });
    connect(ListBox, &QListWidget::itemClicked, this,
            [this](const QListWidgetItem* item) { Command("ShowNamedProjection", item->text()); });
}

void TNamedProjections_Form::Command(const QString& property, const QString& viewName) const
{
    if (GetTool())
        GetTool()->SetPropertyStringByName(property, viewName);
}

void TNamedProjections_Form::AddView()
{
    const QString name = Edit->text();
    // The focus returns to the name whatever the outcome, so a refused one can be corrected at
    // once.
    Edit->setFocus();
    if (name.isEmpty())
        ShowMessage("Zadejte Název !");
    else if (!ListBox->findItems(name, Qt::MatchFixedString).isEmpty())
        ShowMessage("Název " + name + " již existuje!");
    else
        Command("NewNamedProjection", name);
}

bool TNamedProjections_Form::CloseQuery()
{
    // Posted rather than called, because ShowSavedViews(false) hides the form and schedules its
    // deletion, and the form is still in the middle of closing here. The tool travels as the data
    // too, by which HandleMessage knows that the message is its own.
    if (TTool* tool = GetTool())
        tool->PostMsg(tm_Hide, tool, tool);
    return true;
}

KIB_PUBLISH(TProjectionsFrame, "t_ProjectionsFrame")
{
    p.Property("Projections", &Self::FProjections, &Self::SetProjections);
    p.Command("Next", [](Self& frame, bool) { frame.Step(&TProjectionInfoEntity::Next); });
    p.Command("Previous", [](Self& frame, bool) { frame.Step(&TProjectionInfoEntity::Previous); });
    p.Command("SetUserProjections", &Self::ShowSavedViews);
    p.Command("NewNamedProjection", &Self::NewNamedProjection);
    p.Command("DeleteNamedProjection", &Self::DeleteNamedProjection);
    p.Command("ShowNamedProjection", &Self::ShowNamedProjection);
}

void TProjectionsFrame::Destroy()
{
    // Comes before the inherited part, since it still updates the buttons of the frame. The window
    // has no parent, and its commands lead back to this tool, so it must not outlive it.
    ShowSavedViews(false);
    Inherited::Destroy();
}

void TProjectionsFrame::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // Data of another type becomes null in As, and Record then does nothing.
    if (message.FMessage == tm_ProjectionChanged)
        Record(As<TProjection>(message.FData.Get()));
    else if (message.FMessage == tm_Hide && message.FData == this)
        ShowSavedViews(false);
    else
        Inherited::HandleMessage(message, handled);
}

void TProjectionsFrame::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    // F8 goes back, Shift+F8 goes forward.
    if (event.Key == vk::F8)
        Step(event.Shift.testFlag(ssShift) ? &TProjectionInfoEntity::Next : &TProjectionInfoEntity::Previous);
}

TProjectionInfo* TProjectionsFrame::CurrentView() const
{
    return History() ? History()->GetActualProjectionInfo() : nullptr;
}

TProjectionInfo* TProjectionsFrame::SavedView(const QString& name) const
{
    return FProjections ? As<TProjectionInfo>(FProjections->GetNamedProjections()->FindElementName(name))
                        : nullptr;
}

void TProjectionsFrame::SetProjections(TProjectionInfoModel* projections)
{
    // Assigned first, as all the calls below read it. With null no view is applied, an open list
    // is emptied and both step buttons are disabled.
    FProjections = projections;
    Apply(CurrentView());
    ListSavedViews();
    UpdateControls();
}

void TProjectionsFrame::Step(void (TProjectionInfoEntity::*step)())
{
    if (!History())
        return;
    (History()->*step)();
    // Apply asks for a redraw but sends no tm_ProjectionChanged, so a step is not itself recorded
    // as a new view.
    Apply(CurrentView());
    UpdateControls();
}

/// False for a view that has not been filled in yet.
bool TProjectionsFrame::Apply(const TProjectionInfo* view)
{
    // A zero in either coordinate is enough to count as not filled in.
    if (!view || view->FX == 0 || view->FY == 0 || !GetDevice())
        return false;
    TPageProjection& projection = *GetDevice()->GetProjection();
    projection.ChangeProjection({view->FX, view->FY}, view->FScale, GetDevice()->GetPage());
    projection.SetVirtualScale(view->FVirtualScale);
    PostMsgToOwners(tm_BreakAndReview);
    return true;
}

void TProjectionsFrame::Record(const TProjection* projection)
{
    if (!projection || !History())
        return;
    History()->ProjectionChange(projection->GetCenterX(), projection->GetCenterY(), projection->GetScale(),
                                projection->GetVirtualScale());
    UpdateControls();
}

void TProjectionsFrame::UpdateControls() const
{
    if (TProjections_Frame* frame = PFrame()) {
        frame->b_Previous->setEnabled(History() && !History()->GetNoPrevious());
        frame->b_Next->setEnabled(History() && !History()->GetNoNext());
        // The check mark follows the window, not the click, so it also goes out when the user
        // closes the window itself. The pointer turns null by itself if the form is deleted.
        frame->b_UserProjections->setChecked(form_);
    }
}

void TProjectionsFrame::ListSavedViews() const
{
    if (!form_)
        return;
    // Cleared even without a project, so that no names of the former one remain.
    form_->ListBox->clear();
    if (FProjections)
        FProjections->GetNamedProjections()->ForEach(
            [this](TElement& view) { form_->ListBox->addItem(view.GetName()); });
}

void TProjectionsFrame::ShowSavedViews(bool show)
{
    if (show) {
        if (!form_)
            form_ = new TNamedProjections_Form;
        form_->SetTool(this);
        form_->show();
        // } else if (TNamedProjections_Form* form = std::exchange(form_, nullptr)) {
        ListSavedViews();
    } else if (TNamedProjections_Form* form = std::exchange(form_, nullptr)) {
        form->hide();
        form->deleteLater();
    }
    UpdateControls();
}

void TProjectionsFrame::NewNamedProjection(const QString& name)
{
    // Saves the current view of the history, not the live projection. A view found here also
    // proves that FProjections is set, as History() is null without it.
    if (const TProjectionInfo* view = CurrentView()) {
        FProjections->GetNamedProjections()->AddNamed<TProjectionInfo>(name)->SetView(
            view->FX, view->FY, view->FScale, view->FVirtualScale);
        ListSavedViews();
    }
}

void TProjectionsFrame::DeleteNamedProjection(const QString& name)
{
    kib::Free(SavedView(name));
    ListSavedViews();
}

void TProjectionsFrame::ShowNamedProjection(const QString& name)
{
    // Apply succeeds only with a device, so the one used here exists. The jump is recorded
    // explicitly, and Previous can then return from it.
    if (Apply(SavedView(name)))
        Record(GetDevice()->GetProjection());
}

} // namespace kib
