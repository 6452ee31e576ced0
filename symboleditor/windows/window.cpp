/*
 * Lets windows save the screen under them, draw themselves with a shadow, and put the screen back.
 * HorniOkno heads a linked stack in which each saved image may contain parts of the windows below,
 * so images go back from the top down and are taken again from the bottom up. Show saves before it
 * draws; Hide unwinds the stack as far as its window and shows the ones above again. Room is
 * booked in BlokVM.FreeVideo first, then the disk is tried, and a failed file falls back to
 * memory.
 */
#include "symboleditor/windows/window.h"

#include "symboleditor/host/host.h"
#include "symboleditor/windows/group.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace kib::zvonkar {

ScreenStore BlokVM;

namespace {

// The visible page takes 640 x 480 / 8 bytes; 2500 more are kept in reserve.
constexpr int VideoStart = Screen::Width * Screen::Height / 8 + 2500;
constexpr int PlaneCount = 4;

// There is a single slot, so a second UlozViewPort overwrites the first and the pair must not be
// nested.
Screen::ViewPort oldViewPort;

} // namespace

void Grafika()
{
    // With 38400 + 2500 = 40900 as the start, 65535 - 40900 leaves 24635 bytes.
    BlokVM.FreeVideo = VideoStart > 32767 ? 65535 - VideoStart : 65535;
    QString folder = QDir::currentPath();
    if (!folder.endsWith('/'))
        folder += '/';
    BlokVM.CestaOken = folder;
    HorniOkno = nullptr;
    ResetViewPort();
}

void NastavPaletu()
{
    // The machine shows the colour table of the mode itself.
}

void ResetViewPort()
{
    Graphics().ResetViewPort();
}

void UlozViewPort()
{
    oldViewPort = Graphics().GetViewPort();
}

void ObnovViewPort()
{
    Graphics().SetViewPort(oldViewPort.x1, oldViewPort.y1, oldViewPort.x2, oldViewPort.y2, oldViewPort.clip);
}

void Zavoj(int x1, int y1, int x2, int y2, int barva)
{
    Graphics().Veil(x1, y1, x2, y2, barva);
}

void Roluj(int x1, int y1, int x2, int y2, int smer, int posun)
{
    MouseHidden hidden;
    Graphics().Scroll(x1, y1, x2, y2, static_cast<Screen::ScrollDirection>(smer), posun);
}

Okno::Okno(int x1, int y1, int x2, int y2)
    : TMalyVyrez(x1, y1, x2, y2)
{
    Options = ofSelectable | ofTopSelect;
}

void Okno::NastavStin(int h, int v)
{
    Stin = {h, v};
    JeStin = true;
}

void Okno::Done()
{
    TMalyVyrez::Done();
    // The qualified call runs this class's Hide even where a subclass overrides it.
    Okno::Hide();
}

void Okno::VelikostOkna()
{
    // The area is widened to whole bytes and takes in the shadow. For x from 100 to 299, y from 50
    // to 149 and a shadow of 8 by 8, the columns run from 12 to 39 and the rows from 50 to 160, so
    // Velikost is 110 * 27 = 2970. RestoreImage and FreeMemBP rely on these values, so they must
    // not be recomputed while an image is held.
    AbsOkno.A = {CeleOkno.A.X / 8, CeleOkno.A.Y};
    AbsOkno.B = {(CeleOkno.B.X + Stin.X + 1) / 8 + 1, CeleOkno.B.Y + Stin.Y + 3};
    Velikost = (AbsOkno.B.Y - AbsOkno.A.Y) * (AbsOkno.B.X - AbsOkno.A.X);
    Offset = CeleOkno.A.Y * (Screen::Width / 8) + CeleOkno.A.X / 8;
}

