#pragma once

#include "geo/space/collections.h"
#include "geo/space/geometry.h"
#include "kernel/reflection/class_info.h"

/// Labels that stay attached to what they label. Their text is read from the labelled element each time.
namespace kib {

class TBGIText;

/// The labels of one property of one layer.
class TGeometryAnnotationCollection : public TGeometryElementCollection {
    KIB_CLASS(TGeometryAnnotationCollection, TGeometryElementCollection)
public:
    /// The class of the labelled elements; null, with Error 1, for a name that is not registered.
    TElementClass GetElementClass() const { return FElementClass; }
    void SetElementClassName(const QString& name);

    /// The text is a property of the geometry itself.
    bool FGProperty = false;
    QString FPropertyName;
    QString FAltPropertyName;
    /// For the labels that have no style of their own.
    int FStyle = 0;
    /// The labels hold elements instead of their geometries, and have no leader lines.
    bool FNoGeometry = false;
    /// Elements with the same text count as one.
    bool FByText = false;
    int FError = 0;

private:
    QString FElementClassName;
    TElementClass FElementClass = nullptr;
};

/// A leader line, from the labelled geometry (1) to the text (2).
class TAnnotationAbscissa : public TRectEntity {
    KIB_CLASS(TAnnotationAbscissa, TRectEntity)
public:
    TDoubleCoord Start() const { return {FX1, FY1}; }
    TDoubleCoord End() const { return {FX2, FY2}; }
    void SetEnds(TDoubleCoord start, TDoubleCoord end);
    void Update() override;

    double FX1 = 0;
    double FY1 = 0;
    double FX2 = 0;
    double FY2 = 0;
};

/// Where a labelled geometry used to be, so that the label can take the one that replaces it.
class TAnnotationLostAnchor : public TOwnerElement {
    KIB_CLASS(TAnnotationLostAnchor, TOwnerElement)
public:
    double FX = 0;
    double FY = 0;
    /// A leader line pointed there.
    bool FFous = false;
};

class TGeometryAnnotation : public TRectEntity {
    KIB_CLASS(TGeometryAnnotation, TRectEntity)
};

/// One label. Its rectangle is that of the text, and its reference point the text's start. Its children are
/// the labelled geometries, each after its leader line if it has one, lost anchors, and at most one linked
/// label that stands beside it.
class TGeometryTextAnnotation : public TGeometryAnnotation {
    KIB_CLASS(TGeometryTextAnnotation, TGeometryAnnotation)
public:
    TGeometryAnnotationCollection* GetGACollection();
    /// The element that gives the text, or null.
    TElement* GetTextElement();
    QString GetText();
    QString GetSomePropertyString(const QString& name);
    bool GetIsNumber();
    bool GetIsUpperCase();
    bool GetByText();
    /// Whether the labelled geometries belong to different elements.
    bool GetMishMash();
    bool GetMulti() const { return GetClassCount(TGeometry::StaticClass()) > 1; }

    bool GetLinked() { return FindOwnerClass<TGeometryTextAnnotation>() != nullptr; }
    bool GetHasLink() { return FindElementClass<TGeometryTextAnnotation>() != nullptr; }
    void UnLink();
    /// True lets go of all labelled geometries.
    void SetAnchor(bool anchor);

    /// The leader line that stands just before this child, or null.
    TAnnotationAbscissa* LeaderLineOf(const TElement* part) const;
    /// Gives a stroked text the wording, place, angle and style number of this label.
    void CopyLayout(TBGIText& to);
    /// The same, with the wording that the label shows read already.
    void CopyLayout(TBGIText& to, const QString& wording);

    /// A geometry leaves a lost anchor behind, and takes its leader line with it.
    void RemoveElement(TElement* element) override;
    /// A label never keeps a geometry alive.
    bool CanFreeElement(TElement* element) override;

    /// Below 1, that of the collection.
    int FStyle = 0;
    bool FVisible = false;
    /// It gets no leader lines.
    bool FNoFous = false;
    bool FNoAnchor = false;
    /// In radians anticlockwise.
    double FAngle = 0;
    bool FAltText = false;
    bool FUnderline = false;
    /// Drawn in red, even if it is not visible.
    bool FPrisonBreak = false;

private:
    /// The same as GetTextElement and GetText, with the collection found already.
    TElement* TextElementIn(const TGeometryAnnotationCollection* collection);
    QString TextIn(const TGeometryAnnotationCollection* collection);
    void CopyLayoutIn(const TGeometryAnnotationCollection* collection, TBGIText& to, const QString& wording);
};

/// A text that reads a property of its first child.
class TLinkTextElement : public TOwnerEntity {
    KIB_CLASS(TLinkTextElement, TOwnerEntity)
public:
    QString GetText() const;

    /// Empty means the name.
    QString FPropertyName;
    int FStyle = 0;
};

} // namespace kib
