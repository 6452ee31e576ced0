/*
 * Computes parallels to one edited line, previews them and files them as new elements in two
 * layers. GetNewObject tells whether that line was drawn here or picked from the layer, and this
 * decides the preview, what the dialog may change and how the set is stored. In gesSetup a picked
 * line is held while the pointer sets FRSide. Preview and storing both take their courses from
 * ParallelOf. Storing reads what it needs from the edited line before letting it go, may then
 * clean the lines around, and ends in Restart.
 */
#include "app/editors/lines/parallel_editor.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "draw/geometry/segments.h"
#include "draw/symbol/line/paralel.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

constexpr double kDefaultArcStep = 5;
constexpr double kMaxArcStep = 99;
/// Metres around the new lines within which the lines of their layer are cleaned with them.
constexpr double kCleaningTolerance = 1;
/// The collections that tell the cleaning which layer took the edges.
constexpr auto kNewSet = "1";
constexpr auto kBesidePicked = "2";

Owned<TPolyLineElement> ShapeOf(const std::vector<TDoubleCoord>& course)
{
    return NewPolyLine(course);
}

} // namespace

KIB_PUBLISH(TMultiParalelLineEditor, "t_MultiParalelLineEditor")
{
    p.Property("Level1Name", &Self::FLevel1Name, &Self::SetLevel1Name);
    p.Field("Distance", &Self::FDistance);
    p.Field("CentralLineGroup", &Self::FCentralLineGroup);
    p.Field("CentralLineColor", &Self::FCentralLineColor);
    p.Field("CentralLineSymbol", &Self::FCentralLineSymbol);
    p.Field("SatelitLineGroup", &Self::FSatelitLineGroup);
    p.Field("SatelitLineColor", &Self::FSatelitLineColor);
    p.Field("SatelitLineSymbol", &Self::FSatelitLineSymbol);
    p.Field("AtrPuv", &Self::FAtrPuv);
    p.Field("SimpleParalel", &Self::FSimpleParalel);
    p.Field("UseArcStep", &Self::FUseArcStep);
    // Written straight into the field; BoundArcStep brings it into range when the dialog opens.
    p.Field("ArcStep", &Self::FArcStep);
    p.Field("Level1", &Self::FLevel1).Public();
    p.Computed("LevelQT1", [](Self& editor) { return editor.FLevelQT1.Get(); }).Public();
    p.Field("RSide", &Self::FRSide).Public();
}

void TMultiParalelLineEditor::SetLevel1Name(const QString& path)
{
    NameLevel(FLevel1Name, FLevel1, path);
}

void TMultiParalelLineEditor::BoundArcStep()
{
    // The negated test also catches a NaN. A step of 0 becomes 5 with arcs off, which leaves a
    // usable step for when they are turned on again; 150 becomes 99 and arcs stay as they were.
    if (!(FArcStep > 0)) {
        FArcStep = kDefaultArcStep;
        FUseArcStep = false;
    } else if (FArcStep > kMaxArcStep) {
        FArcStep = kMaxArcStep;
    }
}

// Gives a copy, which outlives the edited line and the cache: both ways of storing file the
// courses after letting go of the line. Empty without an edited line.
std::vector<TDoubleCoord> TMultiParalelLineEditor::Parallel(double distance, bool toRight) const
{
    if (!GetPolyElement())
        return {};
    return ParallelOf(GetPolyElement()->Coords(), distance, toRight).course;
}

// `line` serves only as a key of the cache. The tool reads the edited element itself, so callers
// must pass that element's present coordinates. The returned reference holds until the next call,
// which may erase or move the entries.
const TMultiParalelLineEditor::CachedParallel&
TMultiParalelLineEditor::ParallelOf(const Path& line, double distance, bool toRight) const
{
    // With arcs off the key is 0 whatever FArcStep holds, so a change of the unused step does not
    // cause a new computation.
    const double arcStep = FUseArcStep ? FArcStep : 0;
    for (const CachedParallel& cached : parallels_) {
        if (cached.distance == distance && cached.toRight == toRight && cached.arcStep == arcStep &&
            cached.line == line)
            return cached;
    }
    const auto tool = New<TParalel>();
    tool->SetInput(GetPolyElement());
    tool->Setup(distance, toRight, arcStep);
    tool->DoIt();
    const Owned<TRectEntity> points(As<TRectEntity>(tool->GetOutput()));
    // A tool without output gives an empty course, which is kept like the others; its shape stays
    // null and the preview skips it.
    std::vector<TDoubleCoord> course = points ? CoordinatesOf(*points) : std::vector<TDoubleCoord>{};
    // Both sides at both distances.
    constexpr size_t kKept = 4;
    if (parallels_.size() == kKept)
        parallels_.erase(parallels_.begin());
    Owned<TPolyLineElement> shape = course.size() > 1 ? ShapeOf(course) : Owned<TPolyLineElement>{};
    parallels_.push_back({line, distance, toRight, arcStep, std::move(course), std::move(shape)});
    return parallels_.back();
}

