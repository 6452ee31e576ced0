#pragma once

#include "platform/dataset/files/table_format.h"

#include <QHash>
#include <QSet>

namespace kib {

/// A Paradox table. We write level 7 files in the "ascii" sort order, with a primary index if there is a key.
/// Memo, binary and BCD columns are read and carried along, but take no new values. A graphic column gives
/// its picture, without the head of 8 bytes that the field keeps before it.
class ParadoxFormat : public TableFormat {
public:
    /// What a table keeps from the file that it was read from.
    struct Heritage {
        /// The cipher key of a protected table, else 0.
        quint32 encryption = 0;
        /// The number that the header gives its code page, which we may not know: none is 0. Nothing in a new
        /// table, whose texts are in its schema's code page.
        std::optional<quint16> codePage = {};
        /// The highest number that the counting column has given out: those of deleted rows are not given
        /// again.
        qint64 lastNumber = 0;
        /// The contents of the memo file, by the bytes that refer to them.
        QHash<QByteArray, QByteArray> blobs = {};
        /// The memo file, if it is missing: the values that lie there cannot be read.
        QString missingMemoFile = {};
        /// The memo file, if it is damaged, and the references to values that it does not hold.
        QString damagedMemoFile = {};
        QSet<QByteArray> lostBlobs = {};
    };

    ParadoxFormat(TableSchema schema, Heritage heritage);

    std::shared_ptr<const TableFormat> WithColumns(std::vector<FieldDef> columns) const override;
    TableImage Serialize(const QString& fileName, const Records& records,
                         const Numbering& numbering) const override;
    QStringList IndexExtensions() const override { return {"PX", "[XY][0-9A-G][0-9A-F]"}; }
    QString MemoExtension() const override { return "MB"; }
    qint64 LastNumber() const override { return heritage_.lastNumber; }

    /// The column for a field descriptor of a file, or nothing if the type or its width is impossible.
    static std::optional<FieldDef> DescribeColumn(char type, int size);
    /// The bytes that a column takes in a record.
    static int WidthOf(const FieldDef& column);
    static bool LiesInMemoFile(const FieldDef& column);
    /// Whether the value of a column that LiesInMemoFile is in that file, not in the record.
    static bool RefersToMemoFile(QByteArrayView reference);

protected:
    FieldValue Decode(const FieldDef& column, QByteArrayView bytes) const override;
    bool Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const override;
    /// An autoincrementing column numbers the rows itself: its number is the row's key.
    bool NumbersItself(int column) const override;

private:
    int keyColumns_ = 0;
    Heritage heritage_;
};

/// Throws TableError for a damaged file.
TableContent ReadParadoxTable(const QString& path);

} // namespace kib
