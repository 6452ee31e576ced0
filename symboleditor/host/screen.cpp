/*
 * Draws pixels, lines, bars, images and text into an array with one byte a pixel. These calls add
 * the view port's corner to their coordinates and end in Plot, which drops points outside the
 * screen or the clipping view port. Colours, line style and justification stay as earlier calls
 * left them, so they must be set before the drawing that needs them. Veil, Scroll and RestoreArea
 * take screen coordinates instead, cut them to the screen and write to the array themselves.
 * Changes raise the generation counter, by which the window knows to repaint.
 */
#include "symboleditor/host/screen.h"

#include <algorithm>
#include <cstdlib>

namespace kib::zvonkar {
namespace {

// Read from bit 15 down this is 1100 repeated: two pixels drawn, two left out.
constexpr quint16 DottedPattern = 0xCCCC;

// The DAC's 6-bit values.
constexpr std::array<std::array<int, 3>, 16> Palette{{
    {0, 0, 0}, {0, 0, 40}, {0, 45, 0}, {0, 40, 40}, {40, 0, 0}, {40, 0, 50}, {40, 20, 0}, {47, 47, 48},
    {30, 30, 30}, {0, 0, 63}, {0, 63, 0}, {0, 63, 63}, {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63},
}};

int Widen(int six)
{
    // Repeats the top two bits at the bottom so that the full range is reached: 63 gives 252 | 3 =
    // 255, 40 gives 160 | 2 = 162, and 0 stays 0.
    return six << 2 | six >> 4;
}

} // namespace

std::array<int, 3> ScreenColour(int index)
{
    const auto& entry = Palette[static_cast<std::size_t>(index & 15)];
    return {Widen(entry[0]), Widen(entry[1]), Widen(entry[2])};
}

Screen::Screen()
    : pixels_(static_cast<std::size_t>(Width * Height), 0)
{
}

void Screen::SetViewPort(int x1, int y1, int x2, int y2, bool clip)
{
    // Corners are clamped but not put in order: with clipping on, a view port whose x1 exceeds its
    // x2 lets no pixel through.
    viewPort_ = {std::clamp(x1, 0, MaxX), std::clamp(y1, 0, MaxY), std::clamp(x2, 0, MaxX), std::clamp(y2, 0, MaxY),
        clip};
}

void Screen::SetLineStyle(LineStyle style, int width)
{
    lineStyle_ = style;
    lineWidth_ = width >= 3 ? 3 : 1;
}

void Screen::SetTextJustify(HorizontalJustify horizontal, VerticalJustify vertical)
{
    horizontal_ = horizontal;
    vertical_ = vertical;
}

bool Screen::Inside(int x, int y) const
{
    // Tested even with clipping off, since Plot relies on it to keep its index inside the pixel
    // array.
    if (x < 0 || y < 0 || x > MaxX || y > MaxY)
        return false;
    return !viewPort_.clip
        || (x >= viewPort_.x1 && x <= viewPort_.x2 && y >= viewPort_.y1 && y <= viewPort_.y2);
}

// (x, y) in screen coordinates.
void Screen::Plot(int x, int y, quint8 color, WriteMode mode)
{
    if (!Inside(x, y))
        return;
    quint8& pixel = pixels_[static_cast<std::size_t>(y * Width + x)];
    pixel = mode == WriteMode::Xor ? static_cast<quint8>(pixel ^ color) : color;
    ++generation_;
}

void Screen::PutPixel(int x, int y, int color)
{
    Plot(x + viewPort_.x1, y + viewPort_.y1, static_cast<quint8>(color), WriteMode::Copy);
}

int Screen::GetPixel(int x, int y) const
{
    x += viewPort_.x1;
    y += viewPort_.y1;
    // Reading is bounded by the screen, not by the view port's clipping; a point off the screen
    // reads as 0.
    if (x < 0 || y < 0 || x > MaxX || y > MaxY)
        return 0;
    return Pixel(x, y);
}

// Bresenham's algorithm, with dy kept negative; a diagonal step moves both axes in one pass. From
// (0, 0) to (2, 1) error starts at 2 - 1 = 1 and the pixels are (0, 0), (1, 1) and (2, 1). Both
// ends are drawn, so equal ends give one pixel.
void Screen::ThinLine(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int step = 0;
    for (;;) {
        if (lineStyle_ == LineStyle::Solid || (DottedPattern >> (15 - step % 16)) & 1)
            Plot(x1 + viewPort_.x1, y1 + viewPort_.y1, color_, writeMode_);
        // Clipped and blank pixels count too, so clipping does not shift the dots.
        ++step;
        if (x1 == x2 && y1 == y2)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void Screen::Line(int x1, int y1, int x2, int y2)
{
    ThinLine(x1, y1, x2, y2);
    if (lineWidth_ != 3)
        return;
    // A thick line is three thin ones side by side, across its main direction.
    const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
    for (const int side : {-1, 1}) {
        if (flat)
            ThinLine(x1, y1 + side, x2, y2 + side);
        else
            ThinLine(x1 + side, y1, x2 + side, y2);
    }
}

void Screen::Rectangle(int x1, int y1, int x2, int y2)
{
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
}

void Screen::Bar(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            Plot(x + viewPort_.x1, y + viewPort_.y1, fillColor_, WriteMode::Copy);
}

Screen::Image Screen::GetImage(int x1, int y1, int x2, int y2) const
{
    Image image;
    // Reversed corners give a size of 0. GetPixel supplies 0 for places off the screen, so the
    // vector holds width * height entries, as PutImage expects.
    image.width = std::max(0, x2 - x1 + 1);
    image.height = std::max(0, y2 - y1 + 1);
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            image.pixels.push_back(static_cast<quint8>(GetPixel(x, y)));
    return image;
}

void Screen::PutImage(int x, int y, const Image& image, WriteMode mode)
{
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
            Plot(x + column + viewPort_.x1, y + row + viewPort_.y1,
                image.pixels[static_cast<std::size_t>(row * image.width + column)], mode);
}

// Takes screen coordinates, as OutTextXY has already added the view port's corner. Clear bits are
// skipped, so the background shows through.
void Screen::DrawGlyph(int x, int y, quint8 character)
{
    const std::array<quint8, 8> glyph = ScreenGlyph(character, upperHalf_);
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (glyph[static_cast<std::size_t>(row)] & (0x80 >> column))
                Plot(x + column, y + row, color_, WriteMode::Copy);
}

void Screen::OutTextXY(int x, int y, std::string_view text)
{
    // Three characters are 24 pixels wide: centred on x = 100 they start at 88, right-justified at
    // 76.
    const int width = TextWidth(text);
    if (horizontal_ == HorizontalJustify::Center)
        x -= width / 2;
    else if (horizontal_ == HorizontalJustify::Right)
        x -= width;
    if (vertical_ == VerticalJustify::Center)
        y -= 4;
    else if (vertical_ == VerticalJustify::Bottom)
        y -= 8;
    x += viewPort_.x1;
    y += viewPort_.y1;
    for (const char character : text) {
        DrawGlyph(x, y, static_cast<quint8>(character));
        x += 8;
    }
}

void Screen::Veil(int x1, int y1, int x2, int y2, int color)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, MaxX);
    for (int y = y1; y < y2; ++y) {
        // Flipped before the off-screen test, so rows above the screen keep the checkerboard in
        // step. On a new screen the first row gets the even columns.
        veilPhase_ = !veilPhase_;
        if (y < 0 || y > MaxY)
            continue;
        for (int x = x1; x <= x2; ++x)
            if ((x % 2 == 0) == veilPhase_) {
                pixels_[static_cast<std::size_t>(y * Width + x)] = static_cast<quint8>(color);
                ++generation_;
            }
    }
}

void Screen::Scroll(int x1, int y1, int x2, int y2, ScrollDirection direction, int distance)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, MaxX);
    y2 = std::min(y2, MaxY);
    if (distance <= 0 || x1 > x2 || y1 > y2)
        return;
    auto at = [this](int x, int y) -> quint8& { return pixels_[static_cast<std::size_t>(y * Width + x)]; };
    ++generation_;
    if (direction == ScrollUp || direction == ScrollDown) {
        const int rows = (y2 - y1) - distance;
        for (int i = 0; i < rows; ++i) {
            // Rows at the leading edge are moved first, so none is overwritten before it has been
            // read. The strip left behind keeps its old pixels.
            const int target = direction == ScrollUp ? y1 + i : y2 - 1 - i;
            const int source = direction == ScrollUp ? target + distance : target - distance;
            std::copy(&at(x1, source), &at(x1, source) + (x2 - x1 + 1), &at(x1, target));
        }
        return;
    }
    const int columns = (x2 - x1 + 1) - distance;
    for (int y = y1; y <= y2; ++y) {
        quint8* row = &at(x1, y);
        if (columns <= 0)
            continue;
        // Source and target may overlap within the row, hence a forward copy to the left and a
        // backward one to the right.
        if (direction == ScrollLeft)
            std::copy(row + distance, row + distance + columns, row);
        else
            std::copy_backward(row, row + columns, row + columns + distance);
    }
}

