#pragma once

#include "symboleditor/sets/font.h"
#include "symboleditor/windows/clusters.h"
#include "symboleditor/windows/framed_window.h"
#include "symboleditor/windows/window.h"

#include <bitset>
#include <vector>
#include <memory>
#include <string>

namespace kib::zvonkar {

class TZnakovaSada;

/// The grid of all 255 codes with the set's glyphs; the current code is lit.
class TProhlizecSady : public TMalyVyrez {
public:
    TProhlizecSady(const TRect& bounds, TZnakovaSada& sada);
    quint8 AktualniZnak = 0;
    qint32 VelikostZnaku = 10;

    void Prekresli() override;
    void ObsluhaUdalosti() override;
    /// False when a window above covers the cell.
    bool PrekresliZnak(int kod);
    void RozsvitZnak(int kod);
    void ZhasniZnak(int kod);
    static TRect VratZnakRect(int kod);
    void SoupniZnak(int kod);
    /// The code that a key moves the current code to.
    static int KodPoKlavese(int kod, quint16 klavesa, int prvni, int posledni);

private:
    void KresliRamecek(int kod, bool rozsviceny);
    TZnakovaSada& sada_;
};

/// The current code and its name, or the letter itself for a font.
class TPanelSady : public TMalyVyrez {
public:
    TPanelSady(const TRect& bounds, TZnakovaSada& sada);
    void Prekresli() override;
    void Obnov(int kod);

private:
    TZnakovaSada& sada_;
};

/// A square over a cell that shows its glyph magnified, saving the screen under itself.
class TLupaProSadu : public Okno {
public:
    explicit TLupaProSadu(TZnakovaSada& sada);
    qint16 Zvetseni = 50;
    quint8 Znag = 0;
    void Prekresli() override;
    void ZmenZvetseni(int vyska);
    /// Shows the code over its cell.
    void Zvetsi(int kod);

private:
    TZnakovaSada& sada_;
};

/// The names of a symbol set's descriptions, in collection order. It reads the set's own collection and
/// owns none of it.
class TProhlizecPopisu : public TListBox {
public:
    TProhlizecPopisu(const TRect& bounds, TRolovatko* scrollBar, TZnakovaSada& sada);
    std::string GetText(qint32 item, int maxLen) override;
    void FocusItem(qint32 item) override;
    /// After the collection changed.
    void Obnov();

private:
    TZnakovaSada& sada_;
};

class TEditorZnaku;

/// A window of one set. Fails to open (`OuKej` false) when the file is not a set or a new set's
/// parameters are cancelled.
class TZnakovaSada : public TvelkeOkno {
public:
    explicit TZnakovaSada(const std::string& jmeno);
    void Done() override;
    /// The files of the open sets whose changes are not saved, in the set or in a character editor of it:
    /// those that closing would ask about.
    static std::vector<std::string> UnsavedSets();
    /// The window, other than `except`, whose set is the file, whatever spelling or link names it; none for
    /// the placeholder of a new set.
    static TZnakovaSada* WindowOf(const std::string& jmeno, const TZnakovaSada* except = nullptr);
    void Show() override;
    void Hide() override;
    void ObsluhaUdalosti() override;
    bool Valid(quint16 command) override;

    /// Saves with the questions of extension and backup; false when cancelled or failed, and the set
    /// then stays changed.
    bool UlozSaduNaDisk();
    /// Puts the named set into this window, after the closing question; a file that cannot be read
    /// leaves the set that was here.
    void NovaZnakovaSada(const std::string& jmeno);
    /// Reads the set, or makes a new one through the set dialog when no such file exists; null when it
    /// is not a set or the dialog was cancelled, which has then been reported.
    static std::unique_ptr<TFont> NactiSadu(const std::string& jmeno, bool& nova);
    TZnakovaSada* DalsiZSada();
    void UlozSaduJako();
    void EditaceHlavicky();
    void ZmenaNastaveni();
    void Rekonstrukce();
    void ZmenaAtributuZnaku();
    void VymazZnak();
    void KopirujZnakDoCB(int kod);
    void VlozObjektZCB();

    quint16 Nastaveni = 1;
    std::unique_ptr<TFont> Font = std::make_unique<TFont>();
    TProhlizecSady* Prohlizec = nullptr;
    TPanelSady* Panel = nullptr;
    TProhlizecPopisu* Prohl = nullptr;
    std::unique_ptr<TLupaProSadu> Lupa;
    bool NovaSada = true;
    bool Zmena = false;
    bool OuKej = false;
    bool ZrusitZavirani = false;
    std::bitset<256> EditovaneZnaky;
    /// Cells that a window above covered when they were to be redrawn.
    std::bitset<256> ZnakyKObnoveni;

    /// Brings up the editor of the character when one is open.
    void EditujZnak(int kod);
    /// Redraws the code's cell, or keeps it for `Obnov` while a window above covers it.
    void ObnovZnak(int kod);
    /// Redraws the cells that were kept.
    void Obnov();
    /// False when an editor refused to close.
    bool ZavriVsechnyEditory();

private:
    /// Before the set is written under the name: another window of that file closes first, after a question
    /// and its own question about saving. False if either was refused.
    bool ZavriJineOknoSady(const std::string& jmeno);
    /// The open character editors of this set.
    std::vector<TEditorZnaku*> Editory() const;
};

extern TZnakovaSada* AktualniZnakovaSada;
/// The set windows that have cells waiting in ZnakyKObnoveni.
extern std::vector<TZnakovaSada*> SadaKObnoveni;

/// The commands that need a set window.
TCommandSet PrikazySady();

} // namespace kib::zvonkar
