#include "app/mapview/webmaps/register.h"

#include "app/mapview/webmaps/wms_dialog.h"
#include "app/mapview/webmaps/wms_interpret.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "geo/layers/register.h"
#include "kernel/class_registry.h"
#include "kernel/values/list_elements.h"

namespace kib {

/// A named value for the next script: its "Name=Value" goes into the main tool's list ScriptParameters,
/// which a script reads as MainTool.ScriptParameters.
inline constexpr int tm_ScriptParameter = 119;

void RegisterWebMaps()
{
    RegisterDruvel();
    RegisterZarnoClasses<Tgis_WMSLayer, Tgis_WMSLayerInterpret, TWMSLayerDialog>();
    RegisterMainCommand(tm_ScriptParameter, [](TMainTool& tool, TZarnoMessage& message) {
        const QString pair = message.GetText();
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0)
            tool.NamedPart<TStringListElement>("ScriptParameters")->SetStringByName(pair.left(equals), pair.mid(equals + 1));
    });
}

} // namespace kib
