#include "app/editors/register.h"

#include "app/editors/base/graphic_editor.h"
#include "app/geomtools/register.h"
#include "app/mapview/register.h"
#include "geo/kavon/register.h"
#include "kernel/class_registry.h"

namespace kib {

void RegisterEditors()
{
    RegisterKavon();
    RegisterMapView();
    RegisterGeomTools();
    RegisterZarnoClasses<TGraphicEditor>();
}

} // namespace kib
