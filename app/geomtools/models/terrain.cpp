#include "app/geomtools/models/terrain.h"

#include "draw/geometry/angles.h"
#include "draw/geometry/coordinate.h"
#include "draw/geometry/segments.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "geo/space/quad_tree.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/pump.h"

#include <QElapsedTimer>

#include <cmath>

namespace kib {

namespace {

TDoubleCoord At(const TPoint3DElement* point)
{
    return point->GetRefPoint();
}

QPair<const void*, const void*> Pair(const void* a, const void* b)
{
    return a < b ? qMakePair(a, b) : qMakePair(b, a);
}

double Height(TElement& element, const QString& property)
{
    return StrToFloatDef(element.GetPropertyByName(property).ToText().trimmed(), 0);
}

} // namespace

KIB_PUBLISH(TPoint3DElement, "e_3D")
{
    p.Field("Z", &Self::FZ);
}

KIB_PUBLISH(TEdge3DElement, "e_3D")
{
    p.Field("Length", &Self::FLength);
    p.Field("SO", &Self::FSO);
}

void TEdge3DElement::SetEnds(TPoint3DElement* a, TPoint3DElement* b)
{
    AddElement(a);
    AddElement(b);
    SetByDoubleRect(TDoubleRect::Spanning(At(a), At(b)));
    FLength = Distance(At(a), At(b));
}

TPoint3DElement* TEdge3DElement::End(int index) const
{
    return index < Count() ? As<TPoint3DElement>(Get(index)) : nullptr;
}

KIB_PUBLISH(TSortEdges3D, "e_3D") {}

int TSortEdges3D::CompareElements(TElement* a, TElement* b)
{
    const double la = As<TEdge3DElement>(a) ? As<TEdge3DElement>(a)->FLength : 0;
    const double lb = As<TEdge3DElement>(b) ? As<TEdge3DElement>(b)->FLength : 0;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

KIB_PUBLISH(TCreate_TIN, "e_3D")
{
    p.Field("Lines", &Self::FLines);
    p.Field("Points", &Self::FPoints);
    p.Field("Z_LIN", &Self::FZ_LIN);
    p.Field("Z_PNT", &Self::FZ_PNT);
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("EdgeTolerance", &Self::FEdgeTolerance);
    p.Field("MinZ", &Self::FMinZ);
    p.Field("UseRectFilter", &Self::FUseRectFilter);
    p.Field("FilterMinX", &Self::FFilterMinX);
    p.Field("FilterMinY", &Self::FFilterMinY);
    p.Field("FilterMaxX", &Self::FFilterMaxX);
    p.Field("FilterMaxY", &Self::FFilterMaxY);
    p.Field("Comment", &Self::FComment);
    p.Field("NVertexes", &Self::FNVertexes);
    p.Field("NEdges", &Self::FNEdges);
    p.Field("NSOEdges", &Self::FNSOEdges);
    p.Field("NRealEdges", &Self::FNRealEdges);
    p.Field("VertexesTime", &Self::FVertexesTime);
    p.Field("Vertexes", &Self::FVertexes).NotStored().Public();
    p.Field("Edges", &Self::FEdges).NotStored().Public();
    p.Field("SameOriginEdges", &Self::FSameOriginEdges).NotStored().Public();
    p.Field("RealEdges", &Self::FRealEdges).NotStored().Public();
    p.Method("CreateFacets", &Self::CreateFacets, {"Layer"});
}

void TCreate_TIN::DoIt()
{
    if (!FLines || FLines->NoElements())
        FError = 1;
    else if (FZ_LIN.isEmpty())
        FError = 2;
    else if (FPoints && !FPoints->NoElements() && FZ_PNT.isEmpty())
        FError = 3;
    else
        FError = 0;
    if (FError != 0)
        return;
    StartProgress(FComment.isEmpty() ? GetName() : FComment, 0, 0);
    CreateEntities();
    CreateVertexes();
    CreateQTree();
    ProcessVertexes();
    FreeVertexes();
    ProcessEdges();
}

void TCreate_TIN::CreateEntities()
{
    const std::pair<Ref<TRectEntity>*, const char*> parts[] = {
        {&FVertexes, "VERTEXES"}, {&FEdges, "Edges"}, {&FSameOriginEdges, "SameOriginEdges"}, {&FRealEdges, "RealEdges"}};
    for (const auto& [field, name] : parts) {
        auto* made = New<TRectEntity>().Release();
        made->SetName(name);
        ExchangeFieldElement(*field, made);
    }
    joined_.clear();
}

bool TCreate_TIN::Inside(double x, double y) const
{
    return !FUseRectFilter || (x >= FFilterMinX && x <= FFilterMaxX && y >= FFilterMinY && y <= FFilterMaxY);
}

TEdge3DElement* TCreate_TIN::NewEdge(TPoint3DElement* a, TPoint3DElement* b, TRectEntity& into)
{
    auto* edge = into.Add<TEdge3DElement>();
    edge->SetEnds(a, b);
    return edge;
}

void TCreate_TIN::CreateVertexes()
{
    if (FMinZ == 0)
        FMinZ = 1;
    SetProgressText("* Vertexes LIN");
    for (TGeometryElement* element : FLines->ElementsOf<TGeometryElement>()) {
        auto* line = GeometryOf<TPolyLineElement>(element);
        if (!line)
            continue;
        const double z = Height(*element, FZ_LIN);
        if (z < FMinZ)
            continue;
        const Path points = line->Coords();
        TPoint3DElement* first = nullptr;
        TPoint3DElement* previous = nullptr;
        for (size_t i = 0; i < points.size(); ++i) {
            const TDoubleCoord at = points[i];
            if (!Inside(at.X, at.Y)) {
                previous = nullptr;
                continue;
            }
            TPoint3DElement* vertex = nullptr;
            const bool closing = i + 1 == points.size() && i > 0 && at == points.front();
            if (closing && first) {
                vertex = first;
            } else {
                vertex = FVertexes->Add<TPoint3DElement>();
                vertex->SetXY(at.X, at.Y);
                vertex->FZ = z;
                vertex->FSource = element;
                vertex->FIsEnd = i == 0 || i + 1 == points.size();
                if (i == 0)
                    first = vertex;
            }
            if (previous && previous != vertex) {
                NewEdge(previous, vertex, *FRealEdges);
                joined_.insert(Pair(previous, vertex));
            }
            previous = vertex;
        }
    }
    if (FPoints && !FPoints->NoElements()) {
        SetProgressText("* Vertexes PNT");
        for (TGeometryElement* element : FPoints->ElementsOf<TGeometryElement>()) {
            auto* point = GeometryOf<TPointElement>(element);
            if (!point)
                continue;
            const double z = Height(*element, FZ_PNT);
            const TDoubleCoord at = point->GetRefPoint();
            if (z < FMinZ || !Inside(at.X, at.Y))
                continue;
            auto* vertex = FVertexes->Add<TPoint3DElement>();
            vertex->SetXY(at.X, at.Y);
            vertex->FZ = z;
            vertex->FSource = element;
        }
    }
    FNVertexes = FVertexes->Count();
}

namespace {

qint64 CellKey(qint64 column, qint64 row)
{
    return (column << 32) ^ (row & 0xffffffff);
}

} // namespace

void TCreate_TIN::IndexEdge(TEdge3DElement* edge)
{
    const int index = int(segments_.size());
    segments_.push_back({edge, edge->End(0), edge->End(1), At(edge->End(0)), At(edge->End(1))});
    const TDoubleRect box = TDoubleRect::Spanning(segments_.back().from, segments_.back().to);
    for (qint64 column = qint64(std::floor(box.MinX / cell_)); column <= qint64(std::floor(box.MaxX / cell_)); ++column) {
        for (qint64 row = qint64(std::floor(box.MinY / cell_)); row <= qint64(std::floor(box.MaxY / cell_)); ++row)
            cells_[CellKey(column, row)].push_back(index);
    }
    seen_.push_back(0);
}

void TCreate_TIN::CreateQTree()
{
    SetProgressText("* Vertexes QTree");
    ExchangeFieldElement(FVertexesQTree, QTreeOf(*FVertexes, "VertexesQTree").Release());
    SetProgressText("* Edges QTree");
    ExchangeFieldElement(FRealEdgesQTree, QTreeOf(*FRealEdges, "RealEdgesQTree").Release());
    if (FEdgeTolerance < 1)
        FEdgeTolerance = 100;
    cell_ = FEdgeTolerance;
    segments_.clear();
    cells_.clear();
    seen_.clear();
    for (TEdge3DElement* edge : FRealEdges->ElementsOf<TEdge3DElement>())
        IndexEdge(edge);
}

void TCreate_TIN::ProcessVertexes()
{
    QElapsedTimer clock;
    clock.start();
    SetProgressText("Vertex processing ");
    if (FTolerance < 10)
        FTolerance = 1000;
    if (FEdgeTolerance < 1)
        FEdgeTolerance = 100;
    SetMaxProgress(FVertexes->GetLastIndex());
    int index = 0;
    for (TPoint3DElement* p1 : FVertexes->ElementsOf<TPoint3DElement>()) {
        if (index++ % 500 == 0) {
            SetProgress(index - 1);
            Pump();
        }
        const TDoubleCoord at = At(p1);
        const TDoubleRect window{at.X - FTolerance, at.Y - FTolerance, at.X + FTolerance, at.Y + FTolerance};
        for (TRectEntity* found : FVertexesQTree->Find(window)) {
            auto* p = As<TPoint3DElement>(found);
            if (!p || p == p1 || joined_.contains(Pair(p, p1)) || !TestEdges(p1, p))
                continue;
            joined_.insert(Pair(p, p1));
            const bool sameHeight = p->FZ == p1->FZ;
            const bool gap = p->FIsEnd && p1->FIsEnd && Distance(At(p), at) < 2 * FEdgeTolerance;
            TEdge3DElement* edge = NewEdge(p1, p, sameHeight && !gap ? *FSameOriginEdges : *FEdges);
            edge->FSO = sameHeight && !gap;
        }
    }
    FVertexesTime = uint(clock.elapsed());
    FNEdges = FEdges->Count();
    FNSOEdges = FSameOriginEdges->Count();
}

void TCreate_TIN::FreeVertexes()
{
    SetProgressText("Vertexes free");
    ExchangeFieldElement(FVertexesQTree, nullptr);
    ExchangeFieldElement(FVertexes, nullptr);
}

void TCreate_TIN::Greedy(TRectEntity& candidates, const QString& name)
{
    SetProgressText(name + " Sorting");
    candidates.SortElements([](TElement* a, TElement* b) {
        return static_cast<TEdge3DElement*>(a)->FLength > static_cast<TEdge3DElement*>(b)->FLength;
    });
    SetProgressText(name + " processing");
    const TSuperList edges = candidates.Elements();
    SetMaxProgress(int(edges.size()) - 1);
    candidates.Clear();
    for (qsizetype i = edges.size() - 1; i >= 0; --i) {
        if (i % 1000 == 0) {
            SetProgress(int(i));
            Pump();
        }
        auto* edge = static_cast<TEdge3DElement*>(edges[i]);
        if (TestEdges(nullptr, nullptr, edge)) {
            FRealEdges->AddElement(edge);
            FRealEdgesQTree->Add(edge);
            IndexEdge(edge);
        } else {
            kib::Free(edge);
        }
    }
}

void TCreate_TIN::ProcessEdges()
{
    Greedy(*FEdges, "Edges");
    Greedy(*FSameOriginEdges, "S.O.Edges");
    FNRealEdges = FRealEdges->Count();
}

bool TCreate_TIN::TestEdges(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge)
{
    if (!p1 || !p2) {
        if (!edge || edge->Count() < 2)
            return false;
        p1 = edge->End(0);
        p2 = edge->End(1);
    }
    // The probes of EdgeTolerance along the segment, each with a window a step wide, together cover the
    // segment's rectangle: every edge that crosses the segment meets it. One search of that rectangle finds
    // the same crossings with far fewer searches.
    const TDoubleCoord a = At(p1);
    const TDoubleCoord b = At(p2);
    const TDoubleRect box = TDoubleRect::Spanning(a, b);
    ++stamp_;
    for (qint64 column = qint64(std::floor(box.MinX / cell_)); column <= qint64(std::floor(box.MaxX / cell_)); ++column) {
        for (qint64 row = qint64(std::floor(box.MinY / cell_)); row <= qint64(std::floor(box.MaxY / cell_)); ++row) {
            const auto cell = cells_.constFind(CellKey(column, row));
            if (cell == cells_.constEnd())
                continue;
            for (const int index : *cell) {
                if (seen_[index] == stamp_)
                    continue;
                seen_[index] = stamp_;
                const Segment& other = segments_[index];
                if (other.edge == edge || other.a == p1 || other.a == p2 || other.b == p1 || other.b == p2)
                    continue;
                if (std::max(other.from.X, other.to.X) < box.MinX || std::min(other.from.X, other.to.X) > box.MaxX ||
                    std::max(other.from.Y, other.to.Y) < box.MinY || std::min(other.from.Y, other.to.Y) > box.MaxY)
                    continue;
                if (ProtnutyUsecky(a, b, other.from, other.to))
                    return false;
            }
        }
    }
    return true;
}

bool TCreate_TIN::TestEdge(TPoint3DElement* p1, TPoint3DElement* p2, TEdge3DElement* edge)
{
    if (edge->HasVertex(p1) || edge->HasVertex(p2))
        return true;
    if (edge->Count() < 2)
        return false;
    return !ProtnutyUsecky(At(p1), At(p2), At(edge->End(0)), At(edge->End(1)));
}

int TCreate_TIN::CreateFacets(TEntity* layer)
{
    if (!layer || !FRealEdges)
        return 0;
    // A face of the network lies between two neighbours of a vertex that follow one another round it.
    QHash<TPoint3DElement*, std::vector<TPoint3DElement*>> around;
    QSet<QPair<const void*, const void*>> edges;
    for (TEdge3DElement* edge : FRealEdges->ElementsOf<TEdge3DElement>()) {
        if (edge->Count() < 2)
            continue;
        around[edge->End(0)].push_back(edge->End(1));
        around[edge->End(1)].push_back(edge->End(0));
        edges.insert(Pair(edge->End(0), edge->End(1)));
    }
    const auto joins = [&](TPoint3DElement* a, TPoint3DElement* b) { return edges.contains(Pair(a, b)); };
    int made = 0;
    for (auto it = around.begin(); it != around.end(); ++it) {
        TPoint3DElement* a = it.key();
        std::vector<TPoint3DElement*>& neighbours = it.value();
        const TDoubleCoord at = At(a);
        const auto angle = [&](TPoint3DElement* p) { return std::atan2(At(p).Y - at.Y, At(p).X - at.X); };
        std::ranges::sort(neighbours, [&](TPoint3DElement* p, TPoint3DElement* q) { return angle(p) < angle(q); });
        for (size_t i = 0; i < neighbours.size() && neighbours.size() > 1; ++i) {
            TPoint3DElement* b = neighbours[i];
            TPoint3DElement* c = neighbours[(i + 1) % neighbours.size()];
            // Each triangle once: from its corner that comes first in memory, turning anticlockwise.
            if (b == c || !(a < b && a < c) || !joins(b, c))
                continue;
            const double turn = (At(b).X - at.X) * (At(c).Y - at.Y) - (At(b).Y - at.Y) * (At(c).X - at.X);
            if (turn <= 0)
                continue;
            auto* facet = New<TTerrainGeometryElement>().Release();
            facet->SetGeometry(NewTerrainTriangle({{{at.X, at.Y, a->FZ},
                                                    {At(b).X, At(b).Y, b->FZ},
                                                    {At(c).X, At(c).Y, c->FZ}}})
                                   .Get());
            facet->Calculate();
            layer->AddElement(facet);
            ++made;
        }
    }
    if (auto* rect = As<TRectEntity>(layer))
        rect->ResetAndUpdate();
    return made;
}

KIB_PUBLISH(TTerrainGeometryElement, "e_Terrain")
{
    p.Field("Color", &Self::FColor);
    p.Command("Calculate", [](Self& self, bool) { self.Calculate(); });
    p.Field("Slope", &Self::FSlope);
    p.Field("Orientation", &Self::FOrientation);
    p.Property("Slope_DEG", [](const Self& s) { return DejStupne(s.FSlope); },
               [](Self& s, double degrees) { s.FSlope = DejRadZeStupnu(degrees); })
        .NotStored();
    p.Property("Orientation_DEG", [](const Self& s) { return DejStupne(s.FOrientation); },
               [](Self& s, double degrees) { s.FOrientation = DejRadZeStupnu(degrees); })
        .NotStored();
    p.Field("MinZ", &Self::FMinZ);
    p.Field("MaxZ", &Self::FMaxZ);
    p.Computed("Z", &Self::GetZ);
}

void TTerrainGeometryElement::Calculate()
{
    FSlope = FOrientation = FMinZ = FMaxZ = 0;
    auto* area = GeometryOf<TAreaElement>(this);
    if (!area || area->VertexCount() < 3)
        return;
    struct Corner {
        TDoubleCoord at;
        double z;
    };
    std::array<Corner, 3> c;
    for (int k = 0; k < 3; ++k) {
        const auto* vertex = As<T3DCoordinate>(area->GetOrientedCoordElement(k, true));
        if (!vertex)
            return;
        c[k] = {vertex->GetCoord(), vertex->GetZ()};
    }
    constexpr double kLevel = 0.0001;
    if (std::abs(c[1].z - c[0].z) <= kLevel && std::abs(c[2].z - c[0].z) <= kLevel) {
        FMinZ = FMaxZ = c[0].z;
        return;
    }
    Corner high = c[0].z >= c[1].z ? c[0] : c[1];
    Corner middle = c[0].z >= c[1].z ? c[1] : c[0];
    Corner low{};
    if (c[2].z > high.z) {
        low = middle;
        middle = high;
        high = c[2];
    } else if (c[2].z > middle.z) {
        low = middle;
        middle = c[2];
    } else {
        low = c[2];
    }
    FMaxZ = high.z;
    FMinZ = low.z;
    if (std::abs(low.z - middle.z) > std::abs(high.z - middle.z))
        std::swap(high, low);
    // The point of the edge low–high at the middle vertex's height: the contour runs through it and the middle.
    TDoubleCoord level = low.at;
    if (std::abs(low.z - middle.z) > kLevel) {
        const double share = std::abs(middle.z - low.z) / std::abs(high.z - low.z);
        level = {low.at.X + (high.at.X - low.at.X) * share, low.at.Y + (high.at.Y - low.at.Y) * share};
    }
    const TDoubleCoord foot = DejPatuKolmice(middle.at, level, high.at);
    const double d = Distance(high.at, foot);
    const double dz = std::abs(high.z - middle.z);
    FSlope = ATan2M(d, dz);
    if (FSlope >= kTwoPi)
        FSlope = 0;
    const PolarStep fall = high.z > middle.z ? XYToPolar(high.at, foot) : XYToPolar(foot, high.at);
    FOrientation = fall.Angle < 0 ? fall.Angle + kTwoPi : fall.Angle;
}

Owned<TAreaElement> NewTerrainTriangle(const std::array<std::array<double, 3>, 3>& corners)
{
    Owned<TAreaElement> area = New<TAreaElement>();
    for (const auto& [x, y, z] : corners)
        area->Add<T3DCoordinate>(x, y, z);
    area->RecalculateRect();
    area->CalculateLabelProps();
    return area;
}

} // namespace kib
