#include "app/geomtools/labels/annotation_texts.h"

#include "app/mapview/elements/annotations.h"
#include "geo/space/poly_element.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <QApplication>

namespace kib {

KIB_PUBLISH(TCreateTextsAndLinesFromTextAnnotation, "t_Annotation")
{
    p.Computed("Texts", [](Self& tool) { return static_cast<TElement*>(tool.GetTexts()); });
    p.Computed("Lines", [](Self& tool) { return static_cast<TElement*>(tool.GetLines()); });
    p.Field("LineGroup", &Self::FLineGroup);
    p.Field("LineColor", &Self::FLineColor);
    p.Field("LineSymbol", &Self::FLineSymbol);
}

TGeometryElementCollection* TCreateTextsAndLinesFromTextAnnotation::GetTexts()
{
    if (!FTexts) {
        FTexts = Add<TTextCollection>();
        FTexts->SetName("T");
        SetOutput(FTexts);
    }
    return FTexts;
}

TGeometryElementCollection* TCreateTextsAndLinesFromTextAnnotation::GetLines()
{
    if (!FLines) {
        FLines = Add<TPolyLineCollection>();
        FLines->SetName("L");
    }
    return FLines;
}

void TCreateTextsAndLinesFromTextAnnotation::DoIt()
{
    const Ref<TEntity> labels = As<TEntity>(GetInput());
    if (!labels)
        return;
    if (!GetDevice())
        return ShowMessage("Create Annotation: No Device!");
    if (labels->NoElements())
        return;
    GetTexts();
    GetLines();
    ProgressScope progress(*this, FComment, labels->GetLastIndex());
    for (int index = 0; index < labels->Count(); ++index) {
        progress.MoveTo(index);
        QApplication::processEvents();
        if (!labels)
            return;
        Process(labels->Get(index));
    }
}

void TCreateTextsAndLinesFromTextAnnotation::Process(TElement* element)
{
    auto* annotation = As<TGeometryTextAnnotation>(element);
    if (!annotation)
        return;
    TBGIFont& font = *GetBGIF();
    if (font.FChybaFontu && !font.OuKej())
        return PostTextMsg(tm_AddToProtocol, "Create Annotation Text - FontError !");
    if (!annotation->FVisible)
        return;
    const TGeometryAnnotationCollection* collection = annotation->GetGACollection();
    if (!collection)
        return PostTextMsg(tm_AddToProtocol, "Create Annotation Text - Lost collection !");
    WriteText(*annotation);
    if (collection->FNoGeometry)
        return;
    annotation->ForEach<TAnnotationAbscissa>([&](const TAnnotationAbscissa& leader) {
        if (&leader.Class() != &TAnnotationAbscissa::StaticClass())
            return;
        auto* line = GetLines()->Add<TKavonLineElement>();
        const auto shape = NewPolyLine(Path{leader.Start(), leader.End()});
        line->SetGeometry(shape);
        line->FDruh = quint16(FLineGroup);
        line->FBarva = quint16(FLineColor);
        line->FZnacka = quint16(FLineSymbol);
        GetLines()->Update();
    });
}

void TCreateTextsAndLinesFromTextAnnotation::WriteText(TGeometryTextAnnotation& annotation)
{
    TBGIText& info = *GetTextInfo();
    TBGIFont& font = *GetBGIF();
    annotation.CopyLayout(info);
    // A style that does not fit leaves the layout as far as it got.
    try {
        font.NastavInfoPodleDruhu(info.FDruh);
        font.CalculateOpsanyObdelnik();
    } catch (const Error&) {
    }
    auto text = New<TKavonTextElement>();
    auto shape = New<TTextElement>();
    shape->SetText(info.FVeta);
    shape->SetByDoubleRect(font.OpsanyKosodelnik().Bounds());
    text->SetGeometry(shape);
    text->FDruh = quint16(info.FDruh);
    text->FAtributy = quint8(info.FAtributy.toInt());
    text->FBarva = quint16(info.FBarva);
    text->FZnacka = quint16(info.FZnacka);
    text->FRezimTextu = info.FRezimTextu;
    text->FSmer = info.FSmer;
    text->FFont = info.FFont;
    text->FVyska = info.FVyska;
    text->FKoefSirky = info.FKoefSirky;
    text->FSklon = info.FSklon;
    text->FRozestupy = info.FRozestupy;
    text->SetStartPoint(info.StartPoint());
    text->SetCodePage(cpLatin2);
    shape->PlaceRefPoint(info.StartPoint());
    text->Update();
    GetTexts()->AddAndUpdateRect(text);
}

} // namespace kib
