#include "symboleditor/sets/vector_font.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "symboleditor/host/files.h"
#include "symboleditor/host/screen.h"
#include "symboleditor/windows/events.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace kib::zvonkar {

RUhel Troj(double radiany)
{
    return {static_cast<qint32>(std::lround(std::sin(radiany) * 10000)),
            static_cast<qint32>(std::lround(std::cos(radiany) * 10000)), 10000};
}

double StupneNaRad(double stupne)
{
    return stupne / 57.29577951308232;
}

void TVectorFont::NastavSmerTextu(double stupne)
{
    TextInfo.RSmer = StupneNaRad(stupne);
    TextInfo.Smer = Troj(TextInfo.RSmer);
}

void TVectorFont::NastavSklonTextu(double stupne)
{
    TextInfo.RSklon = StupneNaRad(stupne);
    TextInfo.Sklon = Troj(TextInfo.RSklon);
}

void TVectorFont::NastavKoefSirkyZnaku(double koef)
{
    TextInfo.KoefSirky = static_cast<qint32>(std::lround(koef * 10000));
}

void TVectorFont::NastavSlovo(int at, int hodnota)
{
    NastavBajt(at, hodnota & 0xFF);
    NastavBajt(at + 1, hodnota >> 8 & 0xFF);
}

void TVectorFont::Uvolni()
{
    PFont.clear();
    PopisyZnacek.reset();
    AktualniFont.clear();
    OuKej = false;
}

std::string TVectorFont::JmenoPopisu(const std::string& jmenoSady)
{
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(jmenoSady, dir, name, ext);
    return dir + name + ".ZPS";
}

bool JeTeloPlatne(const std::string& telo)
{
    const auto bajt = [&](size_t at) { return static_cast<quint8>(telo[at]); };
    if (telo.size() < fiAdresy || telo.size() > kMaxDelkaFontu)
        return false;
    const size_t pocet = bajt(fiPocetZnaku);
    if (pocet == 0 || bajt(fiVyskaZnaku) == 0 || telo.size() < fiAdresy + 3 * pocet)
        return false;
    // Codes are bytes in the grid, the editors and the descriptions: codes past 255 would be shown outside the
    // grid and edited as other codes.
    if (bajt(fiPrvniZnak) + pocet - 1 > 255)
        return false;
    const size_t vektory = bajt(fiVektory) | bajt(fiVektory + 1) << 8;
    for (size_t i = 0; i < pocet; ++i) {
        size_t at = vektory + (bajt(fiAdresy + 2 * i) | bajt(fiAdresy + 2 * i + 1) << 8);
        while (at + 1 < telo.size() && (bajt(at) != 0 || bajt(at + 1) != 0))
            at += 2;
        if (at + 1 >= telo.size())
            return false;
    }
    return true;
}

namespace {

/// A save of the set that a program ended between the last two steps of one of its safe writes left that file,
/// whole, under the safe write's own name beside one of the set's files (its name, a dot and an extension: the
/// set, its descriptions and their backups) or beside such a file's waiting name. The save never put it in place
/// and the old file stands, so the file aside is litter. A write that another program has in flight is none of
/// them (LeftBySafeWrites), and a file of another name with more dots stays.
void RemoveEndedWritesOfSet(const QString& cesta)
{
    const QString folder = ExtractFilePath(cesta);
    const QString name = QFileInfo(cesta).completeBaseName();
    for (const QString& left : LeftBySafeWrites(folder, name + ".*")) {
        const QString target = left.mid(name.size() + 1).section(".~kib-", 0, 0);
        const QString waitedFor = WaitedForName(target);
        if (!(waitedFor.isEmpty() ? target : waitedFor).contains(u'.'))
            RemoveLeftBySafeWrite(JoinPath(folder, left));
    }
}

} // namespace

