#pragma once

#include "symboleditor/windows/dialog.h"

namespace kib::zvonkar {

enum : quint16 {
    mfUpozorneni = 0,
    mfChyba = 1,
    mfInformace = 2,
    mfPotvrzeni = 3,
    mfAnoButton = 0x100,
    mfNeButton = 0x200,
    mfOKButton = 0x400,
    mfZrusitButton = 0x800,
    mfAnoNe = 0x300,
    mfAnoNeZrusit = 0xB00,
    mfBudizZrusit = 0xC00,
};

/// A modal message with up to four answer buttons, in the middle of the screen; answers the command of
/// the button pressed. `msg` is in Kamenický bytes, with the placeholders of `FormatStr`.
quint16 SpravnaKrabice(const std::string& msg, const std::vector<FormatParam>& params, quint16 aOptions);
quint16 SpravnaKrabiceR(const TRect& r, const std::string& msg, const std::vector<FormatParam>& params,
    quint16 aOptions);

/// The message box as it is built, before it runs: for those who show it in their own way.
TDialog* MakeMessageBox(const TRect& r, const std::string& msg, const std::vector<FormatParam>& params,
    quint16 aOptions);

} // namespace kib::zvonkar
