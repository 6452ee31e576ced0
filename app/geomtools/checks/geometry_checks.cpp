/*
 * Checks of one map element at a time: each CheckInput takes the current input, narrows it to the
 * shape it can measure, and answers true both when the shape passes and when there is nothing it
 * can check. On a fault it sets the state, place and error code, which GetErrorMsg then turns into
 * text. The angle, vertex distance and inside-point checks look at the shape alone. The overlay
 * and point distance checks compare it with the shapes fed before, so the order of input decides
 * which one of a pair is at fault. The point-to-line check compares with a tree of lines that it
 * builds when first needed.
 */
#include "app/geomtools/checks/geometry_checks.h"

#include "app/geomtools/checks/property_checks.h"
#include "draw/geometry/angles.h"
#include "draw/geometry/segments.h"
#include "draw/interpret/interpret_layer.h"
#include "geo/kavon/elements.h"
#include "geo/network/join_lines.h"
#include "geo/network/node_tree.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {

namespace {

// Null when the input is no TGeometryElement or its geometry is of another kind, so callers test
// the result before use.
template <class Shape>
Shape* CheckedShape(TElement* input)
{
    auto* carrier = As<TGeometryElement>(input);
    return carrier ? As<Shape>(carrier->GetGeometry()) : nullptr;
}

// Without a positive error code the message is empty, whatever text the caller has put together.
QString ValueText(int error, const QString& text)
{
    return error > 0 ? text : QString();
}

} // namespace

KIB_PUBLISH(TCheckPolyAngle, "T_Chk") {}

QString TCheckPolyAngle::GetErrorMsg()
{
    return ValueText(FError, "Hodnota:" + FloatToStr(FValue) + " sour:" + PositionText());
}

// Tests the angle at each vertex that has two neighbours and files an error for each one out of
// range, or just the first when FFullCheck is off. Fewer than three vertices form no angle and
// pass.
bool TCheckPolyAngle::CheckRing(const Path& vertices, bool closed)
{
    const int count = int(vertices.size());
    if (count < 3)
        return true;
    bool passes = true;
    // A line has no angle at its ends. A ring is stored without repeating its first vertex, which comes last.
    const int last = closed ? count + 1 : count - 1;
    // With four vertices a ring runs steps 1 to 4, visiting vertices 1, 2, 3 and 0; an open line
    // runs steps 1 and 2 and leaves out both ends.
    for (int step = 1; step < last; ++step) {
        const int at = step % count;
        // Adding count before the remainder keeps the index from going below zero: at vertex 0 of
        // four it gives 3, the last vertex.
        const TDoubleCoord before = vertices[(at + count - 1) % count];
        const TDoubleCoord after = vertices[(at + 1) % count];
        FValue = Uhel2Usecek(before, vertices[at], after);
        FState = ValueState();
        if (FState <= 0)
            continue;
        FX = vertices[at].X;
        FY = vertices[at].Y;
        passes = false;
        // The state is part of the code, so a state of 2 is reported as 5002.
        FError = 5000 + FState;
        AddErrorElement();
        if (!FFullCheck)
            break;
    }
    return passes;
}

bool TCheckPolyAngle::CheckInput()
{
    if (!RangeIsSound())
        return true;
    auto* shape = Examines(CheckedShape<TPolyElement>(GetInput()), "linie ani plochy");
    if (!shape)
        return true;
    bool passes = true;
    auto* area = As<TAreaElement>(shape);
    // A shape that is no area is taken as an open line; the rings of an area, outer ones and holes
    // alike, are closed.
    if (!area)
        return CheckRing(shape->Coords(), false);
    for (TAreaElement* part : area->Parts()) {
        // CheckRing stands before passes so that it runs even after an earlier ring has failed.
        // The other way round, && would skip the remaining rings. With FFullCheck off, each ring
        // can therefore still file one error.
        passes = CheckRing(part->Coords(), true) && passes;
        for (TAreaElement* hole : part->Holes())
            passes = CheckRing(hole->Coords(), true) && passes;
    }
    return passes;
}

KIB_PUBLISH(TCheckPolyDistance, "T_Chk") {}

QString TCheckPolyDistance::GetErrorMsg()
{
    return ValueText(FError, "Hodnota: " + FloatToStr(FValue) + " sour:" + PositionText());
}

// Measures each pair of consecutive vertices against the range and places the error at the first
// vertex of the pair.
bool TCheckPolyDistance::CheckInput()
{
    if (!RangeIsSound())
        return true;
    auto* shape = Examines(CheckedShape<TPolyElement>(GetInput()), "linie ani plochy");
    if (!shape)
        return true;
    const Path vertices = shape->Coords();
    bool passes = true;
    // Comparing i + 1 with the size, rather than i with the size less one, keeps an empty path
    // from wrapping the unsigned size round.
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        FValue = Distance(vertices[i], vertices[i + 1]);
        FState = ValueState();
        if (FState <= 0)
            continue;
        FX = vertices[i].X;
        FY = vertices[i].Y;
        FError = 5010 + FState;
        AddErrorElement();
        passes = false;
        if (!FFullCheck)
            return false;
    }
    return passes;
}

