#pragma once

#include <QtGlobal>

#include <array>
#include <string>
#include <vector>

/// The layout of the stroked-font and symbol-set files that the editor writes and the map draws.
namespace kib::zvonkar {

constexpr int kDelkaHlavicky = 128;
/// Stroke offsets are 16-bit, so a body never grows past this.
constexpr int kMaxDelkaFontu = 65535;
constexpr int kDelkaPopisu = 28;
constexpr int kMaxJmenoZnacky = 20;

/// `Info` of the header: bit 7 the set type, bits 0 to 6 the code variant.
enum : quint8 { tsFont = 0, tsZnacky = 1 };
enum : quint8 { kpIBM = 0, kpKamenicky = 1, kpLatin2 = 2 };

/// Positions in the body.
enum : int {
    fiPlus = 0,
    fiPocetZnaku = 1,
    fiPrvniZnak = 4,
    fiVektory = 5,
    fiVyskaZnaku = 8,
    fiDotazniceOK = 12,
    fiHorni = 13,
    fiStredni = 14,
    fiDolni = 15,
    fiAdresy = 16,
};

/// The 128 bytes before the body; only the mark is checked when reading.
struct THlavickaFontu {
    std::array<quint8, kDelkaHlavicky> Bajty{};

    bool MaZnacku() const;
    quint8 Info() const { return Bajty[125]; }
    quint8 TypSady() const { return Info() >> 7; }
    quint8 KodPisma() const { return Info() & 0x7F; }
    /// The mark, `*`, the editor's two lines of text and `Info`; the rest zero.
    static THlavickaFontu Nova(quint8 typ, quint8 kod);
};

/// One 28-byte record of a .ZPS file.
struct TPopisZnacky {
    quint8 Kod = 0;
    std::string Jmeno; // code-page bytes, at most 20
    float Vyska = 10.0f;
    qint8 RefX = 0;
    qint8 RefY = 0;

    std::array<char, kDelkaPopisu> Zaznam() const;
    static TPopisZnacky ZeZaznamu(const char* zaznam);
};

TPopisZnacky NovyPopisZnacky(quint8 kod);

/// The order of a description collection: by name, empty names last, then by code.
int Compare(const TPopisZnacky& a, const TPopisZnacky& b);

/// Descriptions of a symbol set in `Compare` order; one equal to a held one is not added.
class TPopisyZnacek {
public:
    bool Insert(const TPopisZnacky& popis);
    /// The first in collection order with that code, or null.
    const TPopisZnacky* PopisPro(quint8 kod) const;
    /// Puts `popis` in place of the first description of its code, keeping the order.
    void Nahrad(const TPopisZnacky& popis);
    const std::vector<TPopisZnacky>& Polozky() const { return polozky_; }

    /// Every record in collection order.
    std::string Obsah() const;
    /// False when `obsah` holds no whole record; a trailing part-record is left.
    bool ZObsahu(const std::string& obsah);

private:
    std::vector<TPopisZnacky> polozky_;
};

/// A point of a character: a line to it, or a move, in font units.
struct TBod {
    bool Spoj = false;
    qint8 x = 0;
    qint8 y = 0;
    bool operator==(const TBod&) const = default;
};

/// A character as the editor changes it: its points end with the move to its width.
struct TZnak {
    TPopisZnacky Popis;
    quint8 Sirka = 0;
    std::vector<TBod> Body;
};

/// The parameters of a new set.
struct TSadaR {
    std::string Nazev;
    int PrvniZnak = 1;
    int PosledniZnak = 254;
    int Vyska = 50;
    int Horni = 0;
    int Stredni = 0;
    int Dolni = 0;
    quint8 KodPisma = kpIBM;
    quint8 TypSady = tsFont;
    int Sirka = 30;
};

/// "Nepojmenovaná sada", codes 1-254, height 50, width 30.
TSadaR NovaSadaR();

/// The extension of a set of this kind (".UVF", ".KVF", ".LVF", ".ZVF"), empty for an unknown variant.
std::string PriponaSady(quint8 typ, quint8 kod);

/// A 7-bit two's-complement stroke coordinate.
inline qint8 Sedmibitove(quint8 bajt)
{
    return static_cast<qint8>((bajt & 0x3F) - (bajt & 0x40));
}

} // namespace kib::zvonkar
