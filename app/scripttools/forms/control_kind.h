#pragma once

#include "app/scripttools/tool_library.h"
#include "app/shell/forms/control_tool.h"
#include "kernel/message_codes.h"

namespace kib::scripttools {

/// The base of the control tools whose control is a Kind.
template <class Kind>
class ControlOf : public TControlTool {
public:
    /// Null once the window that it lay on is gone.
    Kind* View() const { return static_cast<Kind*>(Control()); }

protected:
    template <class... Arguments>
    Kind& MakeControl(QSize size, Arguments... arguments)
    {
        auto* control = new Kind(arguments...);
        control->resize(size);
        SetControl(control);
        return *control;
    }

    /// Has the main tool run the script later, with this tool as its sender.
    void PostScript(const QString& script)
    {
        if (!script.isEmpty())
            PostTextMsg(tm_Run, script);
    }

    /// An event handler that does nothing once the tool is gone, for the control may outlive it.
    template <class Handler>
    auto WhileAlive(Handler handler)
    {
        return [ tool = Ref<TControlTool>(this), handler ]<class... Arguments>(
            Arguments... arguments) requires std::invocable<Handler, Arguments...>
        {
            if (tool)
                handler(arguments...);
        };
    }

    /// An event handler that posts whatever script the field names by then.
    std::function<void()> Posts(const QString& scriptField)
    {
        return WhileAlive([this, &scriptField] { PostScript(scriptField); });
    }
};

/// Publishes something that the control keeps. Without a control it reads as `absent` and ignores writes.
template <class V, class Tool, class Get, class Set>
auto PublishOfControl(Publisher<Tool>& p, const char* name, Get get, Set set, V absent = {})
{
    return p.Property(
        name, [get, absent](Tool& tool) { return tool.View() ? V(std::invoke(get, *tool.View())) : absent; },
        [set](Tool& tool, const V& value) {
            if (tool.View())
                std::invoke(set, *tool.View(), value);
        });
}

/// The same for a property that is only written.
template <class V, class Tool, class Set>
void PublishControlCommand(Publisher<Tool>& p, const char* name, Set set)
{
    p.Command(name, [set](Tool& tool, const V& value) {
        if (tool.View())
            std::invoke(set, *tool.View(), value);
    });
}

} // namespace kib::scripttools
