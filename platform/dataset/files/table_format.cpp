/*
 * Holds what the table formats have in common: a record is one byte array in which each column has
 * a slot of fixed width. Values are read and written through the slots, while the coding of a
 * value and the mark for null are left to other methods. Records can also be carried over from one
 * schema to another by column name. The functions at the end word the errors and warnings about
 * damaged tables and memo files.
 */
#include "platform/dataset/files/table_format.h"

#include "platform/core/prompt.h"
#include "platform/dataset/table_error.h"

#include <cstring>

namespace kib {

TableFormat::TableFormat(TableSchema schema, char blank) : schema_(std::move(schema)), blank_(blank)
{
    if (schema_.columns.empty())
        throw TableError("Tabulka " + schema_.name + " nemá žádné pole.");
}

void TableFormat::AddSlot(int width)
{
    // Slots follow each other without gaps in the order of the calls: widths 4 and 10 give offsets
    // 0 and 4 and a record of 14 bytes.
    slots_.push_back({recordSize_, width});
    recordSize_ += width;
}

FieldValue TableFormat::Read(const QByteArray& record, int column) const
{
    // The mark is asked first, so the bytes of a null value are not decoded.
    if (MarkedNull(record, column))
        return {};
    return Decode(schema_.columns[column], ValueBytes(record, column));
}

QByteArrayView TableFormat::ValueBytes(const QByteArray& record, int column) const
{
    // A view into the record, valid only while the record lives and is not changed.
    return QByteArrayView(record).sliced(Offset(column), Width(column));
}

// Answers false if the value did not fit whole; what Encode stored of it stays in the record.
bool TableFormat::Write(QByteArray& record, int column, const FieldValue& value) const
{
    const FieldDef& def = schema_.columns[column];
    // The format's own column holds what it keeps of the other columns: a value written there would change them.
    if (def.ownedByFormat)
        throw TableError("Do pole " + def.name + " nelze zapisovat: tabulka si je vede sama.");
    // A row's own number is its key: emptying every value of the row must not give it another.
    if (value.IsBlank() && NumbersItself(column))
        return true;
    const std::span<char> bytes(record.data() + Offset(column), Width(column));
    // Clears the slot first, so that a shorter value leaves no rest of the old one behind it. For
    // a blank value this is all, and Encode is not called.
    std::ranges::fill(bytes, BlankByte(column));
    const bool whole = value.IsBlank() || Encode(def, value, bytes);
    MarkWritten(record, column, value);
    return whole;
}

void TableFormat::MarkWritten(QByteArray& record, int column, const FieldValue& value) const
{
    // Writing a value also removes a null mark left from before.
    MarkNull(record, column, value.IsBlank());
}

Records TableFormat::Adopt(const TableFormat& other, const Records& records) const
{
    std::vector<int> sources;
    // A negative index means that the other schema has no such column, which then keeps its blank
    // bytes.
    for (const FieldDef& column : schema_.columns)
        sources.push_back(other.schema_.IndexOf(column.name));

    Records adopted(records.size());
    for (size_t row = 0; row < records.size(); ++row) {
        // A null record stays null in its place, so the row numbers of both lists agree.
        if (records[row].isNull())
            continue;
        adopted[row] = BlankRecord();
        for (int column = 0; column < int(sources.size()); ++column) {
            if (const int source = sources[column]; source >= 0) {
                // Bytes are copied without decoding, as many as the narrower slot has: from 10
                // bytes to 6, the first 6 are kept.
                std::memcpy(adopted[row].data() + Offset(column),
                            records[row].constData() + other.Offset(source),
                            std::min(Width(column), other.Width(source)));
            }
        }
        // The marks of null values may lie elsewhere now, and a column that can no longer be marked is blank.
        for (int column = 0; column < int(sources.size()); ++column) {
            if (const int source = sources[column]; source >= 0)
                AdoptMarks(adopted[row], column, other, records[row], source);
        }
    }
    return adopted;
}

void TableFormat::AdoptMarks(QByteArray& record, int column, const TableFormat& other, const QByteArray& from,
                             int source) const
{
    if (other.MarkedNull(from, source))
        (void)Write(record, column, {});
    else
        MarkNull(record, column, false);
}

bool TableFormat::EncodeText(const FieldValue& value, std::span<char> bytes) const
{
    // A character is one byte, so the part that fits is encoded in place.
    const QString& text = *value.Text();
    // Of 12 characters for 10 bytes, the first 10 are stored and the answer is false. A shorter
    // text leaves the remaining bytes untouched, so the caller must have filled them. The value
    // must hold a text.
    EncodeInto(QStringView(text).first(qsizetype(std::min(bytes.size(), size_t(text.size())))),
               schema_.codePage, bytes.data());
    return size_t(text.size()) <= bytes.size();
}

void TableFormat::ThrowUnwritable(const FieldDef& column)
{
    throw TableError("Do pole " + column.name + " tohoto typu nelze zapisovat.");
}

void ThrowDamagedTable(const QString& path, const QString& reason)
{
    throw TableError("Tabulka " + path + " je poškozená: " + reason);
}

void TellMissingMemoFile(const QString& table, const QString& memoFile, const QString& values)
{
    QString sentence = values;
    // The phrase opens a sentence here and so needs a capital; it must not be empty. The warning
    // for a damaged file has it after a colon and leaves it as it is.
    sentence[0] = sentence[0].toUpper();
    ShowWarning("K tabulce " + table + " chybí soubor " + memoFile + ". " + sentence +
                ", které v něm byly, nelze číst.");
}

void TellDamagedMemoFile(const QString& table, const QString& memoFile, const QString& values, qsizetype lost)
{
    ShowWarning("Soubor " + memoFile + " tabulky " + table + " je poškozený: " + values +
                ", které tabulka v něm hledá, tam nejsou (počet: " + QString::number(lost) +
                ") a nelze je číst.");
}

// Unlike the warnings above, which let the caller go on, this ends the reading of the value.
void ThrowMissingMemo(const FieldDef& column, const QString& memoFile)
{
    throw TableError("Pole " + column.name + " nelze přečíst: chybí soubor " + memoFile + ".");
}

void ThrowDamagedMemo(const FieldDef& column, const QString& memoFile)
{
    throw TableError("Pole " + column.name + " nelze přečíst: soubor " + memoFile + " je poškozený.");
}

} // namespace kib
