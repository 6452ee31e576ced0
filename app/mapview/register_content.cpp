/*
 * Registers the classes of the map content by naming them as template arguments of
 * RegisterZarnoClasses. RegisterMapContent is the one function here that other files can call; the
 * helpers sit in the unnamed namespace and split the lists by subject. Control runs from two geo
 * registrations through elements, interprets, thematic maps and manager frames to the sheet
 * systems and the layout. The functions keep no state of their own, and a class can be listed only
 * if a header included here declares it.
 */
#include "app/mapview/register_content.h"

#include "app/mapview/elements/annotations.h"
#include "app/mapview/elements/forest_areas.h"
#include "app/mapview/elements/polyline_device.h"
#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/layout/layout_interprets.h"
#include "app/mapview/layout/text_block.h"
#include "app/mapview/layout/sheet_commands.h"
#include "app/mapview/layout/sheet_generation.h"
#include "app/mapview/layout/tile_template.h"
#include "app/mapview/printing/printing.h"
#include "app/mapview/viewer/form_tool_manager.h"
#include "app/mapview/interprets/label_interprets.h"
#include "app/mapview/interprets/note_interprets.h"
#include "app/mapview/interprets/shape_interprets.h"
#include "app/mapview/interprets/stratum_interpret.h"
#include "app/mapview/manager/layer_list.h"
#include "app/mapview/manager/map_manager.h"
#include "app/mapview/manager/maps_dialog.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "app/mapview/sheets/guide.h"
#include "app/mapview/sheets/sheet_frames.h"
#include "app/mapview/sheets/zm_sheets.h"
#include "app/mapview/themes/thematic_maps.h"
#include "geo/kavon/register.h"
#include "geo/network/register.h"
#include "kernel/class_registry.h"

namespace kib {
namespace {

// Several elements listed here have their interpret in RegisterInterprets, such as Tgis_LT with
// Tgis_LTInterpret or TTEZPlocha with TTezPlochaInterpret. A new pair of that kind needs an entry
// in both functions.
void RegisterElements()
{
    RegisterZarnoClasses<Tgis_UserAreaElement, TTEZPlocha, TTEZBod, TSRFPlocha, TSRFBod, Tgis_LT>();
    RegisterZarnoClasses<TSystemTextStyle, TParagraphStyle, TFormatedText, TVariableText, TParagraph,
                         TFormatedTextBlock, TPlainTextBlock>();
    RegisterZarnoClasses<TGeometryAnnotationCollection, TGeometryAnnotation, TGeometryTextAnnotation,
                         TAnnotationAbscissa, TAnnotationLostAnchor, TLinkTextElement>();
    RegisterZarnoClasses<Tgis_Note, Tgis_PointElement, TZarno_BMSymbol, TZarno_SymbolZ, TPolyLine_Device>();
}

void RegisterInterprets()
{
    RegisterZarnoClasses<TUniversalKavonScriptCreator, TGeometryAreaElementInterpret>();
    RegisterZarnoClasses<Tgis_ForestUnitInterpret, Tgis_LSInterpret, Tgis_OddeleniInterpret,
                         Tgis_PorostInterpret, Tgis_PorostniSkupinaInterpret, Tgis_UserAreaElementInterpret,
                         TTezPlochaInterpret, TSRFPlochaInterpret, Tgis_LTInterpret, Tpil_VSInterpret>();
    RegisterZarnoClasses<Tgis_KatastralElementInterpret, Tgis_KatastrInterpret, Tgis_SkupinaParcelInterpret,
                         Tgis_ParcelaInterpret, Tgis_ParcelaCastInterpret>();
    RegisterZarnoClasses<TPolyLineElementInterpret, TAreaElementInterpret, TAreaAsLineInterpret,
                         TAreaElementInterpretX, TNodeInterpret, TNodeInterpretEx, TNodeInterpretAnal>();
    RegisterZarnoClasses<TGeneralTextInterpret, TGeneralFormatedTextBlockInterpret,
                         TGeometryTextAnnotationInterpret, TGis_NoteInterpret, TGis_NoteInterpret_Selected>();
}

void RegisterSheetSystems()
{
    RegisterZarnoClasses<TSpaces, TSpaceMatrix, TSpaceTree, TMapSpace, TSMO_2, TSMO_5, TSMO_10, TSMO_25, TSMO_50,
                         TSMO>();
    RegisterZarnoClasses<TUserMapSpace, TZMSpace, TZTM_5, TZTM_10, TZTM_25, TZTM_50, TZTM_100, TZTM>();
    // Sheet classes share a list with their interpret: TMaps_SK, its TMap_SK squares and
    // TInterpretMap_SK stand together. The TRectEntity groups that TMaps_SK creates while it is
    // filled are not in these lists.
    RegisterZarnoClasses<TMapsZM, TInterpretZM, TMap_SK, TMaps_SK, TInterpretMap_SK>();
    RegisterZarnoClasses<TUserMapSpaces, TVectors, TGuidePage_2, TGuidePage_5, TGuidePage_10, TGuidePage_25,
                         TGuidePage_50, TGuide>();
    RegisterZarnoClasses<TMapSpacesFrame, TSpaceGridFrame>();
}

void RegisterLayout()
{
    RegisterZarnoClasses<TDesktop, TMapSheetTemplate, TmapSheet, TMapSheets, TDeskTopFile, TMultiPageDesktop,
                         TViewProjection, TView, TKavonView, TCross, TLines, TTextBlock, TGeometryElementTable>();
    // A list may mix kinds of classes: TDynamicPrint derives from TTool and still stands among
    // interprets. The grouping is for the reader alone.
    RegisterZarnoClasses<TDesktopInterpret, TViewInterpret, TTextInterpret, TTextBlockInterpret,
                         TDrawRectInterpret, TFileInterpret, TBMPFileInterpret, TSelectedElementInterpret,
                         TSMO_Interpret, TInterpretKrizku, TLinesInterpret, TTileTemplate, TDynamicPrint>();
    RegisterZarnoClasses<TInteractiveTool, TFormToolManager, TViewer>();
    RegisterZarnoClasses<TMSTemplateGenerator, TMapSheetFiller, TMapCreator, TMSCInterpret, TVarTextDialog,
                         TD_TxtBlkTool>();
    // A plain call and not a class list, so adding a class above does not extend it. It runs after
    // TViewer has been listed.
    RegisterViewerCommand();
}

} // namespace

void RegisterMapContent()
{
    // The two geo registrations come before every list of this file, so their classes are in place
    // when the map's own are added. Keep new map classes below them.
    RegisterKavon();
    RegisterAmvik();
    RegisterElements();
    RegisterInterprets();
    RegisterZarnoClasses<TThematicMapEntity, TThematicMaps, TThematicMap, TThematicLayer, TThematicConnection,
                         TMapProfile>();
    RegisterZarnoClasses<TMapManagerFrame, TThematicMapsEditor, TThematicMaps_Editor>();
    RegisterSheetSystems();
    RegisterLayout();
}

} // namespace kib
