#include "kernel/files/file_elements.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/collation.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace kib {

KIB_ENUM(TDriveType, "Unknown", "DontExists", "Removable", "HardDisk", "Network", "CDROM", "RAM")

namespace {

double SizeAndTimeSum(const DirectoryEntry& entry)
{
    const QDate date = ToQDate(entry.time);
    const QTime time = ToQTime(entry.time);
    return static_cast<double>(entry.size) + date.year() + date.month() + date.day() + time.hour() +
           time.minute() + time.second();
}

/// Working files that change without the data changing add nothing.
double CheckSumOf(const DirectoryEntry& entry)
{
    const QString name = entry.name.toUpper();
    if (name == u"MIND.MIX" || name.endsWith(u".TFE") || name.endsWith(u".JGE"))
        return 0;
    return StringIntSum(name) + SizeAndTimeSum(entry);
}

double CheckSumBelow(const QString& folder, FolderWalkGuard& guard)
{
    double sum = 0;
    for (const DirectoryEntry& entry : ListDirectory(folder)) {
        sum += CheckSumOf(entry);
        if (const QString path = JoinPath(folder, entry.name); guard.MayEnter(path, entry))
            sum += CheckSumBelow(path, guard);
    }
    return sum;
}

} // namespace

KIB_PUBLISH(TFileElement, "E_files")
{
    const auto has = [](int bit) {
        return [bit](TFileElement& file) { return (file.entry_.attributes & bit) != 0; };
    };
    const auto attribute = [&](const char* name, int bit) {
        const auto set = [bit](TFileElement& file, bool on) {
            file.SetAttributes(on ? file.entry_.attributes | bit : file.entry_.attributes & ~bit);
        };
        p.Property(name, has(bit), set).NotStored();
    };
    const auto timeText = [](TFileElement& file) { return DateTimeToStr(file.entry_.time); };
    const auto setTimeText = [](TFileElement& file, const QString& text) {
        if (const auto time = TryStrToDateTime(text))
            file.SetFileTime(*time);
    };

    p.Property("FileName", &TFileElement::GetFileName, &TFileElement::SetFileName);
    p.Computed("Exists", &TFileElement::GetExists);
    p.Computed("FilePath", &TFileElement::GetFilePath);
    p.Property("FileExt", &TFileElement::GetFileExt, &TFileElement::SetFileExt).NotStored();
    p.Computed("UpperName", [](TFileElement& file) { return ExtractFileName(file.FFileName).toUpper(); });
    p.Computed("UpperExt", [](TFileElement& file) { return file.GetFileExt().toUpper(); });
    p.Computed("FileSize", [](TFileElement& file) { return file.entry_.size; });
    p.Property(
         "FileTime", [](TFileElement& file) { return file.entry_.time; }, &TFileElement::SetFileTime)
        .NotStored();
    p.Property("FileTimeString", timeText, setTimeText).NotStored();
    p.Computed("FileCheckSum", &TFileElement::GetFileCheckSum);
    p.Property(
         "Attributes", [](TFileElement& file) { return file.entry_.attributes; },
         &TFileElement::SetAttributes)
        .NotStored();
    attribute("AttrReadOnly", faReadOnly);
    attribute("AttrHidden", faHidden);
    attribute("AttrSysFile", faSysFile);
    attribute("AttrArchive", faArchive);
    p.Computed("AttrDirectory", has(faDirectory));
    p.Computed("AttrVolumeID", [](TFileElement&) { return false; });
    p.Command("ReadInfo", [](TFileElement& file, bool read) {
        if (read)
            file.ReadInfo();
    });
}

KIB_PUBLISH(TDirectoryElement, "E_files")
{
    p.Field("DirOnly", &TDirectoryElement::FDirOnly);
    p.Field("CheckSum", &TDirectoryElement::FCheckSum);
}

