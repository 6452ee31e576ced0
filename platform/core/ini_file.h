#pragma once

#include "platform/core/text_file.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kib {

/// An ini file as Windows treats it: sections and keys are blind to case and the first of equal names
/// counts; blanks around names and values, and quotes around a value, are dropped; a line that begins
/// with ';' is a comment. A key that could not stand bare (one that holds '=', begins with ';', '[' or a
/// quote, or begins or ends with a blank) is written in double quotes, a quote inside it doubled, and read
/// back as it was. Writing keeps the order, comments and encoding of the file, but a file in Windows-1250 that is
/// to hold a letter which the code page lacks is written in UTF-16 with its byte order mark.
///
/// The file is read on construction; a missing one is empty. Failures throw FileError. Of two programs that
/// change one file at once, each keeps its changes: a change is made on the file as it is on disk at the moment
/// of writing, and the programs take turns at it.
class IniFile {
public:
    enum class Saving {
        /// Each change is applied to the file as it is on disk at that moment, and saved.
        Immediate,
        /// Changes stay in memory until Save, which makes them again on the file as it is on disk then.
        OnRequest,
    };

    explicit IniFile(QString path, Saving saving = Saving::Immediate);

    const QString& FileName() const { return path_; }

    std::optional<QString> Find(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    /// Takes either decimal separator.
    double ReadFloat(const QString& section, const QString& key, double fallback) const;
    /// An integer, true unless 0.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    /// Keys with their values, in the order of the file.
    std::vector<std::pair<QString, QString>> Values(const QString& section) const;

    /// Line ends in names and values become blanks; for a value, a protocol line says so.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    /// The shortest text in the decimal comma that reads back as the same value.
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    /// Drops the changes that wait for Save.
    void Reload();
    void Save();

private:
    struct LineRange {
        qsizetype header;
        qsizetype end;
    };

    std::optional<LineRange> FindSection(const QString& section) const;
    enum class KeyMatch { Exact, OrTrimmed };

    std::optional<qsizetype> FindKey(LineRange section, const QString& key,
                                     KeyMatch match = KeyMatch::OrTrimmed) const;
    void Change(const std::function<void(IniFile&)>& edit);
    void ReadFromDisk();

    QString path_;
    Saving saving_;
    TextEncoding encoding_ = TextEncoding::Windows1250;
    QStringList lines_;
    /// The changes made since the file was read, for Save to make again.
    std::vector<std::function<void(IniFile&)>> edits_;
};

} // namespace kib
