#pragma once

#include <QString>

#include <optional>

namespace kib {

class TOddeleni;

/// One file of a unit's fixed-record set: "4711.01V" is unit 4711, district 1. The name is without folder.
struct RecordFileName {
    int unit = 0;
    int district = 0;
    /// As the name writes it ("01").
    QString districtText;
};
/// None unless the name is a number, a full stop, a number and one character more.
std::optional<RecordFileName> SplitRecordFileName(const QString& name);

/// Merges the stand groups of each sub-compartment as the map block's table (P0110.DBF) joins them. The
/// table names a sub-compartment in POROST, or in blocks that have that column, in DILEC; a table without
/// either, or without rows of the compartment, changes nothing. A table that cannot be read throws.
void SlucSkupinyDleP0110(const QString& tableFile, TOddeleni& compartment);

/// Makes the fixed-record files the storage's source of the kind LHP160.
void RegisterLhp160Source();

} // namespace kib
