#include "app/editors/measuring/measure_tools.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kib {

namespace {

constexpr double kSquareMetresInHectare = 10000;

} // namespace

KIB_PUBLISH(TMeasureTool, "t_MeasureTools")
{
    p.Computed("Length", &Self::GetLength);
    p.Computed("LastLength", &Self::GetLastLength);
    p.Computed("Area", &Self::GetArea);
    p.Field("UserScript", &Self::FUserScript);
    p.Field("SnapLevels", &Self::FSnapLevels);
}

void TMeasureTool::Create()
{
    Inherited::Create();
    FCanCreateNewObject = true;
}

void TMeasureTool::RegisterMeasureCursors(const QString& first)
{
    NewCursorname(first);
    for (const char* name : {"MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        NewCursorname(name);
}

void TMeasureTool::CreateNewObject()
{
    StartEmptyLine();
    SendInfo();
}

bool TMeasureTool::ConfirmAndStore()
{
    CreateNewObject();
    if (FCanBeFlash && FFlashTool)
        PostMsgToOwners(tm_ToolSelected, FFlashTool);
    return true;
}

void TMeasureTool::ExecuteDialog()
{
    const Ref<Self> alive = this;
    if (!FUserScript.isEmpty()) {
        PostTextMsg(tm_Run, FUserScript);
        LetMessagesRun(true);
    }
    if (alive)
        ConfirmAndStore();
}

/// The trees are made anew each time, as the map may have changed meanwhile.
void TMeasureTool::On_Activate()
{
    if (!GetActive())
        PrepareSnapTrees(FSnapLevels);
    Inherited::On_Activate();
}

void TMeasureTool::On_DeActivate()
{
    CreateNewObject();
    Inherited::On_DeActivate();
    FreeSnapTrees();
}

KIB_PUBLISH(TMeasureLengthTool, "t_MeasureTools") {}

KIB_PUBLISH(TMeasureAreaTool, "t_MeasureTools")
{
    p.Property("UsePattern", &Self::FUsePattern, &Self::SetUsePattern);
}

void TMeasureAreaTool::SetUsePattern(bool hatched)
{
    const Change change(*this);
    FUsePattern = hatched;
}

void TMeasureAreaTool::SendInfo()
{
    PostTextMsgToOwners(tm_AreaChanged, FloatToStr(GetArea()) + ':' + FloatToStr(GetLastLength()));
}

void TMeasureAreaTool::DrawFeedback()
{
    DrawAsShape(FUsePattern ? TBrushStyle::bsDiagCross : TBrushStyle::bsClear);
}

TMeasureMonitor_FRAME::TMeasureMonitor_FRAME() : l_Text(new QLabel)
{
    setMinimumSize(104, 18);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->addWidget(l_Text);
}

KIB_PUBLISH(TMeasureMonitorFrame, "t_MeasureMonitor")
{
    p.Field("LengthText", &Self::FLengthText);
    p.Field("LengthFormat", &Self::FLengthFormat);
    p.Field("AreaText", &Self::FAreaText);
    p.Field("AreaFormat", &Self::FAreaFormat);
    p.Field("AreaInHA", &Self::FAreaInHA);
}

void TMeasureMonitorFrame::HandleMessage(TZarnoMessage& message, bool& handled)
{
    Inherited::HandleMessage(message, handled);
    if (handled || !MeasureFrame() || !Is<TZarnoTextMessage>(&message))
        return;
    const double value = StrToFloatDef(message.GetText().section(':', 0, 0), 0);
    if (message.FMessage == tm_LengthChanged)
        On_tm_LengthChanged(value);
    else if (message.FMessage == tm_AreaChanged)
        On_tm_AreaChanged(value);
}

void TMeasureMonitorFrame::On_tm_LengthChanged(double metres)
{
    MeasureFrame()->l_Text->setText(FLengthText + ' ' + FormatFloat(FLengthFormat, metres) + " m");
}

void TMeasureMonitorFrame::On_tm_AreaChanged(double squareMetres)
{
    const double area = FAreaInHA ? squareMetres / kSquareMetresInHectare : squareMetres;
    MeasureFrame()->l_Text->setText(FAreaText + ' ' + FormatFloat(FAreaFormat, area) +
                                    (FAreaInHA ? " ha" : " m2"));
}

} // namespace kib
