/*
 * Builds menus as linked trees of items and runs them on the screen. A closed menu gets its events
 * in ObsluhaUdalosti, and Select puts the event back and has the owner run the view modally. The
 * loop in Proved then moves Current, opens each submenu as a nested modal box and passes the
 * chosen command up as its result, which Select posts as evCommand. Levels talk through the shared
 * Udalost: a box that closes puts an event it did not use back, so that its parent acts on it
 * next. Drawing depends on Current, so Current must be set before an item is painted.
 */
#include "symboleditor/windows/menus.h"

#include "symboleditor/host/screen.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/group.h"
#include "symboleditor/windows/window.h"

namespace kib::zvonkar {

TMenuBar* MenuBar = nullptr;

namespace {

std::string Cut(const std::string& text)
{
    return text.substr(0, 31);
}

int ItemHeight()
{
    return Screen::TextHeight("A") + 8;
}

int Width(const std::string& text)
{
    return Screen::TextWidth(text);
}

} // namespace

// Items are chained from the end: the call for the following item supplies next, so a skipped item
// leaves the rest of the chain whole. Command 0 is refused because the rest of the code takes it
// as the mark of a submenu or a separator.
TMenuItem* NewItem(const std::string& name, const std::string& param, char shortCut, quint16 keyCode,
    quint16 command, quint16 helpCtx, TMenuItem* next)
{
    if (Cut(name).empty() || command == 0)
        return next;
    auto* item = new TMenuItem;
    item->Next = next;
    item->Name = Cut(name);
    item->ShortCut = shortCut;
    item->Command = command;
    item->Disabled = !TMalyVyrez::CommandEnabled(command);
    item->KeyCode = keyCode;
    item->HelpCtx = helpCtx;
    item->Param = Cut(param);
    return item;
}

// A separator is an item with neither Name nor Command. Code that walks the items must test Name
// before it reads the text.
TMenuItem* NewLine(TMenuItem* next)
{
    auto* item = new TMenuItem;
    item->Next = next;
    return item;
}

TMenuItem* NewSubMenu(const std::string& name, char shortCut, quint16 helpCtx, TMenu* subMenu, TMenuItem* next)
{
    if (Cut(name).empty() || !subMenu)
        return next;
    auto* item = new TMenuItem;
    item->Next = next;
    item->Name = Cut(name);
    item->ShortCut = shortCut;
    item->HelpCtx = helpCtx;
    item->SubMenu = subMenu;
    return item;
}

// The first item doubles as the Default, the one that is current when the menu opens. Proved later
// overwrites Default with the item last used.
TMenu* NewMenu(TMenuItem* items)
{
    return new TMenu{items, items};
}

// Frees the whole tree, submenus included, so a submenu may hang under one parent only. A
// separator also has command 0, but its null SubMenu ends the recursion at once.
void DisposeMenu(TMenu* menu)
{
    if (!menu)
        return;
    for (TMenuItem* item = menu->Items; item;) {
        // Next has to be read before the item is deleted.
        TMenuItem* next = item->Next;
        if (item->Command == 0)
            DisposeMenu(item->SubMenu);
        delete item;
        item = next;
    }
    delete menu;
}

TMenuView::TMenuView(const TRect& r)
    : TMalyVyrez(r)
    , HKrok(ItemHeight())
{
    MaskaUdalosti |= evBroadcast;
    Barva = &SedaPaleta;
}

// Proved asks the top menu for each box, at any depth, so an override in the top view's class
// decides the box type for all levels.
TMenuView* TMenuView::NewSubView(const TRect& r, TMenu* aMenu, TMenuView* aParentMenu)
{
    return new TMenuBox(r.A.X, r.A.Y, r.B.X, r.B.Y, aMenu, aParentMenu);
}

// Searches from this view outwards, and the innermost current item with a non-zero context wins.
// If the item in a box has context 0 and the bar's item has 12, the answer is 12; with none at all
// it is 0.
quint16 TMenuView::GetHelpCtx()
{
    for (TMenuView* view = this; view; view = view->ParentMenu)
        if (view->Current && view->Current->Name && view->Current->HelpCtx)
            return view->Current->HelpCtx;
    return 0;
}

// Looks at this menu's own items only, not into submenus, and trusts the stored Disabled flag.
// Character 0 finds nothing, which lets callers pass the result of GetAltChar unchecked.
TMenuItem* TMenuView::FindItem(char ch)
{
    if (!Menu || ch == 0)
        return nullptr;
    const char wanted = UpCase(ch);
    for (TMenuItem* item = Menu->Items; item; item = item->Next)
        if (item->Name && !item->Disabled && UpCase(item->ShortCut) == wanted)
            return item;
    return nullptr;
}

namespace {

// Searches depth first and asks CommandEnabled directly instead of reading the stored Disabled
// flag. An item whose command is disabled does not end the search, so a later enabled item with
// the same key can still match. Key code 0 means no accelerator and never matches.
TMenuItem* FindAccelerator(TMenu* menu, quint16 keyCode)
{
    for (TMenuItem* item = menu ? menu->Items : nullptr; item; item = item->Next) {
        if (!item->Name)
            continue;
        if (item->Command == 0) {
            if (TMenuItem* found = FindAccelerator(item->SubMenu, keyCode))
                return found;
        } else if (item->KeyCode != 0 && item->KeyCode == keyCode && TMalyVyrez::CommandEnabled(item->Command)) {
            return item;
        }
    }
    return nullptr;
}

bool Refresh(TMenu* menu)
{
    bool changed = false;
    for (TMenuItem* item = menu ? menu->Items : nullptr; item; item = item->Next) {
        if (item->Command == 0) {
            // The recursive call stands on the left of the || on purpose: the other way round, one
            // change found earlier would keep the remaining submenus from being refreshed.
            changed = Refresh(item->SubMenu) || changed;
        } else if (item->Name) {
            const bool disabled = !TMalyVyrez::CommandEnabled(item->Command);
            // The comparison must come before the new flag is stored, or no change would ever be
            // seen.
            changed = changed || disabled != item->Disabled;
            item->Disabled = disabled;
        }
    }
    return changed;
}

} // namespace

TMenuItem* TMenuView::HotKey(quint16 keyCode)
{
    return FindAccelerator(Menu, keyCode);
}

bool TMenuView::UpdateMenu()
{
    return Refresh(Menu);
}

// Expects item to be Current already, because PisPolozku picks the text colour by that comparison.
// The bar goes first, as it would cover the text and the frame. Null and separators are ignored,
// so callers need not check.
void TMenuView::RozsvitPolozku(TMenuItem* item)
{
    if (!item || !item->Name)
        return;
    MouseHidden hidden;
    TRect r;
    GetItemRect(item, r);
    Screen& screen = Graphics();
    screen.SetFillColor(VratPaletu().Vybrano);
    screen.Bar(r.A.X, r.A.Y, r.B.X, r.B.Y);
    PisPolozku(item);
    PlastRam(r, VratPaletu().Tma, VratPaletu().Svetlo, 1);
}

// The counterpart of RozsvitPolozku: Current must have moved off the item before the call,
// otherwise the text is painted in the selected colours on the plain background.
void TMenuView::ZhasniPolozku(TMenuItem* item)
{
    if (!item || !item->Name)
        return;
    MouseHidden hidden;
    TRect r;
    GetItemRect(item, r);
    Screen& screen = Graphics();
    screen.SetFillColor(VratPaletu().Zaklad);
    screen.Bar(r.A.X, r.A.Y, r.B.X, r.B.Y);
    PisPolozku(item);
}

void TMenuView::Select()
{
    // Puts the event that opened the menu back, so that the loop in Proved starts with it. A click
    // thus lands on its item and an Alt letter picks its entry without a second press.
    NastavUdalost();
    const quint16 result = Vlastnik ? Vlastnik->ProvedVyrez(this) : 0;
    if (result != 0 && CommandEnabled(result)) {
        Udalost.SetCommand(evCommand, result);
        NastavUdalost();
    }
    UdalostVyrizena();
}

void TMenuView::ObsluhaUdalosti()
{
    if (!Menu)
        return;
    // Besides the application's bar, only a menu whose owner is the item of the top window reacts;
    // menus in the windows beneath stay silent.
    if (this != MenuBar && !(HorniOkno && HorniOkno->Item == static_cast<TMalyVyrez*>(Vlastnik)))
        return;
    switch (Udalost.What) {
    case evMouseDown: Select(); break;
    case evKeyDown:
        // The Alt letter is tested before the accelerators, so it wins if both would match the
        // same key.
        if (FindItem(GetAltChar(Udalost.KeyCode))) {
            Select();
        } else if (TMenuItem* item = HotKey(Udalost.KeyCode)) {
            Udalost.SetCommand(evCommand, item->Command);
            NastavUdalost();
            UdalostVyrizena();
        }
        break;
    case evCommand:
        if (Udalost.Command == cmMenu)
            Select();
        break;
    case evBroadcast:
        // UpdateMenu runs only for this broadcast, and the view is repainted only if some flag
        // really changed.
        if (Udalost.Command == cmCommandSetChanged && UpdateMenu())
            Prekresli();
        break;
    default: break;
    }
}

// Clears Current when the pointer is on no item. mouseActive is only ever set here, never cleared,
// so Proved can tell that the pointer has touched an item since the menu opened. Disabled items
// are hit too.
void TMenuView::TrackMouse(bool& mouseActive)
{
    Current = nullptr;
    for (TMenuItem* item = Menu->Items; item; item = item->Next) {
        TRect r;
        GetItemRect(item, r);
        if (r.Contains(Udalost.Where)) {
            Current = item;
            mouseActive = true;
            return;
        }
    }
}

// Moves Current to the neighbouring named item and wraps at both ends. In the list A, separator,
// B, a forward move from A passes the separator and stops at B, and another one returns to A. With
// no Current, forward begins at the first item and backward at the last.
void TMenuView::TrackKey(bool forward)
{
    if (!Menu->Items)
        return;
    auto step = [&] {
        if (forward) {
            Current = Current && Current->Next ? Current->Next : Menu->Items;
            return;
        }
        TMenuItem* previous = Menu->Items;
        if (Current == previous || !Current) {
            while (previous->Next)
                previous = previous->Next;
        } else {
            // The list is linked forwards only, so the predecessor is found by walking from the
            // head; Current must belong to this menu.
            while (previous->Next != Current)
                previous = previous->Next;
        }
        Current = previous;
    };
    TMenuItem* start = Current;
    do {
        step();
    } while (!Current->Name && Current != start);
}

// Tells whether the pointer is on the parent's item that opened this box. It applies only to a
// parent one row high, that is a bar: with HKrok 16 the height may be at most 18.
bool TMenuView::MouseInOwner()
{
    if (!ParentMenu || ParentMenu->Size.Y > ParentMenu->HKrok + 2 || !ParentMenu->Current)
        return false;
    TRect r;
    ParentMenu->GetItemRect(ParentMenu->Current, r);
    return r.Contains(Udalost.Where);
}

bool TMenuView::MouseInMenus()
{
    for (TMenuView* view = ParentMenu; view; view = view->ParentMenu)
        if (view->CeleOkno.Contains(Udalost.Where))
            return true;
    return false;
}

TMenuView* TMenuView::TopMenu()
{
    TMenuView* view = this;
    while (view->ParentMenu)
        view = view->ParentMenu;
    return view;
}

// Needs a non-null Menu, and an owner as soon as a submenu is opened. Returns the chosen command,
// or 0 if the menu was left without one.
quint16 TMenuView::Proved()
{
    if (!IsBar())
        Show();
    // Set once the bar has been clicked or a box asked for by key. From then on, moving along the
    // bar opens the box of each submenu reached, without a further press.
    bool autoSelect = false;
    quint16 result = 0;
    // The item now painted as selected. It starts as null, so the first pass lights the default
    // item.
    TMenuItem* shown = nullptr;
    Current = Menu->Default;
    bool mouseActive = false;
    MenuAction action = DoNothing;
    do {
        action = DoNothing;
        VratUdalost();
        switch (Udalost.What) {
        case evMouseDown:
            if (MysVeVyrezu() || MouseInOwner()) {
                TrackMouse(mouseActive);
                if (IsBar())
                    autoSelect = true;
            } else {
                action = DoReturn;
            }
            break;
        case evMouseUp:
            TrackMouse(mouseActive);
            if (MouseInOwner())
                Current = Menu->Default;
            else if (Current && Current->Name)
                action = DoSelect;
            else if (mouseActive || MysVeVyrezu())
                action = DoReturn;
            else
                Current = Menu->Default ? Menu->Default : Menu->Items;
            break;
        case evMouseMove:
            if (Udalost.Buttons) {
                TrackMouse(mouseActive);
                if (!MysVeVyrezu() && !MouseInOwner() && MouseInMenus())
                    action = DoReturn;
            }
            break;
        case evKeyDown: {
            const quint16 key = CtrlToArrow(Udalost.KeyCode);
            switch (key) {
            case kbEsc:
                action = DoReturn;
                // In a box directly under the bar Esc stays unhandled and is put back below, so
                // the bar closes too. In a deeper box it is used up here and only that box closes.
                if (!ParentMenu || !ParentMenu->IsBar())
                    UdalostVyrizena();
                break;
            case kbEnter:
                action = DoSelect;
                if (IsBar())
                    autoSelect = true;
                break;
            case kbHome:
            case kbEnd:
                if (!IsBar()) {
                    Current = Menu->Items;
                    if (key == kbEnd)
                        TrackKey(false);
                    else if (Current && !Current->Name)
                        TrackKey(true);
                }
                break;
            case kbUp:
            case kbDown:
                if (!IsBar())
                    TrackKey(key == kbDown);
                else if (key == kbDown)
                    autoSelect = true;
                break;
            case kbLeft:
            case kbRight:
                if (!IsBar())
                    action = DoReturn;
                else
                    TrackKey(key == kbRight);
                break;
            default: {
                const char alt = GetAltChar(Udalost.KeyCode);
                TMenuView* target = alt ? TopMenu() : this;
                TMenuItem* found = target->FindItem(alt ? alt : Udalost.CharCode());
                if (found && target == this) {
                    Current = found;
                    action = DoSelect;
                    if (IsBar())
                        autoSelect = true;
                } else if (found) {
                    // The letter belongs to the top menu. This box closes and the key travels up
                    // to be handled there, unless the box already lies under that very item, in
                    // which case nothing happens.
                    if (target->Current != found)
                        action = DoReturn;
                } else if (TMenuItem* accelerator = TopMenu()->HotKey(Udalost.KeyCode)) {
                    result = accelerator->Command;
                    action = DoReturn;
                }
                break;
            }
            }
            break;
        }
        case evCommand:
            if (Udalost.Command == cmMenu) {
                autoSelect = false;
                if (ParentMenu)
                    action = DoReturn;
            } else {
                action = DoReturn;
            }
            break;
        default: break;
        }
        if (Current != shown) {
            // Runs after Current has changed, so the old item is repainted in its normal colours.
            ZhasniPolozku(shown);
            RozsvitPolozku(Current);
            shown = Current;
        }
        // autoSelect alone opens submenus but never fires a command; that takes DoSelect.
        if ((action == DoSelect || (action == DoNothing && autoSelect)) && Current && Current->Name) {
            if (Current->Command == 0) {
                // The new box gets the same press or drag event first. For a press on a bar item
                // its MouseInOwner is then true, so the box stays open instead of closing at once.
                if (Udalost.What & (evMouseDown | evMouseMove))
                    NastavUdalost();
                TRect r;
                GetItemRect(Current, r);
                const int x = r.A.X + (IsBar() ? 5 : 40);
                const int y = r.B.Y + 5;
                // Passes a rectangle of zero size that only fixes the corner; the TMenuBox
                // constructor widens it to fit the items.
                TMenuView* box = TopMenu()->NewSubView(MakeRect(x, y, x, y), Current->SubMenu, this);
                result = Vlastnik->ProvedVyrez(box);
                Dispose(box);
            } else if (action == DoSelect) {
                result = Current->Command;
            }
        }
        // A disabled command is turned back into 0, so choosing a greyed item leaves the menu
        // open.
        if (result != 0 && CommandEnabled(result)) {
            action = DoReturn;
            UdalostVyrizena();
        } else {
            result = 0;
        }
    } while (action != DoReturn);
    // A box puts back whatever it did not use. The bar has no parent to serve and returns only
    // commands, so a click outside that closes it goes no further.
    if (Udalost.What != evNothing && (ParentMenu || Udalost.What == evCommand))
        NastavUdalost();
    if (TMenuItem* last = Current) {
        Menu->Default = last;
        // Current is cleared first so that ZhasniPolozku paints the item as unselected.
        Current = nullptr;
        ZhasniPolozku(last);
    }
    return result;
}

// The bar takes over aMenu, and Done disposes the whole tree. Boxes merely borrow their submenus
// from it.
TMenuBar::TMenuBar(const TRect& r, TMenu* aMenu)
    : TMenuView(r)
{
    ModZmen = gfGrowHiX;
    Menu = aMenu;
    Options |= ofPreProcess;
}

void TMenuBar::Done()
{
    DisposeMenu(Menu);
    Menu = nullptr;
    // Keeps the global from pointing at a bar that is gone.
    if (MenuBar == this)
        MenuBar = nullptr;
    TMenuView::Done();
}

// Adds up the widths of the named items from the left. With the inner edge at x = 1 and names 40
// and 24 wide, the items span 1 to 51 and 51 to 85. A separator or an item not in the menu gets a
// right edge left of its left edge.
void TMenuBar::GetItemRect(TMenuItem* item, TRect& r)
{
    r = CeleOkno;
    r.Grow(-1, -1);
    int x = r.A.X;
    for (TMenuItem* p = Menu ? Menu->Items : nullptr; p; p = p->Next) {
        if (!p->Name)
            continue;
        const int end = x + Width(*p->Name) + 10;
        if (p == item) {
            r.A.X = x;
            r.B.X = end;
            return;
        }
        x = end;
    }
    r.B.X = r.A.X - 1;
}

void TMenuBar::PisPolozku(TMenuItem* item)
{
    if (!item || !item->Name)
        return;
    TRect r;
    GetItemRect(item, r);
    // An item that would cross the right edge of the bar is left out rather than drawn in part.
    if (r.B.X > CeleOkno.B.X)
        return;
    Screen& screen = Graphics();
    const RBarva& palette = VratPaletu();
    if (item == Current)
        screen.SetColor(item->Disabled ? palette.Zaklad : palette.Svetlo);
    else
        screen.SetColor(item->Disabled ? palette.Stin : palette.Tma);
    screen.SetTextJustify(Screen::HorizontalJustify::Center, Screen::VerticalJustify::Center);
    const int x = (r.A.X + r.B.X + 1) / 2;
    const int y = (CeleOkno.A.Y + CeleOkno.B.Y + 1) / 2;
    screen.OutTextXY(x, y, *item->Name);
    Podtrhni(x, y, *item->Name, item->ShortCut);
}

void TMenuBar::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    PlastRam(CeleOkno, Barva->Svetlo, Barva->Stin, 1);
    for (TMenuItem* item = Menu ? Menu->Items : nullptr; item; item = item->Next)
        PisPolozku(item);
    // Comes last, because the background fill has wiped any highlight.
    RozsvitPolozku(Current);
}

