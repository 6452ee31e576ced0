#include "app/mapview/window/graphic_form.h"

#include "app/mapview/window/map_image.h"
#include "app/mapview/window/selected_geometry.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/class_registry.h"
#include "platform/core/collation.h"

namespace kib {

namespace {

constexpr int tm_EndOfPrint = 18;

constexpr double kFirstScale = 5000;
constexpr double kWheelUpFactor = 0.75;
constexpr double kWheelDownFactor = 1.5;
constexpr double kZoomStep = 1.5;
constexpr double kKeyZoomStep = 2;
/// The part of the view that ShiftView moves by.
constexpr double kShiftShare = 0.75;

} // namespace

TGraphic_Form::TGraphic_Form() : Image(new MapImage)
{
    setWindowTitle("Graphic_Form");
    resize(900, 600);
    SetClient(Image);
    Image->OnResize = [this] { ImageResized(); };
}

void TGraphic_Form::SetTool(TTool* tool)
{
    TExtendedZARNO_Form::SetTool(tool);
    Image->SetTool(As<TInterfaceTool>(tool));
}

bool TGraphic_Form::FormKeyDown(int key, TShiftState shift)
{
    auto* tool = As<TInterfaceTool>(GetTool());
    if (tool)
        tool->PostKeyEvent(tm_Keydown, tool, key, shift);
    return tool != nullptr;
}

void TGraphic_Form::EndSizeMove()
{
    TExtendedZARNO_Form::EndSizeMove();
    if (isVisible())
        ImageResized();
}

void TGraphic_Form::ImageResized()
{
    Image->FitBitmap();
    TTool* tool = GetTool();
    if (GetSizeMove() || !tool || tool->Has(st_IDLE))
        return;
    if (std::exchange(reportedSize_, Image->size()) != Image->size())
        tool->PostMsg(tm_Resize, tool);
}

KIB_PUBLISH(TGraphicForm, "t_GraphicForm")
{
    p.Command("NextTool", [](Self&, TTool*) {});
    p.Property(
        "ActiveToolName",
        [](Self& window) { return window.GetActiveTool() ? window.GetActiveTool()->GetName() : QString(); },
        [](Self& window, const QString& name) {
            window.SelectFirstTool([&](TTool& tool) { return SameText(tool.GetName(), name); });
        });
    p.Property(
        "ActiveToolClassName",
        [](Self& window) { return window.GetActiveTool() ? window.GetActiveTool()->ClassName() : QString(); },
        [](Self& window, const QString& name) {
            if (const ClassInfo* wanted = GetZarnoClass(name))
                window.SelectFirstTool([&](TTool& tool) { return tool.InheritsFrom(*wanted); });
        });
    p.Property(
        "PageColor",
        [](Self& window) { return window.GetDevice() ? window.GetDevice()->GetPage()->GetColor() : 0; },
        [](Self& window, TColor color) {
            if (window.GetDevice())
                window.GetDevice()->GetPage()->SetColor(color);
        });
    p.Computed("Projection", &Self::GetProjection);
    p.Property("InterpretScript", &Self::GetInterpretScript, &Self::SetInterpretScript);
    p.Command("BreakReView", [](Self& window, bool) {
        if (window.IsDrawing())
            window.GetInterpret()->SetBreak(true);
    });
    p.Command("ElementForReView",
              [](Self& window, TElement* element) { window.ReviewElement(element, false); });
    p.Command("ElementForKillReView",
              [](Self& window, TElement* element) { window.ReviewElement(element, true); });
    p.Command("ElementForProjection", &Self::SetElementForProjection);
    p.Command("ElementForPattern", &Self::SetElementForPattern);
    p.Command("ReViewByElement", &Self::SetReViewByElement);
    p.Command("ShiftView", &Self::SetShiftView);
    p.Command("Zoom", &Self::SetZoom);
    p.Command("ViewAll", &Self::SetViewAll);
    p.Command("FreeForm", [](Self& window, bool free) {
        if (free)
            window.FreeForm();
    });
    p.Field("MinScale", &Self::FMinScale);
    p.Property(
        "Text2", [](Self& window) { return window.StatusText(2); },
        [](Self& window, const QString& text) { window.SetStatusText(2, text); });
}

void TGraphicForm::Create()
{
    Inherited::Create();
    const auto device = New<TImageCanvasDevice>();
    SetDevice(device);
    device->GetPage()->SetColor(clWhite);
    Form()->Image->Attach(*device);
    device->GetProjection()->SetScale(kFirstScale);
    SetInterpret(Add<TUniversalInterpret>());
}

void TGraphicForm::Destroy()
{
    if (IsDrawing())
        GetInterpret()->SetBreak(true);
    Inherited::Destroy();
}

void TGraphicForm::CreateForm()
{
    SetForm(new TGraphic_Form);
}

void TGraphicForm::DoIt()
{
    SetVisible(true);
    if (!Has(st_IDLE))
        PostMsg(tm_ReView, this);
}

void TGraphicForm::SetVisible(bool visible)
{
    Inherited::SetVisible(visible);
    if (Form() && GetDevice()) {
        Form()->Image->FitBitmap();
        Form()->Image->setFocus();
        GetDevice()->SetupPage();
    }
}

TPageProjection* TGraphicForm::GetProjection() const
{
    return GetDevice() ? GetDevice()->GetProjection() : nullptr;
}

TUniversalInterpret* TGraphicForm::Universal() const
{
    return As<TUniversalInterpret>(GetInterpret());
}

TInterpretScript* TGraphicForm::GetInterpretScript() const
{
    return Universal() ? Universal()->GetScript() : nullptr;
}

void TGraphicForm::SetInterpretScript(TInterpretScript* script)
{
    if (Universal() && script)
        Universal()->SetScript(script);
}

QString TGraphicForm::StatusText(int panel) const
{
    return Form() ? Form()->GetStatusText(panel) : QString();
}

void TGraphicForm::SetStatusText(int panel, const QString& text)
{
    if (Form())
        Form()->SetStatusText(panel, text);
}

TCursor TGraphicForm::GetCursor()
{
    return Form() ? Form()->Image->GetCursor() : crDefault;
}

void TGraphicForm::SetCursor(TCursor cursor)
{
    if (Form())
        Form()->Image->SetCursor(cursor);
}

void TGraphicForm::On_tm_Cursor(TZarnoCursorEvent& event, bool&)
{
    SetCursor(event.Cursor);
}

void TGraphicForm::SelectFirstTool(const std::function<bool(TTool&)>& matches)
{
    for (auto* group : GetTools()->ElementsOf<TExtendedToolGroup>()) {
        for (TTool* tool : group->ToolList()) {
            if (matches(*tool))
                return tool->PostMsgToOwners(tm_ToolSelected, tool);
        }
    }
}

void TGraphicForm::BeginUpdate()
{
    Set(st_IDLE, true);
    if (Form())
        sizeBeforeUpdate_ = Form()->Image->size();
}

void TGraphicForm::EndUpdate()
{
    Set(st_IDLE, false);
    if (Form() && Form()->Image->size() != sizeBeforeUpdate_)
        PostMsg(tm_Resize, this);
}

void TGraphicForm::HandleMessage(TZarnoMessage& message, bool& handled)
{
    const Ref<Self> alive = this;
    Inherited::HandleMessage(message, handled);
    if (!alive)
        return;
    // The active tool may have drawn something.
    if (!IsDrawing())
        Repaint();
    if (handled)
        return;

    handled = true;
    switch (message.FMessage) {
    case tm_EndOfPrint:
        return;
    case tm_ShowAll:
        ShowAll();
        return RequestRedraw();
    case tm_RePaint:
        return Repaint();
    case tm_ChangeThematic:
        return ChangeThematic(message.FData);
    default:
        handled = false;
    }
}

// What is shown.

void TGraphicForm::SetInput(TElement* input)
{
    // Held by the new envelope before the old one lets go: it may be the same element.
    Owned<TRectEntity> envelope;
    if (input) {
        envelope = New<TRectEntity>();
        envelope->SetName("Obálka");
        envelope->AddAndUpdateRect(input);
        AddElement(envelope);
        FitViewTo(input);
    }
    if (GetInput())
        FreeElement(GetInput());
    Inherited::SetInput(envelope);
    if (TTool* active = GetActiveTool())
        active->SetInput(envelope);
}

void TGraphicForm::ChangeThematic(TElement* map)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    const TDoubleCoord center = projection->GetCenterPoint();
    const double scale = projection->GetScale();
    SetInput(map);
    if (center.X != 0 && center.Y != 0)
        projection->ChangeProjection(center, scale, GetDevice()->GetPage());
    else
        PostMsg(tm_ProjectionChanged, this, projection);
}

