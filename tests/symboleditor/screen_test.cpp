/*
 * Checks the drawing surface by counting or reading pixels after its drawing calls: the
 * half-filled veil, scrolling within a rectangle, and clipping, XOR drawing and centred text. Each
 * test draws on Screen objects of its own, so no veil phase, view port or write mode passes from
 * one test to the next.
 */
#include "symboleditor/host/screen.h"

#include <gtest/gtest.h>

namespace kib::zvonkar {
namespace {

int Count(const Screen& screen, int colour, int x1, int y1, int x2, int y2)
{
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            count += screen.Pixel(x, y) == colour;
    return count;
}

TEST(Veil, TwiceOverAnOddNumberOfRowsFillsAndTheNextVeilCarriesThePhase)
{
    Screen screen;
    // Each veil flips the phase once a row: after an odd count the second veil lays the other half.
    screen.Veil(10, 10, 19, 13, 4);
    // The veil's bottom row, 13, is not laid: three rows of ten pixels, half of each, give 15.
    EXPECT_EQ(Count(screen, 4, 10, 10, 19, 12), 15);
    screen.Veil(10, 10, 19, 13, 4);
    EXPECT_EQ(Count(screen, 4, 10, 10, 19, 12), 30);
    Screen even;
    even.Veil(10, 10, 19, 12, 4);
    even.Veil(10, 10, 19, 12, 4);
    // Two rows flip the phase back to where it began, so the second veil lays the same 10 of 20
    // pixels again.
    EXPECT_EQ(Count(even, 4, 10, 10, 19, 11), 10);
    // Adjacent veils drawn one after the other join without a seam.
    Screen joined;
    joined.Veil(0, 0, 7, 3, 2);
    joined.Veil(0, 3, 7, 6, 2);
    for (int y = 0; y < 5; ++y)
        EXPECT_NE(joined.Pixel(0, y), joined.Pixel(0, y + 1)) << y;
}

TEST(Scroll, MovesThePictureAndAMoveByTheHeightCopiesNothing)
{
    Screen screen;
    screen.PutPixel(5, 8, 3);
    screen.Scroll(0, 0, 20, 10, Screen::ScrollUp, 10);
    EXPECT_EQ(screen.Pixel(5, 8), 3);
    screen.Scroll(0, 0, 20, 10, Screen::ScrollUp, 3);
    EXPECT_EQ(screen.Pixel(5, 5), 3);
    screen.Scroll(0, 0, 20, 10, Screen::ScrollRight, 4);
    EXPECT_EQ(screen.Pixel(9, 5), 3);
    screen.Scroll(0, 0, 20, 10, Screen::ScrollDown, 2);
    EXPECT_EQ(screen.Pixel(9, 7), 3);
}

TEST(Drawing, TheViewPortClipsAndXorUndoesItself)
{
    Screen screen;
    screen.SetViewPort(100, 100, 149, 149, true);
    screen.SetFillColor(5);
    screen.Bar(-10, -10, 100, 100);
    // The bar's coordinates count from the view port's corner, so it reaches past all four sides
    // and just the 50 by 50 pixels inside are filled.
    EXPECT_EQ(Count(screen, 5, 0, 0, 639, 479), 50 * 50);
    screen.ResetViewPort();
    screen.SetWriteMode(Screen::WriteMode::Xor);
    screen.SetColor(10);
    screen.Rectangle(90, 90, 200, 200);
    screen.Rectangle(90, 90, 200, 200);
    EXPECT_EQ(Count(screen, 5, 0, 0, 639, 479), 50 * 50);
    EXPECT_EQ(Count(screen, 10, 0, 0, 639, 479), 0);
    screen.SetWriteMode(Screen::WriteMode::Copy);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    screen.SetColor(15);
    screen.OutTextXY(320, 240, "I");
    EXPECT_GT(Count(screen, 15, 316, 236, 323, 243), 0);
    EXPECT_EQ(Count(screen, 15, 0, 0, 315, 479), 0);
}

} // namespace
} // namespace kib::zvonkar