KIB_PUBLISH(TCheckPolyLineOverlay, "T_Chk")
{
    p.Field("Tolerance", &Self::FTolerance);
    p.Computed("QTree", &Self::GetQTree);
}

QString TCheckPolyLineOverlay::GetErrorMsg()
{
    return ValueText(FError, " sour:" + PositionText());
}

// Holds the line against those fed before it. The first line finds no tree and passes; of two
// lines that overlap, the later one is reported.
bool TCheckPolyLineOverlay::CheckInput()
{
    FError = 0;
    // A border of one vertex runs along nothing, and no comparison of it would find its line: it is not looked at.
    auto* line = Examines(CheckedShape<TPolyLineElement>(GetInput()), "linie");
    if (!line)
        return true;
    bool passes = true;
    if (FQTree) {
        const Owned<TLinComparator> comparator = New<TLinComparator>();
        comparator->SetInput(line);
        // A line that only crosses or meets an earlier one runs along none: it is no overlap.
        comparator->FCrossings = false;
        comparator->FQTree = FQTree.Get();
        comparator->FTolerance = FTolerance;
        comparator->DoIt();
        // The comparator's output is taken over here and freed with this block.
        const Owned<TLinesAbscEntity> result = OwnedAs<TLinesAbscEntity>(comparator->TakeOutput());
        // The state follows from what the comparator gives back: 3 when no line comes out, 2 when
        // the first line is another object than the input, 1 when it is the input but changed, 0
        // when it is untouched. The codes are thus 5021 to 5023.
        if (!result || result->NoElements())
            FState = 3;
        else if (result->GetLine(0) != line)
            FState = 2;
        else
            FState = result->IsChanged() ? 1 : 0;
        if (FState >= 1) {
            FX = line->GetRefX();
            FY = line->GetRefY();
            FError = 5020 + FState;
            passes = false;
        }
    }
    // The line joins the tree only after its comparison, or it would be found as its own overlap.
    // A line that failed is added too, so later ones are held against it as well.
    if (!FQTree)
        FQTree = Add<TQTreeTopLin>();
    FQTree->Add(line);
    return passes;
}

KIB_PUBLISH(TCheckAreaPointInside, "T_Chk") {}

QString TCheckAreaPointInside::GetErrorMsg()
{
    return ValueText(FError, " X: " + FloatToStr(FX) + " Y: " + FloatToStr(FY));
}

// Tests whether the area's own reference point lies inside it; the place of the error is that
// point.
bool TCheckAreaPointInside::CheckInput()
{
    FState = 0;
    auto* area = Examines(CheckedShape<TAreaElement>(GetInput()), "plochy");
    if (!area)
        return true;
    FX = area->GetRefX();
    FY = area->GetRefY();
    if (area->XYIsInside(FX, FY))
        return true;
    FState = 1;
    FError = 6001;
    AddErrorElement();
    return false;
}

KIB_PUBLISH(TCheckPointPointDistance, "T_Chk")
{
    p.Field("Tolerance", &Self::FTolerance);
    p.Computed("QTree", &Self::GetQTree);
}

QString TCheckPointPointDistance::GetErrorMsg()
{
    return ValueText(FError, " sour:" + PositionText());
}

// Reports a point or text whose reference point lies nearer than FTolerance to one fed before.
// With a tolerance of 0.5, a distance of 0.3 fails and exactly 0.5 passes.
bool TCheckPointPointDistance::CheckInput()
{
    FError = 0;
    if (!AboveNought(FTolerance, "Tolerance"))
        return true;
    TGeometry* shape = CheckedShape<TGeometry>(GetInput());
    if (!Examines(Is<TPointElement>(shape) || Is<TTextElement>(shape) ? shape : nullptr, "body ani texty"))
        return true;
    bool passes = true;
    const TDoubleCoord at = shape->GetRefPoint();
    // A point checked again, as a script may feed it after a run over its layer, is held already: it meets
    // itself at no distance, which is no neighbour.
    bool held = false;
    if (FQTree) {
        FState = 0;
        // The grown rectangle only narrows the search. With a tolerance of 0.5, a point 0.4 away
        // along both axes can be found, but its distance of about 0.57 clears it.
        for (TRectEntity* other : FQTree->Find(shape->GetDoubleRect().Grown(FTolerance))) {
            if (other == shape) {
                held = true;
                continue;
            }
            // After the first near neighbour no more distances are taken, so FValue keeps the one
            // that failed. The loop still goes on, since the shape itself may come later and must
            // set held.
            if (FState == 0) {
                FValue = Distance(at, other->GetRefPoint());
                FState = FValue < FTolerance ? 1 : 0;
            }
        }
        if (FState >= 1) {
            FX = at.X;
            FY = at.Y;
            FError = 6021;
            AddErrorElement();
            passes = false;
        }
    }
    if (!FQTree)
        FQTree = Add<TRectEntityQTree>();
    // Adding a held shape again would put it into the tree twice.
    if (!held)
        FQTree->Add(shape);
    return passes;
}

