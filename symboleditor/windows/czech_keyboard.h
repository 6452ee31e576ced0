#pragma once

#include "symboleditor/host/screen.h"

#include <QtGlobal>

namespace kib::zvonkar {

enum : quint8 { kbcIBM = 0, kbcKamenicky = 1, kbcLatin2 = 2 };

extern quint8 AktualniKlavesnice;
extern bool PrehozeneZY;

/// The Czech keyboard over the US layout: once switched on, the keys of the top row give the Czech
/// letters in the active code page, "=", "+" and "`" are dead keys for the acute, the háček and the
/// umlaut, and Z and Y may change places. Keys of the grey cursor block are never translated.
class TcsKlavesnice {
public:
    TcsKlavesnice(bool cs, int kod);
    virtual ~TcsKlavesnice();

    bool JeCestina = false;

    void Cestina(bool cs, int kod);
    /// Translates a key word as the keyboard hook does; false when the key is taken (a dead key).
    bool Translate(quint16& keyCode, bool extended);

private:
    int pendingDeadKey_ = 0; // 0 none, else the dead key's row + 1
};

/// The one keyboard object of the program, while the application runs.
extern TcsKlavesnice* Klavesnice;

/// The two upper halves of the screen font, 128 to 255.
constexpr Screen::UpperHalf GrafFontKamenickych = Screen::UpperHalf::Kamenicky;
constexpr Screen::UpperHalf GrafFontLatin2 = Screen::UpperHalf::Latin2;
/// With `cs`, the screen shows `font` for 128 to 255 from now on; without, the set it had before comes back.
void CeskeFonty(bool cs, Screen::UpperHalf font);
/// Switches the upper half of a screen that is already running, such as when the layout changes.
void InstalujCeskyFontDrsne(Screen::UpperHalf font);

} // namespace kib::zvonkar
