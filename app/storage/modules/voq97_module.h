#pragma once

#include "app/storage/modules/data_module.h"
#include "platform/dataset/sequential_find.h"

namespace kib {

struct LinkedPlanTables;

/// The VOQ97 table set, the older Paradox form of a plan. Its tables are linked master to detail, so each
/// shows the rows of the current row above it. Other land belongs to a compartment here, not to a stand.
class TOvr : public TOwnerEntity {
    KIB_CLASS(TOvr, TOwnerEntity)

public:
    /// With PlanAccess::Read the tables are read-only, and nothing is upgraded or created.
    TOvr(QString planFolder, PlanAccess access);

    const QString& AdresarTabulek() const { return planFolder_; }
    /// A decree table or a code table; null if it is not there.
    TMujTFDQueryTTable* Table(CodeTable table);

    void OtevriSoubory1();
    void zavriCiselniky();
    void PredelejReadOnlyTabulek();

    /// Restricts the four proposal views to the current storey.
    void nastavSetrange1();

    /// Each level goes to the nearest row.
    void NastavPorost(int compartment, const QString& subCompartment, const QString& stand);
    /// Follows another program's text such as `Oddeleni="12" dilec="a" porost:="1" skupina="1a"`, as far as
    /// it names the levels, and shows the user each step.
    void DdeClientItem1Change(const QString& text);

    /// Adds a row, with the next ID, under the current row of the table's master, and leaves it being edited.
    void PridejRadek(Dataset& table);

    /// Each deletes the current row with all below it, or nothing if that fails.
    void SmazVse();
    void SmazOddeleni();
    void SmazDilec();
    void SmazPorost();
    void SmazSkupinu();
    /// All species rows of the current storey.
    void SmazDrevinu();

    TMujTFDQueryTTable Tb_LHC, TB_ODD, TB_DL, TB_Porost, TB_SK, TB_ETAZ, TB_DR, Tb_Poskoz;
    /// All proposals of the storey; then its thinning, regeneration felling, cleaning and afforestation.
    TMujTFDQueryTTable Tb_navrh1, TB_NAVRH, TB_TEZOB, TB_Pror, TB_ZAL;
    TMujTFDQueryTTable Tb_jine, Tb_ost, Tb_BZL, TB_POR_POZN, TB_PS_POZN, TB_PREKRYV, TB_ID;
    /// Find a species in the thinning and in the regeneration felling of the storey.
    TKSekvenFind HL_NAVRH, HL_TezOB;

protected:
    void Create() override;

private:
    LinkedPlanTables Linked();
    void UpgradeLandTables();
    void OpenLookUpTables();
    void DeleteProposals(Dataset& view);
    void AllOrNothing(const std::function<void()>& change);

    QString planFolder_;
    PlanAccess access_;
    DatabasePtr plan_;
    std::map<CodeTable, TMujTFDQueryTTable> lookUps_;
};

} // namespace kib