// The view.

void TGraphicForm::FitViewTo(TElement* element)
{
    TPageProjection* projection = GetProjection();
    std::optional<TDoubleRect> bounds;
    if (const auto* entity = As<TRectEntity>(element))
        bounds = entity->GetDoubleRect();
    else if (const auto* point = As<T2DCoordinate>(element))
        bounds = {point->GetX(), point->GetY(), point->GetX(), point->GetY()};
    if (!projection || !bounds || !bounds->IsValid())
        return;

    // The window may have a size that the device has not been told of yet.
    GetDevice()->SetupPage();
    // No scale fits a single point.
    if (bounds->MinX == bounds->MaxX && bounds->MinY == bounds->MaxY)
        projection->SetCenterPoint({bounds->MinX, bounds->MinY});
    else
        projection->ChangeProjectionByRect(*bounds, GetDevice()->GetPage());
}

void TGraphicForm::ShowAll()
{
    if (auto* envelope = As<TRectEntity>(GetInput())) {
        // The data may have grown since the map was given.
        for (auto* map : envelope->ElementsOf<TRectEntity>()) {
            for (auto* layer : map->ElementsOf<TInterpretLayer>())
                layer->Update();
            map->Update();
        }
        envelope->ResetAndUpdate();
        FitViewTo(envelope);
    }
}

