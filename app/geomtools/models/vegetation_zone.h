#pragma once

#include "kernel/tool.h"

namespace kib {

class TRectEntityQTree;

/// Hatched areas (TSRFPlocha, Barva 14) for the parts of a forest in the first vegetation zone, with those
/// that reach the second marked: the zones come from the names of the detail layer's elements, may be
/// combined with an existing hatched layer, and each new area's Znacka comes from the result tools Tab1
/// (and Tab2 for the second zone), scripts' business. Without Tab1, or without Tab2 where a second-zone area
/// needs it, nothing is built and Error is 1.
class TCreate1VSLayer : public TTool {
    KIB_CLASS(TCreate1VSLayer, TTool)
public:
    void DoIt() override;
    void Prepare();
    void Find1VS();
    void PrepareQTree();
    void Find1VS_SRF();
    void PrepareSRFQTree();
    void FindLines();
    void MakeAreas();
    /// Whether a part of the name is zone 1; `second` tells whether one is zone 2. Parts are split at "/".
    bool VS1(const QString& name, bool& second) const;

    TResultTool* GetTab1() const { return FTab1; }
    void SetTab1(TResultTool* tool) { ExchangeFieldElement(FTab1, tool); }
    TResultTool* GetTab2() const { return FTab2; }
    void SetTab2(TResultTool* tool) { ExchangeFieldElement(FTab2, tool); }

    Ref<TEntity> FLayer;
    Ref<TEntity> FDETLayer;
    Ref<TEntity> FSRFLayer;
    QString FComment;
    bool FOtherSRFYellow = false;
    int FBaseValue = 0;
    Ref<TEntity> FL1;
    Ref<TEntity> FL12;
    Ref<TEntity> FL1_SRF;
    Ref<TEntity> FL12_SRF;
    Ref<TRectEntityQTree> FL1QT;
    Ref<TRectEntityQTree> FL1_SRFQT;
    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;

private:
    /// The integer result of the tool on the element.
    static int ResultOf(TResultTool& tool, TElement& element);

    Ref<TResultTool> FTab1;
    Ref<TResultTool> FTab2;
};

} // namespace kib
