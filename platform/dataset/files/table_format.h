#pragma once

#include "platform/dataset/field_value.h"
#include "platform/dataset/table_schema.h"

#include <map>
#include <memory>
#include <span>

namespace kib {

/// A table's rows as its file holds them. A deleted row is a null array.
using Records = std::vector<QByteArray>;

/// What has to happen on disk to store a table.
struct TableImage {
    QByteArray table;
    /// The extension and content of the primary index, if the format has one.
    QString indexExtension = {};
    QByteArray index = {};
};

/// What the table's counters have given out since its file was read.
struct Numbering {
    /// The highest number that the table's counting column has given out, if it has one.
    qint64 last = 0;
    /// The next value of each column that the format numbers by a counter of its own, by the column's name.
    std::map<QString, qint64> next = {};
};

/// How one table lies in its file: the fixed-width record, and the file around the records. Immutable.
class TableFormat {
public:
    virtual ~TableFormat() = default;

    const TableSchema& Schema() const { return schema_; }
    int RecordSize() const { return recordSize_; }
    virtual QByteArray BlankRecord() const { return QByteArray(recordSize_, blank_); }
    FieldValue Read(const QByteArray& record, int column) const;
    /// False if a text was longer than the column, and only its start was written.
    [[nodiscard]] bool Write(QByteArray& record, int column, const FieldValue& value) const;
    /// Records of another format of the same kind, with the columns matched by name.
    Records Adopt(const TableFormat& other, const Records& records) const;

    /// The same format with other columns.
    virtual std::shared_ptr<const TableFormat> WithColumns(std::vector<FieldDef> columns) const = 0;
    virtual TableImage Serialize(const QString& fileName, const Records& records,
                                 const Numbering& numbering) const = 0;
    /// The highest number that the counting column had given out when the file was read.
    virtual qint64 LastNumber() const { return 0; }
    /// Gives a new row the next value of each column that the format numbers by a counter of its own: the one in
    /// `next`, else the one that the file gave, which it then advances there.
    virtual void NumberByCounters(QByteArray& /*record*/, std::map<QString, qint64>& /*next*/) const {}
    /// Masks for the extensions of files that describe the rows, and so go stale when the table is written.
    virtual QStringList IndexExtensions() const = 0;
    /// The extension of the file of long texts.
    virtual QString MemoExtension() const = 0;

protected:
    /// Throws unless the table has columns.
    TableFormat(TableSchema schema, char blank);

    /// To be called for each column in turn.
    void AddSlot(int width);
    int Width(int column) const { return slots_[column].width; }
    int Offset(int column) const { return slots_[column].offset; }

    /// Whether the record marks the column's value as null, whatever its bytes hold.
    virtual bool MarkedNull(const QByteArray&, int) const { return false; }
    /// Marks the column's value as null, or as not, where the record keeps such marks apart from the values.
    virtual void MarkNull(QByteArray&, int, bool) const {}
    /// Marks what was just written into the column: by default whether it is null.
    virtual void MarkWritten(QByteArray& record, int column, const FieldValue& value) const;
    /// The byte that fills the column where its value is blank.
    virtual char BlankByte(int /*column*/) const { return blank_; }
    /// Whether the format numbers the column's rows itself, so that an empty value leaves the number as it is.
    virtual bool NumbersItself(int /*column*/) const { return false; }
    /// The bytes of the column's value: its whole slot, unless the record says the value is shorter.
    virtual QByteArrayView ValueBytes(const QByteArray& record, int column) const;
    /// Marks the column's value, whose bytes came from the source column of the other format's record, as the
    /// other marked it there.
    virtual void AdoptMarks(QByteArray& record, int column, const TableFormat& other, const QByteArray& from,
                            int source) const;
    virtual FieldValue Decode(const FieldDef& column, QByteArrayView bytes) const = 0;
    /// The bytes are blank at the call, and the value is not. False if a text had to be cut.
    virtual bool Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const = 0;
    bool EncodeText(const FieldValue& value, std::span<char> bytes) const;
    [[noreturn]] static void ThrowUnwritable(const FieldDef& column);

    TableSchema schema_;

private:
    struct Slot {
        int offset;
        int width;
    };

    std::vector<Slot> slots_;
    int recordSize_ = 0;
    char blank_;
};

struct TableContent {
    std::shared_ptr<const TableFormat> format;
    Records records;
};

[[noreturn]] void ThrowDamagedTable(const QString& path, const QString& reason);

/// What the user is told when a table opens whose memo file is missing, or lacks `lost` of the values that
/// the table looks for there. `values` names what such a file holds in the table's format, as "poznámky".
void TellMissingMemoFile(const QString& table, const QString& memoFile, const QString& values);
void TellDamagedMemoFile(const QString& table, const QString& memoFile, const QString& values,
                         qsizetype lost);
/// A value of the column that lies in a memo file which is missing, or damaged where the value should be: it
/// is not read as empty.
[[noreturn]] void ThrowMissingMemo(const FieldDef& column, const QString& memoFile);
[[noreturn]] void ThrowDamagedMemo(const FieldDef& column, const QString& memoFile);

} // namespace kib
