#include "platform/dataset/files/dbase_format.h"

#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/dataset/store/conversion.h"
#include "platform/dataset/table_error.h"

#include <QtEndian>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace kib {
namespace {

// The header, and each field descriptor after it, is 32 bytes.
constexpr int kEntrySize = 32;
constexpr int kRecordCountOffset = 4;
constexpr int kHeaderSizeOffset = 8;
constexpr int kRecordSizeOffset = 10;
constexpr int kTableFlagsOffset = 28;
constexpr int kLanguageDriverOffset = 29;
constexpr char kHasIndexFlag = 0x01;
constexpr int kMaxNameSize = 10;
constexpr int kTypeOffset = 11;
/// Where Visual FoxPro puts the column within the record; other versions, nothing that lasts.
constexpr int kDisplacementOffset = 12;
constexpr int kWidthOffset = 16;
constexpr int kDecimalsOffset = 17;
/// Visual FoxPro's flags of a column.
constexpr int kColumnFlagsOffset = 18;
constexpr char kSystemColumnFlag = 0x01;
constexpr char kNullableFlag = 0x02;
/// A text column that keeps its bytes as they stand, in no code page.
constexpr char kBinaryFlag = 0x04;
/// An integer that numbers new rows (with the binary flag, 0x0C): its descriptor keeps the next value, a 32-bit
/// number, and the step by which each new row advances it.
constexpr char kAutoIncrementFlag = 0x08;
constexpr int kNextValueOffset = 19;
constexpr int kStepOffset = 23;
constexpr char kNullMarksType = '0';

constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr char kDeletedMark = '*';
constexpr int kMaxTextSize = 254;
/// What a dBase memo file holds.
constexpr const char* kMemoValues = "poznámky";
constexpr int kIntegerWidth = 11;
/// A real with this many decimals is written with just the digits that it needs.
constexpr int kFreeDecimals = 15;

/// Visual FoxPro's varchar and varbinary: a value shorter than the column keeps its length in the last byte.
bool IsVarying(const FieldDef& column)
{
    return column.nativeType == 'V' || column.nativeType == 'Q';
}

/// Visual FoxPro's integers, doubles, dates with times (the day and the milliseconds) and currency, and its
/// references to memos, are binary numbers: where they are empty, their bytes are nought.
bool IsBinaryNumber(const FieldDef& column)
{
    switch (column.nativeType) {
    case 'I':
    case 'B':
    case 'T':
    case 'Y':
        return true;
    case 'M':
    case 'G':
    case 'W':
        return column.size == 4;
    default:
        return false;
    }
}

/// Visual FoxPro's column of characters with the binary flag, which keeps its bytes in no code page.
bool IsBinaryText(const FieldDef& column)
{
    return column.nativeType == 'C' && column.type == FieldType::Blob;
}

/// Writes the value and, where it is shorter than the slot, its length in the last byte. False if it had to be cut.
bool PlaceVarying(std::span<char> slot, QByteArrayView value)
{
    const size_t kept = std::min(slot.size(), size_t(value.size()));
    std::fill(std::copy_n(value.begin(), kept, slot.begin()), slot.end(), 0);
    if (kept < slot.size())
        slot.back() = char(kept);
    return kept == size_t(value.size());
}

/// A varchar is text in Visual FoxPro only, and there only without the binary flag; other programs give the letter
/// other meanings. Visual FoxPro's binary flag keeps a column of characters in no code page too.
FieldType TypeOf(char letter, int width, int decimals, bool visualFoxPro = false, bool binary = false)
{
    switch (letter) {
    case 'C':
        return visualFoxPro && binary ? FieldType::Blob : FieldType::Text;
    case 'V':
        return visualFoxPro && !binary ? FieldType::Text : FieldType::Blob;
    case 'N':
    case 'F':
        return decimals == 0 && width <= kIntegerWidth ? FieldType::Integer : FieldType::Float;
    case 'L':
        return FieldType::Boolean;
    case 'D':
        return width == 8 ? FieldType::Date : FieldType::Blob;
    case 'M':
        return FieldType::Memo;
    default:
        return FieldType::Blob;
    }
}

/// Gives a column that was not read from a dBase file its letter and size.
void CompleteColumn(FieldDef& column)
{
    const auto become = [&](char letter, int size, int decimals = 0) {
        column = {column.name, TypeOf(letter, size, decimals), size, decimals, false, letter};
    };
    // The header keeps the decimals in a byte beside the width: a count below nought, or one that leaves no room
    // in the width, would be written as another count, or as a number no reader can place.
    const auto refuse = [&column] {
        throw TableError("Pole " + column.name + " nelze v tabulce dBase založit s " +
                         QString::number(column.precision) + " desetinnými místy v šířce " +
                         QString::number(column.size) + ".");
    };
    if (column.precision < 0 || column.precision > 255)
        refuse();
    if (column.nativeType > ' ' && column.size <= 255)
        return;
    if (column.name.size() > kMaxNameSize)
        throw TableError("Jméno pole " + column.name + " je pro tabulku dBase příliš dlouhé.");
    const bool sized = column.size > 0 && column.size <= kMaxTextSize;
    if (column.type == FieldType::Text)
        become('C', sized ? column.size : kMaxTextSize);
    else if (column.IsWholeNumber())
        become('N', sized ? column.size : kIntegerWidth);
    else if (column.type == FieldType::Float || column.type == FieldType::Currency ||
             column.type == FieldType::BCD) {
        if (sized && column.precision >= column.size)
            refuse();
        become('N', sized ? column.size : 24, sized ? column.precision : kFreeDecimals);
    } else if (column.type == FieldType::Boolean)
        become('L', 1);
    else if (column.type == FieldType::Date)
        become('D', 8);
    else
        throw TableError("Pole " + column.name + " tohoto typu nelze v tabulce dBase založit.");
}

quint8 LanguageDriverOf(CodePage codePage)
{
    for (int driver = 1; driver < 256; ++driver) {
        if (CodePageFromLanguageDriver(quint8(driver)) == codePage)
            return quint8(driver);
    }
    return 0;
}

QByteArrayView Trimmed(QByteArrayView bytes, bool alsoLeading)
{
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == 0))
        bytes.chop(1);
    while (alsoLeading && !bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '+'))
        bytes = bytes.sliced(1);
    return bytes;
}

