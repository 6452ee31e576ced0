#pragma once

#include <QString>

/// Stand values that are not stored but read from a code table whenever they are shown. A table may be null.
namespace kib {

class Dataset;

/// Cubic metres per hectare and year.
struct Increments {
    int current = 0;
    int meanAtRotation = 0; ///< Of the main stand.
    int totalMean = 0;      ///< Thinnings included.
    /// False where there was no growth table to read them from: then they are no values but a lack of them.
    bool fromTable = false;
};

/// From the nearest rows of the growth table (RustTab); nothing is interpolated. Without the table or its
/// rows all are 0, and the protocol says so the first time.
Increments HodnotyRustoveTabulky(Dataset* growthTable, const QString& species, int age, int siteIndex,
                                 int rotation, bool underBark);

/// The PLT code (the type in the regional plans) that fits a forest type best in a natural forest region and
/// its sub-region. A type without a row gets the code of its set. Empty without a forest type or without the
/// table.
QString PLTdleLTaPLO(const QString& forestType, const QString& region, const QString& subRegion,
                     Dataset* pltTable);

/// The first three characters of a code, or the code of its set ("3K-") for a variant no longer in use.
QString NahradniPLTdleLT(const QString& code);

/// The two above in turn; never empty.
QString PLTdleLTsNahradou(const QString& forestType, const QString& region, const QString& subRegion,
                          Dataset* pltTable);

} // namespace kib
