#pragma once

#include "kernel/tool.h"

namespace kib {

class TDevice;
class TInterpret;
class TPrintDevice;

/// Prints what an interpret draws, on a print job of its own: a desktop through the print dialog on as many
/// sheets as it needs, a multi-page desktop one page a sheet, anything else as the screen shows it.
class TPrint : public TTool {
    KIB_CLASS(TPrint, TTool)

public:
    void DoIt() override;

    TInterpret* GetInterpret() const;
    TDevice* GetBackupDevice() const { return FBackupDevice; }

    /// When set, the job goes to this file as PDF.
    QString FFileName;
    /// The dialog of a desktop is not shown.
    bool FSilentMode = false;
    QString FTitle;

protected:
    virtual void PrintDesktop();
    virtual void PrintMultiPageDesktop();

private:
    /// Whether all was drawn, neither broken off nor given up by the planner.
    bool DrawOn(TDevice& device);

    Ref<TDevice> FBackupDevice;
    bool FDrawnWhole = true;
};

/// Prints into a job that a script opens, pages and closes itself, silently; Error tells how it went:
/// 1 the input is no interpret, 2 it has no device, 3 no job is open, 4 drawing failed, 5 preparing failed.
class TDynamicPrint : public TTool {
    KIB_CLASS(TDynamicPrint, TTool)

public:
    void DoIt() override;

    TInterpret* GetInterpret() const;
    void SetInterpret(TInterpret* interpret);
    /// Starts the printer's job; one that cannot start leaves `Error` 3.
    void BeginDoc(bool);

    bool FTiled = false;
    bool FFitToPage = false;

private:
    void PrintDesktop(TInterpret& interpret, TDevice& device);
};

} // namespace kib
