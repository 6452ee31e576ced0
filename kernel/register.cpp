#include "kernel/register.h"

#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/files/file_elements.h"
#include "kernel/files/ini_file_element.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/message.h"
#include "kernel/models/element_model.h"
#include "kernel/models/system_register.h"
#include "kernel/recursor.h"
#include "kernel/sorting/sort_tools.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/technology.h"
#include "kernel/system/memory_element.h"
#include "kernel/system/time_elements.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"
#include "platform/core/prompt.h"

namespace kib {

void RegisterKernel()
{
    SetProtocolWriter(PostProtocolLine);
    SetStatusWriter([](const QString& text) {
        if (TTechnology* tool = MainTool())
            tool->SetPropertyStringByName("Text", text);
    });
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
    RegisterZarnoClasses<TFileElement, TDirectoryElement, TLogicalDriveElement, TLocalComputerElement,
                         TTextFileElement, TFileModel, TFilePathModel, TFileBasedEntity, TPascalUnitElement,
                         TPascalUnits, TIniFileElement>();
    RegisterZarnoClasses<TSortedEntity, TSortedByPropertyEntity, TSortElementsByString,
                         TSortElementsByInteger, TSortElementsBy2Integers, TSortElementsByFloat,
                         TSortElementsEx>();
    RegisterZarnoClasses<TTimeElement, TMemoryElement>();

    // No script creates these, but saved class models and technologies hold them.
    RegisterZarnoClasses<TModelItems, TTools>();
}

} // namespace kib
