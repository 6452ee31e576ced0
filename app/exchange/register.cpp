/*
 * RegisterExchange enters the exchange classes in the class registry, after it has run the
 * registration of the modules that it builds on. It also hands the plan import two callbacks, one
 * that keeps a plan folder and one that releases it. Map looks, workbook tools and the XML
 * commands of the tool model have registration functions of their own, which are called in
 * between.
 */
#include "app/exchange/register.h"

#include "app/exchange/cad/block_export.h"
#include "app/exchange/cad/block_export_dialog.h"
#include "app/exchange/cad/dgn_import.h"
#include "app/exchange/cad/dxf_import.h"
#include "app/exchange/cad/shp_export.h"
#include "app/exchange/cad/temporary_text.h"
#include "app/exchange/cadastre/dgn_parcels.h"
#include "app/exchange/cadastre/vfk_import.h"
#include "app/exchange/cadastre/vgi_import.h"
#include "app/exchange/checks/plan_against_map.h"
#include "app/exchange/plan/ini_tools.h"
#include "app/exchange/plan/kib30_loader.h"
#include "app/exchange/plan/kzl_dialog.h"
#include "app/exchange/plan/kzl_insert.h"
#include "app/exchange/plan/map_looks.h"
#include "app/exchange/plan/plan_reader.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/exchange/plan/simple_dbf.h"
#include "app/exchange/plan/table_import.h"
#include "app/exchange/plan/voq_conversion.h"
#include "app/exchange/xml/element_tree_xml.h"
#include "app/exchange/xml/xml_document.h"
#include "app/exchange/xml/xml_loader.h"
#include "app/exchange/xml/xml_saver.h"
#include "app/exchange/workbooks/excel_tools.h"
#include "app/exchange/xml/xsd_loader.h"
#include "app/geomtools/register.h"
#include "app/import/plan_from_source.h"
#include "app/import/register.h"
#include "app/reports/register.h"
#include "app/shell/register.h"
#include "app/storage/register.h"
#include "geo/kavon/register.h"
#include "kernel/class_registry.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

namespace kib {

void RegisterExchange()
{
    // The other modules go first, so that what they register is in place before the exchange
    // classes are added.
    RegisterKavon();
    RegisterStorage();
    RegisterReports();
    RegisterImport();
    RegisterShell();
    RegisterGeomTools();
    GuardPlansOfProject();

    RegisterZarnoClasses<TXML_NodeElement, TXML_FileElement>();
    RegisterZarnoClasses<TXMLSaver, TXMLSave, TXMLLoader, TXMLLoad, TXSDLoad>();
    RegisterZarnoClasses<TLHC_XMLLoader, TEnsurePlan, TLackingPlanTables, TPlanImportDone, TExportLHCtoXML,
                         TInsertKZLToXML, TExportKZLDialog, TCHeck_VOQ_KIB>();
    // The import gets a plain yes or no from keep, while KeepPlanForImport may also throw; the
    // lambda turns a FileError into that answer. Release needs no such wrapping here and is passed
    // as it is.
    SetPlanImportKeeper({.keep =
                             [](const QString& planFolder) {
                                 try {
                                     return KeepPlanForImport(planFolder);
                                 } catch (const FileError& failure) {
                                     // The text is told here because the import receives nothing
                                     // but false and could not say what went wrong. Exceptions of
                                     // other kinds pass through to the caller.
                                     ShowMessage(failure.Text());
                                     return false;
                                 }
                             },
                         .release = ReleasePlanOfImport});
    RegisterMapLooks();
    // Brings in the cell writer, the cell reader and the typology list, which is why those three
    // are not named in the lists here.
    RegisterWorkbookTools();
    RegisterToolModelXmlCommands();
    RegisterZarnoClasses<TtmpText, TTMPTextInterpret, TDGNImport, TDxfImport, TSHPExportElement,
                         TExportSHPFile>();
    RegisterZarnoClasses<TCreateParcelModelFromDGN, TCreateParcelModelFromISKN, TCreateParcelModelFromDKM>();
    RegisterZarnoClasses<TExportLHCBasic, TExportLHCLines, TExportLHCLinesAndAreas, TExportLHCPoints,
                         TExportLHCTexts, TExportLHCDialog>();
    RegisterZarnoClasses<T_IniFile, T_IniWrite, T_IniRead, TDBFieldDefElementSimple, TSimpleDBFElement,
                         TKib30Loader, TConvertLesniCelek>();
}

} // namespace kib
