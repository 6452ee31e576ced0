#include "kernel/register.h"

#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/models/element_model.h"
#include "kernel/models/system_register.h"
#include "kernel/recursor.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"

namespace kib {

void RegisterKernel()
{
    RegisterZarnoClasses<TZarnoClass, TZarnoClasses, TZarnoClassProperty>();
    RegisterZarnoClasses<TElement, TNameElement, TOwnerElement, TEntity, TNameEntity, TOwnerEntity,
                         TEnvelopeEntity, TQuickEntity, TZarnoMessage, TStringEntity, TYouShallNotPass>();
    RegisterZarnoClasses<TTypeTestElement, TTypeElement, TBooleanElement, TCharElement, TByteElement,
                         TFloatElement, TDateTimeElement, TIntegerListElement, TStringElement,
                         TIntegerElement, TPointerElement, TStringListElement, TPathElement, TPropertyList>();
    RegisterZarnoClasses<TSystemRegister, TRegisterClassModel, TRegisterClassModels,
                         TRegisterPropertyModel>();
    RegisterZarnoClasses<TModelLink, TSourceModelLink, TDestinationModelLink, TPropertyModel,
                         TModelProperties, TElementModel, TToolModel>();
    RegisterZarnoClasses<TProgressMessage, TToolProperties, TTool, TResultTool, TBooleanTool, TTechnology,
                         TSeqTechnology, TSelectTechnology>();
    RegisterZarnoClasses<TObjectModel, TWorld, TRecursorWithTools>();
    RegisterZarnoClasses<TLoader, TLoad, TLoadZRNInfo, TZRNInfo, TSaver, TSave>();

    // No script creates these, but saved class models and technologies hold them.
    RegisterZarnoClasses<TModelItems, TTools>();
}

} // namespace kib
