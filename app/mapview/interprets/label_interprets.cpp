/*
 * Writes texts on the map for the elements handed to it. Two of the interprets build their text
 * from the element's properties: one makes a single line and sets it at a point or on the parts of
 * a multi-area, the other fills a child template of paragraphs and writes it downwards. The third
 * draws annotation elements through shared text and font objects. Numbers from properties pass
 * through NumberIn, so an unreadable one means no label instead of a label at zero. Heights on
 * paper become model lengths through PaperScale and then pixels.
 */
#include "app/mapview/interprets/label_interprets.h"

#include "app/mapview/elements/annotations.h"
#include "app/mapview/interprets/exact_class.h"
#include "app/mapview/interprets/marks.h"
#include "draw/geometry/palette.h"
#include "draw/symbol/symbol_pen.h"
#include "geo/space/area_element.h"
#include "geo/space/geometry_element.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

/// Nothing for a property that is missing or holds no number.
std::optional<double> NumberIn(TElement& element, const QString& property)
{
    const Value value = element.GetPropertyByName(property);
    // Text is tested before the conversion, so "12" gives 12 while "n/a" gives nothing.
    if (value.IsNone() || (value.GetType() == Value::Type::Text && !StringIsFloat(value.ToText())))
        return std::nullopt;
    return value.ToFloat();
}

std::optional<TDoubleCoord> PointIn(TElement& element, const QString& propertyX, const QString& propertyY)
{
    const auto x = NumberIn(element, propertyX);
    const auto y = NumberIn(element, propertyY);
    // Half a position counts as none: an element with a readable X but no Y gets no place.
    return x && y ? std::optional(TDoubleCoord{*x, *y}) : std::nullopt;
}

/// Model units to a metre of paper.
double PaperScale(const TDevice& device, bool absolute)
{
    // A paper height times this is a model length: 0.005 at a scale of 1000 is 5 model units.
    return absolute ? device.GetProjection()->GetScale() : device.GetProjection()->GetVirtualScale();
}

QString Unquoted(QStringView item)
{
    // The closing quote is optional and a doubled quote stands for one: 'it''s' gives it's, and
    // 'abc without its end gives abc. The size test keeps a lone quote from being taken as both
    // ends; it gives an empty text.
    return item.mid(1, item.size() - (item.size() > 1 && item.endsWith(u'\'') ? 2 : 1))
        .toString()
        .replace("''", "'");
}

/// The pieces of one line, with the variable ones filled in.
QStringList PiecesOf(const TParagraph& paragraph, TElement& element)
{
    QStringList pieces = {paragraph.FText};
    for (TFormatedText* text : paragraph.ElementsOf<TFormatedText>()) {
        // The value is written into the template itself, which the drawn elements share, so it has
        // to be filled anew for the next element.
        if (Is<TVariableText>(text))
            text->FText = element.GetPropertyStringByName(text->GetName());
        pieces << text->FText;
    }
    // A null QString equals an empty one, so this drops empty pieces too. A line without text
    // yields an empty list.
    pieces.removeAll(QString());
    return pieces;
}

} // namespace

KIB_PUBLISH(TGeneralTextInterpret, "I_gtext")
{
    p.Field("PropText", &Self::FPropText);
    p.Field("PropFont", &Self::FPropFont);
    p.Field("ValFont", &Self::FValFont);
    p.Field("AbsSize", &Self::FAbsSize);
    p.Field("DontCenter", &Self::FDontCenter);
}

KIB_PUBLISH(TGeneralFormatedTextBlockInterpret, "I_gtext")
{
    p.Property("TextBlock", &Self::GetTextBlock, &Self::SetTextBlock).NotStored();
    p.Field("AbsSize", &Self::FAbsSize);
}

KIB_PUBLISH(TGeometryTextAnnotationInterpret, "i_Annotation") {}

QString TGeneralTextInterpret::LabelOf(TElement& element) const
{
    QString label;
    if (FPropText.isEmpty())
        return label;
    // The split comes before quotes are looked at, so a quoted text must not contain a comma. With
    // Name being Oak, the setting Name,'m' gives "Oak m " with the blank at the end.
    for (const QStringView piece : QStringView(FPropText).split(u',')) {
        const QStringView item = TrimBlanks(piece);
        label +=
            (item.startsWith(u'\'') ? Unquoted(item) : element.GetPropertyStringByName(item.toString())) +
            ' ';
    }
    return label;
}

