#pragma once

#include "kernel/tool.h"

namespace kib {

/// Makes the interpretation script that knows every class of the map. The caller takes the output over.
class TUniversalKavonScriptCreator : public TTool {
    KIB_CLASS(TUniversalKavonScriptCreator, TTool)
public:
    void DoIt() override;

    bool FNoRect = false;
};

} // namespace kib
