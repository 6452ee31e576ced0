/*
 * Draws and measures point symbols, which are characters of fonts listed in a text file. Drawing
 * and measuring both go through LayOut, which finds the font and fills text_, the text that
 * engine_ works on. When LayOut gives null, nothing is drawn and the measures shrink to a point or
 * zero.
 */
#include "draw/symbol/point/point_symbols.h"

#include "draw/symbol/file_cache.h"
#include "draw/symbol/symbol_pen.h"
#include "geo/space/geometry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/line_tokenizer.h"
#include "platform/core/error.h"
#include "platform/core/text_file.h"

namespace kib {
namespace {

// A symbol number holds the font number and the character: 12065 is character 65 of font 12.
constexpr int kSymbolsPerFont = 1000;

TBGIFontFile ParseFontLine(const QString& text)
{
    // Each read moves on along the line, so the order of the calls is the order of the columns.
    TCtiRadekClass line(text);
    TBGIFontFile font;
    font.Number = line.DejInteger();
    line.PreskocMezery();
    font.FileName = line.DejStringPoZnak(u' ').trimmed();
    line.PreskocMezery();
    font.Mode = TextModeOfLetter(QString(line.DejChar()), kTypographicPoints);
    font.Heigth = line.DejReal();
    font.PenWidth = line.DejReal();
    return font;
}

std::vector<TBGIFontFile> ReadFontList(const QString& path)
{
    std::vector<TBGIFontFile> fonts;
    for (const QString& line : ReadLines(path)) {
        // A name with a NUL in it names no file.
        if (const TBGIFontFile font = ParseFontLine(line);
            font.Number > 0 && font.Heigth >= 0.0001 && !font.FileName.contains(QChar(0)))
            fonts.push_back(font);
    }
    return fonts;
}

} // namespace

KIB_PUBLISH(TKavoNSymbols, "E_KavonSymbols")
{
    p.Property("Device", &Self::GetDevice, &Self::SetDevice).Public();
}

TKavoNSymbols::TKavoNSymbols(const QString& fontList)
{
    text_->FKoefSirky = 1;
    text_->FAtributy = T30;
    engine_->SetTextInfo(text_);

    static FileCache<std::vector<TBGIFontFile>> cache;
    try {
        fonts_ = cache.Get(fontList, ReadFontList);
    } catch (const FileError& error) {
        // fonts_ stays null after this, so GetFileCode finds no font and no symbol is drawn.
        PostProtocolLine(error.Text());
    }
}

const TBGIFontFile* TKavoNSymbols::GetFileCode(int number) const
{
    if (!fonts_)
        return nullptr;
    // If a number is listed twice, the first entry counts. The pointer returned leads into the
    // list that fonts_ holds.
    const auto found = std::ranges::find(*fonts_, number, &TBGIFontFile::Number);
    return found == fonts_->end() ? nullptr : &*found;
}

const TBGIFontFile* TKavoNSymbols::LayOut(TDoubleCoord point, double angle, int symbol)
{
    const TBGIFontFile* font = GetFileCode(symbol / kSymbolsPerFont);
    // Measuring needs a device as well, not just drawing.
    if (!font || !engine_->NovyFontJmenem(font->FileName) || !GetDevice())
        return nullptr;
    text_->SetStartPoint(point);
    text_->FSmer = angle;
    text_->FVyska = font->Heigth;
    text_->FRezimTextu = font->Mode;
    // The remainder is taken before the mask, so 300 within a font becomes character 44.
    text_->FVeta = QChar(symbol % kSymbolsPerFont & 0xFF);
    return font;
}

void TKavoNSymbols::Draw(TDoubleCoord point, double angle, int symbol, std::optional<TColor> color)
{
    const TBGIFontFile* font = LayOut(point, angle, symbol);
    if (!font)
        return;
    // Without a colour, as from InterpretSymbol, the pen keeps the one it has.
    if (color)
        SetPenColor(*GetDevice(), *color);
    SetPenPixels(*GetDevice(), PixelsOnMap(*GetDevice(), font->PenWidth));
    engine_->PisTextFinal(text_->FVeta);
}

void TKavoNSymbols::PaintSymbol(double x, double y, double angle, TColor color, int symbol)
{
    Draw({x, y}, angle, symbol, color);
}

void TKavoNSymbols::InterpretSymbol(const TGeometry& point, int symbol)
{
    Draw(point.GetRefPoint(), point.GetAngle(), symbol, std::nullopt);
}

TextParallelogram TKavoNSymbols::OpsanyKosodelnik(const TGeometry& point, int symbol)
{
    const TDoubleCoord at = point.GetRefPoint();
    return LayOut(at, point.GetAngle(), symbol) ? engine_->OpsanyKosodelnik()
                                                : TextParallelogram{at, at, at, at};
}

double TKavoNSymbols::Reach(int symbol)
{
    // Laying out at the origin overwrites the text of the previous symbol, so callers must not
    // count on text_ afterwards.
    return LayOut({}, 0, symbol) ? engine_->GlyphReach() : 0;
}

} // namespace kib
