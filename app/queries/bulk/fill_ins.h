#pragma once

/// Families of bulk operations that only scripts call. Each function makes one family methods of the
/// compartment.
namespace kib {

void RegisterStockCorrections();
void RegisterProposalClearing();
void RegisterImmissionDegrees();
void RegisterManagementFillIns();
void RegisterSiteCodes();
void RegisterAdministrativeCodes();
void RegisterProtectionFillIns();
void RegisterTextOperations();
void RegisterStandFilters();

} // namespace kib
