#pragma once

#include "kernel/entity.h"
#include "platform/core/directory_entry.h"
#include "platform/core/machine.h"

/// Files, folders and drives as elements, for scripts. A change on disk that fails leaves the element as it
/// was.
namespace kib {

/// One file. Its size, time and attributes are those last read by ReadInfo or by the listing of its folder.
class TFileElement : public TOwnerEntity {
    KIB_CLASS(TFileElement, TOwnerEntity)

public:
    const QString& GetFileName() const { return FFileName; }
    virtual void SetFileName(const QString& path) { FFileName = path; }
    virtual bool GetExists() const;

    /// The last part of the path. Setting it renames the file, unless another has that name.
    QString GetName() const override;
    void SetName(const QString& name) override;

    QString GetFilePath() const;
    /// Without the dot. Setting it changes the path only, not the file.
    QString GetFileExt() const;
    void SetFileExt(const QString& extension);

    void ReadInfo();
    const DirectoryEntry& SearchRec() const { return entry_; }
    void SetFileTime(TDateTime time);
    void SetAttributes(int attributes);
    /// The size plus the numbers of the time stamp.
    double GetFileCheckSum() const;

protected:
    friend class TDirectoryElement;

    QString FFileName;

private:
    DirectoryEntry entry_;
};

/// A folder. Giving it a path lists the folder, with all below it, as its elements.
class TDirectoryElement : public TFileElement {
    KIB_CLASS(TDirectoryElement, TFileElement)

public:
    /// Ignored for a folder that is part of another one's listing, and for the path that it has already.
    void SetFileName(const QString& path) override;
    bool GetExists() const override;

    bool FDirOnly = false;
    double FCheckSum = 0;

private:
    void List(FolderWalkGuard& guard);
    Owned<TFileElement> NewElementFor(const DirectoryEntry& entry, FolderWalkGuard& guard);
};

class TLogicalDriveElement : public TDirectoryElement {
    KIB_CLASS(TLogicalDriveElement, TDirectoryElement)

public:
    QString GetName() const override { return FName; }
    void SetName(const QString& name) override { FName = name; }

    TDriveType GetDriveType() const;
    QString GetDriveTypeString() const;
    /// An active drive holds the listing of its root.
    void SetActive(bool active);

    /// The drive letter.
    QChar FRootName;

private:
    std::optional<Drive> FindDrive() const;

    bool FActive = false;
};

/// Holds one inactive element for each drive.
class TLocalComputerElement : public TOwnerEntity {
    KIB_CLASS(TLocalComputerElement, TOwnerEntity)

public:
    void Create() override;
};

class TTextFileElement : public TFileElement {
    KIB_CLASS(TTextFileElement, TFileElement)
};

/// A source file that describes itself in an ini section.
class TPascalUnitElement : public TFileElement {
    KIB_CLASS(TPascalUnitElement, TFileElement)
};

class TPascalUnits : public TOwnerEntity {
    KIB_CLASS(TPascalUnits, TOwnerEntity)
};

/// Names a file in a tool model.
class TFileModel : public TOwnerEntity {
    KIB_CLASS(TFileModel, TOwnerEntity)

public:
    virtual QString GetFileName() const { return FFileName; }
    virtual void SetFileName(const QString& path) { FFileName = path; }
    /// The folder part of the file name.
    virtual QString GetPath() const;
    virtual void SetPath(const QString& folder);

protected:
    QString FFileName;
};

class TFilePathModel : public TFileModel {
    KIB_CLASS(TFilePathModel, TFileModel)

public:
    QString FPath1;
};

/// The base of elements that load themselves when they are given a file name.
class TFileBasedEntity : public TOwnerEntity {
    KIB_CLASS(TFileBasedEntity, TOwnerEntity)

public:
    static constexpr int kNoFileName = 11;
    static constexpr int kFileMissing = 12;
    static constexpr int kLoadFailed = 13;

    virtual QString GetFileName() const { return FFileName; }
    /// Leaves 0 or one of the codes above in Error.
    virtual void SetFileName(const QString& path);
    virtual void LoadFromFile() {}
    virtual void SaveToFile() {}

    int FError = 0;

protected:
    QString FFileName;
};

/// A sum over the names, sizes and times of all that is below the folder. Differing sums show a change;
/// equal ones prove nothing.
double GetDirectoryCheckSum(const QString& folder);

} // namespace kib
