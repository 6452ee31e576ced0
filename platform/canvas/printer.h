#pragma once

#include "platform/canvas/canvas.h"
#include "platform/core/safe_file.h"

#include <QPageLayout>
#include <QPrinter>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kib {

enum class TPrinterOrientation { poPortrait, poLandscape };

/// What the user chooses in the printer set-up dialog.
struct PrinterSelection {
    QString name;
    QString outputFile; ///< For "print to file".
    QPageLayout layout;
    int resolution = 0;
    int copies = 1;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

/// A printer, or a PDF file in its place, and the job that runs on it.
class TPrinter {
public:
    TPrinter();

    QString Title;
    /// When set, jobs go to this file as PDF. It is replaced only by a job that ends well.
    QString FileName;

    /// Covers the printable part of the sheet. It draws only while a job runs.
    TCanvas& Canvas() { return canvas_; }

    bool Printing() const { return pageNumber_ > 0; }
    /// From 1 while a job runs.
    int PageNumber() const { return pageNumber_; }

    /// Throws, and leaves `Printing` false, without a printer that the print server knows or with a file
    /// that cannot be written.
    void BeginDoc();
    void NewPage();
    /// Throws if the job could not be completed: its file not written, or the print server did not take it or
    /// holds it in a stopped queue.
    void EndDoc();
    void Abort();
    /// Whether the last job ended on its printer or in its file. False while one runs.
    bool Delivered() const { return delivered_; }
    /// The print server's number of the last job that it took from this printer, or 0: none was taken, or the
    /// server does not tell.
    int HandedJob() const { return handedJob_; }
    /// The printer of that job.
    const QString& HandedJobPrinter() const { return jobPrinter_; }
    /// The hold rule of that printer's queue, by which the job waits there, or empty: it was let go to print.
    const QString& HandedJobRule() const { return handedJobRule_; }

    QStringList Printers() const;
    /// Whether a job without a file of its own has nowhere to go: no file is chosen, and no printer. A printer
    /// that was chosen and that the print server no longer knows is no such case: a job on it fails, and says so.
    bool NoPrinter() const;
    /// -1 when no printer is chosen.
    int GetPrinterIndex() const;
    void SetPrinterIndex(int index);
    TPrinterOrientation Orientation() const;

    const PrinterSelection& GetPrinter() const { return selection_; }
    /// Holds from the next job on.
    void SetPrinter(const PrinterSelection& selection);

private:
    bool CloseJob();
    /// Whether anything was drawn in the job: the print server is handed a job on paper only then.
    bool Drawn() const { return canvas_.Changes() != changesAtBegin_; }
    /// Cancels the job on paper that has just been given up, and keeps it for `CancelLeftover` all the same.
    void CancelJob();
    /// Keeps the job that has ended as not printed for `CancelLeftover`: the server may hold it.
    void LeaveJob();
    /// Cancels a job that was told as not printed and that the print server may still hold, once it answers.
    void CancelLeftover();

    /// Made anew after a print into a file that a failed write broke off: Qt's writer writes nothing more then.
    /// The canvas keeps drawing on it, since a new one takes the old one's place.
    std::optional<QPrinter> printer_;
    TCanvas canvas_{*printer_};
    PrinterSelection selection_;
    QString targetFile_;
    /// The new file beside `targetFile_` that a print into a file is drawn into, held while it is drawn.
    std::optional<FileAside> aside_;
    QString jobPrinter_;
    QString jobServer_; ///< The print server of a job on paper.
    QString jobMark_;   ///< The mark by which the program knows that job at the server.
    int pageNumber_ = 0;
    quint64 changesAtBegin_ = 0;
    bool delivered_ = false;
    int handedJob_ = 0;
    QString handedJobRule_;
    /// Jobs on paper told as not printed, which the print server may hold since it was not told to cancel them.
    struct Leftover {
        QString server;
        QString printer;
        QString mark;
    };
    std::vector<Leftover> leftovers_;
};

/// How a job that the print server took ended, as far as the program followed it.
struct JobEnd {
    enum Outcome {
        Printed,    ///< done with, on paper
        Failed,     ///< aborted, cancelled, held, waiting in a stopped queue, or of a server that no longer answers
        StillGoing, ///< still waiting or printing when the following ended
    };
    Outcome outcome = Printed;
    /// Why it did not print, or that it is still in the queue; empty for a job printed.
    QString told;
};

/// How long a job that the print server took is followed: a minute.
constexpr std::chrono::seconds kFollowSpan{60};

/// Follows a job that the print server took, asking the server every second, without holding the program up, and
/// calls `ended` once the job has printed or failed, or once `span` is over.
void FollowJob(const QString& printer, int job, std::function<void(const JobEnd&)> ended,
               std::chrono::seconds span = kFollowSpan);
/// The same, for a caller that needs the end before it goes on: waits for it while the program's events run.
/// When `stop` answers true (the user's break) the wait ends at once, with the job told as still in the
/// queue.
JobEnd AwaitJob(const QString& printer, int job, std::chrono::seconds span = kFollowSpan,
                const std::function<bool()>& stop = {});

/// The printer that maps are printed on. Made on first use, which asks the print server for its printers.
TPrinter& Printer();
/// Whether a job runs on `Printer()`, which is not made for the answer: a print server that does not answer
/// would hold its making for minutes.
bool PrintJobRuns();

/// The printer for the set-up dialog (QPrintDialog, QPageSetupDialog) to edit.
QPrinter& SetupDialogPrinter();
PrinterSelection GetPrintersPrinter();
/// Makes `Printer()` follow what was chosen in the set-up dialog.
void SetPrinterByPrinters();

} // namespace kib
