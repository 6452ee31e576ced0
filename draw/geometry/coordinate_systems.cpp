/*
 * Converts a coordinate element in place between a world system and the internal one, and finds or
 * makes the system that belongs to an ID. A conversion reads all three values first, lets the
 * system's virtual function map them, and then writes the results back.
 */
#include "draw/geometry/coordinate_systems.h"

#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

CoordinateTriple TripleOf(const TCoordinate& coordinate)
{
    return {coordinate.GetX(), coordinate.GetY(), coordinate.GetZ()};
}

// Writes through virtual setters, so an element keeps only what its class stores: a T2DCoordinate
// gives Z as -1 and ignores the mapped Z.
TCoordinate* MoveTo(TCoordinate* coordinate, const CoordinateTriple& position)
{
    coordinate->SetCoord({position[0], position[1]});
    coordinate->SetZ(position[2]);
    return coordinate;
}

} // namespace

KIB_PUBLISH(TWCS, "E_WCS")
{
    p.Computed("ID", &TWCS::GetSystemID);
    p.Computed("Coord1Name", &TWCS::GetCoord1Name).Public();
    p.Computed("Coord2Name", &TWCS::GetCoord2Name).Public();
    p.Computed("Coord3Name", &TWCS::GetCoord3Name).Public();
}

TCoordinate* TWCS::RecalculateToICS(TCoordinate* coordinate) const
{
    return MoveTo(coordinate, GiveICS(TripleOf(*coordinate)));
}

TCoordinate* TWCS::RecalculateFromICS(TCoordinate* coordinate) const
{
    return MoveTo(coordinate, GiveWCSFromICS(TripleOf(*coordinate)));
}

KIB_PUBLISH(TGeographic_WCS, "E_WCS") {}
KIB_PUBLISH(TJTSK, "E_WCS") {}
KIB_PUBLISH(TGauss_Kruger, "E_WCS") {}
KIB_PUBLISH(TWCSLibrary, "E_WCS") {}

TWCS* TWCSLibrary::GetWCSID(int id)
{
    // A system already held is answered first, so repeated requests do not add another.
    for (TWCS* system : ElementsOf<TWCS>()) {
        if (system->GetSystemID() == id)
            return system;
    }
    if (id == TJTSK::kID)
        return Add<TJTSK>();
    return id == TGauss_Kruger::kID ? Add<TGauss_Kruger>() : nullptr;
}

} // namespace kib