template <class Number>
std::optional<Number> Parse(QByteArrayView digits)
{
    Number number{};
    const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
    return error == std::errc() && end == digits.end() ? std::optional(number) : std::nullopt;
}

FieldValue DecodeNumber(const FieldDef& column, QByteArrayView digits)
{
    if (const auto integer = column.IsWholeNumber() ? Parse<qint64>(digits) : std::nullopt)
        return *integer;
    auto real = Parse<double>(digits);
    if (!real)
        real = Parse<double>(digits.toByteArray().replace(',', '.'));
    // Asterisks stand for a number that did not fit.
    return real ? FieldValue(*real) : FieldValue();
}

/// Right-aligned. Decimals give way to the whole part, which must fit; a number that does not fit leaves the
/// field as it was, since a failed conversion may have written part of its digits.
void EncodeNumber(const FieldDef& column, const FieldValue& value, std::span<char> bytes)
{
    std::array<char, 256> digits; // a field's width is one byte
    char* const start = digits.data();
    char* const end = start + std::min(bytes.size(), digits.size());
    std::to_chars_result written{end, std::errc::value_too_large};
    if (value.Integer())
        written = std::to_chars(start, end, *value.Integer());
    else if (column.precision >= kFreeDecimals)
        written = std::to_chars(start, end, *value.Real(), std::chars_format::fixed);
    for (int decimals = column.precision; value.Real() && written.ec != std::errc() && decimals >= 0;
         --decimals)
        written = std::to_chars(start, end, *value.Real(), std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        ThrowBadValue(column, value);
    std::fill(bytes.begin(), std::copy_backward(start, written.ptr, bytes.end()), ' ');
}

FieldValue DecodeDate(QByteArrayView digits)
{
    const int number = Parse<int>(digits).value_or(0);
    const auto date = TryEncodeDate(number / 10000, number / 100 % 100, number % 100);
    return date ? FieldValue(*date) : FieldValue();
}

std::optional<CodePage> DeclaredCodePage(const QString& path, quint8 languageDriver)
{
    if (const QString sidecar = ChangeFileExt(path, ".cpg"); FileExists(sidecar)) {
        if (const auto named = CodePageFromName(QString::fromLatin1(ReadFile(sidecar)).trimmed()))
            return named;
    }
    return CodePageFromLanguageDriver(languageDriver);
}

QString ColumnName(QByteArrayView entry, CodePage codePage)
{
    return Decode(entry.first(qsizetype(qstrnlen(entry.data(), kMaxNameSize + 1))), codePage).trimmed();
}

/// Keeps the descriptors and what follows them in the heritage.
std::vector<FieldDef> ReadColumns(QByteArrayView header, CodePage codePage, const QString& path,
                                  DBaseFormat::Heritage& heritage)
{
    std::vector<FieldDef> columns;
    qsizetype at = kEntrySize;
    for (; at + kEntrySize <= header.size() && header[at] != kHeaderEnd; at += kEntrySize) {
        const QByteArrayView entry = header.sliced(at, kEntrySize);
        const char letter = entry[kTypeOffset];
        const int width = quint8(entry[kWidthOffset]);
        const int decimals = quint8(entry[kDecimalsOffset]);
        if (width == 0 || letter <= ' ')
            ThrowDamagedTable(path, "chybný popis pole.");
        columns.push_back({ColumnName(entry, codePage),
                           TypeOf(letter, width, decimals, DBaseFormat::IsVisualFoxPro(heritage.version),
                                  (entry[kColumnFlagsOffset] & kBinaryFlag) != 0),
                           width, decimals, false, letter});
        heritage.fieldEntries.append(entry.toByteArray());
    }
    if (columns.empty())
        ThrowDamagedTable(path, "chybná hlavička.");
    if (at < header.size() && header[at] == kHeaderEnd)
        heritage.headerTail = header.sliced(at + 1).toByteArray();
    return columns;
}

} // namespace

