#pragma once

#include <QString>

#include <functional>

namespace kib {

class TMainTool;
class TTool;
class TZarnoMessage;

/// Shows the developers' test form.
inline constexpr int tm_TestForm = 1000;

using MainCommand = std::function<void(TMainTool& tool, TZarnoMessage& message)>;

/// Gives the main tool a command whose work belongs to another folder, such as tm_AddView or tm_ScriptEditor.
void RegisterMainCommand(int code, MainCommand command);

/// Runs the command of the message's code. Of one that nobody has registered the user is told that it is
/// not available; any other code is ignored.
void RunMainCommand(TMainTool& tool, TZarnoMessage& message);

/// The commands that open the model browser, the property editor and the palette.
void RegisterStandardCommands();

/// Has `tool` run the script as the user's command (tm_Run): at once, or, chosen in the middle of a command or
/// of another script, after that one's end.
void RunScriptAsCommand(TTool& tool, const QString& script);

/// Tells the user that this build of the program lacks something.
void ShowNotAvailable(const QString& subject);

} // namespace kib
