#pragma once

#include "kernel/tool.h"

namespace kib {

/// Makes one line of every two bare lines of the input that meet end to end where no third one does.
class TJoinSimpleLines : public TTool {
    KIB_CLASS(TJoinSimpleLines, TTool)
public:
    void DoIt() override;
};

} // namespace kib
