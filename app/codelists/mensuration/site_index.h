#pragma once

#include <QString>

namespace kib {

// The absolute site index (bonita) is the mean height in metres that a stand reaches at the age of 100. The
// relative site class says the same on a scale from 1 (best) to 9. Groups are those of species.h; a group
// without growth curves gives 0 throughout.

/// The height at an age; the site index is first brought into the group's range.
double VyskaDleSkupiny(int group, double siteIndex, double age);
double VyskaDleDreviny(const QString& species, double siteIndex, double age);

struct TabledSiteIndex {
    int siteIndex = 0;        ///< Even; 0 when there is none.
    double difference = 1e20; ///< From the curve. Under 2 m, height and age agree.
};

/// The even site index whose curve passes nearest to the height; none for a stand under 8 years.
TabledSiteIndex AbsBonitaDleVyskyAVeku(const QString& species, int age, int height);

struct FittedSiteIndex {
    double siteIndex = 0;
    double difference = 0; ///< The height less that of the last curve tried.
};

/// The site index whose curve passes through the height, scaled in proportion beyond the group's range.
FittedSiteIndex HledejBonitu(int group, double height, double age);

/// From 1 to 9, not rounded.
double RelativniBonita(int group, double siteIndex);
double AbsolutniBonita(int group, double siteClass);

/// The relative site class by the older yield tables, in which it also depends on the age; 0 outside them.
int RelBonitaDleTabulek(const QString& species, int age, int siteIndex);

/// The height by one of the curve types 1 to 4 with which a stand of spruce, pine, oak or beech is aged
/// forward. Throws Error for another type or group, and for a site index that the curve cannot reach.
double RustovaKrivka(int age, int type, int group, double siteIndex);

/// The site index whose RustovaKrivka gives the height at that age.
double InverzeRustoveKrivky(int age, int type, int group, double height);

/// The second height model, which is the same for all species, and the even site index from 16 to 44 that
/// fits a height best by it.
double VyskaDleVekuABonity(int age, int siteIndex);
int BonitaDleVekuAVysky(int age, double height);

} // namespace kib
