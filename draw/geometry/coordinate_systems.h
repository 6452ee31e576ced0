#pragma once

#include "draw/geometry/coordinate.h"

namespace kib {

/// Three coordinates, in the order of their system.
using CoordinateTriple = std::array<double, 3>;

/// A world coordinate system (WCS): the coordinates that the user sees, as against the internal system (ICS)
/// in which the model is stored and drawn.
class TWCS : public TElement {
    KIB_CLASS(TWCS, TElement)

public:
    /// What scripts know as the system's `ID`.
    virtual int GetSystemID() const = 0;
    virtual QString GetCoord1Name() const = 0;
    virtual QString GetCoord2Name() const = 0;
    virtual QString GetCoord3Name() const = 0;

    virtual CoordinateTriple GiveICS(const CoordinateTriple& world) const = 0;
    virtual CoordinateTriple GiveWCSFromICS(const CoordinateTriple& internal) const = 0;

    /// These change the coordinate in place, and answer it.
    TCoordinate* RecalculateToICS(TCoordinate* coordinate) const;
    TCoordinate* RecalculateFromICS(TCoordinate* coordinate) const;
};

class TGeographic_WCS : public TWCS {
    KIB_CLASS(TGeographic_WCS, TWCS)

public:
    /// Nothing unless the system knows its relation to WGS84, which neither of the two below does.
    virtual std::optional<CoordinateTriple> GiveWGS84(const CoordinateTriple& /*world*/) const { return {}; }
    virtual std::optional<CoordinateTriple> GiveWCSFromWGS84(const CoordinateTriple& /*wgs84*/) const
    {
        return {};
    }
};

/// The national grid S-JTSK. Its axes point west and south, so the internal system is its mirror image.
class TJTSK : public TGeographic_WCS {
    KIB_CLASS(TJTSK, TGeographic_WCS)

public:
    static constexpr int kID = 1;

    int GetSystemID() const override { return kID; }
    QString GetCoord1Name() const override { return "Y"; }
    QString GetCoord2Name() const override { return "X"; }
    QString GetCoord3Name() const override { return "Vyska"; }
    CoordinateTriple GiveICS(const CoordinateTriple& world) const override
    {
        return {-world[0], -world[1], -world[2]};
    }
    CoordinateTriple GiveWCSFromICS(const CoordinateTriple& internal) const override
    {
        return GiveICS(internal);
    }
};

class TGauss_Kruger : public TGeographic_WCS {
    KIB_CLASS(TGauss_Kruger, TGeographic_WCS)

public:
    static constexpr int kID = 2;

    int GetSystemID() const override { return kID; }
    QString GetCoord1Name() const override { return "X"; }
    QString GetCoord2Name() const override { return "Y"; }
    QString GetCoord3Name() const override { return "Z"; }
    CoordinateTriple GiveICS(const CoordinateTriple& world) const override { return world; }
    CoordinateTriple GiveWCSFromICS(const CoordinateTriple& internal) const override { return internal; }
};

/// The coordinate systems in use.
class TWCSLibrary : public TOwnerEntity {
    KIB_CLASS(TWCSLibrary, TOwnerEntity)

public:
    /// The two known systems are made on first request. Null for any other.
    TWCS* GetWCSID(int id);
};

} // namespace kib
