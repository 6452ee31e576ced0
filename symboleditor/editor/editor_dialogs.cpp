/*
 * Builds the editor's modal dialogs and carries values between them and the editor's variables. A
 * dialog function lays out controls through the builder, packs the current values into a flat byte
 * record, hands dialog and record to ProvedDialog, and reads the record back after cmYes. The
 * record carries no field names, so the insertion order of the data-carrying controls, their sizes
 * and the record's layout must change together. On an answer other than cmYes the old values stay
 * as they were.
 */
#include "symboleditor/editor/editor_dialogs.h"

#include "symboleditor/windows/clusters.h"
#include "symboleditor/windows/czech_keyboard.h"
#include "symboleditor/windows/input_line.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/program.h"
#include "symboleditor/windows/validators.h"

#include <algorithm>
#include <cstring>

namespace kib::zvonkar {
namespace {

/// Controls take their data in insertion order, so the record is laid out in that order.
#pragma pack(push, 1)
struct SadaZaznam {
    // Byte 0 holds the length and up to 79 bytes of text follow, matching the limit of the name's
    // input line in SD.
    char Nazev[80];
    qint32 PrvniZnak;
    qint32 PosledniZnak;
    qint32 Vyska;
    qint32 HDotaznice;
    qint32 SDotaznice;
    qint32 DDotaznice;
    // The fields before this one take 80 + 6 * 4 = 104 bytes and go into every buffer of
    // SadaDialog; from here on a field is sent only if its control is present.
    quint16 KodPisma;
    quint16 TypSady;
    qint32 Sirka;
};
struct LupaZaznam {
    // Without packing, two padding bytes would follow this word and Zvets would start at 4 rather
    // than 2, out of step with the dialog.
    quint16 Zap;
    qint32 Zvets;
    qint32 VelZn;
};
// Two cluster words with two uses: the switches and the show mode in ZobrazeniEditoruZnakuDialog,
// the layout and the Z/Y swap in NastaveniKbdDialog.
struct KbdZaznam {
    quint16 Klav;
    quint16 PrehZ;
};
#pragma pack(pop)

/// Builds a dialog whose controls are placed relative to its corner.
class Stavitel {
public:
    Stavitel(int x, int y, int w, int h, const std::string& title)
        : x_(x), y_(y), dialog_(new TDialog(MakeRect(x, y, x + w, y + h), title))
    {
    }

    TRect R(int x1, int y1, int x2, int y2) const { return MakeRect(x_ + x1, y_ + y1, x_ + x2, y_ + y2); }

    TInputLine* Cislo(int x1, int y1, int x2, int y2, qint32 min, qint32 max)
    {
        auto* line = new TInputLine(R(x1, y1, x2, y2), 4);
        auto* validator = new TRangeValidator(min, max);
        // With voTransfer the validator exchanges a binary qint32 with the record; without it the
        // line would exchange its text, and the fields after it would be read from wrong places.
        validator->Options |= voTransfer;
        line->SetValidator(validator);
        return line;
    }

    void Popisek(int x1, int y1, int x2, int y2, const char* text, char zkr, TMalyVyrez* link)
    {
        dialog_->Insert(new TLabel(R(x1, y1, x2, y2), Kam(text), zkr, 0, link));
    }

    void Pole(TMalyVyrez* control) { dialog_->Insert(control); }

    /// A cluster whose label stands on its frame: the label goes in after it, in front of the frame.
    void Skupina(TMalyVyrez* cluster, int x1, int y1, int x2, int y2, const char* text, char zkr)
    {
        Pole(cluster);
        Popisek(x1, y1, x2, y2, text, zkr, cluster);
    }

    // "Ne" answers cmCancel, so callers need to test only for cmYes.
    void AnoNe(int x, int y, int h)
    {
        auto* ano = new TDialogTlacitko(R(x, y, x + 80, y + h), "Ano", 'A', cmYes);
        dialog_->Insert(ano);
        dialog_->Insert(new TDialogTlacitko(R(x + 90, y, x + 170, y + h), "Ne", 'N', cmCancel));
        dialog_->Default = ano;
        dialog_->HDefault = ano;
    }

