/*
 * Keeps the list of plug-ins in a model file and brings their libraries into the process. At the
 * start LoadplugIns reads the file into the world and passes each path to LoadPlugIn, which the
 * dialog also calls for a new entry.
 */
#include "app/shell/plug_ins/plug_ins.h"

#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/library_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QLibrary>

namespace kib {

namespace {

const QString kListName = "PLUGIN";

QString ListFile()
{
    return GetAbsolutePath("Plugin.ZRN");
}

void ReadList(TWorld& world)
{
    if (!FileExists(ListFile()))
        return;
    if (const auto list = OwnedAs<TStringListElement>(Load(ListFile()))) {
        // Named here whatever the file says, because LoadplugIns and PlugInList find the list by
        // this name.
        list->SetName(kListName);
        world.AddElement(list);
    } else {
        ShowMessage("Chyba inicializace Plug Ins: " + ListFile());
    }
}

} // namespace

void LoadplugIns(TWorld& world)
{
    ReadList(world);
    const auto* list = As<TStringListElement>(world.FindElementName(kListName));
    // Without a list file there may be no list, and the loop then runs over nothing.
    for (const QString& path : list ? list->CreateStringList() : QStringList()) {
        if (FileExists(path))
            LoadPlugIn(path);
        else
            PostProtocolLine("Plug-In file: " + path + " not found!");
    }
}

bool LoadPlugIn(const QString& path)
{
    const QString file = ExpandFileName(path);
    QLibrary library(file);
    // With all symbols resolved at once, a missing one makes load() fail here instead of breaking
    // a later call. The library must stay in memory, since the classes it registers have their
    // code there.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    const auto refuse = [&path](const QString& why) {
        PostProtocolLine("Plug-In file: " + path + " nelze zavést: " + why);
        return false;
    };
    try {
        // Checked before load(), which already runs the library's own initialisers.
        if (const QString fault = LibraryFileFault(file); !fault.isEmpty())
            return refuse(fault);
        if (!library.load())
            return refuse(library.errorString());
        // Found by its plain name, so the plug-in must define it as extern "C".
        const QFunctionPointer registerPlugIn = library.resolve("RegisterPlugIn");
        if (!registerPlugIn)
            return refuse("knihovna nemá funkci RegisterPlugIn");
        registerPlugIn();
        return true;
    } catch (const std::exception& failure) {
        return refuse(ErrorText(failure));
    } catch (...) {
        // A library of somebody else's may throw what is no exception of ours.
        return refuse("RegisterPlugIn skončil chybou");
    }
}

TStringListElement& PlugInList(TWorld& world)
{
    return *world.NamedPart<TStringListElement>(kListName);
}

void SavePlugInList(TStringListElement& list)
{
    SaveModel(list, ListFile());
}

} // namespace kib
