#pragma once

#include <QString>

/// The plan's short designations. A storey or stand group is named by its age class and a letter, aligned in
/// three characters so that texts sort as ages do: " 1a", "12 ", "12b". The group of several storeys joins
/// their names with slashes. Every function answers the changed text and leaves its argument alone.
namespace kib {

/// Lower case, and one or two characters aligned in three.
[[nodiscard]] QString UpravOzn(const QString& designation);
[[nodiscard]] QString NormalizovaneOzn(const QString& designation);
/// Also blanks a leading zero; never empty.
[[nodiscard]] QString NormalizujOznBezNuly(const QString& designation);
/// UpravOzn of each part between slashes or backslashes, joined with slashes.
[[nodiscard]] QString NormalizujOznPSK(const QString& designation);

/// Aligns on the left only, and keeps the case of "XXX".
[[nodiscard]] QString NormalizujOznaceni(const QString& designation);
/// The same, filled to three characters.
[[nodiscard]] QString UpravOznaceni3(const QString& designation);

/// A species abbreviation in upper case, filled to three characters.
[[nodiscard]] QString UpravZkrDreviny(const QString& species);
[[nodiscard]] QString ZkrDrevinyUpravena(const QString& species);

/// A forest type is a vegetation zone (0 to 10), a capital letter, a digit and perhaps "e": "5K1e".
[[nodiscard]] QString UpravLT(const QString& forestType);
bool JeLTvPoradku(const QString& forestType);

/// Whether a designation is aligned as it should be. The B forms also take a small letter in first place.
bool JeOznEtazeVPoradku(const QString& designation);
bool JeOznEtazeVPoradkuB(const QString& designation);
bool JeOznSkupinyVPoradku(const QString& designation);
bool JeOznSkupinyVPoradkuB(const QString& designation);

/// Whether `a` may stand before `b` when the oldest comes first: "zzz", then by falling number and rising
/// text, then the blank designation.
bool PorovnejOznaceni(const QString& a, const QString& b);

/// Whether code `a` is greater than `b`, the empty code and then "0" being the least.
bool PorovnejKody(const QString& a, const QString& b);

// A purely numeric designation tells what a part of a stand is: from 100 non-stocked forest land, from 500
// other land, from 900 another area. All else is a stand group.
bool JeCisloBZL(const QString& designation);
bool JeCisloJP(const QString& designation);
bool JeCisloOST(const QString& designation);
bool JeOznPSK(const QString& designation);

} // namespace kib
