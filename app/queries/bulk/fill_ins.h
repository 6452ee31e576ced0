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
void RegisterStoreyStock();
void RegisterBarkCheck();
void RegisterFellingCorrections();
void RegisterInterventions();
void RegisterMappedInterventions();
void RegisterManagementSetValues();
void RegisterDesignationRepairs();
void RegisterLandParts();
void RegisterSelectionFilters();

} // namespace kib
