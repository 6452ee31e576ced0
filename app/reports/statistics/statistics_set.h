#pragma once

#include "app/forest/base/environment.h"
#include "app/forest/base/forest_set.h"
#include "app/reports/statistics/row_value.h"

#include <QHash>
#include <QVariant>

#include <functional>
#include <vector>

/// The statistics sets of a forest unit: each set keeps the rows that it takes from the compartments handed
/// to it, and writes them as one result table. What a set takes and writes is data (SetKind), so a set class
/// is only a name for its kind.
namespace kib {

class DatabasePtrHolder;
class TOddeleni;
class TStatistickaMnozina;

/// A row of a statistics set. Its values are published under their names, as its class lists them.
class TStatistickyRadek : public TOwnerEntity {
    KIB_CLASS(TStatistickyRadek, TOwnerEntity)

public:
    QVariant Get(const QString& field) const { return At(Slot(field)); }
    void Set(const QString& field, const QVariant& value) { Put(Slot(field), value); }
    int Int(const QString& field) const { return Get(field).toInt(); }
    double Real(const QString& field) const { return Get(field).toDouble(); }
    QString Text(const QString& field) const { return Get(field).toString(); }
    // The same for names written in the code, found by their address first: a set reads and writes some
    // forty values for each of tens of thousands of rows.
    QVariant Get(const char* field) const { return At(Slot(field)); }
    void Set(const char* field, const QVariant& value) { Put(Slot(field), value); }
    int Int(const char* field) const { return Get(field).toInt(); }
    double Real(const char* field) const { return Get(field).toDouble(); }
    QString Text(const char* field) const { return Get(field).toString(); }

    /// The position of the field in the rows of this class; a set may hold many thousands of rows. A table
    /// writer looks it up once for the rows of a class and then reads the values by it.
    int Slot(const char* field) const;
    QVariant At(std::size_t slot) const { return slot < values_.size() ? values_[slot].ToVariant() : QVariant(); }

private:
    int Slot(const QString& field) const;
    void Put(std::size_t slot, const QVariant& value);
    /// How many fields the rows of this class have had so far.
    int SlotCount() const;

    std::vector<RowValue> values_;
};

/// One field of a result table: `type` 'S' (text of `size` characters), 'I' (32-bit) or 'F' (double). Its
/// value is the row's property `source`, or by `value` when given; "#pos" is the row's position from 0 and
/// "#0" a zero.
/// An invalid value leaves the field empty. `valueAt` takes the record's number within its row, for a set
/// that writes several records per row.
struct TableField {
    const char* name;
    char type;
    int size = 0;
    const char* source = nullptr;
    std::function<QVariant(TStatistickyRadek&)> value = {};
    std::function<QVariant(TStatistickyRadek&, int)> valueAt = {};
    /// A text that the width cuts by design, which writing the table does not tell.
    bool cutIsMeant = false;
};

/// The texts that writing a table shows in place of the shown name: "Tvořím ", "Indexuju ", "Otvírám ",
/// "Pred close " and "Za close " each followed by its own name; null takes the shown name. `index` is shown
/// for an indexed table unless `noIndexText`, and for one without an index when `indexTextAlone`.
struct TableTexts {
    const char* create = nullptr;
    const char* index = nullptr;
    const char* open = nullptr;
    const char* beforeClose = nullptr;
    const char* afterClose = nullptr;
    bool noIndexText = false;
    bool indexTextAlone = false;
};

/// How a set writes one result table.
struct TableLayout {
    /// The name that its progress texts give it.
    const char* shownName;
    std::vector<TableField> fields;
    /// The primary index of a Paradox table.
    const char* key;
    /// A text property that the set is sorted by, ascending, before writing; the set keeps that order.
    const char* sortBy = nullptr;
    /// Rows that agree in these properties become one record, with `sumField` summed into `sumInto`.
    std::vector<const char*> groupBy = {};
    const char* sumField = nullptr;
    const char* sumInto = nullptr;
    TableTexts texts = {};
    /// Runs on the set after the table is opened, before the rows are read: a set that orders itself.
    std::function<void(TStatistickaMnozina&)> order = {};
    /// How many records a row gives (none to skip it); one when not given.
    std::function<int(TStatistickyRadek&)> records = {};
    /// Shown before each record with the row's element name.
    const char* perRecord = nullptr;
};

/// Where a table goes. The writer makes it, fills it and closes it; the run moves it into place.
struct TableTarget {
    QString folder;
    QString name;
    bool paradox = true;
};

/// What a set class does: its rows, what it takes from a compartment, and its tables by the name of the
/// method that writes them ("DoTabulky", "DoTabulkyJenHS").
struct SetKind {
    const char* className;
    const char* rowClass;
    const char* prefix;
    std::function<void(TStatistickaMnozina&, TOddeleni&)> collect;
    std::vector<std::pair<const char*, TableLayout>> tables = {};
    /// The rows that a new set starts with.
    std::function<void(TStatistickaMnozina&)> preset = {};
};

/// The base of every statistics set.
class TStatistickaMnozina : public TLesniMnozina {
    KIB_CLASS(TStatistickaMnozina, TLesniMnozina)

public:
    void Create() override;

