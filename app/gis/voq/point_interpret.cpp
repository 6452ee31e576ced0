/*
 * Draws the stand groups' points by walking down the tree of a TVOQ_Info. Process decides from the
 * scale whether to draw and whether to label, then hands the root to DrawBelow, which recurses
 * until it meets point lists. Each point there is converted to page coordinates, marked and, if
 * wanted, labelled.
 */
#include "app/gis/voq/point_interpret.h"

#include "app/gis/voq/point_database.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

namespace kib {
namespace {

constexpr double kSmallestScale = 30'000;
constexpr double kDetailScale = 10'000;

double ScaleOf(const TDevice& device)
{
    return device.GetProjection()->GetScale();
}

void DrawMark(TDevice& device, TPoint at)
{
    device.SetPen({.Color = clRed, .Width = 2});
    device.SetBrush({.Color = clWhite});
    const int outer = ScaleOf(device) <= kDetailScale ? 10 : 5;
    // The larger circle must come first, since both are filled with the white brush and it would
    // cover the smaller one. The radii are 10 and 7 in detail, else 5 and 2.
    for (const int radius : {outer, outer - 3})
        device.GetHandle()->Ellipse(at.x() - radius, at.y() - radius, at.x() + radius, at.y() + radius);
}

void DrawLabel(TDevice& device, TPoint at, const QString& label)
{
    device.SetBrush({.Color = clBlack});
    device.SetPen({.Color = clWhite, .Width = 4});
    const double scale = ScaleOf(device);
    TFont& font = *device.GetFont();
    font.Name = "Arial";
    font.Style = {};
    font.Style.Set(TFontStyle::fsBold);
    font.SetSize(scale < 3000 ? 25 : scale < 5000 ? 20 : 15);
    device.TextOutDevice(at.x() - device.TextWidth(label) / 2, at.y() + 6, label);
}

} // namespace

KIB_PUBLISH(Tgis_PSK_VOQInterpret, "i_gis_PSK_VOQ")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
}

bool Tgis_PSK_VOQInterpret::IsItsClass(TElement* element)
{
    return Is<TVOQ_Info>(element);
}

void Tgis_PSK_VOQInterpret::Process(TElement* element)
{
    auto* database = As<TVOQ_Info>(element);
    TDevice* device = GetDevice();
    // At exactly 1:10 000 the marks are already large, but labels still need a scale below that.
    if (database && device && device->GetHandle() && ScaleOf(*device) <= kSmallestScale)
        DrawBelow(*database->GetPRL(), database->FVisible_Text && ScaleOf(*device) < kDetailScale);
}

void Tgis_PSK_VOQInterpret::DrawBelow(const TRectEntity& node, bool withLabels)
{
    for (const TRectEntity* child : node.ElementsOf<TRectEntity>()) {
        // Skipping a node skips its whole branch, which relies on each rectangle covering the
        // lists below it.
        if (!child->GetDoubleRect().Overlaps(FRect))
            continue;
        const auto* list = As<Tgis_PSK_VOQ>(child);
        if (!list) {
            DrawBelow(*child, withLabels);
            continue;
        }
        for (const TPointElement* point : list->Points()) {
            const TPoint at = GetDevice()->GetProjection()->GetPagePoint(point->GetRefX(), point->GetRefY());
            DrawMark(*GetDevice(), at);
            if (withLabels)
                DrawLabel(*GetDevice(), at, list->FPSK);
        }
    }
}

} // namespace kib
