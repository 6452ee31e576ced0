/*
 * Reads version data out of a file's raw bytes. SetFileName maps the file, looks for the mark and
 * passes the text after it, up to the first zero byte, to Parse. Parse fills the items and numbers
 * only when its checks pass, so after a failure the object holds just the error text.
 */
#include "platform/core/file_version.h"

#include "platform/core/error.h"
#include "platform/core/mapped_file.h"

#include <QLocale>

#include <optional>

namespace kib {

namespace {

/// Put together at run time, so that this library does not seem to carry version data itself.
QByteArray BlockMark()
{
    return QByteArray("@(#)").append("KIB version data\n");
}

} // namespace

void TFileVersion::SetFileName(const QString& fileName)
{
    *this = {};
    // Stands as the error for both early returns below: a file that cannot be mapped and one
    // without the mark.
    FError = "InfoSize=0";
    std::optional<MappedFile> file;
    try {
        file.emplace(fileName);
    } catch (const FileError&) {
        return;
    }
    const QByteArray bytes = file->Bytes();
    const QByteArrayView content(bytes);
    const QByteArray mark = BlockMark();
    const qsizetype markAt = content.indexOf(mark);
    if (markAt < 0)
        return;
    const QByteArrayView rest = content.sliced(markAt + mark.size());
    const qsizetype end = rest.indexOf('\0');
    FError = end < 0 ? "No FileVersionInfo" : Parse(QString::fromUtf8(rest.first(end)));
}

/// Takes the block over if it is sound; otherwise answers what is wrong with it.
QString TFileVersion::Parse(const QString& block)
{
    QHash<QString, QString> items;
    // Only the first equals sign divides: "A=b=c" gives the item A with "b=c". A repeated item
    // keeps its last value.
    for (const QString& line : block.split('\n', Qt::SkipEmptyParts))
        items.insert(line.section('=', 0, 0), line.section('=', 1));

    const QStringList numbers = items.value("FileVersion").split('.', Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return "No FixedInfo";
    if (numbers.size() != std::ssize(numbers_))
        return "Bad size of FixedInfo";
    if (items.value("Language").isEmpty())
        return "No Language Info";

    items_ = items;
    // A part that is no number, or is above 65535, becomes 0.
    std::ranges::transform(numbers, numbers_.begin(), [](const QString& text) { return text.toUShort(); });
    return {};
}

QString TFileVersion::Language() const
{
    return FError.isEmpty() ? QLocale(items_.value("Language")).nativeLanguageName() : QString();
}

QString TFileVersion::InfoString(const QString& item) const
{
    const auto found = items_.find(item);
    if (found == items_.end())
        return {};
    return found->isEmpty() ? "No " + item : *found;
}

} // namespace kib
