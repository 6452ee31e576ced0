#pragma once

#include "draw/geometry/coordinate_systems.h"
#include "draw/geometry/palette.h"
#include "kernel/world.h"

namespace kib {

/// The grid of the model plane that the editors snap to.
class TSpaceGrid : public TOwnerEntity {
    KIB_CLASS(TSpaceGrid, TOwnerEntity)

public:
    double FOriginX = 0;
    double FOriginY = 0;
    double FdX = 0;
    double FdY = 0;
};

/// The grid of the map world that was created last.
extern Ref<TSpaceGrid> SpaceGrid;

/// The world of the main program. It carries what every drawing needs: the palette, the grid and the
/// coordinate systems.
class TWCSWorld : public TWorld {
    KIB_CLASS(TWCSWorld, TWorld)

public:
    void Create() override;

    TSpaceGrid* GetGrid() const { return FGrid; }
    void SetGrid(TSpaceGrid* grid);

    /// Made on first use. Setting one frees the one before.
    TWCSLibrary* GetWCSLibrary();
    void SetWCSLibrary(TWCSLibrary* library);
    TWCS* GetIDWCS(int id) { return GetWCSLibrary()->GetWCSID(id); }

    /// Not owned.
    Ref<TColorPalette> FColorPalette;
    QString iniFileName;

private:
    Ref<TSpaceGrid> FGrid;
    Ref<TWCSLibrary> FWCSLibrary;
};

} // namespace kib
