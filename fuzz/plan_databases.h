#pragma once

// The readers of plans that other programs keep in databases: SQLite plan files, and the central and the
// enterprise's databases reached through ODBC.

#include <QByteArrayList>
#include <QString>

namespace kib::fuzz {

/// A plan file of two compartments, damaged byte by byte.
QByteArrayList PlanFileSeeds();
/// The same plan as the statements that make it, so that its values, rows and tables are damaged.
QByteArrayList PlanRowsSeeds();
/// Opens the plan, walks its compartments and loads each again by its number.
void ReadPlanFile(const QString& file);
void ReadPlanRows(const QString& file);

/// A plan for the statistics as the statements that make it; "Výpočet statistik" is run on it with every
/// table chosen, and the tables it saves are read back.
QByteArrayList StatisticsSeeds();
void RunStatistics(const QString& file);
/// The plan's table of target species (`cilHSDrev`), which the statistics read, and make where it is missing;
/// the statistics then run on the sound plan with the table of target species' areas chosen.
QByteArrayList TargetSpeciesSeeds();
void RunTargetSpecies(const QString& file);

/// The statements that fill the central plan database's tables, or the enterprise's, which the reader then
/// reaches through ODBC as a data source of SQLite.
QByteArrayList CentralSeeds();
QByteArrayList EnterpriseSeeds();
/// Imports the unit from that database into an empty plan, as the import of a plan from it does, and reads
/// that plan again.
void ReadCentral(const QString& file);
void ReadEnterprise(const QString& file);

} // namespace kib::fuzz