DBaseFormat::DBaseFormat(TableSchema schema, Heritage heritage)
    : TableFormat(std::move(schema), ' '), heritage_(std::move(heritage))
{
    schema_.key.clear();
    for (FieldDef& column : schema_.columns) {
        CompleteColumn(column);
        AddSlot(column.size);
    }
    if (RecordSize() >= 0xFFFF || (schema_.columns.size() + 1) * kEntrySize >= 0xFFFF)
        throw TableError("Tabulka " + schema_.name + " má příliš mnoho polí.");
    PlaceNullMarks();
}

const QByteArray* DBaseFormat::EntryAsRead(const FieldDef& column) const
{
    const auto same = std::ranges::find_if(heritage_.fieldEntries, [&](const QByteArray& read) {
        return read[kTypeOffset] == column.nativeType && quint8(read[kWidthOffset]) == column.size &&
               quint8(read[kDecimalsOffset]) == column.precision && ColumnName(read, schema_.codePage) == column.name;
    });
    return same != heritage_.fieldEntries.end() ? &*same : nullptr;
}

bool DBaseFormat::Varies(const FieldDef& column) const
{
    if (!IsVarying(column))
        return false;
    const auto at = std::ranges::find_if(schema_.columns, [&](const FieldDef& def) { return &def == &column; });
    return at != schema_.columns.end() && marks_[size_t(at - schema_.columns.begin())].shorter >= 0;
}

char DBaseFormat::FlagsAsRead(const FieldDef& column) const
{
    if (const QByteArray* entry = EntryAsRead(column))
        return (*entry)[kColumnFlagsOffset];
    // A widened column is the one of that name and type that was read.
    const auto same = std::ranges::find_if(heritage_.fieldEntries, [&](const QByteArray& read) {
        return read[kTypeOffset] == column.nativeType && ColumnName(read, schema_.codePage) == column.name;
    });
    return same != heritage_.fieldEntries.end() ? (*same)[kColumnFlagsOffset] : char(0);
}

