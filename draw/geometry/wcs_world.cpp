/*
 * Sets up a world that holds a palette, a grid and a coordinate system library, the grid made at
 * creation and the library on first request.
 */
#include "draw/geometry/wcs_world.h"

#include "kernel/reflection/publisher.h"

namespace kib {

Ref<TSpaceGrid> SpaceGrid;

KIB_PUBLISH(TSpaceGrid, "E_Grid")
{
    p.Field("OriginX", &TSpaceGrid::FOriginX);
    p.Field("OriginY", &TSpaceGrid::FOriginY);
    p.Field("dX", &TSpaceGrid::FdX);
    p.Field("dY", &TSpaceGrid::FdY);
}

KIB_PUBLISH(TWCSWorld, "E_WCSWorld")
{
    p.Field("ColorPalette", &TWCSWorld::FColorPalette);
    p.Property("Grid", &TWCSWorld::GetGrid, &TWCSWorld::SetGrid);
    p.Property("WCSLibrary", &TWCSWorld::GetWCSLibrary, &TWCSWorld::SetWCSLibrary).Public();
}

void TWCSWorld::Create()
{
    Inherited::Create();
    FColorPalette = SystemColorPalette();
    // The global and the world's own reference name the same grid, so creating a second world
    // takes the global over.
    SpaceGrid = FGrid = AddNamed<TSpaceGrid>("GRID");
    FGrid->FdX = FGrid->FdY = 100;
}

void TWCSWorld::SetGrid(TSpaceGrid* grid)
{
    FGrid = grid;
    if (!Contains(grid))
        AddElement(grid);
}

TWCSLibrary* TWCSWorld::GetWCSLibrary()
{
    if (!FWCSLibrary)
        FWCSLibrary = Add<TWCSLibrary>();
    return FWCSLibrary;
}

void TWCSWorld::SetWCSLibrary(TWCSLibrary* library)
{
    // Without this test, setting the library already held would free the one in use.
    if (library != FWCSLibrary)
        kib::Free(std::exchange(FWCSLibrary, library));
}

} // namespace kib
