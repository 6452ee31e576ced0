#pragma once

#include "platform/dataset/dataset.h"

/// What the Paradox table sets fill in, round and refuse when their rows are edited.
namespace kib {

enum class ParadoxSet { Voq97, Db98 };

/// The datasets of a set, linked master to detail. The four proposal views are on NAVRH in the order
/// "Vazba;N_Druh_vykonu;ID".
struct LinkedPlanTables {
    Dataset& compartments;
    Dataset& subCompartments;
    Dataset& stands;
    Dataset& groups;
    Dataset& storeys;
    Dataset& species;
    Dataset& cleaning;
    Dataset& thinning;
    Dataset& regeneration;
    Dataset& afforestation;
    Dataset& damage;
    Dataset& counters;
    /// TAB_HS of the decree, from which a VOQ97 storey takes its rotation.
    Dataset* managementSets = nullptr;
};

/// Sets the events of the datasets, which must all live equally long.
void AttachEditingRules(const LinkedPlanTables& tables, ParadoxSet set);

/// Restricts each open proposal view to its kind of row in the current storey.
void NastavRozsahyNavrhu(const LinkedPlanTables& tables);

/// Draws the next ID of a counter into the row that `target` is inserting or stands on. It is not posted.
void IDPridej(Dataset& counters, Dataset& target, const QString& counterKey);

/// The rules before a stand group or a storey is posted, which hold for saved compartments too.
void CompleteGroupRow(Dataset& groups);
void CompleteStoreyRow(Dataset& storeys);

/// What the user is told when a species row gets the same kind of damage twice.
void ReportRepeatedDamage();

} // namespace kib