// The layers.

void TMultiParalelLineEditor::PrepareQTree()
{
    SetLevel1Name(FLevel1Name);
    Inherited::PrepareQTree();
    if (!GetLevel() || !FLevel1)
        return;
    const ProgressScope progress(*this, "Příprava vrstev...", 0);
    FLevelQT1 = NewQTree("LEVEL1 QT");
    for (TRectEntity* element : FLevel1->ElementsOf<TRectEntity>())
        FLevelQT1->Add(element);
}

/// The trees are owners of their lines, and would keep alive those that other tools delete.
void TMultiParalelLineEditor::On_DeActivate()
{
    Inherited::On_DeActivate();
    FLevelQT1 = {};
}

bool TMultiParalelLineEditor::IsPossibleToDeactivate()
{
    if (FEditorStatus != gesSetup)
        return Inherited::IsPossibleToDeactivate();
    // The preview is drawn from the picked line, so it is hidden while the line is still held.
    HideFeedback();
    ForgetElement();
    FEditorStatus = gesSelect;
    return true;
}

// The pointer and the keys.

void TMultiParalelLineEditor::On_tm_Keydown(TZarnoKeyEvent& event, bool& handled)
{
    if (FEditorStatus != gesSetup)
        return Inherited::On_tm_Keydown(event, handled);
    if (event.Key == vk::Escape)
        Restart();
}

void TMultiParalelLineEditor::On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled)
{
    // Without both layers no line is started: half of a road would be stored.
    if (!HasLayers())
        return;
    if (FEditorStatus == gesSelect)
        pressedToPick_ = true;
    if (FEditorStatus != gesSetup)
        return Inherited::On_tm_MouseDown(event, handled);
    // The right button acts on the press; the others store the set on release, in On_tm_MouseUp.
    if (event.Button == TMouseButton::mbRight)
        ExecuteDialog();
}

void TMultiParalelLineEditor::On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled)
{
    if (FEditorStatus != gesSetup)
        return Inherited::On_tm_MouseMove(event, handled);
    if (!GetPolyElement())
        return;
    FAct = ModelPoint(event);
    const Path course = GetPolyElement()->Coords();
    double nearest = 1e30;
    std::optional<bool> right;
    for (size_t i = 1; i < course.size(); ++i) {
        const PointToSegment foot = DejVztahyBod_Usecka(FAct, course[i - 1], course[i]);
        // Only segments on which the pointer has a foot count. With none, as beyond an end of the
        // line, `right` stays empty and the side is kept.
        if (!foot.OnSegment || foot.Dist >= nearest)
            continue;
        nearest = foot.Dist;
        // For a segment from (0, 0) to (10, 0) and the pointer at (5, -2) the product is 10 * -2 -
        // 0 * 5 = -20, so the pointer is on the right. Exactly on the line it is 0, which counts
        // as left.
        right = Cross(course[i] - course[i - 1], FAct - course[i - 1]) < 0;
    }
    // The picked line, with its lengths and markers, stays drawn; only the parallels go to the other side.
    if (right && *right != FRSide)
        ChangeShownPart([this] { DrawParallels(); }, [&] { FRSide = *right; });
}

