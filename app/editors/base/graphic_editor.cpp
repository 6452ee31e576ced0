/*
 * Carries what the interactive map editors share: the passage from picking an element to editing
 * it, the search for layers by script path, and helpers for marks, search trees and redrawing.
 * While a selection tool is at work it receives the messages, except those for the cursor, until
 * it reports tm_ElementSelected. The element then leaves its owners and becomes the editor's
 * output, and only then does the inherited activation run. Without a selection tool, editing
 * starts at once. Marks are flipped by XORDraw, so each call that shows one needs another to take
 * it off.
 */
#include "app/editors/base/graphic_editor.h"

#include "app/editors/dialogs/multimedia_manager.h"
#include "app/geomtools/search/line_extractor.h"
#include "geo/space/collections.h"
#include "kernel/class_registry.h"
#include "kernel/global_settings.h"
#include "kernel/models/element_model.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "script/command_line.h"

#include <QCursor>

namespace kib {

namespace {

// Wide enough for the marks drawn round an element's vertices, the largest of which, the red square at the place
// of a check's error, reaches 12 pixels from it with a pen of 3.
constexpr double kRedrawMarginPixels = 16;

// The path runs as a script whose result line is the handle of an element in decimal text. Text
// that is no number counts as handle 0, and an element that is no TEntity gives null.
TEntity* EntityOfPath(TWorld& world, TEntity* start, const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const auto script = New<TCommandLine>(&world);
    // A path that leads nowhere is no failure to show.
    script->FByDDE = true;
    // With an input the path is resolved from that entity, without one from the world.
    if (start)
        script->SetInput(start);
    script->SetLine(path);
    script->DoIt();
    return As<TEntity>(ElementOfHandle(TryStrToInt64(script->GetResultLine()).value_or(0)));
}

} // namespace

KIB_PUBLISH(TSelectElementKiller, "T_GTools") {}

KIB_PUBLISH(TGraphicEditor, "t_GraphicEditors")
{
    p.Field("CanCreateNewObject", &Self::FCanCreateNewObject);
    // The setters go through ExchangeSubTool, so giving the same tool again changes nothing.
    p.Property("SelectTool", &Self::FSelectTool, &Self::SetSelectTool);
    p.Property("StoreTool", &Self::FStoreTool, &Self::SetStoreTool);
    p.Property("Dialog", &Self::FDialog, &Self::SetDialog);
    p.Field("Color", &Self::FColor);
    p.Field("Modified", &Self::FModified);
    p.Field("ConfirmText", &Self::FConfirmText);
    p.Field("ResolveRights", &Self::FResolveRights);
    p.Computed("NewObject", &Self::GetNewObject);
    p.Field("EditorStatus", &Self::FEditorStatus).Public();
    p.Computed("QTFinder", &Self::GetQTFinder).Public();
    p.Computed("MMFileLog", &Self::GetMMFileLog).Public();
}

void TGraphicEditor::HandleMessage(TZarnoMessage& message, bool& handled)
{
    handled = false;
    if (!selecting_ || !FSelectTool || message.FMessage == tm_Cursor)
        Inherited::HandleMessage(message, handled);
    else if (message.FMessage == tm_ElementSelected)
        On_tm_ElementSelected(message, handled);
    else
        FSelectTool->HandleMessage(message, handled);
}

void TGraphicEditor::On_tm_Cursor(TZarnoCursorEvent& event, bool& handled)
{
    // Every owner gets the event, even after one of them has set `handled`.
    for (TEntity* owner : Owners())
        owner->HandleMessage(event, handled);
}

void TGraphicEditor::On_Activate()
{
    SetActive(true);
    // A null input makes GetNewObject true until an element is picked.
    SetInput(nullptr);
    selecting_ = FSelectTool != nullptr;
    if (selecting_) {
        FSelectTool->SetDevice(GetDevice());
        // Must be set before the tool is activated, so that it starts with the editor's own frame
        // selector.
        if (auto* frameTool = As<TFrameTool>(FSelectTool.Get()))
            frameTool->FFrameSelector = FFrameSelector;
        FSelectTool->On_Activate();
        return;
    }
    Inherited::On_Activate();
    if (FCanCreateNewObject)
        CreateNewObject();
    XORDraw();
}

void TGraphicEditor::EndFlashTool()
{
    // Draws again the mark that BeforeFlashReview has flipped off.
    XORDraw();
    SetCursorIndex(-1);
    SetCursorIndex(0);
}

Owned<TElement> TGraphicEditor::CreateObjectCopy()
{
    return GetInput() ? CreateElementCopy(GetInput()) : Owned<TElement>();
}

void TGraphicEditor::On_tm_ElementSelected(TZarnoMessage& message, bool&)
{
    // Selections reported by other tools are not meant for this editor.
    if (message.FSender.Get() != FSelectTool.Get())
        return;
    SetInput(message.FData);
    // Goes before SetEditedElement, which makes the editor an owner; the other way round, the
    // editor would lose the element again.
    RemoveElementOwners(GetInput());
    SetEditedElement(GetInput());
    selecting_ = false;
    Inherited::On_Activate();
    StartEditing();
    XORDraw();
}

void TGraphicEditor::SetEditedElement(TElement* element)
{
    if (element != FOutput)
        ExchangeFieldElement(FOutput, element);
    else if (!Contains(element))
        AddElement(element);
}

void TGraphicEditor::RemoveElementOwners(TElement* element)
{
    if (!element)
        return;
    // Works on a copy, because RemoveElement changes the element's own list of owners during the
    // loop.
    const std::vector<TEntity*> owners(element->Owners().rbegin(), element->Owners().rend());
    for (TEntity* owner : owners)
        owner->RemoveElement(element);
}

void TGraphicEditor::RegisterCursorNames(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        NewCursorname(name);
}

void TGraphicEditor::PrepareLevelQTree(TEntity* level, Owned<TRectEntityQTree>& tree)
{
    if (!level)
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    tree = NewQTree("LEVEL QT");
    tree->AddEntriesOf(*level);
}

void TGraphicEditor::NameLevel(QString& path, Ref<TEntity>& level, const QString& name)
{
    path = name;
    level = FindLevel(name);
}

void TGraphicEditor::TakeMarkOffForResize(bool& handled)
{
    handled = true;
    XORDraw();
}

void TGraphicEditor::DrawMarkAfterReview(bool& drawn)
{
    drawn = false;
    XORDraw();
}

void TGraphicEditor::ShowMark(bool drawn, bool wanted)
{
    // When both are equal nothing may be drawn, as one more flip would turn the mark the wrong
    // way.
    if (wanted != drawn)
        XORDraw();
}

void TGraphicEditor::ReviewAfterFlash(bool drawn)
{
    if (drawn)
        PostMsgToOwners(tm_BreakAndReview);
}

TEntity* TGraphicEditor::FindLevel(const QString& path)
{
    return FindLevelFor(*this, path);
}

TEntity* FindLevelFor(TTool& tool, QString path)
{
    // "$USR" goes first, so a "$L" inside the user word is expanded as well. "$L.Roads" becomes
    // "ObjectModel.DATA.Layers.Roads".
    path.replace("$USR", _USR, Qt::CaseInsensitive);
    path.replace("$L", "ObjectModel.DATA.Layers", Qt::CaseInsensitive);
    return EntityOfPath(WorldOfOrScoped(&tool), nullptr, path);
}

TEntity* TGraphicEditor::FindLevelInEntity(TEntity* entity, const QString& path)
{
    // An entity that belongs to no world is searched in the editor's world.
    return entity ? EntityOfPath(WorldOfOrScoped(WorldOf(entity) ? entity : this), entity, path) : nullptr;
}

std::vector<TEntity*> TGraphicEditor::FindLevels(const QString& paths)
{
    std::vector<TEntity*> levels;
    // Spaces round a path are dropped, an empty path finds nothing, and a path given twice gives
    // its level twice.
    for (const QString& path : paths.split(',')) {
        if (TEntity* level = FindLevel(path.trimmed()))
            levels.push_back(level);
    }
    return levels;
}

QString TGraphicEditor::Caption()
{
    const TToolModel* model = GetSelfModel();
    return model && !model->FAlias.isEmpty() ? model->FAlias : GetName();
}

void TGraphicEditor::SetupRightsForLayer(TElement* layer)
{
    // Cleared first, so each early return below leaves it false.
    FResolveRights = false;
    TWorld& world = WorldOfOrScoped(this);
    if (!layer || !world.GetMainTool() || !world.GetMainTool()->GetPropertyBooleanByName("User_Rights"))
        return;
    auto* userLayers = As<TEntity>(world.GetObjectModel()->FindElementName("USERLAYERS"));
    if (!userLayers)
        return;
    for (const char* prefix : {"LIN_K_", "ARE_", "NOT_"}) {
        if (!layer->GetName().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        TElement* info = userLayers->FindElementName(layer->GetName().remove(prefix, Qt::CaseInsensitive));
        // For "ARE_X" the element "X" of USERLAYERS decides: true only if it has NoDETSync and
        // that is false. A missing element or property gives false.
        FResolveRights =
            info && info->HasPropertyByName("NoDETSync") && !info->GetPropertyBooleanByName("NoDETSync");
    }
}

TDoubleCoord TGraphicEditor::ModelPoint(const TZarnoMouseEvent& event) const
{
    return GetDevice()->GetProjection()->GetModelPoint(event.X, event.Y);
}

double TGraphicEditor::ModelLength(double pixels) const
{
    return GetDevice()->GetProjection()->GetModelLength(pixels);
}

void TGraphicEditor::RedrawRegion(const TDoubleRect& place)
{
    if (!GetDevice() || !place.IsValid())
        return;
    for (TEntity* owner : Owners()) {
        Owned<TRectEntity> region = New<TRectEntity>();
        // The margin is fixed on screen, not on the map: where a pixel covers 2 units, the place
        // grows by 32.
        region->SetByDoubleRect(place.Grown(ModelLength(kRedrawMarginPixels)));
        auto message = New<TZarnoMessage>(tm_ReViewByElement, this, owner, region);
        // The message is posted and handled later, so it must carry the region, which would
        // otherwise end with this loop pass.
        message->KeepAlive(std::move(region));
        Post(std::move(message));
    }
}

void TGraphicEditor::StampElement(TMapEntity& element)
{
    element.CreateUUID();
    element.SetTimeStamp(Now());
    element.SetUID(WorldOfOrScoped(this).FUID);
    GetMMFileLog()->CHangesToGLobal();
}

// Must run while the element still exists, since its images, audios and UUID are read here. An
// element without a UUID is not noted in the layer.
void TGraphicEditor::NoteDeletion(TGeometryElement& element, TEntity* level)
{
    const auto* described = As<TPropertyGeometryElement>(&element);
    if (described && !described->NoMMProperties()) {
        TMultimediaFilesLog& log = *GetMMFileLog();
        SetAttachmentFolders(log);
        log.DelImages(described->GetMMProperties()->GetImages());
        log.DelAudios(described->GetMMProperties()->GetAudios());
        log.CHangesToGLobal();
    }
    auto* collection = As<TGeometryElementCollection>(level);
    if (collection && !element.GetUUID().isEmpty())
        collection->AddDeletedUUID(element.GetUUID());
}

TRectEntity* TGraphicEditor::FindAt(TQTree* tree, TDoubleCoord point, double tolerance)
{
    TFindRectEntityInQTreeByXY& finder = *GetQTFinder();
    finder.SetInput(tree);
    // The finder is shared by all searches, so the last answer is cleared; otherwise it would come
    // back when there is no tree.
    finder.SetOutput(nullptr);
    finder.FX = point.X;
    finder.FY = point.Y;
    finder.FTolerance = tolerance;
    if (tree)
        finder.DoIt();
    return As<TRectEntity>(finder.GetOutput());
}

// Each pass either returns or takes one stale element out of the tree, so the loop ends. Without a
// tree FindAt gives null and Remove is not reached.
TRectEntity* TGraphicEditor::FindInLayerAt(TRectEntityQTree* tree, TDoubleCoord point, double tolerance,
                                           const std::function<bool(const TElement&)>& inLayer)
{
    for (;;) {
        TRectEntity* found = FindAt(tree, point, tolerance);
        if (!found || inLayer(*found))
            return found;
        tree->Remove(found);
    }
}

// Drawing the same line twice with this pen restores the picture: 0xFF xor 0xC0 is 0x3F, and 0x3F
// xor 0xC0 is 0xFF again.
bool UseXorPen(TDevice* device, TColor color, int width, TPenStyle style)
{
    if (!device || !device->GetPen())
        return false;
    *device->GetPen() = {color, width, style, TPenMode::pmXor};
    device->GetBrush()->Style = TBrushStyle::bsClear;
    return true;
}

void AddToLevel(TEntity& level, TElement* element)
{
    if (auto* bounded = As<TRectEntity>(&level))
        bounded->AddAndUpdateRect(element);
    else
        level.AddElement(element);
}

Owned<TRectEntityQTree> NewQTree(const QString& name)
{
    Owned<TRectEntityQTree> tree = New<TRectEntityQTree>();
    tree->SetName(name);
    return tree;
}

void ExtractLines(TElement& source, TEntity& lines, bool copies)
{
    const auto extractor = New<TLineExtractor>();
    extractor->FCopyLines = copies;
    extractor->FNoDuplicates = true;
    extractor->SetInput(&source);
    extractor->SetOutput(&lines);
    extractor->DoIt();
    // The extractor would take a list that has no other owner with it.
    extractor->RemoveElement(&lines);
}

void PlaceAtMouse(TZarnoDialog& dialog)
{
    dialog.ShowAt(QCursor::pos());
}

} // namespace kib
