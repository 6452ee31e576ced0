#pragma once

#include "platform/dataset/database.h"

#include <QFlags>

namespace kib {

/// The two forms in which a plan is kept.
enum class PlanForm { Paradox = 1, Sqlite = 2 };
using PlanForms = QFlags<PlanForm>;
constexpr PlanForms kBothForms = PlanForms(PlanForm::Paradox) | PlanForm::Sqlite;

PlanForm FormOf(const Database& database);

/// The editions of the program that keep further columns.
enum class Edition { Park = 1, Bukvin = 2, DolVras = 4, DolVras2027 = 8, Bradlin = 16, Toval = 32 };
using Editions = QFlags<Edition>;
constexpr Editions operator|(Edition a, Edition b)
{
    return Editions(a) | b;
}

enum class ColumnRole {
    Value,    ///< Holds a property of the row's element.
    Ancestor, ///< Repeats a property of an element above it.
    Color,    ///< Holds the colour number of a cell.
    Spare,    ///< No property goes with it: a link, or a column that only older versions fill.
};

/// How the stored value differs from the property.
enum class ColumnRule {
    Plain,
    SixDecimals,    ///< Rounded when read.
    Hundredths,     ///< The same, and rounded to hundredths, halves away from zero, when written.
    Digits,         ///< Only the digits are written, or "0".
    TerrainType,    ///< The same, and "0" reads as empty.
    NoSpaces,       ///< Written without spaces.
    Trimmed,        ///< Written without spaces at either end.
    Blank,          ///< Always written empty.
    KeptIfEmpty,    ///< An empty value is not written.
    SkippedIfEmpty, ///< An empty value is not read.
    Origin,         ///< Where the data came from; the form's own name if the column does not tell.
    ForestOffice,   ///< The Paradox form adds 200000 to the code of an office.
    SurveyYear,     ///< Two digits.
    Immission,      ///< "0/1" is written as "01".
    Share,          ///< MZD: a text in the Paradox form, a number in the other.
    MainCategory,   ///< The number of the stand's category.
    StatusNumber,   ///< The digits of a special status.
    OrgLevel,       ///< The organisational level whose number ends the column's name.
    Increment,      ///< DR_CBP: computed afresh in the SQLite form only.
    GroupName,      ///< A stand group without a designation is written "vv", as the Paradox form posts it.
};

enum class PlanTable {
    Header,
    Compartment,
    SubCompartment,
    Stand,
    Status,
    Category,
    Group,
    Storey,
    Species,
    Damage,
    Afforestation,
    NonStocked,
    OtherLand,
    OtherArea,
    Proposal,
    StandNote,
    GroupNote,
    Counter,
};

/// One column of a plan table, and the property that it holds. Unless a modifier says otherwise, both forms
/// must have it, and it is read into and written from the published property of its own name:
///
///     PlanColumn(IntegerColumn("PocCasti")).Of("PocetCasti").Optional()
struct PlanColumn {
    explicit PlanColumn(FieldDef definition) : field(std::move(definition)), property(field.name) {}

    FieldDef field;
    /// For a colour column the name of the cell.
    QString property;
    ColumnRole role = ColumnRole::Value;
    ColumnRule rule = ColumnRule::Plain;
    /// The level above whose property or cell it is.
    std::optional<PlanTable> owner;

    PlanForms presentIn = kBothForms; ///< The empty plans that have it.
    PlanForms requiredIn = kBothForms;
    PlanForms readIn = kBothForms;
    PlanForms writtenIn = kBothForms;
    /// The editions that use it in the Paradox form, and those that write it in the SQLite form.
    std::optional<Editions> paradoxEditions;
    std::optional<Editions> sqliteEditions;
    /// The cell whose colour goes into the companion column "<name>_br"; empty if there is none.
    QString cell;

    PlanColumn Of(const QString& propertyName) const;
    PlanColumn Rule(ColumnRule how) const;
    /// Gives it a colour column. The cell is the property's own unless named.
    PlanColumn Colored(const QString& cellName = {}) const;
    PlanColumn OwnedBy(PlanTable level) const;
    PlanColumn Only(PlanForm form) const;
    PlanColumn Optional(PlanForms forms = kBothForms) const;
    PlanColumn NotRead(PlanForms forms = kBothForms) const;
    PlanColumn NotWritten(PlanForms forms = kBothForms) const;
    PlanColumn Spare() const;
    /// Also makes it optional.
    PlanColumn InEditions(std::optional<Editions> paradox, std::optional<Editions> sqlite) const;

    bool IsRead(PlanForm form, Editions editions) const;
    bool IsWritten(PlanForm form, Editions editions) const;
};

/// A colour column on its own. Plans from before the colours lack these, so none is required.
PlanColumn ColorColumn(const QString& name, const QString& cell);

/// Columns in the order in which they are read, each followed by its colour column.
class PlanColumns : public std::vector<PlanColumn> {
public:
    PlanColumns() = default;
    PlanColumns(std::initializer_list<PlanColumn> columns);

    PlanColumns operator+(const PlanColumns& more) const;
};

} // namespace kib
