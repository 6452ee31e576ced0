#pragma once

#include "platform/canvas/canvas.h"

#include <QPageLayout>
#include <QPrinter>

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

    QPrinter printer_;
    TCanvas canvas_{printer_};
    PrinterSelection selection_;
    QString targetFile_;
    QString jobPrinter_;
    qint64 jobStart_ = 0; ///< When the job began, in seconds since the epoch.
    int pageNumber_ = 0;
    bool delivered_ = false;
};

/// The printer that maps are printed on.
TPrinter& Printer();

/// The printer for the set-up dialog (QPrintDialog, QPageSetupDialog) to edit.
QPrinter& SetupDialogPrinter();
PrinterSelection GetPrintersPrinter();
/// Makes `Printer()` follow what was chosen in the set-up dialog.
void SetPrinterByPrinters();

} // namespace kib
