#pragma once

#include "draw/geometry/rect_entity.h"

namespace kib {

/// One zoom level of a tile layer: a grid of equal tiles over its rectangle.
///
/// For the program's own tile layers TileWidth and TileHeight are a tile's size in model units, and tiles
/// count from the lower left corner. For a web map tile service (WMTS set) they are pixels, Scale is the
/// scale denominator, and tiles count from the upper left corner.
class TGis_ZarnoTilesMatrix : public TRectEntity {
    KIB_CLASS(TGis_ZarnoTilesMatrix, TRectEntity)
public:
    QString FMatrix_ID;
    bool FWMTS = false;
    double FScale = 0;
    double FTileWidth = 0;
    double FTileHeight = 0;
    /// How far neighbouring tiles overlap, in model units.
    double FOverX = 0;
    double FOverY = 0;
    int FMatrixWidth = 0;
    int FMatrixHeight = 0;
};

/// The zoom levels of one tile layout, from the coarsest to the finest, as its children.
class TGis_ZarnoTilesMatrixSet : public TRectEntity {
    KIB_CLASS(TGis_ZarnoTilesMatrixSet, TRectEntity)
public:
    /// Counted from 0; null beyond the last.
    TGis_ZarnoTilesMatrix* GetTileMatrix(int index) const;
    int MatrixCount() const { return static_cast<int>(ElementsOf<TGis_ZarnoTilesMatrix>().size()); }

    QString FTileMatrixSet_ID;
    int FEPSG = 0;
};

/// The tile rows and columns that a service has for one zoom level; the element's name is the level's.
class TGis_ZarnoTilesMatrixLimits : public TOwnerElement {
    KIB_CLASS(TGis_ZarnoTilesMatrixLimits, TOwnerElement)
public:
    int FMinTileRow = 0;
    int FMaxTileRow = 0;
    int FMinTileCol = 0;
    int FMaxTileCol = 0;
};

/// The limits of all zoom levels of one set.
class TGis_ZarnoTilesMatrixSetLimits : public TOwnerEntity {
    KIB_CLASS(TGis_ZarnoTilesMatrixSetLimits, TOwnerEntity)
};

/// What ties a service's layer to the tile layout that it is offered in.
class TGis_ZarnoTilesMatrixSetLink : public TOwnerEntity {
    KIB_CLASS(TGis_ZarnoTilesMatrixSetLink, TOwnerEntity)
public:
    /// Not owned: the set lives among the service's sets.
    TGis_ZarnoTilesMatrixSet* GetMatrixSet() const { return FMatrixSet; }
    void SetMatrixSet(TGis_ZarnoTilesMatrixSet* set) { FMatrixSet = set; }
    /// Owned.
    TGis_ZarnoTilesMatrixSetLimits* GetLimits() const { return FLimits; }
    void SetLimits(TGis_ZarnoTilesMatrixSetLimits* limits);

private:
    Ref<TGis_ZarnoTilesMatrixSet> FMatrixSet;
    Ref<TGis_ZarnoTilesMatrixSetLimits> FLimits;
};

/// A map rendered beforehand and cut into tiles at several zoom levels, kept as picture files in a folder:
/// the sketches of the field application and any layer prepared that way.
///
/// The folder holds a definition, "tiles.txt" (see docs/maps.md), that names the tile files and lists the
/// zoom levels. ReadDefinition reads it into the layer's matrices.
///
/// Error: 0 none, 1 the folder or its definition is missing, 2 the definition is damaged. A layer with an
/// error is not drawn.
class TGis_ZarnoTilesLayer : public TGis_ZarnoTilesMatrixSet {
    KIB_CLASS(TGis_ZarnoTilesLayer, TGis_ZarnoTilesMatrixSet)
public:
    enum TilesError { kNoError = 0, kNoDefinition = 1, kBadDefinition = 2 };
    static constexpr const char* kDefinitionName = "tiles.txt";

    const QString& GetMapDir() const { return FMapDir; }
    void SetMapDir(const QString& folder) { FMapDir = folder; }
    /// Reads the definition anew; a problem is also a protocol line.
    void SetReadDefinition(bool read);

    /// The path to which a tile's name is appended.
    QString TilePrefix() const;
    /// Such as "png", without the dot.
    const QString& GetExtension() const { return FExtension; }

    int FError = kNoError;

private:
    void Fail(TilesError error, const QString& problem);

    QString FMapDir;
    QString FPrefix;
    QString FExtension = "png";
};

} // namespace kib
