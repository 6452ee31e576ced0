#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Text files: Windows-1250 unless a byte-order mark says otherwise; lines end with CR LF.
namespace kib {

/// All but Windows1250 carry a byte-order mark.
enum class TextEncoding { Windows1250, Utf8, Utf16LE, Utf16BE };

TextEncoding DetectEncoding(QByteArrayView bytes);
QString DecodeText(QByteArrayView bytes);
QByteArray EncodeText(QStringView text, TextEncoding encoding);

/// Splits at CR LF, LF or CR. A line end after the last line starts no further line.
QStringList SplitLines(QStringView text);
/// Ends every line, the last one too, with CR LF.
QString JoinLines(const QStringList& lines);

/// These throw FileError. `*encoding` receives what the file was written in.
QString ReadText(const QString& path, TextEncoding* encoding = nullptr);
QStringList ReadLines(const QString& path, TextEncoding* encoding = nullptr);

/// These replace the file safely and throw FileError.
void WriteText(const QString& path, QStringView text, TextEncoding encoding = TextEncoding::Windows1250);
void WriteLines(const QString& path, const QStringList& lines,
                TextEncoding encoding = TextEncoding::Windows1250);

} // namespace kib
