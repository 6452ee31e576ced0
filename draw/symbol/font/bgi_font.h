#pragma once

#include "draw/device/device.h"
#include "draw/symbol/font/bgi_text.h"
#include "draw/symbol/font/stroke_font.h"
#include "draw/symbol/font/text_styles.h"

#include <QVarLengthArray>

#include <map>

namespace kib {

/// The corners around a slanted, turned text: lower left, lower right, upper left, upper right.
struct TextParallelogram {
    TDoubleCoord LLD;
    TDoubleCoord PPD;
    TDoubleCoord LLH;
    TDoubleCoord PPH;

    TDoubleRect Bounds() const;
};

/// Measures texts and draws them in strokes, so that they scale and turn with the map on any device.
///
/// Set the device and the text first. The font that the text names is loaded when it is needed, from the
/// root folder or else the program folder. Characters that it lacks are passed over, and without a font a
/// text has no size.
class TBGIFont : public TOwnerElement {
    KIB_CLASS(TBGIFont, TOwnerElement)
public:
    TDevice* GetDevice() const { return FDevice; }
    void SetDevice(TDevice* device) { FDevice = device; }
    TBGIText* GetTextInfo() const { return FTextInfo; }
    void SetTextInfo(TBGIText* text) { FTextInfo = text; }
    /// Those of Styly.txt, read on first use.
    TTextStyles* GetTextStyles();

    /// "Simp" for a number that names no font.
    static QString FontTypNaSoubor(int number);
    static int FontSouborNaTyp(const QString& name);
    static QString VratKoncovkuDleKodu(TCodePage codePage);
    bool NovyFont(quint8 number, TCodePage codePage);
    /// Whether the last attempt to load a font has succeeded.
    bool OuKej() const { return font_ != nullptr; }

    // These write into the text.
    void NastavVychoziBod(TDoubleCoord point) { FTextInfo->SetStartPoint(point); }
    void NastavText(const QString& text);
    void NastavSmerTextu(double degrees);
    void NastavSklonTextu(double degrees);
    /// These two store 1 when there is no usable font.
    void NastavVyskuTextu(double height);
    void NastavVyskuTextuVMetrech(double metres);
    void NastavKoefSirkyZnaku(double factor) { FTextInfo->FKoefSirky = factor; }
    void NastavRozestupy(double spacing) { FTextInfo->FRozestupy = spacing; }
    void NastavRezimTextu(quint8 mode) { FTextInfo->FRezimTextu = mode; }
    void NastavBarvu(qint16 color) { FTextInfo->FBarva = color; }
    void NastavDruhCary(qint16 kind) { FTextInfo->FZnacka = kind; }
    /// Gives the text the look of the style, if there is one of that code. Throws if the style's colour or
    /// line kind does not fit the text.
    virtual void NastavInfoPodleDruhu(int code);

    /// In font units.
    int ZaklSirkaTextu(const QString& text);
    /// In model units.
    double SirkaTextu(const QString& text);
    double VyskaTextuVMetrech();
    /// No stroke of any character lies further than this from the character's origin, unless it is slanted
    /// or widened.
    double GlyphReach();
    /// A quick test that is false only for a text that lies wholly outside the rectangle.
    bool MayReach(const TDoubleRect& rect);
    TextParallelogram OpsanyKosodelnik();
    /// Stores the rectangle around the text in the text.
    void CalculateOpsanyObdelnik();

    /// Draws the text's sentence in the colour of the device's pen: applies its style unless it was changed
    /// by hand, sets the pen's width, and underlines it if asked to.
    void ZobrazText();
    /// Draws with the text's layout and the pen as they are.
    void PisTextFinal(const QString& text);

    /// The scale number of the view.
    virtual double Meritko() const;
    double BodyNaMetry(double points) const;
    double MetryNaBody(double metres) const;
    /// From and to millimetres on the map.
    double MeritkoNaMetry(double millimetres) const;
    double MetryNaMeritko(double metres) const;

    /// The text is freed with the font.
    bool FFreeTextInfo = false;
    /// The user has been told of a missing or damaged font file, which happens once.
    bool FChybaFontu = false;

protected:
    void Destroy() override;

    /// Makes sure that the font for the text is the loaded one.
    virtual bool LoadFontOfText();
    /// The character codes of a text, off the heap for texts as long as labels are.
    using CharacterCodeList = QVarLengthArray<char, 32>;
    /// The text as character codes of the loaded font.
    virtual void CharacterCodes(const QString& text, CharacterCodeList& codes) const;
    /// Null for a file of no use. The user is told what is wrong. A symbol font must carry the signature.
    std::shared_ptr<const StrokeFont> LoadFile(const QString& path, bool isSymbolFont);

    std::shared_ptr<const StrokeFont> font_;

private:
    /// Model units to one unit of the text's height and spacing.
    double UnitLength() const;
    /// Model units to one font unit.
    double HeightFactor() const;
    /// SirkaTextu of a text that is not empty, in the font that is loaded for it, with its HeightFactor.
    double WidthInLoadedFont(const QString& text, double heightFactor) const;
    void ReportOnce(const QString& problem);

    Ref<TDevice> FDevice;
    Ref<TBGIText> FTextInfo;
    Owned<TTextStyles> FTextStyles;
    std::map<std::pair<quint8, TCodePage>, std::shared_ptr<const StrokeFont>> loadedFonts_;
    int penWidth_ = 0;
};

} // namespace kib
