/*
 * Keeps a plan and its decree tables open, and turns read access into write access when something
 * is first to be saved. WritablePlan is the one way to that: it asks the check, reconnects,
 * prepares the tables and only then marks the plan as prepared.
 */
#include "app/storage/modules/data_module.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"

namespace kib {

QString DecreeFolderOf(const QString& planFolder)
{
    // For "D:/Plans/12/" the separator is dropped, the path of "D:/Plans/12" is "D:/Plans/", and
    // the result is "D:/Plans/PHS".
    return ExtractFilePath(WithoutTrailingSeparator(planFolder)) + "PHS";
}

KIB_PUBLISH(TDb98Module, "Db98Module")
{
    p.Method("AdresarTabulek", &Self::AdresarTabulek);
    p.Method("AdresarPHS", &Self::AdresarPHS);
    p.Method("SmazVse", &Self::SmazVse, {"Dotaz"});
}

TDb98Module::TDb98Module(QString planFolder, PlanAccess access, TableSetForm form)
    : planFolder_(std::move(planFolder)), access_(access), edition_(LoadDecreeSettings(AdresarPHS(), form))
{
}

namespace {

std::function<void(const QString&)>& PlanWriteCheck()
{
    static std::function<void(const QString&)> check;
    return check;
}

} // namespace

void SetPlanWriteCheck(std::function<void(const QString& planFolder)> check)
{
    PlanWriteCheck() = std::move(check);
}

PlanTables& TDb98Module::WritablePlan()
{
    // A check that throws leaves prepared_ false, so the next call asks again. A plan opened for
    // writing is checked as well.
    if (!prepared_ && PlanWriteCheck()) {
        PlanWriteCheck()(planFolder_);
        PlanWriteCheck()(AdresarPHS());
    }
    if (ReadsOnly()) {
        {
            // If the plan cannot be written, it must not count as writable the next time.
            const ScopedValue writing(access_, PlanAccess::Write);
            Connect();
        }
        access_ = PlanAccess::Write;
    }
    if (!prepared_)
        PrepareForWriting();
    prepared_ = true;
    return *plan_;
}

TMujTFDQueryTTable* TDb98Module::Table(CodeTable table)
{
    const auto found = tables_.find(table);
    // The map does not move its datasets, so the pointer stays good when other tables are added.
    return found != tables_.end() ? &found->second : nullptr;
}

void TDb98Module::SetPlan(DatabasePtr database)
{
    plan_ = std::make_unique<PlanTables>(std::move(database), edition_);
}

void TDb98Module::OpenTable(CodeTable table, DatabasePtr database, const QString& name, const QString& order)
{
    // The dataset stays the same object, because the holders of the code tables refer to it.
    Dataset& dataset = tables_[table];
    dataset.Close();
    dataset.SetTable(std::move(database), name);
    dataset.SetOrder(order);
    dataset.Open();
}

} // namespace kib
