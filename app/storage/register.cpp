/*
 * Makes the storage part known to the rest of the program in a single call. It registers the
 * queries, the classes of units, sources and map blocks, and the dialogs and windows, mostly by
 * calling the register function that each area provides. For three kinds of plan it also names the
 * function that creates the source.
 */
#include "app/storage/register.h"

#include "app/queries/register.h"
#include "app/storage/sources/catalogue.h"
#include "app/storage/sources/catalogue_dialog.h"
#include "app/storage/sources/catalogue_item.h"
#include "app/storage/sources/source_list.h"
#include "app/storage/unit/central_source.h"
#include "app/storage/unit/central_window.h"
#include "app/storage/unit/enterprise_source.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/map_blocks.h"
#include "app/storage/unit/owners_dialog.h"
#include "app/storage/unit/unit_owners.h"
#include "app/storage/unit/unit_records.h"
#include "app/storage/unit/voq97_source.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterStorage()
{
    RegisterQueries();
    RegisterZarnoClasses<TLesniCelek, TZdroje, TZdrojeMN>();
    // The creating function itself is handed over, not a finished source; a further kind of plan
    // needs its own such line.
    RegisterPlanSource(TTypDatLHP::voq97, CreateVoq97Source);
    RegisterPlanSource(TTypDatLHP::OraIDC, CreateCentralSource);
    RegisterPlanSource(TTypDatLHP::OraKZL, CreateEnterpriseSource);
    RegisterUnitOwners();
    RegisterUnitRecords();
    RegisterMapBlocks();
    RegisterCatalogueDialog();
    RegisterOwnersDialog();
    RegisterCentralWindow();
    RegisterZarnoClasses<TObdelniky, TObdelnikyMN, TpolozkaSeznamuCelkuMN, TpolozkaSeznamuCelku,
                         TAdresarRastru, TAdresarRastruMN>();
}

} // namespace kib
