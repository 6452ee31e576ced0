/*
 * Measures a text and draws it as pen strokes in model units. Measuring and drawing start with
 * LoadFontOfText, which puts the font that the text names into font_; HeightFactor and
 * WidthInLoadedFont use font_ unasked, so they must come after it has succeeded. Widths are summed
 * from the glyphs and scaled by the height factor, while PisTextFinal follows the glyphs' steps
 * along the same direction, slant and spacing. ZobrazText joins the parts: style or default pen
 * width first, then the font, the pen, the strokes and the underline.
 */
#include "draw/symbol/font/bgi_font.h"

#include "draw/geometry/angles.h"
#include "draw/symbol/symbol_pen.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

constexpr double kMetresPerPoint = 0.000376;
constexpr int kDefaultFont = 8;
constexpr int kUserFont = 99;
constexpr const char* kFontNames[] = {"Bold", "Euro", "Goth", "Lcom", "Litt",
                                      "Sans", "Scri", "Simp", "Trip", "Tscr"};

// Must agree with VratKoncovkuDleKodu, which picks the file's extension from the same code page.
// If the two differed, the codes would find the wrong glyphs.
CodePage CodePageOfFontFile(TCodePage codePage)
{
    return codePage == cpIBM      ? CodePage::Dos437
           : codePage == cpLatin2 ? CodePage::Dos852
                                  : CodePage::Kamenicky;
}

// The text keeps these codes in 16 bits, where 40000 would not fit and a plain cast would change
// it, so it throws instead.
qint16 Checked16(int value)
{
    if (!std::in_range<qint16>(value))
        throw Error(QString("Hodnota %1 ve stylu textu je mimo rozsah").arg(value));
    return value;
}

/// How far a glyph's top leans for each unit of its height. Most texts are upright, and need no tangent.
double Lean(double slant)
{
    return slant == 0 ? slant : std::tan(slant);
}

} // namespace

// In a turned or slanted text any corner may be the outermost, so all four are taken in.
TDoubleRect TextParallelogram::Bounds() const
{
    TDoubleRect bounds = TDoubleRect::Spanning(LLD, PPD);
    bounds.Include(LLH);
    bounds.Include(PPH);
    return bounds;
}

KIB_PUBLISH(TBGIFont, "E_BGIFont")
{
    p.Field("TextInfo", &Self::FTextInfo).Public();
    p.Field("FreeTextInfo", &Self::FFreeTextInfo).Public();
    p.Field("ChybaFontu", &Self::FChybaFontu).Public();
    p.Computed("TextStyles", &Self::GetTextStyles).Public();
}

// The text is only borrowed unless FFreeTextInfo is set; then it is freed here, before the base
// class is destroyed.
void TBGIFont::Destroy()
{
    if (FFreeTextInfo)
        kib::Free(FTextInfo);
    Inherited::Destroy();
}

// The object is kept even when the file fails, so the file is read once and the styles before the
// bad entry stay usable. The error goes to the protocol and not to the caller, so that drawing can
// go on.
TTextStyles* TBGIFont::GetTextStyles()
{
    if (!FTextStyles) {
        FTextStyles = New<TTextStyles>();
        try {
            FTextStyles->SetFileName(SymbolLibraryFile("Styly.txt"));
        } catch (const Error& error) {
            PostProtocolLine("Chyba v souboru stylů " + FTextStyles->GetFileName() + ": " + error.Text());
        }
    }
    return FTextStyles;
}

// Numbers count from 1: 3 gives "Goth", while 0, 11 and kUserFont fall back to 8, "Simp".
QString TBGIFont::FontTypNaSoubor(int number)
{
    return kFontNames[(number >= 1 && number <= std::ssize(kFontNames) ? number : kDefaultFont) - 1];
}

// Upper and lower case differ here. kUserFont has no place in the table, so passing it back
// through FontTypNaSoubor gives "Simp" and not the name that it came from.
int TBGIFont::FontSouborNaTyp(const QString& name)
{
    for (int index = 0; index < std::ssize(kFontNames); ++index) {
        if (name == kFontNames[index])
            return index + 1;
    }
    return name.startsWith("FONT") ? kUserFont : kDefaultFont;
}

QString TBGIFont::VratKoncovkuDleKodu(TCodePage codePage)
{
    return codePage == cpIBM ? ".CHR" : codePage == cpLatin2 ? ".LVF" : ".KVF";
}

