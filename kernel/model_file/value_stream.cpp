/*
 * Converts values to and from bytes in which a one-byte tag comes first, followed by a
 * little-endian number, a length with its data, or nothing. The reader moves position_ through
 * bytes_: ReadTag selects the case and Take checks the bounds of what follows, so input that does
 * not fit ends in the exception from Fail. The writer appends to a buffer of its own and picks a
 * compact form for integers and texts. Values carry no names, so they must be read in the order in
 * which they were written.
 */
#include "kernel/model_file/value_stream.h"

#include "platform/core/code_page.h"
#include "platform/core/numbers.h"

#include <QtEndian>

namespace kib {

// These numbers are the stored form, so changing one makes existing files unreadable. A byte that
// matches none of them still converts to a Tag and is refused where a switch or comparison finds
// no match.
enum class ValueReader::Tag : quint8 {
    ListEnd = 0,
    ListBegin = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    ShortText = 6,
    False = 8,
    True = 9,
    Bytes = 10,
    LongText = 12,
    Utf16Text = 18,
    Int64 = 19,
    Utf8Text = 20,
    Double = 21,
};

namespace {

constexpr qsizetype kExtendedSize = 10;
constexpr qsizetype kLongestShortText = 255;

} // namespace

ValueReader::ValueReader(QByteArray bytes, QString sourceName, qsizetype position)
    : bytes_(std::move(bytes)), sourceName_(std::move(sourceName)), position_(position)
{
}

void ValueReader::Fail(const QString& reason) const
{
    throw EBadStream("Soubor " + sourceName_ + " je poškozen: " + reason + " (pozice " +
                     QString::number(position_) + ")");
}

// The view points into bytes_ and copies nothing, so it must not outlive the reader.
QByteArrayView ValueReader::Take(qsizetype count)
{
    // Comparing with what remains avoids adding a huge count to position_, which could overflow.
    // With 10 bytes and position 8, a count of 2 passes and 3 fails. A negative length from a
    // damaged file fails too.
    if (count < 0 || count > bytes_.size() - position_)
        Fail("předčasný konec");
    position_ += count;
    return {bytes_.constData() + position_ - count, count};
}

template <class Number>
Number ValueReader::ReadRaw()
{
    return qFromLittleEndian<Number>(Take(sizeof(Number)).data());
}

ValueReader::Tag ValueReader::PeekTag() const
{
    if (position_ >= bytes_.size())
        Fail("předčasný konec");
    return static_cast<Tag>(bytes_.at(position_));
}

ValueReader::Tag ValueReader::ReadTag()
{
    const Tag tag = PeekTag();
    ++position_;
    return tag;
}

int ValueReader::ReadInteger()
{
    switch (ReadTag()) {
    case Tag::Int8:
        return ReadRaw<qint8>();
    case Tag::Int16:
        return ReadRaw<qint16>();
    case Tag::Int32:
        return ReadRaw<qint32>();
    default:
        Fail("očekáváno celé číslo");
    }
}

double ValueReader::ReadFloat()
{
    switch (ReadTag()) {
    case Tag::Extended:
        return FromExtended80(reinterpret_cast<const quint8*>(Take(kExtendedSize).data()));
    case Tag::Double:
        return ReadRaw<double>();
    case Tag::Int64:
        return static_cast<double>(ReadRaw<qint64>());
    default:
        // Integer tags are accepted as well: stepping back lets ReadInteger read the tag again, so
        // a stored Int8 of 5 becomes 5.0.
        --position_;
        return ReadInteger();
    }
}

QString ValueReader::ReadString()
{
    switch (ReadTag()) {
    case Tag::ShortText:
        return FromWindows1250(Take(ReadRaw<quint8>()));
    case Tag::LongText:
        return FromWindows1250(Take(ReadRaw<qint32>()));
    case Tag::Utf8Text:
        return QString::fromUtf8(Take(ReadRaw<qint32>()));
    case Tag::Utf16Text: {
        // The length counts UTF-16 units, not bytes, and is widened before doubling so that the
        // product cannot overflow an int.
        const QByteArrayView units = Take(2 * qsizetype(ReadRaw<qint32>()));
        QString text(units.size() / 2, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(units.data(), text.size(), text.data());
        return text;
    }
    default:
        Fail("očekáván text");
    }
}

QChar ValueReader::ReadChar()
{
    const QString text = ReadString();
    // Empty text gives the null character. A character that needs a surrogate pair has two units
    // and fails.
    if (text.size() > 1)
        Fail("očekáván znak");
    return text.isEmpty() ? QChar() : text.front();
}

bool ValueReader::ReadBoolean()
{
    const Tag tag = ReadTag();
    if (tag != Tag::False && tag != Tag::True)
        Fail("očekávána logická hodnota");
    return tag == Tag::True;
}

QByteArray ValueReader::ReadBytes()
{
    if (ReadTag() != Tag::Bytes)
        Fail("očekáván blok dat");
    return Take(ReadRaw<qint32>()).toByteArray();
}

void ValueReader::ReadListBegin()
{
    if (ReadTag() != Tag::ListBegin)
        Fail("očekáván začátek seznamu");
}

void ValueReader::ReadListEnd()
{
    if (ReadTag() != Tag::ListEnd)
        Fail("očekáván konec seznamu");
}

// Leaves the tag unread, so ReadListEnd must still follow. At the end of the data it throws, which
// stops a loop over an unclosed list.
bool ValueReader::EndOfList() const
{
    return PeekTag() == Tag::ListEnd;
}

void ValueWriter::WriteTag(Tag tag)
{
    bytes_.append(static_cast<char>(tag));
}

template <class Number>
void ValueWriter::WriteTagged(Tag tag, Number number)
{
    char bytes[1 + sizeof number] = {static_cast<char>(tag)};
    qToLittleEndian(number, bytes + 1);
    bytes_.append(bytes, sizeof bytes);
}

void ValueWriter::WriteInteger(int value)
{
    // The narrowest type that holds the value wins: 127 goes out as Int8, 128 as Int16 and 40000
    // as Int32.
    if (std::in_range<qint8>(value))
        WriteTagged<qint8>(Tag::Int8, value);
    else if (std::in_range<qint16>(value))
        WriteTagged<qint16>(Tag::Int16, value);
    else
        WriteTagged<qint32>(Tag::Int32, value);
}

void ValueWriter::WriteFloat(double value)
{
    WriteTag(Tag::Extended);
    WriteRaw(ToExtended80(value));
}

void ValueWriter::WriteString(const QString& text)
{
    // Whichever form is shorter.
    const QByteArray utf8 = text.toUtf8();
    // "ěš" has 2 units and 4 UTF-8 bytes, so it goes out as UTF-16; "Říp" has 3 units and 4 bytes
    // and stays UTF-8. Empty text also passes this test and becomes a Utf16Text of length 0.
    if (utf8.size() >= 2 * text.size()) {
        WriteTagged<qint32>(Tag::Utf16Text, text.size());
        const qsizetype start = bytes_.size();
        bytes_.resize(start + 2 * text.size());
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes_.data() + start);
        return;
    }
    // Equal sizes mean pure ASCII, whose bytes are the same in Windows-1250, the code page in
    // which ReadString decodes ShortText and LongText.
    if (utf8.size() != text.size())
        WriteTagged<qint32>(Tag::Utf8Text, utf8.size());
    else if (utf8.size() <= kLongestShortText)
        WriteTagged<quint8>(Tag::ShortText, utf8.size());
    else
        WriteTagged<qint32>(Tag::LongText, utf8.size());
    WriteRaw(utf8);
}

void ValueWriter::WriteBoolean(bool value)
{
    WriteTag(value ? Tag::True : Tag::False);
}

void ValueWriter::WriteBytes(QByteArrayView bytes)
{
    WriteTagged<qint32>(Tag::Bytes, bytes.size());
    WriteRaw(bytes);
}

void ValueWriter::WriteListBegin()
{
    WriteTag(Tag::ListBegin);
}

void ValueWriter::WriteListEnd()
{
    WriteTag(Tag::ListEnd);
}

} // namespace kib
