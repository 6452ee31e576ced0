#include "app/forest/base/block_file.h"

#include "app/forest/base/environment.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace kib {
namespace {

QString WithSuffix(const QString& path, const QString& suffix)
{
    return ChangeFileExt(path, {}) + suffix + ExtractFileExt(path);
}

/// The file is copied, not moved, so that other computers never find it missing.
void RotateBackups(const QString& path, int backups)
{
    const auto backup = [&](int number) { return WithSuffix(path, QString::number(number)); };
    for (int number = backups - 1; number > 0; --number) {
        if (FileExists(backup(number)))
            RenameFileChecked(backup(number), backup(number + 1));
    }
    if (backups > 0 && FileExists(path))
        CopyFileChecked(path, backup(1));
}

/// The new blocks that saves of this block left under their names of their own, ended before the rename (or,
/// with the safe write's own name after them, before the safe write's rename). A save of another program that is
/// still on its way holds its new block (WriteHold): on another computer, or in a second window that writes the
/// block unasked, it may be.
void RemoveLeftAside(const QString& path)
{
    const QString name = ExtractFileName(path);
    static const QRegularExpression aside("^\\.[0-9a-f]{32}(\\.~kib-[A-Za-z0-9]{6})?$");
    const QDir folder(ResolvePath(ExtractFileDir(path).isEmpty() ? QString(".") : ExtractFileDir(path)));
    for (const QString& file : folder.entryList({name + ".*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (file.size() > name.size() && aside.match(file.sliced(name.size())).hasMatch() &&
            !MayBeWrittenNow(folder.filePath(file)))
            QFile::remove(folder.filePath(file));
    }
}

bool SaveBlock(TElement& root, const QString& path, int backups, bool endMarker)
{
    const QString aside = path + '.' + QUuid::createUuid().toString(QUuid::Id128);
    int step = 1; // Quoted in the message, to tell where it failed.
    try {
        if (const QString folder = ExtractFileDir(path); !folder.isEmpty())
            ForceDirectories(folder);
        RemoveLeftAside(path);
        // A block that may not be written is said before anything is written, its backups too.
        RequireReplaceable(path);
        step = 5;
        const Owned<TSave> writer = New<TSave>(aside);
        writer->FNoMorwin = !endMarker;
        writer->SetInput(&root);
        writer->DoIt();
        const WriteHold hold(aside);
        step = 2;
        RotateBackups(path, backups);
        step = 6;
        MoveOverTarget(aside, path);
    } catch (const Error&) {
        QFile::remove(ResolvePath(aside));
        ShowError(QString(R"(Chyba při ukládání do bloku "%1"  č.%2)").arg(path, QString::number(step)));
        return false;
    }
    PumpWithoutInput();
    return true;
}

QDateTime LastModified(const QString& path)
{
    return QFileInfo(ResolvePath(path)).lastModified();
}

QString NewestVersion(const QString& path)
{
    const QString copy = WithSuffix(path, "nn");
    if (!FileExists(copy))
        return path;
    if (!FileExists(path) || LastModified(path) < LastModified(copy))
        return copy;
    QFile::remove(ResolvePath(copy));
    return path;
}

Owned<TOwnerEntity> Refuse(const QString& path, const char* reason)
{
    ShowMessage("Soubor \"" + path + "\" " + reason);
    return nullptr;
}

/// The advisory lock beside a shared block. It names the computer that is writing, and outlives the program.
/// Other programs read only the computer; the process tells a second window on this computer apart from a
/// program that has ended without giving the lock up.
class WriteLock {
public:
    explicit WriteLock(const QString& blockPath)
        : blockPath_(blockPath), path_(ChangeFileExt(blockPath, ".UZI"))
    {
    }

    bool IsOurs() const
    {
        const IniFile lock(path_);
        if (lock.ReadString(kSection, kKey, kNobody) != JmenoPocitace())
            return false;
        // Another computer may bear this one's name: its process cannot be looked for from here.
        if (const QString id = lock.ReadString(kSection, "ComputerId"); !id.isEmpty() && id != OwnComputerId())
            return false;
        const QString process = lock.ReadString(kSection, "Process");
        const QString start = lock.ReadString(kSection, "ProcessStart");
        return process.isEmpty() || process == QString::number(OwnProcessId()) ||
               ProcessStart(process.toLongLong()) != start || start.isEmpty();
    }
    bool IsForeign() const { return Holder() != kNobody && !IsOurs(); }
    void Take() const
    {
        IniFile lock(path_, IniFile::Saving::OnRequest);
        lock.WriteString(kSection, kKey, JmenoPocitace());
        lock.WriteString(kSection, "Computer", JmenoPocitace());
        lock.WriteString(kSection, "Process", QString::number(OwnProcessId()));
        lock.WriteString(kSection, "ProcessStart", ProcessStart(OwnProcessId()));
        lock.WriteString(kSection, "ComputerId", OwnComputerId());
        lock.Save();
    }
    void Release() const
    {
        IniFile lock(path_, IniFile::Saving::OnRequest);
        lock.WriteString(kSection, kKey, kNobody);
        for (const char* key : {"Computer", "Process", "ProcessStart", "ComputerId"})
            lock.DeleteKey(kSection, key);
        lock.Save();
    }

    bool UserOverridesHolder() const
    {
        return Confirm(QString("Soubor \"%1\"\nje uživatelem \"%2\" již otevřen pro zápis.\n"
                               "Pokud jej přepišete, nemusí se zapsat některé změny. Chcete přesto zapsat?")
                           .arg(blockPath_, Holder()));
    }

private:
    static constexpr char kSection[] = "Sdileni";
    static constexpr char kKey[] = "Prave_uziva";
    static constexpr char kNobody[] = "nikdo";

    QString Holder() const { return CtiZIni(path_, kSection, kKey, kNobody); }

    QString blockPath_;
    QString path_;
};

} // namespace

bool UlozDoZrnu(TElement& root, const QString& path, int backups)
{
    return SaveBlock(root, path, backups, true);
}

bool UlozDoZrnuBezKoncoveZnacky(TElement& root, const QString& path, int backups)
{
    return SaveBlock(root, path, backups, false);
}

Owned<TOwnerEntity> NactiZeZrnu(const QString& path, bool reportMissing)
{
    const QString file = NewestVersion(path);
    if (!FileExists(file))
        return reportMissing ? Refuse(path, "neexistuje.") : nullptr;
    Owned<TElement> root = Load(file);
    if (!root)
        return Refuse(file, "nejde načíst jako Zrn.");
    Owned<TOwnerEntity> block = OwnedAs<TOwnerEntity>(std::move(root));
    if (block && block->GetName() == "BaUKL") {
        Owned<TElement> wrapped(block->Get(0));
        block->RemoveElementIndex(0);
        block = OwnedAs<TOwnerEntity>(std::move(wrapped));
    }
    return block ? std::move(block) : Refuse(file, "neobsahuje TOwnerEntity.");
}

Owned<TLesniMnozina> NactiZeZrnuSdilene(const QString& path)
{
    Owned<TLesniMnozina> set = OwnedAs<TLesniMnozina>(NactiZeZrnu(path, true));
    if (set) {
        set->FAdresaZrnu = path;
        set->SetPouzeCteni(!WriteLock(path).IsOurs());
    }
    return set;
}

// The collection's side of a shared block.

void TLesniMnozina::OdhlasSeZeZapisu()
{
    if (FPouzeCteni || !FKontrolovatSdileni)
        return;
    if (const WriteLock lock(FAdresaZrnu); lock.IsOurs())
        lock.Release();
}

void TLesniMnozina::SetPouzeCteni(bool readOnly)
{
    int step = 1;
    try {
        if (readOnly) {
            OdhlasSeZeZapisu();
        } else if (FKontrolovatSdileni) {
            step = 5;
            const WriteLock lock(FAdresaZrnu);
            const bool foreign = lock.IsForeign();
            readOnly = foreign && !lock.UserOverridesHolder();
            step = foreign ? 22 : 8;
            if (!readOnly)
                lock.Take();
        }
        FPouzeCteni = readOnly;
    } catch (const Error&) {
        ShowError(" chyba v TLesniMnozina.SetPouzeCteni chy=" + QString::number(step));
        ShowError("AO=" + FAdresaZrnu);
        ShowError("historie=" + historie);
    }
}

bool TLesniMnozina::UlozDoZrnuPodleAdresy(int backups)
{
    if (FPouzeCteni)
        return false;
    if (!FKontrolovatSdileni)
        return UlozDoZrnu(*this, FAdresaZrnu, backups);

    const WriteLock lock(FAdresaZrnu);
    if (!lock.IsForeign()) {
        lock.Take();
        return UlozDoZrnu(*this, FAdresaZrnu, backups);
    }
    if (!lock.UserOverridesHolder() || !UlozDoZrnu(*this, FAdresaZrnu, backups))
        return false;
    lock.Take();
    return true;
}

} // namespace kib
