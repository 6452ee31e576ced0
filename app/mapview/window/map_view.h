#pragma once

#include "app/shell/interaction/interface_tool.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"

#include <functional>

namespace kib {

class TInterpretScript;
class TPageProjection;
class TRectEntity;
class TUniversalInterpret;

/// What the map window and the small map of a dialog have in common: a view of an envelope around the input,
/// moved and zoomed by commands, drawn by a universal interpret on the tool's device.
///
/// Messages run while it draws. A request that arrives then breaks the drawing off and is served after it, so
/// drawings never nest and many requests make one redraw. While the tool is idle nothing is drawn.
class MapView {
public:
    TPageProjection* GetProjection() const;
    TInterpretScript* GetInterpretScript() const;
    /// Taken only by a universal interpret.
    void SetInterpretScript(TInterpretScript* script);
    bool IsDrawing() const;

    void SetViewAll(bool viewAll);
    /// Shows the element as large as MinScale allows.
    void SetElementForProjection(TElement* element);
    /// Shows exactly its rectangle, and leaves the history of views alone.
    void SetReViewByElement(TElement* element);
    /// Marks the element until the next redraw.
    void SetElementForPattern(TElement* element);
    /// "UP", "DOWN", "LEFT" or "RIGHT", blind to case.
    void SetShiftView(const QString& direction);
    /// "IN" or "OUT", blind to case.
    void SetZoom(const QString& direction);
    /// A redraw with the element as the message's data, which dies with the message if asked.
    void ReviewElement(TElement* element, bool freeIt);
    /// What draws the window, for the exports that borrow it.
    TUniversalInterpret* GetUniversalInterpret() const { return Universal(); }
    /// Asks the owners to make the first tool that matches the active one.
    virtual void SelectFirstTool(const std::function<bool(TTool&)>& matches) = 0;

    /// The smallest scale number that showing one element may set; 0 for no limit.
    double FMinScale = 0;

protected:
    ~MapView() = default;

    virtual TInterfaceTool& ViewTool() const = 0;
    /// Shows the device's bitmap.
    virtual void Repaint() const = 0;
    /// Fits the view to the input, after the maps in it have taken in what they have gained.
    void ShowAll();

    TUniversalInterpret* Universal() const;
    /// The envelope named "Obálka" that holds the input and becomes the tool's input. The view fits it.
    Owned<TRectEntity> Envelop(TElement* input);
    /// Keeps the centre and scale unless the old view was at the origin, and tells of the change then.
    void ChangeThematic(TElement* map);
    void FitViewTo(TElement* element);
    void ZoomBy(double factor);
    void RequestRedraw();
    void ViewChanged();

    bool PostponeWhileDrawing(TToolState request);
    void ServePostponed();
    /// Runs a drawing unless the tool is idle or one is running; then the active tool, if asked, redraws its
    /// overlay, messages run, the picture is shown and the owners learn that the drawing is done.
    void Draw(const std::function<void()>& drawing, bool tellActiveTool);

private:
    /// The drawing is over but its messages still run: a request that comes now, such as a redraw asked by
    /// the script that the active tool runs after each drawing, waits for its end too.
    bool finishing_ = false;
};

/// The commands by which scripts and tool models drive a map view.
template <class View>
void PublishViewCommands(Publisher<View>& p)
{
    p.Property(
        "ActiveToolName",
        [](View& view) { return view.GetActiveTool() ? view.GetActiveTool()->GetName() : QString(); },
        [](View& view, const QString& name) {
            view.SelectFirstTool([&](TTool& tool) { return SameText(tool.GetName(), name); });
        });
    p.Property(
        "ActiveToolClassName",
        [](View& view) { return view.GetActiveTool() ? view.GetActiveTool()->ClassName() : QString(); },
        [](View& view, const QString& name) {
            if (const ClassInfo* wanted = GetZarnoClass(name))
                view.SelectFirstTool([&](TTool& tool) { return tool.InheritsFrom(*wanted); });
        });
    p.Property(
        "PageColor",
        [](View& view) { return view.GetDevice() ? view.GetDevice()->GetPage()->GetColor() : 0; },
        [](View& view, TColor color) {
            if (view.GetDevice())
                view.GetDevice()->GetPage()->SetColor(color);
        });
    p.Computed("Projection", [](View& view) { return view.GetProjection(); });
    p.Computed("Interpret", [](View& view) { return view.GetUniversalInterpret(); });
    p.Property(
        "InterpretScript", [](View& view) { return view.GetInterpretScript(); },
        [](View& view, TInterpretScript* script) { view.SetInterpretScript(script); });
    p.Command("BreakReView", [](View& view, bool) {
        if (view.IsDrawing())
            view.GetInterpret()->SetBreak(true);
    });
    p.Command("ElementForReView", [](View& view, TElement* element) { view.ReviewElement(element, false); });
    p.Command("ElementForKillReView",
              [](View& view, TElement* element) { view.ReviewElement(element, true); });
    p.Command("ElementForProjection",
              [](View& view, TElement* element) { view.SetElementForProjection(element); });
    p.Command("ElementForPattern", [](View& view, TElement* element) { view.SetElementForPattern(element); });
    p.Command("ReViewByElement", [](View& view, TElement* element) { view.SetReViewByElement(element); });
    p.Command("ShiftView", [](View& view, const QString& direction) { view.SetShiftView(direction); });
    p.Command("Zoom", [](View& view, const QString& direction) { view.SetZoom(direction); });
    p.Command("ViewAll", [](View& view, bool all) { view.SetViewAll(all); });
    p.Property(
        "MinScale", [](View& view) { return view.FMinScale; },
        [](View& view, double scale) { view.FMinScale = scale; });
}

} // namespace kib
