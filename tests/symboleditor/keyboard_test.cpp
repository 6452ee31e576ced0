#include "session.h"

#include "symboleditor/host/keys.h"
#include "symboleditor/windows/czech_keyboard.h"

namespace kib::zvonkar {
namespace {

class CzechKeys : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        Start();
    }

    /// The key words that the program receives, until the queue is empty.
    std::vector<quint16> Received()
    {
        std::vector<quint16> words;
        for (int i = 0; i < 50; ++i) {
            program.VratUdalost();
            if (Udalost.What == evKeyDown)
                words.push_back(Udalost.KeyCode);
        }
        return words;
    }

    std::vector<quint8> Characters()
    {
        std::vector<quint8> characters;
        for (const quint16 word : Received())
            characters.push_back(static_cast<quint8>(word & 0xFF));
        return characters;
    }
};

struct Typed {
    int layout;
    const char* keys;
    std::vector<quint8> delivered;
};

TEST_F(CzechKeys, DeadKeysAndTheTopRowGiveCzechLetters)
{
    const Typed cases[] = {
        {kbcKamenicky, "+c", {0x87}},
        {kbcKamenicky, "=e", {0x82}},
        {kbcKamenicky, "+b", {'b'}},
        {kbcKamenicky, "=1", {'1'}},
        {kbcKamenicky, "2345", {0x88, 0xA8, 0x87, 0xA9}},
        {kbcKamenicky, "+C+U=a`o", {0x80, 0xA6, 0xA0, 0x94}},
        {kbcLatin2, "+c2", {0x9F, 0xD8}},
        {kbcLatin2, "=L`E", {0x91, 0xD3}},
        {kbcIBM, "+c2", {'+', 'c', '2'}},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.keys);
        Klavesnice->Cestina(true, c.layout);
        if (c.layout == kbcIBM)
            Klavesnice->Cestina(false, 0);
        host.Type(c.keys);
        EXPECT_EQ(Characters(), c.delivered);
    }
}

TEST_F(CzechKeys, AGreyCursorKeyDropsAPendingDeadKey)
{
    Klavesnice->Cestina(true, kbcKamenicky);
    host.Type("+");
    host.Key(ScanLeft, 0, true);
    host.Type("c");
    EXPECT_EQ(Received(), (std::vector<quint16>{kbLeft, 0x2E63}));
}

TEST_F(CzechKeys, TheZYSwapTurnsCtrlZIntoCtrlY)
{
    Klavesnice->Cestina(true, kbcKamenicky);
    PrehozeneZY = true;
    host.Key(0x2C, CtrlBit); // Ctrl+Z
    host.Type("zY");
    EXPECT_EQ(Characters(), (std::vector<quint8>{0x19, 'y', 'Z'}));
    // With the layout off the swap still holds, as long as the keyboard is Czech.
    Klavesnice->Cestina(true, kbcIBM);
    AktualniKlavesnice = kbcIBM;
    host.Type("z");
    EXPECT_EQ(Characters(), (std::vector<quint8>{'y'}));
}

struct Word {
    int scan;
    bool extended;
    quint8 shift;
    std::optional<quint16> word;
};

TEST(PcKeyWords, KeysGiveTheWordsOfThePc)
{
    const Word cases[] = {
        {0x1C, false, 0, 0x1C0D}, {0x2D, false, AltBit, 0x2D00}, {0x07, false, 0, 0x0736},
        {0x1E, false, CtrlBit, 0x1E01}, {0x1E, false, LeftShiftBit, 0x1E41}, {0x0F, false, LeftShiftBit, 0x0F00},
        {0x44, false, 0, 0x4400}, {0x3B, false, AltBit, 0x6800}, {0x4B, true, 0, 0x4B00},
        {0x4B, false, LeftShiftBit, 0x4B34}, {0x51, true, CtrlBit, 0x7600}, {0x01, false, 0, 0x011B},
        {0x2A, false, 0, std::nullopt}, {0x27, false, AltBit, std::nullopt},
        // The clipboard keys, from the grey block and the keypad alike.
        {0x52, true, LeftShiftBit, 0x0500}, {0x52, false, RightShiftBit, 0x0500}, {0x52, true, CtrlBit, 0x0400},
        {0x53, true, LeftShiftBit, 0x0700}, {0x53, false, CtrlBit, 0x0600}, {0x52, true, 0, 0x5200},
        {0x53, false, 0, 0x5300},
    };
    for (const Word& c : cases) {
        SCOPED_TRACE(c.scan);
        EXPECT_EQ(PcKeyWord(c.scan, c.extended, c.shift), c.word);
    }
}

} // namespace
} // namespace kib::zvonkar
