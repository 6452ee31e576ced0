#pragma once

#include <QHash>
#include <QString>

#include <array>

namespace kib {

/// The version data of a program or plug-in, read from its file without loading it. They are a block of
/// "Item=value" lines that kib_version_data (cmake/VersionData.cmake) compiles into the file.
/// While Error is not empty, all numbers are 0 and all texts empty.
class TFileVersion {
public:
    TFileVersion() = default;
    explicit TFileVersion(const QString& fileName) { SetFileName(fileName); }

    void SetFileName(const QString& fileName);
    const QString& Error() const { return FError; }

    int MajorVersion() const { return numbers_[0]; }
    int MinorVersion() const { return numbers_[1]; }
    int Release() const { return numbers_[2]; }
    int Build() const { return numbers_[3]; }
    int FileFlagsMask() const { return items_.value("FileFlagsMask").toInt(); }
    int FileFlags() const { return items_.value("FileFlags").toInt(); }
    /// The name of the language of the texts.
    QString Language() const;

    /// Empty for an item that the file lacks, "No <item>" for one that it leaves empty.
    QString InfoString(const QString& item) const;
    QString CompanyName() const { return InfoString("CompanyName"); }
    QString FileDescription() const { return InfoString("FileDescription"); }
    QString FileVersion() const { return InfoString("FileVersion"); }
    QString InternalName() const { return InfoString("InternalName"); }
    QString LegalCopyright() const { return InfoString("LegalCopyright"); }
    QString OriginalFilename() const { return InfoString("OriginalFilename"); }
    QString ProductName() const { return InfoString("ProductName"); }
    QString ProductVersion() const { return InfoString("ProductVersion"); }

private:
    QString Parse(const QString& block);

    QString FError = "Empty FileName";
    QHash<QString, QString> items_;
    std::array<int, 4> numbers_{};
};

} // namespace kib
