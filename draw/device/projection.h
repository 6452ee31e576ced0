#pragma once

#include "draw/device/page.h"
#include "draw/geometry/rectangle.h"

namespace kib {

/// A view of the model plane: its centre, its scale and its rotation. This base knows no page, and so
/// ignores what would need one.
class TProjection : public TOwnerElement {
    KIB_CLASS(TProjection, TOwnerElement)

public:
    TDoubleCoord GetCenterPoint() const { return FCenterPoint; }
    double GetCenterX() const { return FCenterPoint.X; }
    double GetCenterY() const { return FCenterPoint.Y; }
    virtual void SetCenterPoint(TDoubleCoord /*center*/) {}
    virtual void SetCenterX(double /*x*/) {}
    virtual void SetCenterY(double /*y*/) {}

    /// The denominator: 5000 means 1:5000.
    double GetScale() const { return FScale; }
    virtual void SetScale(double /*scale*/) {}
    /// The scale that symbols and texts are sized for, whatever the view's; 5000 unless set.
    double GetVirtualScale() const { return FVirtualScale == 0 ? 5000 : FVirtualScale; }
    void SetVirtualScale(double scale) { FVirtualScale = scale; }

    /// Radians by which the devices turn the map clockwise. The first setting fixes the centre of rotation.
    double GetAngle() const { return FAngle; }
    void SetAngle(double angle);

    /// Whether a view has been set: a centre other than (0, 0), and a usable scale.
    bool GetIsOK() const;

    /// What the page shows.
    virtual TDoubleRect GetModelView() const { return {}; }
    virtual void SetModelView(const TDoubleRect& /*view*/) {}
    /// What its clip region shows, while it clips.
    virtual TDoubleRect GetClipModelView() const { return {}; }
    virtual void SetClipModelView(const TDoubleRect& /*view*/) {}

    /// Copies the centre, the scales and the factors of another projection, but not its rotation.
    virtual void Assign(const TElement* source);
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    TDoubleCoord FRotateCenter;

    /// Model units to a pixel: along each axis, and the larger of the two.
    double MultX = 0;
    double MultY = 0;
    double UniMult = 0;
    /// The model point of the pixel (0, 0).
    double AddX = 0;
    double AddY = 0;

protected:
    TDoubleCoord FCenterPoint;
    double FScale = 0;

private:
    double FVirtualScale = 0;
    double FAngle = 0;
};

/// Converts between the model plane and the pixels of a page, without the rotation. Pixels are rounded,
/// halves to even, and stop at the ends of the 32-bit range; they are 0 until a scale and a page are set.
class TPageProjection : public TProjection {
    KIB_CLASS(TPageProjection, TProjection)

public:
    /// Without a page it only notes the centre and the scale.
    void ChangeProjection(TDoubleCoord center, double scale, T_Page* page);
    /// These fit the rectangle into the page.
    void ChangeProjectionByRect(const TDoubleRect& view, T_Page* page);
    void ChangeProjectionByRectangle(const TRectangle* view, T_Page* page);
    /// Makes model units metres of paper, counted from the lower left corner.
    void ChangeProjectionSimple(T_Page* page);

    T_Page* GetPage() const { return FPage; }
    void SetPage(T_Page* page) { ChangeProjection(FCenterPoint, FScale, page); }
    void SetCenterPoint(TDoubleCoord center) override { ChangeProjection(center, FScale, FPage); }
    void SetCenterX(double x) override { ChangeProjection({x, FCenterPoint.Y}, FScale, FPage); }
    void SetCenterY(double y) override { ChangeProjection({FCenterPoint.X, y}, FScale, FPage); }
    void SetScale(double scale) override { ChangeProjection(FCenterPoint, scale, FPage); }

    TDoubleRect GetModelView() const override;
    void SetModelView(const TDoubleRect& view) override;
    TDoubleRect GetClipModelView() const override;
    void SetClipModelView(const TDoubleRect& view) override;

    // From the page to the model.

    double GetModelX(double pageX) const { return pageX * MultX + AddX; }
    double GetModelY(double pageY) const { return AddY - pageY * MultY; }
    TDoubleCoord GetModelPoint(double pageX, double pageY) const
    {
        return {GetModelX(pageX), GetModelY(pageY)};
    }
    Owned<T2DCoordinate> GetModelPointElement(int pageX, int pageY) const;
    TDoubleRect GetModelRect(const TRect& rect) const;
    double GetModelLength(double pixels) const { return pixels * UniMult; }
    double GetModelLengthHoriz(double pixels) const { return pixels * MultX; }
    double GetModelLengthVert(double pixels) const { return pixels * MultY; }
    double GetModelArea(double width, double height) const { return width * MultX * height * MultY; }

    // From the model to the page.

    /// Neither rounded nor limited.
    TDoubleCoord GetExactPagePoint(TDoubleCoord point) const
    {
        return {MultX == 0 ? 0 : (point.X - AddX) / MultX, MultY == 0 ? 0 : (AddY - point.Y) / MultY};
    }
    int GetPageX(double x) const;
    int GetPageY(double y) const;
    TPoint GetPagePoint(double x, double y) const { return {GetPageX(x), GetPageY(y)}; }
    TRect GetPageRect(const TDoubleRect& rect) const;
    /// A length beyond 32 bits gives 0.
    int GetPageLength(double length) const { return GetPageLengthVert1(length); }
    int GetPageLengthHoriz1(double length) const;
    int GetPageLengthVert1(double length) const;

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

private:
    Ref<T_Page> FPage;
};

} // namespace kib
