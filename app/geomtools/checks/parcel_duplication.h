#pragma once

#include "app/geomtools/checks/check_tool.h"

namespace kib {

class Tgis_ParcelaCast;

/// Parcels whose parts have been put into different parcel groups: every part of such a parcel gets an
/// error. Parts that show an error of another check already are passed over.
class TCHeckPARDuplication : public TCheckTool {
    KIB_CLASS(TCHeckPARDuplication, TCheckTool)
public:
    void DoIt() override;
    /// It stops at the part it has come to.
    bool HeedsBreak() const override { return true; }
    /// Of the input.
    void ProcessPar();
    /// The part's name, its group number and its cadastral unit.
    QString GetErrorMsg() override;

    Tgis_ParcelaCast* GetParC() const;
    /// The parcels examined so far in the run. Made on first use, and owned.
    TEntity* GetSolvedParc();

    Ref<TEntity> FARE_PAR;

protected:
    /// The parcels examined stay in the model: a list that only borrows would free those of one owner as it ends.
    void Destroy() override;

private:
    Ref<TEntity> FSolvedParc;
};

} // namespace kib
