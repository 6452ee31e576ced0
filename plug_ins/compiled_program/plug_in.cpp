/*
 * Exports RegisterPlugIn under an unmangled name, registering script before TRunCompiledProgram.
 */
#include "kernel/class_registry.h"
#include "plug_ins/compiled_program/run_compiled_program.h"
#include "script/register.h"

extern "C" void RegisterPlugIn()
{
    kib::RegisterScript();
    kib::RegisterZarnoClasses<kib::TRunCompiledProgram>();
}
