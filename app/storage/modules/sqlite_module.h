#pragma once

#include "app/storage/modules/data_module.h"

namespace kib {

/// The SQLite form of the DB98 table set: the plan's own file, PHS.s3db and perhaps KategPor.s3db in the
/// decree folder, and the program's code tables. Its tables become the program-wide SQLite code tables.
class TFOVR98VCL : public TDb98Module {
    KIB_CLASS(TFOVR98VCL, TDb98Module)

public:
    TFOVR98VCL(QString planFile, PlanAccess access);

    /// The plan's file.
    const QString& adresarLHPzparams() const { return planFile_; }

    /// Makes its code tables the program-wide ones again.
    void naplnCiselnikVCL();
    void NactiMelDRVyhlDBKdyzJe();
    /// The code table, decree table or plan table of that name, or null.
    TMujTFDQueryTTable* najdiTabulku(const QString& name);

    bool SmazPHS(bool ask) override;

protected:
    void Create() override;
    void Connect() override;

private:
    void OpenCodeTables();
    void OpenDecreeTables();
    /// Finishes what an ended save of the statistics' Paradox table left in the decree folder.
    void FinishDecreeFolderSaves();

    QString planFile_;
    /// Null without KategPor.s3db.
    DatabasePtr categories_;
    /// The plan's tables that have been asked for by name.
    std::map<QString, TMujTFDQueryTTable> planViews_;
    Ref<tciselnikVCL> holder_;
};

} // namespace kib
