/*
 * Builds hatched areas for the parts of a forest whose names put them in zone 1, with another sign
 * for those that also reach zone 2. Detail elements are sorted by name into FL1 and its subset
 * FL12; elements of an optional hatched layer join FL1_SRF and FL12_SRF by the place of their
 * reference point. The borders of FL1 and FL1_SRF together are built into new areas, and each area
 * finds its source again through the quad trees. The steps pass their results on in fields, so
 * they must run in DoIt's order.
 */
#include "app/geomtools/models/vegetation_zone.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/mapview/elements/forest_areas.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

namespace kib {

KIB_PUBLISH(TCreate1VSLayer, "t_1VS")
{
    p.Field("Layer", &Self::FLayer);
    p.Field("DETLayer", &Self::FDETLayer);
    p.Field("SRFLayer", &Self::FSRFLayer);
    p.Field("Comment", &Self::FComment);
    p.Property("Tab1", &Self::GetTab1, &Self::SetTab1);
    p.Property("Tab2", &Self::GetTab2, &Self::SetTab2);
    p.Field("OtherSRFYellow", &Self::FOtherSRFYellow);
    p.Field("BaseValue", &Self::FBaseValue);
    p.Field("L1", &Self::FL1).NotStored().Public();
    p.Field("L12", &Self::FL12).NotStored().Public();
    p.Field("L1_SRF", &Self::FL1_SRF).NotStored().Public();
    p.Field("L12_SRF", &Self::FL12_SRF).NotStored().Public();
    p.Field("Lines", &Self::FLines).NotStored().Public();
    p.Field("Areas", &Self::FAreas).NotStored().Public();
}

// Each part's number comes from the ASCII digits before its first lowercase letter; blanks,
// capitals and other characters are skipped without ending it. "1a/2b" gives 1 and 2, so both
// answers are true, while "3b1" gives just 3. A part without digits, or with more than an int
// holds, counts as 0 and matches neither zone.
bool TCreate1VSLayer::VS1(const QString& name, bool& second) const
{
    bool first = false;
    second = false;
    for (const QString& part : name.split('/')) {
        QString digits;
        bool letters = false;
        for (const QChar c : part) {
            if (c == ' ')
                continue;
            if (c >= u'a' && c <= u'z')
                letters = true;
            else if (c.isDigit() && c.unicode() < 128 && !letters)
                digits += c;
        }
        int number = digits.isEmpty() ? 0 : digits.toInt();
        // With FBaseValue 10 the name "11/12" becomes 1 and 2, and 10 itself becomes 0. Numbers
        // below the base stay as they are, so "1" still means zone 1.
        if (FBaseValue > 0 && number > 0 && number - FBaseValue >= 0)
            number -= FBaseValue;
        first = first || number == 1;
        second = second || number == 2;
    }
    return first;
}

// Text that is not a whole number gives 0, which the callers take from Tab1 as "no area here".
int TCreate1VSLayer::ResultOf(TResultTool& tool, TElement& element)
{
    tool.SetInput(&element);
    tool.DoIt();
    return tool.FResult.trimmed().toInt();
}

void TCreate1VSLayer::DoIt()
{
    FError = 0;
    if (!FDETLayer || FDETLayer->NoElements() || !FLayer)
        return;
    if (!FTab1) {
        FError = 1;
        return ShowMessage(FComment + ": Chybí nástroj Tab1 pro značku ploch 1. vegetačního stupně.");
    }
    StartProgress(FComment, 0, 0);
    SetProgressText("hledání 1 VS...");
    Prepare();
    Find1VS();
    // A second-zone area takes its sign from Tab2: without it nothing is built, rather than half of it.
    if (!FTab2 && !FL12->NoElements()) {
        FError = 1;
        EndProgress();
        return ShowMessage(FComment + ": Chybí nástroj Tab2 pro značku ploch 1. a 2. vegetačního stupně.");
    }
    SetProgressText("Příprava QTree...");
    // FL1 must be full by now, because Find1VS_SRF and MakeAreas look its elements up in this
    // tree.
    PrepareQTree();
    Find1VS_SRF();
    if (!FTab2 && !FL12_SRF->NoElements()) {
        FError = 1;
        EndProgress();
        return ShowMessage(FComment + ": Chybí nástroj Tab2 pro značku ploch 1. a 2. vegetačního stupně.");
    }
    if (!FL1_SRF->NoElements()) {
        SetProgressText("Příprava QTree pro SRF...");
        PrepareSRFQTree();
    }
    SetProgressText("Hledání linií..");
    FindLines();
    MakeAreas();
    EndProgress();
}

void TCreate1VSLayer::Prepare()
{
    const std::pair<Ref<TEntity>*, const char*> parts[] = {
        {&FL1, "VS 1"}, {&FL12, "VS 1/2"}, {&FL1_SRF, "VS 1 SRF"}, {&FL12_SRF, "VS 1/2 SRF"}};
    for (const auto& [field, name] : parts) {
        auto* made = New<TAreaCollection>().Release();
        made->SetName(name);
        ExchangeFieldElement(*field, made);
    }
}

void TCreate1VSLayer::Find1VS()
{
    int index = 0;
    for (TElement* element : FDETLayer->Elements()) {
        if (index++ % 50 == 0)
            Pump();
        bool second = false;
        if (!VS1(element->GetName(), second))
            continue;
        // "1/2" goes into both collections, "1" into FL1 alone, and "2/3" into neither, as zone 2
        // counts only beside zone 1.
        FL1->AddElement(element);
        if (second)
            FL12->AddElement(element);
    }
}

void TCreate1VSLayer::PrepareQTree()
{
    ExchangeFieldElement(FL1QT, QTreeOf(*FL1, "L1 QT").Release());
}

// A hatched element is considered only if Tab1 gives it a nonzero sign. It takes its zone from the
// FL1 element under its reference point; where there is none, FOtherSRFYellow decides whether it
// is taken, and then as first zone only.
void TCreate1VSLayer::Find1VS_SRF()
{
    if (!FSRFLayer || FSRFLayer->NoElements())
        return;
    for (TGeometryElement* element : FSRFLayer->ElementsOf<TGeometryElement>()) {
        if (ResultOf(*FTab1, *element) == 0)
            continue;
        TRectEntity* found = FindEntryAt(*FL1QT, element->GetRefPoint(), 0);
        if (found) {
            FL1_SRF->AddElement(element);
            if (FL12->Contains(found))
                FL12_SRF->AddElement(element);
        } else if (FOtherSRFYellow) {
            FL1_SRF->AddElement(element);
        }
    }
}

void TCreate1VSLayer::PrepareSRFQTree()
{
    ExchangeFieldElement(FL1_SRFQT, QTreeOf(*FL1_SRF, "L1_SRF QT").Release());
}

void TCreate1VSLayer::FindLines()
{
    auto* lines = New<TPolyLineCollection>().Release();
    lines->SetName("Lines");
    ExchangeFieldElement(FLines, lines);
    // Both sources go into one collection, so that the areas are built from the detail and the
    // hatched borders together.
    for (TEntity* source : {FL1.Get(), FL1_SRF.Get()}) {
        Owned<TLineExtractor> extractor = New<TLineExtractor>();
        extractor->FCopyLines = true;
        extractor->SetInput(source);
        extractor->DoIt();
        if (Owned<TEntity> found = extractor->TakeLines())
            lines->AddAllFrom(found);
    }
    lines->ResetAndUpdate();
}

void TCreate1VSLayer::MakeAreas()
{
    if (!FLines || FLines->NoElements())
        return;
    SetProgressText("Sofistikovaná tvorba ploch...");
    Owned<TEntity> built = BuildAreasOfLines(*As<TRectEntity>(FLines.Get()), true);
    if (!built)
        return;
    SetProgressText("Sofistikovaná tvorba ploch ... FINÁLE");
    const auto create = [&](TElement& source, TAreaElement& area, bool secondZone) {
        const int sign = ResultOf(*FTab1, source);
        if (sign == 0)
            return;
        Owned<TSRFPlocha> made = New<TSRFPlocha>();
        made->FBarva = 14;
        made->FZnacka = sign;
        made->SetGeometry(&area);
        // Tab2 is run on the new area itself, so the geometry and Tab1's sign have to be set
        // before it. Its result replaces that sign, even with 0.
        if (secondZone)
            made->FZnacka = ResultOf(*FTab2, *made);
        FLayer->AddElement(made);
    };
    for (TAreaElement* area : built->ElementsOf<TAreaElement>()) {
        const TDoubleCoord at = area->GetRefPoint();
        // The hatched element goes before the detail unit: where one lies under the area's
        // reference point, the detail is not consulted, even if Tab1 then gives 0 and no area is
        // made.
        if (FL1_SRFQT) {
            if (TRectEntity* srf = FindEntryAt(*FL1_SRFQT, at, 0)) {
                create(*srf, *area, FL12_SRF->Contains(srf));
                continue;
            }
        }
        auto* detail = As<Tgis_ForestUnit>(FindEntryAt(*FL1QT, at, 0));
        // A unit with FZnacka 1 is left out unless its FBarva is 14. An area with no unit under it
        // gets nothing.
        if (detail && (detail->FZnacka != 1 || detail->FBarva == 14))
            create(*detail, *area, FL12->Contains(detail));
    }
    FAreas = built.Release();
    AddElement(FAreas);
    if (auto* rect = As<TRectEntity>(FLayer.Get()))
        rect->ResetAndUpdate();
}

} // namespace kib