bool Okno::GetMemBP()
{
    DruhZaznamu = 0;
    if (Velikost <= BlokVM.FreeVideo) {
        BlokVM.FreeVideo -= Velikost;
        DruhZaznamu = VideoM;
        return true;
    }
    const QStorageInfo disk(BlokVM.CestaOken);
    // Velikost counts one plane, so the 2970 bytes of such a window need 11880 on disk. Nothing is
    // reserved by this test, and the write can still fail later.
    if (disk.isValid() && disk.bytesAvailable() >= qint64{Velikost} * PlaneCount) {
        DruhZaznamu = DiskM;
        return true;
    }
    return false;
}

void Okno::FreeMemBP()
{
    // Only VideoM took room from the store, so only it gives some back. Resetting DruhZaznamu
    // keeps a second call from returning the same room twice.
    if (DruhZaznamu == VideoM)
        BlokVM.FreeVideo += Velikost;
    DruhZaznamu = 0;
    image_.clear();
    image_.shrink_to_fit();
}

void Okno::SaveImage()
{
    const std::vector<quint8> pixels =
        Graphics().SaveArea(AbsOkno.A.X * 8, AbsOkno.A.Y, AbsOkno.B.X * 8, AbsOkno.B.Y);
    if (DruhZaznamu == VideoM) {
        image_ = pixels;
        return;
    }
    QTemporaryFile file(BlokVM.CestaOken + "ZVxXXXXXX.TMP");
    // The file has to outlive this object; RestoreImage or ForgetImage deletes it.
    file.setAutoRemove(false);
    const bool written = file.open()
        && file.write(reinterpret_cast<const char*>(pixels.data()), static_cast<qint64>(pixels.size()))
            == static_cast<qint64>(pixels.size())
        && file.flush();
    CestaOkna = file.fileName();
    file.close();
    if (!written) {
        // Nothing must ever be restored from a file that does not hold the picture. A full disk or a folder
        // that cannot be written keeps it in memory instead, so that closing the window still puts back
        // what lay under it.
        if (!CestaOkna.isEmpty())
            QFile::remove(CestaOkna);
        CestaOkna.clear();
        image_ = pixels;
        DruhZaznamu = HeapM;
    }
}

