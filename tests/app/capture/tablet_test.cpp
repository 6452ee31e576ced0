/*
 * Tests how a tablet's configuration is parsed, how text and binary words are decoded by it, and
 * how a tablet on a pseudo-terminal turns a stream of bytes into reports. The format tests call
 * the parser and the decoders directly on lists and byte arrays. The fixture writes a
 * configuration file around a given word format, switches the tablet on and gathers its callbacks
 * as lines of x, y, button and changed flag; Configure() has to run before bytes on the wire can
 * become reports.
 */
#include "app/capture/register.h"
#include "app/capture/tablet/tablet.h"
#include "platform/core/scripted_prompt.h"
#include "platform/core/text_file.h"
#include "pty_pair.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib::test {
namespace {

TEST(TabletFormat, TemplatesAndEncodedStrings)
{
    // In the start string "!" gives ESC, "#065" the character of code 65, which is "A", and the
    // backslash CR; the semicolon stays as it is.
    const QStringList lines = {"'COM1'", "9600", "'N'", "8", "1", "'!#065;\\'", "'XXXXX,YYYYY,B'", "'#2X'",
                               "'A' 'Sejmutí'", "'B' 'Konec'", ""};
    const auto parsed = ParseTabletConfig(lines);
    ASSERT_TRUE(std::holds_alternative<TabletConfig>(parsed));
    const TabletConfig& c = std::get<TabletConfig>(parsed);
    // Positions count from 1 and each end is one past the last character: X fills 1 to 5, Y 7 to
    // 11, and the button is 13.
    EXPECT_EQ(std::tuple(c.Xprvni, c.Xza, c.Yprvni, c.Yza, c.Bprvni, c.Bza), std::tuple(1, 6, 7, 12, 13, 14));
    EXPECT_TRUE(c.JednoZnakoveTlacitko);
    EXPECT_EQ(c.DelkaVystupnihoRetezce, 13);
    EXPECT_EQ(c.InitStr, QString(QChar(27)) + "A;" + QChar(13));
    EXPECT_EQ(c.PromptStr, "");
    ASSERT_EQ(c.Buttons.size(), 2u);
    EXPECT_EQ(c.Buttons[0].OznaceniTl, "Sejmutí");

    const auto report = DecodeTextWord(c, "01234,00567,4");
    ASSERT_TRUE(report);
    EXPECT_EQ(std::tuple(report->X, report->Y, report->Button), std::tuple(1234.0, 567.0, 4));
    // One character too many here, a letter among the digits on the next line: neither word gives
    // a report.
    EXPECT_FALSE(DecodeTextWord(c, "01234,00567,41"));
    EXPECT_FALSE(DecodeTextWord(c, "0x234,00567,4"));

    // Refused: too few lines, a template without Y, a button byte without a mask.
    for (const QStringList& bad : {QStringList{"'COM1'", "9600"},
                                   QStringList{"'COM1'", "9600", "'N'", "8", "1", "''", "'XXXXX,BB'", "''"},
                                   QStringList{"'COM1'", "9600", "'N'", "8", "1", "''", "B064P000T1000S2330F000000",
                                               "''"}})
        EXPECT_TRUE(std::holds_alternative<QString>(ParseTabletConfig(bad))) << bad.join('|').toStdString();
}

TEST(TabletFormat, BinaryWords)
{
    // A marked first byte, buttons in its low three bits, X in bytes 2-3 and Y in 4-5, seven bits each,
    // the lower byte first; the sign of X in byte 1, bit 16.
    const QStringList lines = {"'COM1'", "9600", "'E'", "8", "1", "''", "B128P000T1007S2427AF000000Z1016" "0000A'rest",
                               "''"};
    const auto parsed = ParseTabletConfig(lines);
    ASSERT_TRUE(std::holds_alternative<TabletConfig>(parsed)) << std::get<QString>(parsed).toStdString();
    const TabletConfig& c = std::get<TabletConfig>(parsed);
    EXPECT_EQ(c.OdlisovaciBit, 128);
    EXPECT_EQ(c.FiltrTlacitek.CBytu, 1);
    EXPECT_TRUE(c.BinarniSouradnice.NizsiPakVyssi);
    EXPECT_TRUE(c.BinarniSouradnice.Zaporne1);
    EXPECT_EQ(c.FormatStr, "");
    // 0x93 is the mark 0x80, the sign bit 0x10 and button 3. X is 5 + 1 * 128 = 133, made negative
    // by the sign, and Y is 127 + 0 * 128.
    const QByteArray word("\x93\x05\x01\x7f\x00", 5);
    const auto report = DecodeBinaryWord(c, word);
    ASSERT_TRUE(report);
    EXPECT_EQ(std::tuple(report->X, report->Y, report->Button), std::tuple(-133.0, 127.0, 3));
    EXPECT_FALSE(DecodeBinaryWord(c, word.left(3))) << "short words are refused";

    // Without P, the T stands in its place and is lost.
    const auto lost = ParseTabletConfig({"'COM1'", "9600", "'E'", "8", "1", "''", "B064T1007", "''"});
    EXPECT_EQ(std::get<TabletConfig>(lost).FiltrTlacitek.CBytu, 0);
}

struct Tablet : testing::Test {
    // `folder` is declared before `wire`, so it is there when the links are made and outlives
    // them.
    Tablet() : wire(folder.Path())
    {
        RegisterCapture();
        tablet->SetonTabletAction([this](double x, double y, int button, bool changed) {
            reports << QString("%1 %2 %3 %4").arg(x).arg(y).arg(button).arg(changed);
        });
    }
    // The caller gives the format line with its own quotes, as text templates and binary formats
    // place them differently.
    void Configure(const QString& format)
    {
        WriteLines(folder.Path("t.tot"), {"'" + wire.Port() + "'", "9600", "'N'", "8", "1", "'AB;CD'", format, "''"});
        tablet->FConfigFile = folder.Path("t.tot");
        tablet->SetActive(true);
    }
    // Runs the event loop until that many reports are in; a surplus is left for the comparison to
    // catch.
    bool Until(int count) { return QTest::qWaitFor([&] { return reports.size() >= count; }, 3000); }

