/*
 * Enters the geometry tool classes in the class registry, all from one call to RegisterGeomTools.
 * That function first runs three other registration functions, then hands its own classes to
 * RegisterZarnoClasses as template arguments, in small groups. Two helpers in the unnamed
 * namespace take the checks and the model builders and can be reached only through it. Nothing is
 * returned or kept here; the effect lies wholly in the registry. A template argument must be a
 * declared type, so a new class needs both a place in a list and an include of the header that
 * declares it.
 */
#include "app/geomtools/register.h"

#include "app/geomtools/areas/area_layer_tools.h"
#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/areas/geometry_union.h"
#include "app/geomtools/areas/layer_reconstruction.h"
#include "app/geomtools/areas/overlay.h"
#include "app/geomtools/batch/script_helpers.h"
#include "app/geomtools/checks/approach_checks.h"
#include "app/geomtools/checks/check_tool.h"
#include "app/geomtools/checks/consistency_checks.h"
#include "app/geomtools/checks/error_layer.h"
#include "app/geomtools/checks/geometry_checks.h"
#include "app/geomtools/checks/kind_check.h"
#include "app/geomtools/checks/overlay_checks.h"
#include "app/geomtools/checks/parcel_duplication.h"
#include "app/geomtools/checks/property_checks.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/parcels/area_balancing.h"
#include "app/geomtools/parcels/colour_cleanup.h"
#include "app/geomtools/parcels/connection_checks.h"
#include "app/geomtools/parcels/group_geometry.h"
#include "app/geomtools/parcels/groups_from_parcels.h"
#include "app/geomtools/parcels/model_housekeeping.h"
#include "app/geomtools/parcels/model_join.h"
#include "app/geomtools/parcels/model_upgrade.h"
#include "app/geomtools/parcels/forest_table_sync.h"
#include "app/geomtools/parcels/owner_table_sync.h"
#include "app/geomtools/parcels/parcel_list.h"
#include "app/geomtools/parcels/parcel_table_sync.h"
#include "app/geomtools/parcels/parcel_search.h"
#include "app/geomtools/parcels/result_lists.h"
#include "app/geomtools/compare/model_comparison.h"
#include "app/geomtools/cleaning/duplicates.h"
#include "app/geomtools/labels/annotation_creator.h"
#include "app/geomtools/labels/annotation_texts.h"
#include "app/geomtools/lines/line_selection.h"
#include "app/geomtools/lines/line_transfer.h"
#include "app/geomtools/labels/division_lines.h"
#include "app/geomtools/labels/symbol_conversion.h"
#include "app/geomtools/models/area_balancing.h"
#include "app/geomtools/models/boundary_joining.h"
#include "app/geomtools/models/condition_filter.h"
#include "app/geomtools/models/division_borders.h"
#include "app/geomtools/models/forest_builder.h"
#include "app/geomtools/models/model_from_layer.h"
#include "app/geomtools/models/model_repair.h"
#include "app/geomtools/models/parcel_builder.h"
#include "app/geomtools/models/terrain.h"
#include "app/geomtools/models/thematic_builders.h"
#include "app/geomtools/models/thematic_repair.h"
#include "app/geomtools/models/unit_division.h"
#include "app/geomtools/models/unit_geometry.h"
#include "app/geomtools/models/vegetation_zone.h"
#include "app/geomtools/network/connections.h"
#include "app/geomtools/network/kavon_joining.h"
#include "app/geomtools/network/simple_joining.h"
#include "app/geomtools/network/gravity_sync.h"
#include "app/geomtools/network/singularities.h"
#include "app/geomtools/repairs/error_display.h"
#include "app/geomtools/repairs/short_line.h"
#include "app/geomtools/repairs/simple_repairs.h"
#include "app/geomtools/search/line_extractor.h"
#include "app/geomtools/search/pick_up.h"
#include "app/geomtools/search/snapping.h"
#include "app/geomtools/search/spatial_relations.h"
#include "app/mapview/register_content.h"
#include "draw/device/register.h"
#include "geo/network/register.h"
#include "kernel/class_registry.h"

