#pragma once

#include "platform/core/code_page.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kib {

/// Scripts see these numbers, so they are fixed.
enum class FieldType : quint8 {
    Unknown = 0,
    Text = 1,
    SmallInt = 2,
    Integer = 3,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    BCD = 8,
    Date = 9,
    Time = 10,
    DateTime = 11,
    Bytes = 12,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
};

/// One column of a table.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    /// The characters of a text; longer values are cut. 0 is unlimited in SQLite and the widest in a file.
    /// In dBase also the digits of a number.
    int size = 0;
    int precision = 0;     ///< The decimals of a dBase number.
    bool required = false; ///< Kept by SQLite only.
    char nativeType = 0;   ///< The type in the file that the column was read from; a letter in dBase.
    /// The file format keeps the column for itself, as Visual FoxPro its marks of null values: it is read, but
    /// takes no value.
    bool ownedByFormat = false;

    bool IsWholeNumber() const;
    /// A dBase number of ten or more digits without decimals: it holds more than a 32-bit number, as other
    /// programs fill it, and takes any whole number that its digits hold.
    bool HoldsWideNumbers() const;
    bool IsText() const;
    /// Bytes that no code page touches.
    bool IsBinary() const;
    /// The bytes that a value takes in a record.
    int DataSize() const;

    bool operator==(const FieldDef&) const = default;
};

FieldDef TextColumn(const QString& name, int size);
FieldDef SmallIntColumn(const QString& name);
FieldDef IntegerColumn(const QString& name);
FieldDef FloatColumn(const QString& name);
FieldDef BooleanColumn(const QString& name);
FieldDef DateColumn(const QString& name);

/// An order that is worth keeping ready. SQLite stores it; a table file has it while it is open.
struct IndexDef {
    QString fields; ///< A field list: "VAZBA;ID".
    QString name = {};
    QString descendingFields = {};
    bool unique = false;
};

/// A table, described once for every store:
///
///     database->CreateTable({.name = "DILEC",
///         .columns = {IntegerColumn("VAZBA"), TextColumn("DIL", 1), IntegerColumn("ID")},
///         .key = "VAZBA;DIL;ID",
///         .indexes = {{"ID"}}});
struct TableSchema {
    QString name;
    std::vector<FieldDef> columns;
    /// The primary key, a field list. Paradox wants these columns first, so there they are moved to the
    /// front. A dBase file has no key.
    QString key = {};
    std::vector<IndexDef> indexes = {};
    /// Of the texts in a table file.
    CodePage codePage = CodePage::Windows1250;

    /// The position of a column, whatever the case of its name, or -1.
    int IndexOf(const QString& column) const;
};

/// The names in a field list such as "VAZBA; ODD; ID".
QStringList SplitFieldList(const QString& fields);

} // namespace kib