void TGraphicForm::RequestRedraw()
{
    if (!Has(st_IDLE))
        PostMsg(tm_BreakAndReview, this);
}

void TGraphicForm::ViewChanged()
{
    RequestRedraw();
    if (!Has(st_IDLE))
        PostMsg(tm_ProjectionChanged, this, GetProjection());
}

void TGraphicForm::SetViewAll(bool viewAll)
{
    if (!viewAll)
        return;
    ShowAll();
    ViewChanged();
}

void TGraphicForm::SetElementForProjection(TElement* element)
{
    if (GetInput())
        FitViewTo(element);
    if (GetDeviceScale() < FMinScale)
        SetDeviceScale(FMinScale);
    ViewChanged();
}

void TGraphicForm::SetReViewByElement(TElement* element)
{
    if (!Is<TRectEntity>(element))
        return;
    FitViewTo(element);
    RequestRedraw();
}

void TGraphicForm::ZoomBy(double factor)
{
    if (Has(st_IDLE))
        return;
    SetDeviceScale(GetDeviceScale() * factor);
    ViewChanged();
}

void TGraphicForm::SetZoom(const QString& direction)
{
    if (SameText(direction, u"IN"))
        ZoomBy(1 / kZoomStep);
    else if (SameText(direction, u"OUT"))
        ZoomBy(kZoomStep);
}

void TGraphicForm::SetShiftView(const QString& direction)
{
    static const QHash<QString, TDoubleCoord> kDirections = {
        {"UP", {0, 1}}, {"DOWN", {0, -1}}, {"LEFT", {-1, 0}}, {"RIGHT", {1, 0}}};
    const auto step = kDirections.constFind(direction.toUpper());
    TPageProjection* projection = GetProjection();
    if (step == kDirections.cend() || !projection || Has(st_IDLE))
        return;
    const TDoubleRect view = projection->GetModelView();
    const TDoubleCoord whole{step->X * (view.MaxX - view.MinX), step->Y * (view.MaxY - view.MinY)};
    projection->SetCenterPoint(projection->GetCenterPoint() + whole * kShiftShare);
    ViewChanged();
}

/// The point under the cursor stays there.
void TGraphicForm::ZoomAbout(const TZarnoMouseEvent& event, double factor)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    const TDoubleCoord pivot = projection->GetModelPoint(event.X, event.Y);
    projection->SetScale(projection->GetScale() * factor);
    projection->SetCenterPoint(projection->GetCenterPoint() + pivot -
                               projection->GetModelPoint(event.X, event.Y));
    PostMsg(tm_BreakAndReview, this);
    PostMsg(tm_ProjectionChanged, this, projection);
}

void TGraphicForm::On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelUpFactor);
}

void TGraphicForm::On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    ZoomAbout(event, kWheelDownFactor);
}

void TGraphicForm::On_tm_Keydown(TZarnoKeyEvent& event, bool&)
{
    if (Has(st_IDLE) || !Form() || !GetProjection())
        return;
    switch (event.Key) {
    case vk::Escape:
        return PostMsg(tm_BreakInterpret, this);
    case vk::F5:
        return event.Shift.testFlag(ssCtrl) ? SetViewAll(true) : ZoomBy(1 / kKeyZoomStep);
    case vk::F6:
        return ZoomBy(kKeyZoomStep);
    case vk::F7:
        const QPoint mouse = Form()->Image->mapFromGlobal(QCursor::pos());
        GetProjection()->SetCenterPoint(GetProjection()->GetModelPoint(mouse.x(), mouse.y()));
        return ViewChanged();
    }
}

