#pragma once

#include "kernel/element.h"
#include "platform/core/machine.h"

namespace kib {

/// The state of memory when the element was made or last refreshed. Scripts expect 32-bit figures, so they
/// stop at 4 GB, and the "virtual" ones are those 4 GB less what the program uses.
class TMemoryElement : public TOwnerElement {
    KIB_CLASS(TMemoryElement, TOwnerElement)

public:
    void Create() override;
    void Refresh() { status_ = CurrentMemoryStatus(); }

private:
    MemoryStatus status_;
};

} // namespace kib
