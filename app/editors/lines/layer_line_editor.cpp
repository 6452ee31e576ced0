#include "app/editors/lines/layer_line_editor.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

constexpr auto kMainProject = "Main";
/// Metres around a stored line in which others are cleaned with it.
constexpr double kCleaningMargin = 1;
/// Of more lines than this, only those that the stored one comes near are cleaned.
constexpr size_t kManyLines = 100;

/// Fits the areas that the line bounds to its new course.
void RefitAreasOf(const TPolyElement& line)
{
    for (TEntity* owner : line.Owners()) {
        if (auto* area = As<TAreaElement>(owner))
            area->RecalculateRect();
    }
}

} // namespace

KIB_PUBLISH(TPolyLineEditorNoFrame, "t_PolyLineEditorNoFrame")
{
    p.Property("LevelName", &Self::FLevelName, &Self::SetLevelName);
    p.Field("PixelTolerance", &Self::FPixelTolerance);
    p.Field("Kavonogy", &Self::FKavonogy);
    p.Field("SnapLevels", &Self::FSnapLevels);
    p.Field("AuxLevelName", &Self::FAuxLevelName);
    p.Field("AuxProjectsName", &Self::FAuxProjectsName);
    p.Field("AuxSnapLevels", &Self::FAuxSnapLevels);
    p.Field("ActualProjectName", &Self::FActualProjectName);
    p.Field("OnProjectChangeScript", &Self::FOnProjectChangeScript);
    p.Field("CheckLineClass", &Self::FCheckLineClass);
    p.Field("Level", &Self::FLevel).Public();
    p.Computed("LevelQT", [](Self& editor) { return editor.FLevelQT.Get(); }).Public();
    p.Field("AuxProjects", &Self::FAuxProjects).Public();
    p.Field("ActualLevel", &Self::FActualLevel).Public();
    p.Field("ActualProject", &Self::FActualProject).Public();
    p.Computed("Backup_Druh", [](Self& editor) { return editor.BackedUp("Druh"); }).Public();
    p.Computed("Backup_Barva", [](Self& editor) { return editor.BackedUp("Barva"); }).Public();
    p.Computed("Backup_Znacka", [](Self& editor) { return editor.BackedUp("Znacka"); }).Public();
}

void TPolyLineEditorNoFrame::RegisterCursors()
{
    for (const char* name :
         {"LINESELECT", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        NewCursorname(name);
}

void TPolyLineEditorNoFrame::SetLevelName(const QString& path)
{
    NameLevel(FLevelName, FLevel, path);
}

void TPolyLineEditorNoFrame::On_Activate()
{
    SetHighActivity(true);
    FEditorStatus = gesPrepare;
    FActualProjectName = kMainProject;
    FActualProject = FActualLevel = nullptr;
    SendProjectChange();
    if (!GetActive())
        PrepareQTree();

    GetQTFinder()->SetOutput(nullptr);
    // Without its layer a new line would have nowhere to go: none is started, and nothing can be picked.
    const bool draws = FCanCreateNewObject && FLevel;
    FEditorStatus = draws ? gesEdit : gesSelect;
    if (draws) {
        FActualLevel = FLevel;
        if (FDialog)
            FDialog->SendStatus();
    }
    Inherited::On_Activate();
    SetHighActivity(false);
}

/// The trees are owners of their lines, and would keep alive those that other tools delete.
void TPolyLineEditorNoFrame::On_DeActivate()
{
    Inherited::On_DeActivate();
    FLevelQT = {};
    FreeSnapTrees();
}

// The trees.

std::vector<TEntity*> TPolyLineEditorNoFrame::AuxLevels(const QString& path)
{
    std::vector<TEntity*> levels;
    if (FAuxProjects) {
        for (TEntity* project : FAuxProjects->ElementsOf<TEntity>())
            levels.push_back(FindLevelInEntity(project, path));
    }
    std::erase(levels, nullptr);
    return levels;
}

void TPolyLineEditorNoFrame::AddPickable(const TEntity& level)
{
    for (TRectEntity* element : level.ElementsOf<TRectEntity>()) {
        if (!FCheckLineClass || GeometryOf<TPolyLineElement>(element))
            FLevelQT->Add(element);
    }
}

void TPolyLineEditorNoFrame::PrepareQTree()
{
    SetLevelName(FLevelName);
    if (!FLevel)
        return;
    {
        const ProgressScope progress(*this, "Příprava vrstev...", 0);
        FLevelQT = NewQTree("LEVEL QT");
        AddPickable(*FLevel);
        FAuxProjects = FindLevel(FAuxProjectsName);
        for (const TEntity* level : AuxLevels(FAuxLevelName))
            AddPickable(*level);
    }
    if (GetSnapTool())
        GetSnapTool()->FFrameQT = FLevelQT.Get();
    PrepareSnapQTree();
}

void TPolyLineEditorNoFrame::PrepareSnapQTree()
{
    PrepareSnapTrees(FSnapLevels, [this](TRectEntity& lines) {
        for (const QString& path : FAuxSnapLevels.split(',')) {
            for (TEntity* level : AuxLevels(path.trimmed())) {
                SetProgressText("Hledání linií v " + level->GetName());
                ExtractLines(*level, lines, false);
            }
        }
    });
}

// Picking.

void TPolyLineEditorNoFrame::On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus != gesSelect)
        return Inherited::On_tm_MouseMove(event, handled);
    FAct = ModelPoint(event);
    if (GetActive())
        CHangeSelectCursor();
}

