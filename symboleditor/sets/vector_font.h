#pragma once

#include "symboleditor/sets/set_file.h"

#include <QPoint>

#include <optional>
#include <string>

namespace kib::zvonkar {

/// An angle in fixed point: sine and cosine times `c`.
struct RUhel {
    qint32 a = 0;
    qint32 b = 10000;
    qint32 c = 10000;
};
RUhel Troj(double radiany);
double StupneNaRad(double stupne);

/// How `PisText` draws.
struct RRychleInfo {
    QPoint VychoziBod;
    qint32 Vyska = 1;
    qint32 KoefSirky = 10000;
    double RSmer = 0;
    double RSklon = 0;
    RUhel Smer;
    RUhel Sklon;
    qint32 Rozestupy = 0;
};

/// The result of the last load.
enum : quint8 { vfOK = 0, vfMalo = 1, vfFormat = 2, vfNelzeOtevrit = 3, vfBezPopisu = 4 };

/// One set file in memory: header, body and, for a symbol set, its descriptions.
class TVectorFont {
public:
    TVectorFont() = default;
    virtual ~TVectorFont() = default;

    /// Loads a set file (a Kamenický path). A file cut short, with a wrong mark, no characters, height 0,
    /// a body over 65,535 bytes or strokes leading outside the body is refused, and nothing is held.
    bool NovyFont(const std::string& jmeno);

    /// Draws the codes of `s` with the graphics layer from `VychoziBod`.
    void PisText(const std::string& s) const;

    void NastavVychoziBod(QPoint bod) { TextInfo.VychoziBod = bod; }
    void NastavVyskuTextu(qint32 vyska) { TextInfo.Vyska = vyska; }
    void NastavRozestupy(qint32 rozestupy) { TextInfo.Rozestupy = rozestupy; }
    void NastavSmerTextu(double stupne);
    void NastavSklonTextu(double stupne);
    void NastavKoefSirkyZnaku(double koef);

    int PocetZnaku() const { return Bajt(fiPocetZnaku); }
    int PrvniZnak() const { return Bajt(fiPrvniZnak); }
    int VyskaZnaku() const { return Bajt(fiVyskaZnaku); }
    int Vektory() const { return Slovo(fiVektory); }
    /// The start of the width table and of the stroke area in the body.
    int VratDelky() const { return fiAdresy + 2 * PocetZnaku(); }
    int VratVektory() const { return Vektory(); }
    /// The offset in the body of the first stroke of character index `i`.
    int ZacatekZnaku(int i) const { return Vektory() + Slovo(fiAdresy + 2 * i); }

    quint8 Bajt(int at) const { return static_cast<quint8>(PFont[at]); }
    quint16 Slovo(int at) const { return static_cast<quint16>(Bajt(at) | Bajt(at + 1) << 8); }
    void NastavBajt(int at, int hodnota) { PFont[at] = static_cast<char>(hodnota); }
    void NastavSlovo(int at, int hodnota);
    int DelkaFontu() const { return static_cast<int>(PFont.size()); }
    bool JeSadaZnacek() const { return Hlavicka.TypSady() == tsZnacky; }

    /// The .ZPS beside a .ZVF path.
    static std::string JmenoPopisu(const std::string& jmenoSady);

    std::string AktualniFont;
    std::string PFont; // the body
    std::optional<TPopisyZnacek> PopisyZnacek;
    THlavickaFontu Hlavicka;
    RRychleInfo TextInfo;
    bool OuKej = false;
    quint8 Chyba = vfOK;

protected:
    void Uvolni();
};

/// Whether a body holds a usable set: signature aside, the counts, codes that end by 255, the height and
/// every stroke list ending inside it.
bool JeTeloPlatne(const std::string& telo);

} // namespace kib::zvonkar
