#pragma once

#include "app/codelists/tables/code_tables.h"
#include "app/storage/rows/plan_tables.h"

#include <functional>
#include <map>

namespace kib {

/// How a plan is opened. A plan that is only to be read is not altered by opening it, not even to bring its
/// tables up to date. That is put off until something is saved.
enum class PlanAccess { Read, Write };

/// The folder "PHS" beside a plan's folder.
QString DecreeFolderOf(const QString& planFolder);

/// The open project's rule for which plans may be written, which a higher folder sets: it throws an Error
/// to refuse the plan in that folder. Asked before a plan's tables are first written.
void SetPlanWriteCheck(std::function<void(const QString& planFolder)> check);

/// What the two forms of the DB98 table set have in common: the open plan of one forest unit, the decree
/// database beside it, and the code tables that go with that form. A constructor throws an Error if they
/// cannot be opened.
class TDb98Module : public TOwnerEntity {
    KIB_CLASS(TDb98Module, TOwnerEntity)

public:
    /// The plan's folder, and the decree folder.
    const QString& AdresarTabulek() const { return planFolder_; }
    QString AdresarPHS() const { return DecreeFolderOf(planFolder_); }

    const PlanEdition& GetEdition() const { return edition_; }

    /// The plan's tables, for reading. Ask again after WritablePlan, which may open them anew.
    PlanTables& Plan() { return *plan_; }
    /// The same for saving: they then have every column that is written.
    PlanTables& WritablePlan();

    /// For reading, and for writing too once WritablePlan has been called.
    const DatabasePtr& Decree() const { return decree_; }
    /// A decree table or a code table; null if it is not there.
    TMujTFDQueryTTable* Table(CodeTable table);

    /// Empty the plan, as PlanTables::SmazVse, and the decree tables.
    bool SmazVse(bool ask) { return WritablePlan().SmazVse(ask); }
    virtual bool SmazPHS(bool ask) = 0;

protected:
    TDb98Module(QString planFolder, PlanAccess access, TableSetForm form);

    /// Opens the plan and the decree database with the present access.
    virtual void Connect() = 0;
    /// Runs once, before the first change.
    virtual void PrepareForWriting() {}

    bool ReadsOnly() const { return access_ == PlanAccess::Read; }
    void SetPlan(DatabasePtr database);
    /// Opens the table, in place of the one that it had for that purpose.
    void OpenTable(CodeTable table, DatabasePtr database, const QString& name, const QString& order = {});

    DatabasePtr decree_;
    std::map<CodeTable, TMujTFDQueryTTable> tables_;

private:
    QString planFolder_;
    PlanAccess access_;
    PlanEdition edition_;
    std::unique_ptr<PlanTables> plan_;
    bool prepared_ = false;
};

} // namespace kib
