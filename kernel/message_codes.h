#pragma once

namespace kib {

/// The message codes that more than one folder uses. Scripts post them by number. Codes that belong to one
/// family of tools are named beside it.
enum MessageCode : int {
    // To any tool.
    tm_StartTask = 0,
    /// From a tool that has quit, to its owners.
    tm_EndTask = 1,
    tm_QuitTask = 2,
    tm_Done = 3,

    // To the main tool.
    tm_AddToProtocol = 8,
    tm_StartProgress = 10,
    tm_Progress = 11,
    tm_MaxProgress = 12,
    tm_EndProgress = 13,
    tm_ProgressText = 14,
    tm_EndOfDDEScript = 21,
    tm_SetDDEResult = 22,
    /// To a script in step mode.
    tm_CMDLNextLine = 23,
    tm_ModelChanged = 29,
    /// The quiet moment that the main tool asked for, to save automatically, can be now.
    tm_AutoSaveTime = 30,
    tm_Help = 31,
    tm_About = 32,
    tm_AddView = 33,
    tm_Explore = 39,
    tm_ExploreOwners = 40,
    tm_ShowText = 47,
    tm_EditElement = 63,
    tm_ToEditor = 77,
    tm_ScriptEditor = 88,
    tm_NewProject = 98,
    tm_Open = 99,
    tm_Save = 100,
    tm_SaveAs = 101,
    tm_Archive = 102,
    tm_ImportBlock = 103,
    tm_SelectDataDirectory = 106,
    tm_SetOptions = 107,
    tm_SetUpProject = 108,
    /// The text names a script file.
    tm_Run = 113,
    tm_Intro = 114,
    tm_Import = 115,
    tm_Export = 116,
    tm_SwitchEditor = 117,
    tm_ProjectManager = 118,
    tm_Palette = 122,
    tm_MapSheets = 153,
    /// The developer commands: the tool model EDITOR to an XML file, and that file into the object model.
    tm_SaveToolModelXml = 160,
    tm_LoadToolModelXml = 161,
};

} // namespace kib
