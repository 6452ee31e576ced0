/*
 * Draws the line or ring under edit in exclusive-or over the map, so that a second drawing takes
 * it away again. XORDraw toggles the picture and keeps feedbackShown_ in step with the screen, and
 * ShowFeedback and HideFeedback go by that flag. Code that moves vertices or markers must
 * therefore hide the feedback first, or go through ChangeShownPart, while the old shape can still
 * be drawn over. The circle for the reach of snapping is toggled apart from this, with a centre
 * and radius of its own.
 */
#include "app/editors/lines/poly_editor.h"

#include "draw/geometry/segments.h"
#include "platform/canvas/canvas.h"
#include "platform/core/numbers.h"

#include <numbers>

namespace kib {

namespace {

// Half sizes of the markers, and the distance of a length from its segment, in pixels.
constexpr double kVertexMarker = 3;
constexpr double kActualMarker = 2;
constexpr double kEndMarker = 5;
constexpr double kLengthOffset = 14;

Owned<TBGIText> NewLengthText()
{
    Owned<TBGIText> text = New<TBGIText>();
    text->FBarva = 13;
    text->FZnacka = 1;
    text->FFont = 5;
    text->FVyska = 9;
    text->FKoefSirky = 0.6;
    text->FCodePage = cpLatin2;
    return text;
}

} // namespace

void TPolyElementEditor::XORDraw()
{
    // With no vertex or no usable pen nothing is drawn, and the flag falls to false whatever it
    // was.
    const bool drawn = VertexCount() > 0 && UseXorPen(GetDevice(), FColor);
    feedbackShown_ = drawn && !feedbackShown_;
    if (!drawn)
        return;
    DrawFeedback();
    PostMsgToOwners(tm_RePaint);
}

void TPolyElementEditor::ShowFeedback()
{
    ShowMark(feedbackShown_, true);
}

void TPolyElementEditor::HideFeedback()
{
    ShowMark(feedbackShown_, false);
}

void TPolyElementEditor::ChangeShownPart(const std::function<void()>& drawPart,
                                         const std::function<void()>& change)
{
    const bool shown = feedbackShown_ && UseXorPen(GetDevice(), FColor);
    if (shown)
        drawPart();
    change();
    // The change may have used the device's pen, so the pen is set up again before the second
    // drawing.
    if (!shown || !UseXorPen(GetDevice(), FColor))
        return;
    drawPart();
    PostMsgToOwners(tm_RePaint);
}

void TPolyElementEditor::On_tm_Review(TZarnoMessage&, bool&)
{
    // The repaint has wiped the circle, so its place is forgotten without drawing there;
    // exclusive-or would put it back.
    snapCenter_ = {};
    DrawMarkAfterReview(feedbackShown_);
}

void TPolyElementEditor::EndFlashTool()
{
    ReviewAfterFlash(feedbackShown_);
    Inherited::EndFlashTool();
}

void TPolyElementEditor::DrawFeedback()
{
    GetDevice()->GetPen()->Width = 3;
    if (VertexCount() > 1)
        GetDevice()->Polyline(GetPolyElement());
}

void TPolyElementEditor::DrawAsLine()
{
    const Path points = GetPolyElement()->Coords();
    if (points.size() > 1)
        GetDevice()->Polyline(GetPolyElement());
    for (size_t i = 1; i < points.size() && !LineEditorNoLengths; ++i)
        DrawLength(points[i - 1], points[i]);
    DrawMarkers();
}

void TPolyElementEditor::DrawAsShape(TBrushStyle fill)
{
    GetDevice()->SetBrush({FColor, fill});
    // Two vertices enclose nothing and are joined by a plain line; a single one shows by its
    // markers alone.
    if (VertexCount() > 2)
        GetDevice()->Polygon(GetPolyElement());
    else if (VertexCount() == 2)
        GetDevice()->Polyline(GetPolyElement());
    DrawMarkers();
}

void TPolyElementEditor::DrawMarkers()
{
    const Path points = GetPolyElement()->Coords();
    for (const TDoubleCoord point : points)
        DrawRect(point, ModelLength(kVertexMarker));
    if (FActualCrdIndex >= 0 && FActualCrdIndex < VertexCount())
        DrawRect(points[FActualCrdIndex], ModelLength(kActualMarker));

    // Needs at least one vertex, which XORDraw has checked before it calls DrawFeedback.
    const TDoubleCoord end = points[ActiveEnd()];
    DrawRect(end, ModelLength(kEndMarker));
    if (!FCloseEnds)
        return;
    const double reach = 2 * ModelLength(kEndMarker);
    // The two passes draw the diagonals of a cross over the end, each reaching twice the end
    // marker's half size to either side.
    for (const double rise : {reach, -reach}) {
        GetDevice()->MoveTo(end.X - reach, end.Y - rise);
        GetDevice()->LineTo(end.X + reach, end.Y + rise);
    }
}

void TPolyElementEditor::DrawRect(TDoubleCoord center, double halfSize)
{
    GetDevice()->MoveTo(center.X + halfSize, center.Y + halfSize);
    for (const TDoubleCoord corner : {TDoubleCoord{-1, 1}, {-1, -1}, {1, -1}, {1, 1}})
        GetDevice()->LineTo(center.X + corner.X * halfSize, center.Y + corner.Y * halfSize);
}

/// Beside the middle of the segment, readable from the left, and only where it fits.
void TPolyElementEditor::DrawLength(TDoubleCoord from, TDoubleCoord to)
{
    if (!lengthFont_) {
        lengthText_ = NewLengthText();
        lengthFont_ = New<TBGIFont>();
        lengthFont_->SetTextInfo(lengthText_);
    }
    lengthFont_->SetDevice(GetDevice());
    const double length = Distance(from, to);
    const QString text = FormatFloat(u"0.#", length);
    const double width = lengthFont_->SirkaTextu(text);
    if (length <= width)
        return;

    const TDoubleCoord step = to - from;
    // The arctangent stays within a quarter turn either way, so a segment from (0,0) to (-10,-10)
    // gets the same 45° as its reverse and the text is not upside down. A vertical step would
    // divide by zero and gets its angle directly.
    const double angle = step.X == 0 ? -std::numbers::pi / 2 : std::atan(step.Y / step.X);
    const TDoubleCoord along{std::cos(angle), std::sin(angle)};
    const TDoubleCoord below{along.Y, -along.X};
    lengthText_->FSmer = angle;
    // For a segment from (0,0) to (100,0) and a text 20 wide, the text starts at X = 40, offset
    // below the line.
    lengthText_->SetStartPoint((from + to) * 0.5 + below * ModelLength(kLengthOffset) - along * (width / 2));
    lengthFont_->PisTextFinal(text);
}

void TPolyElementEditor::SnapDraw(TPoint center)
{
    if (center == snapCenter_ || !UseXorPen(GetDevice(), FColor, 1, TPenStyle::psDot))
        return;
    // Measured only when the circle appears, because erasing it needs the very radius that it was
    // drawn with.
    if (snapCenter_.isNull() && FSnapTool)
        snapRadius_ = GetDevice()->GetProjection()->GetPageLength(FSnapTool->FSnapDistance);
    // The old centre comes first and is erased, then the new one is drawn; a null centre is
    // skipped on either side.
    for (const TPoint at : {std::exchange(snapCenter_, center), center}) {
        if (!at.isNull()) {
            GetDevice()->GetHandle()->Ellipse(at.x() - snapRadius_, at.y() - snapRadius_,
                                              at.x() + snapRadius_, at.y() + snapRadius_);
        }
    }
}

} // namespace kib
