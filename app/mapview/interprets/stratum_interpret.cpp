/*
 * Draws a stratum's sample plots over the look that the inherited interpret gives the stratum
 * itself. Process reads the sub-plot radii once per stratum, then walks the plot records and draws
 * those with a location near the drawn rectangle. The scale decides the detail: crosses alone,
 * then circles, and finally trees.
 */
#include "app/mapview/interprets/stratum_interpret.h"

#include "app/mapview/interprets/marks.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Scale numbers.
constexpr double kPlotsShown = 100000;
constexpr double kLargeCrosses = 30000;
constexpr double kCirclesShown = 5000;
constexpr double kTreesShown = 1500;

/// In metres.
constexpr double kDefaultRadius = 12;
// Lets a plot centred just outside the drawn rectangle still show the part of its circles that
// reaches in, up to this radius.
constexpr double kPlotReach = 20;

/// The records in one of an inventory record's collections.
TSuperList Records(TElement& parent, const QString& collection)
{
    const auto* records = As<TEntity>(parent.GetPropertyElementByName(collection));
    return records ? records->Elements() : TSuperList();
}

/// Nothing for a record that has not been located.
std::optional<TDoubleCoord> LocationOf(TElement& record)
{
    const TDoubleCoord at{record.GetPropertyFloatByName("X"), record.GetPropertyFloatByName("Y")};
    // A zero in either coordinate counts as not located, so X = 500 with Y = 0 gives nothing.
    return at.X != 0 && at.Y != 0 ? std::optional(at) : std::nullopt;
}

/// In the order of drawing: the last sub-plot first.
std::vector<double> PlotRadii(TElement& stratum)
{
    std::vector<double> radii;
    if (const TSuperList layouts = Records(stratum, "KIL"); !layouts.isEmpty()) {
        // Only the first layout counts. Inserting at the front turns radii of 3, 7 and 12 into 12,
        // 7 and 3.
        for (TElement* circle : Records(*layouts.first(), "KIP"))
            radii.insert(radii.begin(), circle->GetPropertyFloatByName("SP_R"));
    }
    return radii.empty() ? std::vector{kDefaultRadius} : radii;
}

void DrawTrees(TDevice& device, TElement& plot)
{
    device.SetPen({.Color = clBlue});
    for (TElement* tree : Records(plot, "VZ")) {
        // A value of 40 becomes a radius of 0.2; the floor of 4 pixels keeps thin trees visible.
        const double radius = tree->GetPropertyFloatByName("TLOUSTKA_KM") / 100 / 2;
        if (const auto at = LocationOf(*tree))
            DrawCircle(device, *at, std::max(device.GetProjection()->GetPageLength(radius), 4));
    }
    device.SetPen({clRed, 2});
    for (TElement* point : Records(plot, "PNO")) {
        if (const auto at = LocationOf(*point))
            DrawCircle(device, *at, 5);
    }
}

void DrawPlot(TDevice& device, TElement& plot, TDoubleCoord at, const std::vector<double>& radii)
{
    const TPageProjection& projection = *device.GetProjection();
    const double scale = projection.GetScale();
    device.SetPen({clRed, 3});
    // The size is picked in pixels and turned into model units for drawing: 10 at 1:10,000, 3 at
    // 1:50,000, 6 at 1:2,000.
    DrawCross(device, at,
              projection.GetModelLength(scale > kLargeCrosses   ? 3
                                        : scale < kCirclesShown ? 6
                                                                : 10));
    if (scale >= kCirclesShown)
        return;

    device.SetPen({clRed, 2});
    for (const double radius : radii) {
        DrawCircle(device, at, projection.GetPageLength(radius));
        // Only the first radius, that of the last sub-plot, is drawn with the red pen; the rest
        // are green.
        device.SetPen({.Color = clGreen});
    }
    if (scale < kTreesShown)
        DrawTrees(device, plot);
}

} // namespace

KIB_PUBLISH(Tpil_VSInterpret, "i_Geometry") {}

const ClassInfo& Tpil_VSInterpret::GetElementClass() const
{
    return FindZarnoClass("Tpil_VS");
}

void Tpil_VSInterpret::Process(TElement* element)
{
    Inherited::Process(element);
    TDevice& device = *GetDevice();
    if (device.GetProjection()->GetScale() > kPlotsShown)
        return;
    const std::vector<double> radii = PlotRadii(*element);
    for (TElement* plot : Records(*element, "IP")) {
        if (const auto at = LocationOf(*plot); at && FRect.Grown(kPlotReach).Contains(*at))
            DrawPlot(device, *plot, *at, radii);
    }
}

} // namespace kib
