#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <cerrno>

namespace kib::test {

/// While it lives, the disk keeps no locks, as some network shares and FUSE disks: every flock of this test
/// program, of a file or a folder, is refused with `error` (such as ENOLCK or EOPNOTSUPP). With `records`, so
/// are its fcntl locks of a part of a file, as a share that keeps none of either kind; SQLite cannot work
/// there. `refusing`, where given, is called with the path of each file whose lock is refused before the call
/// answers: the moment that a slow share takes to answer.
class DiskWithoutLocks {
public:
    explicit DiskWithoutLocks(int error, std::function<void(const QString& path)> refusing = {});
    DiskWithoutLocks(int error, bool records);
    ~DiskWithoutLocks();
    DiskWithoutLocks(const DiskWithoutLocks&) = delete;
    DiskWithoutLocks& operator=(const DiskWithoutLocks&) = delete;
};

/// While it lives, the disk gives no file a second name, as FAT disks and some shares: every link and linkat of
/// this test program is refused with `error` (such as EPERM or EOPNOTSUPP). `Refused` counts the refusals.
class DiskWithoutSecondNames {
public:
    explicit DiskWithoutSecondNames(int error = EPERM);
    ~DiskWithoutSecondNames();
    DiskWithoutSecondNames(const DiskWithoutSecondNames&) = delete;
    DiskWithoutSecondNames& operator=(const DiskWithoutSecondNames&) = delete;
    int Refused() const;
};

/// While it lives, every link and linkat of this test program gives the second name and answers with `error`
/// all the same, as a network share answers a request sent again after its first answer was lost (EEXIST).
class LinkAnswersLost {
public:
    explicit LinkAnswersLost(int error = EEXIST);
    ~LinkAnswersLost();
    LinkAnswersLost(const LinkAnswersLost&) = delete;
    LinkAnswersLost& operator=(const LinkAnswersLost&) = delete;
};

/// While it lives, the disk keeps no stable numbers of files and tells every file as having one name, as a share
/// that makes its numbers up: every fstat and lstat of this test program answers the same number and one name.
class FileNumbersNotKept {
public:
    FileNumbersNotKept();
    ~FileNumbersNotKept();
    FileNumbersNotKept(const FileNumbersNotKept&) = delete;
    FileNumbersNotKept& operator=(const FileNumbersNotKept&) = delete;
};

/// While it lives, another program removes each file whose name ends so just before this test program does: every
/// unlink of such a file removes it and answers ENOENT, as if the file had gone between a look and the removal.
class RemovedFirstByAnother {
public:
    explicit RemovedFirstByAnother(QString ending);
    ~RemovedFirstByAnother();
    RemovedFirstByAnother(const RemovedFirstByAnother&) = delete;
    RemovedFirstByAnother& operator=(const RemovedFirstByAnother&) = delete;
};

/// While it lives, the disk makes no file without a name, as some shares and FUSE disks: every open of this test
/// program that asks for one (O_TMPFILE) is refused with EOPNOTSUPP.
class DiskWithoutUnnamedFiles {
public:
    DiskWithoutUnnamedFiles();
    ~DiskWithoutUnnamedFiles();
    DiskWithoutUnnamedFiles(const DiskWithoutUnnamedFiles&) = delete;
    DiskWithoutUnnamedFiles& operator=(const DiskWithoutUnnamedFiles&) = delete;
};

/// While it lives, another program takes each name under a safe write's own mark (".~kib-" and six letters or
/// digits) just before this test program makes a new file (open with O_CREAT and O_EXCL) or folder under it, the
/// first `count` times: it makes a file or folder of that name first, and the making answers EEXIST. A file that it
/// makes it holds as a live write holds its own, while this lives, unless it takes every name. A `count` below zero takes every such name.
/// `Taken` gives the names taken.
class AsideNamesTaken {
public:
    explicit AsideNamesTaken(int count);
    ~AsideNamesTaken();
    AsideNamesTaken(const AsideNamesTaken&) = delete;
    AsideNamesTaken& operator=(const AsideNamesTaken&) = delete;
    QStringList Taken() const;
};

/// While it lives, each hold of a whole file that this test program takes as a write holds its new file (an fcntl
/// write lock of the open file) first calls `before` with the file's path, on the thread that takes it: the
/// moment between the making of a write's file and its hold.
class BeforeEachWriteHold {
public:
    explicit BeforeEachWriteHold(std::function<void(const QString& path)> before);
    ~BeforeEachWriteHold();
    BeforeEachWriteHold(const BeforeEachWriteHold&) = delete;
    BeforeEachWriteHold& operator=(const BeforeEachWriteHold&) = delete;
};

} // namespace kib::test
