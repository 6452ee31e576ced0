#pragma once

#include "geo/space/area_element.h"
#include "kernel/tool.h"

namespace kib {

/// The lines below an element, each once, in the order met: bare lines, those of geometry elements, and the
/// borders of areas and their holes.
std::vector<TPolyLineElement*> FindLines(TElement* root);
/// The same below each of the roots in turn, each line once.
std::vector<TPolyLineElement*> FindLines(std::span<TElement* const> roots);

/// The areas below an element in the same way. A multi-area counts as one, and holes are not listed.
std::vector<TAreaElement*> FindAreas(TElement* root);

/// Adds the lines of the input to the output. Without one it makes a TPolyLineString, which the caller frees.
class THledacLinii : public TTool {
    KIB_CLASS(THledacLinii, TTool)
public:
    void DoIt() override;
};

/// Adds the areas of the input to the output. Without one it makes a TAreaString, which the caller frees.
class THledacPloch : public TTool {
    KIB_CLASS(THledacPloch, TTool)
public:
    void DoIt() override;

    /// Whether to take the listed rings that have IsHole too.
    bool FWithHoles = false;
};

/// Puts the reference point of the input area, or of a geometry element's area, strictly inside it.
class TAreaPointPlacer : public TTool {
    KIB_CLASS(TAreaPointPlacer, TTool)
public:
    void DoIt() override;
};

/// The same for every area below the input.
class TMultiAreaPointPlacer : public TTool {
    KIB_CLASS(TMultiAreaPointPlacer, TTool)
public:
    void DoIt() override;

    /// The areas whose label point or box the last run moved (a multi-area counts once). 0 leaves the map as
    /// it was.
    int FMoved = 0;
};

} // namespace kib
