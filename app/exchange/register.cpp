#include "app/exchange/register.h"

#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "app/exchange/xml/xml_saver.h"
#include "app/exchange/xml/xsd_loader.h"
#include "kernel/class_registry.h"
#include "kernel/register.h"

namespace kib {

void RegisterExchange()
{
    RegisterKernel();
    RegisterZarnoClasses<TXML_NodeElement, TXML_FileElement>();
    RegisterZarnoClasses<TXMLSaver, TXMLSave, TXMLLoader, TXMLLoad, TXSDLoad>();
}

} // namespace kib
