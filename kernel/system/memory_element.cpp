#include "kernel/system/memory_element.h"

#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

constexpr qint64 kAddressSpace = 0xFFFFFFFF;

qint64 PercentInUse(const MemoryStatus& status)
{
    return status.totalPhysical == 0 ? 0 : 100 - status.availablePhysical * 100 / status.totalPhysical;
}

} // namespace

KIB_PUBLISH(TMemoryElement, "e_Memory")
{
    const auto figure = [&p](const char* name, qint64 (*read)(const MemoryStatus&)) {
        p.Computed(name, [read](TMemoryElement& memory) {
            return static_cast<quint32>(std::clamp<qint64>(read(memory.status_), 0, kAddressSpace));
        });
    };

    figure("MemoryLoad", PercentInUse);
    figure("TotalPhys", [](const MemoryStatus& s) { return s.totalPhysical; });
    figure("AvailPhys", [](const MemoryStatus& s) { return s.availablePhysical; });
    figure("TotalPageFile", [](const MemoryStatus& s) { return s.totalPhysical + s.totalSwap; });
    figure("AvailPageFile", [](const MemoryStatus& s) { return s.availablePhysical + s.availableSwap; });
    figure("TotalVirtual", [](const MemoryStatus&) { return kAddressSpace; });
    figure("AvailVirtual", [](const MemoryStatus& s) { return kAddressSpace - s.usedByProgram; });
    p.Alias("AvailMemory", "AvailVirtual");
    figure("AlocatedMemory", [](const MemoryStatus& s) { return s.usedByProgram; });
    p.Method("Refresh", &TMemoryElement::Refresh);
}

void TMemoryElement::Create()
{
    Inherited::Create();
    SetName("Memory status");
    Refresh();
}

} // namespace kib
