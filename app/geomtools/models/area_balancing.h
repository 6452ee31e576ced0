#pragma once

#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

namespace kib {

class TAreaElement;
class Tgis_Porost;

/// Shares each stand's recorded (fixed) area out over the area parts of its stand groups in proportion to
/// their drawn areas, rounded, with the rounding remainder on the largest parts, so that the groups add up
/// exactly to the stand. Each part also takes the quality index of the stand part that it lies in. The input
/// is the forest model.
///
/// OE lists what the planner must look at: stands whose drawn area is off their recorded area by more than
/// 2.5 √A + 0.005 A square metres (they are balanced all the same), stands without groups, groups without a
/// shape, and units that are no stands where stands belong. A stand (or stand part) without a recorded area
/// has nothing to share out: it is listed and counted in Unrecorded, and its groups keep the areas they have.
class TVyrovnani_ZAK_DET : public TTool {
    KIB_CLASS(TVyrovnani_ZAK_DET, TTool)
public:
    void DoIt() override;
    void ProcessPorost(Tgis_Porost& stand);
    void ProcessPorostByGeometry(Tgis_Porost& stand);
    TRectEntity* GetOE();

    QString FComment;
    int FaDigit = 0;
    bool FFillVymeraByPlocha = false;
    bool FByGeometry = false;
    /// The stands that the last run balanced: none tells a model with nothing to balance.
    int FStands = 0;
    /// The group parts whose recorded area or quality index the last run changed: none tells a model that was
    /// balanced already.
    int FChanged = 0;
    /// The stands, or stand parts by geometry, that the last run left alone for want of a recorded area.
    int FUnrecorded = 0;

private:
    /// Steps shared by both ways: shares V over the parts, then the remainder over the six largest.
    void Balance(double fixedArea, const std::vector<TAreaElement*>& parts);
    double Rounded(double value) const;
    static bool IsOff(double drawnSquareMetres, double fixedHectares);
    /// Lists an element without a recorded area and counts it: true where fixedHectares is none.
    bool Unrecorded(double fixedHectares, TElement& element);
    /// Counts in FChanged the parts whose recorded area or index differ from what they had before.
    void CountChanged(const std::vector<TAreaElement*>& parts, const std::vector<std::pair<double, quint8>>& before);

    Ref<TRectEntity> FOE;
};

} // namespace kib
