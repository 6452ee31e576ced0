#pragma once

#include "symboleditor/windows/program.h"

#include <string>
#include <vector>

namespace kib::zvonkar {

class TZnakovaSada;

/// The editor: its menus, and the commands that open, create, save and close sets.
class TZvonkarProg : public TAplikace {
public:
    void InitMenuBar() override;
    /// Quitting, opening, saving, the clipboard, the character editor and the set of the top editor.
    void InitSpeedBar() override;
    void OutOfMemory() override;
    void ObsluhaUdalosti() override;
    void Done() override;

    void Otevri(const std::string& jmeno);
    void NovaSada();
    /// The file dialog; "Přemístit" puts the file into the current set's window.
    void OtevriSadu();
    /// False when a set refused to close.
    bool ZavriVsechnySady();

private:
    std::vector<TZnakovaSada*> OtevreneSady();
    TSpeedBar speedBar_;
};

} // namespace kib::zvonkar
