/*
 * Runs scripts as tools: TForEachDoScript repeats its own script with each element of an entity as
 * the input, and TScriptTool runs a named file.
 */
#include "script/tools/script_runners.h"

#include "kernel/reflection/publisher.h"
#include "script/expression/variables.h"

namespace kib {

KIB_PUBLISH(TForEachDoScript, "T_CommandLine")
{
    p.Command("NextAutoVar", &Self::SetNextAutoVar);
}

void TForEachDoScript::DoIt()
{
    // The script may free this tool. The Ref is then null, and the remaining elements are passed
    // over without touching it.
    const Ref<TForEachDoScript> self = this;
    const auto* entity = As<TEntity>(GetInput());
    if (!entity)
        return;
    entity->ForEach([&](TElement& element) {
        if (self) {
            SetInput(&element);
            Inherited::DoIt();
        }
    });
}

QString TForEachDoScript::NumberToPropertyName(int number)
{
    // Numbers 0 and 1 give the listed names, any other NextAutoVar.
    return QStringList{"ActualDirectory", "FileName"}.value(number, "NextAutoVar");
}

void TForEachDoScript::SetNextAutoVar(TElement* element)
{
    if (element)
        ryn::DeclareVariable(*GetVars(), element->GetName(), {_Pointer, &element->Class()})
            .SetAsPointer(element);
}

KIB_PUBLISH(TScriptTool, "T_ScriptTool")
{
    p.Field("Script", &Self::FScript);
}

void TScriptTool::DoIt()
{
    Inherited::DoIt();
    if (!FScript.isEmpty())
        RunScriptFile(FScript);
}

} // namespace kib
