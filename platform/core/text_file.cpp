/*
 * Converts between bytes and text by the mark at the front of the bytes, and splits and joins
 * lines. The table of Unicode forms drives both directions; what it does not list is Windows-1250.
 * The file functions are thin layers: reading goes through ReadFile, a decoder and SplitLines,
 * writing through JoinLines, EncodeText and WriteFileSafely. LineReader stands apart and works on
 * raw bytes without decoding them.
 */
#include "platform/core/text_file.h"

#include "platform/core/code_page.h"
#include "platform/core/safe_file.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringConverter>

namespace kib {

namespace {

struct UnicodeForm {
    TextEncoding encoding;
    QByteArrayView mark;
    QStringConverter::Encoding converter;
};

constexpr UnicodeForm kUnicodeForms[] = {
    {TextEncoding::Utf8, "\xEF\xBB\xBF", QStringConverter::Utf8},
    {TextEncoding::Utf16LE, "\xFF\xFE", QStringConverter::Utf16LE},
    {TextEncoding::Utf16BE, "\xFE\xFF", QStringConverter::Utf16BE},
};

// Null means that there is no mark, which the callers take as Windows-1250. No mark is the
// beginning of another, so at most one form fits.
const UnicodeForm* FormOf(QByteArrayView bytes)
{
    for (const UnicodeForm& form : kUnicodeForms) {
        if (bytes.startsWith(form.mark))
            return &form;
    }
    return nullptr;
}

} // namespace

TextEncoding DetectEncoding(QByteArrayView bytes)
{
    const UnicodeForm* form = FormOf(bytes);
    return form ? form->encoding : TextEncoding::Windows1250;
}

QString DecodeText(QByteArrayView bytes)
{
    if (const UnicodeForm* form = FormOf(bytes))
        return QStringDecoder(form->converter).decode(bytes.sliced(form->mark.size()));
    return FromWindows1250(bytes);
}

QByteArray EncodeText(QStringView text, TextEncoding encoding)
{
    for (const UnicodeForm& form : kUnicodeForms) {
        if (form.encoding == encoding)
            return form.mark.toByteArray() + QByteArray(QStringEncoder(form.converter).encode(text));
    }
    return ToWindows1250(text);
}

QString DecodeScriptText(QByteArrayView bytes, TextEncoding* encoding)
{
    TextEncoding read = DetectEncoding(bytes);
    QString text = DecodeText(bytes);
    // Malformed input does not survive the round trip: a lone byte 9A after a UTF-8 mark decodes
    // to U+FFFD, which encodes as EF BF BD, so the bytes differ and the whole file falls back to
    // the code page.
    if (read != TextEncoding::Windows1250 && EncodeText(text, read) != bytes) {
        read = TextEncoding::Windows1250;
        text = FromWindows1250(bytes);
    }
    if (encoding)
        *encoding = read;
    return text;
}

QByteArray Utf16AsUtf8(QByteArray bytes)
{
    const TextEncoding encoding = DetectEncoding(bytes);
    if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE)
        return bytes;
    return EncodeText(DecodeText(bytes), TextEncoding::Utf8);
}

QIODevice& Utf16AsUtf8(QIODevice& device, QBuffer& converted)
{
    // Two bytes are enough for either UTF-16 mark. Peeking leaves them in the device, so that
    // readAll below still gets the mark. A UTF-8 mark, cut short here, counts as Windows-1250, and
    // the device is returned unchanged all the same.
    const TextEncoding encoding = DetectEncoding(device.peek(2));
    if (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE)
        return device;
    // QBuffer ignores setData while it is open.
    converted.close();
    converted.setData(Utf16AsUtf8(device.readAll()));
    converted.open(QIODevice::ReadOnly);
    return converted;
}

bool TakeByteOrderMark(QByteArray& bytes)
{
    bytes = Utf16AsUtf8(std::move(bytes));
    // Relies on UTF-8 being the first entry of the table. After the conversion above no UTF-16
    // mark is left in front.
    const QByteArrayView mark = kUnicodeForms[0].mark;
    if (!bytes.startsWith(mark))
        return false;
    bytes.remove(0, mark.size());
    return true;
}

TextEncoding EncodingThatHolds(QStringView text, TextEncoding encoding)
{
    // The Unicode forms can hold the text as it is, so only the code page needs a trial
    // conversion.
    if (encoding != TextEncoding::Windows1250)
        return encoding;
    bool lost = false;
    (void)ToWindows1250(text, &lost);
    return lost ? TextEncoding::Utf16LE : encoding;
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    for (auto start = text.begin(); start != text.end();) {
        const auto end = std::find_if(start, text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
        lines.append(QString(start, end - start));
        if (end == text.end())
            break;
        // A CR LF pair is stepped over as one line end, so "a\r\n\r\nb" gives "a", "" and "b".
        start = end + (QStringView(end, text.end()).startsWith(u"\r\n") ? 2 : 1);
    }
    return lines;
}

QString JoinLines(const QStringList& lines)
{
    // No lines give an empty text, while one empty line gives a single CR LF; SplitLines turns
    // both back into the same list.
    return lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n";
}

QString ReadText(const QString& path, TextEncoding* encoding, qint64 longest)
{
    const QByteArray bytes = ReadFile(path, longest);
    if (encoding)
        *encoding = DetectEncoding(bytes);
    return DecodeText(bytes);
}

QStringList ReadLines(const QString& path, TextEncoding* encoding, qint64 longest)
{
    return SplitLines(ReadText(path, encoding, longest));
}

QStringList ReadScriptLines(const QString& path, qint64 longest)
{
    return SplitLines(DecodeScriptText(ReadFile(path, longest)));
}

void WriteText(const QString& path, QStringView text, TextEncoding encoding)
{
    WriteFileSafely(path, EncodeText(text, encoding));
}

void WriteLines(const QString& path, const QStringList& lines, TextEncoding encoding)
{
    WriteText(path, JoinLines(lines), encoding);
}

bool LineReader::Next(QByteArrayView& line)
{
    constexpr qint64 kBlock = 1 << 16;
    qsizetype end = buffer_.indexOf('\n', begin_);
    while (end < 0 && !device_.atEnd()) {
        // Drops the lines already given, so the buffer holds little more than one line and one
        // block. This is what ends the life of the view given by the previous call.
        buffer_.remove(0, begin_);
        begin_ = 0;
        const qsizetype searched = buffer_.size();
        const QByteArray block = device_.read(kBlock);
        if (block.isEmpty())
            break;
        buffer_.append(block);
        // The bytes before `searched` are known to hold no LF, so a line longer than a block is
        // not scanned from its start again.
        end = buffer_.indexOf('\n', searched);
    }
    if (end < 0 && begin_ >= buffer_.size())
        return false;
    const qsizetype next = end < 0 ? buffer_.size() : end + 1;
    line = QByteArrayView(buffer_).sliced(begin_, next - begin_);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Counts the line end too: "ab\r\n" gives a line of 2 bytes and moves the position by 4.
    position_ += next - begin_;
    begin_ = next;
    return true;
}

} // namespace kib
