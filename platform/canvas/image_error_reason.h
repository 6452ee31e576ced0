#pragma once

#include <QString>

class QImageReader;
class QImageWriter;

namespace kib {

/// Why a picture could not be read, in Czech for what the reader knows of it (no such file, a file that cannot be
/// read, a format that it does not know, data that it cannot make a picture of); Qt's own text for the rest.
QString ImageReadReason(const QImageReader& reader);
/// The same for a picture that could not be written.
QString ImageWriteReason(const QImageWriter& writer);

} // namespace kib
