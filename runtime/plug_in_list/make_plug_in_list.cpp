#include "kernel/model_file/saver.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"

#include <QCoreApplication>

/// Usage: make_plug_in_list <list file> <description> <plug-in file>...
/// The list is the user's once it exists: an existing one is left as it is.
int main(int argc, char** argv)
try {
    using namespace kib;
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (FileExists(arguments.value(1)))
        return 0;
    const auto list = New<TStringListElement>();
    for (int i = 2; i + 1 < arguments.size(); i += 2)
        list->AddNameString(arguments[i], arguments[i + 1]);
    SaveModel(*list, arguments.value(1));
} catch (const std::exception& failure) {
    qCritical("%s", failure.what());
    return 1;
}
