#pragma once

#include "symboleditor/windows/view.h"

#include <QString>

#include <vector>

namespace kib::zvonkar {

class Okno;

/// An entry of the window stack: the windows that have saved the screen under themselves, newest on top.
struct TNOkno {
    Okno* Item = nullptr;
    TNOkno* Nahoru = nullptr;
    TNOkno* Dolu = nullptr;
};

// Where a saved image lies.
enum : quint8 { VideoM = 1, HeapM = 2, DiskM = 3, ExtMem = 4 };

/// The bookkeeping of the screen layer: the room for saved images beside the visible page, counted in
/// byte columns of eight pixels as the card's memory is (so that the same windows fit there), and the
/// folder of the temporary files of the others.
struct ScreenStore {
    /// Bytes still free for images beside the page; 24635 after the start of the graphics mode.
    int FreeVideo = 0;
    /// Folder for temporary image files, ending in a separator.
    QString CestaOken;
};
extern ScreenStore BlokVM;

/// Starts the graphics mode on the machine: empties the store and the window stack.
void Grafika();
void NastavPaletu();
void ResetViewPort();
void UlozViewPort();
void ObnovViewPort();
/// Ends the window stack when the program ends with windows still shown: their saved images are let go
/// and their temporary files deleted, as nothing will be put back.
void ForgetSavedScreens();
/// A 50 % dither of the colour over the rectangle (rows y1 .. y2 - 1); its phase carries between calls.
void Zavoj(int x1, int y1, int x2, int y2, int barva);
enum : int { rolNahoru = 1, rolDolu = 2, rolDoleva = 4, rolDoprava = 8 };
void Roluj(int x1, int y1, int x2, int y2, int smer, int posun);

/// A view that can save the screen under itself when it is shown and put it back when it is hidden, and
/// cast a shadow. Saving windows form the window stack; hiding one that lies under others takes those
/// off first and shows them again afterwards.
class Okno : public TMalyVyrez {
public:
    Okno(int x1, int y1, int x2, int y2);

    bool MaPolozku = false;
    int Velikost = 0;
    int Offset = 0;
    TRect AbsOkno; // x in byte columns, y in rows
    QString CestaOkna;
    TPoint Stin;
    bool Visible = false;
    bool JeStin = false;
    bool Zaznam = false;
    quint8 DruhZaznamu = 0;

    void Zaznamenat(bool rozh) { Zaznam = rozh; }
    void NastavStin(int h, int v);
    void Done() override;
    void Hide() override;
    void Show() override;
    void Nahoru() override;

    void ProvedZaznam();
    /// Lets the saved image go without putting it back.
    void ForgetImage();
    void VelikostOkna();
    void VyrobStin();

private:
    bool GetMemBP();
    void FreeMemBP();
    void SaveImage();
    void RestoreImage();
    void RemoveFromStack();

    std::vector<quint8> image_; // an image beside the page
};

} // namespace kib::zvonkar
