/*
 * Translates between the bytes of a Paradox record and field values, and lays out the columns of
 * such a table. The constructor moves the key columns to the front, completes their native types
 * and gives them slots, and the other methods rely on that layout. Decode and Encode handle one
 * field at a time by its native type, while Serialize puts whole records in key order and hands
 * them to WriteParadoxFiles. Numbers are stored so that plain byte comparison orders them, which
 * is what Serialize sorts by. Values of memo and binary columns are looked up in heritage_ by the
 * bytes of their field.
 */
#include "platform/dataset/files/paradox_format.h"

#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/dataset/files/paradox_writer.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/dataset/store/conversion.h"
#include "platform/dataset/store/table_store.h"
#include "platform/dataset/table_error.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace kib {
namespace {

constexpr int kMaxTextSize = 255;
constexpr int kMaxColumns = 255;
constexpr int kBlobReferenceSize = 10;
constexpr int kGraphicHeadSize = 8;
/// Paradox counts days from 1.1.0001; this is the day that is 0 in a TDateTime.
constexpr int kDateOffset = 693594;

struct ParadoxType {
    char code;
    FieldType type;
    int width; ///< 0 where the column says.
};

/// The first entry of a FieldType is the one that a new column gets.
constexpr ParadoxType kTypes[] = {
    {pxfAlpha, FieldType::Text, 0},      {pxfDate, FieldType::Date, 4},
    {pxfShort, FieldType::SmallInt, 2},  {pxfLong, FieldType::Integer, 4},
    {pxfNumber, FieldType::Float, 8},    {pxfCurrency, FieldType::Currency, 8},
    {pxfLogical, FieldType::Boolean, 1}, {pxfTime, FieldType::Time, 4},
    {pxfAutoInc, FieldType::AutoInc, 4}, {pxfTimestamp, FieldType::DateTime, 8},
    {pxfBCD, FieldType::BCD, 17},        {pxfMemoBLOb, FieldType::Memo, 0},
    {pxfBLOb, FieldType::Blob, 0},       {pxfFmtMemoBLOb, FieldType::Blob, 0},
    {pxfOLE, FieldType::Blob, 0},        {pxfGraphic, FieldType::Blob, 0},
    {pxfBytes, FieldType::Bytes, 0},
};

// Answers null for an unknown code. DescribeColumn turns that into a refusal of the file, and
// CompleteColumn into the choice of a new native type.
const ParadoxType* FindType(char code)
{
    const auto found = std::ranges::find(kTypes, code, &ParadoxType::code);
    return found == std::end(kTypes) ? nullptr : found;
}

/// Gives a column that was not read from a Paradox file its type and size.
void CompleteColumn(FieldDef& column)
{
    // A native type is kept while it still fits the column's type, so a BCD or memo column read
    // from a file passes through here unharmed. The refusal below meets just the columns that need
    // a new native type.
    const ParadoxType* native = FindType(column.nativeType);
    if (!native || native->type != column.type) {
        native = std::ranges::find(kTypes, column.type, &ParadoxType::type);
        // Those whose values we cannot write are not made.
        if (native == std::end(kTypes) || (native->width == 0 && column.type != FieldType::Text) ||
            native->code == pxfBCD)
            throw TableError("Pole " + column.name + " tohoto typu nelze v tabulce Paradox založit.");
        column.nativeType = native->code;
        column.precision = 0;
    }
    // Of the sizes, a fixed width leaves 0, because WidthOf takes it from kTypes. A size outside 1
    // to 255 becomes 255: a text of 300 gets 255 bytes.
    column.required = false;
    if (native->width != 0)
        column.size = 0;
    else if (column.size <= 0 || column.size > kMaxTextSize)
        column.size = kMaxTextSize;
}

// Numbers are stored so that their bytes sort as their values do: big-endian with the sign bit turned over.
// All zeros is null.

template <class Signed>
qint64 ReadInteger(QByteArrayView bytes)
{
    // Turning the sign bit back restores the value: the bytes 80 05 read as a qint16 give 5, and
    // 7F FF give -1.
    return Signed(qFromBigEndian<Signed>(bytes.data()) ^ std::numeric_limits<Signed>::min());
}

template <class Signed>
void WriteInteger(const FieldDef& column, qint64 value, std::span<char> bytes)
{
    // The smallest value is refused as well as those out of range: with its sign bit turned over
    // it would be all zeros and read back as null. For a qint16 that is -32768.
    if (!std::in_range<Signed>(value) || value == std::numeric_limits<Signed>::min())
        ThrowBadValue(column, value);
    qToBigEndian(Signed(Signed(value) ^ std::numeric_limits<Signed>::min()), bytes.data());
}

constexpr quint64 kSignBit = quint64(1) << 63;

// A set top bit marks a number that is not negative, where just the sign was turned over. In a
// negative number all bits were inverted, because a larger magnitude must sort lower.
double ReadReal(QByteArrayView bytes)
{
    const auto bits = qFromBigEndian<quint64>(bytes.data());
    return std::bit_cast<double>(bits & kSignBit ? bits ^ kSignBit : ~bits);
}

void WriteReal(double value, std::span<char> bytes)
{
    // 1.0 has the bits 3FF0 and zeros, and is stored as BFF0 and zeros. -1.0 is BFF0 and zeros,
    // stored as 400F followed by FF bytes, and so sorts before it. Zero gets the sign bit and thus
    // differs from null.
    const auto bits = std::bit_cast<quint64>(value);
    qToBigEndian(value >= 0 ? bits | kSignBit : ~bits, bytes.data());
}

/// A sign byte and 32 decimal digits, which are inverted in a negative number.
double ReadBcd(QByteArrayView bytes, int decimals)
{
    // The top bit of the first byte is set in a positive number. Each later byte holds two digits,
    // and a half above 9 counts as 9. With two decimals, final bytes 12 34 after zeros give 12.34.
    const bool positive = bytes.front() & 0x80;
    double value = 0;
    for (const char pair : bytes.sliced(1)) {
        const auto digits = quint8(positive ? pair : ~pair);
        value = value * 100 + std::min(digits >> 4, 9) * 10 + std::min(digits & 15, 9);
    }
    return (positive ? value : -value) / std::pow(10, decimals);
}

} // namespace

