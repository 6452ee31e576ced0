/*
 * Publishes the texts that scripts put together and carries out the steps that build them. A
 * formatted text finds its style among its children by class, so setting a style means replacing a
 * child. A block also remembers one actual paragraph, the one last added or looked up, so that a
 * script can go on working with it.
 */
#include "app/mapview/elements/formatted_text.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/text_file.h"

namespace kib {

KIB_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")

KIB_PUBLISH_AS(TSystemTextStyle, "TTextStyle", "E_text")
{
    p.Field("TextColor", &Self::FTextColor);
    p.Field("TextHeight", &Self::FTextHeight);
    p.Field("TextSize", &Self::FTextSize);
    p.Field("FontName", &Self::FFontName);
    p.Field("FontStyle", &Self::FFontStyle);
}

KIB_PUBLISH(TParagraphStyle, "E_text")
{
    p.Field("LineHeight", &Self::FLineHeight);
    p.Field("LineSize", &Self::FLineSize);
}

KIB_PUBLISH(TPlainText, "E_text")
{
    p.Field("Text", &Self::FText);
    p.Property("TextStyle", &Self::GetTextStyle, &Self::SetTextStyle).NotStored();
    p.Command("NewStyle", &Self::SetNewStyle);
}

KIB_PUBLISH(TFormatedText, "E_text") {}
KIB_PUBLISH(TVariableText, "E_text") {}

KIB_PUBLISH(TParagraph, "E_text")
{
    p.Property("ParagraphStyle", &Self::GetParagraphStyle, &Self::SetParagraphStyle).NotStored();
    p.Command("NextText", &Self::SetNextText);
    p.Command("NextTextName", &Self::SetNextTextName);
}

KIB_PUBLISH(TFormatedTextBlock, "E_text")
{
    p.Command("NextParagraphName", &Self::SetNextParagraphName);
    p.Command("NextParagraph", &Self::SetNextParagraph);
    p.Command("FindParagraphName", &Self::SetFindParagraphName);
    p.Computed("ActualParagraph", &Self::GetActualParagraph);
}

KIB_PUBLISH(TPlainTextBlock, "E_text")
{
    p.Property(
        "Lines", [](Self& self) { return JoinLines(self.FLines); },
        [](Self& self, const QString& text) { self.FLines = SplitLines(text); });
}

void TFormatedText::SetTextStyle(TSystemTextStyle* style)
{
    // The style already in place is left alone, since it would otherwise be freed and then added
    // again. The former one goes first, because GetTextStyle looks by class and has to find just
    // the new one.
    if (TSystemTextStyle* former = GetTextStyle(); former != style) {
        FreeElement(former);
        AddElement(style);
    }
}

void TFormatedText::SetNewStyle(bool wanted)
{
    if (wanted)
        SetTextStyle(New<TSystemTextStyle>().Get());
}

// A paragraph makes a TParagraphStyle instead: GetParagraphStyle answers null for a plain
// TSystemTextStyle, and the line spacing would have no place.
void TParagraph::SetNewStyle(bool wanted)
{
    if (wanted)
        SetTextStyle(New<TParagraphStyle>().Get());
}

void TFormatedTextBlock::SetNextParagraph(TParagraph* paragraph)
{
    // Null changes nothing, whereas SetFindParagraphName drops the actual paragraph when the name
    // leads to no TParagraph.
    if (paragraph) {
        AddElement(paragraph);
        FActualParagraph = paragraph;
    }
}

void TFormatedTextBlock::SetFindParagraphName(const QString& name)
{
    FActualParagraph = As<TParagraph>(FindElementName(name));
}

void TPlainTextBlock::LoadFromFile()
{
    FLines.clear();
    FLines = ReadLines(GetFileName());
}

} // namespace kib
