/*
 * Resizes the first view of the input desktop to whole tiles, then goes one of two ways. With a
 * reference space it stores the model extent of that view there and stops. Otherwise it sizes the
 * desktop for the grid, adds one view per tile with the source's model and scale, and frees the
 * source view.
 */
#include "app/mapview/layout/tile_template.h"

#include "app/mapview/layout/desktop.h"
#include "geo/layers/model_script.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// Whole tiles that cover the length, a fraction of one counting as one.
int TilesFor(double length, double tile)
{
    // A length of 250 with tiles of 100 has ratio 2.5, so 2 whole tiles and one for the rest give
    // 3; a length of 200 gives 2.
    const double ratio = length / tile;
    const double whole = std::floor(ratio);
    return static_cast<int>(whole) + (ratio > whole ? 1 : 0);
}

} // namespace

KIB_PUBLISH(TTileTemplate, "t_Tiletm")
{
    p.Field("TileX", &Self::FTileX);
    p.Field("TileY", &Self::FTileY);
    p.Field("dX", &Self::FdX);
    p.Field("dy", &Self::Fdy);
    p.Field("Margin", &Self::FMargin);
    p.Field("Frame", &Self::FFrame);
    p.Field("FrameColor", &Self::FFrameColor);
    p.Field("FrameWidth", &Self::FFrameWidth);
    p.Field("ReferSpace", &Self::FReferSpace).NotStored();
}

void TTileTemplate::DoIt()
{
    auto* desktop = As<TDesktop>(GetInput());
    if (!desktop)
        return;
    SetOutput(desktop);
    if (FTileX <= 0 || FTileY <= 0) {
        FError = 1;
        return;
    }
    FError = 0;
    TView* view = desktop->FindElementClass<TView>();
    if (!view)
        return;
    const int columns = TilesFor(view->GetWidth(), FTileX);
    const int rows = TilesFor(view->GetHeight(), FTileY);
    // The resize and SetView come before GetModelView, which has to tell the extent of the
    // enlarged view.
    view->SetWidth(columns * FTileX);
    view->SetHeight(rows * FTileY);
    view->GetProjection()->SetView(view);

    if (FReferSpace) {
        if (TModelScript* script = view->FindModelScript())
            view->FreeElement(script);
        view->SetReadModel(true);
        FReferSpace->SetByDoubleRect(view->GetProjection()->GetModelView());
        return;
    }

    view->SetReadModel(true);
    const TDoubleRect model = view->GetProjection()->GetModelView();
    // Gaps lie only between tiles: 3 columns of 100 with gap 10 and margin 5 make 300 + 20 + 10 =
    // 330.
    desktop->SetWidth(columns * FTileX + (columns - 1) * FdX + 2 * FMargin);
    desktop->SetHeight(rows * FTileY + (rows - 1) * Fdy + 2 * FMargin);
    const double scale = view->GetScale();
    const double extentX = FTileX * scale;
    const double extentY = FTileY * scale;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            auto* tile = desktop->Add<TView>();
            tile->SetName("V-" + QString::number(i) + "-" + QString::number(j));
            tile->SetByDoubleRect({0, 0, FTileX, FTileY});
            tile->SetRefX(FMargin + i * (FTileX + FdX));
            tile->SetRefY(FMargin + j * (FTileY + Fdy));
            tile->GetProjection()->SetView(tile);
            tile->SetScale(scale);
            tile->SetModel(view->GetModel());
            // With MinX 1000 and extentX 50, columns 0 and 1 are centred at 1025 and 1075, so
            // their model parts meet although the tiles lie apart.
            tile->SetModelCenterX(model.MinX + extentX / 2 + i * extentX);
            tile->SetModelCenterY(model.MinY + extentY / 2 + j * extentY);
            tile->FPenColor = FFrameColor;
            tile->FPenWidth = FFrameWidth;
            tile->FPenStyle = FFrame ? TPenStyle::psSolid : TPenStyle::psClear;
        }
    }
    // The loop still reads the model from this view, so it is freed last.
    desktop->FreeElement(view);
}

} // namespace kib
