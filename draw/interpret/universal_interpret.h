#pragma once

#include "draw/interpret/interpret_layer.h"
#include "draw/interpret/interpret_script.h"

namespace kib {

class TTickElement;
class TTileDevice;

/// Draws a whole map: it walks its input once for each pass of its script, and has each element drawn by
/// the interpret that the script or the element's layer names.
///
/// Every 200 ms it asks its owners to repaint and lets messages run. A break set meanwhile ends the whole
/// drawing at the next element, and a request to draw again is ignored. It must not be freed while it draws.
class TUniversalInterpret : public TInterpret {
    KIB_CLASS(TUniversalInterpret, TInterpret)
public:
    /// Owned. Without a script nothing is drawn.
    TInterpretScript* GetScript() const { return FScript; }
    void SetScript(TInterpretScript* script);

    /// Owned; a transparent tile device unless another kind was set. Other devices are ignored.
    TTileDevice* GetTileDevice();
    void SetTileDevice(TDevice* device);
    /// Tiles only the rectangle of this element.
    void SetFrameElement(TElement* element);
    TTickElement* GetTimer();

    bool IsDrawing() const { return drawing_; }
    bool ShowLayer(const TInterpretLayer& layer) const;
    void TransparencyBegin(int percent);
    void TransparencyEnd();

    void DoIt() override;
    void BeforeDoIt() override;
    /// Posts tm_Done to the owners, so once for each pass.
    void AfterDoIt() override;
    /// Whether the last drawing was broken off before its end.
    bool Broken() const { return broken_; }
    void SetBreak(bool requested) override;
    bool HeedsBreak() const override { return true; }
    bool IsPossibleToQuit() override { return !drawing_; }

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;

    void On_tm_ReView(TZarnoMessage& message, bool& handled) override;
    void On_tm_ReViewByElement(TZarnoMessage& message, bool& handled) override;

    /// Draws through the tile device, which is what gives layers their transparency.
    bool FTile = false;
    /// Shows a tile while it is being drawn.
    bool FTilePart = false;
    /// 0 at the start of each pass, and free for the interprets of elements to use.
    quint16 FCounter = 0;

    // The state of the walk.
    Ref<TInterpret> FInterpret;
    bool FCanGoInside = false;
    bool FInterpretByLayer = false;
    TElementClass FLayerClass = nullptr;

protected:
    void WalkEnded() override;

private:
    /// A layer that the walk is inside, and what entering it has changed.
    struct OpenLayer {
        int level = 0;
        bool beganTransparency = false;
        std::optional<double> outerVirtualScale;
        Ref<TInterpret> interpret;
        TElementClass elementClass = nullptr;
    };

    void DrawTiles();
    void DrawPasses();
    void DrawWith(TInterpret& interpret, TElement* element);
    void KeepResponsive();
    void EnterLayer(TInterpretLayer& layer);
    void LeaveLayersFrom(int level);
    void FollowInnermostLayer();

    Ref<TInterpretScript> FScript;
    Owned<TTileDevice> FTileDevice;
    Owned<TTickElement> FTimer;
    std::vector<OpenLayer> layers_;
    bool drawing_ = false;
    bool broken_ = false;
};

} // namespace kib
