#pragma once

#include "draw/geometry/rect_entity.h"
#include "platform/core/drawing_styles.h"

namespace kib {

/// A text in one of the desktop's fonts. The rectangle's height is the text's, its width is filled in by
/// whoever measures the text on a device, and the reference point is the anchor.
class TText : public TRectEntity {
    KIB_CLASS(TText, TRectEntity)

public:
    const QString& GetText() const { return FText; }
    void SetText(const QString& text) { FText = text; }
    const QString& GetFontName() const { return FFontName; }
    void SetFontName(const QString& name) { FFontName = name; }
    /// Takes the name, colour, style and character set, but not the size.
    void SetFont(const TFont& font);

    /// A text always grows around its anchor.
    bool GetStrictPos() const override { return true; }
    /// Children do not count towards a text's extent.
    void Update() override;

    Owned<TElement> CreateEnvelope() override;
    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    QString FText;
    /// Of the base line, in degrees anticlockwise from the X axis.
    double FOrientation = 0;
    TColor FColor = clBlack;
    QString FFontName;
    TFontStyles FFontStyle;
    quint8 FCharSet = 0;
};

class TTextBlok : public TText {
    KIB_CLASS(TTextBlok, TText)
};

/// A rectangle that is drawn with a frame and a fill.
class TDrawRectangle : public TRectEntity {
    KIB_CLASS(TDrawRectangle, TRectEntity)

public:
    /// These take the colour and the style.
    void SetPen(const TPen& pen);
    void SetBrush(const TBrush& brush);

    Owned<TElement> CreateEnvelope() override;

    double FPenWidth = 0;
    TColor FPenColor = clBlack;
    TPenStyle FPenStyle = TPenStyle::psSolid;
    TColor FBrushColor = clBlack;
    TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
};

/// Marks an entity as selected, and is drawn as its handles.
class TSelectedElement : public TRectEntity {
    KIB_CLASS(TSelectedElement, TRectEntity)

public:
    QString GetSelName() const { return Sel ? Sel->GetName() : QString(); }

    Ref<TRectEntity> Sel;
};

/// What the index of a folder keeps about the folder, to tell whether it is still current.
class TPathRectInfoElement : public TRectEntity {
    KIB_CLASS(TPathRectInfoElement, TRectEntity)

public:
    /// Empties the rectangle and clears the flags.
    void Reset();
    QString GetaTimeString() const;

    bool FL = false;
    bool FA = false;
    bool FP = false;
    bool FT = false;
    bool FR = false;
    TDateTime FaTime = 0;
    QString FPath;
    double FCheckSum = 0;
};

} // namespace kib