std::vector<quint8> Screen::SaveArea(int x1, int y1, int x2, int y2) const
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    // The far edges are exclusive, so they are cut to Width and Height, not MaxX and MaxY: x from
    // -8 to 8 saves columns 0 to 7.
    x2 = std::min(x2, Width);
    y2 = std::min(y2, Height);
    std::vector<quint8> area;
    if (x1 >= x2 || y1 >= y2)
        return area;
    area.reserve(static_cast<std::size_t>((x2 - x1) * (y2 - y1)));
    for (int y = y1; y < y2; ++y) {
        const auto start = pixels_.begin() + y * Width;
        area.insert(area.end(), start + x1, start + x2);
    }
    return area;
}

void Screen::RestoreArea(int x1, int y1, int x2, int y2, std::span<const quint8> pixels)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, Width);
    y2 = std::min(y2, Height);
    // The cut is the same as in SaveArea, so the same rectangle fits its saved pixels; a span of
    // another size leaves the screen unchanged.
    if (x1 >= x2 || y1 >= y2 || pixels.size() != static_cast<std::size_t>((x2 - x1) * (y2 - y1)))
        return;
    auto source = pixels.begin();
    for (int y = y1; y < y2; ++y, source += x2 - x1)
        std::copy(source, source + (x2 - x1), pixels_.begin() + y * Width + x1);
    ++generation_;
}

} // namespace kib::zvonkar
