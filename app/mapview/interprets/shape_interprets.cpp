/*
 * Draws lines, areas and network nodes in plain colours or, for one of the area interprets, with a
 * symbol library. ShapeInterpret::QProcessBefore checks the device, the class and the overlap with
 * the view, and the Process methods rely on it when they cast without a test. The node interprets
 * share DrawNode for a triangle with a label and differ in the text, the colour and what they add
 * around it.
 */
#include "app/mapview/interprets/shape_interprets.h"

#include "app/mapview/interprets/marks.h"
#include "draw/symbol/symbol_pen.h"
#include "geo/network/node.h"
#include "geo/space/area_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"

namespace kib {
namespace {

void SetLabelFont(TDevice& device, int size)
{
    // Starts from a fresh font, so nothing but the size is carried into the label.
    TFont font;
    font.SetSize(size);
    device.SetFont(font);
}

/// An area's ring keeps its ground on the left.
bool HasLeftArea(const TNodeBranch& branch)
{
    // The border must hold the line in the branch's own direction; the same line taken the other
    // way does not count. A branch without a line has no area, and owners that are not polyline
    // areas are passed over.
    return branch.FLine && std::ranges::any_of(branch.FLine->Owners(), [&](TEntity* owner) {
               const auto* area = As<TPolyLineAreaElement>(owner);
               return area &&
                      std::ranges::count(area->Borders(), OrientedLine{branch.FLine, branch.FOrigin}) > 0;
           });
}

} // namespace

KIB_PUBLISH(TPolyLineElementInterpret, "i_Geometry")
{
    p.Field("Color", &Self::FColor);
    p.Field("LinePoints", &Self::FLinePoints);
}

KIB_PUBLISH(TAreaElementInterpret, "i_Area")
{
    p.Field("Color", &Self::FColor);
    p.Field("MultiColor", &Self::FMultiColor);
}

KIB_PUBLISH(TAreaElementInterpretX, "i_Area")
{
    PublishSettings(p);
}

KIB_PUBLISH(TAreaAsLineInterpret, "i_Area") {}
KIB_PUBLISH(TNodeInterpret, "i_Node") {}
KIB_PUBLISH(TNodeInterpretEx, "i_Node") {}
KIB_PUBLISH(TNodeInterpretAnal, "i_Node") {}

bool ShapeInterpret::QProcessBefore(TElement* element)
{
    // The order is needed: IsItsClass has to approve the element before the cast to TRectEntity.
    return GetDevice() && IsItsClass(element) &&
           static_cast<TRectEntity*>(element)->GetDoubleRect().Overlaps(FRect);
}

bool TPolyLineElementInterpret::IsItsClass(TElement* element)
{
    return Is<TPolyLineElement>(element);
}

void TPolyLineElementInterpret::Process(TElement* element)
{
    const Path vertices = static_cast<TPolyLineElement*>(element)->Coords();
    GetDevice()->SetPen({.Color = FColor});
    DrawPolyline(*GetDevice(), vertices);
    // Marked after the line, so that the points lie on top of it.
    if (FLinePoints)
        MarkVertices(*GetDevice(), vertices, clRed);
}

bool TAreaElementInterpret::IsItsClass(TElement* element)
{
    return Is<TAreaElement>(element);
}

bool TAreaElementInterpret::QProcessBefore(TElement* element)
{
    // The shared test goes first because IsWorthDrawing needs a device and a real area.
    return ShapeInterpret::QProcessBefore(element) &&
           IsWorthDrawing(*static_cast<TAreaElement*>(element), *GetDevice());
}

void TAreaElementInterpret::Process(TElement* element)
{
    // A model length, so the cross grows with the map.
    constexpr double kArm = 5;
    TDevice& device = *GetDevice();
    // Chosen by the whole element, so the parts of a multi-area share FMultiColor.
    device.SetBrush({.Color = Is<TMultiAreaElement>(element) ? FMultiColor : FColor});
    for (TAreaElement* part : static_cast<TAreaElement*>(element)->Parts()) {
        // Set again for each part, or the red pen of the previous cross would outline this one.
        device.SetPen({});
        device.PolyPolygon(part);
        device.SetPen({.Color = clRed});
        DrawCross(device, part->GetRefPoint(), kArm);
    }
}

void TAreaAsLineInterpret::Process(TElement* element)
{
    GetDevice()->SetBrush({.Style = TBrushStyle::bsClear});
    GetDevice()->SetPen({.Color = FColor});
    for (TAreaElement* part : static_cast<TAreaElement*>(element)->Parts())
        GetDevice()->PolyPolygon(part);
}

void TAreaElementInterpretX::Reset(TDevice* device)
{
    Inherited::Reset(device);
    OpenLibrary();
}

void TAreaElementInterpretX::Close()
{
    // Process paints nothing while this is null, so no area is painted between Close and the
    // library being opened again.
    PlosneZnacky = nullptr;
    Inherited::Close();
}

void TAreaElementInterpretX::Process(TElement* element)
{
    constexpr int kColorCode = 255;
    if (PlosneZnacky)
        PaintArea(*GetDevice(), *static_cast<TAreaElement*>(element), LookOf(kColorCode, 1, FColor),
                  *PlosneZnacky, FRect);
}

bool TNodeInterpret::IsItsClass(TElement* element)
{
    return Is<TNode>(element);
}

void TNodeInterpret::DrawNode(const TNode& node, const TPen& pen, const QString& label, int fontSize,
                              int offset)
{
    TDevice& device = *GetDevice();
    const TDoubleCoord at = node.GetPosition();
    // Five pixels as a model length, so the triangle keeps its size on the screen at any scale.
    const double d = device.GetProjection()->GetModelLength(5);
    const TDoubleCoord first{at.X - d, at.Y - d};
    device.SetPen(pen);
    DrawPolyline(device, Path{first, {at.X, at.Y + d}, {at.X + d, at.Y - d}, first});

    const double shift = device.GetProjection()->GetModelLength(offset);
    // The shift is added after TransformIn, so the label stays to the upper right of the node on
    // the page in a rotated view too.
    const TDoubleCoord corner = device.TransformIn(at) + TDoubleCoord{shift, shift};
    SetLabelFont(device, fontSize);
    device.TextOut(corner.X, corner.Y, label);
}

void TNodeInterpret::Process(TElement* element)
{
    const auto& node = static_cast<TNode&>(*element);
    DrawNode(node, {clRed, 3}, QString::number(node.GetBranchCount()), 8);
}

void TNodeInterpretEx::Process(TElement* element)
{
    const auto& node = static_cast<TNode&>(*element);
    // The node's name carries its status as a number. A node named 2 with four branches is lime
    // and labelled " 4 *"; 0 is red, 3 is fuchsia with an exclamation mark, and other numbers are
    // lime without a mark.
    const int status = StrToLongInt(node.GetName());
    const TColor color = status == 0 ? clRed : status == 3 ? clFuchsia : clLime;
    const char* mark = status == 2 ? " *" : status == 3 ? " !" : "";
    DrawNode(node, {color, 3}, " " + QString::number(node.GetBranchCount()) + mark, 10);
}

void TNodeInterpretAnal::Process(TElement* element)
{
    const auto& node = static_cast<TNode&>(*element);
    DrawNode(node, {.Color = clRed}, QString::number(node.FIndex), 8, 10);

    TDevice& device = *GetDevice();
    // Must follow DrawNode, which has set its own font of size 8.
    SetLabelFont(device, 10);
    const double distance = device.GetProjection()->GetModelLength(50);
    int number = 0;
    for (const TNodeBranch* branch : node.Branches()) {
        const TDoubleCoord at = node.GetPosition() + UnitVector(branch->GetAngle()) * distance;
        // The label holds the branch's number from zero, N or R by FOrigin, and 1 if an area lies
        // on its left: "0N1" is a first branch with FOrigin set and such an area. It stands 50
        // pixels from the node, in the branch's direction.
        WriteCentered(device, device.TransformIn(at),
                      QString::number(number++) + (branch->FOrigin ? "N" : "R") +
                          (HasLeftArea(*branch) ? "1" : "0"));
    }
}

} // namespace kib
