#pragma once

#include "symboleditor/sets/vector_font.h"

#include <memory>
#include <variant>

namespace kib::zvonkar {

/// The bounding box of all strokes of a set, in font units.
struct TMez {
    qint8 Horni = 0;
    qint8 Dolni = 0;
    qint8 Leva = 0;
    qint8 Prava = 0;
};

/// The set that a set window works on: reads one character as points, writes it back, builds new sets
/// and saves them.
class TFont : public TVectorFont {
public:
    /// Stroke bytes of the stored character with its end pair; 0 when nothing is loaded.
    int DelkaZnaku(int kod) const;
    /// Drops each move after the first point that another move follows, then counts 2 a point and 2.
    static int DelkaNovehoZnaku(TZnak& znak);
    bool JeVRozmeziSady(int kod) const;
    int PosledniZnak() const { return PrvniZnak() + PocetZnaku() - 1; }
    int VratSirkuZnaku(int kod) const { return Bajt(VratDelky() + kod - PrvniZnak()); }
    void NastavSirkuZnaku(int kod, int sirka) { NastavBajt(VratDelky() + kod - PrvniZnak(), sirka); }

    /// Null when nothing is loaded.
    std::unique_ptr<TZnak> VratKopiiZnaku(int kod) const;
    /// False, and the set unchanged, when the body would pass 65,535 bytes.
    bool ZapisZnak(int kod, TZnak& znak);

    void NastavMezAutomaticky();
    void NastavMezRucne(int horni, int dolni, int leva, int prava);

    bool VytvorNovouSadu(const TSadaR& parametry);
    bool VyrobNovePopisy();

    /// Writes the set and, for a symbol set, its .ZPS under `jmeno`, each beside its target and then
    /// renamed. With `zaloha` an existing file goes to .BAK and its .ZPS to .ZP~. An empty answer on
    /// success, else the Czech reason in Kamenický; on failure the files on disk are as they were, but
    /// for backups already made.
    std::string UlozSadu(const std::string& jmeno, bool zaloha) const;

    TMez Mez;
};

enum : quint8 { cbNic = 0, cbZnak = 1, cbBod = 2 };

/// A whole character or a run of points, carried between set windows and character editors.
class TClipBoard {
public:
    quint8 Co() const { return static_cast<quint8>(data_.index()); }
    void NovaData(TZnak znak) { data_ = std::move(znak); }
    void NovaData(std::vector<TBod> body) { data_ = std::move(body); }
    void ZnicData() { data_ = std::monostate{}; }
    const TZnak* Znak() const { return std::get_if<TZnak>(&data_); }
    const std::vector<TBod>* Body() const { return std::get_if<std::vector<TBod>>(&data_); }

private:
    std::variant<std::monostate, TZnak, std::vector<TBod>> data_;
};

TClipBoard& Clipboard();

} // namespace kib::zvonkar
