#pragma once

#include "geo/space/geometry_element.h"

namespace kib {

/// The numbered points that mark one stand group of a plan's database on the map. Its shape is one point or a
/// set of them, and each point's number is its GIndex.
class Tgis_PSK_VOQ : public TPropertyGeometryElement {
    KIB_CLASS(Tgis_PSK_VOQ, TPropertyGeometryElement)
public:
    bool GetMultiElement() const override { return true; }
    const ClassInfo& GetMultiElementClass() const override { return TMultiPointElement::StaticClass(); }

    std::vector<TPointElement*> Points() const;
    int GetPointsCount() const { return static_cast<int>(Points().size()); }
    void AddPoint(int number, TDoubleCoord position);
    /// The lowest number from 1 that no point has.
    int GetFreeGIndex() const;

    /// The current point: the one at Fpointindex, or null. A point that is not in a set is always current.
    TPointElement* GetPointByPointIndex() const;
    /// Without a current point these read 0 and move nothing.
    double GetPointX() const;
    double GetPointY() const;
    void SetPointX(double x) { MovePoint({x, GetPointY()}); }
    void SetPointY(double y) { MovePoint({GetPointX(), y}); }
    void MovePoint(TDoubleCoord position);
    /// False if the set has no point at Fpointindex.
    bool DeletePointByPointIndex();

    int FODD = 0;
    QString FDIL;
    QString FPOR;
    QString FPSK;
    /// The stand group's identifier in the database.
    int FVOQ_ID = 0;
    int Fpointindex = 0;
};

} // namespace kib
