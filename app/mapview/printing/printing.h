#pragma once

#include "kernel/tool.h"

namespace kib {

class TDevice;
class TInterpret;
class TPrintDevice;
class TPrintDialogTool;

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

    /// Follows the job that the print server took, and tells how it ended; the progress window waits for that.
    void FollowHandedJob();

    Ref<TDevice> FBackupDevice;
    /// The dialog that stays as the window of the print's progress.
    Ref<TPrintDialogTool> FProgress;
    bool FDrawnWhole = true;
};

/// Prints into a job that a script opens, pages and closes itself, silently; Error tells how it went:
/// 1 the input is no interpret, 2 it has no device, 3 no job is open, 4 drawing failed, 5 preparing failed,
/// and after EndDoc 6: the job did not print (its file not written, or the print server refused, aborted, held
/// or stopped it, or no longer answers for it).
class TDynamicPrint : public TTool {
    KIB_CLASS(TDynamicPrint, TTool)

public:
    void DoIt() override;

    TInterpret* GetInterpret() const;
    void SetInterpret(TInterpret* interpret);
    /// Starts the printer's job; one that cannot start leaves `Error` 3.
    void BeginDoc(bool);
    /// Ends the job and, for a job on paper, waits until the print server has printed it or failed (a minute at
    /// most, while the program's events run): `Error` 0 for a job printed or still in the queue, 6 for one that
    /// did not print, 3 without a job.
    void EndDoc(bool);
    /// Starts a new sheet of the job: `Error` 3 without a job, 5 where the sheet cannot start.
    void NewPage(bool);

    bool FTiled = false;
    bool FFitToPage = false;

private:
    void PrintDesktop(TInterpret& interpret, TDevice& device);
};

} // namespace kib
