#pragma once

#include "symboleditor/windows/view.h"

#include <string>

namespace kib::zvonkar {

enum : quint8 { sbVertical = 1, sbHandleKeyboard = 2 };

struct TBigPoint {
    qint32 x = 0;
    qint32 y = 0;
};

/// A scroll bar: a thumb between two arrow boxes of 10 pixels. It tells its owner of every new value with
/// the broadcast cmScrollBarChanged.
class TRolovatko : public TMalyVyrez {
public:
    TRolovatko(const TRect& r, quint8 jak);

    quint8 Smer;
    qint32 Min = 0;
    qint32 Max = 0;
    qint32 Hodnota = 0;
    qint32 DelkaRolovatka;
    qint32 Strana = 1;
    TRect Kluzak;
    char MinCh;
    char MaxCh;
    const RBarva* BarvaKluzaku;

    static constexpr int SirkaRolovatka = 10;

    virtual qint32 VratPozici(qint32 hodn);
    virtual qint32 Vrathodnotu(qint32 poz);

    void NastavHodnoty(qint32 aMin, qint32 aMax, qint32 stranka, qint32 poz);
    void NovaHodnota(qint32 val, bool skutecne);
    void PresunOkraje(int deltaX, int deltaY) override;
    void ZmenOkraje(TRect& okr, TPoint delta) override;
    void Prekresli() override;
    void NastavStatus(quint16 stat, bool rozh) override;
    void ObsluhaUdalosti() override;

    /// The correction that brings the thumb back between the arrow boxes; true when none is needed.
    bool KluzakOK(int& dX, int& dY) const;

private:
    bool Vertical() const { return Smer & sbVertical; }
    int BarStart() const { return Vertical() ? CeleOkno.A.Y : CeleOkno.A.X; }
    int BarEnd() const { return Vertical() ? CeleOkno.B.Y : CeleOkno.B.X; }
    int ThumbStart() const { return Vertical() ? Kluzak.A.Y : Kluzak.A.X; }
    void PlaceThumb(int start);
    void KresliKluzak(const TRect& old, bool guma);
    bool Popojed(int pixels);
    void SetFromThumb(bool always);
    void Announce();
};

/// The same bar with the value growing towards the low end.
class TRolovatkoNaruby : public TRolovatko {
public:
    using TRolovatko::TRolovatko;
    qint32 VratPozici(qint32 hodn) override;
    qint32 Vrathodnotu(qint32 poz) override;
};

/// A view whose two-dimensional position follows up to two scroll bars.
class TRolada : public TMalyVyrez {
public:
    TRolada(const TRect& r, TRolovatko* aVRol, TRolovatko* aHRol);

    TRolovatko* VRolovatko;
    TRolovatko* HRolovatko;
    TBigPoint Stranka;
    TBigPoint Pozice;

    void ObsluhaUdalosti() override;
    virtual void RolujNa(qint32 x, qint32 y);
    virtual void Roluj(bool aktivne);
};

/// A scroller in whole units of pixels: a move of less than a page scrolls the picture on the screen and
/// redraws only the uncovered strip.
class TBitovaRolada : public TRolada {
public:
    using TRolada::TRolada;

    TPoint Krok{1, 1};
    TPoint dKrok;

    void Roluj(bool aktivne) override;
    void ZmenOkraje(TRect& okr, TPoint delta) override;
    virtual void NastavHodnoty(TBigPoint aMin, TBigPoint aMax, TBigPoint stran, TBigPoint poz);
    /// Redraws the units x .. x + h - 1, y .. y + v - 1.
    virtual void Obnov(qint32 x, qint32 y, qint32 h, qint32 v);
    /// Fits the page to a new size; the concrete scroller knows how.
    virtual void UpravStranku() {}
};

/// A list of text lines with a focused one; choosing an item broadcasts cmListItemSelected.
class TProhlizecSeznamu : public TBitovaRolada {
public:
    TProhlizecSeznamu(const TRect& r, TRolovatko* aVRol);

    qint32 Focused = 0;
    int VKrok = 10;
    /// Above or below the list, every second auto-repeat moves the focus.
    static constexpr int MouseAutosToSkip = 2;
    int DelkaTextu;

    void Prekresli() override;
    void Obnov(qint32 x, qint32 y, qint32 h, qint32 v) override;
    void NastavStatus(quint16 stat, bool rozh) override;
    void ObsluhaUdalosti() override;
    virtual void FocusItem(qint32 item);
    /// The text of an item, given by the concrete list.
    virtual std::string GetText(qint32 item, int maxLen);
    virtual void VyberPolozku(qint32 pol);

protected:
    TRect LineRect(qint32 item) const;
    bool LineVisible(qint32 item) const;
    qint32 Last() const;
    void RozsvitPolozku(qint32 item);
    void Zhasnipolozku(qint32 item);
    void DrawLine(qint32 item, int background, int text);
};

} // namespace kib::zvonkar
