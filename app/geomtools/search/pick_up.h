#pragma once

#include "geo/space/geometry.h"
#include "kernel/recursor.h"

namespace kib {

/// Finds the first shape below the input, in the order of the tree, that a point hits. It becomes the output;
/// a miss leaves the output as it was. Descendants say which shapes count.
class TPickUpGeometry : public TRecursor {
    KIB_CLASS(TPickUpGeometry, TRecursor)
public:
    void DoIt() override;
    void Process(TElement* element) override;

    double FX = 0;
    double FY = 0;
    double FTolerance = 0;
    bool FFound = false;
    /// Whether the hit is a part of a multi-area, and that multi-area.
    bool FMulti = false;
    Ref<TGeometry> FMultiElement;

protected:
    /// Takes the entity if nothing is found yet and it is hit. Answers whether it did.
    bool TakeIfHit(TRectEntity* entity);
    /// Whether to go on into a rectangle entity that is no line, no area and none of the given lists.
    template <class... OtherLists>
    bool MayHoldHit(const TElement* element) const;
};

class TPickUpPointElement : public TPickUpGeometry {
    KIB_CLASS(TPickUpPointElement, TPickUpGeometry)
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
};

/// The borders of areas are not picked.
class TPickUpPolyLineElement : public TPickUpGeometry {
    KIB_CLASS(TPickUpPolyLineElement, TPickUpGeometry)
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
};

/// Of a multi-area it picks the part.
class TPickUpAreaElement : public TPickUpGeometry {
    KIB_CLASS(TPickUpAreaElement, TPickUpGeometry)
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};

/// Picks the element rather than its shape.
class TPickUpGeometryElement : public TPickUpGeometry {
    KIB_CLASS(TPickUpGeometryElement, TPickUpGeometry)
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    QString GetElementClassName() const;
    void SetElementClassName(const QString& name);

    /// If set, only elements of exactly this class are picked.
    const ClassInfo* FElementClass = nullptr;
};

} // namespace kib