void TMultiParalelLineEditor::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    // The release of the click that ended an edit must not pick the next line.
    const bool picks = std::exchange(pressedToPick_, false);
    if (Has(st_ZeroActivity) || FEditorStatus == gesPrepare || !HasLayers())
        return;
    if (FEditorStatus == gesSetup) {
        if (event.Button != TMouseButton::mbRight)
            StoreObject();
        return;
    }
    if (FEditorStatus != gesSelect)
        return Inherited::On_tm_MouseUp(event, handled);

    // Repeats the move at the release point, so that the finder's output belongs to the place
    // where the button was let go.
    Inherited::On_tm_MouseMove(event, handled);
    auto* found = As<TRectEntity>(GetQTFinder()->GetOutput());
    if (!picks || !GeometryOf<TPolyLineElement>(found))
        return;
    // The picked line stays in its layer: the editor only reads it.
    SetHighActivity(true);
    SetInput(found);
    if (auto* carrier = As<TGeometryElement>(found))
        SetGElement(carrier);
    else
        SetPolyElement(As<TPolyElement>(found));
    FPolyElementBackUp = CopyWithVertices(*GetPolyElement());
    StartEditing();
    LetMessagesRun(true);
    FEditorStatus = gesSetup;
    // Already in gesSetup, this move chooses the side, so the preview first appears where the
    // pointer is.
    On_tm_MouseMove(event, handled);
    ShowFeedback();
}

// The preview.

void TMultiParalelLineEditor::DrawFeedback()
{
    DrawAsLine();
    DrawParallels();
}

void TMultiParalelLineEditor::DrawParallels()
{
    if (VertexCount() < 2)
        return;
    TDevice& device = *GetDevice();
    const Path line = GetPolyElement()->Coords();
    const auto draw = [&](double distance, bool toRight) {
        if (TPolyLineElement* shape = ParallelOf(line, distance, toRight).shape.Get())
            device.Polyline(shape);
    };
    // At distance 4 a new axis shows its edges at 4 on both sides. A picked edge shows the axis at
    // 4 and the other edge at 8, both on the chosen side.
    if (GetNewObject()) {
        draw(FDistance, true);
        draw(FDistance, false);
        return;
    }
    draw(FDistance, FRSide);
    if (!FSimpleParalel)
        draw(2 * FDistance, FRSide);
}

// The dialog.

void TMultiParalelLineEditor::ExecuteDialog()
{
    if (!FDialog || !GetPolyElement())
        return;
    TZarnoDialog& dialog = *FDialog;
    dialog.SetInput(GetPolyElement());
    dialog.SetOutput(nullptr);
    dialog.SetCaption("Para");
    PlaceAtMouse(dialog);
    const bool isNew = GetNewObject();
    dialog.SetPropertyByName("SnapTool", Value(GetSnapTool()));
    // Only a line drawn here may be deleted or reshaped from the dialog; a picked one still
    // belongs to its layer.
    dialog.SetPropertyBooleanByName("FreeToDelete", isNew);
    dialog.SetPropertyBooleanByName("FreeToChangeGeometry", isNew);
    for (const auto& [name, field] : std::initializer_list<std::pair<const char*, int Self::*>>{
             {"CentralLineGroup", &Self::FCentralLineGroup},
             {"CentralLineColor", &Self::FCentralLineColor},
             {"CentralLineSymbol", &Self::FCentralLineSymbol},
             {"SatelitLineGroup", &Self::FSatelitLineGroup},
             {"SatelitLineColor", &Self::FSatelitLineColor},
             {"SatelitLineSymbol", &Self::FSatelitLineSymbol},
             {"AtrPuv", &Self::FAtrPuv}})
        dialog.SetPropertyIntByName(name, this->*field);
    BoundArcStep();
    dialog.SetPropertyStringByName("Distance", FloatToStr(FDistance));
    dialog.SetPropertyBooleanByName("UseArcStep", FUseArcStep);
    dialog.SetPropertyStringByName("ArcStep", FloatToStr(FArcStep));
    // The editor can be gone by the time the dialog closes, so no member is touched before this
    // reference has been tested.
    const Ref<Self> alive = this;
    dialog.FModified = FModified;
    dialog.DoIt();
    if (!alive)
        return;

    int result = dialog.FResult;
    if (result == mrOk || (result >= lrDeleteLine && result <= lrContinue)) {
        const Change change(*this);
        FCentralLineGroup = dialog.GetPropertyIntByName("CentralLineGroup");
        FCentralLineColor = dialog.GetPropertyIntByName("CentralLineColor");
        FCentralLineSymbol = dialog.GetPropertyIntByName("CentralLineSymbol");
        FSatelitLineGroup = dialog.GetPropertyIntByName("SatelitLineGroup");
        FSatelitLineColor = dialog.GetPropertyIntByName("SatelitLineColor");
        FSatelitLineSymbol = dialog.GetPropertyIntByName("SatelitLineSymbol");
        // Text that is no number falls back to the present distance. The value waits in a local
        // until it is checked, so that 0 or less does not reach FDistance.
        const double distance = StrToFloatDef(dialog.GetPropertyStringByName("Distance"), FDistance);
        FArcStep = StrToFloatDef(dialog.GetPropertyStringByName("ArcStep"), FArcStep);
        FUseArcStep = dialog.GetPropertyBooleanByName("UseArcStep");
        // Comes after UseArcStep is read, so that a step of 0 turns arcs off even if the dialog
        // had them on.
        BoundArcStep();
        FAtrPuv = dialog.GetPropertyIntByName("AtrPuv");
        if (distance > 0) {
            FDistance = distance;
        } else {
            ShowMessage("Vzdálenost paralelky musí být větší než 0.", Caption());
            // Replaces even mrOk, so that a refused distance is not followed by the action chosen
            // with it.
            result = lrContinue;
        }
    }
    if (result == mrOk || (result >= lrDeleteLine && result <= lrContinue))
        return ActOnDialogResult(result);
    if (isNew)
        ConfirmAndStore();
    else
        Restart();
}

