// Script tools that ask the palette and the printer.

#include "app/scripttools/tool_library.h"

#include "draw/device/print_device.h"
#include "draw/geometry/coordinate.h"
#include "draw/geometry/palette.h"
#include "kernel/text/path_utils.h"
#include "platform/canvas/print_server.h"
#include "platform/core/scoped_value.h"

namespace kib::scripttools {
namespace {

/// With WinKavon the colour is the packed 15-bit word.
class TPaletteColorToRGB : public TResultTool {
    KIB_CLASS(TPaletteColorToRGB, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"aColor", "WinKavon"}; }
    void DoIt() override
    {
        FResult = QString::number(FWinKavon ? DejBarvickuKavonW(FaColor) : DejBarvicku(FaColor));
    }

private:
    int FaColor = 0;
    bool FWinKavon = false;
};

KIB_PUBLISH(TPaletteColorToRGB, "t_RynPro1")
{
    p.Field("aColor", &Self::FaColor);
    p.Field("WinKavon", &Self::FWinKavon);
}

/// Measures the printable part of the sheet, in metres, by a job that goes to a file and is abandoned.
class TPrinterInfo : public TTool {
    KIB_CLASS(TPrinterInfo, TTool)

public:
    QString NumberToPropertyName(int) override { return "Output"; }
    void DoIt() override
    {
        if (!GetOutput())
            SetOutput(New<T2DCoordinate>().Release());
        auto* size = As<T2DCoordinate>(GetOutput());
        if (!size)
            return;
        // A print server that does not answer would hold the script without end.
        if (PrintServerSilence())
            return;
        const ScopedValue target(Printer().FileName, GetAbsolutePath("0.prn"));
        // A job that cannot start measures nothing, and the tool reports no failure.
        try {
            const Owned<TPrintDevice> device = New<TPrintDevice>();
            size->SetCoord({device->GetRealWidth(), device->GetRealHeight()});
            // Without a canvas the device has found somebody else's job running.
            if (device->GetCanvas())
                Printer().Abort();
        } catch (const std::exception&) {
        }
    }
};

KIB_PUBLISH(TPrinterInfo, "t_RynPro1") {}

} // namespace

void RegisterDeviceTools()
{
    RegisterZarnoClasses<TPaletteColorToRGB, TPrinterInfo>();
}

} // namespace kib::scripttools