bool TGeneralTextInterpret::ChooseFont(TElement& element)
{
    TDevice& device = *GetDevice();
    // Without a font to replace, the label is still written, with the device left as it is.
    if (!device.GetFont())
        return true;
    // A property name, once set, wins over the fixed value. If that property has no number, there
    // is no fallback to the fixed value and the element stays without a label.
    const auto height = FPropHeight.isEmpty() ? FValHeight : NumberIn(element, FPropHeight);
    const auto color = FPropColor.isEmpty() ? FColor : NumberIn(element, FPropColor);
    if (!color || !height || *height <= 0)
        return false;

    const int pixels = device.GetProjection()->GetPageLengthVert1(*height * PaperScale(device, FAbsSize));
    TFont font{FPropFont.isEmpty() ? FValFont : element.GetPropertyStringByName(FPropFont), -pixels,
               TColor(RoundToEven(*color))};
    // The height is in the device's own pixels, on a printer's sheet as well.
    font.PixelsPerInch = device.GetFont()->PixelsPerInch;
    font.Style.Set(TFontStyle::fsBold);
    device.SetFont(font);
    // A height that comes to zero pixels suppresses the label, though the font has been set by
    // then.
    return pixels > 0;
}

std::vector<TDoubleCoord> TGeneralTextInterpret::PlacesOf(TElement& element) const
{
    std::vector<TDoubleCoord> places;
    // A multi-area is labelled at its parts' reference points and never falls back to the X and Y
    // properties, even if it has no parts.
    if (auto* area = Is<TGeometryElement>(&element) ? GeometryOf<TMultiAreaElement>(&element) : nullptr)
        std::ranges::transform(area->Parts(), std::back_inserter(places), &TAreaElement::GetRefPoint);
    else if (const auto place = PointIn(element, FPropX, FPropY))
        places.push_back(*place);
    return places;
}

double TGeneralTextInterpret::Reach() const
{
    constexpr int kLongestLabel = 100;
    // A fixed height bounds the label at 100 characters as wide as they are high: 0.003 at a scale
    // of 1000 reaches 300 model units. A height read from the elements is not known here, so the
    // distance is left practically unlimited.
    return FPropHeight.isEmpty() ? kLongestLabel * FValHeight * PaperScale(*GetDevice(), FAbsSize)
                                 : TDoubleRect::kFar;
}

void TGeneralTextInterpret::Process(TElement* element)
{
    if (!GetDevice())
        return;
    TDevice& device = *GetDevice();
    for (const TDoubleCoord place : PlacesOf(*element)) {
        // The view test works on the model point, before TransformIn, and comes first because
        // ChooseFont reads properties and changes the device's font.
        if (!FRect.Grown(Reach()).Contains(place) || !ChooseFont(*element))
            continue;
        const TDoubleCoord at = device.TransformIn(place);
        if (FDontCenter)
            device.TextOut(at.X, at.Y, LabelOf(*element));
        else
            WriteCentered(device, at, LabelOf(*element));
    }
}

TFormatedTextBlock* TGeneralFormatedTextBlockInterpret::GetTextBlock()
{
    auto* block = FindElementClass<TFormatedTextBlock>();
    return block ? block : Add<TFormatedTextBlock>();
}

void TGeneralFormatedTextBlockInterpret::SetTextBlock(TFormatedTextBlock* block)
{
    // Setting the block that is already the child must do nothing, or it would be freed and then
    // added again.
    if (auto* former = FindElementClass<TFormatedTextBlock>(); former != block) {
        FreeElement(former);
        AddElement(block);
    }
}

std::optional<TDoubleCoord> TGeneralFormatedTextBlockInterpret::CornerOf(TElement& element,
                                                                         bool inPixels) const
{
    const TPageProjection& projection = *GetDevice()->GetProjection();
    // Both names must be set for the properties to count; with just one, the fixed values are
    // used.
    const bool byProperties = !FPropX.isEmpty() && !FPropY.isEmpty();
    if (inPixels && !byProperties)
        return projection.GetModelPoint(RoundToEven(FValX), RoundToEven(FValY));

    const auto corner = byProperties ? PointIn(element, FPropX, FPropY) : TDoubleCoord{FValX, FValY};
    // Outside pixel mode, a position of exactly 0, 0 means the page's own corner, also when it was
    // read from properties. An unreadable position is an empty optional, does not equal 0, 0 and
    // falls through to nothing.
    if (!inPixels && corner == TDoubleCoord())
        return projection.GetModelPoint(0, 0);
    return corner ? std::optional(GetDevice()->TransformIn(*corner)) : std::nullopt;
}

