/*
 * Describes a folder's rasters by folder and extension filter, and finds the collection that fits
 * a mask. SetDirectoryAndFilter splits a mask into the two parts; the search compares against the
 * mask rebuilt from them and keeps its result in FActualCollection.
 */
#include "draw/raster/raster_collection.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "platform/core/collation.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TRasterCollection, "E_Raster")
{
    p.Field("Color", &Self::FColor);
    p.Field("Filter", &Self::FFilter);
    p.Property("Directory", &Self::GetDirectory, &Self::SetDirectory);
    p.Field("MaxScale", &Self::FMaxScale);
    p.Field("Visible", &Self::FVisible);
    p.Field("Comment", &Self::FComment);
    p.Field("Invert", &Self::FInvert);
    p.Property("DirectoryAndFilter", &Self::GetDirectoryAndFilter, &Self::SetDirectoryAndFilter).NotStored();
}

KIB_PUBLISH(TRasterRepository, "E_Raster")
{
    p.Field("Comment", &Self::FComment);
    p.Field("ActualCollection", &Self::FActualCollection).NotStored();
    p.Command("FindDirectoryAndFilter",
              [](Self& self, const QString& mask) { self.GetCollectionByDirectoryAndFilter(mask); });
}

QString FilterOfMask(const QString& mask)
{
    const SplitText name = StringAsTwoParams(ExtractFileName(mask), u'.');
    return name.found ? name.value.toUpper() : "*";
}

void TRasterCollection::SetDirectory(const QString& folder)
{
    // The mask is built by appending "*." straight to the folder, so the separator must be there.
    FDirectory = CheckBackSlash(folder);
}

void TRasterCollection::SetDirectoryAndFilter(const QString& mask)
{
    SetDirectory(ExtractFilePath(mask));
    FFilter = FilterOfMask(mask);
}

TRasterCollection* TRasterRepository::GetCollectionByDirectoryAndFilter(const QString& mask)
{
    const auto plain = [](QString path) { return path.replace(u'\\', u'/'); };
    const auto matches = [&](const TRasterCollection* collection) {
        return collection && SameText(plain(collection->GetDirectoryAndFilter()), plain(mask));
    };
    // The last find is tried first, sparing the search when the same mask is asked for repeatedly.
    // Of several fitting collections the search takes the first, and a failed one clears the
    // actual collection.
    if (!matches(FActualCollection)) {
        const auto collections = ElementsOf<TRasterCollection>();
        const auto found = std::ranges::find_if(collections, matches);
        FActualCollection = found == collections.end() ? nullptr : *found;
    }
    return FActualCollection;
}

TRasterCollection* TRasterRepository::GetCollectionByDirectoryAndFilter(const QString& folder,
                                                                        const QString& filter)
{
    // Folder "maps\" and filter "tif" become "maps\*.tif".
    return GetCollectionByDirectoryAndFilter(CheckBackSlash(folder) + "*." + filter);
}

} // namespace kib