/// Visual FoxPro gives the bits out in the order of the columns: a varchar or varbinary column takes one for a
/// value shorter than the column, then a column that may be null one for null.
void DBaseFormat::PlaceNullMarks()
{
    marks_.assign(schema_.columns.size(), {});
    if (!IsVisualFoxPro(heritage_.version))
        return;
    int bit = 0;
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        FieldDef& def = schema_.columns[size_t(column)];
        const char flags = FlagsAsRead(def);
        if (flags & kSystemColumnFlag) {
            def.ownedByFormat = true;
            if (def.nativeType == kNullMarksType)
                marksColumn_ = column;
            continue;
        }
        if (IsVarying(def))
            marks_[size_t(column)].shorter = bit++;
        if (flags & kNullableFlag)
            marks_[size_t(column)].null = bit++;
    }
    // A bit beyond the column, or with no column of marks at all, marks nothing: where it is a varchar's, the
    // value's length cannot be known, so its bytes are read as they stand and it takes no value.
    for (size_t column = 0; column < marks_.size(); ++column) {
        ColumnMarks& owned = marks_[column];
        for (int* mark : {&owned.null, &owned.shorter}) {
            if (marksColumn_ < 0 || *mark >= 8 * Width(marksColumn_))
                *mark = -1;
        }
        if (owned.shorter < 0 && IsVarying(schema_.columns[column]))
            schema_.columns[column].type = FieldType::Blob;
    }
}

bool DBaseFormat::Marked(const QByteArray& record, int bit) const
{
    return bit >= 0 && (quint8(record[Offset(marksColumn_) + bit / 8]) >> (bit % 8) & 1) != 0;
}

void DBaseFormat::Mark(QByteArray& record, int bit, bool on) const
{
    if (bit < 0)
        return;
    char& marks = record[Offset(marksColumn_) + bit / 8];
    marks = char(on ? marks | 1 << (bit % 8) : marks & ~(1 << (bit % 8)));
}

QByteArray DBaseFormat::BlankRecord() const
{
    QByteArray record = TableFormat::BlankRecord();
    if (!IsVisualFoxPro(heritage_.version))
        return record;
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        if (const char blank = BlankByte(column); blank != TableFormat::BlankByte(column))
            std::fill_n(record.begin() + Offset(column), Width(column), blank);
    }
    if (marksColumn_ < 0)
        return record;
    std::fill_n(record.begin() + Offset(marksColumn_), Width(marksColumn_), 0);
    for (int column = 0; column < int(marks_.size()); ++column)
        MarkNull(record, column, true);
    return record;
}

/// Blanks in a binary number of Visual FoxPro would be a number to it: 538976288 in an integer, and in a reference
/// to a memo a block far past the end of its file. Its empty value is nought bytes.
char DBaseFormat::BlankByte(int column) const
{
    if (IsVisualFoxPro(heritage_.version) && IsBinaryNumber(schema_.columns[size_t(column)]))
        return 0;
    return TableFormat::BlankByte(column);
}

bool DBaseFormat::NumbersItself(int column) const
{
    return CounterOf(schema_.columns[size_t(column)]) != nullptr;
}

const QByteArray* DBaseFormat::CounterOf(const FieldDef& column) const
{
    if (!IsVisualFoxPro(heritage_.version) || column.nativeType != 'I' || column.size != 4)
        return nullptr;
    const QByteArray* entry = EntryAsRead(column);
    return entry && ((*entry)[kColumnFlagsOffset] & kAutoIncrementFlag) ? entry : nullptr;
}