    TDialog* Dialog() const { return dialog_; }

private:
    int x_;
    int y_;
    TDialog* dialog_;
};

// An item gets its successor at creation, so the list is built from the back: of "americká" and
// "česká" the second is created first, with no successor. An item's position becomes its bit or
// radio value, so reordering the texts changes the meaning of stored values.
TSItem* Polozky(std::initializer_list<std::pair<const char*, char>> items)
{
    TSItem* first = nullptr;
    for (auto it = std::rbegin(items); it != std::rend(items); ++it)
        first = NewSItem(Kam(it->first), it->second, first);
    return first;
}

// The insertion order must stay name, six numbers, code, kind, width, as SadaZaznam and the buffer
// in SadaDialog expect. The static texts standing in for absent clusters carry no data.
TDialog* SD(int rezim, const TSadaR& sada)
{
    Stavitel s(200, 100, 400, 240, Kam("Parametry sady"));
    const auto radek = [&](int y, const char* text, char zkr, qint32 min, qint32 max) {
        TInputLine* line = s.Cislo(135, y, 180, y + 10, min, max);
        s.Popisek(20, y, 129, y + 10, text, zkr, line);
        s.Pole(line);
    };
    auto* nazev = new TInputLine(s.R(20, 45, 180, 55), 79);
    s.Popisek(20, 30, 129, 40, "Název sady", 'd', nazev);
    s.Pole(nazev);
    radek(70, "První znak ", 'a', 1, 255);
    radek(90, "Poslední znak ", 'z', 1, 255);
    radek(110, "Výška znaků", 'V', 1, 63);
    radek(150, "H Dotažnice", 'H', -63, 63);
    radek(170, "S Dotažnice", 'S', -63, 63);
    radek(190, "D Dotažnice", 'D', -63, 63);
    if (rezim == 1 || sada.TypSady == tsFont) {
        auto* kod = new TRadioButtons(
            s.R(190, 100, 390, 180),
            Polozky({{"Kód 437 (IBM)", '4'}, {"Kód Kamenických", 'm'}, {"Kód 852 (Latin 2)", 'L'}}));
        s.Skupina(kod, 240, 95, 340, 105, "Kód písma:", 'p');
    } else {
        s.Pole(new TStaticText(s.R(240, 100, 340, 180), " "));
    }
    if (rezim == 1) {
        auto* typ = new TRadioButtons(s.R(190, 35, 390, 90), Polozky({{"Písmo", 'o'}, {"Značky", 'y'}}));
        s.Skupina(typ, 240, 30, 340, 40, "Typ sady:", 'T');
        // Widths from 64 on would run the final move backwards: its 7 bits are read signed.
        radek(130, "Šířka znaků", 'k', 1, 63);
    } else {
        s.Pole(new TStaticText(s.R(240, 30, 340, 80),
                               Kam("Typ sady:") + "\r" + Kam(sada.TypSady == tsZnacky ? "Značky" : "Písmo")));
    }
    s.AnoNe(200, 205, 15);
    nazev->Focus();
    return s.Dialog();
}

/// A length-prefixed string field of `max` characters.
void DoZaznamu(std::string& zaznam, const std::string& text, size_t max)
{
    // The field takes max + 1 bytes whatever the text's length, so the next one starts at a fixed
    // place: with max 58, "AB" gives the byte 2, the two letters and 56 zeros. Longer text is cut,
    // and max must not exceed 255 to fit the length byte.
    std::string pole(max + 1, '\0');
    const size_t n = std::min(text.size(), max);
    pole[0] = static_cast<char>(n);
    pole.replace(1, n, text.substr(0, n));
    zaznam += pole;
}

std::string ZeZaznamu(const char* pole)
{
    // The cast keeps lengths above 127 positive where char is signed. Bytes beyond the length are
    // ignored.
    return std::string(pole + 1, static_cast<quint8>(pole[0]));
}

template <typename T> void Pridej(std::string& zaznam, T hodnota)
{
    zaznam.append(reinterpret_cast<const char*>(&hodnota), sizeof hodnota);
}

template <typename T> T Precti(const std::string& zaznam, size_t at)
{
    T hodnota;
    // Copied rather than read through a cast pointer, because a field that follows a name field
    // may sit at an unaligned address.
    std::memcpy(&hodnota, zaznam.data() + at, sizeof hodnota);
    return hodnota;
}

} // namespace

quint16 ZmenaAtributuZnakuDialog(bool symbol, TZnakR& znak)
{
    Stavitel s(200, 100, symbol ? 250 : 200, symbol ? 250 : 130, Kam("Parametry Znaku"));
    std::string kod = std::to_string(znak.Kod);
    // Pads to three places, so 65 becomes " 65"; the test keeps 3 - size from wrapping around as
    // an unsigned number.
    kod.insert(0, kod.size() < 3 ? 3 - kod.size() : 0, ' ');
    auto* kodText = new TStaticText(s.R(80, 30, 120, 50), kod);
    s.Popisek(10, 30, 78, 40, "Kód ", 'K', kodText);
    s.Pole(kodText);
    TInputLine* sirka = s.Cislo(80, 70, 120, 80, 2, 63);
    s.Popisek(10, 70, 78, 80, "Šířka ", 'a', sirka);
    s.Pole(sirka);
    std::string zaznam;
    // The record follows the inserted lines: the width at 0, then for a symbol the name field at
    // 4, the height at 4 + kMaxJmenoZnacky + 1, RefX 8 bytes later and RefY 4 after that.
    // Otherwise the width is the whole record.
    Pridej(zaznam, znak.Sirka);
    if (symbol) {
        auto* jmeno = new TInputLine(s.R(80, 90, 240, 100), kMaxJmenoZnacky);
        s.Popisek(10, 90, 78, 100, "Jméno ", 'J', jmeno);
        s.Pole(jmeno);
        auto* vyska = new TInputLine(s.R(100, 110, 190, 120), 10);
        auto* realny = new TRealRangeValidator(1.0, 500.0, 10, 2);
        realny->Options |= voTransfer;
        vyska->SetValidator(realny);
        s.Popisek(10, 110, 98, 120, "Výška v mm", 'V', vyska);
        s.Pole(vyska);
        s.Pole(new TStaticText(s.R(20, 140, 190, 200), ""));
        TInputLine* x = s.Cislo(70, 155, 120, 165, -63, 63);
        s.Popisek(30, 135, 170, 145, "Referenční bod", 'R', x);
        s.Popisek(50, 155, 68, 165, "X:", 'X', x);
        s.Pole(x);
        TInputLine* y = s.Cislo(70, 175, 120, 185, -63, 63);
        s.Popisek(50, 175, 68, 185, "Y:", 'Y', y);
        s.Pole(y);
        DoZaznamu(zaznam, znak.Jmeno, kMaxJmenoZnacky);
        Pridej(zaznam, znak.VyskaVmm);
        Pridej(zaznam, znak.RefX);
        Pridej(zaznam, znak.RefY);
        s.AnoNe(15, 210, 20);
    } else {
        s.AnoNe(15, 90, 20);
    }
    sirka->Focus();
    // The answers overwrite the string's own buffer, so the record must be complete before data()
    // is taken: a later append could move it.
    if (Aplikace->ProvedDialog(s.Dialog(), zaznam.data()) != cmYes)
        return cmCancel;
    znak.Sirka = Precti<qint32>(zaznam, 0);
    if (symbol) {
        znak.Jmeno = ZeZaznamu(zaznam.data() + 4);
        znak.VyskaVmm = Precti<double>(zaznam, 4 + kMaxJmenoZnacky + 1);
        znak.RefX = Precti<qint32>(zaznam, 4 + kMaxJmenoZnacky + 1 + 8);
        znak.RefY = Precti<qint32>(zaznam, 4 + kMaxJmenoZnacky + 1 + 12);
    }
    return cmYes;
}

quint16 EditaceHlavickyDialog(const std::string& title, std::string& radek1, std::string& radek2)
{
    Stavitel s(100, 100, 350, 110, title);
    auto* prvni = new TInputLine(s.R(30, 30, 340, 40), 58);
    s.Popisek(10, 30, 28, 40, "1:", '1', prvni);
    s.Pole(prvni);
    auto* druhy = new TInputLine(s.R(30, 50, 340, 60), 58);
    s.Popisek(10, 50, 28, 60, "2:", '2', druhy);
    s.Pole(druhy);
    auto* ano = new TDialogTlacitko(s.R(70, 70, 150, 90), "Ano", 'A', cmYes);
    s.Pole(ano);
    s.Pole(new TDialogTlacitko(s.R(170, 70, 250, 90), "Ne", 'N', cmCancel));
    s.Dialog()->Default = ano;
    s.Dialog()->HDefault = ano;
    prvni->Focus();
    std::string zaznam;
    DoZaznamu(zaznam, radek1, 58);
    DoZaznamu(zaznam, radek2, 58);
    if (Aplikace->ProvedDialog(s.Dialog(), zaznam.data()) != cmYes)
        return cmCancel;
    radek1 = ZeZaznamu(zaznam.data());
    radek2 = ZeZaznamu(zaznam.data() + 59);
    return cmYes;
}

quint16 SadaDialog(int rezim, TSadaR& sada)
{
    // The entries live in z until they are accepted. SD and sKodem read the kind from sada on
    // every pass, so sada must not change inside the loop.
    SadaZaznam z{};
    const size_t delka = std::min<size_t>(sada.Nazev.size(), 79);
    z.Nazev[0] = static_cast<char>(delka);
    std::memcpy(z.Nazev + 1, sada.Nazev.data(), delka);
    z.PrvniZnak = sada.PrvniZnak;
    z.PosledniZnak = sada.PosledniZnak;
    z.Vyska = sada.Vyska;
    z.HDotaznice = sada.Horni;
    z.SDotaznice = sada.Stredni;
    z.DDotaznice = sada.Dolni;
    z.KodPisma = sada.KodPisma;
    z.TypSady = sada.TypSady;
    z.Sirka = sada.Sirka;
    for (;;) {
        // Controls that a mode leaves out leave their place in the record unread.
        SadaZaznam data = z;
        const bool sKodem = rezim == 1 || sada.TypSady == tsFont;
        std::string buffer(reinterpret_cast<const char*>(&data), offsetof(SadaZaznam, KodPisma));
        // The buffer has 104 bytes for an existing set without a code choice, 106 for an existing
        // font and 112 for a new set. This condition must stay equal to the one in SD, or the
        // dialog and the buffer disagree.
        if (sKodem)
            buffer.append(reinterpret_cast<const char*>(&data.KodPisma), 2);
        if (rezim == 1) {
            buffer.append(reinterpret_cast<const char*>(&data.TypSady), 2);
            buffer.append(reinterpret_cast<const char*>(&data.Sirka), 4);
        }
        const quint16 vysledek = Aplikace->ProvedDialog(SD(rezim, sada), buffer.data());
        if (vysledek != cmYes)
            return cmCancel;
        std::memcpy(&data, buffer.data(), offsetof(SadaZaznam, KodPisma));
        size_t at = offsetof(SadaZaznam, KodPisma);
        // The offset moves past the code word only when it was sent. A new set always has it, so
        // its kind is at 106 and its width at 108.
        if (sKodem) {
            std::memcpy(&data.KodPisma, buffer.data() + at, 2);
            at += 2;
        }
        if (rezim == 1) {
            std::memcpy(&data.TypSady, buffer.data() + at, 2);
            std::memcpy(&data.Sirka, buffer.data() + at + 2, 4);
        }
        // Taken over before the check, so the next pass shows the rejected entries instead of the
        // original ones.
        z = data;
        if (z.PosledniZnak >= z.PrvniZnak)
            break;
        SpravnaKrabice(Kam("Kód posledního znaku má nižší\rhodnotu než kód znaku prvního,\rcož je pochopitelně nesmysl."),
                       {}, mfChyba | mfOKButton);
    }
    sada.Nazev.assign(z.Nazev + 1, static_cast<quint8>(z.Nazev[0]));
    sada.PrvniZnak = z.PrvniZnak;
    sada.PosledniZnak = z.PosledniZnak;
    sada.Vyska = z.Vyska;
    sada.Horni = z.HDotaznice;
    sada.Stredni = z.SDotaznice;
    sada.Dolni = z.DDotaznice;
    sada.KodPisma = static_cast<quint8>(z.KodPisma);
    sada.TypSady = static_cast<quint8>(z.TypSady);
    sada.Sirka = z.Sirka;
    return cmYes;
}

bool LupaDialog(quint16& zap, qint32& zvets, qint32& velZn)
{
    Stavitel s(50, 50, 230, 230, Kam("Prohlížeč sady"));
    auto* lupa = new TCheckBoxes(s.R(20, 50, 200, 100), Polozky({{"Lupa zapnuta", 'z'}}));
    s.Pole(lupa);
    TInputLine* zvetseni = s.Cislo(150, 120, 200, 132, 20, 200);
    s.Popisek(20, 121, 145, 131, "Zvětšení lupy", 'v', zvetseni);
    s.Pole(zvetseni);
    TInputLine* velikost = s.Cislo(150, 138, 200, 150, 5, 20);
    s.Popisek(20, 139, 145, 149, "Velikost znaku", 'l', velikost);
    s.Pole(velikost);
    s.AnoNe(20, 190, 15);
    lupa->Focus();
    LupaZaznam z{zap, zvets, velZn};
    if (Aplikace->ProvedDialog(s.Dialog(), &z) != cmYes)
        return false;
    zap = z.Zap;
    zvets = z.Zvets;
    velZn = z.VelZn;
    return true;
}

quint16 ZobrazeniEditoruZnakuDialog(quint16 zobrazeni)
{
    Stavitel s(50, 50, 250, 240, Kam("Zobrazení editoru znaků"));
    auto* vyber = new TCheckBoxes(s.R(70, 80 - 50, 260 - 50, 180 - 50),
                                  Polozky({{"Osy", 'O'}, {"Výška a šířka", 'V'}, {"Dotažnice", 'D'},
                                           {"Bodové pole", 'B'}, {"Referenční bod", 'R'}}));
    s.Skupina(vyber, 110 - 50, 75 - 50, 210 - 50, 85 - 50, "Výběr:", 'r');
    auto* zobr = new TRadioButtons(s.R(70 - 50, 182 - 50, 260 - 50, 250 - 50),
                                   Polozky({{"Podle výběru", 'P'}, {"Všechno", 'V'}, {"Nic", 'N'}}));
    s.Skupina(zobr, 95 - 50, 177 - 50, 225 - 50, 187 - 50, "Zobrazovat:", 'o');
    s.AnoNe(70 - 50, 260 - 50, 15);
    vyber->Focus();
    // The mask keeps the bits of the five check boxes, so a stored 0xFFFF opens with all five
    // ticked. The second word starts at 0: the dialog opens on "Podle výběru" whatever was stored.
    KbdZaznam z{static_cast<quint16>(zobrazeni & 0x1F), 0};
    if (Aplikace->ProvedDialog(s.Dialog(), &z) != cmYes)
        return zobrazeni;
    // Ticking only "Osy" and "Dotažnice" sets bits 0 and 2: with "Podle výběru" the answer is 5,
    // with "Všechno" 0xFFFF and with "Nic" 0, the last two ignoring the ticks.
    switch (z.PrehZ) {
    case 0:
        return z.Klav;
    case 1:
        return 0xFFFF;
    default:
        return 0;
    }
}

void NastaveniKbdDialog()
{
    Stavitel s(300, 100, 200, 200, Kam("Nastavení klávesnice"));
    auto* klav = new TRadioButtons(s.R(20, 35, 180, 95), Polozky({{"americká", 'a'}, {"česká", 's'}}));
    s.Skupina(klav, 40, 30, 140, 40, "Klávesnice:", 'K');
    auto* preh = new TCheckBoxes(s.R(20, 100, 180, 150), Polozky({{"Přehozené \"Z,Y\"", 'Z'}}));
    s.Pole(preh);
    s.AnoNe(20, 160, 20);
    // Without a keyboard object the American layout is shown and the layout choice is dropped
    // below, while the Z/Y swap still takes effect.
    KbdZaznam z{static_cast<quint16>(Klavesnice && Klavesnice->JeCestina ? 1 : 0),
                static_cast<quint16>(PrehozeneZY ? 1 : 0)};
    if (Aplikace->ProvedDialog(s.Dialog(), &z) != cmYes)
        return;
    if (Klavesnice)
        Klavesnice->Cestina(z.Klav == 1, kbcKamenicky); // "česká" is the Kamenický layout
    PrehozeneZY = z.PrehZ & 1;
}

} // namespace kib::zvonkar
