/*
 * Builds the script that pairs element classes with the interprets that draw them. DoIt makes an
 * empty script, sets it up and runs the table through Enter, which creates the interpret by name,
 * looks up the classes by name and enters each pair. The finished script becomes the creator's
 * output.
 */
#include "app/mapview/interprets/default_script.h"

#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret_script.h"
#include "draw/raster/raster.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

// Both sides are names, resolved at run time, so a row may name a class that this program lacks.
struct Entry {
    const char* interpret;
    /// One interpret serves them all.
    std::vector<const char*> classes;
};

const Entry kEntries[] = {
    {"TInterpretKrizku", {"TCross"}},
    {"TLinesInterpret", {"TLines"}},
    {"TRasterInterpret", {"TRaster"}},
    {"TGis_GeoRasterInterpret", {"TGis_GeoRaster"}},
    {"TGDAL_GeoRasterInterpret", {"TGDAL_GeoRaster"}},
    {"TDoodleMapInterpret", {"TDoodleMap"}},
    {"TKavonTextInterpret", {"TKavonTextElement", "TTextCollection"}},
    {"TTMPTextInterpret", {"TtmpText"}},
    {"TKavonPointInterpret", {"TKavonPointElement", "TPointCollection"}},
    {"TKavonAreaInterpret", {"TKavonAreaElement", "TAreaCollection"}},
    {"TKavonLineInterpret", {"TKavonLineElement", "TPolyLineCollection"}},
    {"TGeometryTextAnnotationInterpret", {"TGeometryTextAnnotation"}},
    {"TGis_NoteInterpret", {"Tgis_Note"}},
    {"Tgis_ParcelaInterpret", {"Tgis_Parcela"}},
    {"Tgis_ParcelaCastInterpret", {"Tgis_ParcelaCast"}},
    {"Tgis_SkupinaParcelInterpret", {"Tgis_SkupinaParcel"}},
    {"Tgis_LSInterpret", {"Tgis_LS"}},
    {"Tgis_OddeleniInterpret", {"Tgis_Oddeleni"}},
    {"Tgis_PorostInterpret", {"Tgis_Porost"}},
    {"Tgis_PorostniSkupinaInterpret", {"Tgis_PorostniSkupina"}},
    {"Tgis_UserAreaElementInterpret", {"Tgis_UserAreaElement"}},
    {"TTezPlochaInterpret", {"TTEZPlocha"}},
    {"Tgis_LTInterpret", {"Tgis_LT"}},
    {"TPolyLineElementInterpret", {"TPolyLineElement"}},
    {"TErrorGeometryElementInterpret", {"TErrorGeometryElement"}},
    {"TDesktopInterpret", {"TDesktop"}},
    {"TSMO_Interpret", {"TSMO_5"}},
    {"TGis_ZarnoTilesLayerInterpret", {"TGis_ZarnoTilesLayer"}},
    {"Tgis_WMSLayerInterpret", {"Tgis_WMSLayer"}},
};

/// Passes over what this program has no classes for.
void Enter(TInterpretScript& script, const Entry& entry)
{
    // Without the interpret the whole row is dropped, while an unknown class below costs only its
    // own pair.
    const Owned<TInterpret> interpret = CreateInterpret(entry.interpret);
    if (!interpret)
        return;
    interpret->FNoRect = script.FNoRect;
    for (const char* name : entry.classes) {
        const ClassInfo* elementClass = GetZarnoClass(name);
        // With UseRasters off, TRaster and what derives from it are not entered; the other classes
        // are unaffected.
        if (elementClass && (UseRasters || !elementClass->InheritsFrom<TRaster>()))
            script.SetNewClassAndInterpret(*elementClass, interpret);
    }
}

} // namespace

KIB_PUBLISH(TUniversalKavonScriptCreator, "i_Geometry")
{
    p.Field("NoRect", &Self::FNoRect);
}

void TUniversalKavonScriptCreator::DoIt()
{
    Inherited::DoIt();
    Owned<TInterpretScript> script = New<TInterpretScript>();
    // Has to come before the loop, because Enter copies the flag from the script to each
    // interpret.
    script->FNoRect = FNoRect;
    script->SetIClass(&TElement::StaticClass());
    script->SetNewClass(&TRectEntity::StaticClass());
    for (const Entry& entry : kEntries)
        Enter(*script, entry);
    // Release hands the script over to the output, so it has to be complete by now.
    SetOutput(script.Release());
}

} // namespace kib
