#include "app/exchange/register.h"

#include "app/exchange/plan/map_looks.h"
#include "app/exchange/plan/plan_reader.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/exchange/plan/table_import.h"
#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "app/exchange/xml/xml_saver.h"
#include "app/exchange/workbooks/excel_tools.h"
#include "app/exchange/xml/xsd_loader.h"
#include "app/geomtools/register.h"
#include "app/reports/register.h"
#include "app/shell/register.h"
#include "app/storage/register.h"
#include "geo/kavon/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterExchange()
{
    RegisterKavon();
    RegisterStorage();
    RegisterReports();
    RegisterShell();
    RegisterGeomTools();

    RegisterZarnoClasses<TXML_NodeElement, TXML_FileElement>();
    RegisterZarnoClasses<TXMLSaver, TXMLSave, TXMLLoader, TXMLLoad, TXSDLoad>();
    RegisterZarnoClasses<TLHC_XMLLoader, TEnsurePlan, TExportLHCtoXML>();
    RegisterMapLooks();
    RegisterWorkbookTools();
}

} // namespace kib
