#pragma once

#include "platform/dataset/sqlite.h"

#include <QStringList>

#include <functional>
#include <map>

namespace kib {
class ClassInfo;
class TElement;
} // namespace kib

/// The SQLite file in which the field application keeps an inventory. A column is read into and written from
/// the record's property of the same name. Every failure throws.
namespace kib::inventory {

inline constexpr int kSchemaVersion = 3;

struct Table {
    QString name;
    /// The last key gives a record its name.
    QStringList keys;
    QStringList values;
    /// Columns that only some files have.
    QStringList optionalValues = {};
    /// Whether reading needs all keys and values and takes nothing else. Otherwise it takes what there is.
    bool readsExactly = false;
};

extern const Table kCampaigns;
extern const Table kStrata;
extern const Table kLocalities;
extern const Table kSubPlots;
extern const Table kPlots;
extern const Table kTrees;
extern const Table kPoints;
extern const Table kRegeneration;

/// 0 for a file that names none.
int SchemaVersion(SqliteConnection& file);
/// From that version to the present one, wholly or not at all.
void UpgradeSchema(SqliteConnection& file, int version);

/// Does nothing if the record has no such property.
void SetColumn(TElement& record, const QString& column, const FieldValue& cell);
/// Makes a named record of each row. One that `place` does not add anywhere is freed.
void ReadRows(SqliteConnection& file, const Table& table, const ClassInfo& recordClass,
              const std::function<void(TElement&)>& place);

/// Calls `visit` with each row's keys, as "KAMPAN A, STRATUM s", and its text in `column`. Nothing where the
/// table has no such column.
void ForEachText(SqliteConnection& file, const Table& table, const QString& column,
                 const std::function<void(const QString& keys, const QString& text)>& visit);

/// Writes records as rows. It must not outlive the connection.
class RowWriter {
public:
    explicit RowWriter(SqliteConnection& file) : file_(file) {}

    void Insert(const Table& table, TElement& record);
    /// The row with the record's key, or else a new one.
    void Update(const Table& table, TElement& record);
    void Delete(const Table& table, TElement& record);

private:
    struct Insertion {
        QStringList columns;
        SqliteStatement statement;
    };

    SqliteConnection& file_;
    std::map<const Table*, Insertion> insertions_;
};

} // namespace kib::inventory
