/*
 * Registers the element, kind, export and interpret classes in one call, which also runs the
 * registrations of the space and interpret modules before its own.
 */
#include "geo/kavon/register.h"

#include "draw/interpret/register.h"
#include "geo/kavon/blocks.h"
#include "geo/kavon/elements.h"
#include "geo/kavon/interprets.h"
#include "geo/kavon/kinds.h"
#include "geo/kavon/shape_files.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterKavon()
{
    RegisterSpace();
    RegisterInterpret();
    RegisterZarnoClasses<TKavoNElement, TKavonLineElement, TKavonPointElement, TKavonAreaElement,
                         TKavonExportAreaElement, TKavonTextElement>();
    RegisterZarnoClasses<TKavonDruh, TKavonDruhCollection, TKavonDruhy, TFieldDefElement>();
    RegisterZarnoClasses<TExportKavonElements, TExportLinesToKavon, TExportAreasToKavon,
                         TExportPointsToKavon>();
    // Their shared base TKavonInterpret is not listed: it has pure virtual methods, so no object
    // of it can be made.
    RegisterZarnoClasses<TKavonLineInterpret, TKavonPointInterpret, TKavonAreaInterpret,
                         TKavonTextInterpret>();
}

} // namespace kib
