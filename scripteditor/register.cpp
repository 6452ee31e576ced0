/*
 * Calls RegisterScript first, then passes TExplorer to the class registry's RegisterZarnoClasses.
 */
#include "scripteditor/register.h"

#include "kernel/class_registry.h"
#include "script/register.h"
#include "scripteditor/browser/explorer.h"

namespace kib {

void RegisterExplorer()
{
    RegisterScript();
    RegisterZarnoClasses<TExplorer>();
}

} // namespace kib