// Only a usable font is remembered; a null entry is tried again at the next call. On failure font_
// becomes null and the text keeps its font number.
bool TBGIFont::NovyFont(quint8 number, TCodePage codePage)
{
    // A map changes between a few fonts all the time, which must not cost a look at the disk.
    auto& loaded = loadedFonts_[{number, codePage}];
    if (!loaded) {
        const QString name = FontTypNaSoubor(number) + VratKoncovkuDleKodu(codePage);
        const QString path = GetAbsolutePath(name);
        // The root folder wins when both folders hold the file. When neither does, the path in the
        // root folder is tried, and is the one that the message names.
        const bool onlyBesideProgram = !FileExists(path) && FileExists(ProgramFolder() + name);
        loaded = LoadFile(onlyBesideProgram ? ProgramFolder() + name : path, false);
    }
    font_ = loaded;
    if (font_ && FTextInfo)
        FTextInfo->FFont = number;
    return OuKej();
}

std::shared_ptr<const StrokeFont> TBGIFont::LoadFile(const QString& path, bool isSymbolFont)
{
    const auto font = StrokeFont::Load(path);
    // The height must be positive because HeightFactor divides by it. A damaged font that has a
    // height is still used with the glyphs that could be read, though the user is told.
    const bool usable = font && font->Height() > 0 && (font->HasSignature() || !isSymbolFont);
    if (!font)
        ReportOnce("Nelze otevřít soubor vektorového fontu: " + path);
    else if (!usable || font->IsDamaged())
        ReportOnce("Chyba v načtení vektorového fontu " + path);
    return usable ? font : nullptr;
}

void TBGIFont::ReportOnce(const QString& problem)
{
    // The flag is set before the message is shown, so a redraw while the message is open cannot
    // raise another.
    if (!std::exchange(FChybaFontu, true))
        ShowError(problem);
}

bool TBGIFont::LoadFontOfText()
{
    return FTextInfo && NovyFont(FTextInfo->FFont, FTextInfo->FCodePage);
}

void TBGIFont::CharacterCodes(const QString& text, CharacterCodeList& codes) const
{
    codes.resize(text.size());
    EncodeInto(text, CodePageOfFontFile(FTextInfo->FCodePage), codes.data());
}

void TBGIFont::NastavText(const QString& text)
{
    if (FTextInfo)
        FTextInfo->FVeta = text;
}

void TBGIFont::NastavSmerTextu(double degrees)
{
    FTextInfo->FSmer = DejRadZeStupnu(degrees);
}

void TBGIFont::NastavSklonTextu(double degrees)
{
    FTextInfo->FSklon = DejRadZeStupnu(degrees);
}

void TBGIFont::NastavVyskuTextu(double height)
{
    FTextInfo->FVyska = LoadFontOfText() ? height : 1;
}

void TBGIFont::NastavVyskuTextuVMetrech(double metres)
{
    // Converts to the unit of the mode, the reverse of UnitLength for a text with T30. At scale
    // 1000, 3.76 metres become 3.76 / 0.376 = 10 points.
    const quint8 mode = FTextInfo->FRezimTextu;
    NastavVyskuTextu(mode == kTypographicPoints ? MetryNaBody(metres)
                     : mode == kMapMillimetres  ? MetryNaMeritko(metres)
                                                : metres);
}

// An unknown code leaves the text and penWidth_ as they were, which is why ZobrazText clears
// penWidth_ first. The style's slant is in degrees and the text's in radians, and the style's line
// kind goes into FZnacka.
void TBGIFont::NastavInfoPodleDruhu(int code)
{
    const TTextStyle* style = GetTextStyles()->GetStyleOfCode(code);
    if (!style)
        return;
    TBGIText& text = *FTextInfo;
    text.FRezimTextu = style->RezimTextu;
    text.FFont = style->Font;
    text.FVyska = style->Vyska;
    text.FKoefSirky = style->KoefSirky;
    text.FSklon = DejRadZeStupnu(style->Sklon);
    text.FRozestupy = style->Rozestupy;
    text.FBarva = Checked16(style->Barva);
    text.FZnacka = Checked16(style->DruhCary);
    penWidth_ = FDevice ? PixelsOnMap(*FDevice, style->SilaPera) : 0;
}

double TBGIFont::Meritko() const
{
    return FDevice ? FDevice->GetProjection()->GetScale() : 0;
}

