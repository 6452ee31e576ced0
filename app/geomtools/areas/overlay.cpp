/*
 * Lays two layers of areas over each other, or one layer over itself, and outputs a collection of
 * pieces that know which source elements cover them. A run joins copies of the layers' lines,
 * builds new areas from them, and then looks up the sources at each new area's reference point.
 * The three steps pass their results on through the tool's fields, the lines, the areas and the
 * search trees, so their order is fixed. Each piece also answers for its sources: a prefixed
 * property name is passed on to the source element or its shape.
 */
#include "app/geomtools/areas/overlay.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/duplicates.h"
#include "app/geomtools/search/line_extractor.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

#include <QScopeGuard>

namespace kib {

namespace {

/// The positions of the points in the order of a Z curve through a grid over their extent: points near
/// each other on the ground come near each other in the order.
std::vector<size_t> PlaceOrder(const std::vector<TDoubleCoord>& points, const TDoubleRect& extent)
{
    // Cells are numbered 0 to 65535, so each index fits in 16 bits, which the masks in spread rely
    // on. The longer side scales both axes, which keeps the cells square. With an extent of no
    // size every point falls into cell 0.
    constexpr double kLastCell = 65535;
    const double size = std::max(extent.Width(), extent.Height());
    const double cellsPerUnit = size > 0 ? kLastCell / size : 0;
    const auto cellOf = [&](double value, double origin) {
        const double cell = std::floor((value - origin) * cellsPerUnit);
        // Rounding cannot push an index off the grid, as both ends are clamped. With an origin of
        // 0 and a size of 100, the value 50 gives 32767.5 and so cell 32767.
        return cell >= 0 ? uint64_t(std::min(cell, kLastCell)) : uint64_t(0);
    };
    // Moves bit n of a 16-bit index to bit 2n, leaving gaps for the other axis: 3 (binary 11)
    // becomes 5 (binary 101). X takes the even bits and Y the odd ones, so the cell X = 3, Y = 1
    // has the key 5 | 2 = 7.
    const auto spread = [](uint64_t bits) {
        bits = (bits | bits << 8) & 0x00FF00FF;
        bits = (bits | bits << 4) & 0x0F0F0F0F;
        bits = (bits | bits << 2) & 0x33333333;
        return (bits | bits << 1) & 0x55555555;
    };
    std::vector<std::pair<uint64_t, size_t>> keyed(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        keyed[i] = {spread(cellOf(points[i].X, extent.MinX)) | spread(cellOf(points[i].Y, extent.MinY)) << 1,
                    i};
    // Points of the same cell compare by their position next, so the order is the same on every
    // run.
    std::ranges::sort(keyed);
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

bool IsMissing(const TEntity* layer)
{
    return !layer || layer->NoElements();
}

} // namespace

KIB_PUBLISH(TOverlayGeometryElement, "t_Overlay")
{
    p.Property("A1", &Self::GetA1, &Self::SetA1);
    p.Property("A2", &Self::GetA2, &Self::SetA2);
    // IsA1 and IsA2 tell as 1 or 0 whether a source is set. These names, like A1 and A2, lack the
    // underscore of a source prefix, so lookups treat them as the piece's own.
    p.Computed("IsA1", [](Self& piece) { return piece.FA1 ? 1 : 0; });
    p.Computed("IsA2", [](Self& piece) { return piece.FA2 ? 1 : 0; });
    p.Computed("IsEmpty", &Self::GetIsEmpty);
    p.Computed("IsFull", &Self::GetIsFull);
    p.Computed("Area", &Self::GetArea);
    p.Computed("FixedArea", &Self::GetFixedArea);
    p.Computed("FixedAreaIndex", &Self::GetFixedAreaIndex);
}

double TOverlayGeometryElement::GetArea() const
{
    // A piece whose geometry is not an area reads as 0 here, and likewise in the two fixed area
    // getters.
    const auto* area = As<TAreaElement>(GetGeometry());
    return area ? area->GetArea() : 0;
}

double TOverlayGeometryElement::GetFixedArea() const
{
    const auto* area = As<TAreaElement>(GetGeometry());
    return area ? area->GetFixedArea() : 0;
}

int TOverlayGeometryElement::GetFixedAreaIndex() const
{
    const auto* area = As<TAreaElement>(GetGeometry());
    return area ? area->GetFixedAreaIndex() : 0;
}

QString TOverlayGeometryElement::GetClearPropertyName(const QString& aName, QString& preName)
{
    preName.clear();
    // The length is tested first, as the three characters are read by index. "G2_Area" splits into
    // "G2_" and "Area", while "A3_Area" and "A1" come back whole with an empty preName.
    const bool prefixed = aName.size() > 2 && (aName[0] == u'A' || aName[0] == u'G') &&
                          (aName[1] == u'1' || aName[1] == u'2') && aName[2] == u'_';
    if (!prefixed)
        return aName;
    preName = aName.left(3);
    return aName.mid(3);
}

TElement* TOverlayGeometryElement::Source(const QString& preName) const
{
    // Needs a prefix that GetClearPropertyName has recognised, since it indexes into preName;
    // callers deal with an empty one beforehand. The digit chooses the source, and the letter
    // chooses between the element (A) and its geometry (G).
    TElement* element = preName[1] == u'1' ? FA1.Get() : FA2.Get();
    if (!element || preName[0] == u'A')
        return element;
    // The part of the source's shape that lies under the piece.
    auto* source = As<TGeometryElement>(element);
    if (!source)
        return nullptr;
    const TDoubleCoord point = GetRefPoint();
    return source->GetSimpleGeometryByXY(point.X, point.Y);
}

bool TOverlayGeometryElement::HasPropertyByName(const QString& name)
{
    QString preName;
    const QString clear = GetClearPropertyName(name, preName);
    if (preName.isEmpty())
        return Inherited::HasPropertyByName(name);
    TElement* source = Source(preName);
    return source && source->HasPropertyByName(clear);
}

Value TOverlayGeometryElement::GetPropertyByName(const QString& name)
{
    QString preName;
    const QString clear = GetClearPropertyName(name, preName);
    if (preName.isEmpty())
        return Inherited::GetPropertyByName(name);
    TElement* source = Source(preName);
    // Without a source the value is an empty string, so a piece that only one layer covers can
    // still be asked for the properties of both.
    return source ? source->GetPropertyByName(clear) : Value(QString());
}

KIB_PUBLISH(TCreateOverlayAreas, "t_Overlay")
{
    p.Field("A1_Areas", &Self::FA1_Areas);
    p.Field("A1_Lines", &Self::FA1_Lines);
    p.Field("A2_Areas", &Self::FA2_Areas);
    p.Field("A2_Lines", &Self::FA2_Lines);
    p.Field("OneLayer", &Self::FOneLayer);
    p.Field("CreateEmpty", &Self::FCreateEmpty);
    p.Field("Comment", &Self::FComment);
    p.Computed("Lines", [](Self& tool) -> TEntity* { return tool.FLines; }).Public();
    p.Computed("Areas", [](Self& tool) -> TEntity* { return tool.FAreas; }).Public();
}

template <class T>
T* TCreateOverlayAreas::Replace(Ref<T>& field, Owned<T> made)
{
    // The element of the last run goes before the new one is adopted, so repeated runs do not pile
    // up trees in the tool.
    kib::Free(field.Get());
    field = static_cast<T*>(Adopt(std::move(made)));
    return field;
}

void TCreateOverlayAreas::DoIt()
{
    if (FComment.isEmpty())
        FComment = GetName().isEmpty() ? ClassName() : GetName();
    // The checks come before anything is rebuilt, so a refused run leaves the lines, areas and
    // output of an earlier one in place. With FOneLayer the A2 layer is not needed and not
    // checked.
    const auto complain = [&](const char* what) { ShowMessage(FComment + what); };
    if (IsMissing(FA1_Areas))
        return complain(": A1_Areas chybí nebo je prázdná!");
    if (IsMissing(FA1_Lines))
        return complain(": A1_Lines chybí nebo je prázdná!");
    if (!FOneLayer && IsMissing(FA2_Areas))
        return complain(":A2_Areas chybí nebo je prázdná!");
    if (!FOneLayer && IsMissing(FA2_Lines))
        return complain(":A2_Lines chybí nebo je prázdná!");

    const ProgressScope progress(*this, FComment, 0);
    LetMessagesRun();
    PrepareQTree();
    MakeNewAreas();
    MakeFinalAreas();
}

void TCreateOverlayAreas::PrepareQTree()
{
    SetProgressText("Kopírování linií");
    // Each layer stays a list of its own, because the joining works on lists that stand apart.
    std::vector<std::vector<TPolyLineElement*>> layers{LinesToCopy(FA1_Lines)};
    if (!FOneLayer)
        layers.push_back(LinesToCopy(FA2_Lines));

    // The lines are copied as they are joined: each polyline is made once, with its vertices.
    SetProgressText("... a spojení linií");
    const Owned<TClearLines> cleaner = New<TClearLines>();
    cleaner->FSelfTest = true;
    kib::Free(FLines.Get());
    FLines = AddNamed<TPolyLineString>("Lines");
    cleaner->AddJoinedCopies(layers, *FLines);

    SetProgressText("... příprava pracovních QTree ploch A1");
    Replace(FA1QT, Owned<TQTree>(QTreeOf(*FA1_Areas, "A1 QT")));
    if (!FOneLayer) {
        SetProgressText("... příprava pracovních QTree ploch A2");
        Replace(FA2QT, Owned<TQTree>(QTreeOf(*FA2_Areas, "A2 QT")));
    }
}

void TCreateOverlayAreas::MakeNewAreas()
{
    if (auto* lines = As<TRectEntity>(FLines.Get()))
        lines->Update();
    SetProgressText("... Čištění linií");
    const Owned<TClearNoValidLines> cleaner = New<TClearNoValidLines>();
    cleaner->FWithoutPrompt = true;
    cleaner->SetInput(FLines);
    cleaner->DoIt();

    SetProgressText("... Tvorba překryvných ploch");
    const Owned<TAreasFromClearLines> builder = New<TAreasFromClearLines>();
    // Only the areas are kept: the builder need not make the network's nodes.
    builder->SetKeepsNodes(false);
    builder->SetInput(FLines);
    builder->DoIt();
    Owned<TElement> built = builder->TakeOutput();
    kib::Free(FAreas.Get());
    // The type is tested while built still holds the result. If that is no entity, FAreas becomes
    // null and MakeFinalAreas ends with an empty collection.
    FAreas = As<TEntity>(built.Get()) ? As<TEntity>(Adopt(std::move(built))) : nullptr;
}

void TCreateOverlayAreas::MakeFinalAreas()
{
    SetProgressText(FOneLayer ? "Finalizace - hledání v překryvů ve vrstvě..."
                              : "Finalizace - hledání v překrývajících se vrstvách...");
    kib::Free(GetOutput());
    auto* output = AddNamed<TGeometryElementCollection>("OVERLAY");
    // The new collection is set before FAreas is tested, so a run that gets this far has an output
    // even when there are no areas.
    SetOutput(output);
    if (!FAreas)
        return;
    SetMaxProgress(FAreas->GetLastIndex());
    // The layers keep still while their pieces are looked up, one search for each piece; the trees stay
    // with the tool afterwards, when the layers may change, so they read rectangles anew from then on.
    const auto keepRectangles = [&](bool keep) {
        for (TQTree* tree : {FA1QT.Get(), FA2QT.Get()}) {
            if (tree)
                tree->SetKeepsRectangles(keep);
        }
    };
    keepRectangles(true);
    // The guard switches the trees back on every way out of the method, including an exception. A
    // tree can be null here, as FA2QT is not built for one layer.
    const auto readAnew = qScopeGuard([&] { keepRectangles(false); });
    if (FOneLayer) {
        MakePiecesOfOneLayer(*output);
        output->Update();
    } else {
        MakePiecesOfTwoLayers(*output);
    }
}

void TCreateOverlayAreas::MakePiecesOfTwoLayers(TGeometryList& output)
{
    const std::vector<TAreaElement*> areas = FAreas->ElementsOf<TAreaElement>();
    // The layers are searched piece by piece in the order of their places, so that the areas that one
    // search reads are still at hand for the next; the pieces are made in the order of the areas.
    std::vector<TDoubleCoord> points(areas.size());
    TDoubleRect extent = TDoubleRect::Empty();
    for (size_t i = 0; i < areas.size(); ++i) {
        points[i] = areas[i]->GetRefPoint();
        extent.Include(points[i]);
    }
    std::vector<std::pair<TRectEntity*, TRectEntity*>> found(areas.size());
    std::vector<TRectEntity*> hits;
    int searched = 0;
    // The results are stored under the area's own index, so the search order does not show in the
    // output. Progress follows the number of searches, because i jumps about.
    for (const size_t i : PlaceOrder(points, extent)) {
        if (searched++ % 50 == 0) {
            SetProgress(searched - 1);
            LetMessagesRun();
        }
        // Either search may find nothing, where only one layer covers the point. The hits vector
        // is declared outside the loop so that one buffer serves all the searches.
        found[i] = {FindEntryAt(*FA1QT, points[i], 0, hits), FindEntryAt(*FA2QT, points[i], 0, hits)};
    }
    // The output's rectangle is fitted to each piece as it is made, while the piece is at hand, as fitting
    // it to all of them afterwards would.
    output.SetByDoubleRect(TDoubleRect::Empty());
    for (size_t i = 0; i < areas.size(); ++i) {
        const auto [first, second] = found[i];
        // Ground that the lines enclose but neither layer covers makes a piece only with
        // FCreateEmpty. One source is enough otherwise, and the other then stays null.
        if (!first && !second && !FCreateEmpty)
            continue;
        auto* piece = output.Add<TOverlayGeometryElement>();
        piece->SetGeometry(areas[i]);
        piece->SetA1(first);
        piece->SetA2(second);
        output.UpdateRect(piece);
    }
}

// Makes a piece only where at least two areas of the layer overlap, so ground covered once or not
// at all is left out, whatever FCreateEmpty says.
void TCreateOverlayAreas::MakePiecesOfOneLayer(TEntity& output)
{
    int index = 0;
    for (TAreaElement* area : FAreas->ElementsOf<TAreaElement>()) {
        if (index++ % 50 == 0) {
            SetProgress(index - 1);
            LetMessagesRun();
        }
        const TDoubleCoord point = area->GetRefPoint();
        // The window only narrows the candidates; the hit test at the reference point decides.
        const TDoubleRect window = area->GetDoubleRect().Grown(1);
        TRectEntity* first = nullptr;
        TOverlayGeometryElement* piece = nullptr;
        for (TRectEntity* candidate : FA1QT->Find(window)) {
            // The first hit is just remembered, the second makes the piece, and later ones become
            // its elements: hits P, Q and R give A1 = P, A2 = Q and R inside the piece. A
            // candidate that comes up again is passed over by the comparisons with first and A2
            // and by Contains.
            if (candidate == first || !candidate->IsHitByXY(point.X, point.Y, 0))
                continue;
            if (!first) {
                first = candidate;
            } else if (!piece) {
                piece = output.Add<TOverlayGeometryElement>();
                piece->SetGeometry(area);
                piece->SetA1(first);
                piece->SetA2(candidate);
            } else if (candidate != piece->GetA2() && !piece->Contains(candidate)) {
                piece->AddElement(candidate);
            }
        }
    }
}

} // namespace kib