void DBaseFormat::NumberByCounters(QByteArray& record, std::map<QString, qint64>& next) const
{
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        const FieldDef& def = schema_.columns[size_t(column)];
        const QByteArray* entry = CounterOf(def);
        if (!entry)
            continue;
        const qint32 read = qFromLittleEndian<qint32>(entry->constData() + kNextValueOffset);
        qint64& value = next.try_emplace(def.name, read).first->second;
        // Visual FoxPro counts by a step of 1 to 255; one of 0 would give each new row the same number.
        const int step = std::max(1, int(quint8((*entry)[kStepOffset])));
        // The counter written after the row must still be a number of the column, or it would start again from
        // the lowest one.
        if (value + step > std::numeric_limits<qint32>::max())
            throw TableError("Do tabulky " + schema_.name + " nelze přidat řádek: čítač pole " + def.name +
                             " došel na konec svého rozsahu.");
        qToLittleEndian(qint32(value), record.data() + Offset(column));
        MarkNull(record, column, false);
        value += step;
    }
}

bool DBaseFormat::MarkedNull(const QByteArray& record, int column) const
{
    return Marked(record, marks_[size_t(column)].null);
}

/// A blank varchar or varbinary is one of no bytes, whose length is the last byte.
void DBaseFormat::MarkNull(QByteArray& record, int column, bool null) const
{
    const ColumnMarks& marks = marks_[size_t(column)];
    Mark(record, marks.null, null);
    if (null && marks.shorter >= 0) {
        std::fill_n(record.begin() + Offset(column), Width(column), 0);
        Mark(record, marks.shorter, true);
    }
}

void DBaseFormat::MarkWritten(QByteArray& record, int column, const FieldValue& value) const
{
    const FieldDef& def = schema_.columns[size_t(column)];
    // A varchar without a mark takes no value, an empty one neither: its blanks would read elsewhere as a value of
    // the column's whole width, and its bytes would be lost.
    if (IsVisualFoxPro(heritage_.version) && IsVarying(def) && marks_[size_t(column)].shorter < 0)
        ThrowUnwritable(def);
    TableFormat::MarkWritten(record, column, value);
    if (!value.IsBlank() && IsVarying(def))
        Mark(record, marks_[size_t(column)].shorter, VaryingBytes(def, value).size() < Width(column));
}

QByteArrayView DBaseFormat::ValueBytes(const QByteArray& record, int column) const
{
    const QByteArrayView slot = TableFormat::ValueBytes(record, column);
    if (!Marked(record, marks_[size_t(column)].shorter))
        return slot;
    return slot.first(std::min(qsizetype(quint8(slot.back())), slot.size() - 1));
}

void DBaseFormat::AdoptMarks(QByteArray& record, int column, const TableFormat& other, const QByteArray& from,
                             int source) const
{
    TableFormat::AdoptMarks(record, column, other, from, source);
    const int shorter = marks_[size_t(column)].shorter;
    const auto* read = dynamic_cast<const DBaseFormat*>(&other);
    if (shorter < 0 || !read || MarkedNull(record, column))
        return;
    const int was = read->marks_[size_t(source)].shorter;
    if (Width(column) == read->Width(source)) {
        // Its bytes are as they were, with the length of a shorter value in the last one.
        Mark(record, shorter, was >= 0 && read->Marked(from, was));
        return;
    }
    // A widened column's length byte is its new last one.
    const QByteArrayView value = read->ValueBytes(from, source);
    (void)PlaceVarying(std::span(record.data() + Offset(column), Width(column)), value);
    Mark(record, shorter, value.size() < Width(column));
}

std::shared_ptr<const TableFormat> DBaseFormat::WithColumns(std::vector<FieldDef> columns) const
{
    TableSchema schema = schema_;
    schema.columns = std::move(columns);
    auto format = std::make_shared<DBaseFormat>(std::move(schema), heritage_);
    // A column that keeps its marks here keeps them there, or its values would change their meaning.
    for (int column = 0; column < int(format->marks_.size()); ++column) {
        const FieldDef& def = format->schema_.columns[size_t(column)];
        const int here = schema_.IndexOf(def.name);
        if (here < 0)
            continue;
        const ColumnMarks& was = marks_[size_t(here)];
        const ColumnMarks& will = format->marks_[size_t(column)];
        if ((was.null >= 0 && will.null < 0) || (was.shorter >= 0 && will.shorter < 0))
            throw TableError("Pole " + def.name + " nelze v tabulce " + schema_.name +
                             " zachovat: sloupec _NullFlags nemá místo pro jeho značky.");
    }
    return format;
}

