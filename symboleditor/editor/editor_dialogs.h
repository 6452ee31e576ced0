#pragma once

#include "symboleditor/sets/set_file.h"
#include "symboleditor/windows/events.h"

#include <QtGlobal>

namespace kib::zvonkar {

/// The editor's own commands, beside the library's.
enum : quint16 {
    cmNew = 30,
    cmOpen = 31,
    cmSave = 32,
    cmSaveAs = 33,
    cmLupaDialog = 100,
    cmNovaSada = 101,
    cmEditujZnak = 102,
    cmZobrEditoru = 104,
    cmParamSady = 105,
    cmParamZnaku = 106,
    cmZapisZnaku = 107,
    cmKoncime = 108,
    cmEditaceHlavicky = 109,
    cmvyberSadu = 110,
    cmNastaveniKbd = 111,
    cmZobrKbd = 112,
    cmRekonstr = 113,
    cmZvetsi = 150,
    cmZmensi = 151,
    cmNajdiZnak = 152,
};

/// The set parameters: `rezim` 1 for a new set, 0 for an existing one (its kind and width stay). Repeats
/// while the last code is below the first; answers cmYes or cmCancel.
quint16 SadaDialog(int rezim, TSadaR& sada);

/// The keyboard layout and the Z/Y swap, applied after "Ano".
void NastaveniKbdDialog();

/// The magnifier: on or off, its height and the height of the glyphs in the grid. False after "Ne".
bool LupaDialog(quint16& zap, qint32& zvets, qint32& velZn);

/// What the character editors show: the chosen switches, all or none. Answers the new switches, or
/// `zobrazeni` unchanged after "Ne".
quint16 ZobrazeniEditoruZnakuDialog(quint16 zobrazeni);

} // namespace kib::zvonkar

namespace kib::zvonkar {

/// The parameters of one character.
struct TZnakR {
    qint32 Kod = 0;
    qint32 Sirka = 0;
    std::string Jmeno;
    double VyskaVmm = 10.0;
    qint32 RefX = 0;
    qint32 RefY = 0;
};
quint16 ZmenaAtributuZnakuDialog(bool symbol, TZnakR& znak);

/// The two lines of a set file's header, at most 58 characters each.
quint16 EditaceHlavickyDialog(const std::string& title, std::string& radek1, std::string& radek2);

} // namespace kib::zvonkar
