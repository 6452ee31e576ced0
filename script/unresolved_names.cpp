#include "script/unresolved_names.h"

#include "kernel/reflection/class_info.h"
#include "platform/core/paths.h"
#include "script/command_line.h"

namespace kib {
namespace {

thread_local UnresolvedNameObserver::Callback observer;

QString RunningPlace()
{
    const TCommandLine* interpreter = TCommandLine::Running();
    if (!interpreter)
        return {};
    // A function's line is told where it stands in the script that defines the function. Where that script
    // has no file, its line would read as one of a script of the function's name: the body's own line is
    // told.
    const auto [file, line] = interpreter->SourcePlace();
    const bool inFile = !file.isEmpty();
    return (inFile ? ResolvePath(file) : interpreter->GetName()) + ":" +
           QString::number((inFile ? line : interpreter->FLineNumber) + 1) + ": " +
           interpreter->GetLine().trimmed();
}

} // namespace

QString UnresolvedName::Describe() const
{
    return className + "." + name + (written ? " written" : " read") +
           (place.isEmpty() ? "" : " at " + place);
}

UnresolvedNameObserver::UnresolvedNameObserver(Callback callback) : installed_(observer, std::move(callback))
{
}

void UnresolvedNameObserver::Notify(const Object& object, const QString& name, bool written)
{
    // The line that closes a block comment is run too, and is no name.
    if (observer && !name.isEmpty() && !name.startsWith(u'*'))
        observer({object.Class().Name(), name, written, RunningPlace()});
}

} // namespace kib
