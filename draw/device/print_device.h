#pragma once

#include "draw/device/canvas_device.h"
#include "platform/canvas/printer.h"

namespace kib {

/// Draws on the sheet of `Printer()`. Its print job starts with it and ends with it, unless the caller runs
/// the job.
class TPrintDevice : public TCanvasDevice {
    KIB_CLASS(TPrintDevice, TCanvasDevice)

public:
    /// The job is named after the program.
    TPrintDevice();
    TPrintDevice(QString title, bool externalPrint);

    static Owned<TPrintDevice> CreateTitle(const QString& title) { return New<TPrintDevice>(title, false); }
    /// Draws into a job that the caller starts, pages and ends.
    static Owned<TPrintDevice> CreateExternalPrint() { return New<TPrintDevice>(QString(), true); }

    void Create() override;

    TPrinterOrientation GetOrientation() const { return Printer().Orientation(); }
    void SetCaption(const QString& caption) override { Printer().Title = caption; }
    /// Starts a job into that file, whatever file the printer is set to.
    void BeginDocToFile(const QString& fileName);

    /// A sheet is never cleared.
    void Reset() override {}
    void MoveToDevice(int x, int y) override;
    void LineToDevice(int x, int y) override;
    void StretchDrawDevice(int x, int y, int width, int height, const QRect& source,
                           const QImage& image) override;

    /// A coloured line as a filled quadrilateral of the pen's width. It leaves pen and brush solid, and the
    /// brush in the pen's colour. Black and white lines are drawn with the pen.
    void ThickLine(TPoint from, TPoint to);

    /// Whether all lines are drawn by ThickLine, for printers that render coloured strokes badly.
    bool FRasterizeLinesByZarno = false;
    bool FExternalPrint = false;

protected:
    void Destroy() override;
    void DrawSegment(TPoint from, TPoint to) override;

private:
    QString title_;
};

} // namespace kib