    TempFolder folder;
    PtyPair wire;
    Owned<TTablet> tablet = New<TTablet>();
    QStringList reports;
};

TEST_F(Tablet, TextReportsOnAPtyComeOnceAndBeyondTheTolerance)
{
    // A tolerance below the least one is raised to 1.
    tablet->SetMoveTolerance(-5);
    EXPECT_EQ(tablet->GetMoveTolerance(), 1);
    tablet->SetMoveTolerance(2);
    Configure("'XXXXX,YYYYY,B'");
    ASSERT_TRUE(tablet->GetActive());
    // The repeat is dropped, 102 is only 2 away from 100 and held back, and 103 is 3 away and
    // passes. "0010" is the start of a word whose rest comes with the next write; its 104 is
    // reported for the new button.
    wire.Write("00100,00200,1\r\n00100,00200,1\r\n00102,00200,1\r\n00103,00200,1\r\n0010");
    ASSERT_TRUE(Until(2));
    wire.Write("4,00200,2\r\n");
    ASSERT_TRUE(Until(3));
    EXPECT_EQ(reports, (QStringList{"100 200 1 1", "103 200 1 0", "104 200 2 1"}));
}

TEST_F(Tablet, BinaryReportsOnAPty)
{
    Configure("B128P000T1007S2427AF000000Z10160000A'");
    ASSERT_TRUE(tablet->GetActive());
    // The last word has no marked byte behind it and waits.
    wire.Write(QByteArray("\x05\x93\x05\x01\x7f\x00\x91\x05\x01\x7f\x00", 11));
    ASSERT_TRUE(Until(1));
    EXPECT_EQ(reports, QStringList{"-133 127 3 1"});
}

TEST_F(Tablet, AMissingConfigurationFileLeavesThePortClosed)
{
    // The missing file is told through the prompt, so a scripted one takes the message and the
    // former one is put back.
    ScriptedPrompt prompt;
    const auto installed = InstallPrompt(&prompt);
    tablet->FConfigFile = folder.Path("none.tot");
    tablet->SetActive(true);
    InstallPrompt(installed);
    EXPECT_FALSE(tablet->GetActive());
    EXPECT_TRUE(prompt.Texts().join('\n').contains("konfigurační soubor tabletu není: ")) << prompt.Texts().join('\n').toStdString();
}

} // namespace
} // namespace kib::test
