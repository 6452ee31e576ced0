#pragma once

#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

namespace kib {

class TCommandLine;
class TLesniCelek;
class TLesniPlosnyPrvek;
class TOddeleni;
class TDilec;
class TPorost;
class Tgis_ForestModel;
class Tgis_PorostniSkupina;

/// Compares the map of a forest unit with its plan data: every stand group and every piece of non-forest
/// land of the plan must be on the map, with the same area and quality where asked, and every area of the
/// map must be in the plan. The output, "Kontrola KIB VOQ", holds what is missing on the map ("Chybí v
/// Grafice"), what the plan lacks ("Chybí v VOQu"), the groups whose properties differ ("Nesoulad
/// vlastností") and, with a user script, what it reported ("USER").
///
/// Consistency is the share of the plan's items that the map has, in per cent; 100 when the plan has none,
/// for then none is missing, and 0 when the map has no forest unit. The plan is read without being changed,
/// and the plan in use stays the one that it was.
class TCHeck_VOQ_KIB : public TTool {
    KIB_CLASS(TCHeck_VOQ_KIB, TTool)
public:
    void DoIt() override;
    /// It stops before the compartment it has come to, and then has no consistency, as a plan read in part has
    /// none.
    bool HeedsBreak() const override { return true; }
    bool CreateLesniCelek();
    void DestroyLesniCelek();
    /// A new text element.
    Owned<TElement> ErrElement(const QString& text);
    /// Writing records a user error covering the current group.
    void SetNextUserError(const QString& text);

    TEntity* GetMissingInMap() const { return FMissingInMap; }
    TRectEntity* GetMissingInPlan() const { return FMissingInPlan; }
    TRectEntity* GetDifferences() const { return FDifferences; }

    Ref<Tgis_ForestModel> FForestModel;
    Ref<TEntity> FDETLayer;
    QString FVOQDirectory;
    bool F_Plocha = false;
    bool F_Vymera = false;
    bool F_KVAL_P = false;
    double F_Tolerance = 0;
    bool FUseMaxValue = false;
    int FMaxValue = 0;
    bool FKibNoEtaz = false;
    bool FKIBForcePorost = false;
    bool FProtocol = false;
    QString FUserScript;
    Ref<TEntity> FUserE;
    Ref<TElement> FActualUserError;
    Ref<TElement> FActualVOQElement;
    Ref<TElement> FActualKIBElement;
    bool FActualVOQisPorostniSkupina = false;
    QString FActualVOQ_IDS;
    int FConsistency = 0;
    Ref<TLesniCelek> FLesniCelek;

private:
    void CreateOutput(bool withUserList);
    /// What a run that ends part way has found goes, and it has no consistency.
    void GiveUpComparison();
    void CompareCompartment(TOddeleni& compartment);
    void CompareSubCompartment(TDilec& subCompartment);
    void CompareStand(TPorost& stand);
    void CompareItem(TLesniPlosnyPrvek& item, QString designation, const QString& prefix);
    void AddDifference(Tgis_PorostniSkupina& group, const QString& designation, const QString& text);
    void ListMissingInPlan();
    void WriteProtocol();
    void Missing(const QString& text);
    QString Place() const;

    Ref<TEntity> FMissingInMap;
    Ref<TRectEntity> FMissingInPlan;
    Ref<TRectEntity> FDifferences;
    Ref<TCommandLine> FScript;
    /// The groups of the sub-compartment that a forced structure may move.
    Ref<TEntity> FLooseGroups;
    std::vector<Ref<TElement>> FMatched;
    Ref<TRectEntity> FCurrentDifferences;
    int FCompared = 0;
    int FMissing = 0;
    int FODD = 0;
    QString FDIL;
    QString FPOR;
};

} // namespace kib
