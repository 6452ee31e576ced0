#pragma once

#include "draw/geometry/rect_entity.h"

namespace kib {

/// What a shape and the element that carries it have in common: an identity that survives exchange with the
/// field application, and a note of who changed it and when.
class TMapEntity : public TRectEntity {
    KIB_CLASS(TMapEntity, TRectEntity)
public:
    /// Empty until one is created or set.
    const QString& GetUUID() const { return FUUID; }
    void SetUUID(const QString& uuid) { FUUID = uuid; }
    /// Does nothing if there is one already.
    void CreateUUID();

    const QString& GetUID() const { return FUID; }
    void SetUID(const QString& user) { FUID = user; }
    TDateTime GetTimeStamp() const { return FTimeStamp; }
    void SetTimeStamp(TDateTime time) { FTimeStamp = time; }

    /// The direction of a symbol or label at the reference point: radians, anticlockwise.
    virtual double GetAngle() const { return FAngle; }
    virtual void SetAngle(double angle) { FAngle = angle; }

    /// A number for the callers' own use, such as the number of a survey point.
    virtual int GetGIndex() const { return FGIndex; }
    virtual void SetGIndex(int index) { FGIndex = index; }

    /// By IsHitByXY.
    bool IsHit(TCoordinate* point, double tolerance) override;

protected:
    /// Called on a copy that CreateElementCopy is making, before it has the properties of descendant classes.
    virtual void CopiedFrom(TMapEntity& source);

private:
    QString FUUID;
    QString FUID;
    TDateTime FTimeStamp = 0;
    double FAngle = 0;
    int FGIndex = 0;
};

/// A shape on the map, without any meaning or look: those belong to the TGeometryElements that own it.
class TGeometry : public TMapEntity {
    KIB_CLASS(TGeometry, TMapEntity)
public:
    /// A mark for walks and editors; never stored.
    bool GetIsDone() const { return FIsDone; }
    void SetIsDone(bool done) { FIsDone = done; }

    /// Whether the two have no part in common, such as a border line. Positions are not compared.
    bool IsIsolatedFrom(const TGeometry* other) const;

    /// The part of a multi-part shape that is hit; for any other shape itself. Null for a miss.
    virtual TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance = 0);

    /// Fits the rectangle to the shape. The reference point stays where it is on the map.
    void RecalculateRect();
    /// The same for the bounds of the shape that it is about to become, such as a copy that is made without
    /// the vertices of its source and takes others.
    void FitRect(const TDoubleRect& bounds);
    void Update() override { RecalculateRect(); }
    void ResetAndUpdate() override { RecalculateRect(); }

    /// Puts the reference point where a label or symbol belongs, after fitting the rectangle.
    virtual void CalculateLabelProps() { RecalculateRect(); }

    /// Moves the reference point, not the shape.
    void PlaceRefPoint(TDoubleCoord point);

    void Loaded() override;

protected:
    /// By default the rectangle is all that is known of the shape.
    virtual TDoubleRect MeasureBounds() { return GetDoubleRect(); }

    /// The bounds of the children that are shapes, each fitted first.
    virtual TDoubleRect MeasureParts();
    TGeometry* FindHitPart(double x, double y, double tolerance) const;

private:
    bool FIsDone = false;
};

/// A single place: its reference point.
class TPointElement : public TGeometry {
    KIB_CLASS(TPointElement, TGeometry)
public:
    void SetXY(double x, double y);
    void SetMinX(double x) override;
    void SetMinY(double y) override;

    /// A coordinate gives the point its place and is not kept.
    void AddElement(TElement* element) override;
    bool IsHitByXY(double x, double y, double tolerance) override;

protected:
    TDoubleRect MeasureBounds() override;
};

/// Several points, its children, that stand for one thing.
class TMultiPointElement : public TGeometry {
    KIB_CLASS(TMultiPointElement, TGeometry)
public:
    TPointElement* GetPointElement(int index) const { return As<TPointElement>(Get(index)); }

    bool IsHitByXY(double x, double y, double tolerance) override;
    TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance = 0) override;

protected:
    TDoubleRect MeasureBounds() override { return MeasureParts(); }
};

/// A wording and the rectangle that it takes up. Whoever lays the text out sets the rectangle.
class TTextElement : public TGeometry {
    KIB_CLASS(TTextElement, TGeometry)
public:
    const QString& GetText() const { return FText; }
    void SetText(const QString& text) { FText = text; }

    bool IsHitByXY(double x, double y, double tolerance) override;

private:
    QString FText;
};

} // namespace kib
