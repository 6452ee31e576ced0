/*
 * Chains the registration functions of the forest classes and of the query code behind one call,
 * RegisterQueries, which runs them one after another in a fixed order.
 */
#include "app/queries/register.h"

#include "app/forest/register.h"
#include "app/queries/bulk/ageing.h"
#include "app/queries/bulk/entry_colors.h"
#include "app/queries/bulk/fill_ins.h"
#include "app/queries/bulk/structure.h"
#include "app/queries/grid/cursor_rules.h"
#include "app/queries/row/query_row.h"

namespace kib {

void RegisterQueries()
{
    // The forest goes first, ahead of the query row, whose published properties are written
    // against forest classes such as TPorost and TEtaz.
    RegisterForest();
    RegisterAgeing();
    RegisterStockCorrections();
    RegisterProposalClearing();
    RegisterImmissionDegrees();
    RegisterManagementFillIns();
    RegisterEntryColors();
    RegisterSiteCodes();
    RegisterAdministrativeCodes();
    RegisterProtectionFillIns();
    RegisterTextOperations();
    RegisterStructureOperations();
    RegisterStandFilters();
    RegisterStoreyStock();
    RegisterBarkCheck();
    RegisterFellingCorrections();
    RegisterInterventions();
    RegisterMappedInterventions();
    RegisterManagementSetValues();
    RegisterDesignationRepairs();
    RegisterLandParts();
    RegisterSelectionFilters();
    RegisterQueryRow();
    RegisterCursorRules();
}

} // namespace kib
