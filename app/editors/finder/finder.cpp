#include "app/editors/finder/finder.h"

#include "draw/device/device.h"
#include "draw/device/projection.h"
#include "kernel/reflection/publisher.h"
#include "platform/widgets/look.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QToolButton>

namespace kib {

TLHCFinder_Frame::TLHCFinder_Frame() : But(new QToolButton)
{
    But->setIcon(Icon("find"));
    But->setIconSize({24, 24});
    But->setToolTip("Najít porost nebo parcelu");
    But->setCheckable(true);
    But->setAutoRaise(true);
    But->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(But);
    connect(But, &QToolButton::clicked, this, [this](bool down) {
        if (GetTool())
            GetTool()->SetPropertyBooleanByName("Active", down);
    });
}

KIB_PUBLISH(TLHCFinderFrame, "t_LHCFinderFrame")
{
    p.Property("Active", &Self::IsOpen, &Self::SetOpen);
    p.Field("FormLeft", &Self::FFormLeft);
    p.Field("FormTop", &Self::FFormTop);
    p.Property("FindByZAK", &Self::FFindByZAK, &Self::SetFindByZAK);
    p.Field("PAR", &Self::FPAR);
}

void TLHCFinderFrame::CreateFrame()
{
    SetFrame(new TLHCFinder_Frame);
}

void TLHCFinderFrame::Destroy()
{
    SetOpen(false);
    Inherited::Destroy();
}

void TLHCFinderFrame::SetOpen(bool open)
{
    if (open)
        OpenForm();
    else if (FForm)
        CloseForm();
    if (auto* frame = static_cast<TLHCFinder_Frame*>(aFrame()))
        frame->But->setChecked(open);
}

void TLHCFinderFrame::OpenForm()
{
    if (FForm)
        return FForm->raise();
    FPAR = false;
    FForm = std::make_unique<TLHCFinder_Form>();
    FForm->move(FFormLeft, FFormTop);
    FForm->SetTool(this);
    FForm->cb_ZAK->setChecked(FFindByZAK);

    FMSelector().FindInput(this);
    if (Tgis_ForestModel* forest = FMSelector().FForestModel) {
        forest->UpdateAll();
        FForm->SetForestModel(forest);
    }
    PMSelector().FindInput(this);
    if (Tgis_ParcelModel* land = PMSelector().FParcelModel) {
        land->UpdateAll();
        FForm->SetParcelModel(land);
    }
    FForm->show();
}

void TLHCFinderFrame::CloseForm()
{
    FFormLeft = FForm->x();
    FFormTop = FForm->y();
    FForm->hide();
    // One of its buttons may still be waiting for the map.
    FForm.release()->deleteLater();
}

void TLHCFinderFrame::SetFindByZAK(bool byStands)
{
    FFindByZAK = byStands;
    if (!forestSelector_)
        return;
    forestSelector_->SetFrameClassName(byStands ? "Tgis_Porost" : "Tgis_PorostniSkupina");
    forestSelector_->SetActualFrame(nullptr);
}

TForestModelSelector& TLHCFinderFrame::FMSelector()
{
    if (!forestSelector_) {
        forestSelector_ = New<TForestModelSelector>();
        forestSelector_->FindInput(this);
        SetFindByZAK(FFindByZAK);
    }
    return *forestSelector_;
}

TParcelModelSelector& TLHCFinderFrame::PMSelector()
{
    if (!parcelSelector_) {
        parcelSelector_ = New<TParcelModelSelector>();
        parcelSelector_->FindInput(this);
        parcelSelector_->FSelectByParcely = true;
    }
    return *parcelSelector_;
}

void TLHCFinderFrame::HandleMessage(TZarnoMessage& message, bool& handled)
{
    Inherited::HandleMessage(message, handled);
    if (!handled && message.FMessage == tm_Hide && message.FData == this) {
        SetOpen(false);
        handled = true;
    }
}

void TLHCFinderFrame::On_tm_MouseMove(TZarnoMouseEvent& event, bool&)
{
    if (!FForm || !GetDevice())
        return;
    if (FPAR) {
        PointAt(PMSelector(), event);
        FForm->ShowLand(PMSelector().FActualParCast, PMSelector().FActualKatastr);
    } else {
        PointAt(FMSelector(), event);
        FForm->ShowForestUnit(FMSelector().GetActualFrame());
    }
}

void TLHCFinderFrame::PointAt(TFrameSelector& selector, const TZarnoMouseEvent& event)
{
    selector.FX = GetDevice()->GetProjection()->GetModelX(event.X);
    selector.FY = GetDevice()->GetProjection()->GetModelY(event.Y);
    selector.DoIt();
}

} // namespace kib
