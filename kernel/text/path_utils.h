#pragma once

#include <QString>

/// Paths against the root folder. Either separator is accepted; the one added is '/'.
namespace kib {

/// The folder of the running program, with a trailing separator.
QString ExecPath();
/// The operating system's folder of machine-wide settings, without a trailing separator.
QString WinDirStr();

/// False for a path that holds a ':' or begins with '/' or with two backslashes.
bool IsRelativePath(QStringView path);

/// A relative path joined to RootDirectory, or to ExecPath when that is empty; any other path unchanged.
/// An empty path gives the base with its trailing separator.
QString GetAbsolutePath(const QString& path);
/// The same against `base`, unless that is empty.
QString GetAbsolutePath(const QString& base, const QString& path);

/// The path with a trailing separator. An empty path gives the separator alone.
QString CheckBackSlash(const QString& path);
QString AddBackSlash(const QString& path);
/// The path less one trailing separator.
QString RemoveBackSlash(const QString& path);

/// Every character but '-', '.', '_', digits and unaccented letters becomes '_'.
QString GetValidFileName(QStringView text);

} // namespace kib
