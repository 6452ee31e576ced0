#pragma once

#include "symboleditor/sets/font.h"
#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/framed_window.h"
#include "symboleditor/windows/program.h"

#include <memory>

namespace kib::zvonkar {

class TZnakovaSada;

enum : quint16 { cmZmenaTools = 153, cmVyber = 154, cmCara = 155, cmPolycara = 156 };

/// What the drawing area shows.
enum : quint16 { ezOsy = 1, ezVyskaSirka = 2, ezDotaznice = 4, ezGrid = 8, ezRefBod = 16, ezZmena = 0x8000 };
extern quint16 Zobrazeni;

class TEditorZnaku;
class TRolovatko;

/// A tool icon of the character editor: pressing it keeps it down and tells the editor window.
class TIkonaProTools : public TBitovaIkona {
public:
    using TBitovaIkona::TBitovaIkona;
    void Stiskni() override;
};

/// The tool column's row of tool icons, of which `Naradi` is pressed.
class TTools : public TSpeedBar {
public:
    TIkonaProTools* Naradi = nullptr;
};

/// The paper on which one character is drawn, zoomed and scrolled, in font units.
class TKresliciPlocha : public TMalyVyrez {
public:
    TKresliciPlocha(const TRect& bounds, TEditorZnaku& editor);
    std::unique_ptr<TZnak> Znak;
    int Vybrano = -1; // index of the first point of the selected polyline
    quint16 Naradi = cmVyber;
    int Zvetseni = 1;
    TPoint Pozice;
    TPoint Stranka;

    void Prekresli() override;
    void ObsluhaUdalosti() override;
    void UpravStranku();
    void Roluj(int dx, int dy);
    void Zvetsi(int krok);
    void NajdiZnakLupou();

    QPoint NaObrazovku(int x, int y) const;
    TPoint NaFont(TPoint local) const;
    /// The point of the paper under the local point, kept within it.
    TPoint NaPapir(TPoint local) const;
    /// The first point of the polyline under the local point, or -1.
    int VratVybranyObjekt(TPoint local) const;

private:
    /// A line from the font point `od` to the pointer, in XOR colour 5, with a small cross at the pointer:
    /// drawn once it shows, drawn again it is gone.
    void Guma(TPoint od, TPoint kam, int barva = 5);
    /// Where the pointer is over the paper: its coordinates in the window, and the pointer's shape.
    void UkazPolohu(TPoint local);
    void KresliCaru(TPoint start);
    void KresliPolygon(TPoint start);
    void TahniBod(int index);
    void TahniSirku();
    void TahniVybranouCaru();
    void TahniRefBod();
    int KonecCary(int start) const;
    TEditorZnaku& editor_;
};

/// A window that edits a copy of one character; the set changes when the copy is written back.
class TEditorZnaku : public TvelkeOkno {
public:
    TEditorZnaku(TZnakovaSada& sada, int kod);
    quint8 KodZnaku;
    TZnakovaSada* Sada;
    TKresliciPlocha* Kreslic = nullptr;
    bool Zmena = false;

    TTools Tools;
    TRolovatko* VRol = nullptr;
    TRolovatko* HRol = nullptr;
    /// The box of the pointer's coordinates, and the coordinates that it shows.
    TRect VystSour;
    TPoint Sour;

    void ObsluhaUdalosti() override;
    bool Valid(quint16 command) override;
    void Done() override;
    void Vyber() override;
    void Prekresli() override;
    void ZobrazSour(int x, int y);
    /// The scroll bars take the drawing area's page and position.
    void NastavRolovatka();
    void BylaZmena() { Zmena = true; }
    void ZapisZnakDoSady();
};

TCommandSet PrikazyEditoru();

} // namespace kib::zvonkar