// Storing.

bool TMultiParalelLineEditor::DistanceIsValid()
{
    if (FDistance > 0)
        return true;
    ShowMessage("Vzdálenost paralelky musí být větší než 0.", Caption());
    return false;
}

void TMultiParalelLineEditor::StoreObject()
{
    // A refused distance returns before Restart, so the edited line survives and the distance can
    // be put right. A line of fewer than two vertices passes both tests unstored and is dropped.
    if (VertexCount() > 1 && !DistanceIsValid())
        return;
    // A layer taken away during the edit: the set is not stored in half.
    if (VertexCount() > 1 && HasLayers()) {
        if (GetNewObject())
            StoreNewSet();
        else
            StoreBesidePicked();
    }
    Restart();
}

void TMultiParalelLineEditor::Restart()
{
    HideFeedback();
    ForgetElement();
    FModified = false;
    On_Activate();
    LetMessagesRun(true);
    LetMessagesRun(true);
}

// Files nothing and returns null for a missing layer or a course of fewer than two points. The
// layer keeps the new element alive, so callers hold a bare pointer.
TKavonLineElement* TMultiParalelLineEditor::AddSetLine(const std::vector<TDoubleCoord>& course, bool central,
                                                       TEntity* level, TRectEntityQTree* tree)
{
    if (!level || course.size() < 2)
        return nullptr;
    const auto line = New<TKavonLineElement>();
    const auto shape = ShapeOf(course);
    line->SetGeometry(shape);
    // The casts keep only the low bits: group, colour and symbol must fit in 16 bits and FAtrPuv
    // in 8, where 256 would become 0.
    line->FDruh = quint16(central ? FCentralLineGroup : FSatelitLineGroup);
    line->FBarva = quint16(central ? FCentralLineColor : FSatelitLineColor);
    line->FZnacka = quint16(central ? FCentralLineSymbol : FSatelitLineSymbol);
    line->FPresnost = quint8(FAtrPuv);
    StampElement(*line);
    AddToLevel(*level, line);
    if (tree)
        tree->Add(line);
    return line;
}

