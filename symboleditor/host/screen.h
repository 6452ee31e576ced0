#pragma once

#include <QtGlobal>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace kib::zvonkar {

/// The colour that the screen shows for an index, as red, green and blue of 0 to 255: the sixteen colours of
/// the graphics card's palette, repeated.
std::array<int, 3> ScreenColour(int index);

/// The symbol editor's screen: 640 x 480 pixels of one colour index each, of which the window shows
/// entry i & 15 of the colour table. Every drawing call works through a view port as a graphics card's
/// library would: coordinates are relative to its corner, and with clipping on nothing is drawn outside it.
/// Lines take the current colour, line style and write mode; bars take the fill colour.
class Screen {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int MaxX = Width - 1;
    static constexpr int MaxY = Height - 1;

    enum class WriteMode { Copy, Xor };
    enum class LineStyle { Solid, Dotted };
    enum class HorizontalJustify { Left, Center, Right };
    enum class VerticalJustify { Bottom, Center, Top };
    /// The directions of `Scroll`, numbered as the window library numbers them.
    enum ScrollDirection { ScrollUp = 1, ScrollDown = 2, ScrollLeft = 4, ScrollRight = 8 };
    /// Which upper half of the character set the text calls show for 128 to 255.
    enum class UpperHalf { Kamenicky, Latin2 };

    struct ViewPort {
        int x1 = 0, y1 = 0, x2 = MaxX, y2 = MaxY;
        bool clip = true;
    };

    /// A rectangle of pixels cut out with `GetImage`, put back with `PutImage`.
    struct Image {
        int width = 0, height = 0;
        std::vector<quint8> pixels;
    };

    Screen();

    quint8 Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * Width + x)]; }
    std::span<const quint8> Pixels() const { return pixels_; }
    /// Counts every change, so that the window knows when to present a new frame.
    quint64 Generation() const { return generation_; }

    void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
    ViewPort GetViewPort() const { return viewPort_; }
    void ResetViewPort() { SetViewPort(0, 0, MaxX, MaxY, true); }

    void SetColor(int color) { color_ = static_cast<quint8>(color); }
    int Color() const { return color_; }
    void SetFillColor(int color) { fillColor_ = static_cast<quint8>(color); }
    void SetWriteMode(WriteMode mode) { writeMode_ = mode; }
    /// Width 1 or 3 (a thick line).
    void SetLineStyle(LineStyle style, int width);
    void SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical);
    void SetUpperHalf(UpperHalf half) { upperHalf_ = half; }
    UpperHalf CurrentUpperHalf() const { return upperHalf_; }

    void PutPixel(int x, int y, int color);
    int GetPixel(int x, int y) const;
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int x1, int y1, int x2, int y2);
    /// A solid bar in the fill colour, both corners included.
    void Bar(int x1, int y1, int x2, int y2);
    Image GetImage(int x1, int y1, int x2, int y2) const;
    /// Copies the image with its corner at (x, y), or exclusive-ors it in the Xor write mode.
    void PutImage(int x, int y, const Image& image, WriteMode mode = WriteMode::Copy);

    /// The text in the 8 x 8 font, one byte a character, placed by the current justification.
    void OutTextXY(int x, int y, std::string_view text);
    static int TextWidth(std::string_view text) { return 8 * static_cast<int>(text.size()); }
    static int TextHeight(std::string_view) { return 8; }

    /// A 50 % dither of the colour over rows y1 .. y2 - 1 and columns x1 .. x2 (whole screen
    /// coordinates, not clipped by the view port). The checkerboard's phase flips before every row and
    /// carries on into the next veil.
    void Veil(int x1, int y1, int x2, int y2, int color);
    /// Moves the picture inside the rectangle (screen coordinates) by the distance.
    void Scroll(int x1, int y1, int x2, int y2, ScrollDirection direction, int distance);

    /// The pixels of the rectangle x1 .. x2 - 1, y1 .. y2 - 1 (screen coordinates, cut to the screen),
    /// row after row; `RestoreArea` puts them back.
    std::vector<quint8> SaveArea(int x1, int y1, int x2, int y2) const;
    void RestoreArea(int x1, int y1, int x2, int y2, std::span<const quint8> pixels);

private:
    bool Inside(int x, int y) const;
    void Plot(int x, int y, quint8 color, WriteMode mode);
    void ThinLine(int x1, int y1, int x2, int y2);
    void DrawGlyph(int x, int y, quint8 character);

    std::vector<quint8> pixels_;
    quint64 generation_ = 0;
    ViewPort viewPort_;
    quint8 color_ = 15;
    quint8 fillColor_ = 15;
    WriteMode writeMode_ = WriteMode::Copy;
    LineStyle lineStyle_ = LineStyle::Solid;
    int lineWidth_ = 1;
    HorizontalJustify horizontal_ = HorizontalJustify::Left;
    VerticalJustify vertical_ = VerticalJustify::Top;
    UpperHalf upperHalf_ = UpperHalf::Kamenicky;
    bool veilPhase_ = false;
};

/// The 8 x 8 picture of a character: eight rows from the top, bit 7 the leftmost pixel.
std::array<quint8, 8> ScreenGlyph(quint8 character, Screen::UpperHalf upperHalf);

} // namespace kib::zvonkar
