#pragma once

#include "symboleditor/windows/window.h"

#include <functional>

namespace kib::zvonkar {

enum : quint8 { phFocused = 0, phPreProcess = 1, phPostProcess = 2 };

/// A view that holds views: a dialog, a window, the application. It draws its subviews from the oldest
/// to the newest, which lies on top, and routes each event: keys and commands to the current subview
/// (with those that ask to see them before or after it), mouse events to the topmost subview under the
/// pointer, broadcasts to all.
class TSkupina : public Okno {
public:
    TSkupina(int x1, int y1, int x2, int y2);

    TMalyVyrez* Aktualni = nullptr;
    quint8 Phase = phFocused;
    TMalyVyrez* Posledni = nullptr;

    void Insert(TMalyVyrez* p);
    void Delete(TMalyVyrez* p);
    /// For each subview from the oldest; the action may end the subview it is given.
    void SKazdym(const std::function<void(TMalyVyrez*)>& akce);
    /// The first subview from the newest for which the test holds.
    TMalyVyrez* PrvniKtery(const std::function<bool(TMalyVyrez*)>& test);
    TMalyVyrez* FirstThat(const std::function<bool(TMalyVyrez*)>& test);
    void NastavAktualni(TMalyVyrez* p, SelectMode mode);
    /// Runs the view modally inside the group and answers the command that ended it.
    quint16 ProvedVyrez(TMalyVyrez* p);
    virtual void Store() {}

    void Done() override;
    void GetData(void* rec) override;
    quint16 GetHelpCtx() override;
    void Hide() override;
    /// Gaining or losing the focus passes it on to the current subview, so that a dialog's first control
    /// is drawn focused from the moment the dialog runs.
    void NastavStatus(quint16 stat, bool rozh) override;
    void ObsluhaUdalosti() override;
    void PresunOkraje(int deltaX, int deltaY) override;
    quint16 Proved() override;
    void SetData(const void* rec) override;
    void Show() override;
    bool Valid(quint16 command) override;
    void ZmenOkraje(TRect& okr, TPoint delta) override;

private:
    void DoHandleEvent(TMalyVyrez* p);
};

} // namespace kib::zvonkar