void TMultiParalelLineEditor::StoreNewSet()
{
    TPolyElement& axis = *GetPolyElement();
    // The rectangle must be up to date before the axis enters the tree and gives the region its
    // first extent.
    axis.RecalculateRect();
    axis.CalculateLabelProps();
    // Both courses are computed while the axis is still the edited line, since Parallel reads it
    // from there.
    const std::vector<TDoubleCoord> right = Parallel(FDistance, true);
    const std::vector<TDoubleCoord> left = Parallel(FDistance, false);
    HideFeedback();

    const auto central = New<TKavonLineElement>();
    central->SetGeometry(&axis);
    central->FDruh = quint16(FCentralLineGroup);
    central->FBarva = quint16(FCentralLineColor);
    central->FZnacka = quint16(FCentralLineSymbol);
    central->FPresnost = quint8(FAtrPuv);
    StampElement(*central);
    // The editor lets go of the drawn line, which the axis now carries.
    ForgetElement();
    if (TEntity* level = GetLevel()) {
        AddToLevel(*level, central);
        if (GetLevelQT())
            GetLevelQT()->Add(central);
    }
    PostMsg(tm_ModelChanged, nullptr, GetActualProject());

    const auto region = New<TGeometryElementCollection>();
    region->SetName(kNewSet);
    region->SetByDoubleRect(central->GetDoubleRect());
    for (const auto* course : {&right, &left}) {
        if (TKavonLineElement* edge = AddSetLine(*course, false, FLevel1, FLevelQT1))
            region->UpdateRect(edge);
    }
    if (FLevel1)
        PostMsg(tm_ModelChanged, nullptr, GetActualProject());
    if (FKavonogy && FLevel1) {
        // On_tm_MouseUp turns releases away in gesPrepare, so no other edit starts among lines
        // that are being cleaned.
        FEditorStatus = gesPrepare;
        ClearKavonogy(*FLevel1, *central, *region);
    }
    RedrawRegion(region->GetDoubleRect());
}

void TMultiParalelLineEditor::StoreBesidePicked()
{
    const std::vector<TDoubleCoord> centralCourse = Parallel(FDistance, FRSide);
    // With FSimpleParalel the empty course makes AddSetLine return null: no edge is filed, and no
    // cleaning follows, as that needs an edge.
    const std::vector<TDoubleCoord> edgeCourse =
        FSimpleParalel ? std::vector<TDoubleCoord>{} : Parallel(2 * FDistance, FRSide);
    HideFeedback();
    const TDoubleRect picked = GetPolyElement()->GetDoubleRect();
    // Letting go of the picked line leaves it in its layer.
    ForgetElement();

    const auto region = New<TGeometryElementCollection>();
    region->SetName(kBesidePicked);
    region->SetByDoubleRect(picked);
    TKavonLineElement* edge = AddSetLine(edgeCourse, false, GetLevel(), GetLevelQT());
    if (edge)
        PostMsg(tm_ModelChanged, nullptr, GetActualProject());
    TKavonLineElement* central = AddSetLine(centralCourse, true, FLevel1, FLevelQT1);
    if (central)
        PostMsg(tm_ModelChanged, nullptr, GetActualProject());
    // The edge, at twice the distance, lies farther from the picked line than the axis, so its
    // rectangle is the one that widens the region; without an edge the axis takes its place.
    if (TKavonLineElement* outermost = edge ? edge : central)
        region->UpdateRect(outermost);
    if (FKavonogy && edge && GetLevel()) {
        FEditorStatus = gesPrepare;
        ClearKavonogy(*GetLevel(), *edge, *region);
    }
    RedrawRegion(region->GetDoubleRect());
}

void TMultiParalelLineEditor::ClearKavonogy(TEntity& level, TRectEntity&, TRectEntity& region)
{
    // The region's name, not `level`, chooses the tree, so a caller that files into FLevel1 must
    // name its region kNewSet.
    TRectEntityQTree* tree = region.GetName() == kNewSet ? FLevelQT1.Get() : GetLevelQT();
    if (!tree)
        return;
    for (TRectEntity* line : tree->Find(region.GetDoubleRect().Grown(kCleaningTolerance))) {
        // The first test leaves out what the tree holds but the layer does not; the second keeps
        // an element from being added twice. The new lines come in here too, having been put in
        // the tree before.
        if (level.Contains(line) && !region.Contains(line))
            region.AddAndUpdateRect(line);
    }
    const auto cleaner = New<TClearLines>();
    cleaner->SetInput(&region);
    cleaner->DoIt();
    // The list is taken out first, because freeing an element may change the region. Those left
    // without geometry after the cleaning are freed, last to first.
    const std::vector<TGeometryElement*> lines = region.ElementsOf<TGeometryElement>();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if ((*it)->GetNoGeometry())
            (*it)->Free();
    }
}

} // namespace kib
