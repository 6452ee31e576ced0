/*
 * Writes small symbol files, fills rings with the hatches they describe and compares the pixels on
 * a test device. Fill builds a set from a file, fetches the symbol by its code and paints the
 * ring; Pixels then reads a line of the result as letters. The hatch is laid out from an anchor at
 * (0, 50), not from the ring, and the expected strings depend on that. The last tests check how
 * faulty sets are reported and that the symbol library is complete.
 */
#include "draw/symbol/area/area_symbol_set.h"

#include "symbol_fixture.h"

namespace kib {
namespace {

using testing::ElementsAre;

// Corners run round the box without repeating the first at the end.
std::vector<QPoint> Box(int left, int top, int right, int bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

class AreaSymbols : public SymbolFixture {
protected:
    /// Fills one ring with a symbol of that content, anchored at the pixel (0, 50).
    void Fill(QByteArray content, const std::vector<QPoint>& ring)
    {
        // Spaces in the content become line breaks, so a value cannot contain one. The file name
        // is a running number, so no call overwrites the set of another.
        const auto set = New<TPlosneZnacky>(
            folder.Write(QString::number(++files_),
                         "[PLOSNAZNACKA]\nKOD=1000\n" + content.replace(' ', '\n') + "\n[END]"));
        const int length[] = {int(ring.size())};
        // Lime is what BARVA=-1 and PODKLAD=-2 stand for in the cases below. Setting it works
        // because both lookups of code 1000 give the same symbol.
        set->VratZnackuDleKodu(1000)->FExternalColor = clLime;
        set->VratZnackuDleKodu(1000)->VyplnPlochu(*device, {ring, length}, {0, 50});
    }

    /// Twelve pixels, by the initials of their colours.
    QString Pixels(QPoint from, QPoint step) const
    {
        // A colour outside this table reads as '?', so a blended or wrong pixel fails the
        // comparison.
        static const QHash<TColor, char> letters = {
            {clWhite, '.'}, {clRed, 'r'}, {clBlue, 'b'}, {clLime, 'g'}};
        QString text;
        for (int i = 0; i < 12; ++i, from += step)
            text += letters.value(device->At(from.x(), from.y()), '?');
        return text;
    }

private:
    int files_ = 0;
};

TEST_F(AreaSymbols, DrawsBandsDashesAndLayers)
{
    const QByteArray red = "[SRAFA] BARVA=11 SIRKA=2 VZDALENOST=1 ";
    const QByteArray blue = "[SRAFA] BARVA=8 SIRKA=1 [END] ";
    const std::tuple<QByteArray, QPoint, QPoint, const char*> cases[] = {
        {"[VRSTVASRAF] UHEL=180 " + red + "[END] " + blue + "[END]", {5, 50}, {0, -1}, "brr.brr.brr."},
        {"PODKLAD=-2 [VRSTVASRAF] UHEL=90 " + red + "[END] [END]", {0, 20}, {1, 0}, "rgrrgrrgrrgr"},
        {"[VRSTVASRAF] " + red + "[END] [END] [VRSTVASRAF] " + blue + "[END]",
         {5, 50},
         {0, -1},
         "rrbrrbrrbrrb"},
        {"[VRSTVASRAF] " + red + "DELKAVZORU=2 [END] [END]", {0, 50}, {1, 0}, "rrrrrrrrrrrr"},
        {"[VRSTVASRAF] " + red + "D1=1 DELKAVZORU=2 X=3 [END] [END]", {0, 50}, {1, 0}, "....rr.rr..."},
        {"[VRSTVASRAF] " + red + "DELKAVZORU=2 D2=2 DX=1 [END] [END]", {0, 47}, {1, 0}, "..rr..rr..rr"},
        {"[VRSTVASRAF] UHEL=-45 " + red + "[END] [END]", {0, 50}, {1, 1}, "rrrrrrrrrrrr"},
        {"[VRSTVASRAF] UHEL=135 " + red + "[END] [END]", {0, 50}, {1, 0}, "rr..rr..rr.."},
        {"[VRSTVASRAF] UHEL=135 [SRAFA] BARVA=-1 SIRKA=0.1 VZDALENOST=1 [END] [END]",
         {0, 50},
         {1, -1},
         "gggggggggggg"},
    };
    for (const auto& [content, from, step, pixels] : cases) {
        device->Clear();
        // Far more than 32 bits hold when multiplied.
        Fill(content, Box(-2'000'000'000, -2'000'000'000, 2'000'000'000, 2'000'000'000));
        EXPECT_EQ(Pixels(from, step), pixels) << content.constData();
    }
}

TEST_F(AreaSymbols, NeighboursOnBothSidesOfTheAnchorLookLikeOneArea)
{
    for (const QByteArray angle : {"0", "45", "90", "135"}) {
        const QByteArray hatch = "[VRSTVASRAF] UHEL=" + angle +
                                 " [SRAFA] BARVA=11 SIRKA=3 VZDALENOST=4 DELKAVZORU=5 D2=2 DX=3 [END] [END]";
        device->Clear();
        Fill(hatch, Box(10, 10, 90, 90));
        // A deep copy, because the device is cleared and painted again before the comparison.
        const QImage whole = device->GetBitmap()->Image().copy();
        device->Clear();
        // The four pieces share the edges at 43, 33 and 71 and lie above, across and below the
        // anchor's row. A pattern that started at the ring, or rounded differently on either side
        // of the anchor, would break at a seam.
        for (const auto& ring :
             {Box(10, 10, 43, 33), Box(43, 10, 90, 33), Box(10, 33, 90, 71), Box(10, 71, 90, 90)})
            Fill(hatch, ring);
        EXPECT_TRUE(device->GetBitmap()->Image() == whole) << angle.constData();
    }
}

TEST_F(AreaSymbols, AnUnfinishedOrMissingSymbolIsReportedOnceAndFillsRed)
{
    const auto set = New<TPlosneZnacky>(folder.Write(
        "a", "[PLOSNAZNACKA]\nKOD=1001\nZAKLADNIZNACKA=1\n[END]\n[PLOSNAZNACKA]\nKOD=1002\n[VRSTVASRAF]"));
    // Code 5 is not in the file, so the symbol marked ZAKLADNIZNACKA is given instead.
    EXPECT_EQ(set->VratZnackuDleKodu(5)->FKod, 1001);
    // The file ends inside the layer of 1002. The symbol still exists, with colour 11, the red of
    // the hatches above, as its ground.
    EXPECT_EQ(set->VratZnackuDleKodu(1002)->FPodklad, 11);
    EXPECT_EQ(set->VratZnackuDleKodu(1002), set->VratZnackuDleKodu(1002));
    // Code 1002 is asked for three times, yet its error ends the protocol as a single line.
    EXPECT_THAT(ProtocolLines(), ElementsAre(testing::_, "ARE symbol 1002 Err"));
}

TEST_F(AreaSymbols, TheLibraryHasEveryCodeOfAStandGroup)
{
    const auto set = New<TPlosneZnacky>(SymbolLibraryFile("Srafy.txt"));
    const QStringList codes = set->VratListKodu();
    for (int second = 0; second <= 8; ++second) {
        EXPECT_TRUE(codes.contains(QString::number(10100 + second)));
        for (int first = 0; first <= 8; ++first) {
            for (const int base : {10000, 20000, 25000, 26000})
                EXPECT_TRUE(codes.contains(QString::number(base + 10 * first + second)));
        }
    }
    set->PridejVsechnyZnacky();
    // Equal numbers mean that each listed code yielded one symbol of its own.
    EXPECT_EQ(set->Count(), codes.size());

    // A full storey of the fifth age class over a thin one of the second.
    const auto& bands = set->VratZnackuDleKodu(20052)->FZnacky.at(0).Srafy;
    // 20052 follows the scheme of the loop above: 20000 + 10 × 5 + 2. The wider band has colour 6,
    // the narrower one 11.
    EXPECT_EQ(std::pair(bands.at(1).Barva, bands.at(0).Barva), std::pair(6, 11));
    EXPECT_GT(bands[1].Sirka, bands[0].Sirka);
    EXPECT_THAT(ProtocolLines(), ElementsAre());
}

} // namespace
} // namespace kib
