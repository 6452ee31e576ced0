#pragma once

#include "kernel/sorting/sort_tools.h"

namespace kib {

/// Orders the areas of the input entity by the size of their outer ring, smallest first.
class TSortAreasByAbsWholeArea : public TSortElementsByFloat {
    KIB_CLASS(TSortAreasByAbsWholeArea, TSortElementsByFloat)
public:
    void DoIt() override;
    int CompareElements(TElement* first, TElement* second) override;
};

/// Takes the rings that TCreateAreasForQTree found. The output is a new TAreaString of the faces, smallest
/// first, which the caller frees. Each outer ring becomes a hole of the smallest face around it, if there is
/// one.
class TSubAreasLinear : public TTool {
    KIB_CLASS(TSubAreasLinear, TTool)
public:
    void DoIt() override;
};

} // namespace kib