TableImage DBaseFormat::Serialize(const QString&, const Records& records, const Numbering& numbering) const
{
    const bool visualFoxPro = IsVisualFoxPro(heritage_.version);
    QByteArray file(kEntrySize, 0);
    int displacement = 1; // after the mark of a deleted record
    for (const FieldDef& column : schema_.columns) {
        QByteArray entry = kib::Encode(column.name, schema_.codePage).leftJustified(kEntrySize, 0);
        entry[kTypeOffset] = column.nativeType;
        entry[kWidthOffset] = char(column.size);
        entry[kDecimalsOffset] = char(column.precision);
        if (visualFoxPro) {
            // A column as it was read keeps what else its descriptor said of it: whether it may be null, or is
            // the system's own. A widened one keeps its flags.
            if (const QByteArray* read = EntryAsRead(column))
                entry.replace(kDisplacementOffset, kEntrySize - kDisplacementOffset,
                              read->sliced(kDisplacementOffset));
            else
                entry[kColumnFlagsOffset] = FlagsAsRead(column);
            // A counter goes on from the rows that it numbered.
            if (const auto counted = numbering.next.find(column.name);
                counted != numbering.next.end() && CounterOf(column))
                qToLittleEndian(qint32(counted->second), entry.data() + kNextValueOffset);
            qToLittleEndian(quint32(displacement), entry.data() + kDisplacementOffset);
        }
        displacement += column.size;
        file.append(entry);
    }
    file.append(kHeaderEnd).append(heritage_.headerTail);

    const QDate today = QDate::currentDate();
    std::ranges::copy(std::array{char(heritage_.version), char(today.year() - 1900), char(today.month()),
                                 char(today.day())},
                      file.begin());
    const auto count =
        std::ranges::count_if(records, [](const QByteArray& record) { return !record.isNull(); });
    qToLittleEndian(quint32(count), file.data() + kRecordCountOffset);
    qToLittleEndian(quint16(file.size()), file.data() + kHeaderSizeOffset);
    qToLittleEndian(quint16(RecordSize() + 1), file.data() + kRecordSizeOffset);
    file[kLanguageDriverOffset] = char(heritage_.languageDriver.value_or(LanguageDriverOf(schema_.codePage)));
    // The index files go with the change (IndexExtensions), so no flag may claim one.
    if (visualFoxPro)
        file[kTableFlagsOffset] = char(heritage_.tableFlags & ~kHasIndexFlag);

    file.reserve(file.size() + count * (RecordSize() + 1) + 1);
    for (const QByteArray& record : records) {
        if (!record.isNull())
            file.append(' ').append(record);
    }
    return {file.append(kFileEnd)};
}

QByteArray DBaseFormat::VaryingBytes(const FieldDef& column, const FieldValue& value) const
{
    if (const QByteArray* bytes = value.Bytes())
        return *bytes;
    // A varchar holds text in the table's code page; a varbinary reads as text in Windows-1250.
    return kib::Encode(ValueAsText(column, value),
                       column.type == FieldType::Text ? schema_.codePage : CodePage::Windows1250);
}

