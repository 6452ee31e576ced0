#include "platform/core/library_file.h"

#include <QFile>

#include <elf.h>

namespace kib {

namespace {

template <typename Header, typename ProgramHeader>
QString CutShort(QFile& file)
{
    const qint64 size = file.size();
    Header header{};
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(&header), sizeof header) != sizeof header)
        return "soubor je zkrácený";
    if (header.e_phentsize != sizeof(ProgramHeader))
        return {};
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader part{};
        const auto at = qint64(header.e_phoff) + qint64(i) * qint64(sizeof part);
        if (!file.seek(at) || file.read(reinterpret_cast<char*>(&part), sizeof part) != sizeof part)
            return "soubor je zkrácený";
        if (part.p_type == PT_LOAD &&
            (part.p_offset > quint64(size) || part.p_filesz > quint64(size) - part.p_offset))
            return "soubor je zkrácený";
    }
    return {};
}

} // namespace

QString LibraryFileFault(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ident = file.peek(EI_NIDENT);
    if (ident.size() < EI_NIDENT || !ident.startsWith(ELFMAG))
        return {};
    switch (ident[EI_CLASS]) {
    case ELFCLASS64:
        return CutShort<Elf64_Ehdr, Elf64_Phdr>(file);
    case ELFCLASS32:
        return CutShort<Elf32_Ehdr, Elf32_Phdr>(file);
    default:
        return {};
    }
}

} // namespace kib