void TGraphicForm::On_tm_Resize(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (GetDevice())
        GetDevice()->SetupPage();
    RequestRedraw();
}

// Drawing.

bool TGraphicForm::IsDrawing() const
{
    return Universal() ? Universal()->IsDrawing() : GetInterpret() && GetInterpret()->Has(st_BUSY);
}

void TGraphicForm::Repaint() const
{
    if (Form())
        Form()->Image->update();
}

void TGraphicForm::ReviewElement(TElement* element, bool freeIt)
{
    if (Has(st_IDLE))
        return;
    auto review = New<TZarnoMessage>(tm_ReView, this, this, element);
    review->FKillData = freeIt;
    Post(std::move(review));
}

void TGraphicForm::SetElementForPattern(TElement* element)
{
    if (!GetDevice())
        return;
    const auto highlight = New<TSelectedGeometryInterpret>();
    highlight->SetInput(element);
    highlight->Reset(GetDevice());
    highlight->DoIt();
    Repaint();
    LetMessagesRun(true);
}

/// If a drawing is running, breaks it off and notes the request.
bool TGraphicForm::PostponeWhileDrawing(TToolState request)
{
    if (!IsDrawing())
        return false;
    Set(request, true);
    GetInterpret()->SetBreak(true);
    return true;
}

void TGraphicForm::ServePostponed()
{
    if (IsDrawing())
        return;
    const bool quit = Has(st_DIE);
    const bool redraw = Has(st_BREAK_AND_DOIT);
    Set(st_DIE, false);
    Set(st_BREAK_AND_DOIT, false);
    if (quit)
        on_tm_QuitTask();
    else if (redraw)
        DoIt();
}

void TGraphicForm::Draw(const std::function<void()>& drawing, bool tellActiveTool)
{
    if (Has(st_IDLE) || !GetDevice() || PostponeWhileDrawing(st_BREAK_AND_DOIT))
        return;
    const Ref<Self> alive = this;
    {
        // A message may free the window meanwhile; the interpret must last until it has stopped.
        const auto keeper = New<TOwnerEntity>();
        keeper->AddElement(GetInterpret());
        if (TPen* pen = GetDevice()->GetPen())
            pen->Mode = TPenMode::pmCopy;
        drawing();
    }
    if (!alive)
        return;
    if (tellActiveTool && GetActiveTool())
        PostMsg(tm_ReView, GetActiveTool());
    LetMessagesRun(true);
    if (!alive)
        return;
    Repaint();
    PostMsg(tm_Done, nullptr, this);
    ServePostponed();
}

void TGraphicForm::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    const bool whole = !message.FData && !message.FData.Expired();
    if (whole && !IsDrawing() && !Has(st_IDLE)) {
        if (std::exchange(redrawAhead_, true))
            return;
        const Ref<Self> alive = this;
        LetMessagesRun(true);
        if (!alive)
            return;
        redrawAhead_ = false;
        // With nothing to draw, the map before must not stay.
        if (!GetInput() && GetDevice())
            GetDevice()->Clear();
    }
    Draw([&] { Inherited::On_tm_Review(message, handled); }, true);
}

void TGraphicForm::On_tm_ReviewByElement(TZarnoMessage& message, bool& handled)
{
    Draw([&] { Inherited::On_tm_ReviewByElement(message, handled); }, false);
}

/// The redraw goes through the window, so that the monitors and the active tool learn of it.
void TGraphicForm::On_tm_BreakAndReview(TZarnoMessage& message, bool& handled)
{
    if (PostponeWhileDrawing(st_BREAK_AND_DOIT))
        handled = true;
    else
        Inherited::On_tm_BreakAndReview(message, handled);
}

void TGraphicForm::on_tm_Done(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (Is<TUniversalInterpret>(message.FSender.Get()))
        ServePostponed();
}

void TGraphicForm::on_tm_QuitTask()
{
    if (PostponeWhileDrawing(st_DIE) || !IsPossibleToQuit())
        return;
    FreeForm();
    Inherited::on_tm_QuitTask();
}

} // namespace kib
