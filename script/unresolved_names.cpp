#include "script/unresolved_names.h"

#include "kernel/reflection/class_info.h"
#include "script/command_line.h"

namespace kib {
namespace {

thread_local UnresolvedNameObserver::Callback observer;

QString RunningPlace()
{
    const TCommandLine* interpreter = TCommandLine::Running();
    if (!interpreter)
        return {};
    const QString& file = interpreter->GetFileName();
    return (file.isEmpty() ? interpreter->GetName() : file) + ":" +
           QString::number(interpreter->FLineNumber + 1) + ": " + interpreter->GetLine().trimmed();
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