double TBGIFont::BodyNaMetry(double points) const
{
    return Meritko() * points * kMetresPerPoint;
}

double TBGIFont::MetryNaBody(double metres) const
{
    return metres / BodyNaMetry(1);
}

double TBGIFont::MeritkoNaMetry(double millimetres) const
{
    return FDevice ? ModelLengthOnMap(*FDevice, millimetres) : 0;
}

double TBGIFont::MetryNaMeritko(double metres) const
{
    return metres / MeritkoNaMetry(1);
}

// Without T30, every mode but kModelUnits counts as points; with it, kMapMillimetres has a unit of
// its own. At scale 1000 a point is 0.376 model units.
double TBGIFont::UnitLength() const
{
    const quint8 mode = FTextInfo->FRezimTextu;
    if (!FTextInfo->FAtributy.testFlag(T30))
        return mode == kModelUnits ? 1 : BodyNaMetry(1);
    return mode == kTypographicPoints ? BodyNaMetry(1) : mode == kMapMillimetres ? MeritkoNaMetry(1) : 1;
}

double TBGIFont::HeightFactor() const
{
    // An older text in model units gives the factor itself as its height.
    if (!FTextInfo->FAtributy.testFlag(T30) && FTextInfo->FRezimTextu == kModelUnits)
        return FTextInfo->FVyska;
    // A height of 10 points at scale 1000, in a font 40 units high, gives 10 * 0.376 / 40 = 0.094.
    return FTextInfo->FVyska * UnitLength() / font_->Height();
}

double TBGIFont::VyskaTextuVMetrech()
{
    return LoadFontOfText() ? HeightFactor() * font_->Height() : 0;
}

double TBGIFont::GlyphReach()
{
    // Pen steps are seven-bit numbers from -64 to 63, so the farthest is (-64, -64), about 90.5
    // font units from the origin.
    constexpr double kFarthestStep = 64 * std::numbers::sqrt2;
    return LoadFontOfText() ? HeightFactor() * kFarthestStep : 0;
}

// The first test needs no glyph widths, only an upper bound for each character. Ten characters at
// a height factor of 0.1, with width factor 1, no slant and no spacing, have a stretch of 2 and a
// reach of about 181; a text that starts farther away than that is dismissed unmeasured. Absolute
// values keep negative factors and spacings from shrinking the bound.
bool TBGIFont::MayReach(const TDoubleRect& rect)
{
    const double stretch = std::abs(FTextInfo->FKoefSirky) + std::abs(Lean(FTextInfo->FSklon)) + 1;
    const double perCharacter =
        std::abs(GlyphReach()) * stretch + std::abs(FTextInfo->FRozestupy * UnitLength());
    const double reach = perCharacter * FTextInfo->FVeta.size();
    if (!rect.Grown(reach).Contains(FTextInfo->StartPoint()))
        return false;
    // Accents and descenders stand out of the parallelogram.
    return rect.Overlaps(OpsanyKosodelnik().Bounds().Grown(std::abs(VyskaTextuVMetrech()) * stretch));
}

int TBGIFont::ZaklSirkaTextu(const QString& text)
{
    if (!LoadFontOfText())
        return 0;
    int width = 0;
    CharacterCodeList codes;
    CharacterCodes(text, codes);
    for (const char code : codes) {
        if (const Glyph* glyph = font_->Find(code))
            width += glyph->width;
    }
    return width;
}

double TBGIFont::SirkaTextu(const QString& text)
{
    if (text.isEmpty() || !LoadFontOfText())
        return 0;
    return WidthInLoadedFont(text, HeightFactor());
}

double TBGIFont::WidthInLoadedFont(const QString& text, double heightFactor) const
{
    // The same sum as ZaklSirkaTextu, with the glyphs counted in the one pass over the codes.
    int width = 0;
    int glyphs = 0;
    CharacterCodeList codes;
    CharacterCodes(text, codes);
    for (const char code : codes) {
        if (const Glyph* glyph = font_->Find(code)) {
            width += glyph->width;
            ++glyphs;
        }
    }
    // Characters without a glyph make no gap, and the maximum keeps a text without glyphs from
    // counting minus one. Widths of 20, 20 and 10 at a height factor of 0.1, with width factor 1,
    // spacing 2 and unit length 1, give 5 + 4 = 9.
    const double gaps = std::max<double>(glyphs - 1, 0);
    return width * heightFactor * FTextInfo->FKoefSirky + gaps * FTextInfo->FRozestupy * UnitLength();
}

