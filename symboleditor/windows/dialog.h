#pragma once

#include "symboleditor/windows/frames.h"
#include "symboleditor/windows/framed_window.h"

#include <string>
#include <variant>
#include <vector>

namespace kib::zvonkar {

enum : quint16 { bfNormal = 0, bfDefault = 1, bfLeftJust = 2, bfBroadcast = 4, bfGrabFocus = 8 };
enum : quint16 { cfOneBit = 0x0101, cfTwoBits = 0x0203, cfFourBits = 0x040F, cfEightBits = 0x08FF };
constexpr int VKrok = 16;

/// An item of a list of texts, with its hot key.
struct TSItem {
    std::string Value;
    char Zkratka = 0;
    TSItem* Next = nullptr;
};
TSItem* NewSItem(const std::string& str, char zkr, TSItem* aNext);

class TDialogTlacitko;

/// A window of controls, moved by its title and run modally: Tab and Shift+Tab walk the controls that
/// take the focus, Enter presses the default button, Esc cancels, and the arrows walk the buttons while
/// the default one is current.
class TDialog : public TvelkeOkno {
public:
    TDialog(const TRect& bounds, const std::string& aTitle);

    TDialogTlacitko* Default = nullptr;
    TDialogTlacitko* HDefault = nullptr;

    void ObsluhaUdalosti() override;
    void Prekresli() override;
    bool Valid(quint16 command) override;
    virtual const RBarva& GetPalette() { return *Barva; }
    void NastavDefault(TDialogTlacitko* p);

private:
    bool WalkTo(bool forward, bool buttonsOnly);
};

/// A push button of a dialog; the selected one is the default.
class TDialogTlacitko : public TTlacitko {
public:
    using TTlacitko::TTlacitko;
    void NastavStatus(quint16 stat, bool rozh) override;
    void Prekresli() override;
    void Vyber() override;
};

/// Text in a sunken field: lines end at character 13, and a line that starts with character 3 is centred.
class TStaticText : public TMalyVyrez {
public:
    TStaticText(const TRect& bounds, const std::string& aText);
    std::string Text;
    void ObsluhaUdalosti() override {}
    void Prekresli() override;
    virtual const RBarva& GetPalette() { return *Barva; }
    virtual void GetText(std::string& s);
};

/// The values of a parameterised text: numbers for %d, texts for %s.
using FormatParam = std::variant<qint32, std::string>;
/// The platform's formatted-string routine: %d and %s take the parameters in turn, %% is a percent sign.
std::string FormatStr(const std::string& format, const std::vector<FormatParam>& params);

/// A static text whose placeholders take the values of the record given last with `SetData`; the record
/// is read at every drawing, not copied.
class TParamText : public TStaticText {
public:
    TParamText(const TRect& bounds, const std::string& aText, int aParamCount);
    int ParamCount;
    const std::vector<FormatParam>* ParamList = nullptr;
    int DataSize() override { return 4 * ParamCount; }
    void GetText(std::string& s) override;
    /// Takes a std::vector<FormatParam>.
    void SetData(const void* rec) override;
};

/// The caption of a control: lit while the control has the focus, and its hot key or a click focuses it.
class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const std::string& aText, char zkr, int zar, TMalyVyrez* aLink);
    TMalyVyrez* Link;
    bool Light = false;
    char Zkratka;
    int Zarovnani;
    void Prekresli() override;
    const RBarva& GetPalette() override { return *Barva; }
    void ObsluhaUdalosti() override;
    void KresliText();

private:
    void FocusLink();
};

} // namespace kib::zvonkar
