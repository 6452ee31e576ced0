/*
 * Registers the classes for GPS, serial port, tablet and transfer in one call, which first runs
 * RegisterEditors, so that the editors' classes are there before them and the caller need not
 * register those separately.
 */
#include "app/capture/register.h"

#include "app/capture/gps/gps_manager.h"
#include "app/capture/serial/serial_port.h"
#include "app/capture/tablet/tablet.h"
#include "app/capture/tablet/tablet_manager.h"
#include "app/capture/transfer/solvika_transfer_form.h"
#include "app/capture/transfer/transfer_records.h"
#include "app/editors/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterCapture()
{
    RegisterEditors();
    RegisterZarnoClasses<TGPSManagerFrame, TGPSTool, TSerialPort, TTablet, TTransferChunkElement, TTransferElement,
                         TSolvika_MapRegElement, TSolvikaTransfer, TTabletManagerFrame>();
}

} // namespace kib
