#pragma once

#include "symboleditor/windows/view.h"

#include <optional>
#include <string>

namespace kib::zvonkar {

class Okno;
class TStredniRam;
struct TMenu;

/// An entry of a menu: a command with its hot-key letter and accelerator, a submenu, or (without a name)
/// a separator line.
struct TMenuItem {
    TMenuItem* Next = nullptr;
    std::optional<std::string> Name;
    char ShortCut = 0;
    quint16 Command = 0;
    bool Disabled = false;
    quint16 KeyCode = 0;
    quint16 HelpCtx = 0;
    std::string Param;
    TMenu* SubMenu = nullptr;
};

struct TMenu {
    TMenuItem* Items = nullptr;
    TMenuItem* Default = nullptr;
};

/// Texts longer than 31 characters are cut. An empty name or command 0 gives no item: the result is
/// `next`. The item starts greyed when its command is disabled now.
TMenuItem* NewItem(const std::string& name, const std::string& param, char shortCut, quint16 keyCode,
    quint16 command, quint16 helpCtx, TMenuItem* next);
TMenuItem* NewLine(TMenuItem* next);
TMenuItem* NewSubMenu(const std::string& name, char shortCut, quint16 helpCtx, TMenu* subMenu, TMenuItem* next);
TMenu* NewMenu(TMenuItem* items);
void DisposeMenu(TMenu* menu);

enum MenuAction { DoNothing = 0, DoSelect = 1, DoReturn = 2 };

/// A menu on the screen, the bar or a drop-down box. While closed it opens on a click, on Alt with an
/// item's hot key and on cmMenu, and fires the accelerators of enabled commands; while open it runs its
/// own loop until a command is chosen or it is left.
class TMenuView : public TMalyVyrez {
public:
    explicit TMenuView(const TRect& r);

    TMenuView* ParentMenu = nullptr;
    TMenu* Menu = nullptr;
    TMenuItem* Current = nullptr;
    int HKrok;

    quint16 GetHelpCtx() override;
    void ObsluhaUdalosti() override;
    quint16 Proved() override;
    virtual void GetItemRect(TMenuItem* item, TRect& r) = 0;
    virtual TMenuView* NewSubView(const TRect& r, TMenu* aMenu, TMenuView* aParentMenu);
    virtual void PisPolozku(TMenuItem* item) = 0;
    virtual const RBarva& VratPaletu() { return *Barva; }

    TMenuItem* FindItem(char ch);
    TMenuItem* HotKey(quint16 keyCode);
    /// Greys the items whose commands are disabled; answers whether any item changed.
    bool UpdateMenu();

protected:
    bool IsBar() const { return ParentMenu == nullptr; }
    void RozsvitPolozku(TMenuItem* item);
    void ZhasniPolozku(TMenuItem* item);
    void Select();

private:
    void TrackMouse(bool& mouseActive);
    void TrackKey(bool forward);
    bool MouseInOwner();
    bool MouseInMenus();
    TMenuView* TopMenu();
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& r, TMenu* aMenu);
    void Done() override;
    void Prekresli() override;
    void GetItemRect(TMenuItem* item, TRect& r) override;
    void PisPolozku(TMenuItem* item) override;
};

class TMenuBox : public TMenuView {
public:
    TMenuBox(int x1, int y1, int x2, int y2, TMenu* aMenu, TMenuView* aParentMenu);
    ::kib::zvonkar::Okno* Okno = nullptr;
    TStredniRam* Ram = nullptr;

    void Done() override;
    void Show() override;
    void Prekresli() override;
    void GetItemRect(TMenuItem* item, TRect& r) override;
    void PisPolozku(TMenuItem* item) override;
};

/// The application's menu bar.
extern TMenuBar* MenuBar;

} // namespace kib::zvonkar
