#pragma once

#include <QString>
#include <QStringList>

/// Who runs the program, and how it starts others.
namespace kib {

/// "?" when the system does not tell.
QString UserName();
QString ComputerName();
/// What tells this computer from another that bears its name, as a copy of one installation does; empty when the
/// system does not tell.
QString OwnComputerId();

/// What tells a running process from any other, before or after it: empty for one that does not run.
QString ProcessStart(qint64 processId);
qint64 OwnProcessId();

/// Starts a program without waiting for it and answers its process id, or 0. A bare name is looked for in
/// our own folder first, with and without ".exe". No shell sees the arguments.
qint64 LaunchProgram(const QString& program, const QStringList& arguments = {});

} // namespace kib
