#pragma once

#include "app/editors/lines/layer_line_editor.h"

namespace kib {

class TKavonLineElement;

/// Draws a road, a ride or a stream with its banks as a set of parallel lines. A new line drawn here is the
/// axis, and its two edges come at `Distance` to either side. Without `CanCreateNewObject` it picks an
/// existing edge instead; the pointer chooses the side, and the axis comes at `Distance` on that side and,
/// unless `SimpleParalel`, the other edge at twice the distance.
///
/// A new axis goes into the edited layer and its edges into the second one; from a picked edge the other
/// edge goes beside it and the axis into the second layer. The picked edge itself is not changed. A set is
/// stored whole or not at all: while either layer is missing the editor starts no line.
class TMultiParalelLineEditor : public TPolyLineEditorNoFrame {
    KIB_CLASS(TMultiParalelLineEditor, TPolyLineEditorNoFrame)
public:
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_DeActivate() override;
    /// A picked edge is let go, without a set.
    bool IsPossibleToDeactivate() override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;
    void ExecuteDialog() override;
    void StoreObject() override;
    void ClearKavonogy(TEntity& level, TRectEntity& element, TRectEntity& region) override;
    void PrepareQTree() override;

    void SetLevel1Name(const QString& path);
    /// Keeps the arc step above 0 and at most 99; a step of 0 or less turns arcs off.
    void BoundArcStep();
    /// The line beside the edited one, at that distance and on that side.
    std::vector<TDoubleCoord> Parallel(double distance, bool toRight) const;

    QString FLevel1Name;
    Ref<TEntity> FLevel1;
    Owned<TRectEntityQTree> FLevelQT1;
    double FDistance = 0;
    int FCentralLineGroup = 0;
    int FCentralLineColor = 0;
    int FCentralLineSymbol = 0;
    int FSatelitLineGroup = 0;
    int FSatelitLineColor = 0;
    int FSatelitLineSymbol = 0;
    int FAtrPuv = 0;
    bool FSimpleParalel = false;
    bool FUseArcStep = false;
    double FArcStep = 0;
    /// The set lies right of the picked line, in its direction.
    bool FRSide = false;

protected:
    void DrawFeedback() override;

private:
    /// A new line element of the set, filed in the layer and its tree.
    TKavonLineElement* AddSetLine(const std::vector<TDoubleCoord>& course, bool central, TEntity* level,
                                  TRectEntityQTree* tree);
    void StoreNewSet();
    void StoreBesidePicked();
    /// Lets go of the edited line, which a picked one survives, and starts over.
    void Restart();
    /// False, with a message, for a distance that makes no parallel.
    bool DistanceIsValid();
    /// Both layers are there, so that neither the axis nor the edges would be left without the other.
    bool HasLayers() const { return GetLevel() && FLevel1; }

    bool pressedToPick_ = false;
    /// A parallel as computed, and as the preview draws it. The preview draws each twice and often returns
    /// to the same side, so the last few are kept with what they were computed from.
    struct CachedParallel {
        Path line;
        double distance = 0;
        bool toRight = false;
        double arcStep = 0;
        std::vector<TDoubleCoord> course;
        Owned<TPolyLineElement> shape;
    };
    const CachedParallel& ParallelOf(const Path& line, double distance, bool toRight) const;
    /// The parallels of the preview, without the edited line.
    void DrawParallels();
    mutable std::vector<CachedParallel> parallels_;
};

} // namespace kib
