/*
 * Makes the interprets, their script entries and the interpretation tables known to the class
 * registry in one call, after it has run the registration of the script and device modules that it
 * builds on.
 */
#include "draw/interpret/register.h"

#include "draw/device/register.h"
#include "draw/interpret/general_interprets.h"
#include "draw/interpret/interpret_models.h"
#include "draw/interpret/interpret_tables.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "script/register.h"

namespace kib {

void RegisterInterpret()
{
    RegisterScript();
    RegisterDevice();
    RegisterZarnoClasses<TInterpret, TISInstance, TISInstances, TISClass, TInterpretScript, TPropertyModel,
                         TInterpretModel, TInterpretModelEntity, TInterpretNodeEntity, TInterpretNode,
                         TITItem, TSimpleInterpretTable, TInterpretTable, TGeneralInterpret, TInterpretLayer,
                         TInterpretContainer, TUniversalInterpret>();
}

} // namespace kib
