#pragma once

#include "kernel/tool.h"
#include "platform/core/color.h"

namespace kib {

class TRasterCollection;

/// Fills a collection, which is its output, with the georeferenced rasters of one folder.
///
/// An input that is a collection is filled, by its own settings. Otherwise a new collection is made: it is
/// added to an input that is a repository, and else the caller takes it over. Error 1: there is no such
/// folder.
class TLoadRasters : public TTool {
    KIB_CLASS(TLoadRasters, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return {"CollectionName", "Directory", "Filter", "Color"};
    }

    /// An extension, or "*" for those of all scans. With none or "-", Directory ends in a mask that gives it.
    const QString& GetFilter() const { return FFilter; }
    void SetFilter(const QString& filter) { FFilter = filter.toUpper(); }

    QString FCollectionName;
    QString FDirectory;
    TColor FColor = clBlack;

private:
    void TakeSettings(const TRasterCollection& collection);
    TRasterCollection* NewCollection();
    bool PassesFilter(const QString& fileName) const;
    void AddRaster(TRasterCollection& collection, const QString& path) const;

    QString FFilter;
};

} // namespace kib
