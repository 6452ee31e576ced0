/*
 * Opens a file for writing through a handle of its own, so that the type is checked on the very
 * file that was opened and not on a path that may change meanwhile. The order is open, check,
 * empty, clear the non-blocking flag, and then hand the handle to QFile, which closes it from then
 * on.
 */
#include "platform/core/written_file.h"

#include "platform/core/error.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {

namespace {

enum class Opening { Emptied, Appended };

void OpenRegularFile(QFile& file, const QString& path, Opening opening)
{
    const QString resolved = ResolvePath(path);
    file.setFileName(resolved);
    const auto refuse = [&path](const QString& what) {
        return FileError(QString("Soubor \"%1\" %2, program do něj nezapisuje.").arg(path, what));
    };
    const auto noRegularFile = [&] { return refuse("není obyčejný soubor (je to složka, roura nebo zařízení)"); };
    // Without O_NONBLOCK a pipe that nobody reads holds the program at the open.
    const int appending = opening == Opening::Appended ? O_APPEND : 0;
    // There is no O_TRUNC, since nothing is known yet about what is opened. O_NOFOLLOW refuses a
    // link only as the last part of the path.
    const int handle = open(QFile::encodeName(resolved).constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | appending, 0666);
    if (handle < 0) {
        if (errno == ELOOP)
            throw refuse("je odkaz na jiný soubor");
        // ENXIO is what a pipe without a reader gives with O_NONBLOCK.
        if (errno == EISDIR || errno == ENXIO)
            throw noRegularFile();
        throw FileError(
            QString("Soubor %1 nelze vytvořit: %2").arg(path, FileErrorReason(errno)));
    }
    struct stat status {};
    // A device, or a pipe that has a reader, can open without an error and is caught here.
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(handle);
        throw noRegularFile();
    }
    // Emptied only once it is known to be a file of its own.
    const QIODevice::OpenMode mode = opening == Opening::Appended ? QIODevice::Append : QIODevice::WriteOnly;
    // F_SETFL replaces the status flags as a whole: it drops O_NONBLOCK, and O_APPEND must be
    // passed again to stay.
    if ((opening == Opening::Emptied && ftruncate(handle, 0) != 0) || fcntl(handle, F_SETFL, appending) != 0 ||
        !file.open(handle, mode, QFileDevice::AutoCloseHandle)) {
        const QString reason = FileErrorReason(errno);
        close(handle);
        throw FileError(QString("Soubor %1 nelze vytvořit: %2").arg(path, reason));
    }
}

} // namespace

void OpenForWriting(QFile& file, const QString& path)
{
    OpenRegularFile(file, path, Opening::Emptied);
}

void OpenForAppending(QFile& file, const QString& path)
{
    OpenRegularFile(file, path, Opening::Appended);
}

} // namespace kib
