#include "platform/core/file_error_reason.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <locale.h>

namespace kib {

namespace {

struct Reason {
    int error;
    const char* czech;
};

constexpr std::array kReasons{
    Reason{EACCES, "Přístup odepřen"},
    Reason{EPERM, "Přístup odepřen"},
    Reason{EROFS, "Disk je jen pro čtení"},
    Reason{ENOSPC, "Na disku není dost místa"},
    Reason{EDQUOT, "Na disku není dost místa"},
    // A file beyond what the file system allows for one file (4 GB on a memory stick's FAT32): room freed on the
    // disk would not help.
    Reason{EFBIG, "Soubor je pro souborový systém příliš velký"},
    Reason{ENOENT, "Soubor nebo složka neexistuje"},
    Reason{ENOTDIR, "Část cesty není složka"},
    Reason{EISDIR, "Je to složka"},
    Reason{ENAMETOOLONG, "Jméno souboru je příliš dlouhé"},
    Reason{ELOOP, "Cesta vede přes příliš mnoho odkazů"},
    Reason{EIO, "Chyba čtení nebo zápisu na disku"},
    Reason{EMFILE, "Program má otevřeno příliš mnoho souborů"},
    Reason{ENFILE, "Systém má otevřeno příliš mnoho souborů"},
    Reason{EBUSY, "Soubor používá jiný program"},
    Reason{ETXTBSY, "Soubor používá jiný program"},
    Reason{EEXIST, "Soubor již existuje"},
    Reason{EXDEV, "Soubor nelze přesunout na jiný disk"},
};

/// The system's English text of the error, as Qt gives it whatever the machine's language.
QString EnglishText(int error)
{
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return plain ? QString::fromLocal8Bit(strerror_l(error, plain)) : QString();
}

} // namespace

QString FileErrorReason(int error)
{
    for (const Reason& reason : kReasons)
        if (reason.error == error)
            return QString::fromUtf8(reason.czech);
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileErrorReason(const QString& systemText)
{
    for (const Reason& reason : kReasons)
        if (systemText == EnglishText(reason.error) ||
            systemText == QString::fromLocal8Bit(std::strerror(reason.error)))
            return QString::fromUtf8(reason.czech);
    return systemText;
}

} // namespace kib