namespace kib {

namespace {

// Takes the checks together with the classes that display their errors, solve them or compare
// models. TCheckTool, TCheckSpaceEntity, TCheck_Druhy and TErrorGeometryElement are not here:
// RegisterGeomTools lists them itself, right before it calls this helper.
void RegisterChecks()
{
    RegisterZarnoClasses<TCheckSpaceEntitySingleValue, TCheckAndCreateErrorElements>();
    RegisterZarnoClasses<TIntegerPropertyFilter, TCheckPropsTool, TCheckPropsByFilter, TCheckTextCodePage,
                         TCheckGeometryElementCodePage>();
    RegisterZarnoClasses<TCheckPolyAngle, TCheckPolyDistance, TCheckPolyLineOverlay, TCheckAreaPointInside,
                         TCheckPointPointDistance, TCheckPointLineDistance>();
    // TCHeckAreaExists has a capital H in its declared name, and so has TCHeckPARDuplication in
    // the next call. The spelling has to match the declaration letter by letter, so correcting it
    // here alone would not compile.
    RegisterZarnoClasses<TCheck_LIN_ARE, TCHeckAreaExists, TCheck_ARE_LIN_LostLines, TCheck_ARE_LIN_SameAre,
                         TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_OpenShape>();
    RegisterZarnoClasses<TCheck_LIN_Approaching, TCheck_LIN_NodeAngles, TCheck_ARE_Overlay,
                         TCheck_PULSLU_Pairs, TCHeckPARDuplication, TErrorLayerTool>();
    // TErrorGeometryElementInterpret draws only elements that are a TErrorGeometryElement, so the
    // two belong together although they are registered in different functions. In the same way
    // TSolveShortLine creates a TClearLines when it finishes, and that class is in a list of
    // RegisterGeomTools that runs before this one.
    RegisterZarnoClasses<TErrorGeometryElementInterpret, TTextDeviceInterpret, TSolveErrors,
                         TSolveCriticalLinePointDistances, TSolveZeroLine, TSolveDruhBarvaZnacka, TSolveShortLine>();
    // TCompareNodes and TCompareNode are two types, as are TCompareClassModel and
    // TCompareClassModels; neither name of a pair stands for the other.
    RegisterZarnoClasses<TCompareNodes, TCompareNode, TCompareClassModel, TCompareClassModels, TCompareStops,
                         TCompareModel>();
}

// Not every class that works on a model is here. TJoinForestModel, TDuplicateForestModelForSelect
// and TSolveForestModelMishMash are, while TJoinParcelModel, TDuplicateParcelModelForSelect and
// TSolveParcelModelMishMash are listed in RegisterGeomTools. Search both places before adding a
// class, so that it is not entered twice.
void RegisterModelBuilders()
{
    RegisterZarnoClasses<TCreateModelFromLayer, TCreateForestModel, TCreateSimpleHighLevelForestModel,
                         TCreateParcelModel>();
    RegisterZarnoClasses<TCreateLHCGeometry, TSelectForestBorderLines, TSelectPorostniSkupinaNumber,
                         TVyrovnani_ZAK_DET>();
    RegisterZarnoClasses<TCheckForestConnection, TJoinForestModel, TDuplicateForestModelForSelect,
                         TSolveForestModelMishMash, TExchangeElementClass>();
    RegisterZarnoClasses<TCreateSRFModel, TCreateTEZModel, TCreateTYPModel, TCreateREV, TCreateLU,
                         TFindDETforTEZ, TCreateHRK>();
    RegisterZarnoClasses<TConditionFilterDialog, TLHCDivider, TCreate1VSLayer, TRepairSRF,
                         TJoinLHCLines>();
    RegisterZarnoClasses<TPoint3DElement, TEdge3DElement, TSortEdges3D, TCreate_TIN, TTerrainGeometryElement>();
}

} // namespace

// The only function that the header offers. Nothing here compares the lists with the headers: a
// class that is declared and included but left out of every list still builds without complaint,
// and this call then simply does not register it.
void RegisterGeomTools()
{
    // These three run ahead of the lists, so whatever they register is already in place when the
    // tools follow.
    RegisterDevice();
    RegisterAmvik();
    RegisterMapContent();
    RegisterZarnoClasses<TPointLineSnapTool, TLineExtractor>();
    RegisterZarnoClasses<TSpatialAnalysisTool, TSelectGeometryElementsByAreas,
                         TSelectGeometryElementsByRect>();
    RegisterZarnoClasses<TPickUpGeometry, TPickUpPointElement, TPickUpPolyLineElement, TPickUpAreaElement,
                         TPickUpGeometryElement>();
    RegisterZarnoClasses<TClearLines, TAreasFromClearLines, TCreateAreasFromLinesTool>();
    RegisterZarnoClasses<TFindBreakLineConnections, TFindSingleNodesInQTree, TFindLinesInNodesForEntity,
                         TFindSingularities>();
    RegisterZarnoClasses<THBridge, TSynchronizeLinesByGravity>();
    RegisterZarnoClasses<TGeometryTool, TGeometryUnion, TGeometryDifference, TGeometryIntersection,
                         TAreaLayerReconstruction, TCreateIslandAreas, TIntegrateAreaLayers,
                         TCreateAreasFromLinesAndPoints, TJoinSimpleLines, TJoinKavonLines>();
    // Stands before RegisterChecks, so the error element and TCheckTool are entered ahead of the
    // checks and of the interpreter that draws the errors.
    RegisterZarnoClasses<TErrorGeometryElement, TErrorElementCollection, TCheckTool, TCheckSpaceEntity,
                         TCheck_Druhy>();
    RegisterChecks();
    RegisterZarnoClasses<TOverlayGeometryElement, TCreateOverlayAreas>();
    RegisterZarnoClasses<TSelectAreasBorders, TLineFindAreaForLayer, TFindLinesForLayerName, TGeneralizeLines,
                         TExtractSymbolsFromLines, TCopyAsSimpleLines>();
    RegisterZarnoClasses<TSafeTransferLinesFromTo, TCopyLinesFromTo, THardCopyLinesFromTo, TTransferLineAttributes>();
    // The trailing underscore of TFree_ and TRYN_ is part of the type name.
    RegisterZarnoClasses<TAllElementKiller, TShowMessage, TFree_, TRYN_>();
    RegisterZarnoClasses<TBGIFTool, TCheckKavonTextRectangle, TSeparateNoNumberTexts, TKavonTextToLines,
                         TKavonTextToShapes, TKavonPointToLines, TKavonPointToShapes>();
    RegisterZarnoClasses<TCreateTextAnnotation, TCreateDivisionLines>();
    RegisterZarnoClasses<TCreateTextsAndLinesFromTextAnnotation, TSetPorostTextVisibility,
                         TCreateTextAnnotationFromTextsAndLines>();
    RegisterZarnoClasses<TFreeDuplicateGeometryLines, TFreeDuplicateGeometryAreas,
                         TFreeDuplicateGeometryPoints, TFreeNoGeometryElements, TRemoveNoGeometryElements,
                         TClearNoValidLines>();
    RegisterZarnoClasses<TForestBorderTestTool, TSRFBorderTestTool, TPolyLineISFromZAKTool,
                         TPolyLineISFromLayerTool, TPresnostTestTool, TFindAreaPseudoBorders, THraniceSKPTestTool,
                         TPolyLineISFromPARTool, TCreateSKPGeometry, TTestTool,
                         TSolveParcelModelMishMash, TRenumberSkupinyParcel, TSetPSKColorByKatastr,
                         TGeometryCheckTool>();
    RegisterModelBuilders();
    RegisterZarnoClasses<TCheckForestParcelDetailConnection, TCHeckForestParcelZAKConnection,
                         TFindSKPInParcelModel, TKontrola_SKP, TVyrovnaniSKPBase, TVyrovnani_SKP_DET,
                         TVyrovnani_SKP_ARES, TCreateSKPfromPAR, TUpgradeParcelModel, TJoinParcelModel,
                         TDuplicateParcelModelForSelect, TFindParcelyNoParZar, TFindAreasWithLinePresnost,
                         TFindMultiAreas, TShowResultLists, TSoupisParcel>();
    // The table synchronisations that bring a window of their own. Their common base
    // TSynchronize_Table_Model is not in the list; its CreateForm returns null, so by itself it
    // supplies no window.
    RegisterZarnoClasses<TSynchronize_Table_ParcelModel, TSynchronize_Table_ForestModel,
                         TSynchronize_Table_Majitele>();
}

} // namespace kib
