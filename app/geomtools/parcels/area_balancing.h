#pragma once

#include "app/geomtools/parcels/group_survey.h"

namespace kib {

class TAreaElement;
class TQTree;
class TQuickEntity;

/// Shares out the recorded area of each parcel group over the map areas that lie on it, so that every area
/// carries a fixed area (ha, rounded to aDigit) and the group's KVAL_P as its index, and the fixed areas of
/// one group add up exactly to its recorded area. What rounding leaves over goes to the six largest areas by
/// their size, and what is still left to the largest. Where the areas cover only part of the group, they
/// share that part of its area ("Část SKP").
///
/// It runs on the survey's walk and takes its switches. A group without a drawn area, or whose areas have
/// none, goes to "Plocha 0" and is not shared out.
class TVyrovnaniSKPBase : public TFindSKPInParcelModel {
    KIB_CLASS(TVyrovnaniSKPBase, TFindSKPInParcelModel)
public:
    /// It shares the areas out as it goes, and runs to its end.
    bool HeedsBreak() const override { return false; }
    TQuickEntity* GetQE();
    TRectEntity* GetSKPPart() { return List(FSKPPart, "Část SKP"); }
    TRectEntity* GetSKPZeroArea() { return List(FSKPZeroArea, "Plocha 0"); }

    int FaDigit = 0;
    bool FFillVymeraByPlocha = false;

protected:
    void Destroy() override;
    /// The survey's step, the rounding of the group's area, and the areas of the group collected into QE
    /// with their first fixed area. Answers their drawn sum A in m².
    double Prepare(Tgis_SkupinaParcel& group);
    /// Shares the recorded area out over the collected areas, whose drawn sum is A; answers what it shared.
    double Share(Tgis_SkupinaParcel& group, double area);
    /// Puts the areas of the group into QE.
    virtual void Collect(Tgis_SkupinaParcel& group) = 0;

    /// The simple areas of what QE holds.
    std::vector<TAreaElement*> CollectedAreas() const;

private:
    Ref<TQuickEntity> FQE;
    Ref<TRectEntity> FSKPPart;
    Ref<TRectEntity> FSKPZeroArea;
};

/// Balances each group against the stand groups linked to it in the forest model.
class TVyrovnani_SKP_DET : public TVyrovnaniSKPBase {
    KIB_CLASS(TVyrovnani_SKP_DET, TVyrovnaniSKPBase)
public:
    void ProcessSKP(Tgis_SkupinaParcel& group) override;
    TRectEntity* GetSKPNoDet() { return List(FSKPNoDet, "CHybí DET"); }

protected:
    void Collect(Tgis_SkupinaParcel& group) override;

private:
    Ref<TRectEntity> FSKPNoDet;
};

/// Balances each group against the areas of Ares whose label point lies in the group's shape. Areas that
/// no group took are listed in "Neošetřené plochy"; groups whose fixed areas still miss their area, in
/// "Post Error".
class TVyrovnani_SKP_ARES : public TVyrovnaniSKPBase {
    KIB_CLASS(TVyrovnani_SKP_ARES, TVyrovnaniSKPBase)
public:
    void DoIt() override;
    void ProcessSKP(Tgis_SkupinaParcel& group) override;
    void FindNotSolvedAres();
    void SetQTree(TQTree* tree);

    TRectEntity* GetSKPNoARES() { return List(FSKPNoARES, "CHybí AREs"); }
    TRectEntity* GetSKPNotSolvedAres() { return List(FSKPNotSolvedAres, "Neošetřené plochy"); }
    TRectEntity* GetSKPPostError() { return List(FSKPPostError, "Post Error"); }
    TRectEntity* GetSKPSolvedAres() { return List(FSKPSolvedAres, "Solved"); }

    Ref<TEntity> FAres;

protected:
    void Collect(Tgis_SkupinaParcel& group) override;

private:
    Ref<TQTree> FQTree;
    Ref<TRectEntity> FSKPNoARES;
    Ref<TRectEntity> FSKPNotSolvedAres;
    Ref<TRectEntity> FSKPPostError;
    Ref<TRectEntity> FSKPSolvedAres;
};

} // namespace kib
