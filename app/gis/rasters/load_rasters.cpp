/*
 * Fills a raster collection from the files of one folder. DoIt settles the settings first, from an
 * input collection or from its own fields, then splits a mask off the directory, checks the
 * folder, and only then makes a collection if the input was none. Each listed name that passes the
 * filter is opened as a raster, and those with a georeference are kept.
 */
#include "app/gis/rasters/load_rasters.h"

#include "draw/raster/raster.h"
#include "draw/raster/raster_collection.h"
#include "draw/raster/raster_device.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"

namespace kib {

KIB_PUBLISH(TLoadRasters, "t_LoadRasters")
{
    p.Field("CollectionName", &Self::FCollectionName);
    p.Field("Directory", &Self::FDirectory);
    p.Property("Filter", &Self::GetFilter, &Self::SetFilter);
    p.Field("Color", &Self::FColor);
}

void TLoadRasters::DoIt()
{
    // Cleared first, so that a run that ends with error 1 leaves no output from an earlier one.
    SetOutput(nullptr);
    Ref<TRasterCollection> collection = As<TRasterCollection>(GetInput());
    if (collection)
        TakeSettings(*collection);
    if (FFilter.isEmpty() || FFilter == "-") {
        // The filter has to be read before the next line cuts the mask off FDirectory.
        FFilter = FilterOfMask(FDirectory);
        FDirectory = ExtractFilePath(FDirectory);
    }
    FError = DirectoryExists(FDirectory) ? 0 : 1;
    if (FError != 0)
        return;
    if (!collection)
        collection = NewCollection();
    SetOutput(collection);

    ProgressScope progress(*this, "Rastry " + FFilter + " z " + FDirectory, 0);
    SetProgressText("Čtení adresáře ...");
    QStringList names = ListFiles(FDirectory);
    // A raster that an ended georeferencing left waiting, with no raster of its name yet: its opening moves it
    // into place.
    for (QString& name : names) {
        // Names are replaced in the list itself, so a second waiting file for the same raster
        // finds the name present and keeps its own.
        const QString raster = WaitedForName(name);
        if (!raster.isEmpty() && !names.contains(raster, Qt::CaseInsensitive))
            name = raster;
    }
    // The last index, not the count: five names give 4.
    SetMaxProgress(names.size() - 1);
    for (int index = 0; index < names.size(); ++index) {
        SetProgressText(names[index]);
        progress.MoveTo(index);
        if (collection && PassesFilter(names[index]))
            AddRaster(*collection, JoinPath(FDirectory, names[index]));
    }
    if (collection)
        collection->Update();
}

void TLoadRasters::TakeSettings(const TRasterCollection& collection)
{
    FCollectionName = collection.GetName();
    FDirectory = collection.GetDirectory();
    // Through the setter, because PassesFilter compares with an upper-case extension.
    SetFilter(collection.FFilter);
    FColor = collection.FColor;
}

TRasterCollection* TLoadRasters::NewCollection()
{
    auto collection = New<TRasterCollection>();
    collection->SetName(FCollectionName);
    collection->SetDirectory(FDirectory);
    // Directory and filter are stored already split, so a later run with this collection as input
    // need not read a mask again.
    collection->FFilter = FFilter;
    collection->FColor = FColor;
    if (auto* repository = As<TRasterRepository>(GetInput()))
        repository->AddElement(collection);
    return collection.Release();
}

bool TLoadRasters::PassesFilter(const QString& fileName) const
{
    static const QStringList scans = {"RAS", "RAK", "CIT", "TIF", "BMP", "JPG"};
    // For "plan.tif" the dot is dropped and "TIF" remains. The comparison is exact, so a filter
    // "TIF" does not take "plan.tiff".
    const QString extension = ExtractFileExt(fileName).mid(1).toUpper();
    return FFilter == "*" ? scans.contains(extension) : extension == FFilter;
}

void TLoadRasters::AddRaster(TRasterCollection& collection, const QString& path) const
{
    const auto raster = New<TRaster>();
    raster->FColor = FColor;
    raster->SetFileName(path);
    raster->SetName(path);
    raster->SetActive(true);
    // The raster is active only while it is asked for its georeference; one without it never
    // reaches the collection.
    if (raster->GetGeoRaster()) {
        raster->SetActive(false);
        collection.AddElement(raster);
    }
}

} // namespace kib
