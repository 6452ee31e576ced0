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

/// The arguments without Qt's own options and their values, which the application object takes from the
/// command line as it starts: what the program is given, told before the window system is reached.
QStringList WithoutQtOptions(const QStringList& arguments);

/// Whether the arguments (those after the program's name) ask for the usage: a file named "--help" that the
/// program finds is a file, as with `UnknownOption`.
bool AsksForUsage(const QStringList& arguments);

/// The first of the arguments that looks like an option (it begins with "-") and is neither a path (it holds
/// a separator, or ends in ".ZPR", ".RYN" or ".INI") nor names a file or folder, as the program finds them
/// (in any letter case, a script also in the program's folder): the program has no options but `--help`. Qt's
/// own options are not among the arguments: Qt has taken them, or `WithoutQtOptions` has.
std::optional<QString> UnknownOption(const QStringList& arguments);

/// Runs the help script, which finds the topic in the main tool's Params as "HelpContext". False if the
/// options name no such script.
bool HelpJump(const QString& jumpId);

} // namespace kib
