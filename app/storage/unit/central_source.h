#pragma once

#include "app/storage/unit/plan_source.h"

#include <optional>

namespace kib {

class CentralConnection;

/// A unit of the central plan database: its code and the variant under that code, as stored.
struct CentralUnitKey {
    QString code;
    QString variant;
};

/// Logs the connection in, asking until it connects or the user gives up; true when it is connected. What is
/// offered comes from the keys UserName and Alias of the section LHP of the data settings ("LHP" where they
/// are missing), and the password from the key Password there, empty by default.
bool ConnectCentralDatabase(CentralConnection& database);

/// "Seznam LHC": the units of the database ordered by code and variant, modally. The window stands on the
/// first unit; what it stands on when it closes is the answer, nothing for a database without units.
std::optional<CentralUnitKey> ChooseCentralUnit(CentralConnection& database);

/// Reads a unit of the central plan database ("ALIAS"), which is only read: it logs in, lets the user choose
/// the unit, then reads a compartment at a time with all its levels down to damage.
std::unique_ptr<PlanSource> CreateCentralSource(TLesniCelek& unit);

} // namespace kib
