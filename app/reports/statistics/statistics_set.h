#pragma once

#include "app/forest/base/environment.h"
#include "app/forest/base/forest_set.h"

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
    QVariant Get(const QString& field) const;
    void Set(const QString& field, const QVariant& value);
    int Int(const QString& field) const { return Get(field).toInt(); }
    double Real(const QString& field) const { return Get(field).toDouble(); }
    QString Text(const QString& field) const { return Get(field).toString(); }

private:
    /// The position of the field in the rows of this class; a set may hold many thousands of rows.
    int Slot(const QString& field) const;

    std::vector<QVariant> values_;
};

/// One field of a result table: `type` 'S' (text of `size` characters), 'I' (32-bit) or 'F' (double). Its
/// value is the row's property `source`, or by `value` when given; "#pos" is the row's position from 0 and
/// "#0" a zero.
struct TableField {
    const char* name;
    char type;
    int size = 0;
    const char* source = nullptr;
    std::function<QVariant(TStatistickyRadek&)> value = {};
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
    /// Writes the table of that method, when its switch is on. A failure raises an Error.
    void ZapisTabulku(const QString& method, const TableTarget& target, const StatusLine& info);
    bool MaTabulku(const QString& method) const;
    /// Whether the switch that governs that table is on.
    bool Zapnuto(const QString& method) const;

    /// A new row of the set's class, at the end, current.
    TStatistickyRadek* NovyRadek(const QString& key = {});
    std::vector<TStatistickyRadek*> Radky() const { return ElementsOf<TStatistickyRadek>(); }

private:
    const SetKind* kind_ = nullptr;
};

/// The kind of a set class, or null.
const SetKind* FindSetKind(const QString& className);
void RegisterStatisticsSets();

} // namespace kib