ParadoxFormat::ParadoxFormat(TableSchema schema, Heritage heritage)
    : TableFormat(std::move(schema), 0), heritage_(std::move(heritage))
{
    auto& columns = schema_.columns;
    if (columns.size() > kMaxColumns)
        throw TableError("Tabulka " + schema_.name + " má příliš mnoho polí.");
    // The key has to be the leading columns, since Serialize compares records from their first
    // byte. With columns A, B, C and the key C;A the order becomes C, A, B. A name repeated in the
    // key already lies before keyColumns_ and is not counted twice.
    for (const QString& name : SplitFieldList(schema_.key)) {
        const auto column = columns.begin() + RequireColumn(schema_, name);
        if (column >= columns.begin() + keyColumns_)
            std::rotate(columns.begin() + keyColumns_++, column, column + 1);
    }
    for (FieldDef& column : columns) {
        // The native type must be settled before WidthOf asks for it, and the slots follow the
        // final column order.
        CompleteColumn(column);
        AddSlot(WidthOf(column));
    }
}

std::optional<FieldDef> ParadoxFormat::DescribeColumn(char type, int size)
{
    const ParadoxType* native = FindType(type);
    if (!native)
        return std::nullopt;
    FieldDef column{.name = {}, .type = native->type, .nativeType = type};
    // For BCD the size byte tells the number of decimals, not the width, which is fixed at 17
    // bytes.
    if (type == pxfBCD)
        column.precision = size;
    else if (native->width == 0)
        column.size = size;
    else if (size != native->width)
        return std::nullopt;
    // A memo or binary field must have room for its ten reference bytes, or RefersToMemoFile would
    // read before its start. Other fields need at least one byte.
    if (WidthOf(column) < (LiesInMemoFile(column) ? kBlobReferenceSize : 1))
        return std::nullopt;
    return column;
}

int ParadoxFormat::WidthOf(const FieldDef& column)
{
    // The column's nativeType must be in kTypes, because the lookup result is used without a test
    // for null.
    const int width = FindType(column.nativeType)->width;
    return width != 0 ? width : column.size;
}

bool ParadoxFormat::LiesInMemoFile(const FieldDef& column)
{
    return column.type == FieldType::Memo || column.type == FieldType::Blob;
}

bool ParadoxFormat::RefersToMemoFile(QByteArrayView reference)
{
    // The bytes before the ten of the reference hold the start of the value, and a value that fits
    // there is whole. In a field of 20 bytes a value of 10 bytes lies in the record and one of 11
    // in the memo file.
    const qsizetype leader = reference.size() - kBlobReferenceSize;
    return qFromLittleEndian<quint32>(reference.data() + leader + 4) > quint32(leader);
}

std::shared_ptr<const TableFormat> ParadoxFormat::WithColumns(std::vector<FieldDef> columns) const
{
    TableSchema schema = schema_;
    schema.columns = std::move(columns);
    // The heritage goes along, so that references in the records still find their values and the
    // last number given out is not forgotten.
    return std::make_shared<ParadoxFormat>(std::move(schema), heritage_);
}