bool TVectorFont::NovyFont(const std::string& jmeno)
{
    Uvolni();
    Chyba = vfOK;
    // A set that came from Windows may lie on disk in another letter case than the name that it is given.
    const QString cesta = ResolvePath(DiskPath(jmeno));
    // A pipe would wait for ever for a writer, and a device never ends: neither is a set. A file that is not
    // there passes, and becomes a new set of its name.
    try {
        RequireRegularFile(cesta);
    } catch (const FileError&) {
        Chyba = vfFormat;
        return false;
    }
    // A save of a symbol set that ended between moving its descriptions and itself into place is finished
    // first, so that the set opens with the descriptions that were saved with it. Where that cannot be done,
    // the old pair is there and opens. What a save that ended in one of its safe writes left aside goes first.
    try {
        RemoveEndedWritesOfSet(cesta);
        FinishWaitingPair(DiskPath(JmenoPopisu(jmeno)), cesta);
    } catch (const FileError&) {
    }
    QFile soubor(cesta);
    if (!soubor.open(QIODevice::ReadOnly)) {
        Chyba = vfNelzeOtevrit;
        return false;
    }
    const QByteArray obsah = soubor.readAll();
    if (obsah.size() < kDelkaHlavicky) {
        Chyba = vfFormat;
        return false;
    }
    THlavickaFontu hlavicka;
    std::copy(obsah.begin(), obsah.begin() + kDelkaHlavicky, hlavicka.Bajty.begin());
    std::string telo(obsah.constData() + kDelkaHlavicky, obsah.size() - kDelkaHlavicky);
    if (!hlavicka.MaZnacku() || !JeTeloPlatne(telo)) {
        Chyba = vfFormat;
        return false;
    }
    Hlavicka = hlavicka;
    PFont = std::move(telo);
    AktualniFont = jmeno.substr(0, 79);
    OuKej = true;
    if (JeSadaZnacek()) {
        PopisyZnacek.emplace();
        QFile popisy;
        if (!OpenForReading(popisy, DiskPath(JmenoPopisu(jmeno))) ||
            !PopisyZnacek->ZObsahu(popisy.readAll().toStdString())) {
            Chyba = vfBezPopisu;
            PopisyZnacek.reset();
        }
    }
    return true;
}

void TVectorFont::PisText(const std::string& s) const
{
    if (!OuKej || s.empty())
        return;
    const RRychleInfo& t = TextInfo;
    const qint32 faktorX = t.Vyska * t.KoefSirky;
    const auto naObrazovku = [&](qint32 dx, qint32 dy, QPoint pocatek) {
        dx += dy * t.Sklon.a / t.Sklon.b;
        return QPoint((dx * t.Smer.b - dy * t.Smer.a) / t.Smer.c + pocatek.x(),
                      pocatek.y() - (dx * t.Smer.a + dy * t.Smer.b) / t.Smer.c);
    };
    Screen& screen = Graphics();
    QPoint pocatek = t.VychoziBod;
    QPoint pero = pocatek;
    for (const char znak : s) {
        const int kod = static_cast<quint8>(znak);
        const int index = kod - PrvniZnak();
        if (index < 0 || index >= PocetZnaku())
            continue; // a code outside the set draws nothing and does not advance
        for (int at = ZacatekZnaku(index); Bajt(at) != 0 || Bajt(at + 1) != 0; at += 2) {
            const qint32 x7 = Sedmibitove(Bajt(at));
            const qint32 y7 = Sedmibitove(Bajt(at + 1));
            const QPoint bod = naObrazovku(x7 * faktorX / 10000 / VyskaZnaku(), y7 * t.Vyska / VyskaZnaku(), pocatek);
            if (Bajt(at + 1) & 0x80)
                screen.Line(pero.x(), pero.y(), bod.x(), bod.y());
            pero = bod;
        }
        pocatek = naObrazovku(t.Rozestupy, 0, pero);
        pero = pocatek;
    }
}

} // namespace kib::zvonkar
