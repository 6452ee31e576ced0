#pragma once

#include "platform/core/error.h"

namespace kib {

/// Any failure of a table or a database.
class TableError : public Error {
public:
    using Error::Error;
};

/// The table, or the database file, does not exist.
class TableMissingError : public TableError {
public:
    using TableError::TableError;
};

/// The row would have the same unique key as another.
class KeyViolationError : public TableError {
public:
    using TableError::TableError;
};

/// Another process is changing the table, or has changed it since it was read.
class TableInUseError : public TableError {
public:
    using TableError::TableError;
};

} // namespace kib
