/*
 * Ties the options to the ini file through their published properties, so that a property
 * published in a subclass of TBaseOptions is read and written with no further code. ReadFrom sets
 * each property that has a key and remembers the resulting text; WriteTo compares against that
 * text to choose what to write. The values live in plain fields, in one hash of texts or in
 * process-wide variables of the libraries. Reading the file can therefore act outside the object
 * at once, as when it loads a palette.
 */
#include "app/shell/main_tool/options.h"

#include "app/shell/main_tool/published_setting.h"
#include "draw/geometry/palette.h"
#include "draw/raster/raster.h"
#include "draw/symbol/settings.h"
#include "kernel/global_settings.h"
#include "kernel/text/path_utils.h"
#include "platform/core/ini_file.h"

namespace kib {

namespace {

const QString kSection = "Options";

// The path goes into the process-wide PaletFile, so the object is not used. An empty path only
// clears PaletFile: no file is read, and the colours loaded before stay.
void SetPaletteFile(TOptions&, const QString& file)
{
    PaletFile = file.isEmpty() ? file : GetAbsolutePath(file);
    if (!file.isEmpty())
        NactiBarvickuZeSouboru(PaletFile);
}

} // namespace

// Publishes nothing itself. OptionNames skips as many properties as this class has, so one
// published here would not count as an option.
KIB_PUBLISH(TBaseOptions, "T_maintl") {}

QStringList TBaseOptions::OptionNames() const
{
    QStringList names;
    // Relies on the inherited properties standing first in the list. If this class has 3
    // properties and the object's own class 60, the options are those from index 3 on.
    for (const PropertyInfo* property : Class().Properties().subspan(StaticClass().Properties().size()))
        names << property->name;
    return names;
}

void TBaseOptions::ReadFrom(const QString& iniFileName)
{
    const IniFile ini(iniFileName);
    for (const QString& name : OptionNames()) {
        if (const auto value = ini.Find(kSection, name))
            SetPropertyStringByName(name, *value);
        // Remembers the text that the property gives back, not the one in the file, since a setter
        // may change it. A relative ProjectDirectory comes back absolute; were the file's text
        // kept here, WriteTo would take that for a change by the user. Options without a key are
        // remembered with their present value.
        read_.insert(name, GetPropertyStringByName(name));
    }
}

void TBaseOptions::WriteTo(const QString& iniFileName)
{
    IniFile ini(iniFileName, IniFile::Saving::OnRequest);
    for (const QString& name : OptionNames()) {
        const QString value = GetPropertyStringByName(name);
        const auto read = read_.constFind(name);
        // Three cases are written: an option never read, one whose text differs from the
        // remembered one, and one without a key. Without a ReadFrom before, read_ is empty and
        // every option is written.
        if (read == read_.cend() || *read != value || !ini.ValueExists(kSection, name))
            ini.WriteString(kSection, name, value);
    }
    ini.Save();
}

// These names are the keys of the ini file, so renaming one loses the value that users have stored
// under it. The order here is also the order in which ReadFrom applies the values.
KIB_PUBLISH(TOptions, "T_Main")
{
    p.Field("StartScript", &Self::FStartScript);
    PublishScriptTexts(p, {"EndScript"});
    p.Field("ImportScript", &Self::FImportScript);
    PublishScriptTexts(p, {"ImportSkupinParcelScript", "ImportParcelScript", "ImportREVScript",
                           "ImportZAKScript", "ImportDETScript", "ImportDetLinesScript", "ImportSLUScript",
                           "ImportSRFScript", "ImportTEZScript", "ExportParScript", "ExportSKPScript",
                           "ExportZAKScript", "ExportDETScript", "ExportSLUScript", "ExportSRFScript",
                           "ExportTEZScript"});
    p.Field("ExportScript", &Self::FExportScript);
    p.Field("EditorScript", &Self::FEditorScript);
    p.Field("EditorDataScript", &Self::FEditorDataScript);
    PublishScriptTexts(p, {"ExportControlDirectory"});
    p.Property("ServiceDirectory", &Self::GetServiceDirectory, &Self::SetServiceDirectory);
    p.Field("DataDirectory", &Self::FDataDirectory);
    p.Field("ScriptDirectory", &Self::FScriptDirectory);
    PublishScriptTexts(p, {"TemplateDirectory"});
    p.Property("ProjectDirectory", &Self::GetProjectDirectory, &Self::SetProjectDirectory);
    p.Property(
        "PaletteFile", [](Self&) { return PaletFile; }, SetPaletteFile);
    p.Field("ProjectFile", &Self::FProjectFile);
    p.Field("DontViewProjectIntroDialog", &Self::FDontViewProjectIntroDialog);
    p.Field("AutoOpenLastProject", &Self::FAutoOpenLastProject);
    p.Field("EditorOn", &Self::FEditorOn);
    p.Field("NewEditor", &Self::FNewEditor);
    p.Field("NewVersion", &Self::FNewVersion);
    p.Field("AutoSave", &Self::FAutoSave);
    p.Field("AutoSaveInterval", &Self::FAutoSaveInterval);
    // PublishSetting keeps a reference to the variable, which must outlive the published class.
    // NotStored does not take the option out of the ini file, because OptionNames does not look at
    // that mark.
    PublishSetting(p, "RASTER", UseRasters);
    p.Field("LOG", &Self::FLOG);
    PublishSetting(p, "CodePage", DefaultCodePage);
    p.Field("HelpScript", &Self::FHelpScript);
    PublishSetting(p, "BDETransLiterate", DBTransLiterate);
    PublishSetting(p, "No_BDE", NoBDE);
    PublishSetting(p, "SHP_AsKavon", SHPasKavon);
    PublishScriptTexts(p, {"Profil"});
    PublishSetting(p, "StrictRect", StrictRects);
    PublishSetting(p, "Bruzasova_Konstanta", BruzasConstant);
    PublishSetting(p, "LineEditor_NoLengths", LineEditorNoLengths);
    PublishSetting(p, "Dot_DecimalSeparator", DotDecimalSeparator);
    PublishSetting(p, "WebMapCapabilitiesMB", WebMapLimit.capabilitiesMB);
    PublishSetting(p, "WebMapImageMB", WebMapLimit.imageMB);
    PublishSetting(p, "WebMapTileMB", WebMapLimit.tileMB);
    PublishSetting(p, "WebMapRequestSeconds", WebMapLimit.requestSeconds);
    PublishSetting(p, "WebMapTilesPerDrawing", WebMapLimit.tilesPerDrawing);
    PublishSetting(p, "WebMapTileCacheMB", WebMapLimit.tileCacheMB);
    PublishSetting(p, "ScriptDownloadMB", ScriptDownloadMB);
    PublishSetting(p, "ScriptRequestSeconds", ScriptRequestSeconds);
    PublishSetting(p, "ScriptReadMB", ScriptReadMB);
    PublishSetting(p, "UnzipMaxMB", UnzipMaxMB);
    PublishSetting(p, "DatabaseLoginSeconds", DatabaseLoginSeconds);
    PublishSetting(p, "DatabaseQuerySeconds", DatabaseQuerySeconds);
    PublishSetting(p, "XmlMaxDepth", XmlMaxDepth);
    PublishSetting(p, "DxfMaxInsertedLines", DxfMaxInsertedLines);
    PublishSetting(p, "DxfMaxInsertedPoints", DxfMaxInsertedPoints);
}

void TOptions::PublishScriptTexts(Publisher<TOptions>& p, std::initializer_list<const char*> names)
{
    // The lambdas copy only the pointer, so the names must be string literals, which outlive the
    // list. A text that was never set reads as empty.
    for (const char* name : names)
        p.Property(
            name, [name](Self& options) { return options.scriptTexts_.value(name); },
            [name](Self& options, const QString& text) { options.scriptTexts_.insert(name, text); });
}

void TOptions::SetServiceDirectory(const QString& folder)
{
    // The folder is kept as given, so the dialog and the ini file show the user's own text, while
    // PathOfLibraries gets the absolute form without a trailing separator. An empty folder empties
    // PathOfLibraries too, instead of being resolved to some path.
    FServiceDirectory = folder;
    PathOfLibraries = folder.isEmpty() ? folder : RemoveBackSlash(GetAbsolutePath(folder));
}

void TOptions::SetProjectDirectory(const QString& folder)
{
    FProjectDirectory = GetAbsolutePath(folder);
}

} // namespace kib