TMenuBox::TMenuBox(int x1, int y1, int x2, int y2, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(MakeRect(x1, y1, x2, y2))
{
    // Widths include the margins: a command with a name of 60 and a Param of 30 needs 60 + 20 + 30
    // + 10 = 120, a submenu with the same name 100. Separators add a row to the height but nothing
    // to the width.
    int width = 80;
    int count = 0;
    for (TMenuItem* item = aMenu ? aMenu->Items : nullptr; item; item = item->Next) {
        ++count;
        if (!item->Name)
            continue;
        if (item->Command == 0) {
            width = std::max(width, Width(*item->Name) + 40);
            continue;
        }
        int itemWidth = Width(*item->Name) + 20;
        if (!item->Param.empty())
            itemWidth += Width(item->Param) + 10;
        width = std::max(width, itemWidth);
        item->Disabled = !CommandEnabled(item->Command);
    }
    TRect r = MakeRect(x1, y1, x2, y2);
    r.B.X = std::max(r.B.X, r.A.X + width);
    r.B.Y = std::max(r.B.Y, r.A.Y + HKrok * count);
    // Shifts the box back onto the screen and leaves 5 for the shadow set below. If MaxX is 639, a
    // right edge of 660 moves by 639 - 665 = -26 to 634.
    if (r.B.X + 5 > Screen::MaxX)
        r.Move(Screen::MaxX - (r.B.X + 5), 0);
    if (r.B.Y + 5 > Screen::MaxY)
        r.Move(0, Screen::MaxY - (r.B.Y + 5));
    NastavOkraje(r);
    Status |= sfShadow;
    Options |= ofPreProcess;
    Menu = aMenu;
    ParentMenu = aParentMenu;
    TRect outer = r;
    outer.Grow(4, 4);
    // The class name must be qualified, as the member Okno hides it here.
    Okno = new ::kib::zvonkar::Okno(outer.A.X, outer.A.Y, outer.B.X, outer.B.Y);
    Okno->Zaznamenat(true);
    Okno->NastavStin(5, 5);
    Ram = new TStredniRam(outer.A.X, outer.A.Y, outer.B.X, outer.B.Y);
    Ram->NastavSilu(4);
}

// Disposes the window and frame made in the constructor, but not Menu, which belongs to the tree
// the box was opened from.
void TMenuBox::Done()
{
    Dispose(Okno);
    Okno = nullptr;
    Dispose(Ram);
    Ram = nullptr;
    TMenuView::Done();
}

// Paints from back to front: the window, the frame over it, then the rows.
void TMenuBox::Show()
{
    MouseHidden hidden;
    Okno->Show();
    Ram->Prekresli();
    Prekresli();
    Status |= sfVisible;
}

// Each item takes a full row, separators included. With HKrok 16 and the top at 100, the third
// item covers 132 to 147.
void TMenuBox::GetItemRect(TMenuItem* item, TRect& r)
{
    r = CeleOkno;
    int y = CeleOkno.A.Y;
    for (TMenuItem* p = Menu ? Menu->Items : nullptr; p && p != item; p = p->Next)
        y += HKrok;
    r.A.Y = y;
    r.B.Y = y + HKrok - 1;
}

void TMenuBox::PisPolozku(TMenuItem* item)
{
    TRect r;
    GetItemRect(item, r);
    Screen& screen = Graphics();
    const RBarva& palette = VratPaletu();
    // A separator is a light line with a dark one right below it, each reaching one pixel past the
    // row on both sides.
    if (!item->Name) {
        const int y = (r.A.Y + r.B.Y) / 2;
        screen.SetColor(palette.Svetlo);
        screen.Line(r.A.X - 1, y, r.B.X + 1, y);
        screen.SetColor(palette.Stin);
        screen.Line(r.A.X - 1, y + 1, r.B.X + 1, y + 1);
        return;
    }
    if (item == Current)
        screen.SetColor(item->Disabled ? palette.Zaklad : palette.Svetlo);
    else
        screen.SetColor(item->Disabled ? palette.Stin : palette.Tma);
    const int y = (r.A.Y + r.B.Y + 1) / 2;
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
    screen.OutTextXY(r.A.X + 5, y, *item->Name);
    Podtrhni(r.A.X + 5, y, *item->Name, item->ShortCut);
    screen.SetTextJustify(Screen::HorizontalJustify::Right, Screen::VerticalJustify::Center);
    if (item->Command == 0)
        screen.OutTextXY(r.B.X - 5, y, std::string(1, '\x10'));
    else
        screen.OutTextXY(r.B.X - 5, y, item->Param);
}

void TMenuBox::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    screen.ResetViewPort();
    screen.SetFillColor(Barva->Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    for (TMenuItem* item = Menu ? Menu->Items : nullptr; item; item = item->Next)
        PisPolozku(item);
}

} // namespace kib::zvonkar
