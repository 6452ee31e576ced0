#pragma once

#include "platform/core/safe_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QBuffer;
class QIODevice;

/// Text files: Windows-1250 unless a byte-order mark says otherwise; lines end with CR LF.
namespace kib {

/// All but Windows1250 carry a byte-order mark.
enum class TextEncoding { Windows1250, Utf8, Utf16LE, Utf16BE };

TextEncoding DetectEncoding(QByteArrayView bytes);
QString DecodeText(QByteArrayView bytes);
QByteArray EncodeText(QStringView text, TextEncoding encoding);
/// A script's text as the interpreter and the script editor read it: DecodeText, but a byte-order mark
/// decides only where the bytes hold what it promises. A file whose mark promises more, as when another
/// program has added lines in code page 1250 to a script in UTF-8, is read whole in code page 1250, its
/// mark's bytes included, as a file without a mark is, so that the editor's save keeps every byte and a run
/// reads what the editor shows.
/// `*encoding` receives what the text was read in.
QString DecodeScriptText(QByteArrayView bytes, TextEncoding* encoding = nullptr);
/// Bytes in UTF-16 with their byte-order mark as the same text in UTF-8 with its mark, for a reader that
/// takes its file a byte at a time and knows UTF-8 by its mark; any other bytes as they are.
QByteArray Utf16AsUtf8(QByteArray bytes);
/// The same for a reader that takes a device opened for reading a line at a time: a device in UTF-16 is read
/// whole into `converted`, which then stands for it, opened; any other device is given back as it is.
QIODevice& Utf16AsUtf8(QIODevice& device, QBuffer& converted);
/// The same for a reader that takes the bytes as they stand, its own code page unless a mark says otherwise:
/// takes the mark off the front and tells whether there was one, the bytes then being in UTF-8.
bool TakeByteOrderMark(QByteArray& bytes);
/// A text in Windows-1250 that is to hold a letter which the code page lacks (a folder "Øresund", a name in
/// Polish or Cyrillic) goes into UTF-16 with its byte order mark, which Windows reads as an ini file too, so that
/// the letter reads back and does not turn into "?" or an unaccented letter. Any other text keeps its encoding.
TextEncoding EncodingThatHolds(QStringView text, TextEncoding encoding = TextEncoding::Windows1250);

/// Splits at CR LF, LF or CR. A line end after the last line starts no further line.
QStringList SplitLines(QStringView text);
/// Ends every line, the last one too, with CR LF.
QString JoinLines(const QStringList& lines);

/// These throw FileError. `*encoding` receives what the file was written in. A file of more than `longest` bytes
/// is refused, as ReadFile refuses it.
QString ReadText(const QString& path, TextEncoding* encoding = nullptr, qint64 longest = kAnySize);
QStringList ReadLines(const QString& path, TextEncoding* encoding = nullptr, qint64 longest = kAnySize);
/// The lines of a script file, read by DecodeScriptText.
QStringList ReadScriptLines(const QString& path, qint64 longest = kAnySize);

/// These replace the file safely and throw FileError.
void WriteText(const QString& path, QStringView text, TextEncoding encoding = TextEncoding::Windows1250);
void WriteLines(const QString& path, const QStringList& lines,
                TextEncoding encoding = TextEncoding::Windows1250);

/// Reads a device line by line through a buffer of its own, so that a file of any size is read in the same
/// memory and a line costs no allocation. A line is what lies before an LF, without the LFs and CRs that end
/// it; a file's last line need not have an end.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : device_(device) {}

    /// The next line, valid until the next call; false at the end.
    bool Next(QByteArrayView& line);
    /// How far the device has been read, in bytes: to the end of the last line given.
    qint64 Position() const { return position_; }

private:
    QIODevice& device_;
    QByteArray buffer_;
    qsizetype begin_ = 0;
    qint64 position_ = 0;
};

} // namespace kib