FieldValue DBaseFormat::Decode(const FieldDef& column, QByteArrayView bytes) const
{
    // A varchar's value is all of its bytes, blanks at the end too.
    if (Varies(column) && !bytes.isEmpty())
        return column.type == FieldType::Text ? FieldValue(kib::Decode(bytes, schema_.codePage))
                                              : FieldValue(bytes.toByteArray());
    // Blanks fill the rest of a column of characters, also of one that keeps bytes.
    if (IsBinaryText(column)) {
        while (!bytes.isEmpty() && bytes.back() == ' ')
            bytes.chop(1);
        return bytes.isEmpty() ? FieldValue() : FieldValue(bytes.toByteArray());
    }
    const QByteArrayView content = Trimmed(bytes, column.type != FieldType::Text);
    if (content.isEmpty())
        return {};
    switch (column.type) {
    case FieldType::Text:
        return kib::Decode(content, schema_.codePage);
    case FieldType::Boolean:
        return content.front() == '?' ? FieldValue() : int(QByteArrayView("TtYy").contains(content.front()));
    case FieldType::Date:
        return DecodeDate(content);
    case FieldType::Memo: {
        const std::optional<qint64> block = MemoBlock(bytes);
        if (!block)
            ThrowDamagedMemo(column, heritage_.tablePath);
        if (*block == 0)
            return {};
        if (heritage_.memoFileMissing)
            ThrowMissingMemo(column, heritage_.memoPath);
        if (IsFoxPro(heritage_.version))
            throw TableError("Pole " + column.name + " nelze přečíst: soubor " + heritage_.memoPath +
                             " je ve formátu FoxPro, který program neumí číst.");
        const std::optional<QByteArray> memo = Memo(*block);
        if (!memo)
            ThrowDamagedMemo(column, heritage_.memoPath);
        return kib::Decode(*memo, schema_.codePage);
    }
    case FieldType::Blob:
        return bytes.toByteArray();
    default:
        return DecodeNumber(column, content);
    }
}

bool DBaseFormat::Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const
{
    if (Varies(column))
        return PlaceVarying(bytes, VaryingBytes(column, value));
    if (IsBinaryText(column)) {
        const QByteArray kept = VaryingBytes(column, value);
        std::copy_n(kept.begin(), std::min(bytes.size(), size_t(kept.size())), bytes.begin());
        return size_t(kept.size()) <= bytes.size();
    }
    switch (column.type) {
    case FieldType::Text:
        return EncodeText(value, bytes);
    case FieldType::Boolean:
        bytes.front() = *value.Integer() != 0 ? 'T' : 'F';
        return true;
    case FieldType::Date:
        return EncodeText(FormatDateTime(u"yyyymmdd", *value.Real()), bytes);
    case FieldType::Integer:
    case FieldType::Float:
        EncodeNumber(column, value, bytes);
        return true;
    default:
        ThrowUnwritable(column);
    }
}

bool DBaseFormat::IsFoxPro(quint8 version)
{
    return IsVisualFoxPro(version) || version == 0xF5 || version == 0xFB;
}