    bool FProvadetVypocet = false;
    /// The two switches of a set with two tables; either makes it collect.
    bool FProvadetVypocetEt = false;
    bool FProvadetVypocetSum = false;
    /// The compartment that the next PripoctiOddeleni adds. Not owned.
    TOddeleni* inputOddeleni = nullptr;

    bool Zapnuto() const { return FProvadetVypocet || FProvadetVypocetEt || FProvadetVypocetSum; }
    const SetKind& Kind() const { return *kind_; }
    /// Adds inputOddeleni, when switched on.
    void PripoctiOddeleni();
    /// Writes the table of that method, when its switch is on. A failure raises an Error. Returns a line for
    /// each text column whose width cut some of its texts: how many, and the first of them whole.
    QStringList ZapisTabulku(const QString& method, const TableTarget& target, const StatusLine& info);
    bool MaTabulku(const QString& method) const;
    /// Whether the switch that governs that table is on.
    bool Zapnuto(const QString& method) const;

    /// A new row of the set's class, at the end, current.
    TStatistickyRadek* NovyRadek(const QString& key = {});
    /// The row of that key, made at the end when there is none; current. Keys are compared case-blind and
    /// found by a hash, so that a set of many thousand rows stays quick.
    TStatistickyRadek* Radek(const QString& key);
    /// The row of that key, or null.
    TStatistickyRadek* NajdiRadek(const QString& key) const;
    std::vector<TStatistickyRadek*> Radky() const { return ElementsOf<TStatistickyRadek>(); }
    /// Shows the element's CeleOznaceni in `info`, as the sets that show what they visit do. At most a few
    /// times a second: a plan has tens of thousands of storeys, and nobody reads faster.
    void Ukaz(TElement& element);

    /// Where the set shows what it visits; the run sets it with inputOddeleni.
    StatusLine info;
    /// What the set left out and why, one line each; the run shows them when it ends.
    void Protokol(const QString& line) { protokol.append(line); }
    QStringList protokol;

private:
    TStatistickyRadek* NovyRadek(const QString& key, const QString& folded);

    const SetKind* kind_ = nullptr;
    /// The first row of each key, by the key folded to lower case.
    QHash<QString, Ref<TStatistickyRadek>> byKey_;
    /// The name of the last row made, and its key.
    QString rowName_;
    QString rowKey_;
    qint64 shownAt_ = -1;
};

/// The growth-table workbook (.xls or .xlsx) that KIB.INI names in section Vypocty as RustovaTabulka, a
/// relative path from the program's folder; empty when it names none.
QString GrowthTableWorkbook();

/// The kind of a set class, or null.
const SetKind* FindSetKind(const QString& className);
void RegisterStatisticsSets();

// The kinds and classes of the set families, each in its own file.
std::vector<SetKind> AreaSetKinds();
void RegisterAreaSets();
std::vector<SetKind> SiteSetKinds();
void RegisterSiteSets();
std::vector<SetKind> CategorySetKinds();
void RegisterCategorySets();
std::vector<SetKind> ProtectionSetKinds();
void RegisterProtectionSets();

} // namespace kib
