#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

#include <optional>

/// The minimum share of ameliorating and stabilising species (MZD) with which a storey must be regenerated,
/// and the share of them that it has. All are percentages.
namespace kib {

bool GetDR_ZKRjeMelioracni(const TDrevina& row);
/// Among the species rows, and among the afforestation records; 100 where there are none.
int MZDzDrevin(const TEtaz& storey);
int MZDzeZales(const TEtaz& storey);
/// What the forest management decree requires on the storey's site.
int MZDDleHS(const TEtaz& storey);

/// Whether the plan must state the share for the storey.
bool MusiBytMZD(TEtaz& storey);
/// The share as the exchange format has it: only where it must be stated.
QString GetMZD_xml(TEtaz& storey);
/// Whether the storey's management set allows a felling under 60 years. So does one that is not listed.
bool PovolenaTezbaDleObmytiHS(TEtaz& storey);

// The government decree goes by the basic management set alone.

/// None for set 1, where the site decides.
std::optional<int> ZakladniProcentoMZD(int basicSet);
bool JeMZDDrevinaDleHS(int basicSet, const QString& species);
int ZakladniMZDDleCilHS(const TEtaz& storey);
/// By how much the storey exceeds that share. Its prevailing species adds ten points at most.
int procentoMZDProVladNariz(const TEtaz& storey);

} // namespace kib