KIB_PUBLISH(TLogicalDriveElement, "E_files")
{
    p.Property("Active", &TLogicalDriveElement::FActive, &TLogicalDriveElement::SetActive).NotStored();
    p.Field("RootName", &TLogicalDriveElement::FRootName);
    p.Computed("DriveType", &TLogicalDriveElement::GetDriveType);
    p.Computed("DriveTypeString", &TLogicalDriveElement::GetDriveTypeString);
}

KIB_PUBLISH(TLocalComputerElement, "E_files") {}
KIB_PUBLISH(TTextFileElement, "E_files") {}

KIB_PUBLISH(TPascalUnitElement, "E_files")
{
    for (const char* key : {"Description", "Version", "Admin", "TechTopic", "Topic"}) {
        const auto read = [key](TPascalUnitElement& unit) {
            return IniFile(unit.GetFileName()).ReadString("Unit_Description", key);
        };
        p.Property(key, read, [](TPascalUnitElement&, const QString&) {}).NotStored();
    }
}

KIB_PUBLISH(TPascalUnits, "E_files")
{
    const auto part = [](const char* name) {
        return [name](TPascalUnits& units) { return units.NamedPart<TOwnerEntity>(name); };
    };
    p.Computed("Admins", part("Admins"));
    p.Computed("TechTopics", part("Tech topics"));
    p.Computed("Topics", part("Topics"));
    p.Computed("Units", part("Units"));
    p.Command("NextUnit", [](TPascalUnits&, TElement*) {});
}

KIB_PUBLISH(TFileModel, "E_files")
{
    p.Property("FileName", &TFileModel::GetFileName, &TFileModel::SetFileName);
    p.Property("Path", &TFileModel::GetPath, &TFileModel::SetPath).NotStored();
}

KIB_PUBLISH(TFilePathModel, "E_files")
{
    p.Field("Path1", &TFilePathModel::FPath1);
}

KIB_PUBLISH(TFileBasedEntity, "E_files")
{
    p.Property("FileName", &TFileBasedEntity::GetFileName, &TFileBasedEntity::SetFileName);
    p.Field("Error", &TFileBasedEntity::FError).NotStored();
}

bool TFileElement::GetExists() const
{
    return FileExists(FFileName);
}

QString TFileElement::GetName() const
{
    return ExtractFileName(FFileName);
}

void TFileElement::SetName(const QString& name)
{
    if (IsRestoringProperties() || !IsPlainFileName(name))
        return;
    const QString target = GetFilePath() + name;
    if (FindDirectoryEntry(target) && ResolvePath(target) != ResolvePath(FFileName))
        return;
    try {
        RenameFileChecked(FFileName, target);
    } catch (const FileError&) {
        return;
    }
    entry_.name = name;
    SetFileName(target);
}

QString TFileElement::GetFilePath() const
{
    return ExtractFilePath(FFileName);
}

QString TFileElement::GetFileExt() const
{
    return ExtractFileExt(FFileName).mid(1);
}

void TFileElement::SetFileExt(const QString& extension)
{
    const bool needsDot = !extension.isEmpty() && !extension.startsWith(u'.');
    SetFileName(ChangeFileExt(FFileName, needsDot ? u'.' + extension : extension));
}

void TFileElement::ReadInfo()
{
    entry_ = FindDirectoryEntry(FFileName).value_or(entry_);
}

void TFileElement::SetFileTime(TDateTime time)
{
    if (!IsRestoringProperties() && kib::SetFileTime(FFileName, time))
        ReadInfo();
}

void TFileElement::SetAttributes(int attributes)
{
    if (!IsRestoringProperties() && SetFileAttributes(FFileName, attributes))
        entry_.attributes = attributes;
}

double TFileElement::GetFileCheckSum() const
{
    return SizeAndTimeSum(entry_);
}

bool TDirectoryElement::GetExists() const
{
    return DirectoryExists(FFileName);
}

