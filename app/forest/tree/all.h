#pragma once

// The whole tree, for code that walks it.

#include "app/forest/tree/classification.h"
#include "app/forest/tree/compartment.h"
#include "app/forest/tree/non_stand_areas.h"
#include "app/forest/tree/records.h"
#include "app/forest/tree/species_row.h"
#include "app/forest/tree/stand.h"
#include "app/forest/tree/stand_group.h"
#include "app/forest/tree/storey.h"
#include "app/forest/tree/unit.h"
