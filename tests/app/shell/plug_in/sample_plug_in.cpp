/*
 * Registers TGreeting, whose DoIt leaves a fixed text in FResult, through RegisterPlugIn, whose C
 * linkage keeps its name unmangled for lookup.
 */
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/tool.h"

namespace kib {

class TGreeting : public TResultTool {
    KIB_CLASS(TGreeting, TResultTool)

public:
    void DoIt() override { FResult = "Lesu zdar"; }
};

KIB_PUBLISH(TGreeting, "sample_plug_in") {}

} // namespace kib

extern "C" void RegisterPlugIn()
{
    kib::RegisterZarnoClasses<kib::TGreeting>();
}
