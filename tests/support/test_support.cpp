#include "tests/support/test_support.h"

#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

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

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    before_ = limit.rlim_cur;
    // Without this the process would be killed at the first write past the limit.
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(before_);
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace kib::test
