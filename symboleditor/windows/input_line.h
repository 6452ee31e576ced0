#pragma once

#include "symboleditor/windows/view.h"

#include <memory>
#include <string>

namespace kib::zvonkar {

class TValidator;

/// The one-line text field of dialogs: a window of its text that scrolls sideways, a selection, insert
/// and overwrite modes, and a validator that may refuse a keystroke and checks the finished value when
/// the dialog closes. Its record is a length-prefixed string of `MaxLen` + 1 bytes, or what the
/// validator's transfer makes of the text.
class TInputLine : public TMalyVyrez {
public:
    TInputLine(const TRect& bounds, int aMaxLen);
    ~TInputLine() override;

    std::string Data;
    int MaxLen;
    int CurPos = 0;
    int FirstPos = 0;
    int SelStart = 0;
    int SelEnd = 0;
    TValidator* Validator = nullptr;
    std::string VidText;
    int SirkaZnaku;
    int PravyDoraz;
    int PocetZnaku;

    void Done() override;
    int DataSize() override;
    void GetData(void* rec) override;
    void NastavStatus(quint16 stat, bool rozh) override;
    void ObsluhaUdalosti() override;
    void Prekresli() override;
    void SetData(const void* rec) override;
    bool Valid(quint16 command) override;
    virtual const RBarva& GetPalette() { return *Barva; }

    void ObnovObsah();
    void PisKursor(int barva);
    void SelectAll(bool enable);
    /// The line owns the validator from then on; null removes it.
    void SetValidator(TValidator* aValid);
    bool CanScroll(int delta) const;

private:
    struct State {
        std::string data;
        int curPos, firstPos, selStart, selEnd;
        bool wasAppending;
    };

    int Length() const { return static_cast<int>(Data.size()); }
    int MouseDelta(int x) const;
    int MousePos(int x) const;
    void HandleMouse();
    void HandleKey();
    void DeleteSelect();
    bool CheckValid(bool noAutoFill);
    void RestoreState();

    State saved_{};
    bool refused_ = false;
};

} // namespace kib::zvonkar