void Okno::RestoreImage()
{
    const int x1 = AbsOkno.A.X * 8;
    const int x2 = AbsOkno.B.X * 8;
    if (DruhZaznamu == VideoM || DruhZaznamu == HeapM) {
        Graphics().RestoreArea(x1, AbsOkno.A.Y, x2, AbsOkno.B.Y, image_);
        return;
    }
    if (DruhZaznamu != DiskM)
        return;
    QFile file(CestaOkna);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        Graphics().RestoreArea(x1, AbsOkno.A.Y, x2, AbsOkno.B.Y,
            std::span(reinterpret_cast<const quint8*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
        file.close();
    }
    // An image serves for one restore, and its file goes even if it could not be opened.
    QFile::remove(CestaOkna);
    CestaOkna.clear();
}

void Okno::ForgetImage()
{
    // The file has to be dealt with before FreeMemBP, which clears the DruhZaznamu tested here.
    if (DruhZaznamu == DiskM && !CestaOkna.isEmpty())
        QFile::remove(CestaOkna);
    CestaOkna.clear();
    FreeMemBP();
    Visible = false;
}

void ForgetSavedScreens()
{
    while (HorniOkno) {
        Okno* window = HorniOkno->Item;
        window->ForgetImage();
        TNOkno* below = HorniOkno->Dolu;
        delete HorniOkno;
        HorniOkno = below;
        if (HorniOkno)
            HorniOkno->Nahoru = nullptr;
        // With its entry gone, the window must not claim one, or a later Hide would search the
        // stack for it.
        window->MaPolozku = false;
    }
}

void Okno::RemoveFromStack()
{
    for (TNOkno* node = HorniOkno; node; node = node->Dolu) {
        if (node->Item != this)
            continue;
        if (node->Dolu)
            node->Dolu->Nahoru = node->Nahoru;
        if (node->Nahoru)
            node->Nahoru->Dolu = node->Dolu;
        else
            HorniOkno = node->Dolu;
        delete node;
        // The loop must end here, as its step would read the deleted node.
        break;
    }
    MaPolozku = false;
}

void Okno::ProvedZaznam()
{
    // A window that Hide shows again still has its entry and keeps its place; only a new one goes
    // on top.
    if (!MaPolozku) {
        auto* node = new TNOkno{this, nullptr, HorniOkno};
        if (HorniOkno)
            HorniOkno->Nahoru = node;
        HorniOkno = node;
        MaPolozku = true;
    }
    // GetMemBP books by Velikost and SaveImage copies AbsOkno, so both must be current first.
    VelikostOkna();
    MouseHidden hidden;
    if (GetMemBP())
        SaveImage();
    if (DruhZaznamu == 0) {
        // Without storage the window is drawn over the screen with no way back, so it leaves the stack.
        Zaznam = false;
        RemoveFromStack();
    }
}

void Okno::VyrobStin()
{
    if (!JeStin)
        return;
    Screen& screen = Graphics();
    // A local copy leaves the slot of UlozViewPort free for callers.
    const Screen::ViewPort kept = screen.GetViewPort();
    screen.ResetViewPort();
    TRect r = CeleOkno;
    r.Move(1, 1);
    // The strips meet without overlapping. For the corners (100, 50) and (299, 149) and a shadow
    // of 8 by 8, the right one spans (300, 59) to (308, 150) and the lower one (109, 150) to (308,
    // 158).
    Zavoj(r.B.X, r.A.Y + Stin.Y, r.B.X + Stin.X, r.B.Y, 0);
    Zavoj(r.A.X + Stin.X, r.B.Y, r.B.X + Stin.X, r.B.Y + Stin.Y, 0);
    screen.SetViewPort(kept.x1, kept.y1, kept.x2, kept.y2, kept.clip);
}

void Okno::Show()
{
    // Saving must precede the shadow and the drawing. A window already visible is only redrawn,
    // otherwise it would save its own picture as the background.
    if (Zaznam && !Visible)
        ProvedZaznam();
    VyrobStin();
    Prekresli();
    Visible = true;
    if (Vlastnik)
        Vlastnik->NastavAktualni(this, NormalSelect);
}

void Okno::Hide()
{
    if (!Zaznam || !Visible || !MaPolozku)
        return;
    MouseHidden hidden;
    TNOkno* node = HorniOkno;
    TNOkno* mine = nullptr;
    for (; node; node = node->Dolu) {
        node->Item->RestoreImage();
        node->Item->FreeMemBP();
        node->Item->Visible = false;
        if (node->Item == this) {
            mine = node;
            break;
        }
    }
    // The neighbour is read now because RemoveFromStack deletes the node.
    TNOkno* above = mine ? mine->Nahoru : nullptr;
    RemoveFromStack();
    // Going upwards, each window saves a screen that already shows those below it again.
    while (above) {
        // A window that cannot save itself again leaves the stack, node and all.
        TNOkno* next = above->Nahoru;
        above->Item->Show();
        above = next;
    }
    if (Vlastnik) {
        Vlastnik->Aktualni = nullptr;
        if (HorniOkno && HorniOkno->Item->Vlastnik)
            HorniOkno->Item->Vlastnik->NastavAktualni(HorniOkno->Item, NormalSelect);
    }
}

void Okno::Nahoru()
{
    TMalyVyrez::Nahoru();
    // The top window has nothing over it and needs no redrawing.
    if (HorniOkno && HorniOkno->Item == this)
        return;
    MouseHidden hidden;
    // With A, B and C stacked upwards, raising A takes off C, B and A, shows B and C again, and
    // then Show puts A on top with a fresh image.
    Hide();
    Show();
}

} // namespace kib::zvonkar
