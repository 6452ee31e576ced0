/*
 * Publishes, copies and stores the elements that add a look or a mark to a plain rectangle entity.
 * Each envelope starts from the inherited one, which brings the rectangle, and then receives the
 * fields of its own class. Texts also extend the stored record, where Load and Save have to agree
 * on the order.
 */
#include "draw/geometry/rect_elements.h"

#include "draw/geometry/published_types.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/date_time.h"

namespace kib {

KIB_PUBLISH(TText, "G_elems")
{
    p.Field("Text", &TText::FText);
    p.Field("Orientation", &TText::FOrientation);
    p.Field("Color", &TText::FColor);
    p.Field("FontName", &TText::FFontName);
    p.Field("FontStyle", &TText::FFontStyle);
    p.Field("Charset", &TText::FCharSet);
}

void TText::SetFont(const TFont& font)
{
    FFontName = font.Name;
    FColor = font.Color;
    FFontStyle = font.Style;
    FCharSet = font.Charset;
}

// Sets the height it already has, without calling the inherited method that would merge the
// children into the rectangle.
void TText::Update()
{
    SetHeight(GetMaxY() - GetMinY());
}

Owned<TElement> TText::CreateEnvelope()
{
    Owned<TElement> envelope = Inherited::CreateEnvelope();
    // The cast relies on the inherited call having made an element of this same class.
    auto& text = static_cast<TText&>(*envelope);
    text.FText = FText;
    text.FOrientation = FOrientation;
    text.SetFont({.Name = FFontName, .Color = FColor, .Style = FFontStyle, .Charset = FCharSet});
    text.SetHeight(GetHeight());
    return envelope;
}

void TText::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FText = reader.ReadString();
    FOrientation = reader.ReadFloat();
    // Comes after the inherited bounds, because SetHeight works on the rectangle they fill and
    // keeps the anchor in place.
    SetHeight(reader.ReadFloat());
}

void TText::Save(ValueWriter& writer)
{
    // Load reads these values in the same order: inherited part, text, orientation, height. The
    // font fields are not written here.
    Inherited::Save(writer);
    writer.WriteString(FText);
    writer.WriteFloat(FOrientation);
    writer.WriteFloat(GetHeight());
}

KIB_PUBLISH(TTextBlok, "G_elems") {}

KIB_PUBLISH(TDrawRectangle, "G_elems")
{
    p.Field("PenWidth", &Self::FPenWidth);
    p.Field("PenColor", &Self::FPenColor);
    p.Field("PenStyle", &Self::FPenStyle);
    p.Field("BrushColor", &Self::FBrushColor);
    p.Field("BrushStyle", &Self::FBrushStyle);
}

void TDrawRectangle::SetPen(const TPen& pen)
{
    FPenColor = pen.Color;
    FPenStyle = pen.Style;
}

void TDrawRectangle::SetBrush(const TBrush& brush)
{
    FBrushColor = brush.Color;
    FBrushStyle = brush.Style;
}

Owned<TElement> TDrawRectangle::CreateEnvelope()
{
    Owned<TElement> envelope = Inherited::CreateEnvelope();
    auto& rectangle = static_cast<TDrawRectangle&>(*envelope);
    // Copied separately, since SetPen does not touch the width.
    rectangle.FPenWidth = FPenWidth;
    rectangle.SetPen({.Color = FPenColor, .Style = FPenStyle});
    rectangle.SetBrush({FBrushColor, FBrushStyle});
    return envelope;
}

KIB_PUBLISH(TSelectedElement, "G_elems")
{
    p.Computed("SelectName", &Self::GetSelName);
}

KIB_PUBLISH(TPathRectInfoElement, "G_elems")
{
    p.Field("L", &Self::FL);
    p.Field("A", &Self::FA);
    p.Field("P", &Self::FP);
    p.Field("T", &Self::FT);
    p.Field("R", &Self::FR);
    p.Field("aTime", &Self::FaTime);
    p.Field("Path", &Self::FPath);
    p.Field("CheckSum", &Self::FCheckSum);
    p.Computed("aTimeString", &Self::GetaTimeString);
}

// The time, path and checksum keep their values.
void TPathRectInfoElement::Reset()
{
    GetRect()->Reset();
    FL = FA = FP = FT = FR = false;
}

QString TPathRectInfoElement::GetaTimeString() const
{
    return DateTimeToStr(FaTime);
}

} // namespace kib
