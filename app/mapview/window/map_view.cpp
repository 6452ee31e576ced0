/*
 * Moves, zooms and draws a map view on behalf of the tool that ViewTool returns. Commands change
 * the projection of the tool's device and then post a redraw, whose message later leads to Draw.
 * Since messages run during a drawing, a redraw or quit that comes then sets a state on the tool
 * and breaks the drawing off. ServePostponed acts on that state once the drawing and its closing
 * messages, marked by finishing_, are over.
 */
#include "app/mapview/window/map_view.h"

#include "app/mapview/window/selected_geometry.h"
#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret_layer.h"
#include "draw/interpret/universal_interpret.h"
#include "platform/core/collation.h"

namespace kib {

namespace {

constexpr double kZoomStep = 1.5;
/// The part of the view that ShiftView moves by.
constexpr double kShiftShare = 0.75;

} // namespace

TPageProjection* MapView::GetProjection() const
{
    TDevice* device = ViewTool().GetDevice();
    return device ? device->GetProjection() : nullptr;
}

TUniversalInterpret* MapView::Universal() const
{
    return As<TUniversalInterpret>(ViewTool().GetInterpret());
}

TInterpretScript* MapView::GetInterpretScript() const
{
    return Universal() ? Universal()->GetScript() : nullptr;
}

void MapView::SetInterpretScript(TInterpretScript* script)
{
    if (Universal() && script)
        Universal()->SetScript(script);
}

bool MapView::IsDrawing() const
{
    // The interpret has stopped by then, but Draw is still on the call stack, so a new drawing
    // must wait.
    if (finishing_)
        return true;
    const TInterpret* interpret = ViewTool().GetInterpret();
    return Universal() ? Universal()->IsDrawing() : interpret && interpret->Has(st_BUSY);
}

// What is shown.

Owned<TRectEntity> MapView::Envelop(TElement* input)
{
    TInterfaceTool& tool = ViewTool();
    // Held by the new envelope before the old one lets go: it may be the same element.
    Owned<TRectEntity> envelope;
    if (input) {
        envelope = New<TRectEntity>();
        envelope->SetName("Obálka");
        envelope->AddAndUpdateRect(input);
        tool.AddElement(envelope);
        FitViewTo(input);
    }
    if (tool.GetInput())
        tool.FreeElement(tool.GetInput());
    return envelope;
}

void MapView::ChangeThematic(TElement* map)
{
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    // Both are read before SetInput, which fits the view to the new map and so overwrites them.
    const TDoubleCoord center = projection->GetCenterPoint();
    const double scale = projection->GetScale();
    ViewTool().SetInput(map);
    if (center.X != 0 && center.Y != 0)
        projection->ChangeProjection(center, scale, ViewTool().GetDevice()->GetPage());
    else
        ViewTool().PostMsg(tm_ProjectionChanged, &ViewTool(), projection);
}

// The view.

void MapView::FitViewTo(TElement* element)
{
    TPageProjection* projection = GetProjection();
    std::optional<TDoubleRect> bounds;
    if (const auto* entity = As<TRectEntity>(element))
        bounds = entity->GetDoubleRect();
    else if (const auto* point = As<T2DCoordinate>(element))
        bounds = {point->GetX(), point->GetY(), point->GetX(), point->GetY()};
    // Only rectangles and points have bounds here; for other elements the view stays as it was.
    if (!projection || !bounds || !bounds->IsValid())
        return;

    TDevice& device = *ViewTool().GetDevice();
    // The window may have a size that the device has not been told of yet.
    device.SetupPage();
    // No scale fits a single point.
    if (bounds->MinX == bounds->MaxX && bounds->MinY == bounds->MaxY)
        projection->SetCenterPoint({bounds->MinX, bounds->MinY});
    else
        projection->ChangeProjectionByRect(*bounds, device.GetPage());
}

void MapView::ShowAll()
{
    if (auto* envelope = As<TRectEntity>(ViewTool().GetInput())) {
        // The data may have grown since the map was given.
        for (auto* map : envelope->ElementsOf<TRectEntity>()) {
            // The updates go from the inside out, layers, then their map, then the envelope, so
            // that the fit below sees what was gained.
            for (auto* layer : map->ElementsOf<TInterpretLayer>())
                layer->Update();
            map->Update();
        }
        envelope->ResetAndUpdate();
        FitViewTo(envelope);
    }
}

void MapView::RequestRedraw()
{
    if (!ViewTool().Has(st_IDLE))
        ViewTool().PostMsg(tm_BreakAndReview, &ViewTool());
}

void MapView::ViewChanged()
{
    RequestRedraw();
    if (!ViewTool().Has(st_IDLE))
        ViewTool().PostMsg(tm_ProjectionChanged, &ViewTool(), GetProjection());
}

void MapView::SetViewAll(bool viewAll)
{
    if (!viewAll)
        return;
    ShowAll();
    ViewChanged();
}

void MapView::SetElementForProjection(TElement* element)
{
    if (ViewTool().GetInput())
        FitViewTo(element);
    // The limit works on the scale number: a fit at 500 with FMinScale 2000 ends at 2000, so a
    // small element is not blown up. With 0 no positive scale is raised.
    if (ViewTool().GetDeviceScale() < FMinScale)
        ViewTool().SetDeviceScale(FMinScale);
    ViewChanged();
}

void MapView::SetReViewByElement(TElement* element)
{
    if (!Is<TRectEntity>(element))
        return;
    // FMinScale is not applied here, and the redraw is asked for without tm_ProjectionChanged.
    FitViewTo(element);
    RequestRedraw();
}

void MapView::ZoomBy(double factor)
{
    if (ViewTool().Has(st_IDLE))
        return;
    // The factor multiplies the scale number, so one above 1 zooms out: 1000 times 1.5 asks for
    // 1500.
    ViewTool().SetDeviceScale(ViewTool().GetDeviceScale() * factor);
    ViewChanged();
}

void MapView::SetZoom(const QString& direction)
{
    if (SameText(direction, u"IN"))
        ZoomBy(1 / kZoomStep);
    else if (SameText(direction, u"OUT"))
        ZoomBy(kZoomStep);
}

void MapView::SetShiftView(const QString& direction)
{
    static const QHash<QString, TDoubleCoord> kDirections = {
        {"UP", {0, 1}}, {"DOWN", {0, -1}}, {"LEFT", {-1, 0}}, {"RIGHT", {1, 0}}};
    const auto step = kDirections.constFind(direction.toUpper());
    TPageProjection* projection = GetProjection();
    if (step == kDirections.cend() || !projection || ViewTool().Has(st_IDLE))
        return;
    const TDoubleRect view = projection->GetModelView();
    // For a view 1000 wide, LEFT gives -1000 here and moves the centre by -750, which leaves a
    // quarter of the old view in sight.
    const TDoubleCoord whole{step->X * (view.MaxX - view.MinX), step->Y * (view.MaxY - view.MinY)};
    projection->SetCenterPoint(projection->GetCenterPoint() + whole * kShiftShare);
    ViewChanged();
}

// Drawing.

void MapView::ReviewElement(TElement* element, bool freeIt)
{
    TInterfaceTool& tool = ViewTool();
    if (tool.Has(st_IDLE))
        return;
    auto review = New<TZarnoMessage>(tm_ReView, &tool, &tool, element);
    review->FKillData = freeIt;
    Post(std::move(review));
}

void MapView::SetElementForPattern(TElement* element)
{
    if (!ViewTool().GetDevice())
        return;
    // The mark is drawn over the present picture without going through Draw, and the interpret
    // that made it is not kept.
    const auto highlight = New<TSelectedGeometryInterpret>();
    highlight->SetInput(element);
    highlight->Reset(ViewTool().GetDevice());
    highlight->DoIt();
    Repaint();
    LetMessagesRun(true);
}

bool MapView::PostponeWhileDrawing(TToolState request)
{
    if (!IsDrawing())
        return false;
    ViewTool().Set(request, true);
    // While only the closing messages run there is no drawing left to break, and the state alone
    // is enough.
    if (!finishing_)
        ViewTool().GetInterpret()->SetBreak(true);
    return true;
}

void MapView::ServePostponed()
{
    if (IsDrawing())
        return;
    TInterfaceTool& tool = ViewTool();
    const bool quit = tool.Has(st_DIE);
    const bool redraw = tool.Has(st_BREAK_AND_DOIT);
    // Both are cleared before acting, because quitting or DoIt may bring new requests whose states
    // must last. Quitting wins over a redraw.
    tool.Set(st_DIE, false);
    tool.Set(st_BREAK_AND_DOIT, false);
    if (quit)
        tool.on_tm_QuitTask();
    else if (redraw)
        tool.DoIt();
}

void MapView::Draw(const std::function<void()>& drawing, bool tellActiveTool)
{
    TInterfaceTool& tool = ViewTool();
    // PostponeWhileDrawing comes last because it has an effect: an idle tool must not be left with
    // a redraw pending.
    if (tool.Has(st_IDLE) || !tool.GetDevice() || PostponeWhileDrawing(st_BREAK_AND_DOIT))
        return;
    const Ref<TInterfaceTool> alive = &tool;
    {
        // A message may free the tool meanwhile; the interpret must last until it has stopped.
        const auto keeper = New<TOwnerEntity>();
        keeper->AddElement(tool.GetInterpret());
        // An overlay may have left the pen in another mode, such as exclusive-or, which would mix
        // the map with what is already on the bitmap.
        if (TPen* pen = tool.GetDevice()->GetPen())
            pen->Mode = TPenMode::pmCopy;
        drawing();
    }
    if (!alive)
        return;
    finishing_ = true;
    if (tellActiveTool && tool.GetActiveTool())
        tool.PostMsg(tm_ReView, tool.GetActiveTool());
    // Lets the active tool's review run before Repaint, so that map and overlay are shown
    // together.
    LetMessagesRun(true);
    if (!alive)
        return;
    // Must be cleared before ServePostponed, which returns at once while IsDrawing is true.
    finishing_ = false;
    Repaint();
    tool.PostMsg(tm_Done, nullptr, &tool);
    ServePostponed();
}

} // namespace kib
