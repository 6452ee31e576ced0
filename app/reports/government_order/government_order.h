#pragma once

#include <QString>

#include <functional>

/// The sheets for the government order (vládní nařízení): the stand groups kept by the conservation rule in
/// Zachov_HS.xls, and those of each band of the share of soil-improving species in MZD_Dubovit1.xls to
/// MZD_Dubovit4.xls and all four in MZD_DubovitVse.xls, with the groups' parcels from a table that the user
/// picks. The forest unit's operation VystupDoExceluProVladniNarizeni(stariPlanu).
namespace kib {

class TLesniCelek;

/// `chooseParcelTable` asks the user for the parcel table: a path, or nothing.
void WriteGovernmentOrder(TLesniCelek& unit, int planAge, const std::function<QString()>& chooseParcelTable);

void RegisterGovernmentOrder();

} // namespace kib
