/*
 * Draws a tile layer on a device from picture files, one for each tile. Process picks the level
 * whose tiles suit the scale, walks the columns and rows that meet FRect, loads each file and
 * passes it to DrawTile. The plain interpret recolours PNG tiles there, while the Ex one keeps
 * their colours and can blend them.
 */
#include "geo/layers/tile_interprets.h"

#include "draw/raster/picture_cut.h"
#include "geo/layers/tile_layer.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"

#include <QPainter>

namespace kib {

QImage Recoloured(const QImage& picture, TColor color)
{
    const QRgb ink = ColorToArgb(color);
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // The alpha stays and the ink is joined to the colour bit by bit: with red ink black turns
    // red, grey 808080 turns FF8080 and white stays white. Black ink changes nothing.
    for (int y = 0; y < result.height(); ++y) {
        for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(result.scanLine(y)), result.width()))
            pixel = (pixel & 0xFF000000) | ((pixel | ink) & 0x00FFFFFF);
    }
    return result;
}

QImage WithOpacity(const QImage& picture, int alpha)
{
    QImage result(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting. The opacity
    // multiplies the picture's own alpha.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    painter.drawImage(0, 0, picture);
    return result;
}

KIB_PUBLISH(TGis_ZarnoTilesLayerInterpret, "i_TileLayer")
{
    p.Field("Color", &Self::FColor);
    p.Field("UseColor", &Self::FUseColor);
}

bool TGis_ZarnoTilesLayerInterpret::IsItsClass(TElement* element)
{
    return Is<TGis_ZarnoTilesLayer>(element);
}

TGis_ZarnoTilesMatrix* TGis_ZarnoTilesLayerInterpret::ChooseLevel(const TGis_ZarnoTilesLayer& layer,
                                                                  const TPageProjection& device)
{
    TGis_ZarnoTilesMatrix* last = nullptr;
    // The first level whose tiles are at most 500 wide on the page wins, so the order of the
    // elements matters. With widths of 1600, 800 and 400 the third is taken; if none fits, the
    // last; without levels, null.
    for (TGis_ZarnoTilesMatrix* matrix : layer.ElementsOf<TGis_ZarnoTilesMatrix>()) {
        if (device.GetPageLength(matrix->FTileWidth) <= 500)
            return matrix;
        last = matrix;
    }
    return last;
}

void TGis_ZarnoTilesLayerInterpret::Process(TElement* element)
{
    auto* layer = As<TGis_ZarnoTilesLayer>(element);
    TDevice* device = GetDevice();
    if (!layer || !device || layer->FError != 0)
        return;
    LetMessagesRun();
    const TGis_ZarnoTilesMatrix* matrix = ChooseLevel(*layer, *device->GetProjection());
    if (!matrix)
        return;
    const bool png = layer->GetExtension().toUpper().startsWith('P');
    // Neighbouring tiles overlap, so their starts lie closer than their width: 1000 wide with an
    // overlap of 10 gives a step of 990.
    const double stepX = matrix->FTileWidth - matrix->FOverX;
    const double stepY = matrix->FTileHeight - matrix->FOverY;
    const QString prefix = layer->TilePrefix() + matrix->FMatrix_ID + "_";

    double x0 = matrix->GetMinX();
    int column = 0;
    // Skips the columns left of the view. From 0 with a step of 990, a view beginning at 2500
    // starts at column 2, x0 = 1980; the cast rounds down, so the tile holding the edge is kept.
    if (FRect.MinX > x0) {
        column = static_cast<int>((FRect.MinX - x0) / stepX);
        x0 += column * stepX;
    }
    double x1 = x0 + matrix->FTileWidth;
    for (; column < matrix->FMatrixWidth; ++column) {
        double y0 = matrix->GetMinY();
        int row = 0;
        if (FRect.MinY > y0) {
            row = static_cast<int>((FRect.MinY - y0) / stepY);
            y0 += row * stepY;
        }
        double y1 = y0 + matrix->FTileHeight;
        for (; row < matrix->FMatrixHeight; ++row) {
            if (FRect.MaxX > x0 && FRect.MaxY > y0 && FRect.MinX < x1 && FRect.MinY < y1) {
                const QString file = ResolvePath(
                    prefix + QString::number(column) + "-" + QString::number(row) + "." + layer->GetExtension());
                QImage picture;
                // A file that is missing or cannot be loaded leaves a gap, and the walk goes on.
                if (QFile::exists(file) && picture.load(file))
                    DrawTile(std::move(picture), png, {x0, y0, x1, y1});
                LetMessagesRun();
            }
            y0 = y1 - matrix->FOverY;
            if (y0 > FRect.MaxY)
                break;
            y1 = y0 + matrix->FTileHeight;
        }
        x0 = x1 - matrix->FOverX;
        if (x0 > FRect.MaxX)
            break;
        x1 = x0 + matrix->FTileWidth;
    }
}

void TGis_ZarnoTilesLayerInterpret::DrawTile(QImage picture, bool png, const TDoubleRect& tile)
{
    // The cut is found first, so a tile without one is not converted for nothing.
    const auto cut = CutToView(tile, picture.size(), FRect, *GetDevice()->GetProjection());
    if (!cut)
        return;
    if (png)
        picture = Recoloured(picture, FUseColor ? FColor : clBlack);
    else
        picture = picture.convertToFormat(QImage::Format_RGB32);
    DrawCut(*GetDevice(), picture, *cut);
}

KIB_PUBLISH(TGis_ZarnoTilesLayerInterpretEx, "i_TileLayer")
{
    p.Field("Alpha", &Self::FAlpha);
    p.Field("Blended", &Self::FBlended);
}

void TGis_ZarnoTilesLayerInterpretEx::DrawTile(QImage picture, bool /*png*/, const TDoubleRect& tile)
{
    const auto cut = CutToView(tile, picture.size(), FRect, *GetDevice()->GetProjection());
    if (!cut)
        return;
    // FAlpha counts only when FBlended is on.
    DrawCut(*GetDevice(), FBlended ? WithOpacity(picture, FAlpha) : picture, *cut);
}

} // namespace kib
