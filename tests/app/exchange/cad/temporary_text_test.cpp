/*
 * Draws temporary texts on a 100 by 100 test device and checks the recorded segments, their
 * colours and the blue pixels. Each test builds a text, hands it to an interpreter bound to the
 * fixture's device and reads that device afterwards. Recordings at the same index in segments and
 * colors belong together.
 */
#include "app/exchange/cad/temporary_text.h"
#include "cad_fixture.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/color.h"
#include "tests/support/test_devices.h"

namespace kib {

// Adds nothing to its base; it serves to show that IsItsClass rejects a derived class and accepts
// TtmpText itself.
class TParcelNumberText : public TtmpText {
    KIB_CLASS(TParcelNumberText, TtmpText)
};

KIB_PUBLISH(TParcelNumberText, "test") {}

namespace test {
namespace {

class TemporaryTexts : public CadTest {
protected:
    void Draw(TtmpText& text)
    {
        const Owned<TTMPTextInterpret> interpret = New<TTMPTextInterpret>();
        interpret->Reset(device);
        interpret->SetInput(&text);
        interpret->DoIt();
    }

    Owned<TtmpText> Text(double height, const QString& wording = "12/3")
    {
        Owned<TtmpText> text = New<TtmpText>();
        text->SetByDoubleRect({40, 40, 60, 50});
        text->SetAbsRefX(45);
        text->SetAbsRefY(42);
        text->FText = wording;
        text->FFontName = "Arial";
        text->FTextColor = int(clBlue);
        text->FTextHeight = height;
        return text;
    }

    // Counts pixels of exactly clBlue, the text colour set in Text, in rows 0 to row - 1, so the
    // red and lime marks don't count.
    int DarkPixelsAbove(int row) const
    {
        int count = 0;
        const QImage& image = device->GetBitmap()->Image();
        for (int y = 0; y < row; ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += device->At(x, y) == clBlue;
        }
        return count;
    }

    Owned<TestDevice> device = New<TestDevice>(100, 100);
};

TEST_F(TemporaryTexts, MarksThePointAndTheBoxAndWritesTheText)
{
    const Owned<TtmpText> text = Text(10);
    Draw(*text);
    // Segments 0 and 1 mark the point and 2 to 5 the box, whose last side closes at (40, 40).
    ASSERT_GE(device->segments.size(), 6u);
    EXPECT_EQ(device->colors[0], clRed);
    EXPECT_EQ(device->segments[0], std::pair(TDoubleCoord{44.5, 42}, TDoubleCoord{45.5, 42}));
    EXPECT_EQ(device->colors[2], clLime);
    EXPECT_EQ(device->segments[5].second, (TDoubleCoord{40, 40}));
    EXPECT_GT(text->FTextSize, 0);
    // The text stands above its reference point, in the upper half of the bitmap.
    EXPECT_GT(DarkPixelsAbove(58), 0);

    // The first drawing filled in the size; one that is already set must survive the next drawing.
    const double kept = text->FTextSize = 7;
    Draw(*text);
    EXPECT_EQ(text->FTextSize, kept);
}

TEST_F(TemporaryTexts, TooSmallATextBecomesAStroke)
{
    const Owned<TtmpText> text = Text(0.01);
    Draw(*text);
    // Six marking segments come first, so index 6 is the stroke that replaces the text.
    ASSERT_EQ(device->segments.size(), 7u);
    EXPECT_EQ(device->colors[6], clBlue);
    EXPECT_EQ(device->segments[6].first, (TDoubleCoord{45, 42}));
    EXPECT_NEAR(device->segments[6].second.X - 45, device->GetProjection()->GetModelLength(5), 1e-9);
    EXPECT_GE(DarkPixelsAbove(100), 5);
    EXPECT_LE(DarkPixelsAbove(100), 6);

    const Owned<TParcelNumberText> other = New<TParcelNumberText>();
    const Owned<TTMPTextInterpret> interpret = New<TTMPTextInterpret>();
    EXPECT_FALSE(interpret->IsItsClass(other));
    EXPECT_TRUE(interpret->IsItsClass(text));
}

} // namespace
} // namespace test
} // namespace kib
