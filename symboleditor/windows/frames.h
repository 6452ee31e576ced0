#pragma once

#include "symboleditor/host/screen.h"
#include "symboleditor/windows/view.h"

#include <string>

namespace kib::zvonkar {

/// `Sila` nested one-pixel rings, outermost first: left and top edge in `svetlo`, right and bottom in
/// `stin`. Raised with the light colour first, sunken with the two swapped.
void PlastRam(const TRect& r, int svetlo, int stin, int sila);
/// A groove of 2 x `hloubka` lines: `jak` 1 vertical at x = a from y = b to c, 2 horizontal at y = a.
void Ryha(int a, int b, int c, int jak, int svetlo, int stin, int hloubka);
/// Underlines the hot key of a caption written at (x, y) with the current justification.
void Podtrhni(int x, int y, const std::string& s, char zkratka);

class TRam : public TMalyVyrez {
public:
    using TMalyVyrez::TMalyVyrez;
    quint8 Sila = 0;
    void NastavSilu(int kolik) { Sila = static_cast<quint8>(kolik); }
};

class TPanelRam : public TRam {
public:
    TPanelRam(int x1, int y1, int x2, int y2);
    quint8 Vyska = 1;
    void NastavVysku(int kolik) { Vyska = static_cast<quint8>(kolik); }
};

/// The plain frame of windows, menus and the desktop: a band in the face colour, raised outside and
/// sunken inside.
class TStredniRam : public TPanelRam {
public:
    TStredniRam(int x1, int y1, int x2, int y2);
    void ObsluhaUdalosti() override {}
    void Prekresli() override;
};

/// The frame of a resizable window: dragging an edge or a corner zone resizes it.
class TVelkyRam : public TStredniRam {
public:
    TVelkyRam(int x1, int y1, int x2, int y2);
    quint8 Roh = 30;
    void NastavRoh(int kolik) { Roh = static_cast<quint8>(kolik); }
    void ObsluhaUdalosti() override;
    void Prekresli() override;

private:
    int Zone(TPoint where) const;
};

enum TTypRamecku : quint8 { Vylezly = 0, Zalezly = 1, RyhovyVylezly = 2, RyhovyZalezly = 3 };

/// A one-pixel decorative frame.
class TRamecek : public TMalyVyrez {
public:
    TRamecek(const TRect& r, TTypRamecku typ);
    quint8 TypRamecku;
    void ObsluhaUdalosti() override {}
    void Prekresli() override;
};

/// A view that issues its command when it is clicked.
class TIkona : public TMalyVyrez {
public:
    TIkona(int x1, int y1, int x2, int y2, quint16 prik);
    TIkona(const TRect& r, quint16 prik);
    quint16 Prikaz;
    quint8 Vyska = 1;
    bool Stisk = false;

    void Vyber() override { Stiskni(); }
    void ObsluhaUdalosti() override;
    void Prekresli() override;
    virtual void Stiskni();

protected:
    /// What the icon shows on its face, in local coordinates of its view port.
    virtual void DrawFace() {}
    void IssueCommand();
};

/// A speed-bar icon: a picture, veiled while its command is disabled.
class TBitovaIkona : public TIkona {
public:
    TBitovaIkona(const TRect& r, quint16 prik, const Screen::Image* bitMapa);
    const Screen::Image* BitMapa;
    void Prekresli() override;
};

/// A push button with a caption and a hot key (a space for none).
class TTlacitko : public TIkona {
public:
    TTlacitko(int x1, int y1, int x2, int y2, const std::string& tit, char zkr, quint16 prik);
    /// The same without the pointer shape and without mouse moves.
    TTlacitko(const TRect& r, const std::string& tit, char zkr, quint16 prik);
    std::string PTitul;
    char Zkratka;
    void ObsluhaUdalosti() override;

protected:
    void DrawFace() override;
};

/// The title bar of a window: pressing it moves the window.
class TTitul : public TTlacitko {
public:
    TTitul(int x1, int y1, int x2, int y2, const std::string& tit, char zkr, quint16 prik);
    void ZmenTitul(const std::string& novy) { PTitul = novy; }
    void ObsluhaUdalosti() override;
};

class TZhasinac : public TIkona {
public:
    TZhasinac(int x1, int y1, int x2, int y2, quint16 prik);

protected:
    void DrawFace() override;
};

class TZvetsovac : public TIkona {
public:
    TZvetsovac(int x1, int y1, int x2, int y2, quint16 prik);

protected:
    void DrawFace() override;
};

class TZmensovac : public TIkona {
public:
    TZmensovac(int x1, int y1, int x2, int y2, quint16 prik);

protected:
    void DrawFace() override;
};

} // namespace kib::zvonkar
