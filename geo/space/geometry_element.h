#pragma once

#include "geo/space/geometry.h"

namespace kib {

class TMultiMediaProperties;

/// A thing on the map, such as a road or a stand group. It holds its shape as a child, and answers for it:
/// rectangle, reference point, hit tests, angle and text are the shape's. Without a shape it has its own.
class TGeometryElement : public TMapEntity {
    KIB_CLASS(TGeometryElement, TMapEntity)
public:
    TGeometry* GetGeometry() const;
    bool GetNoGeometry() const { return GetGeometry() == nullptr; }
    /// Becomes an owner of the shape, and frees the former one unless that has another owner.
    virtual void SetGeometry(TGeometry* geometry);
    /// The first part becomes the geometry, and further ones make it a multi-part shape. An element that
    /// takes only one point or line exchanges it instead.
    virtual void AddGeometry(TGeometry* part);
    /// Whether it may have several parts other than areas, and the class that then holds them.
    virtual bool GetMultiElement() const { return false; }
    virtual const ClassInfo& GetMultiElementClass() const;

    /// The part of the shape that is hit, or null.
    TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance = 0) const;

    /// The kind of thing that it is.
    virtual int GetGroup() const { return FGroup; }
    virtual void SetGroup(int group) { FGroup = group; }

    /// Empty, and not settable, unless the shape is a text.
    QString GetText() const;
    void SetText(const QString& text);

    /// Gives a copy what is not among the stored properties, apart from the shape. CreateElementCopy calls
    /// it; calling it again changes nothing.
    virtual void AfterCopy(TGeometryElement* /*copy*/) {}

    double GetAngle() const override;
    void SetAngle(double angle) override;
    int GetGIndex() const override;
    void SetGIndex(int index) override;
    TRectangle* GetRect() const override;
    void SetRect(Owned<TRectangle> rectangle) override;
    TCoordinate* GetRefCoordinate() const override;
    void SetRefCoordinate(Owned<TCoordinate> relativePosition) override;
    void SetMinX(double x) override;
    void SetMinY(double y) override;
    bool IsHitByXY(double x, double y, double tolerance) override;
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) override;
    /// Fits the shape's rectangle; without a shape, widens its own by the children.
    void Update() override;
    void ResetAndUpdate() override;
    void PrefetchParts(int step) const override;

    void HandleMessage(TZarnoMessage& message, bool& handled) override;

protected:
    void CopiedFrom(TMapEntity& source) override;
    void ElementInserted(int index, TElement& element) override;
    void ElementRemoved(int index, TElement& element) override;

private:
    /// The first shape that became a child.
    TGeometry* geometry_ = nullptr;
    int FGroup = 0;
};

/// A geometry element with further attributes, photographs and recordings. Names that it does not publish are
/// passed to its properties, if it has any.
class TPropertyGeometryElement : public TGeometryElement {
    KIB_CLASS(TPropertyGeometryElement, TGeometryElement)
public:
    /// Usually a TDynamicProperties; it may be any model element, such as a parcel part. Held as a child.
    TElement* GetProperties() const { return FProperties; }
    void SetProperties(TElement* properties);
    bool NoProperties() const { return !FProperties; }
    /// Without any, a new TDynamicProperties.
    TElement* GetPropertiesAnyway();

    TMultiMediaProperties* GetMMProperties() const;
    void SetMMProperties(TMultiMediaProperties* attachments);
    bool NoMMProperties() const { return GetMMProperties() == nullptr; }
    TMultiMediaProperties* GetMMPropertiesAnyway();

    /// The copy gets a record of its own, or shares a model element. Attachments stay with the source.
    void AfterCopy(TGeometryElement* copy) override;

    bool HasPropertyByName(const QString& name) override;
    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;
    bool CheckLoadDuplicity() const override { return true; }

protected:
    void ElementInserted(int index, TElement& element) override;
    void ElementRemoved(int index, TElement& element) override;

private:
    Ref<TElement> FProperties;
};

/// The element if it is a shape of that class, or else the geometry element's shape if that is one.
template <class T = TGeometry>
T* GeometryOf(TElement* element)
{
    const auto* carrier = As<TGeometryElement>(element);
    return As<T>(carrier ? carrier->GetGeometry() : element);
}

/// The area of the element's shape in square metres, and the area fixed for it; 0 unless it is an area.
double ShapeArea(const TGeometryElement& element);
double ShapeFixedArea(const TGeometryElement& element);

} // namespace kib
