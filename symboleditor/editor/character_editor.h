#pragma once

#include "symboleditor/sets/font.h"
#include "symboleditor/windows/framed_window.h"

#include <memory>

namespace kib::zvonkar {

class TZnakovaSada;

enum : quint16 { cmZmenaTools = 153, cmVyber = 154, cmCara = 155, cmPolycara = 156 };

/// What the drawing area shows.
enum : quint16 { ezOsy = 1, ezVyskaSirka = 2, ezDotaznice = 4, ezGrid = 8, ezRefBod = 16, ezZmena = 0x8000 };
extern quint16 Zobrazeni;

class TEditorZnaku;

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
    /// The first point of the polyline under the local point, or -1.
    int VratVybranyObjekt(TPoint local) const;

private:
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

    void ObsluhaUdalosti() override;
    bool Valid(quint16 command) override;
    void Done() override;
    void Vyber() override;
    void BylaZmena() { Zmena = true; }
    void ZapisZnakDoSady();
};

TCommandSet PrikazyEditoru();

} // namespace kib::zvonkar