void TPolyLineEditorNoFrame::CHangeSelectCursor()
{
    const auto inLayer = [this](const TElement& line) { return LevelOf(line) != nullptr; };
    SetCursorIndex(FindInLayerAt(FLevelQT, FAct, ModelLength(FPixelTolerance), inLayer) ? kFree : kNoSelect);
}

void TPolyLineEditorNoFrame::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus == gesSelect)
        pressedToPick_ = true;
    else
        Inherited::On_tm_MouseDown(event, handled);
}

void TPolyLineEditorNoFrame::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    // The release of the click that ended an edit must not start the next one.
    const bool picks = std::exchange(pressedToPick_, false);
    if (Has(st_ZeroActivity) || FEditorStatus == gesPrepare)
        return;
    if (FEditorStatus != gesSelect)
        return Inherited::On_tm_MouseUp(event, handled);

    On_tm_MouseMove(event, handled);
    auto* found = As<TRectEntity>(GetQTFinder()->GetOutput());
    if (!picks || !GeometryOf<TPolyElement>(found))
        return;
    FindNearLines();
    Pick(*found);
    if (IsLocked() || event.Button == TMouseButton::mbRight)
        ExecuteDialog();
}

void TPolyLineEditorNoFrame::NextNearLine()
{
    std::erase_if(FNearLines,
                  [this](TRectEntity* line) { return !GeometryOf<TPolyElement>(line) || !LevelOf(*line); });
    if (FNearLines.empty())
        return;
    Pick(*FNearLines.front());
    if (IsLocked())
        ExecuteDialog();
}

void TPolyLineEditorNoFrame::Pick(TRectEntity& element)
{
    // Until the line is back in its layer, an automatic save would lose it.
    SetHighActivity(true);
    SetInput(&element);
    FindLevel_ProjectEntity(element);
    std::erase_if(FNearLines, [&](TRectEntity* line) { return line == &element; });

    if (auto* carrier = As<TGeometryElement>(&element)) {
        RemoveElementOwners(carrier);
        SetGElement(carrier);
    } else {
        // A bare line may be a border too, and its areas must keep it.
        FLevelQT->Remove(&element);
        FActualLevel->RemoveElement(&element);
        SetPolyElement(As<TPolyElement>(&element));
    }
    BackUpAttributes();
    FPolyElementBackUp = CopyWithVertices(*GetPolyElement());
    GetMMFileLog()->Reset();
    TestForDelete();
    TestForChangeGeometry();
    FEditorStatus = gesEdit;

    SendProjectChange();
    SendInfo();
    StartEditing();
    ShowFeedback();
}

TEntity* TPolyLineEditorNoFrame::LevelOf(const TElement& line)
{
    if (FLevel && FLevel->Contains(&line))
        return FLevel;
    if (!FAuxProjects)
        return nullptr;
    for (TEntity* project : FAuxProjects->ElementsOf<TEntity>()) {
        TEntity* level = FindLevelInEntity(project, FAuxLevelName);
        if (level && level->Contains(&line))
            return level;
    }
    return nullptr;
}

void TPolyLineEditorNoFrame::FindLevel_ProjectEntity(TElement& element)
{
    FActualLevel = FLevel;
    FActualProject = nullptr;
    FActualProjectName = kMainProject;
    if (!FAuxProjects || (FLevel && FLevel->Contains(&element)))
        return;
    for (TEntity* project : FAuxProjects->ElementsOf<TEntity>()) {
        TEntity* level = FindLevelInEntity(project, FAuxLevelName);
        if (level && level->Contains(&element)) {
            FActualLevel = level;
            FActualProject = project;
            FActualProjectName = project->GetName();
            return;
        }
    }
}

void TPolyLineEditorNoFrame::SendProjectChange()
{
    if (FOnProjectChangeScript.isEmpty())
        return;
    PostTextMsg(tm_Run, FOnProjectChangeScript);
    LetMessagesRun(true);
}

// Ending an edit.

