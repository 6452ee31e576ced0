#pragma once

#include <QString>

#include <span>

namespace kib {

/// A target management set: the sites that are managed towards the same kind of forest.
struct radekTabulkaCilHS {
    QString kCilHS; ///< Two digits.
    QString kNazevCilHS;
};

/// A forest type set ("5K") or one of its variants that is counted apart ("5K9").
struct radekTabulkaSLT {
    QString kLT;
    QString kEkologickaRada;
};

/// The basic sets, then their special-purpose variants: the order of the area statistics.
std::span<const radekTabulkaCilHS> TargetManagementSets();

/// In the order of the statistics by forest type.
std::span<const radekTabulkaSLT> ForestTypeSets();

/// Empty for an unknown code.
QString NazevCilovehoHS(int code);

/// The target set within a management set's code: the hundreds and tens of its digits.
int CilHSzKodu(const QString& code);

/// The ecological series that the second character of a forest type stands for; empty when there is none.
QString RadaDleSLT(const QString& forestType);

} // namespace kib
