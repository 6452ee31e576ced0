/*
 * Turns glyph pictures drawn with '#' characters into bitmaps of eight bytes. ScreenGlyph builds a
 * font for each upper half on its first call, through MakeFont and Fill, and afterwards just looks
 * the characters up.
 */
#include "symboleditor/host/screen.h"

namespace kib::zvonkar {
namespace {

struct GlyphPicture {
    int code;
    const char* rows[8];
};

#include "symboleditor/host/screen_font_glyphs.inc"

using Font = std::array<std::array<quint8, 8>, 256>;

template <std::size_t N>
void Fill(Font& font, const GlyphPicture (&pictures)[N])
{
    for (const GlyphPicture& picture : pictures)
        for (int row = 0; row < 8; ++row) {
            // The leftmost column is bit 7, so a row "#..#...." becomes 0x80 | 0x10 = 0x90.
            quint8 bits = 0;
            for (int column = 0; column < 8; ++column)
                if (picture.rows[row][column] == '#')
                    bits |= static_cast<quint8>(0x80 >> column);
            font[static_cast<std::size_t>(picture.code)][static_cast<std::size_t>(row)] = bits;
        }
}

Font MakeFont(Screen::UpperHalf upperHalf)
{
    // Starts zeroed, so a code without a picture shows as blank.
    Font font{};
    Fill(font, kLowHalf);
    if (upperHalf == Screen::UpperHalf::Kamenicky)
        Fill(font, kKamenickyHalf);
    else
        Fill(font, kLatin2Half);
    return font;
}

} // namespace

std::array<quint8, 8> ScreenGlyph(quint8 character, Screen::UpperHalf upperHalf)
{
    static const Font kamenicky = MakeFont(Screen::UpperHalf::Kamenicky);
    static const Font latin2 = MakeFont(Screen::UpperHalf::Latin2);
    return (upperHalf == Screen::UpperHalf::Kamenicky ? kamenicky : latin2)[character];
}

} // namespace kib::zvonkar
