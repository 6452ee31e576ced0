#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kib {

/// Runs KIB from start to end in the existing application object, with all classes registered. Answers the
/// exit status: 1 if an unattended run met an error.
int RunProgram();

/// What the program's command line may hold, as `--help` prints it.
QString CommandLineUsage();

/// Whether the arguments (those after the program's name) ask for the usage.
bool AsksForUsage(const QStringList& arguments);

/// The first of the arguments that looks like an option (it begins with "-") and names no file or folder, as the
/// program finds them (in any letter case, a script also in the program's folder): the program
/// has no options but `--help`, and Qt has taken its own from the command line by then.
std::optional<QString> UnknownOption(const QStringList& arguments);

/// Runs the help script, which finds the topic in the main tool's Params as "HelpContext". False if the
/// options name no such script.
bool HelpJump(const QString& jumpId);

} // namespace kib
