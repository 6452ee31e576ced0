#pragma once

#include "app/storage/schema/plan_column.h"

#include <span>

/// The DB98 table set: the tables in which one plan is kept. This one description makes the empty plans and
/// drives the reading and writing of rows. A row's VAZBA is the ID of its parent's row.
namespace kib {

struct PlanTableInfo {
    PlanTable table;
    /// Empty in the form that has no such table. The Paradox name is the file's, without ".DB".
    QString paradoxName;
    QString sqliteName;
    std::optional<PlanTable> parent;
    /// Its row in the table of counters; empty if its rows have no ID.
    QString counterKey;
    /// The column that names a row among those of its parent.
    QString designation;
    /// The primary key in the Paradox form.
    QString key;
    PlanColumns columns;

    const QString& Name(PlanForm form) const { return form == PlanForm::Paradox ? paradoxName : sqliteName; }
    bool ExistsIn(PlanForm form) const { return !Name(form).isEmpty(); }
    /// As a new plan has it.
    TableSchema Schema(PlanForm form) const;
};

/// In the order of PlanTable: parents before their children.
std::span<const PlanTableInfo> PlanSchema();
const PlanTableInfo& InfoOf(PlanTable table);

/// The Paradox form keeps everything that is proposed for a storey in NAVRH, told apart by N_Druh_Vykonu. The
/// kinds up to kLastAfforestationKind are afforestation.
enum class ProposalKind { Regeneration = 10, Thinning = 11, Cleaning = 12 };
constexpr int kLastAfforestationKind = 7;
inline const QString kProposalKindColumn = QStringLiteral("N_Druh_Vykonu");

/// What a row of NAVRH says of its storey, and of its species row.
const PlanColumns& StoreyProposalColumns(ProposalKind kind);
const PlanColumns& SpeciesProposalColumns(ProposalKind kind);
const PlanColumns& AfforestationProposalColumns();

/// The Paradox form cuts the text of a stand or a stand group into pieces of this length.
constexpr int kNotePieceLength = 255;

/// Creates all tables of the database's form, empty, in place of any that are there.
void CreatePlanTables(Database& database);

} // namespace kib
