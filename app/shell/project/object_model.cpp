/*
 * Builds, loads and saves the parts of the object model that go with a project: its maps, its
 * projection views and the content of Zn.zrn. Nothing is cached here: Model() fetches the current
 * model from the real world at each call, so a model that was just replaced is seen at once. A
 * part is replaced by freeing the old element first and then adopting one from a file or running
 * the script that builds it. Saving writes maps and views to files of their own, named after the
 * project file.
 */
#include "app/shell/project/object_model.h"

#include "app/gis/rasters/doodle_map.h"
#include "app/shell/main_tool/main_tool.h"
#include "draw/device/view_history.h"
#include "draw/raster/graphic_file_element.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QScopeGuard>
#include <QSet>

#include <functional>

namespace kib {

namespace {

const QString kProjectionScript = R"(KIB\ProjectionInfoModel.RYN)";
/// More lines would not fit a box.
constexpr qsizetype kMissingFilesShown = 10;

// A name that is not there is no error, so callers can free before a load without asking whether
// anything stands.
void FreeNamed(TEntity& owner, const QString& name)
{
    if (TElement* element = owner.FindElementName(name))
        owner.FreeElement(element);
}

// Empty when the element is null, is no entity or holds no version element. Pairs compare by major
// number first, so 1.9 comes before 1.10 and 2.0 after both, which the text of GetVersionString
// would not give.
std::optional<std::pair<int, int>> VersionOf(TElement* element)
{
    auto* entity = As<TEntity>(element);
    const auto* version = entity ? As<TVersionInfoElement>(entity->FindElementName("Version")) : nullptr;
    if (!version)
        return std::nullopt;
    return std::pair(version->FMajorVersion, version->FMinorVersion);
}

void SaveWithoutMarker(TElement& element, const QString& file)
{
    const auto writer = New<TSave>(file);
    writer->FNoMorwin = true;
    writer->SetInput(&element);
    writer->DoIt();
}

} // namespace

KIB_PUBLISH(TVersionInfoElement, "e_VersionInfo")
{
    p.Field("MajorVersion", &TVersionInfoElement::FMajorVersion);
    p.Field("MinorVersion", &TVersionInfoElement::FMinorVersion);
    p.Computed("VersionString", &TVersionInfoElement::GetVersionString);
}

QString TVersionInfoElement::GetVersionString() const
{
    return QString("%1.%2").arg(FMajorVersion).arg(FMinorVersion);
}

TEntity& ObjectModelFiles::Model() const
{
    return *tool_.GetRealWorld()->GetObjectModel();
}

TElement* ObjectModelFiles::Data() const
{
    return Model().FindElementName("DATA");
}

// The old DATA is freed before the new one is added, so `data` must not be the element that stands
// there now.
void ObjectModelFiles::ReplaceData(TElement& data) const
{
    FreeNamed(Model(), "DATA");
    Model().AddElement(&data);
}

void ObjectModelFiles::CreateNewModel(const QString& projectFile) const
{
    tool_.SetProgressText("Rušení stávajícího modelu...");
    // From here until the script has built the new structure there is no model, so nothing that
    // goes through Model() may run in between.
    tool_.GetRealWorld()->SetObjectModel(nullptr);
    tool_.SetProgressText("Vytváření struktury nového  modelu...");
    tool_.ExecuteScript(tool_.ScriptDirectory() + "Model.Ryn");
    LoadMaps(projectFile);
    tool_.SetProgressText("Struktura nového modelu zdárně vytvořena");
    LoadZnDBF();
    ProcessMessages();
}

void ObjectModelFiles::CheckModelVersion() const
{
    const auto modelVersion = VersionOf(&Model());
    // Data without a version count as 0.0 and so are older than any model numbered above that.
    // With data 1.4 and model 1.5 the upgrade script runs; with equal versions, without data or
    // with a model that names no version it does not.
    if (modelVersion && Data() && VersionOf(Data()).value_or(std::pair(0, 0)) < *modelVersion)
        tool_.ExecuteScript(R"(KIB\UpgradeVersion.ryn)");
}

/// A damaged file of maps or views must not keep the user from the data.
void ObjectModelFiles::LoadOrBuild(const QString& file, const QString& script) const
{
    try {
        if (FileExists(file)) {
            // LoadModel throws before Adopt is reached, so a file that fails leaves nothing in the
            // model and the script below starts clean.
            Model().Adopt(LoadModel(file));
            return;
        }
    } catch (const Error& error) {
        ShowWarning("Soubor " + file + " nelze načíst: " + error.Text());
    }
    tool_.ExecuteScript(script);
}

// Null also when something named MAPS is of another class or the class is not registered, so
// callers may set the properties of TThematicMaps on the result.
TElement* ObjectModelFiles::ThematicMaps() const
{
    TElement* maps = Model().FindElementName("MAPS");
    const ClassInfo* mapsClass = GetZarnoClass("TThematicMaps");
    return maps && mapsClass && maps->InheritsFrom(*mapsClass) ? maps : nullptr;
}

void ObjectModelFiles::LoadMaps(const QString& projectFile) const
{
    FreeNamed(Model(), "MAPS");
    // A new project has no file yet; the empty name is not found, so the script builds the maps.
    LoadOrBuild(projectFile.isEmpty() ? QString() : ChangeFileExt(projectFile, ".ZMP"), R"(KIB\Maps.RYN)");
    if (TElement* maps = ThematicMaps())
        maps->SetPropertyBooleanByName("Reset", true);
}

void ObjectModelFiles::SaveMaps(const QString& projectFile) const
{
    auto* maps = As<TEntity>(ThematicMaps());
    if (!maps) {
        // The protocol gets a line only when MAPS stands but is not of the expected class; a model
        // without maps is passed over silently. Either way no file is written.
        if (Model().FindElementName("MAPS"))
            PostProtocolLine("Project Error: Maps not found");
        return;
    }
    // The maps let go of the data that they show, so that only their definitions are written.
    maps->SetPropertyBooleanByName("ClearIt", true);
    // Runs on leaving the method, also when the save throws, so the maps on screen do not stay
    // empty.
    const auto refill = qScopeGuard([maps] { maps->SetPropertyBooleanByName("Reset", true); });
    SaveWithoutMarker(*maps, ChangeFileExt(projectFile, ".ZMP"));
}

void ObjectModelFiles::LoadProjectionInfo(const QString& projectFile) const
{
    // Found by class, not by name; the old views go first so that the model does not hold two.
    if (auto* views = Model().FindElementClass<TProjectionInfoModel>())
        Model().FreeElement(views);
    LoadOrBuild(ChangeFileExt(projectFile, ".ZPP"), kProjectionScript);
}

void ObjectModelFiles::SaveProjectionInfo(const QString& projectFile) const
{
    if (auto* views = Model().FindElementClass<TProjectionInfoModel>())
        SaveWithoutMarker(*views, ChangeFileExt(projectFile, ".ZPP"));
}

void ObjectModelFiles::ResetProjection() const
{
    FreeNamed(*tool_.GetRealWorld()->GetSysReg(), "Projection");
    tool_.ExecuteScript(kProjectionScript);
}

void ObjectModelFiles::LoadZnDBF() const
{
    FreeNamed(Model(), "Znacky_DBF");
    const QString file = GetAbsolutePath(R"(KIB\Zn.zrn)");
    // Unlike LoadOrBuild, a file that exists but cannot be loaded lets the error through to the
    // caller.
    if (FileExists(file))
        Model().Adopt(LoadModel(file));
    else
        ShowMessage("Soubor druhů " + file + " neexistuje! (což je asi chyba)");
}

void ObjectModelFiles::TellMissingFiles() const
{
    QStringList missing;
    // A list that several hold is walked once.
    QSet<const TEntity*> walked;
    const auto tell = [&missing](const QString& name, bool here) {
        if (!name.isEmpty() && !here && !missing.contains(name))
            missing.append(name);
    };
    // Walks the data depth first. Pictures and sketches are tested first and not entered, even if
    // they hold elements themselves.
    const std::function<void(TElement&)> visit = [&](TElement& element) {
        if (auto* picture = As<TGraphicFileElement>(&element)) {
            const bool here = FileExists(picture->GetFileName());
            tell(picture->GetFileName(), here);
            // Told here, the map's drawing does not tell it again; a print does.
            if (!here)
                picture->MissingTold();
        } else if (const auto* sketch = As<TDoodleMap>(&element)) {
            // The folder of a sketch from the field application; its layers are no files of their own.
            tell(sketch->GetMapDirectory(), DirectoryExists(sketch->GetMapDirectory()));
        } else if (const auto* entity = As<TEntity>(&element); entity && !walked.contains(entity)) {
            // Marked before its elements are visited, so that entities which hold each other do
            // not recurse without end.
            walked.insert(entity);
            for (TElement* inner : entity->ElementsView())
                visit(*inner);
        }
    };
    if (TElement* data = Data())
        visit(*data);
    if (missing.isEmpty())
        return;
    QStringList lines;
    for (const QString& name : missing.mid(0, kMissingFilesShown)) {
        // A Windows path cannot be resolved against a folder here, so it is named as such instead
        // of with a place where it was sought.
        const QString where = IsWindowsPath(name) ? QString("cesta počítače s Windows")
                                                  : "hledán v " + ExtractFileDir(ExpandFileName(name));
        lines.append(name + " (" + where + ")");
    }
    // With 13 missing files the box shows 10 lines and then a line for the other 3.
    if (missing.size() > kMissingFilesShown)
        lines.append(QString("a dalších %1").arg(missing.size() - kMissingFilesShown));
    ShowMessage("Soubory těchto rastrů a náčrtů projektu na tomto počítači nejsou, mapa je kreslí bez nich:\n" +
                lines.join('\n'));
}

} // namespace kib