TableImage ParadoxFormat::Serialize(const QString& fileName, const Records& records,
                                    const Numbering& numbering) const
{
    // The key size is the end of the last key column: a text of 10 bytes and a Long of 4 give 14.
    // The last number is the higher of the two known, so it never falls on saving.
    ParadoxLayout layout{.fileName = fileName,
                         .schema = schema_,
                         .recordSize = RecordSize(),
                         .keyColumns = keyColumns_,
                         .keySize = keyColumns_ > 0 ? Offset(keyColumns_ - 1) + Width(keyColumns_ - 1) : 0,
                         .encryption = heritage_.encryption,
                         .codePage = heritage_.codePage.value_or(quint16(schema_.codePage)),
                         .lastNumber = std::max(numbering.last, heritage_.lastNumber)};
    // The rows point into `records`, which must stay unchanged until the files are written. Null
    // records are left out.
    std::vector<const char*> rows;
    for (const QByteArray& record : records) {
        if (!record.isNull())
            rows.push_back(record.constData());
    }
    // Without a key the size is 0 and all rows compare equal, so the stable sort keeps their
    // order.
    std::ranges::stable_sort(
        rows, [&](const char* a, const char* b) { return std::memcmp(a, b, layout.keySize) < 0; });
    return WriteParadoxFiles(layout, rows);
}

FieldValue ParadoxFormat::Decode(const FieldDef& column, QByteArrayView bytes) const
{
    // This test comes first, for any type: false and the number 0 have their top bit set and so
    // are not taken for null.
    if (std::ranges::all_of(bytes, [](char byte) { return byte == 0; }))
        return {};
    switch (column.nativeType) {
    case pxfAlpha:
        // A text ends at its first zero byte, or at the field's full width if it has none.
        return kib::Decode(bytes.first(qsizetype(qstrnlen(bytes.data(), bytes.size()))), schema_.codePage);
    case pxfShort:
        return ReadInteger<qint16>(bytes);
    case pxfLong:
    case pxfAutoInc:
        return ReadInteger<qint32>(bytes);
    case pxfLogical:
        return int((bytes.front() & 0x7F) != 0);
    case pxfNumber:
    case pxfCurrency:
        return ReadReal(bytes);
    case pxfBCD:
        return ReadBcd(bytes, column.precision);
    case pxfDate:
        return double(ReadInteger<qint32>(bytes) - kDateOffset);
    case pxfTime:
        // The field counts milliseconds since midnight, and the value is a fraction of a day:
        // 43200000 becomes 0.5.
        return double(ReadInteger<qint32>(bytes)) / kMillisecondsPerDay;
    case pxfTimestamp:
        return (ReadReal(bytes) - kDateOffset * kMillisecondsPerDay) / kMillisecondsPerDay;
    case pxfBytes:
        return bytes.toByteArray();
    default:
        break;
    }
    // What lies in the memo file and cannot be had throws instead of looking empty, which a later
    // save could make permanent. Short values held in the record still come out.
    if (!heritage_.missingMemoFile.isEmpty() && RefersToMemoFile(bytes))
        ThrowMissingMemo(column, heritage_.missingMemoFile);
    const QByteArray reference = bytes.toByteArray();
    if (heritage_.lostBlobs.contains(reference))
        ThrowDamagedMemo(column, heritage_.damagedMemoFile);
    // Empty values are not kept among the blobs, so a reference that is not found gives an empty
    // one.
    const QByteArray blob = heritage_.blobs.value(reference);
    if (column.nativeType == pxfMemoBLOb)
        return kib::Decode(blob, schema_.codePage);
    // A graphic field keeps a head of its own before the picture, which is the value.
    if (column.nativeType == pxfGraphic)
        return blob.size() > kGraphicHeadSize ? blob.sliced(kGraphicHeadSize) : QByteArray();
    return blob;
}

bool ParadoxFormat::Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const
{
    switch (column.nativeType) {
    case pxfAlpha:
        return EncodeText(value, bytes);
    case pxfShort:
        WriteInteger<qint16>(column, *value.Integer(), bytes);
        break;
    case pxfLong:
    case pxfAutoInc:
        WriteInteger<qint32>(column, *value.Integer(), bytes);
        break;
    case pxfLogical:
        // False is 0x80 and not 0, which would be null.
        bytes.front() = char(*value.Integer() != 0 ? 0x81 : 0x80);
        break;
    case pxfNumber:
    case pxfCurrency:
        WriteReal(*value.Real(), bytes);
        break;
    case pxfDate:
        WriteInteger<qint32>(column, RoundToEven(*value.Real() + kDateOffset), bytes);
        break;
    case pxfTime:
        // The day is dropped and the sign of the fraction ignored: 2.25 and -2.25 both give
        // 21600000, six in the morning.
        WriteInteger<qint32>(column, RoundToEven(std::abs(std::fmod(*value.Real(), 1)) * kMillisecondsPerDay),
                             bytes);
        break;
    case pxfTimestamp:
        // Rounding to whole milliseconds comes before the shift to the Paradox day count, while
        // the number is still small and precise.
        WriteReal(std::round(*value.Real() * kMillisecondsPerDay) + kDateOffset * kMillisecondsPerDay, bytes);
        break;
    default:
        ThrowUnwritable(column);
    }
    return true;
}

bool ParadoxFormat::NumbersItself(int column) const
{
    return schema_.columns[size_t(column)].nativeType == pxfAutoInc;
}

} // namespace kib
