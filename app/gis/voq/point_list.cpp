/*
 * Keeps the points of one stand group, whose shape may be absent, a single point or a set. Points
 * evens out these three cases for callers that want all points, while the current-point methods go
 * through GetPointByPointIndex, which consults Fpointindex only for a set. Moving or deleting
 * therefore depends on that index being set first.
 */
#include "app/gis/voq/point_list.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(Tgis_PSK_VOQ, "e_LHCModel")
{
    p.Field("ODD", &Self::FODD);
    p.Field("DIL", &Self::FDIL);
    p.Field("POR", &Self::FPOR);
    p.Field("PSK", &Self::FPSK);
    p.Field("VOQ_ID", &Self::FVOQ_ID);
    p.Field("pointindex", &Self::Fpointindex);
}

std::vector<TPointElement*> Tgis_PSK_VOQ::Points() const
{
    if (auto* single = As<TPointElement>(GetGeometry()))
        return {single};
    return GetNoGeometry() ? std::vector<TPointElement*>() : GetGeometry()->ElementsOf<TPointElement>();
}

void Tgis_PSK_VOQ::AddPoint(int number, TDoubleCoord position)
{
    const Owned<TPointElement> point = New<TPointElement>();
    point->SetXY(position.X, position.Y);
    point->SetGIndex(number);
    AddGeometry(point);
}

int Tgis_PSK_VOQ::GetFreeGIndex() const
{
    const std::vector<TPointElement*> points = Points();
    int number = 1;
    // Gaps are filled first: with points 1, 2 and 4 the answer is 3. Without points it is 1.
    while (std::ranges::find(points, number, &TPointElement::GetGIndex) != points.end())
        ++number;
    return number;
}

TPointElement* Tgis_PSK_VOQ::GetPointByPointIndex() const
{
    const auto* set = As<TMultiPointElement>(GetGeometry());
    if (!set)
        return As<TPointElement>(GetGeometry());
    return Fpointindex >= 0 && Fpointindex < set->Count() ? set->GetPointElement(Fpointindex) : nullptr;
}

double Tgis_PSK_VOQ::GetPointX() const
{
    const TPointElement* point = GetPointByPointIndex();
    return point ? point->GetRefX() : 0;
}

double Tgis_PSK_VOQ::GetPointY() const
{
    const TPointElement* point = GetPointByPointIndex();
    return point ? point->GetRefY() : 0;
}

void Tgis_PSK_VOQ::MovePoint(TDoubleCoord position)
{
    if (TPointElement* point = GetPointByPointIndex()) {
        point->SetXY(position.X, position.Y);
        Update();
    }
}

bool Tgis_PSK_VOQ::DeletePointByPointIndex()
{
    auto* set = As<TMultiPointElement>(GetGeometry());
    if (set && !GetPointByPointIndex())
        return false;
    if (set && set->Count() > 1) {
        set->FreeElementIndex(Fpointindex);
        // The index stays on a remaining point: deleting index 2 of three points leaves 1, while
        // deleting index 0 keeps 0.
        Fpointindex = std::min(Fpointindex, set->GetLastIndex());
        Update();
    } else {
        // The last point takes the whole shape with it, so no empty set stays behind.
        SetGeometry(nullptr);
        Fpointindex = -1;
    }
    return true;
}

} // namespace kib
