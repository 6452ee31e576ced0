/*
 * Registers the classes of the editors, selectors, dialogs and mouse tools in one call, together
 * with the groups they are used with. Three other registration functions run first, then the
 * classes follow in lists of related ones, each passed as template arguments. That is why the
 * headers of all these classes are included here.
 */
#include "app/editors/register.h"

#include "app/editors/areas/construction_editor.h"
#include "app/editors/areas/line_area_editors.h"
#include "app/editors/base/graphic_editor.h"
#include "app/editors/dialogs/area_kind_dialogs.h"
#include "app/editors/dialogs/color_dialogs.h"
#include "app/editors/dialogs/harvest_area_dialog.h"
#include "app/editors/dialogs/kavon_line_dialog.h"
#include "app/editors/dialogs/point_dialog.h"
#include "app/editors/finder/finder.h"
#include "app/editors/lines/layer_line_editor.h"
#include "app/editors/lines/line_divider.h"
#include "app/editors/lines/parallel_editor.h"
#include "app/editors/dialogs/parallel_line_dialog.h"
#include "app/editors/nodes/border_zip.h"
#include "app/editors/loops/half_loop_editor.h"
#include "app/editors/loops/loop_mark_editor.h"
#include "app/editors/measuring/measure_tools.h"
#include "app/editors/nodes/node_editor.h"
#include "app/editors/notes/note_dialog.h"
#include "app/editors/notes/note_editor.h"
#include "app/editors/notes/note_files.h"
#include "app/editors/points/point_editor.h"
#include "app/editors/rasters/raster_dialog.h"
#include "app/editors/rasters/raster_manipulator.h"
#include "app/editors/rasters/raster_transformer.h"
#include "app/editors/rectangles/rect_editor.h"
#include "app/editors/selectors/selectors.h"
#include "app/editors/stands/stand_dialog.h"
#include "app/editors/texts/annotation_editor.h"
#include "app/editors/texts/simple_text_editor.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "geo/kavon/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterEditors()
{
    // These three groups come along with the editors, so a caller of RegisterEditors need not
    // register them itself. No flag records that the function has run: a second call would repeat
    // every registration below.
    RegisterKavon();
    RegisterMapView();
    RegisterGeomTools();
    RegisterZarnoClasses<TGraphicEditor, TSelectElementKiller>();
    RegisterZarnoClasses<TNodeEditor, TPolyLineDivider, TLineBorderZip>();
    RegisterZarnoClasses<TMultiParalelLineEditor, TMultiParalelLineDialog>();
    RegisterZarnoClasses<TSluckovaniDialog, TSluckovani, TPulslucky>();
    // TGraphicSelector, the base that publishes the common properties, is not in the list; only
    // the selectors built on it are. A new selector has to be added here as well as published in
    // its own source.
    RegisterZarnoClasses<TPolyLineSelector, TAreaSelector, TPointSelector, TGraphicSelectorNoFrame,
                         TPolyLineSelectorNoFrame, TQTreeSelector, TDoubleQTreeSelector>();
    RegisterZarnoClasses<TLHCFinderFrame>();
    RegisterZarnoClasses<TPolyElementEditor, TPolyLineEditor, TShapeEditor, TPolyLineEditorNoFrame>();
    RegisterZarnoClasses<TPolyLineAreaEditorNoFrame, TPolyLineAreaEditor, TEditorSRFPloch, TLHCPDialog>();
    RegisterZarnoClasses<TTezPDialog, TPrepareARESymbols, TTypPDialog, TRevPDialog, TVodPDialog>();
    RegisterZarnoClasses<TPointEditor, TSimplePointDialog, TKavonPointDialog>();
    RegisterZarnoClasses<TSimpleTextEditor, TSimpleTextDialog>();
    RegisterZarnoClasses<TGeometryTextAnnotationEditor, TTextAnnotationDialog>();
    RegisterZarnoClasses<TGis_Note_Editor, TGis_NoteDialog, Tgis_NoteTransfer, Tgis_NoteKillData>();
    RegisterZarnoClasses<TSimpleLineDialog, TLineDialog, TKavonLineDialog, TElementMultiMediaManager>();
    // The two rectangle tools do not derive from each other or from TSimpleGraphicEditor; all
    // three come straight from TInterfaceTool.
    RegisterZarnoClasses<TSimpleGraphicEditor, TSimpleRectEditor, TGeneralRectEditor>();
    RegisterZarnoClasses<TMeasureLengthTool, TMeasureAreaTool, TMeasureMonitorFrame, TZarno_ColorDialog>();
    // The transformer's window is not listed: the tool owns it through a unique_ptr.
    RegisterZarnoClasses<TRasterManipulator, TRasterDialog, TRasterTransformer>();
}

} // namespace kib
