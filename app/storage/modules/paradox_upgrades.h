#pragma once

#include "app/codelists/settings/decree_settings.h"
#include "app/storage/schema/plan_schema.h"

/// Paradox plans stay in use for many years, and older versions of the program wrote fewer columns. These add
/// what a plan lacks, as a new plan has it, and keep its rows. No dataset may be open on the plan. Each is
/// all or nothing, throws a TableError when it fails, and writes nothing where nothing is missing.
namespace kib {

/// Columns of one table, separated by spaces. "NAME+" stands for a column and its colour column.
struct ColumnAddition {
    PlanTable table;
    QString columns;
};
void AddPlanColumns(Database& plan, const std::vector<ColumnAddition>& additions);

/// What a plan needs in order to be read.
bool NeedsUpgrade(Database& plan, const PlanEdition& edition);
void UpgradePlan(Database& plan, const PlanEdition& edition);

/// What it needs besides in order to be written: the colour columns above all.
void UpgradePlanForWriting(Database& plan, const PlanEdition& edition);
void AddColorColumns(Database& plan);

/// The upgrades that can also be asked for one by one, by their names.
const std::map<QString, std::vector<ColumnAddition>>& NamedUpgrades();

} // namespace kib
