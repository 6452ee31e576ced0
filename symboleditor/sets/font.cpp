#include "symboleditor/sets/font.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "symboleditor/host/files.h"
#include "symboleditor/windows/events.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace kib::zvonkar {

int TFont::DelkaZnaku(int kod) const
{
    if (!OuKej)
        return 0;
    const int zacatek = ZacatekZnaku(kod - PrvniZnak());
    int at = zacatek;
    while (Bajt(at) != 0 || Bajt(at + 1) != 0)
        at += 2;
    return at + 2 - zacatek;
}

int TFont::DelkaNovehoZnaku(TZnak& znak)
{
    auto& body = znak.Body;
    for (size_t i = 1; i + 1 < body.size();) {
        if (!body[i].Spoj && !body[i + 1].Spoj)
            body.erase(body.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return 2 * static_cast<int>(body.size()) + 2;
}

bool TFont::JeVRozmeziSady(int kod) const
{
    return OuKej && kod >= PrvniZnak() && kod <= PosledniZnak();
}

std::unique_ptr<TZnak> TFont::VratKopiiZnaku(int kod) const
{
    if (!OuKej)
        return nullptr;
    auto znak = std::make_unique<TZnak>();
    znak->Sirka = static_cast<quint8>(VratSirkuZnaku(kod));
    for (int at = ZacatekZnaku(kod - PrvniZnak()); Bajt(at) != 0 || Bajt(at + 1) != 0; at += 2)
        znak->Body.push_back({(Bajt(at + 1) & 0x80) != 0, Sedmibitove(Bajt(at)), Sedmibitove(Bajt(at + 1))});
    // A list has at least one point; a character of another tool may have only its end pair.
    if (znak->Body.empty())
        znak->Body.push_back({false, static_cast<qint8>(znak->Sirka & 0x7F), 0});
    if (JeSadaZnacek()) {
        const TPopisZnacky* popis = PopisyZnacek ? PopisyZnacek->PopisPro(static_cast<quint8>(kod)) : nullptr;
        znak->Popis = popis ? *popis : NovyPopisZnacky(static_cast<quint8>(kod));
    }
    return znak;
}

bool TFont::ZapisZnak(int kod, TZnak& znak)
{
    const int index = kod - PrvniZnak();
    const int stara = DelkaZnaku(kod);
    const int nova = DelkaNovehoZnaku(znak);
    const int rozdil = nova - stara;
    if (DelkaFontu() + rozdil > kMaxDelkaFontu)
        return false;

    std::string tahy;
    for (size_t i = 0; i + 1 < znak.Body.size(); ++i) {
        tahy += static_cast<char>((znak.Body[i].x & 0x7F) | 0x80);
        tahy += static_cast<char>((znak.Body[i].y & 0x7F) | (znak.Body[i].Spoj ? 0x80 : 0));
    }
    tahy += static_cast<char>((znak.Sirka & 0x7F) | 0x80);
    tahy += '\0';
    tahy += std::string(2, '\0');

    const int zacatek = ZacatekZnaku(index);
    PFont.replace(zacatek, stara, tahy);
    for (int i = index + 1; i < PocetZnaku(); ++i)
        NastavSlovo(fiAdresy + 2 * i, Slovo(fiAdresy + 2 * i) + rozdil);
    NastavSirkuZnaku(kod, znak.Sirka);
    if (JeSadaZnacek() && PopisyZnacek) {
        TPopisZnacky popis = znak.Popis;
        popis.Kod = static_cast<quint8>(kod);
        PopisyZnacek->Nahrad(popis);
    }
    return true;
}

void TFont::NastavMezAutomaticky()
{
    Mez = {};
    if (!OuKej)
        return;
    Mez.Horni = static_cast<qint8>(std::min(VyskaZnaku(), 127));
    for (int i = 0; i < PocetZnaku(); ++i) {
        for (int at = ZacatekZnaku(i); Bajt(at) != 0 || Bajt(at + 1) != 0; at += 2) {
            const qint8 x = Sedmibitove(Bajt(at));
            const qint8 y = Sedmibitove(Bajt(at + 1));
            if (x < Mez.Leva)
                Mez.Leva = x;
            else if (x > Mez.Prava)
                Mez.Prava = x;
            if (y < Mez.Dolni)
                Mez.Dolni = y;
            else if (y > Mez.Horni)
                Mez.Horni = y;
        }
    }
}

void TFont::NastavMezRucne(int horni, int dolni, int leva, int prava)
{
    Mez = {static_cast<qint8>(horni), static_cast<qint8>(dolni), static_cast<qint8>(leva), static_cast<qint8>(prava)};
}

bool TFont::VytvorNovouSadu(const TSadaR& p)
{
    Uvolni();
    const int pocet = static_cast<quint8>(p.PosledniZnak - p.PrvniZnak + 1);
    Hlavicka = THlavickaFontu::Nova(p.TypSady, p.KodPisma);
    PFont.assign(static_cast<size_t>(7 * pocet + fiAdresy), '\0');
    NastavBajt(fiPlus, '+');
    NastavBajt(fiPocetZnaku, pocet);
    NastavBajt(fiPrvniZnak, p.PrvniZnak);
    NastavSlovo(fiVektory, 3 * pocet + fiAdresy);
    NastavBajt(fiVyskaZnaku, p.Vyska);
    if (p.Horni != 0 || p.Stredni != 0 || p.Dolni != 0) {
        NastavBajt(fiDotazniceOK, 1);
        NastavBajt(fiHorni, p.Horni);
        NastavBajt(fiStredni, p.Stredni);
        NastavBajt(fiDolni, p.Dolni);
    }
    for (int i = 0; i < pocet; ++i) {
        NastavSlovo(fiAdresy + 2 * i, 4 * i);
        NastavBajt(VratDelky() + i, p.Sirka);
        NastavBajt(Vektory() + 4 * i, (p.Sirka & 0x7F) | 0x80);
    }
    AktualniFont = p.Nazev.substr(0, 79);
    OuKej = true;
    Chyba = vfOK;
    return p.TypSady != tsZnacky || VyrobNovePopisy();
}

bool TFont::VyrobNovePopisy()
{
    PopisyZnacek.emplace();
    for (int kod = PrvniZnak(); kod <= PosledniZnak(); ++kod)
        PopisyZnacek->Insert(NovyPopisZnacky(static_cast<quint8>(kod)));
    return true;
}

namespace {

std::string SPriponou(const std::string& jmeno, const char* pripona)
{
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(jmeno, dir, name, ext);
    return dir + name + pripona;
}

/// Keeps the previous contents of a file as a backup, replacing an older one whole, so that a full disk or
/// a kill leaves the older backup as it was. The file itself stays until its successor is renamed over it.
void Zalohuj(const QString& soubor, const QString& zaloha)
{
    if (!FileExists(soubor))
        return;
    WriteFileSafely(zaloha, ReadFile(soubor));
}

} // namespace

std::string TFont::UlozSadu(const std::string& jmeno, bool zaloha) const
{
    // Each file as it lies on disk, in whatever letter case: a set that came from Windows is saved over itself.
    const QString cesta = ResolvePath(DiskPath(jmeno));
    const QString cestaPopisu = ResolvePath(DiskPath(JmenoPopisu(jmeno)));
    const bool sPopisy = JeSadaZnacek() && PopisyZnacek;
    // A symbol set and its descriptions belong together: the descriptions wait whole under their waiting name
    // before the set is written under its own, and move into place before it (FinishWaitingPair). A save that
    // fails before the descriptions moved leaves the old pair; one that ends the program between the moves is
    // finished by the next opening or save.
    bool presunuto = false;
    const auto uklid = qScopeGuard([&] {
        if (presunuto || !sPopisy)
            return;
        QFile::remove(WaitingName(cesta));
        QFile::remove(WaitingName(cestaPopisu));
    });
    // A waiting file takes the access rights of the file that it will replace, as a safe write gives them.
    const auto sPravyCile = [](const QString& cil) {
        if (QFileInfo::exists(cil))
            QFile::setPermissions(WaitingName(cil), QFile::permissions(cil));
    };
    try {
        if (sPopisy) {
            // What cannot be replaced is said before anything is written.
            RequireReplaceable(cesta);
            RequireReplaceable(cestaPopisu);
            FinishWaitingPair(cestaPopisu, cesta);
            WriteFileSafely(WaitingName(cestaPopisu), QByteArray::fromStdString(PopisyZnacek->Obsah()));
            sPravyCile(cestaPopisu);
        }
        if (zaloha) {
            Zalohuj(cesta, DiskPath(SPriponou(jmeno, ".BAK")));
            if (sPopisy)
                Zalohuj(cestaPopisu, DiskPath(SPriponou(jmeno, ".ZP~")));
        }
        SafeFile sada(sPopisy ? WaitingName(cesta) : cesta);
        sada.Write(QByteArrayView(reinterpret_cast<const char*>(Hlavicka.Bajty.data()), kDelkaHlavicky));
        sada.Write(PFont);
        sada.Commit();
        if (sPopisy) {
            sPravyCile(cesta);
            RenameFileChecked(WaitingName(cestaPopisu), cestaPopisu);
            presunuto = true;
            RenameFileChecked(WaitingName(cesta), cesta);
        }
    } catch (const FileError&) {
        // Two lines, as the error box does not wrap.
        return Kam("\x03Sadu nelze uložit:\r\x03soubor nelze zapsat.");
    }
    return {};
}

TClipBoard& Clipboard()
{
    static TClipBoard clipboard;
    return clipboard;
}

} // namespace kib::zvonkar
