#pragma once

#include "app/exchange/plan/plan_tag.h"
#include "app/storage/rows/plan_tables.h"
#include "kernel/tool.h"
#include "platform/dataset/database.h"
#include "platform/dataset/transaction.h"

#include <set>

namespace kib {

class TLesniCelek;

/// Turns the descriptive elements of an exchange file into a forest unit's plan, a compartment at a time.
///
/// It is one transaction: unless Commit is reached, the tables stay as they were. A failure throws.
class TableImport {
public:
    enum class OldPlan { Keep, Replace };

    TableImport(TLesniCelek& unit, OldPlan oldPlan);

    /// Ignores an element that the tables do not hold.
    void Add(const PlanTag& tag);
    /// What lies within this element would have no parent, and is ignored too.
    void Skip(const PlanTag& tag);
    void Commit();

private:
    void AddHeader(const PlanTag& tag);
    void AddCompartment(const PlanTag& tag);
    void SaveCompartment();

    Ref<TLesniCelek> unit_;
    PlanTables& plan_;
    Transaction<Database> transaction_;
    std::optional<int> skippedDepth_;
    /// The plan finds a compartment by its number alone: the rows of a second one of a number would not be
    /// read back.
    std::set<int> numbers_;
};

/// Compartment 0 stands for no compartment where the plan is read, and one below it has no place in the
/// plan's list of compartments: a file that gives such a number is refused as it is for a number twice.
/// Throws Error.
void RequirePositiveCompartment(int number);

/// The unit of the plan in that folder, which is asked for if empty; null if there is no plan that can be
/// written.
Owned<TLesniCelek> OpenUnitForImport(const QString& folder);
/// Saves the header and the code books.
void FinishImportedUnit(TLesniCelek& unit);

/// The open project keeps the plan in that folder and its decree folder as they are, until the map of the
/// import is saved (ProjectSession::BeginPlanImport). False if the plan must not be written, because the
/// open project may not take an import: the user has been told why. Throws FileError.
bool KeepPlanForImport(const QString& folder);
/// The import has left the plan as it was.
void ReleasePlanOfImport();
/// From now on a plan inside the open project's folder is written only where it really lies there
/// (ProjectSession::RequirePlanInsideProject).
void GuardPlansOfProject();
/// The import has read its map into that part of the project's data; nothing for a null or another target.
void NoteMapOfImport(const TElement* target);

/// `EnsurePlan(folder)` makes an empty SQLite plan there, or with Paradox an empty DB98 Paradox plan, unless
/// the folder holds a plan of any kind. A folder with some of the DB98 plan's tables but not all is left as
/// it is, and the result says which it lacks (empty otherwise), as `LackingPlanTables` does.
class TEnsurePlan : public TResultTool {
    KIB_CLASS(TEnsurePlan, TResultTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Directory", "Paradox"}; }

private:
    QString FDirectory;
    bool FParadox = false;
};

/// `LackingPlanTables(folder)`: the folder holds some of the DB98 plan's tables but not all, so its plan can
/// be neither read nor written; the result says which it lacks, and an unattended run ends as failed. Empty
/// otherwise, and nothing is made.
class TLackingPlanTables : public TResultTool {
    KIB_CLASS(TLackingPlanTables, TResultTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Directory"}; }

private:
    QString FDirectory;
};

/// `PlanImportDone()`: an import that changes only the tables has finished, so the next save of the project
/// keeps them. Nothing without an import under way.
class TPlanImportDone : public TTool {
    KIB_CLASS(TPlanImportDone, TTool)

public:
    void DoIt() override;
};

} // namespace kib
