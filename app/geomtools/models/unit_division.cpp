#include "app/geomtools/models/unit_division.h"

#include "app/geomtools/search/spatial_relations.h"
#include "app/gis/forest/divisions.h"
#include "app/mapview/elements/annotations.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/run_status.h"

#include <map>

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

namespace {

/// The name that a district's project is written under: its number, or the name of a district that has text
/// for a name and no number.
QString DistrictName(TElement& frame)
{
    if (auto* district = As<Tgis_LS>(&frame);
        district && district->GetCislo() == 0 && !district->FNazev.isEmpty())
        return district->FNazev;
    return frame.GetName();
}

enum class Bounds { None, Other, Taken };

/// Whether the line borders a detail area of the source, and whether one of those the district has taken.
/// Stand groups and the areas of the older format alike hold their border lines.
Bounds BoundedDetails(TPolyLineElement& line, TEntity& details, TEntity& taken)
{
    Bounds bounds = Bounds::None;
    for (TEntity* owner : line.Owners()) {
        auto* bounded = As<TAreaElement>(owner);
        if (!bounded)
            continue;
        // The border of a hole belongs to the area around it, as well as to what fills the hole.
        if (TAreaElement* holder = bounded->GetHoleOwnerArea())
            bounded = holder;
        if (bounded->FindFirstClassWithOwnerInOwners(TGeometryElement::StaticClass(), &taken))
            return Bounds::Taken;
        if (bounded->FindFirstClassWithOwnerInOwners(TGeometryElement::StaticClass(), &details))
            bounds = Bounds::Other;
    }
    return bounds;
}

} // namespace

void TLHCDivider::DoIt()
{
    if (FSourceDirectory.isEmpty())
        return;
    if (!DirectoryExists(FSourceDirectory))
        return ShowMessage("Zdrojová složka: " + FSourceDirectory + " nenalezena!!!");
    if (FDestinationDirectory.isEmpty())
        return;
    // A folder that could not be made, as in a read-only one, takes no district: the planner learns why, and
    // an unattended run does not end as if they were written.
    if (!DirectoryExists(FDestinationDirectory)) {
        const QString why = WhyFolderCannotBeMade(FDestinationDirectory);
        ShowMessage("Cílová složka: " + FDestinationDirectory + " nenalezena!!!" +
                    (why.isEmpty() ? QString() : "\nSložku nelze vytvořit: " + why + "."));
        return ReportUnwritten();
    }
    if (!FFrameAreas || !FWorkEntity || !FSourceEntity)
        return;
    const std::vector<TElement*> frames = FramesToWrite();
    StartProgress("Dělení LHC po revírech", 0, 0);
    for (TElement* frame : frames) {
        CreateWorkModel();
        auto* area = GeometryOf<TAreaElement>(frame);
        if (!area || !As<TGeometryElement>(frame) || GetRefused()->Contains(frame))
            continue;
        FActualName = DistrictName(*frame);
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
}

std::vector<TElement*> TLHCDivider::FramesToWrite()
{
    GetRefused()->Clear();
    std::vector<TElement*> frames;
    for (TElement* frame : FFrameAreas->Elements()) {
        if (FBrzda > 0 && int(frames.size()) >= FBrzda)
            break;
        frames.push_back(frame);
    }
    // Every district goes into a folder of its own inside the destination: a name that would lead elsewhere,
    // or that another district has as well, is refused before anything is written.
    QStringList badNames;
    QStringList sharedNames;
    std::map<QString, std::vector<TElement*>> byName;
    for (TElement* frame : frames) {
        if (!As<TGeometryElement>(frame) || !GeometryOf<TAreaElement>(frame))
            continue;
        const QString name = DistrictName(*frame);
        if (!IsPlainFileName(name)) {
            GetRefused()->AddElement(frame);
            badNames << name;
        } else {
            byName[name.toLower()].push_back(frame);
        }
    }
    for (const auto& [key, alike] : byName) {
        if (alike.size() < 2)
            continue;
        for (TElement* frame : alike)
            GetRefused()->AddElement(frame);
        sharedNames << DistrictName(*alike.front());
    }
    QStringList said;
    if (!badNames.isEmpty())
        said << "Revíry s názvem, který nemůže být názvem složky, nebyly zapsány: " + badNames.join(", ");
    if (!sharedNames.isEmpty())
        said << "Revíry, které mají stejný název jako jiný revír, nebyly zapsány: " + sharedNames.join(", ");
    if (!said.isEmpty())
        ShowMessage(said.join("\n"));
    return frames;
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
    TEntity* details = nullptr;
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
        const bool isDetails = name.compare("ARE_DET", Qt::CaseInsensitive) == 0;
        const bool byCode = isDetails && FARE_DET_By_LS_KOD;
        if (isDetails) {
            details = layer;
            detailTarget = target;
        }
        const bool boundary = name.compare("LIN_DET", Qt::CaseInsensitive) == 0 && detailTarget;
        // The borders of the groups taken may reach beyond the district.
        TDoubleRect reach = bounds;
        if (auto* taken = As<TRectEntity>(detailTarget); boundary && taken && !taken->NoElements())
            reach.Include(taken->GetDoubleRect());
        int index = 0;
        for (TElement* each : layer->Elements()) {
            if (index++ % 100 == 0)
                SetProgress(index - 1);
            // A label is a text of its own, which goes with the district that holds its place.
            if (auto* label = As<TGeometryAnnotation>(each)) {
                if (label->GetDoubleRect().Overlaps(reach) && area.XYIsInside(label->GetRefX(), label->GetRefY()))
                    target->AddElement(label);
                continue;
            }
            auto* item = As<TGeometryElement>(each);
            if (!item || (!byCode && !item->GetDoubleRect().Overlaps(reach)))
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
                    // A line that borders no detail area goes by where it lies.
                    const Bounds side =
                        boundary ? BoundedDetails(*line, *details, *detailTarget) : Bounds::None;
                    taken = side == Bounds::None ? relation->Relate_Line_Area(*line, area)
                                                 : side == Bounds::Taken;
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
