#pragma once

#include "kernel/tool.h"

namespace kib {

class Tgis_Katastr;
class Tgis_Parcela;
class Tgis_SkupinaParcel;
class TRectEntity;

/// Surveys the parcel groups of a parcel model (the input), unit by unit, and sorts them into named lists of
/// the output "SKP": groups with split or unrecorded parcels, groups drawn in several pieces, and groups whose
/// recorded area is farther from the drawn one than the cadastre's tolerance. It can also recompute each
/// group's recorded area from its parcels (KVAL_P 1, or 4 where that figure cannot be trusted).
///
/// Its walk calls ProcessBefore once, ProcessKU for each unit and ProcessSKP for each group, which the check
/// and the balancing tools override. An input that is no parcel model ends the run silently.
class TFindSKPInParcelModel : public TTool {
    KIB_CLASS(TFindSKPInParcelModel, TTool)
public:
    void DoIt() override;
    /// It stops at the group it has come to, unless it resets the groups' areas as it goes.
    bool HeedsBreak() const override { return !FReset_KVALP_Vymera; }
    virtual void ProcessSKP(Tgis_SkupinaParcel& group);
    virtual void ProcessKU(Tgis_Katastr& /*unit*/) {}
    virtual void ProcessBefore() {}

    TEntity* GetOE();
    TRectEntity* GetSKPZero();
    TRectEntity* GetSKPMulti();
    TRectEntity* GetSKPDeviation();
    void SetPText(const QString& text) { FPText = text; }

    QString FComment;
    int FaPlochaDigit = 0;
    int FaSKPDigit = 0;
    bool FByZeroParcela = false;
    bool FByMultiParcela = false;
    bool FByMultiArea = false;
    bool FByDeviation = false;
    bool FReset_KVALP_Vymera = false;
    bool FDontUsePARVYM = false;

protected:
    /// The list of that name in the output, made on first use and remembered.
    TRectEntity* List(Ref<TRectEntity>& cache, const QString& name);
    /// The parcel's recorded area, or the sum of its parts' with DontUsePARVYM.
    double RecordedArea(const Tgis_Parcela& parcel) const;

    QString FPText;

private:
    Ref<TEntity> FOE;
    Ref<TRectEntity> FSKPZero;
    Ref<TRectEntity> FSKPMulti;
    Ref<TRectEntity> FSKPDeviation;
};

/// Checks a parcel model before a plan is handed over: the part layer ARE_PAR (parts without a unit or
/// group), every unit (empty, without parcels or groups, gaps in the group numbers, parcels whose parts'
/// areas do not add up) and every group (empty, without stands, with parts outside the plan, areas that do
/// not add up, group 0 with parts of the plan, a shape or stands). Each finding goes into one of the
/// nineteen lists of the output; three of them are kept for scripts that read them, though nothing fills
/// them. A missing, empty or foreign ARE_PAR renames "PAR bez KU!" to say so; where the parts could not be
/// looked at, or only some of them, NotChecked also tells why, so that the count is not told as a whole one.
class TKontrola_SKP : public TFindSKPInParcelModel {
    KIB_CLASS(TKontrola_SKP, TFindSKPInParcelModel)
public:
    enum class Error {
        EmptyKU,
        KUNoPAR,
        KUNoSKP,
        KUNumbering,
        MultiPARCheckSum,
        PARNoKU,
        PARNoSKP,
        EmptySKP,
        SKPNoPar,
        SKPNoDET,
        SKPParzar,
        SKP_PARCheckSum,
        SKPKvalp,
        SKP0Parzar,
        SKP0Geometry,
        SKP0DET,
        SKPDETKvalp,
        SKP_DETCheckSum,
        SKPPart,
    };
    static constexpr int kErrorCount = 19;

    void ProcessBefore() override;
    void ProcessKU(Tgis_Katastr& unit) override;
    void ProcessSKP(Tgis_SkupinaParcel& group) override;

    TRectEntity* ErrorList(Error error);

    Ref<TEntity> FARE_PAR;
    Ref<TEntity> FARE_DET;
    /// Empty, or why the parts of ARE_PAR were not all checked.
    QString FNotChecked;

private:
    Ref<TRectEntity> lists_[kErrorCount];
};

} // namespace kib
