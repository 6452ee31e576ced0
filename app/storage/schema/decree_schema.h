#pragma once

#include "app/storage/schema/plan_column.h"

/// The decree database: the folder "PHS" beside the plans, or the file PHS.s3db in it. It holds what the
/// plans of one enterprise share, such as their management sets, owners and protected areas.
namespace kib {

/// The tables of a new one.
const std::vector<TableSchema>& DecreeSchema(PlanForm form);
/// One of them by its name, in any letter case; null if that form has none such.
const TableSchema* FindDecreeSchema(PlanForm form, const QString& table);

/// Creates all tables of the database's form, empty, in place of any that are there.
void CreateDecreeTables(Database& database);

} // namespace kib
