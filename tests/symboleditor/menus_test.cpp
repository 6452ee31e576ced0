#include "session.h"

#include "symboleditor/host/keys.h"
#include "symboleditor/windows/menus.h"

#include <vector>

namespace kib::zvonkar {
namespace {

enum : quint16 { cmNovy = 100, cmUloz = 101 };

class Menus : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        program.MakeMenu = [] {
            MenuBar->Menu = NewMenu(NewSubMenu("Soubor", 'S', 0,
                NewMenu(NewItem(Kam("Nový"), "F3", 'N', 0x3D00, cmNovy, 0,
                    NewLine(NewItem(Kam("Uložit"), "F2", 'U', 0x3C00, cmUloz, 0,
                        NewItem("Konec", "Alt+X", 'K', 0x2D00, cmQuit, 0, nullptr))))),
                NewSubMenu("Pomoc", 'P', 0, NewMenu(NewItem("Obsah", "", 'O', 0, cmHelp, 0, nullptr)), nullptr)));
        };
        Start();
    }

    void Keys(std::initializer_list<std::pair<int, quint8>> list)
    {
        // The step runs later: it keeps its own copy of the keys, as the list's array ends with this call.
        program.Steps.push_back([this, keys = std::vector(list)] {
            for (const auto& [scan, shift] : keys)
                host.Key(scan, shift);
        });
    }

    bool Received(quint16 command) const
    {
        return std::find(program.Commands.begin(), program.Commands.end(), command) != program.Commands.end();
    }
};

TEST_F(Menus, F10OpensTheBarAndEnterChoosesTheFirstItem)
{
    Keys({{ScanF10, 0}, {ScanEnter, 0}, {ScanEnter, 0}});
    Run();
    EXPECT_TRUE(Received(cmNovy));
}

TEST_F(Menus, AltWithAHotKeyOpensAMenuAndALetterChoosesInIt)
{
    Keys({{0x1F, AltBit}, {0x25, 0}}); // Alt+S, then k
    program.Steps.push_back([] { ADD_FAILURE() << "Konec should have ended the program"; });
    program.Run();
    EXPECT_TRUE(Received(cmQuit));
}

TEST_F(Menus, DownSkipsTheSeparator)
{
    Keys({{ScanF10, 0}, {ScanEnter, 0}, {ScanDown, 0}, {ScanEnter, 0}});
    Run();
    EXPECT_TRUE(Received(cmUloz));
}

TEST_F(Menus, AcceleratorsFireEnabledCommandsOnly)
{
    Keys({{0x3D, 0}}); // F3
    program.Steps.push_back([] { TMalyVyrez::DisableCommands(Commands({cmUloz})); });
    Keys({{0x3C, 0}}); // F2, disabled
    Run();
    EXPECT_TRUE(Received(cmNovy));
    EXPECT_FALSE(Received(cmUloz));
}

TEST_F(Menus, ACommandSetChangeGreysItsItemsAtOnce)
{
    TMenuItem* save = MenuBar->Menu->Items->SubMenu->Items->Next->Next;
    ASSERT_EQ(save->Command, cmUloz);
    EXPECT_FALSE(save->Disabled);
    TMalyVyrez::DisableCommands(Commands({cmUloz}));
    Zprava(MenuBar, evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_TRUE(save->Disabled);
    // A greyed item is not chosen by its letter.
    Keys({{0x1F, AltBit}, {0x16, 0}, {ScanEscape, 0}});
    Run();
    EXPECT_FALSE(Received(cmUloz));
}

TEST_F(Menus, EscInABoxClosesTheBoxAndTheBar)
{
    const std::vector<quint8> before = ScreenBytes();
    std::vector<quint8> open;
    Keys({{ScanF10, 0}, {ScanEnter, 0}});
    program.Steps.push_back([&] {
        open = ScreenBytes();
        host.Key(ScanEscape);
    });
    std::vector<quint8> after;
    program.Steps.push_back([&] { after = ScreenBytes(); });
    Keys({{0x3D, 0}}); // the accelerator works again: no menu is running
    Run();
    EXPECT_NE(open, before);
    EXPECT_EQ(after, before);

    EXPECT_TRUE(Received(cmNovy));
}

TEST_F(Menus, AClickOnTheBarOpensTheMenuAndAClickOnAnItemChoosesIt)
{
    TRect soubor;
    MenuBar->GetItemRect(MenuBar->Menu->Items, soubor);
    program.Steps.push_back([&] { host.Click({soubor.A.X + 5, soubor.A.Y + 5}); });
    program.Steps.push_back([&] {
        // The box opens under the item, its first row at the bar's bottom + 5.
        host.Click({soubor.A.X + 20, soubor.B.Y + 5 + 8});
    });
    Run();
    EXPECT_TRUE(Received(cmNovy));
}

TEST_F(Menus, ItemsAreCutTo31CharactersAndEmptyOnesAreLeftOut)
{
    TMenuItem* item = NewItem(std::string(40, 'x'), "", 'x', 0, cmNovy, 0, nullptr);
    EXPECT_EQ(item->Name->size(), 31u);
    EXPECT_EQ(NewItem("", "", 'x', 0, cmNovy, 0, item), item);
    EXPECT_EQ(NewItem("Nic", "", 'x', 0, 0, 0, item), item);
    DisposeMenu(NewMenu(item));
}

TEST_F(Menus, ABoxNearTheEdgeStaysFivePixelsInside)
{
    TMenuBox box(630, 470, 630, 470, MenuBar->Menu->Items->SubMenu, MenuBar);
    EXPECT_EQ(box.CeleOkno.B.X, Screen::MaxX - 5);
    EXPECT_EQ(box.CeleOkno.B.Y, Screen::MaxY - 5);
    box.Done();
}

} // namespace
} // namespace kib::zvonkar
