#pragma once

#include <QString>

namespace kib {

/// The percentage of its stock that a stand gives to regeneration felling in the decade. All arguments are
/// years; a regeneration period outside 10 to 60 gives 0.
int ProcentoTOzTabulky(int age, int rotation, int regenerationPeriod);

/// The thinning percentage of table 1 to 5 for a stocking in tenths and a decade of age. Stands stocked below
/// 7 are not thinned.
int ProcentoTVzTabulky(int table, int stocking, int decade);

/// Upper case, two characters filled to three. A shorter code is reported to the user and returned all the
/// same.
QString NormalizujKodDreviny(const QString& species);

/// The position, from 1, and the group in the species list of the thinning tables; 83 and 15 for other codes.
int IndexDreviny(const QString& species);
int SkupinaDreviny(const QString& species);

/// How a species is thinned where it is a small admixture: valuable ones are spared, weed trees cut harder.
enum class SmallShareClass { None, Third, Half, Double };
SmallShareClass SmallShareClassOf(const QString& species);
int AdjustedForSmallShare(int percentage, SmallShareClass smallShare, bool spareValuable);

/// The thinning percentage of a species in a storey, interpolated between decades; 99 for a species without
/// a table. `siteLetter` is the second character of the forest type, which stands in for a site index of 0.
int SpoctiProcentoTV(const QString& species, int stocking, int age, bool spareValuable, QChar siteLetter,
                     int siteIndex, int otherShare, int share);

} // namespace kib
