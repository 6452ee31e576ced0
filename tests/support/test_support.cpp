/*
 * Helpers that put a test process into conditions which are hard to reach by hand: a full pipe, a
 * full disk, a folder closed to writing, a lowered set of rights, another computer name. The
 * classes change process, thread or file system state in the constructor, remember what stood
 * before and put it back in the destructor, so they nest like scopes. Steps that can't be undone,
 * such as giving up the superuser, belong in a forked child, whose wait status carries the result
 * back.
 */
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The percent sign is not among the characters left as they are, so a byte 0x0A prints as %0A and
// a real "%" as %25, and the two can't be confused.
void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.toPercentEncoding(" !\"#$&'()*+,/:;<=>?@[\\]").toStdString();
}

namespace kib::test {

QString SourcePath(const QString& relativePath)
{
    return QDir(KIB_SOURCE_DIR).filePath(relativePath);
}

QString ProgramPath(const QString& relativePath)
{
    return QDir(KIB_PROGRAM_DIR).filePath(relativePath);
}

int FullPipe(const QByteArray& path)
{
    if (mkfifo(path.constData(), 0600) != 0)
        return -1;
    // The reading end comes first: opening a pipe for writing without blocking fails while nobody
    // reads it.
    const int reader = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int filler = open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0 && filler >= 0) {
        const QByteArray block(4096, 'x');
        // The filler doesn't block, so a write into the full pipe fails and ends the loop.
        while (write(filler, block.constData(), block.size()) > 0) {
        }
    }
    // The bytes stay in the pipe after this, because the reader still holds it open.
    if (filler >= 0)
        close(filler);
    if (filler < 0 && reader >= 0)
        close(reader);
    return filler >= 0 ? reader : -1;
}

int InChildProcess(const std::function<int()>& action)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(action());
    int status = 0;
    // The exit code sits in the second byte of the status: an answer of 1 arrives as 256, 2 as
    // 512.
    waitpid(child, &status, 0);
    return status;
}

QString NameWriteInFlight(const QString& folder, const QString& name)
{
    // The kernel shows an unnamed file as its resolved folder, "/#", a number and " (deleted)", so
    // links in the folder's path must be resolved before comparing.
    const QString unnamed = QFileInfo(folder).canonicalFilePath() + "/#";
    const QDir handles("/proc/self/fd");
    for (const QString& handle : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray handlePath = QFile::encodeName(handles.filePath(handle));
        char link[4096];
        const ssize_t size = readlink(handlePath.constData(), link, sizeof link);
        const QString target = size > 0 ? QFile::decodeName(QByteArray(link, size)) : QString();
        if (!target.startsWith(unnamed) || !target.endsWith(" (deleted)"))
            continue;
        const QString path = QDir(folder).filePath(name);
        if (linkat(AT_FDCWD, handlePath.constData(), AT_FDCWD,
                   QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW) == 0)
            return path;
    }
    return {};
}

bool AsUserBoundByAccessRights()
{
    constexpr uid_t kNobody = 65534;
    // The group goes first, since after setuid the process no longer has the right to change it.
    return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

int InChildBoundByAccessRights(const std::function<void()>& action)
{
    return InChildProcess([&] {
        if (!AsUserBoundByAccessRights())
            return 2;
        try {
            action();
        } catch (const std::exception&) {
            return 0;
        }
        return 1;
    });
}

ComputerNamed::ComputerNamed(const QString& name)
{
    // Once per process: a second namespace would hide nothing more.
    static const bool own = unshare(CLONE_NEWUTS) == 0;
    char before[HOST_NAME_MAX + 1] = {};
    if (!own || gethostname(before, sizeof before - 1) != 0)
        return;
    before_ = before;
    const QByteArray named = name.toUtf8();
    holds_ = sethostname(named.constData(), size_t(named.size())) == 0;
}

ComputerNamed::~ComputerNamed()
{
    if (holds_)
        (void)sethostname(before_.constData(), size_t(before_.size()));
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QString TempFolder::Path(const QString& relativePath) const
{
    return relativePath.isEmpty() ? folder_.path() : folder_.filePath(relativePath);
}

QString TempFolder::Write(const QString& relativePath, const QByteArray& content) const
{
    const QString path = Path(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

FullDisk::FullDisk(unsigned long long bytesLeft)
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    before_ = limit.rlim_cur;
    // Left alone, this signal would kill the process at the limit; ignored, the write fails with
    // an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops. The hard one stays, so the destructor may raise it again without
    // privileges.
    limit.rlim_cur = bytesLeft;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk()
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = before_;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path)
{
    immutable_ = QProcess::execute("chattr", {"+i", path}) == 0;
    if (!immutable_)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
    // Only a real attempt tells whether the folder is closed, as root passes by the modes. An
    // attempt that succeeds leaves a file, hence the removal.
    QFile probe(QDir(path).filePath("probe"));
    holds_ = !probe.open(QIODevice::WriteOnly);
    if (!holds_)
        probe.remove();
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (immutable_)
        QProcess::execute("chattr", {"-i", path_});
    else
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

struct ReadingAsAUser::Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
};

ReadingAsAUser::ReadingAsAUser() : before_(std::make_unique<Capabilities>())
{
    if (syscall(SYS_capget, &before_->header, before_->data) != 0) {
        before_.reset();
        return;
    }
    __user_cap_data_struct lowered[2] = {before_->data[0], before_->data[1]};
    // Only the effective set shrinks; the permitted set keeps both rights, which lets the
    // destructor take them back.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (syscall(SYS_capset, &before_->header, lowered) != 0)
        before_.reset();
}

ReadingAsAUser::~ReadingAsAUser()
{
    if (before_)
        syscall(SYS_capset, &before_->header, before_->data);
}

} // namespace kib::test
