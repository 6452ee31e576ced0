/*
 * Offers a table to scripts by name and evens out the differences between SQLite and the other
 * store. Scripts reach the published properties and methods, which call this class where it has
 * its own version and Dataset otherwise. The methods that differ ask OnSqlite at the time of the
 * call, so the database should be set before they are used.
 */
#include "app/codelists/tables/table_adaptor.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// A key as a script writes it, "SM;28": whole numbers are numbers, the rest texts.
KeyValues KeyOfText(const QString& text)
{
    KeyValues key;
    // Empty parts are kept, so each part stays at the place of its key field, and an empty text
    // gives a key of one empty text.
    for (const QString& part : text.split(u';')) {
        bool number = false;
        // Blanks are ignored only for numbers: " 28" becomes 28, while " SM" keeps its blank. A
        // number too large for an int stays a text.
        const int value = part.trimmed().toInt(&number);
        key.push_back(number ? FieldValue(value) : FieldValue(part));
    }
    return key;
}

} // namespace

KIB_PUBLISH(TMujTFDQueryTTable, "MujTFDQueryTTable")
{
    p.Property("TableName", &Self::GetTableName, &Self::SetTableName);
    p.Property("Exclusive", &Self::GetExclusive, &Self::SetExclusive);
    p.Property("ReadOnly", &Self::GetReadOnly, &Self::SetReadOnly);

    // The table operations by name, for scripts, and the common ones that they are used with.
    p.Computed("Active", [](Self& table) { return table.Active(); });
    p.Computed("Eof", [](Self& table) { return table.Eof(); });
    p.Computed("RecordCount", [](Self& table) { return table.RecordCount(); });
    p.Computed("State", [](Self& table) { return static_cast<int>(table.State()); });
    // Each is called on the table: a pointer to a member of Dataset, taken as one of this class, would be
    // called on the Dataset part, which does not begin where the table does.
    for (const auto& [name, operation] : std::initializer_list<std::pair<const char*, void (*)(Self&)>>{
             {"Open", [](Self& table) { table.Open(); }},
             {"Close", [](Self& table) { table.Close(); }},
             {"First", [](Self& table) { table.First(); }},
             {"Next", [](Self& table) { table.Next(); }},
             {"Edit", [](Self& table) { table.Edit(); }},
             {"Append", [](Self& table) { table.Insert(); }},
             {"Cancel", [](Self& table) { table.Cancel(); }},
             {"post", [](Self& table) { table.post(); }},
             {"delete", [](Self& table) { table.Delete(); }},
             {"SetRangeStart", [](Self& table) { table.SetRangeStart(); }},
             {"SetRangeEnd", [](Self& table) { table.SetRangeEnd(); }},
             {"ApplyRange", [](Self& table) { table.ApplyRange(); }},
             {"CancelRange", [](Self& table) { table.CancelRange(); }},
             {"setkey", [](Self& table) { table.SetKey(); }},
             {"editkey", [](Self& table) { table.EditKey(); }},
             {"GotoNearest", [](Self& table) { table.GotoNearest(); }},
             {"emptytable", [](Self& table) { table.emptytable(); }},
             {"deletetable", [](Self& table) { table.deletetable(); }},
         })
        p.Method(name, [operation](Self& table) { operation(table); });
    // Stands apart from the list above, whose functions return nothing, because a script needs the
    // answer whether the key was found.
    p.Method("gotokey", [](Self& table) { return table.GotoKey(); });
    p.Method("FindNearest", [](Self& table, const QString& key) { table.FindNearest(KeyOfText(key)); },
             {"KeyValues"});
    p.Method("AddIndex",
             [](Self& table, const QString& name, const QString& fields, const QString& descending,
                const QString& options) {
                 // The definition takes the fields first and the name second, the reverse of the
                 // script's order. Of the options only the word "unique" is looked for, in any
                 // case of letters.
                 table.AddIndex({fields, name, descending, options.contains("unique", Qt::CaseInsensitive)});
             },
             {"Name", "Fields", "DescFields", "Options"});
    // A field of the current row, or of the key or range that is being made up.
    p.Method("FieldByName", [](Self& table, const QString& name) { return table.FieldByName(name).AsString(); },
             {"FieldName"});
    p.Method("SetFieldByName",
             [](Self& table, const QString& name, const QString& value) { table.FieldByName(name).SetString(value); },
             {"FieldName", "Value"});
}

bool TMujTFDQueryTTable::OnSqlite() const
{
    // A table without a database counts as not being on SQLite, so the other branch must cope with
    // a missing one.
    return GetDatabase() && GetDatabase()->Kind() == StoreKind::Sqlite;
}

void TMujTFDQueryTTable::CancelRange()
{
    if (!OnSqlite())
        Open();
    // The base class must be named here, or the method would call itself without end.
    Dataset::CancelRange();
}

void TMujTFDQueryTTable::post()
{
    // Only the case of the first letter tells this method from the strict Post of Dataset, so a
    // call must be spelled with care.
    if (OnSqlite())
        PostIfEditing();
    else
        Post();
}

void TMujTFDQueryTTable::emptytable()
{
    if (OnSqlite())
        Open();
    EmptyTable();
    Flush();
}

void TMujTFDQueryTTable::deletetable()
{
    // Returns normally after the message, so a caller cannot tell from the call that the table is
    // still there.
    if (OnSqlite())
        return ShowMessage("při lite nejde deletetable");
    if (!GetDatabase())
        throw TableError("Není určeno, kterou tabulku smazat.");
    GetDatabase()->DeleteTable(TableName());
}

void TMujTFDQueryTTable::createTable(TableSchema schema)
{
    if (!GetDatabase())
        throw TableError("Není určeno, kterou tabulku založit.");
    // Takes the Dataset's own name, since on SQLite GetTableName gives only the label. The schema
    // was passed by value, so the caller's copy keeps its name.
    schema.name = TableName();
    GetDatabase()->CreateTable(schema);
}

void TMujTFDQueryTTable::AddIndex(IndexDef index)
{
    // Cleared in the local copy only. An index asked for as unique is still made on SQLite, but it
    // lets rows with equal fields in.
    index.unique = index.unique && !OnSqlite();
    Dataset::AddIndex(index);
}

QString TMujTFDQueryTTable::GetTableName() const
{
    return OnSqlite() ? fmujTablename : TableName();
}

void TMujTFDQueryTTable::SetTableName(const QString& name)
{
    // The label and the real table name are kept apart, and GetTableName makes the same choice, so
    // that a name reads back as it was written.
    if (OnSqlite())
        fmujTablename = name;
    else
        SetTable(GetDatabase() ? GetDatabase() : Database::Paradox({}), name);
}

void TMujTFDQueryTTable::SetExclusive(bool exclusive)
{
    // The store is asked when the value is written, whereas GetReadOnly asks at each reading.
    exclusive_ = exclusive && !OnSqlite();
}

bool TMujTFDQueryTTable::GetReadOnly() const
{
    return !OnSqlite() && ReadOnly();
}

void TMujTFDQueryTTable::SetReadOnly(bool readOnly)
{
    if (!OnSqlite())
        Dataset::SetReadOnly(readOnly);
}

} // namespace kib
