#pragma once

#include "symboleditor/windows/group.h"

#include <string>

namespace kib::zvonkar {

class TIkona;
class TPanelRam;
class TTitul;

enum : quint8 { wfMove = 1, wfZoomOut = 2, wfClose = 4, wfZoomIn = 8 };

/// A framed window with a title bar and a close icon; a resizable one also has the enlarge and reduce
/// icons and a frame whose edges and corners resize it.
class TvelkeOkno : public TSkupina {
public:
    /// A resizable window.
    static TvelkeOkno* VelkyInit(int x1, int y1, int x2, int y2, const std::string& titl, int cis);
    /// A window that can only be moved.
    static TvelkeOkno* StredniInit(int x1, int y1, int x2, int y2, const std::string& titl, int cis);

    TvelkeOkno(int x1, int y1, int x2, int y2, const std::string& titl, bool resizable);

    quint8 Flags = 0;
    quint8 Cislo = 0;
    TTitul* Titul = nullptr;
    TRect ZoomRect;
    TRect Desktop;
    TPanelRam* Ram = nullptr;
    TIkona* Zhasinac = nullptr;
    TIkona* Zvetsovac = nullptr;
    TIkona* Zmensovac = nullptr;

    /// Frees the window when it is valid for closing; the caller must not touch it afterwards.
    virtual void Close();
    virtual void NastavCerepeticky(const std::string& titl, int cis);
    virtual void ZoomIn();
    virtual void ZoomOut();

    bool JeNahore() const;
    void PresunOkno(quint16 cim);
    void ReSizeOkno(quint16 cim, int podminky);

    void PresunOkraje(int deltaX, int deltaY) override;
    void ZmenOkraje(TRect& okr, TPoint delta) override;
    void VratLimits(TRect& limits) override;
    void VratMinSize(TPoint& minSize) override;
    void VratMaxSize(TPoint& maxSize) override;

private:
    void ApplyBounds(const TRect& target);
};

/// The rubber-band rectangle that follows the mouse while a window is moved or resized, drawn by
/// exclusive-or so that drawing it twice leaves the screen as it was.
struct TMenic : TRect {
    bool Sviti = false;

    static constexpr int BarvaMenice = 10;
    void NastavNezbytnosti();
    void ZrusZbytnosti();
    void Show();
    bool MouseEvent(TMalyVyrez& view);
    void Presouvej(TMalyVyrez& view, quint16 cim, const TRect& limits, TPoint& delta);
    void Zmenvelikost(TMalyVyrez& view, quint16 cim, const TRect& limits, TPoint minSize, TPoint maxSize,
        TPoint& deltaLo, TPoint& deltaHi, int options);
};

} // namespace kib::zvonkar