TextParallelogram TBGIFont::OpsanyKosodelnik()
{
    const TDoubleCoord start = FTextInfo->StartPoint();
    const TDoubleCoord axis = UnitVector(FTextInfo->FSmer);
    // VyskaTextuVMetrech and SirkaTextu, with the font looked up and its scale reckoned once for both: every
    // label is measured so.
    const bool loaded = LoadFontOfText();
    const double factor = loaded ? HeightFactor() : 0;
    const double height = loaded ? factor * font_->Height() : 0;
    const QString& text = FTextInfo->FVeta;
    const TDoubleCoord along = axis * (loaded && !text.isEmpty() ? WidthInLoadedFont(text, factor) : 0);
    // The slant shifts the top sideways before the turn. For a level text 50 wide and 10 high with
    // a lean of 0.5, the upper corners lie at (5, 10) and (55, 10) from the start. Without a font
    // all four corners fall together.
    const TDoubleCoord up = Turned({height * Lean(FTextInfo->FSklon), height}, axis);
    return {start, start + along, start + up, start + along + up};
}

void TBGIFont::CalculateOpsanyObdelnik()
{
    FTextInfo->GetRect()->SetDoubleRect(OpsanyKosodelnik().Bounds());
}

void TBGIFont::PisTextFinal(const QString& text)
{
    if (!FDevice || text.isEmpty() || !LoadFontOfText())
        return;
    const TDoubleCoord axis = UnitVector(FTextInfo->FSmer);
    // These are the steps of one font unit across and up a glyph. The width factor stretches only
    // the first, so widening a text does not change its slant.
    const TDoubleCoord right = axis * (HeightFactor() * FTextInfo->FKoefSirky);
    const TDoubleCoord up = Turned({Lean(FTextInfo->FSklon), 1}, axis) * HeightFactor();
    const TDoubleCoord spacing = axis * (FTextInfo->FRozestupy * UnitLength());

    TDoubleCoord origin = FTextInfo->StartPoint();
    // The list begins with a lifted move to the start point, so that the first glyph has a place
    // to draw from.
    Strokes strokes = {{false, origin}};
    CharacterCodeList codes;
    CharacterCodes(text, codes);
    for (const char code : codes) {
        const Glyph* glyph = font_->Find(code);
        if (!glyph)
            continue;
        for (const PenStep& step : glyph->steps)
            strokes.push_back({step.draws, origin + right * step.x + up * step.y});
        // The next glyph starts where the pen stopped, not at the glyph's stated width: after a
        // last step at (30, 0), with a factor of 0.1 and a spacing of 2, it starts 5 further on.
        // The measured width therefore matches the drawn one where the last step lies at (width,
        // 0).
        origin = (glyph->steps.empty() ? origin : strokes.back().Sour) + spacing;
    }
    DrawStrokes(*FDevice, strokes);
}

void TBGIFont::ZobrazText()
{
    if (!FDevice || !FTextInfo)
        return;
    TBGIText& text = *FTextInfo;
    // A text keeps its own look if it lacks T30, was changed by hand or there are no styles at
    // all. Its pen is then a tenth of its height.
    if (text.FAtributy.testFlag(T30) && !text.FAtributy.testFlag(txtZmena) &&
        !GetTextStyles()->NoElements()) {
        penWidth_ = 0;
        NastavInfoPodleDruhu(text.FDruh);
    } else {
        const double height = VyskaTextuVMetrech();
        penWidth_ = FDevice ? FDevice->GetProjection()->GetPageLengthHoriz1(height / 10) : 0;
    }
    // Telling the user of a bad font lets messages run, so the device is looked at again.
    if (!LoadFontOfText() || !FDevice)
        return;
    SetPenPixels(*FDevice, penWidth_);
    PisTextFinal(text.FVeta);

    if (text.FAtributy.testFlag(Podtrzeni)) {
        const TDoubleCoord axis = UnitVector(text.FSmer);
        // The underline runs a fifth of the height below the baseline, 2 units for a height of 10,
        // and turns with the text but does not lean.
        const TDoubleCoord start = text.StartPoint() + Turned({0, -VyskaTextuVMetrech() / 5}, axis);
        DrawStrokes(*FDevice, {{false, start}, {true, start + axis * SirkaTextu(text.FVeta)}});
    }
}

} // namespace kib
