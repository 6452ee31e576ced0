/*
 * Texts are measured by laying them out in one TBGIText, which the font is linked to in Create,
 * and the resulting rectangle is stored in their geometry. CHeckRectangle does this for a single
 * text and needs a device set beforehand. The label splitter builds on it: Process cuts a label
 * and uses the measured right edge of one part to place the next. TextInfo is shared, so it holds
 * only the latest layout.
 */
#include "app/geomtools/labels/text_measuring.h"

#include "geo/kavon/interprets.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"

#include <QRegularExpression>

namespace kib {
namespace {

constexpr int kQuietCount = 100;

} // namespace

KIB_PUBLISH(TBGIFTool, "t_Annotation")
{
    p.Property("Device", &Self::GetDevice, &Self::SetDevice);
    p.Field("Comment", &Self::FComment);
    p.Computed("BGIF", &Self::GetBGIF).Public();
    p.Computed("TextInfo", &Self::GetTextInfo).Public();
}

KIB_PUBLISH(TCheckKavonTextRectangle, "t_Annotation")
{
    p.Field("InfoByDruh", &Self::FInfoByDruh);
    p.Field("ColorByDruh", &Self::FColorByDruh);
}

KIB_PUBLISH(TSeparateNoNumberTexts, "t_Annotation")
{
    p.Field("Style", &Self::FStyle);
    p.Field("Style1", &Self::FStyle1);
    p.Field("AltStyle", &Self::FAltStyle);
    p.Field("AltStyle1", &Self::FAltStyle1);
    p.Field("NStyle", &Self::FNStyle);
    p.Field("NAltStyle", &Self::FNAltStyle);
    p.Field("LinkDistance", &Self::FLinkDistance);
    p.Field("NModify", &Self::FNModify);
    p.Computed("Lins", &Self::GetLins);
}

void TBGIFTool::Create()
{
    Inherited::Create();
    font_->SetTextInfo(text_);
}

void TBGIFTool::SetDevice(TDevice* device)
{
    FDevice = device;
    font_->SetDevice(device);
}

void TCheckKavonTextRectangle::DoIt()
{
    Inherited::DoIt();
    if (auto* text = As<TKavonTextElement>(GetInput())) {
        CHeckRectangle(text);
    } else if (const auto* texts = As<TEntity>(GetInput())) {
        ForEachWithProgress<TKavonTextElement>(*this, FComment, *texts, kQuietCount,
                                               [this](TKavonTextElement& text) { CHeckRectangle(&text); });
    }
}

bool TCheckKavonTextRectangle::CHeckRectangle(TKavonTextElement* element)
{
    auto* geometry = GeometryOf<TTextElement>(element);
    if (!geometry || !GetDevice())
        return false;

    TBGIText& info = *GetTextInfo();
    CopyLayout(*element, info);
    if (FInfoByDruh) {
        // The style is looked up by the kind in `info`, so CopyLayout must come first, and the
        // measuring must follow for the rectangle to fit the new font and height. FColorByDruh has
        // no effect without FInfoByDruh.
        GetBGIF()->NastavInfoPodleDruhu(info.FDruh);
        element->FRezimTextu = info.FRezimTextu;
        element->FFont = info.FFont;
        element->FVyska = info.FVyska;
        element->FKoefSirky = info.FKoefSirky;
        element->FSklon = info.FSklon;
        element->FRozestupy = info.FRozestupy;
        if (FColorByDruh)
            element->FBarva = info.FBarva;
    }
    geometry->SetByDoubleRect(GetBGIF()->OpsanyKosodelnik().Bounds());
    geometry->PlaceRefPoint(info.StartPoint());
    return true;
}

void TSeparateNoNumberTexts::DoIt()
{
    const Ref<TEntity> texts = As<TEntity>(GetInput());
    // 1 means no input, 2 no device, 3 an input that is not a TEntity; the first that applies is
    // reported.
    FError = !GetInput() ? 1 : !GetDevice() ? 2 : !texts ? 3 : 0;
    if (FError != 0)
        return;
    FNModify = 0;
    FInfoByDruh = true;
    ForEachWithProgress<TKavonTextElement>(
        *this, FComment, *texts, kQuietCount, [this](TKavonTextElement& text) {
            // A style left at 0 is not switched off: it takes in texts of kind 0.
            if (QList{FStyle, FStyle1, FAltStyle, FAltStyle1}.contains(int(text.FDruh)))
                Process(&text);
        });
    if (texts) {
        // Process leaves an empty text where a label had no number. These go only after the walk
        // over the list, together with texts of any kind that were empty before.
        texts->FreeElementsIf([](TElement* element) {
            const auto* text = As<TKavonTextElement>(element);
            return text && text->GetText().isEmpty();
        });
    }
}

void TSeparateNoNumberTexts::Process(TKavonTextElement* element)
{
    static const QRegularExpression kPlainNumber("^[0-9][^-_]*$");
    // Each part may be empty, so the pattern matches any label. "--A 12a_" gives "--", "A", "12a"
    // and "_"; "12a--" gives no word, as a word holds no digits.
    static const QRegularExpression kParts("^([-_]*) *([^-_ 0-9]*) *([^-_ ]*) *([-_]*)");

    auto* texts = As<TEntity>(GetInput());
    const QString label = BezVnejsichMezer(element->GetText());
    if (!texts || label.isEmpty() || kPlainNumber.match(label).hasMatch())
        return;
    SetProgressText(QString::number(++FNModify));

    const QRegularExpressionMatch parts = kParts.match(label);
    const QString prefix = parts.captured(1);
    const QString word = parts.captured(2);
    const QString number = parts.captured(3);
    const QString suffix = parts.captured(4);
    const int kind = element->FDruh;
    const int wordKind = kind == FStyle || kind == FStyle1 ? FNStyle : FNAltStyle;
    if (prefix.isEmpty() && number.isEmpty() && suffix.isEmpty()) {
        element->SetGroup(wordKind);
        CHeckRectangle(element);
        return;
    }

    // The parts are laid out from the old start. With start 100 and FLinkDistance 2, dashes ending
    // at 106 put the word at 108; if that ends at 113, the number starts there without a gap, and
    // its end at 121 puts the closing dashes at 123.
    double x = element->GetStartPoint()->GetX();
    if (!prefix.isEmpty())
        x = AddPart(*GetLins(), *element, prefix, kind, x) + FLinkDistance;
    if (!word.isEmpty())
        x = AddPart(*texts, *element, word, wordKind, x);
    element->SetText(number);
    if (!number.isEmpty()) {
        element->GetStartPoint()->SetX(x);
        CHeckRectangle(element);
        x = element->GetMaxX() + FLinkDistance;
    }
    if (!suffix.isEmpty())
        AddPart(*GetLins(), *element, suffix, kind, x);
}

double TSeparateNoNumberTexts::AddPart(TEntity& target, TKavonTextElement& model, const QString& text,
                                       int kind, double x)
{
    auto* part = target.Add<TKavonTextElement>();
    // Without a text geometry CHeckRectangle would measure nothing, and the right edge returned
    // below depends on it.
    part->SetGeometry(New<TTextElement>().Get());
    part->SetText(text);
    part->SetGroup(kind);
    part->FBarva = model.FBarva;
    part->FSmer = model.FSmer;
    part->FAtributy = model.FAtributy;
    part->SetCodePage(model.GetCodePage());
    part->SetStartPoint({x, model.GetStartPoint()->GetY()});
    CHeckRectangle(part);
    return part->GetMaxX();
}

} // namespace kib
