#include "app/geomtools/models/unit_division.h"

#include "app/geomtools/search/spatial_relations.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

namespace kib {

KIB_PUBLISH(TLHCDivider, "t_DivideLHC")
{
    p.Field("SourceDirectory", &Self::FSourceDirectory);
    p.Field("DestinationDirectory", &Self::FDestinationDirectory);
    p.Field("ExportScript", &Self::FExportScript);
    p.Field("FrameAreas", &Self::FFrameAreas);
    p.Field("SourceEntity", &Self::FSourceEntity);
    p.Field("WorkEntity", &Self::FWorkEntity);
    p.Field("BlockName", &Self::FBlockName);
    p.Computed("FullBlockName", &Self::GetFullBlockName);
    p.Field("Brzda", &Self::FBrzda);
    p.Field("ARE_DET_By_LS_KOD", &Self::FARE_DET_By_LS_KOD);
    p.Field("ActualName", &Self::FActualName).NotStored().Public();
    p.Computed("Refused", &Self::GetRefused).Public();
}

TOwnerEntity* TLHCDivider::GetRefused()
{
    if (!FRefused) {
        FRefused = Add<TOwnerEntity>();
        FRefused->SetName("Odmítnuté revíry");
    }
    return FRefused;
}

QString TLHCDivider::GetFullBlockName() const
{
    return WithTrailingSeparator(WithTrailingSeparator(FDestinationDirectory) + FActualName) + FBlockName;
}

void TLHCDivider::DoIt()
{
    if (FSourceDirectory.isEmpty())
        return;
    if (!DirectoryExists(FSourceDirectory))
        return ShowMessage("Zdrojová složka: " + FSourceDirectory + " nenalezena!!!");
    if (FDestinationDirectory.isEmpty())
        return;
    if (!DirectoryExists(FDestinationDirectory))
        return ShowMessage("Cílová složka: " + FDestinationDirectory + " nenalezena!!!");
    if (!FFrameAreas || !FWorkEntity || !FSourceEntity)
        return;
    StartProgress("Dělení LHC po revírech", 0, 0);
    int done = 0;
    for (TElement* frame : FFrameAreas->Elements()) {
        if (FBrzda > 0 && done >= FBrzda)
            break;
        ++done;
        CreateWorkModel();
        auto* area = GeometryOf<TAreaElement>(frame);
        if (!area || !As<TGeometryElement>(frame))
            continue;
        const QString name = frame->GetName();
        if (!IsPlainFileName(name)) {
            GetRefused()->AddElement(frame);
            continue;
        }
        FActualName = name;
        SelectByArea(*area);
        SetProgress(0);
        SetProgressText(" Zápis rev.č. " + FActualName + " na disk");
        ProcessMessages();
        RunExportScript();
        ProcessMessages();
        ProcessMessages();
        FreeWorkModel();
    }
    EndProgress();
    if (FRefused && !FRefused->NoElements()) {
        QStringList names;
        for (TElement* frame : FRefused->ElementsView())
            names << frame->GetName();
        ShowMessage("Revíry s názvem, který nemůže být názvem složky, nebyly zapsány: " + names.join(", "));
    }
}

void TLHCDivider::CreateWorkModel()
{
    FWorkEntity->FreeAll();
    for (TElement* layer : FSourceEntity->Elements()) {
        Owned<TElement> copy = CreateElementCopy(layer);
        if (auto* entity = As<TEntity>(copy.Get()))
            entity->Clear();
        copy->SetName(layer->GetName());
        FWorkEntity->AddElement(copy.Release());
    }
}

void TLHCDivider::SelectByArea(TAreaElement& area)
{
    Owned<TSpatialAnalysisTool> relation = New<TSpatialAnalysisTool>();
    TEntity* detailTarget = nullptr;
    const TDoubleRect bounds = area.GetDoubleRect();
    for (TElement* element : FSourceEntity->Elements()) {
        auto* layer = As<TEntity>(element);
        if (!layer || layer->NoElements())
            continue;
        const QString name = layer->GetName();
        if (name.compare("LIN_REV", Qt::CaseInsensitive) == 0 || name.compare("ARE_REV", Qt::CaseInsensitive) == 0)
            continue;
        SetProgressText("Rev.č. " + FActualName + " Vrstva " + name);
        SetMaxProgress(layer->GetLastIndex());
        auto* target = As<TEntity>(FWorkEntity->FindElementName(name));
        if (!target)
            continue;
        const bool details = name.compare("ARE_DET", Qt::CaseInsensitive) == 0;
        const bool byCode = details && FARE_DET_By_LS_KOD;
        if (details)
            detailTarget = target;
        const bool boundary = name.compare("LIN_DET", Qt::CaseInsensitive) == 0 && detailTarget;
        int index = 0;
        for (TGeometryElement* item : layer->ElementsOf<TGeometryElement>()) {
            if (index++ % 100 == 0)
                SetProgress(index - 1);
            if (!byCode && !item->GetDoubleRect().Overlaps(bounds))
                continue;
            bool taken = false;
            if (byCode) {
                taken = item->GetPropertyByName("LS_KOD").ToText() == FActualName;
            } else if (TGeometry* shape = item->GetGeometry()) {
                if (auto* itemArea = As<TAreaElement>(shape)) {
                    for (TAreaElement* part : itemArea->Parts()) {
                        const TDoubleCoord at = part->GetRefPoint();
                        taken = taken || area.XYIsInside(at.X, at.Y);
                    }
                } else if (auto* line = As<TPolyLineElement>(shape)) {
                    if (boundary) {
                        for (TEntity* owner : line->Owners()) {
                            auto* bounded = As<TAreaElement>(owner);
                            auto* carrier = bounded ? As<TKavonAreaElement>(bounded->FindOwnerClass(TKavonAreaElement::StaticClass()))
                                                    : nullptr;
                            taken = taken || (carrier && detailTarget->Contains(carrier));
                        }
                    } else {
                        taken = relation->Relate_Line_Area(*line, area);
                    }
                } else {
                    const TDoubleCoord at = shape->GetRefPoint();
                    taken = area.XYIsInside(at.X, at.Y);
                }
            }
            if (taken)
                target->AddElement(item);
        }
        if (auto* rect = As<TRectEntity>(target))
            rect->ResetAndUpdate();
    }
}

void TLHCDivider::RunExportScript()
{
    PostTextMsg(tm_Run, FExportScript);
    ProcessMessages();
}

void TLHCDivider::FreeWorkModel()
{
    // The layer copies go; the elements in them stay with their source layers.
    for (TEntity* layer : FWorkEntity->ElementsOf<TEntity>())
        layer->Clear();
    FWorkEntity->FreeAll();
}

} // namespace kib
