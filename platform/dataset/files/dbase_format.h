#pragma once

#include "platform/dataset/files/table_format.h"

namespace kib {

/// A dBase III or IV table; a FoxPro table reads but for its memos. Records that are marked as deleted are dropped
/// on reading. Memo columns and columns of unknown types are read and carried along, but take no new values.
class DBaseFormat : public TableFormat {
public:
    /// What a table keeps from the file that it was read from.
    struct Heritage {
        quint8 version = 3;
        /// Nothing in a new table, where it follows from the code page.
        std::optional<quint8> languageDriver;
        QByteArray memoFile;
        /// The memo file's name, and whether it was missing: then no memo can be read.
        QString memoPath = {};
        bool memoFileMissing = false;
        /// The table's own file, named where its references to memos are damaged.
        QString tablePath = {};
        /// The header's flags (byte 28): Visual FoxPro's say whether the table has memos and belongs to a
        /// database.
        quint8 tableFlags = 0;
        /// The field descriptors as read, which hold more than the columns take: Visual FoxPro's flags of a column
        /// that may be null or is the system's own. Other versions' are written anew, without the marks of
        /// indexes that a change deletes.
        QByteArrayList fieldEntries = {};
        /// What follows the field descriptors within the header: Visual FoxPro's 263 bytes that name the
        /// database of the table.
        QByteArray headerTail = {};
    };

    /// What keeps the memos that the records refer to from being read.
    struct MemoDamage {
        /// References that are no number of a block.
        qsizetype badReferences = 0;
        /// Memos that the memo file is missing, does not hold where they are said to lie, or holds in a format that
        /// is not read.
        qsizetype lost = 0;
    };

    /// FoxPro keeps the memos in a file of its own (.fpt), in blocks of another kind.
    static bool IsFoxPro(quint8 version);
    /// Visual FoxPro places each column in its descriptor, and keeps more in the header (Heritage).
    static bool IsVisualFoxPro(quint8 version);

    DBaseFormat(TableSchema schema, Heritage heritage);

    /// Throws TableError where a column would lose the marks that it keeps here.
    std::shared_ptr<const TableFormat> WithColumns(std::vector<FieldDef> columns) const override;
    /// A new Visual FoxPro row is null in each column that may be null, and its binary numbers are nought.
    QByteArray BlankRecord() const override;
    /// Visual FoxPro's autoincrementing integers, whose descriptors keep the next value and the step.
    void NumberByCounters(QByteArray& record, std::map<QString, qint64>& next) const override;
    TableImage Serialize(const QString& fileName, const Records& records,
                         const Numbering& numbering) const override;
    QStringList IndexExtensions() const override { return {"MDX", "NDX", "CDX"}; }
    QString MemoExtension() const override { return "DBT"; }
    MemoDamage DamagedMemos(const Records& records) const;

protected:
    /// Visual FoxPro keeps the marks in bits of its system column `_NullFlags`.
    bool MarkedNull(const QByteArray& record, int column) const override;
    void MarkNull(QByteArray& record, int column, bool null) const override;
    /// Visual FoxPro's binary numbers and references to memos are empty as nought bytes.
    char BlankByte(int column) const override;
    /// Visual FoxPro numbers its autoincrementing integers itself, and no user writes them.
    bool NumbersItself(int column) const override;
    /// A varchar or varbinary marks a value shorter than the column.
    void MarkWritten(QByteArray& record, int column, const FieldValue& value) const override;
    /// A varchar's or varbinary's value that is marked shorter than the column ends before the length in its last
    /// byte.
    QByteArrayView ValueBytes(const QByteArray& record, int column) const override;
    /// A varchar or varbinary keeps the mark of a value shorter than the column, which may lie elsewhere now.
    void AdoptMarks(QByteArray& record, int column, const TableFormat& other, const QByteArray& from,
                    int source) const override;
    FieldValue Decode(const FieldDef& column, QByteArrayView bytes) const override;
    bool Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const override;

private:
    /// The descriptor that the column was read with, if it is written as it was read.
    const QByteArray* EntryAsRead(const FieldDef& column) const;
    /// Whether the column is a varchar or varbinary whose table keeps the mark of a shorter value: elsewhere its
    /// bytes are read as they stand, and a value shorter than the column could not be told apart from them.
    bool Varies(const FieldDef& column) const;
    /// Visual FoxPro's flags of the column as read, also where it has been widened since.
    char FlagsAsRead(const FieldDef& column) const;
    /// The descriptor as read of a Visual FoxPro integer that numbers new rows, which keeps its counter.
    const QByteArray* CounterOf(const FieldDef& column) const;
    /// The bytes that a varchar, a varbinary or a binary column of characters keeps of the value.
    QByteArray VaryingBytes(const FieldDef& column, const FieldValue& value) const;
    void PlaceNullMarks();
    bool Marked(const QByteArray& record, int bit) const;
    void Mark(QByteArray& record, int bit, bool on) const;
    /// Nothing where the memo file does not hold a memo at the block.
    std::optional<QByteArray> Memo(qint64 block) const;
    /// The block of the memo that the column's bytes refer to, 0 for none; nothing where they are no number of a
    /// block.
    std::optional<qint64> MemoBlock(QByteArrayView bytes) const;

    Heritage heritage_;
    /// The bits of a column in Visual FoxPro's column of marks, -1 for none.
    struct ColumnMarks {
        int null = -1;
        /// A varchar's or varbinary's value that is shorter than the column.
        int shorter = -1;
    };
    int marksColumn_ = -1;
    std::vector<ColumnMarks> marks_;
};

/// Throws TableError for a damaged file.
TableContent ReadDBaseTable(const QString& path);

} // namespace kib
