#include "platform/core/mapped_file.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {

namespace {

[[noreturn]] void Fail(const QString& path)
{
    throw FileError(QString("Nelze číst soubor \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

MappedFile::MappedFile(const QString& path)
{
    const QByteArray name = ResolvePath(path).toLocal8Bit();
    const int file = open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        Fail(path);
    struct stat status {};
    if (fstat(file, &status) != 0) {
        close(file);
        Fail(path);
    }
    size_ = status.st_size;
    // One page more than the file: where the file ends on a page boundary, that page gives the zero byte.
    const qsizetype page = sysconf(_SC_PAGESIZE);
    mappedSize_ = (size_ / page + 1) * page;
    address_ = mmap(nullptr, size_t(mappedSize_), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address_ == MAP_FAILED) {
        address_ = nullptr;
        close(file);
        Fail(path);
    }
    if (size_ > 0 &&
        mmap(address_, size_t(size_), PROT_READ, MAP_PRIVATE | MAP_FIXED, file, 0) == MAP_FAILED) {
        const int error = errno;
        munmap(address_, size_t(mappedSize_));
        address_ = nullptr;
        close(file);
        errno = error;
        Fail(path);
    }
    close(file);
    if (size_ > 0)
        madvise(address_, size_t(size_), MADV_SEQUENTIAL);
}

MappedFile::~MappedFile()
{
    if (address_)
        munmap(address_, size_t(mappedSize_));
}

QByteArray MappedFile::Bytes() const
{
    return QByteArray::fromRawData(static_cast<const char*>(address_), size_);
}

} // namespace kib