void TDirectoryElement::SetFileName(const QString& path)
{
    // A model file brings the listing that was saved.
    if (IsRestoringProperties()) {
        FFileName = path;
        return;
    }
    if (FindOwnerClass<TDirectoryElement>() || SameText(path, FFileName))
        return;
    FFileName = path;
    FreeAll();
    FCheckSum = 0;
    if (GetExists()) {
        FolderWalkGuard guard(path);
        List(guard);
    }
}

void TDirectoryElement::List(FolderWalkGuard& guard)
{
    for (const DirectoryEntry& entry : ListDirectory(FFileName)) {
        if (FDirOnly && !entry.IsDirectory())
            continue;
        const Owned<TFileElement> element = NewElementFor(entry, guard);
        FCheckSum += CheckSumOf(entry);
        if (const auto* folder = As<TDirectoryElement>(element.Get()))
            FCheckSum += folder->FCheckSum;
        AddElement(element);
    }
}

Owned<TFileElement> TDirectoryElement::NewElementFor(const DirectoryEntry& entry, FolderWalkGuard& guard)
{
    const QString path = JoinPath(FFileName, entry.name);
    if (entry.IsDirectory()) {
        Owned<TDirectoryElement> folder = New<TDirectoryElement>();
        folder->entry_ = entry;
        folder->FFileName = path;
        folder->FDirOnly = FDirOnly;
        if (guard.MayEnter(path, entry))
            folder->List(guard);
        return folder;
    }
    if (entry.name.endsWith(u".PAS")) {
        Owned<TPascalUnitElement> unit = New<TPascalUnitElement>();
        unit->SetFileName(path);
        return unit;
    }
    Owned<TFileElement> file = New<TFileElement>();
    file->entry_ = entry;
    file->SetFileName(path);
    return file;
}

std::optional<Drive> TLogicalDriveElement::FindDrive() const
{
    for (const Drive& drive : LogicalDrives()) {
        if (drive.letter == FRootName.toUpper())
            return drive;
    }
    return std::nullopt;
}

TDriveType TLogicalDriveElement::GetDriveType() const
{
    const auto drive = FindDrive();
    return drive ? drive->type : TDriveType::DontExists;
}

QString TLogicalDriveElement::GetDriveTypeString() const
{
    // In the order of TDriveType. No drive here has a floppy disk's letter.
    constexpr const char* kTexts[] = {"UnKnown",     "not found ", "Removable disk", "HD",
                                      "REMOTE disk", "CDROM",      "RAM Disk"};
    return kTexts[static_cast<size_t>(GetDriveType())];
}

void TLogicalDriveElement::SetActive(bool active)
{
    FActive = active;
    if (!active) {
        FreeAll();
        FFileName.clear();
    } else if (const auto drive = FindDrive()) {
        SetFileName(drive->root);
    }
}

void TLocalComputerElement::Create()
{
    Inherited::Create();
    for (const Drive& drive : LogicalDrives()) {
        auto* element = Add<TLogicalDriveElement>();
        element->FRootName = drive.letter;
        element->SetName(drive.letter + (u' ' + element->GetDriveTypeString()));
    }
}

QString TFileModel::GetPath() const
{
    return ExtractFilePath(GetFileName());
}

void TFileModel::SetPath(const QString& folder)
{
    SetFileName(JoinPath(folder, ExtractFileName(GetFileName())));
}

void TFileBasedEntity::SetFileName(const QString& path)
{
    FFileName = path;
    FError = path.isEmpty() ? kNoFileName : FileExists(path) ? 0 : kFileMissing;
    if (FError != 0)
        return;
    try {
        LoadFromFile();
    } catch (const std::exception&) {
        FError = kLoadFailed;
    }
}

double GetDirectoryCheckSum(const QString& folder)
{
    if (!DirectoryExists(folder))
        return 0;
    FolderWalkGuard guard(folder);
    return CheckSumBelow(folder, guard);
}

} // namespace kib
