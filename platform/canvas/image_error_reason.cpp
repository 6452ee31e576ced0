#include "platform/canvas/image_error_reason.h"

#include "platform/core/file_error_reason.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <cerrno>

namespace kib {

namespace {

const char* const kUnsupported = "Formát obrázku není podporován";

/// Why the file under a reader or writer failed, as the file tells it; empty where it tells nothing.
QString DeviceReason(const QIODevice* device)
{
    const auto* file = qobject_cast<const QFileDevice*>(device);
    return file && file->error() != QFileDevice::NoError ? FileErrorReason(file->errorString()) : QString();
}

} // namespace

QString ImageReadReason(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        // Qt tells a folder by that name as no file at all.
        return FileErrorReason(QFileInfo(reader.fileName()).isDir() ? EISDIR : ENOENT);
    case QImageReader::DeviceError:
        if (const QString reason = DeviceReason(reader.device()); !reason.isEmpty())
            return reason;
        return "Soubor nelze číst";
    case QImageReader::UnsupportedFormatError:
        return kUnsupported;
    case QImageReader::InvalidDataError:
        return "Obrázek je poškozen, nebo ho tento program neumí přečíst";
    case QImageReader::UnknownError:
        break;
    }
    return reader.errorString();
}

QString ImageWriteReason(const QImageWriter& writer)
{
    switch (writer.error()) {
    case QImageWriter::DeviceError:
        if (const QString reason = DeviceReason(writer.device()); !reason.isEmpty())
            return reason;
        return "Soubor nelze zapsat";
    case QImageWriter::UnsupportedFormatError:
        return kUnsupported;
    case QImageWriter::InvalidImageError:
        return "Obrázek je prázdný";
    case QImageWriter::UnknownError:
        break;
    }
    return writer.errorString();
}

} // namespace kib