bool DBaseFormat::IsVisualFoxPro(quint8 version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

/// dBase and FoxPro 2 write the block's number in digits; Visual FoxPro, whose memo columns are 4 bytes wide, as a
/// binary number.
std::optional<qint64> DBaseFormat::MemoBlock(QByteArrayView bytes) const
{
    if (IsFoxPro(heritage_.version) && bytes.size() == 4)
        return qFromLittleEndian<quint32>(bytes.data());
    const QByteArrayView digits = Trimmed(bytes, true);
    if (digits.isEmpty())
        return 0;
    const std::optional<qint64> block = Parse<qint64>(digits);
    return block && *block >= 0 ? block : std::nullopt;
}

/// dBase IV puts a mark and the length (with the head) before a memo, and names its block size; dBase III ends it
/// with Ctrl+Z. A block past the end of the file, a memo that runs past it, and a dBase IV block without the mark
/// (free, or part of another memo) hold no memo.
std::optional<QByteArray> DBaseFormat::Memo(qint64 block) const
{
    constexpr int kLevel4 = 0x8B;
    constexpr int kBlockSizeOffset = 20;
    constexpr int kLevel3BlockSize = 512;
    constexpr QByteArrayView kLevel4Mark("\xFF\xFF\x08\x00", 4);
    constexpr int kHeadSize = 8;
    const QByteArray& file = heritage_.memoFile;
    const bool level4 = heritage_.version == kLevel4;
    if (level4 && file.size() < kBlockSizeOffset + 2)
        return std::nullopt;
    const qint64 start =
        block * (level4 ? qFromLittleEndian<quint16>(file.constData() + kBlockSizeOffset) : kLevel3BlockSize);
    if (start <= 0 || start >= file.size())
        return std::nullopt;
    if (level4) {
        if (start + kHeadSize > file.size() || QByteArrayView(file).sliced(start, 4) != kLevel4Mark)
            return std::nullopt;
        const qint64 size = qFromLittleEndian<quint32>(file.constData() + start + 4);
        if (size < kHeadSize || start + size > file.size())
            return std::nullopt;
        return file.mid(start + kHeadSize, size - kHeadSize);
    }
    const qsizetype end = file.indexOf(kFileEnd, start);
    if (end < 0)
        return std::nullopt;
    return file.mid(start, end - start);
}

DBaseFormat::MemoDamage DBaseFormat::DamagedMemos(const Records& records) const
{
    MemoDamage damage;
    for (int column = 0; column < int(schema_.columns.size()); ++column) {
        if (schema_.columns[size_t(column)].type != FieldType::Memo)
            continue;
        for (const QByteArray& record : records) {
            const std::optional<qint64> block =
                MemoBlock(QByteArrayView(record).sliced(Offset(column), Width(column)));
            damage.badReferences += !block;
            damage.lost += block && *block != 0 &&
                           (heritage_.memoFileMissing || IsFoxPro(heritage_.version) || !Memo(*block));
        }
    }
    return damage;
}

TableContent ReadDBaseTable(const QString& path)
{
    const QByteArray file = ReadFile(path);
    if (file.size() <= kEntrySize)
        ThrowDamagedTable(path, "soubor je zkrácený.");
    const qint64 count = qFromLittleEndian<quint32>(file.constData() + kRecordCountOffset);
    const int headerSize = qFromLittleEndian<quint16>(file.constData() + kHeaderSizeOffset);
    const int recordSize = qFromLittleEndian<quint16>(file.constData() + kRecordSizeOffset);
    if (file.size() < headerSize + count * recordSize)
        ThrowDamagedTable(path, "soubor je zkrácený.");

    const bool foxPro = DBaseFormat::IsFoxPro(quint8(file[0]));
    const QString memoPath = foxPro ? ResolvePath(ChangeFileExt(path, ".fpt")) : ChangeFileExt(path, ".dbt");
    const bool memoFileMissing = !FileExists(memoPath);
    DBaseFormat::Heritage heritage{
        quint8(file[0]), quint8(file[kLanguageDriverOffset]), {}, memoPath, memoFileMissing, path};
    if (!memoFileMissing && !foxPro)
        heritage.memoFile = ReadFile(memoPath);
    TableSchema schema{.name = ExtractFileName(path), .columns = {}};
    schema.codePage = DeclaredCodePage(path, *heritage.languageDriver).value_or(CodePage::Windows1250);
    heritage.tableFlags = quint8(file[kTableFlagsOffset]);
    schema.columns = ReadColumns(QByteArrayView(file).first(headerSize), schema.codePage, path, heritage);

    const auto format = std::make_shared<DBaseFormat>(std::move(schema), std::move(heritage));
    TableContent content{format, {}};
    if (content.format->RecordSize() >= recordSize)
        ThrowDamagedTable(path, "chybná délka záznamu.");
    for (qint64 row = 0; row < count; ++row) {
        const char* record = file.constData() + headerSize + row * recordSize;
        if (*record != kDeletedMark)
            content.records.emplace_back(record + 1, content.format->RecordSize());
    }
    const DBaseFormat::MemoDamage damage = format->DamagedMemos(content.records);
    if (damage.badReferences > 0)
        ShowWarning("Tabulka " + path + " je poškozená: odkazy na poznámky v souboru " + memoPath +
                    " nejsou čísla (počet: " + QString::number(damage.badReferences) + ") a poznámky nelze" +
                    " číst.");
    if (damage.lost == 0)
        return content;
    if (memoFileMissing)
        TellMissingMemoFile(path, memoPath, kMemoValues);
    else if (foxPro)
        ShowWarning("Poznámky tabulky " + path + " jsou v souboru " + memoPath + " ve formátu FoxPro, který" +
                    " program neumí číst (počet: " + QString::number(damage.lost) + ").");
    else
        TellDamagedMemoFile(path, memoPath, kMemoValues, damage.lost);
    return content;
}

} // namespace kib
