#pragma once

#include "app/storage/modules/data_module.h"

class QTemporaryDir;

namespace kib {

/// The Paradox form of the DB98 table set: a folder of plan tables, the decree folder beside it, and the code
/// tables of the program folder.
///
/// Opening brings an older plan up to date (paradox_upgrades.h) and creates the decree tables that later
/// versions added. An older plan that is only to be read, or cannot be written, is read from an upgraded
/// copy.
class TOvr98 : public TDb98Module {
    KIB_CLASS(TOvr98, TDb98Module)

public:
    TOvr98(const QString& planFolder, PlanAccess access);
    ~TOvr98() override;

    /// Points the holder's tables at the module's.
    void BindCodeTables(tciselnik_TB& holder);

    /// Opens the plan anew, upgrading it if need be.
    void OtevriSoubory1();
    /// Lets go of the plan's files until they are next used.
    void ZavriSoubory1() { Plan().Close(); }

    /// Tells the user and asks the program to end if the plan is too old to be saved into.
    bool OtestujZdaVOQ2011();
    /// Opens QKategPor on the compartment numbers that the category table has.
    void vyhledejQ_KategPor();
    /// Tells the user whether the plan's folder can be renamed: whether no other program holds it.
    void testujPrejmAdresare(const QString& subject);
    void VypisOtevreneTabulky();
    void NactiMelDRVyhlDBKdyzJe(const QString& decreeFolder);

    bool SmazPHS(bool ask) override;

    TMujTFDQueryTTable QKategPor;

protected:
    void Create() override;
    void Destroy() override;
    void Connect() override;
    void PrepareForWriting() override;

private:
    void OpenCodeTables();
    void UpgradeDecree();
    void OpenDecreeTables();
    /// Creates a decree table or tells the user that it cannot.
    void CreateDecreeTable(const QString& name);
    /// The plan's database with nothing open on it, so that its columns can be changed.
    Database& ClosedPlan();

    std::unique_ptr<QTemporaryDir> workingCopy_;
};

} // namespace kib