void TGeneralFormatedTextBlockInterpret::Process(TElement* element)
{
    const TParagraphStyle* style = GetTextBlock()->GetParagraphStyle();
    if (!style || !GetDevice() || !GetDevice()->GetFont())
        return;
    TDevice& device = *GetDevice();
    const TPageProjection& projection = *device.GetProjection();
    // A zero text height switches the whole block to pixels: FTextSize and FLineSize then apply,
    // and FTextHeight and FLineHeight are ignored.
    const bool inPixels = style->FTextHeight == 0;
    const double scale = PaperScale(device, FAbsSize);
    const int size = inPixels ? style->FTextSize : projection.GetPageLengthVert1(style->FTextHeight * scale);
    const double step =
        inPixels ? projection.GetModelLengthVert(style->FLineSize) : style->FLineHeight * scale;
    const auto corner = CornerOf(*element, inPixels);
    if (size == 0 || !corner)
        return;

    TFont font{style->FFontName, -size, style->FTextColor};
    // A size in pixels is the screen's; a height on the map is in the device's own pixels.
    if (!inPixels)
        font.PixelsPerInch = device.GetFont()->PixelsPerInch;
    device.SetFont(font);
    double y = corner->Y;
    for (const TParagraph* paragraph : GetTextBlock()->ElementsOf<TParagraph>()) {
        double x = corner->X;
        for (const QString& piece : PiecesOf(*paragraph, *element)) {
            device.TextOut(x, y, piece);
            // The next piece starts where this one ends, measured in the font set above the loop.
            x += device.TextModelWidth(piece);
        }
        // Model Y grows upwards, so lines go down by subtraction. A paragraph without pieces still
        // takes its step and leaves a blank line.
        y -= step;
    }
}

bool TGeometryTextAnnotationInterpret::IsItsClass(TElement* element)
{
    return IsExactly<TGeometryTextAnnotation>(element);
}

bool TGeometryTextAnnotationInterpret::QProcessBefore(TElement* element)
{
    return Inherited::QProcessBefore(element) &&
           static_cast<TRectEntity*>(element)->GetDoubleRect().Overlaps(FRect);
}

bool TGeometryTextAnnotationInterpret::QGoInside(TElement* element)
{
    // An annotation's children are not walked, since Process draws the leader lines itself.
    return !Is<TGeometryAnnotation>(element) && Inherited::QGoInside(element);
}

bool TGeometryTextAnnotationInterpret::CanUniGoInside(TElement* element)
{
    return !Is<TGeometryAnnotation>(element) && Inherited::CanUniGoInside(element);
}

void TGeometryTextAnnotationInterpret::Process(TElement* element)
{
    if (FontError())
        return PostProtocolLine("Annotation Text interpret - FontError !");
    const Ref<TGeometryTextAnnotation> annotation = As<TGeometryTextAnnotation>(element);
    // FPrisonBreak overrides invisibility, and DrawText then shows the annotation in red.
    if (!annotation->FVisible && !annotation->FPrisonBreak)
        return;
    const TGeometryAnnotationCollection* collection = annotation->GetGACollection();
    if (!collection)
        return PostProtocolLine("Annotation Text interpret - Lost collection !");

    // Read before DrawText because the collection is a plain pointer that may not outlive the
    // messages run there. The annotation and the device are tested again afterwards.
    const bool withLeaders = !collection->FNoGeometry;
    DrawText(*annotation);
    // Telling the user of a missing font lets messages run.
    if (withLeaders && annotation && GetDevice()) {
        for (const TAnnotationAbscissa* leader : annotation->ElementsOf<TAnnotationAbscissa>())
            DrawStrokes(*GetDevice(), {{false, leader->Start()}, {true, leader->End()}});
    }
}

void TGeometryTextAnnotationInterpret::DrawText(TGeometryTextAnnotation& annotation)
{
    TBGIText& text = *GetTextInfo();
    annotation.CopyLayout(text);
    // The order matters: CopyLayout fills the shared text object, whose FDruh and FBarva are read
    // here and for the pen, and the drawing call comes last.
    GetBGIFont()->NastavInfoPodleDruhu(text.FDruh);
    GetDevice()->SetPen({.Color = annotation.FPrisonBreak ? clRed
                                  : FUseColor             ? FColor
                                                          : DejBarvicku(text.FBarva)});
    GetBGIFont()->ZobrazText();
}

} // namespace kib
