#include "app/geomtools/labels/annotation_texts.h"

#include "app/gis/forest/stands.h"
#include "app/mapview/elements/annotations.h"
#include "geo/space/area_element.h"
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

// One visible label for each stand.

KIB_PUBLISH(TSetPorostTextVisibility, "t_Annotation")
{
    p.Property(
        "GACollection", [](Self& tool) { return static_cast<TElement*>(tool.GetGACollection()); },
        [](Self& tool, TElement* labels) { tool.SetInput(labels); });
    p.Field("OutputText", &Self::FOutputText);
    p.Field("SolvedText", &Self::FSolvedText);
    p.Field("TouchedText", &Self::FTouchedText);
    p.Field("Comment", &Self::FComment);
    p.Field("Solved", &Self::FSolved).Public();
    p.Field("Touched", &Self::FTouched).Public();
    p.Field("EDone", &Self::FEDone).Public();
}

TGeometryAnnotationCollection* TSetPorostTextVisibility::GetGACollection() const
{
    return As<TGeometryAnnotationCollection>(GetInput());
}

bool TSetPorostTextVisibility::Prepare()
{
    if (TElement* former = GetOutput(); former && Contains(former))
        FreeElement(former);
    auto* result = Add<TOwnerEntity>();
    result->SetName(FOutputText.isEmpty() ? QString("Set porost text visibility") : FOutputText);
    SetOutput(result);
    TGeometryAnnotationCollection* labels = GetGACollection();
    if (!labels) {
        result->SetName("Chybí vrstva autotextů");
        return false;
    }
    if (labels->NoElements()) {
        result->SetName("Vrstva autotextů je prázdná");
        return false;
    }
    FSolved = result->Add<TGeometryElementCollection>();
    FSolved->SetName(FSolvedText.isEmpty() ? QString("Solved") : FSolvedText);
    FTouched = result->Add<TGeometryElementCollection>();
    FTouched->SetName(FTouchedText.isEmpty() ? QString("Touched") : FTouchedText);
    if (FEDone)
        FreeElement(FEDone);
    FEDone = Add<TOwnerEntity>();
    FEDone->SetName("Done");
    return true;
}

void TSetPorostTextVisibility::DoIt()
{
    if (!Prepare())
        return;
    const Ref<TGeometryAnnotationCollection> labels = GetGACollection();
    ProgressScope progress(*this, FComment, labels->GetLastIndex());
    for (int index = 0; labels && index < labels->Count(); ++index) {
        progress.MoveTo(index);
        QApplication::processEvents();
        if (auto* annotation = labels ? As<TGeometryTextAnnotation>(labels->Get(index)) : nullptr)
            Tidy(*annotation, *labels);
    }
}

namespace {

/// The areas of a multi-area, else the shape itself.
void AddParts(TGeometry* shape, std::vector<TGeometry*>& parts)
{
    if (!shape)
        return;
    if (auto* areas = As<TMultiAreaElement>(shape))
        areas->ForEach<TGeometry>([&](TGeometry& area) { parts.push_back(&area); });
    else
        parts.push_back(shape);
}

} // namespace

void TSetPorostTextVisibility::Tidy(TGeometryTextAnnotation& annotation, TGeometryAnnotationCollection& labels)
{
    auto* part = annotation.FindElementClass<TGeometry>();
    auto* group = part ? part->FindOwnerClass<Tgis_PorostniSkupina>() : nullptr;
    Tgis_Porost* stand = group ? group->Get_Porost() : nullptr;
    if (!stand || FEDone->Contains(stand))
        return;
    FEDone->AddElement(stand);

    std::vector<TGeometry*> parts;
    for (auto* item : stand->ItemsOf<TGeometryElement>())
        AddParts(item->GetGeometry(), parts);
    if (parts.size() < 2)
        return;
    std::vector<TGeometryTextAnnotation*> gathered;
    for (TGeometry* each : parts) {
        TGeometryTextAnnotation* label = nullptr;
        for (TEntity* owner : each->Owners()) {
            auto* candidate = As<TGeometryTextAnnotation>(owner);
            if (candidate && candidate->FindOwnerClass<TGeometryAnnotationCollection>() == &labels) {
                label = candidate;
                break;
            }
        }
        if (!label)
            continue;
        if (!label->FVisible || !label->GetLinked()) {
            FTouched->AddElement(stand);
            return;
        }
        if (std::ranges::find(gathered, label) == gathered.end())
            gathered.push_back(label);
    }
    FSolved->AddElement(stand);
    for (std::size_t index = 1; index < gathered.size(); ++index)
        gathered[index]->FVisible = false;
}

} // namespace kib
