/*
 * Draws a map by walking the input once for each pass of the script, and, with tiles on, once more
 * for each tile. The hooks of the walk keep a stack of open layers, whose innermost interpret
 * takes precedence over the script, and Process hands each element to the interpret chosen.
 * Messages may run in the middle of a drawing, so references are tested again afterwards. Two
 * flags steer this: drawing_ turns away a second drawing, and broken_ stops the loops over passes
 * and tiles.
 */
#include "draw/interpret/universal_interpret.h"

#include "draw/device/tile_device.h"
#include "draw/interpret/view_rect.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/system/time_elements.h"
#include "platform/core/scoped_value.h"

#include <QScopeGuard>

namespace kib {

KIB_PUBLISH(TUniversalInterpret, "I_Universal")
{
    p.Property("Script", &Self::GetScript, &Self::SetScript);
    p.Field("Interpret", &Self::FInterpret);
    p.Field("CanGoInside", &Self::FCanGoInside);
    p.Field("Counter", &Self::FCounter);
    p.Field("InterpretByLayer", &Self::FInterpretByLayer);
    p.Field("Tile", &Self::FTile);
    p.Field("TilePart", &Self::FTilePart);
    p.Property(
         "TileDevice", [](Self& self) -> TDevice* { return self.GetTileDevice(); }, &Self::SetTileDevice)
        .NotStored();
    p.Computed("Timer", &Self::GetTimer);
    p.Command("FrameElement", &Self::SetFrameElement);
}

void TUniversalInterpret::SetScript(TInterpretScript* script)
{
    if (script != FScript)
        ExchangeFieldElement(FScript, script);
}

TTileDevice* TUniversalInterpret::GetTileDevice()
{
    if (!FTileDevice)
        FTileDevice = New<TTransparentTileDevice>();
    return FTileDevice;
}

void TUniversalInterpret::SetTileDevice(TDevice* device)
{
    // Refused during a drawing, when DrawTiles may have the current tile device in use. Null or
    // another kind of device leaves it in place.
    if (auto* tiles = As<TTileDevice>(device); tiles && !drawing_)
        FTileDevice = Owned<TTileDevice>(tiles);
}

void TUniversalInterpret::SetFrameElement(TElement* element)
{
    // Has no effect when a tile device of another kind is set.
    if (auto* tiles = As<TTransparentTileDevice>(GetTileDevice()))
        tiles->SetFrameElement(element);
}

TTickElement* TUniversalInterpret::GetTimer()
{
    if (!FTimer) {
        FTimer = New<TTickElement>();
        FTimer->FInterval = 200;
    }
    return FTimer;
}

void TUniversalInterpret::DoIt()
{
    if (drawing_ || !GetDevice())
        return;
    // Messages handled during the drawing may ask for another one, which the test above ignores.
    // The flag is restored on every way out, also by an exception.
    const ScopedValue drawing(drawing_, true);
    broken_ = false;
    if (FTile)
        DrawTiles();
    else
        DrawPasses();
}

void TUniversalInterpret::DrawTiles()
{
    const Ref<TTileDevice> tiles = GetTileDevice();
    // The tile device is put in front of the real one, so that the passes draw into it. If it is
    // already the device, it must not be set as its own target.
    if (GetDevice() != tiles) {
        tiles->SetDevice(GetDevice());
        SetDevice(tiles);
    }
    // Puts the real device back however the drawing ends. If the tile device was freed meanwhile,
    // the way to the real one is lost and the device becomes null.
    const auto restore = qScopeGuard([&] { SetDevice(tiles ? tiles->GetDevice() : nullptr); });

    const int count = tiles->GetTilesCount();
    std::optional<ProgressScope> progress;
    if (count > 1) {
        progress.emplace(*this, "Interpretace Bitmapových Dlaždic", 0);
        SetProgressText("Inicializace....");
    }
    // GetLastTile ends the loop; the count serves only the progress display. A tile gets all its
    // passes before the next begins, so 3 tiles and 2 passes make 6 walks. The reference is tested
    // after each step that may let messages run.
    for (int number = 1; tiles && !tiles->GetLastTile() && !broken_; ++number) {
        SetProgressText(QString("Interpretace %1. dlaždice z %2").arg(number).arg(count));
        tiles->Reset();
        DrawPasses();
        if (tiles)
            tiles->Close();
        if (tiles)
            tiles->NextTile();
    }
}

void TUniversalInterpret::DrawPasses()
{
    // The script is tested before each pass, because it may be freed while messages run in the one
    // before.
    for (int pass = 0; FScript && pass < FScript->GetPassesCount() && !broken_; ++pass) {
        FScript->SetPass(pass);
        Inherited::DoIt();
    }
}

void TUniversalInterpret::BeforeDoIt()
{
    if (FScript)
        FScript->Reset(GetDevice());
    // This also makes the timer on first use, and Process relies on that when it reads FTimer
    // without a test.
    GetTimer()->Reset();
    FCounter = 0;
}

void TUniversalInterpret::WalkEnded()
{
    // Level 0 takes in all layers still open, so what they changed on the device is undone.
    LeaveLayersFrom(0);
}

void TUniversalInterpret::AfterDoIt()
{
    if (FScript)
        FScript->Close();
    PostMsgToOwners(tm_Done);
}

void TUniversalInterpret::SetBreak(bool requested)
{
    Inherited::SetBreak(requested);
    if (FInterpret && drawing_)
        FInterpret->SetBreak(true);
}

bool TUniversalInterpret::ShowLayer(const TInterpretLayer& layer) const
{
    return GetDevice() && layer.IsShownAt(GetDevice()->GetProjection()->GetScale());
}

void TUniversalInterpret::TransparencyBegin(int percent)
{
    if (GetDevice())
        GetDevice()->TransparencyBegin(percent);
}

void TUniversalInterpret::TransparencyEnd()
{
    if (GetDevice())
        GetDevice()->TransparencyEnd();
}

bool TUniversalInterpret::QProcessBefore(TElement* element)
{
    // The walk does not report the end of a layer that was freed while messages ran.
    LeaveLayersFrom(FLevel);
    auto* layer = As<TInterpretLayer>(element);
    if (!layer)
        return true;
    // A hidden layer is not put on the stack, and that is how QGoInside knows to keep out of it.
    if (!ShowLayer(*layer))
        return false;
    EnterLayer(*layer);
    return true;
}

bool TUniversalInterpret::QGoInside(TElement* element)
{
    // Layers of this level or deeper were closed before this element, so a top entry of the same
    // level can only be its own.
    if (Is<TInterpretLayer>(element))
        return !layers_.empty() && layers_.back().level == FLevel;
    return FCanGoInside && Is<TEntity>(element);
}

bool TUniversalInterpret::QProcessAfter(TElement* /*element*/)
{
    LeaveLayersFrom(FLevel);
    return false;
}

void TUniversalInterpret::EnterLayer(TInterpretLayer& layer)
{
    // A device blends one group at a time, so a layer inside a transparent one shares its transparency.
    const bool blending = std::ranges::any_of(layers_, &OpenLayer::beganTransparency);
    // The layer is recorded before the device changes, so that LeaveLayersFrom can undo what was
    // begun if a later step throws. The reference holds only until layers_ changes.
    OpenLayer& open = layers_.emplace_back(OpenLayer{FLevel, !blending && layer.FTransparency != 0});
    if (open.beganTransparency)
        TransparencyBegin(layer.FTransparency);

    if (layer.FVirtualScale > 0) {
        // The device is known to exist here, as ShowLayer refuses every layer without one.
        TProjection& projection = *GetDevice()->GetProjection();
        open.outerVirtualScale = layer.FBackVirtualScale = projection.GetVirtualScale();
        projection.SetVirtualScale(layer.FVirtualScale);
    }

    // A layer that lacks either of the two leaves the choice to the layer around it, or to the
    // script.
    if (layer.GetInterpret() && layer.FLayerClass) {
        open.interpret = layer.GetInterpret();
        open.elementClass = layer.FLayerClass;
        FollowInnermostLayer();
        FInterpret->Reset(GetDevice());
        FInterpret->ResetLayer(&layer);
    }
}

void TUniversalInterpret::LeaveLayersFrom(int level)
{
    // Layers close from the innermost outwards, so the scales unwind in order: with 1000 outside,
    // 500 in a layer and 200 in one inside it, leaving both sets 500 and then 1000. With layers
    // open at levels 1 and 3, leaving level 2 closes only the one at 3.
    while (!layers_.empty() && layers_.back().level >= level) {
        const OpenLayer open = layers_.back();
        // Popped before anything is undone, so an exception on the way cannot cause the same layer
        // to be undone twice.
        layers_.pop_back();
        FollowInnermostLayer();
        if (open.outerVirtualScale && GetDevice())
            GetDevice()->GetProjection()->SetVirtualScale(*open.outerVirtualScale);
        if (open.beganTransparency)
            TransparencyEnd();
        if (open.interpret)
            open.interpret->Close();
    }
}

/// The innermost layer that has an interpret of its own decides.
void TUniversalInterpret::FollowInnermostLayer()
{
    FInterpret = nullptr;
    FLayerClass = nullptr;
    for (const OpenLayer& open : layers_) {
        // The class is tested rather than the interpret. If a layer's interpret has been freed,
        // its elements stay undrawn and do not fall to the script.
        if (open.elementClass) {
            FInterpret = open.interpret;
            FLayerClass = open.elementClass;
        }
    }
    FInterpretByLayer = FLayerClass != nullptr;
}

void TUniversalInterpret::Process(TElement* element)
{
    // Stays true for an element that nothing draws, so the walk can still reach what lies inside
    // it.
    FCanGoInside = true;
    if (FLayerClass) {
        if (FInterpret && element->InheritsFrom(*FLayerClass))
            DrawWith(*FInterpret, element);
    } else if (TInterpret* interpret = FScript ? FScript->InterpretForElement(element) : nullptr) {
        // Makes the script's choice the current interpret while it draws, so that SetBreak reaches
        // it and DrawWith can tell whether it was freed.
        const ScopedValue drawing(FInterpret, interpret);
        DrawWith(*interpret, element);
    }

    if (FTimer->Alarm())
        KeepResponsive();
    if (BreakWork() || !GetDevice()) {
        // The flag stops the loops over passes and tiles, while the exception leaves the walk
        // itself. Both also serve when the device has vanished, but only a requested break is
        // acknowledged.
        broken_ = true;
        if (BreakWork())
            BreakHeard();
        throw EBreakInterpret();
    }
}

void TUniversalInterpret::DrawWith(TInterpret& interpret, TElement* element)
{
    interpret.SetInput(element);
    interpret.FPrinting = FPrinting;
    // Tells the interpret whether it was chosen by the script or, when false, by a layer.
    interpret.FCallerDescends = !FLayerClass;
    interpret.DoIt();
    // The interpret may have let messages run, which can free anything.
    if (FInterpret) {
        // A lost input means that the element is gone, so it is tested before the element is
        // passed on.
        FCanGoInside = interpret.GetInput() && interpret.CanUniGoInside(element);
        interpret.FCallerDescends = false;
    }
}

void TUniversalInterpret::KeepResponsive()
{
    FTimer->FPause = true;
    if (FTile && FTilePart)
        GetTileDevice()->ReFreshDevice();
    PostMsgToOwners(tm_RePaint);
    LetMessagesRun(true);
    // Reset comes last, so the next interval starts after the messages have been handled.
    FTimer->Reset();
}

void TUniversalInterpret::On_tm_ReView(TZarnoMessage& message, bool& handled)
{
    handled = true;
    const Ref<Self> alive = this;
    if (!drawing_)
        LetMessagesRun(true);
    // Everything is tested again because the messages may have freed this object, begun another
    // drawing, taken the device away or removed the element to be redrawn.
    if (!alive || drawing_ || !GetDevice() || message.FData.Expired())
        return;

    // The device is reset here only for a view of the whole; a message that names an element skips
    // this.
    if (!message.FData)
        GetDevice()->Reset();
    Inherited::On_tm_ReView(message, handled);
    if (GetDevice())
        GetDevice()->Close();
}

void TUniversalInterpret::On_tm_ReViewByElement(TZarnoMessage& message, bool& handled)
{
    const auto* element = As<TRectEntity>(message.FData.Get());
    if (!element)
        return;
    // Taken before messages run: the element may be on its way out, and its place must still be redrawn.
    const TDoubleRect place = element->GetDoubleRect();

    handled = true;
    const Ref<Self> alive = this;
    if (!drawing_)
        LetMessagesRun(true);
    if (!alive || drawing_ || !GetDevice())
        return;

    const Ref<TDevice> device = GetDevice();
    const TDoubleRect view = device->GetProjection()->GetClipModelView();
    const TDoubleRect area = RotatedIntoView(*device, place);
    if (!place.IsValid() || !area.Overlaps(view))
        return;
    // Redraws only the part of the place that is in view: with a view from 0 to 100 and an area
    // from 80 to 150, the strip from 80 to 100 remains.
    device->GetProjection()->SetClipModelView({std::max(area.MinX, view.MinX), std::max(area.MinY, view.MinY),
                                               std::min(area.MaxX, view.MaxX),
                                               std::min(area.MaxY, view.MaxY)});
    device->GetPage()->FClipping = true;
    // Lifts the clipping even if the drawing throws; otherwise later drawings would stay confined
    // to this part. The device may have been freed by then, hence the test.
    const auto unclip = qScopeGuard([&] {
        if (!device)
            return;
        device->GetPage()->FClipping = false;
        device->GetPage()->SetClipRegion(device->GetPage()->GetRect());
        device->Close();
    });

    if (!FNoResetReviewByELement)
        device->Reset();
    DoIt();
}

} // namespace kib
