#pragma once

#include "platform/core/ini_file.h"

namespace kib {

/// The program's own ini file: its name with the extension ".INI", in the root folder.
QString GetModulIniFile();

class TRealIniFile : public IniFile {
public:
    using IniFile::IniFile;

    /// Takes either decimal separator.
    double ReadDouble(const QString& section, const QString& key, double fallback) const;
    void WriteDouble(const QString& section, const QString& key, double value);
    /// Replaces the section by the "key=value" lines.
    void WriteSection(const QString& section, const QStringList& lines);
};

} // namespace kib