// Drops the points of the earlier run, so that they don't count as neighbours in the new one. The
// field is emptied before the tree is freed, and CheckInput makes a new tree at the next point.
void TCheckPointPointDistance::StartLayerRun()
{
    Inherited::StartLayerRun();
    FreeElement(std::exchange(FQTree, nullptr));
}

KIB_PUBLISH(TCheckPointLineDistance, "T_Chk")
{
    p.Field("Tolerance", &Self::FTolerance);
    p.Field("InTolerance", &Self::FInTolerance);
    p.Field("Lines", &Self::FLines).NotStored();
    PublishFilterProperties(p);
    p.Computed("QTree", &Self::GetQTree);
}

// Makes the filter at the first request. CheckInput reads FFilter directly, so a check whose
// filter nobody asked for runs without one.
TIntegerPropertyFilter* TCheckPointLineDistance::GetFilter()
{
    if (!FFilter)
        FFilter = Add<TIntegerPropertyFilter>();
    return FFilter;
}

QString TCheckPointLineDistance::GetErrorMsg()
{
    return ValueText(FError, " sour:" + PositionText());
}

namespace {

/// The line layer of the map that shows the point: the first of type LIN, or else the last layer.
TInterpretLayer* LineLayerOfMap(TElement& point)
{
    // Climbs from the point to its collection, its layer and the entity that holds the layers; if
    // one of these is missing there is no line layer.
    auto* points = point.FindOwnerClass<TPointCollection>();
    auto* layer = points ? points->FindOwnerClass<TInterpretLayer>() : nullptr;
    auto* map = layer ? layer->FindOwnerClass<TRectEntity>() : nullptr;
    if (!map)
        return nullptr;
    const std::vector<TInterpretLayer*> layers = map->ElementsOf<TInterpretLayer>();
    for (TInterpretLayer* candidate : layers) {
        if (candidate->FLayerType == "LIN")
            return candidate;
    }
    return layers.empty() ? nullptr : layers.back();
}

} // namespace

// Frees the line tree, so that the next point that needs it has it built again from the lines as
// they are then.
void TCheckPointLineDistance::StartLayerRun()
{
    Inherited::StartLayerRun();
    FreeElement(std::exchange(FQTree, nullptr));
}

void TCheckPointLineDistance::AddLines(const TEntity& lines)
{
    // A line without a shape is one that no point can be held against: the run tells it beside its count.
    lines.ForEach<TKavonLineElement>([&](TKavonLineElement& element) {
        if (HasShape(element))
            FQTree->Add(element.GetGeometry());
    });
}

// Lines given in FLines take precedence over the map's own line layer.
void TCheckPointLineDistance::BuildQTree()
{
    if (FLines) {
        FQTree = Add<TQTreeTopLin>();
        AddLines(*FLines);
        return;
    }
    TInterpretLayer* layer = LineLayerOfMap(*GetInput());
    // FQTree stays null here, and CheckInput then passes the point. A layer without lines differs:
    // it leaves an empty tree, in which no point finds a line.
    if (!layer)
        return;
    FQTree = Add<TQTreeTopLin>();
    layer->ForEach<TPolyLineCollection>([&](TPolyLineCollection& lines) { AddLines(lines); });
}

bool TCheckPointLineDistance::CheckInput()
{
    FError = 0;
    if (!AboveNought(FTolerance, "Tolerance"))
        return true;
    auto* point = Examines(As<TKavonPointElement>(GetInput()), "značky");
    // A symbol without a shape lies nowhere near a line or away from one: it is told apart.
    if (!point || !HasShape(*point))
        return true;
    // A filter without values lets every point through; one with values exempts the points it
    // doesn't match, before a tree is built for them.
    if (FFilter && FFilter->HasValues()) {
        FFilter->SetInput(point);
        FFilter->DoIt();
        if (!FFilter->FResult)
            return true;
    }
    if (!FQTree)
        BuildQTree();
    if (!FQTree)
        return true;
    const TDoubleCoord at = point->GetGeometry()->GetRefPoint();
    bool hit = false;
    for (TRectEntity* line : FQTree->Find(TDoubleRect::Spanning(at, at).Grown(FTolerance))) {
        if (line->IsHitByXY(at.X, at.Y, FTolerance)) {
            hit = true;
            break;
        }
    }
    // FInTolerance says which result is wanted. When true, a point with no line within FTolerance
    // fails; when false, a point that has one fails.
    FState = hit != FInTolerance ? 1 : 0;
    if (FState <= 0)
        return true;
    FX = at.X;
    FY = at.Y;
    FError = 6021;
    AddErrorElement();
    return false;
}

} // namespace kib
