/*
 * Fills the class registry in one call, the kernel's classes first, so that tools and commands
 * named in a script can be looked up.
 */
#include "script/register.h"

#include "kernel/class_registry.h"
#include "kernel/register.h"
#include "script/selectors.h"
#include "script/tools/element_tools.h"
#include "script/tools/script_runners.h"

namespace kib {

void RegisterScript()
{
    RegisterKernel();
    RegisterZarnoClasses<TCommandLine, TForEachDoScript, TScriptTool, TCustomRecursor, TAllSelector,
                         TFirstSelector, TLevelSelector, TAbsFirstSelector>();
    RegisterElementTools();
}

} // namespace kib
