/*
 * Enters the shell's classes in the class registry through one call, RegisterShell. The call first
 * runs the registrations of the GIS, space and raster modules, then names the shell's own classes
 * in grouped lists of template arguments, and ends with the standard commands. A new class needs
 * its name in one of these lists and the header that declares it among the includes.
 */
#include "app/shell/register.h"

#include "app/gis/register.h"
#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/dialogs/project_dialog.h"
#include "app/shell/dialogs/project_intro_dialog.h"
#include "app/shell/dialogs/script_choice.h"
#include "app/shell/dialogs/script_prompts.h"
#include "app/shell/forms/control_tool.h"
#include "app/shell/forms/zarno_frame.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "app/shell/interaction/frame_tool.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "app/shell/progress/progress_monitor.h"
#include "app/shell/project/layer_statistics.h"
#include "app/shell/protocol/text_devices.h"
#include "app/shell/tool_groups/extended_form_tool.h"
#include "app/shell/tool_groups/shortcut_scripts.h"
#include "app/shell/tool_groups/task_form.h"
#include "app/shell/tool_groups/tool_group.h"
#include "draw/raster/register.h"
#include "geo/space/register.h"
#include "kernel/class_registry.h"

namespace kib {

// Keeps no note of having run, so a second call goes through all the registrations again.
void RegisterShell()
{
    RegisterGis();
    RegisterSpace();
    RegisterRaster();

    RegisterZarnoClasses<TInterfaceTool, TFormTool, TZarnoFrame, TControlTool, TFrameSelector, TFrameTool>();
    RegisterZarnoClasses<TExtendedFormTool, TExtendedToolGroup, TMenuGroup, TZarnoShortCutScript,
                         TZarnoShortCutScripts>();
    RegisterZarnoClasses<TTaskForm, TTaskModel, TTaskModelEntity, TGroup>();
    RegisterZarnoClasses<TZarnoDialog, TZarnoConfirmDialog, TProjectIntroDialog, TLHCProjectDialog,
                         TLHCProjectManager, TChooseScript>();
    RegisterZarnoClasses<TForestModelSelector, TParcelModelSelector, TChooseFile, TAskUser, TAskText, TInformUser>();
    RegisterZarnoClasses<TOldMainTool, TMainTool, TBaseOptions, TOptions>();
    // The last two are both text devices, one writing to a window and the other to a file in
    // Windows-1250.
    RegisterZarnoClasses<TProgressMonitor, TProcessMonitor, TMemoFormDevice, TTextFileDevice>();
    RegisterZarnoClasses<TVersionInfoElement, TStatLayerInfo, TStatLayerInfos>();
    RegisterStandardCommands();
}

} // namespace kib
