#pragma once

#include "app/mapview/elements/notes.h"
#include "draw/interpret/interpret.h"

#include <QHash>
#include <QImage>

namespace kib {

/// Draws a note as a crosshair with a picture standing on it: its own symbol, else its layer's icon, else a
/// pushpin.
class TGis_NoteInterpret : public TRectInterpret {
    KIB_CLASS(TGis_NoteInterpret, TRectInterpret)
public:
    void Reset(TDevice* device) override;
    void ResetLayer(TElement* layer) override;
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool CanUniGoInside(TElement* element) override;
    void Process(TElement* element) override;

private:
    /// A picture with the box that it is fitted into, in the units of TZarno_BMSymbol.
    struct Pin {
        QImage picture;
        QSize box = {50, 50};
        QPoint hotSpot = {25, 0};
    };

    /// Null for a file that is missing or no picture.
    const QImage& Picture(const QString& path);
    std::optional<Pin> IconPin(const QString& fileName);
    std::optional<Pin> SymbolPin(int code);
    std::optional<Pin> LayerPin(const QString& layerName);
    Pin PinOf(const Tgis_Note& note);
    /// The model length of a unit of the pins.
    double Unit() const;
    void DrawPicture(const Pin& pin, TPoint at);

    QHash<QString, QImage> pictures_;
    std::optional<Pin> layerPin_;
    TColor penColor_ = clBlack;
    Ref<TEntity> userLayers_;
    Ref<TZarno_SymbolZ> symbols_;
};

/// Highlights a note: by a cross in two squares, or with the symbol 1rrrpp by a circle of radius rrr and pen
/// width pp.
class TGis_NoteInterpret_Selected : public TRectInterpret {
    KIB_CLASS(TGis_NoteInterpret_Selected, TRectInterpret)
public:
    void Reset(TDevice* device) override;
    bool IsItsClass(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clBlack;
    bool FUseColor = false;
    int FSymbol = 0;
    bool FUseSymbol = false;
    /// The size of the highlight in pixels, and with its margin in the model.
    int FPixelR = 0;
    double BigR = 0;
};

} // namespace kib
