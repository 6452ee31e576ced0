#pragma once

#include <QString>

namespace kib {

/// Runs KIB from start to end in the existing application object, with all classes registered. Answers the
/// exit status: 1 if an unattended run met an error.
int RunProgram();

/// Runs the help script, which finds the topic in the main tool's Params as "HelpContext". False if the
/// options name no such script.
bool HelpJump(const QString& jumpId);

} // namespace kib
