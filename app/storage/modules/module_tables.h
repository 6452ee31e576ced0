#pragma once

#include "app/codelists/tables/catalogue.h"

/// Which table serves which purpose in the two forms. An empty name means that the form binds none.
namespace kib {

struct ModuleTable {
    CodeTable table;
    /// Without ".DB".
    const char* paradoxName;
    const char* sqliteName;
    /// For the SQLite form; a Paradox table follows its primary key.
    const char* order = "";
};

/// Those of the program folder, and those of the decree database.
std::span<const ModuleTable> ModuleCodeTables();
std::span<const ModuleTable> ModuleDecreeTables();

} // namespace kib
