#pragma once

#include <QString>

#include <span>
#include <vector>

namespace kib {

/// A rule of the forest management decree on the minimum share of ameliorating and stabilising species (MZD).
struct strlt_MZD {
    int oHS = 0; ///< The target management set.
    QString LT;  ///< The forest types and sets it is for, each followed by a comma.
    QString hdr; ///< The main species it is restricted to; empty for any.
    int p = 0;   ///< The minimum share in percent.
    QString Dr;  ///< The species that count, each between commas.
    int LVS = 0; ///< The vegetation zone it is restricted to; 0 for any.
};

constexpr int kMzdRowCount = 119;

/// Puts a plan's own rules (table MelDrVyhl) in force. Without any, or with the mark "PRAZDNY" as the first
/// forest type, the built-in rules hold again.
void SetLoadedMzdTable(std::vector<strlt_MZD> rows);

/// The rules in force.
std::span<const strlt_MZD> MzdTable();

/// A rule in force, counted from 1; a blank one where a plan's own table has fewer.
strlt_MZD RadekTabulkyMZD(int number);

/// The rule for a site. A rule that names the forest type holds over one that names its exposed form ("5Ke"),
/// and that over one for the whole set; among equals the more specific and then the later one wins. When no
/// rule applies, `p` is -1 and the rest blank.
strlt_MZD MZDDleHSaLT(const QString& forestType, const QString& mainSpecies, int zone);

bool JeDrevinaMZD(const QString& species, const QString& forestType, const QString& mainSpecies, int zone);

/// The target management set of a forest type; 0 when no rule applies.
int CilHSdleLT(const QString& forestType, int zone);

} // namespace kib
