#pragma once

#include "geo/space/geometry_element.h"
#include "kernel/tool.h"

namespace kib {

class TGeometryList;
class TQTree;

/// A piece of the overlay of two area layers, such as the part of a stand group that lies on one parcel.
/// Its shape is the piece; it holds the element of each layer that the piece lies in, and reads their
/// properties through prefixed names: "A1_POR" is the POR of the first, "G2_..." a property of the part of
/// the second's shape under the piece. Writing by name always goes to the piece itself.
class TOverlayGeometryElement : public TGeometryElement {
    KIB_CLASS(TOverlayGeometryElement, TGeometryElement)
public:
    TElement* GetA1() const { return FA1; }
    TElement* GetA2() const { return FA2; }
    /// The piece holds the element as one of its own, beside the layer that owns it.
    void SetA1(TElement* element) { ExchangeFieldElement(FA1, element); }
    void SetA2(TElement* element) { ExchangeFieldElement(FA2, element); }
    bool GetIsEmpty() const { return !FA1 && !FA2; }
    bool GetIsFull() const { return FA1 && FA2; }
    double GetArea() const;
    double GetFixedArea() const;
    int GetFixedAreaIndex() const;

    /// The name without a prefix of "A1_", "A2_", "G1_" or "G2_", which goes to `preName`.
    static QString GetClearPropertyName(const QString& aName, QString& preName);

    bool HasPropertyByName(const QString& name) override;
    Value GetPropertyByName(const QString& name) override;
    bool CheckLoadDuplicity() const override { return true; }

private:
    /// The element that a prefix names, or null when it is not set.
    TElement* Source(const QString& preName) const;

    Ref<TElement> FA1;
    Ref<TElement> FA2;
};

/// Cuts two area layers by each other, or one layer by itself, into pieces: the output "OVERLAY" has one
/// TOverlayGeometryElement for every piece that lies in an element of either layer. With OneLayer it has
/// the pieces where two or more areas of the first layer overlap.
class TCreateOverlayAreas : public TTool {
    KIB_CLASS(TCreateOverlayAreas, TTool)
public:
    void DoIt() override;
    void PrepareQTree();
    void MakeNewAreas();
    void MakeFinalAreas();

    Ref<TEntity> FA1_Areas;
    Ref<TEntity> FA1_Lines;
    Ref<TEntity> FA2_Areas;
    Ref<TEntity> FA2_Lines;
    bool FOneLayer = false;
    bool FCreateEmpty = false;
    QString FComment;

    Ref<TEntity> FLines;
    Ref<TEntity> FAreas;
    Ref<TQTree> FA1QT;
    Ref<TQTree> FA2QT;

private:
    /// Fits the output's rectangle to the pieces as Update does.
    void MakePiecesOfTwoLayers(TGeometryList& output);
    void MakePiecesOfOneLayer(TEntity& output);
    template <class T>
    T* Replace(Ref<T>& field, Owned<T> made);
};

} // namespace kib
