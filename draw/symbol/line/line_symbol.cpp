#include "draw/symbol/line/line_symbol.h"

#include "draw/device/device.h"
#include "draw/geometry/palette.h"
#include "draw/symbol/line/offset_line.h"
#include "draw/symbol/symbol_pen.h"

namespace kib {
namespace {

// In pixels.
constexpr int kShortestMember = 3;
constexpr int kShortestGap = 2;

/// Marks the members that are too small, and answers whether the whole pattern is.
bool NastavGeneralizace(TDevice& device, TRetezovaZnacka& chain, bool showAll)
{
    bool whole = true;
    for (TLinZnacka& member : chain.Znacky) {
        member.Generalizovat =
            member.Zvonkar && !showAll && PixelsOnMap(device, member.Velikost) < kShortestMember;
        whole = whole && !showAll && PixelsOnMap(device, member.Velikost) < kShortestMember &&
                PixelsOnMap(device, member.Vzdalenost) < kShortestGap;
    }
    return whole;
}

/// A pen twice as wide as the page's diagonal covers all of the page wherever the line crosses it. No wider one
/// is drawn, so that a damaged weight neither overflows the pixel count nor brings all of a long line into view.
double WidestPen(TDevice& device)
{
    const T_Page& page = *device.GetPage();
    const double diagonal = device.GetProjection()->GetModelLength(std::hypot(page.GetWidth(), page.GetHeight()));
    return 2 * diagonal / ModelLengthOnMap(device, 1);
}

TColor ColorOf(const TRetezovaZnacka& chain, TColor lineColor)
{
    return chain.ByTrueColor ? chain.TrueColor : chain.Barva == -1 ? lineColor : DejBarvicku(chain.Barva);
}

void ZobrazZakladniZnacku(TDevice& device, const TRetezovaZnacka& chain, std::span<const TDoubleCoord> line)
{
    if (chain.ZakladniZnacka > 0 && chain.ZakladniZnacka < 1000)
        SetPenPixels(device, 1);
    DrawPolyline(device, line);
}

} // namespace

void TLiniovaZnacka::ZobrazLinii(TDevice& device, TColor color, std::span<const TDoubleCoord> line,
                                 std::optional<TDoubleRect> view)
{
    const ChainLayout layout{ModelLengthOnMap(device, 1), ShowAll ? std::nullopt : view, WidestPen(device)};
    const bool erases = color == device.GetPage()->GetColor();

    for (TRetezovaZnacka& chain : Znacky) {
        std::vector<TDoubleCoord> parallel;
        if (chain.Vzdalenost > 0)
            parallel =
                OffsetLine({line.begin(), line.end()}, {chain.Vzdalenost * layout.scale, !chain.Vlevo});
        const std::span<const TDoubleCoord> controlLine = chain.Vzdalenost > 0 ? parallel : line;

        SetPenColor(device, erases ? color : ColorOf(chain, color));
        SetPenPixels(device, PixelsOnMap(device, std::min(chain.Sila, layout.widestPen)));
        if (NastavGeneralizace(device, chain, ShowAll))
            ZobrazZakladniZnacku(device, chain, controlLine);
        else
            DrawStrokes(device, LayChain(chain, controlLine, layout));
    }
}

double TLiniovaZnacka::Reach() const
{
    double reach = 0;
    for (const TRetezovaZnacka& chain : Znacky)
        reach = std::max(reach, chain.Vzdalenost + chain.Reach());
    return reach;
}

} // namespace kib
