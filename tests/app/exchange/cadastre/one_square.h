#pragma once

#include "app/mapview/sheets/cadastral_sheets.h"

#include <tuple>

namespace kib::test {

/// A Gusterberg system of the one square VS-I-33, whose local coordinates lie in the model shifted by
/// (-600000, -1100000) and slightly turned, as the squares are against the national axes.
inline Owned<TMaps_SK> OneSquare()
{
    Owned<TMaps_SK> system = New<TMaps_SK>();
    system->FKlad_Code = 1;
    Owned<TMap_SK> square = New<TMap_SK>();
    square->FKlad_Code = 1;
    square->FQuadrant = 1;
    square->FColumn = 1;
    square->FRow = 33;
    const double minX = square->GetMinX_SK() - 600000, maxX = square->GetMaxX_SK() - 600000;
    const double minY = square->GetMinY_SK() - 1100000, maxY = square->GetMaxY_SK() - 1100000;
    const double t = 3;
    std::tie(square->FX1, square->FY1, square->FX2, square->FY2) = std::tuple{minX + t, maxY, maxX, maxY - t};
    std::tie(square->FX3, square->FY3, square->FX4, square->FY4) = std::tuple{maxX - t, minY, minX, minY + t};
    square->Update();
    system->SetNextMap(square.Get());
    return system;
}

} // namespace kib::test