void TPolyLineEditorNoFrame::BackUpAttributes()
{
    lookBackUp_.clear();
    auto* element = As<TPropertyGeometryElement>(GetGElement());
    if (!element)
        return;
    if (auto* properties = As<TDynamicProperties>(element->GetProperties()))
        FPropertiesCopy = properties->MakeSelfCopy();
    if (!element->NoMMProperties())
        FMMPropertiesCopy = element->GetMMProperties()->MakeSelfCopy();
    for (const char* name : {"Druh", "Barva", "Znacka", "Presnost"}) {
        if (element->HasPropertyByName(name))
            lookBackUp_[name] = element->GetPropertyIntByName(name);
    }
}

int TPolyLineEditorNoFrame::BackedUp(const QString& name) const
{
    const auto found = lookBackUp_.find(name);
    return found == lookBackUp_.end() ? 0 : found->second;
}

void TPolyLineEditorNoFrame::RestoreObject()
{
    GetMMFileLog()->StornoChanges();
    auto* element = As<TPropertyGeometryElement>(GetGElement());
    if (element && FPolyElementBackUp) {
        // Properties that are a model element were not copied, and stay.
        if (FPropertiesCopy || Is<TDynamicProperties>(element->GetProperties()))
            element->SetProperties(FPropertiesCopy);
        element->SetMMProperties(FMMPropertiesCopy);
        for (const auto& [name, value] : lookBackUp_)
            element->SetPropertyIntByName(name, value);
    }
    Inherited::RestoreObject();
}

void TPolyLineEditorNoFrame::StoreObject()
{
    if (!FActualLevel)
        FActualLevel = FLevel;
    if (VertexCount() > 1 && FActualLevel)
        FileElement();
    else if (FPolyElementBackUp)
        return DeleteObject();
    EndEditing();
}

void TPolyLineEditorNoFrame::FileElement()
{
    HideFeedback();
    GetPolyElement()->CalculateLabelProps();
    RefitAreasOf(*GetPolyElement());
    TMapEntity& element = *WholeElement();
    if (GetGElement())
        StampElement(element);
    if (auto* described = As<TPropertyGeometryElement>(&element)) {
        FModified |= DynamicPropertiesDifference(As<TDynamicProperties>(described->GetProperties()),
                                                 As<TDynamicProperties>(FPropertiesCopy.Get()));
    }

    AddToLevel(*FActualLevel, &element);
    if (FLevelQT)
        FLevelQT->Add(&element);
    if (FModified)
        PostMsg(tm_ModelChanged, nullptr, FActualProject);

    const auto region = New<TGeometryElementCollection>();
    region->SetByDoubleRect(element.GetDoubleRect());
    TDoubleRect changed = FPolyElementBackUp ? FPolyElementBackUp->GetDoubleRect() : TDoubleRect::Empty();
    if (FKavonogy && FModified) {
        // The editor must not become an owner of the pieces, nor take input while they are cut.
        ForgetElement();
        FEditorStatus = gesPrepare;
        ClearKavonogy(*FActualLevel, element, *region);
    }
    changed.Include(region->GetDoubleRect());
    RedrawRegion(changed);
}

void TPolyLineEditorNoFrame::ClearKavonogy(TEntity& level, TRectEntity& element, TRectEntity& region)
{
    if (!FLevelQT)
        return;
    std::vector<TRectEntity*> around = FLevelQT->Find(region.GetDoubleRect().Grown(kCleaningMargin));
    std::erase_if(around, [&](TRectEntity* line) { return !level.Contains(line); });
    if (around.size() > kManyLines) {
        std::erase_if(around, [&](TRectEntity* line) {
            const TDoubleRect near = line->GetDoubleRect().Grown(kCleaningMargin);
            return !element.IsOverRegionEx(near.MinX, near.MinY, near.MaxX, near.MaxY);
        });
    }
    for (TRectEntity* line : around)
        region.AddAndUpdateRect(line);

    const auto cleaner = New<TClearLines>();
    cleaner->SetInput(&region);
    cleaner->DoIt();
    region.ForEach<TGeometryElement>([](TGeometryElement& line) {
        if (line.GetNoGeometry())
            line.Free();
    });
}

void TPolyLineEditorNoFrame::DeleteObject()
{
    // The map still shows the line as it was drawn before the pick, and the marks of the errors that go with it:
    // its place is drawn again once it is gone.
    TDoubleRect place = FPolyElementBackUp ? FPolyElementBackUp->GetDoubleRect() : TDoubleRect::Empty();
    if (GetPolyElement())
        place.Include(GetPolyElement()->GetDoubleRect());
    if (TGeometryElement* element = GetGElement())
        NoteDeletion(*element, FActualLevel);
    if (FSnapQT && GetPolyElement())
        FSnapQT->Remove(GetPolyElement());
    // The areas that the line bounds keep it, so they must get it back as it was.
    if (FPolyElementBackUp)
        Inherited::RestoreObject();
    if (FActualProject)
        PostMsg(tm_ModelChanged, nullptr, FActualProject);
    Inherited::DeleteObject();
    RedrawRegion(place);
}

} // namespace kib
