#pragma once

#include "draw/geometry/rect_entity.h"
#include "platform/core/color.h"

namespace kib {

/// The rasters of one folder.
class TRasterCollection : public TRectEntity {
    KIB_CLASS(TRasterCollection, TRectEntity)
public:
    /// Ends with a separator.
    const QString& GetDirectory() const { return FDirectory; }
    void SetDirectory(const QString& folder);

    /// Such as "C:\mapy\*.TIF". A last part without a dot sets the filter "*".
    QString GetDirectoryAndFilter() const { return FDirectory + "*." + FFilter; }
    void SetDirectoryAndFilter(const QString& mask);

    TColor FColor = clBlack;
    /// An extension without its dot, or "*".
    QString FFilter;
    double FMaxScale = 0;
    bool FVisible = false;
    QString FComment;
    bool FInvert = false;

private:
    QString FDirectory;
};

/// The filter that the last part of a path gives: "maps\*.tif" gives "TIF", "maps\plan" gives "*".
QString FilterOfMask(const QString& mask);

/// A list of raster collections.
class TRasterRepository : public TOwnerEntity {
    KIB_CLASS(TRasterRepository, TOwnerEntity)
public:
    /// What these find, blind to case and to the kind of separator, also becomes the actual collection.
    TRasterCollection* GetCollectionByDirectoryAndFilter(const QString& mask);
    TRasterCollection* GetCollectionByDirectoryAndFilter(const QString& folder, const QString& filter);

    QString FComment;
    Ref<TRasterCollection> FActualCollection;
};

} // namespace kib
