#pragma once

#include "platform/dataset/files/table_format.h"

namespace kib {

/// A dBase III or IV table. Records that are marked as deleted are dropped on reading. Memo columns and
/// columns of unknown types are read and carried along, but take no new values.
class DBaseFormat : public TableFormat {
public:
    /// What a table keeps from the file that it was read from.
    struct Heritage {
        quint8 version = 3;
        /// Nothing in a new table, where it follows from the code page.
        std::optional<quint8> languageDriver;
        QByteArray memoFile;
    };

    DBaseFormat(TableSchema schema, Heritage heritage);

    std::shared_ptr<const TableFormat> WithColumns(std::vector<FieldDef> columns) const override;
    TableImage Serialize(const QString& fileName, const Records& records, qint64 lastNumber) const override;
    QStringList IndexExtensions() const override { return {"MDX", "NDX", "CDX"}; }
    QString MemoExtension() const override { return "DBT"; }

protected:
    FieldValue Decode(const FieldDef& column, QByteArrayView bytes) const override;
    bool Encode(const FieldDef& column, const FieldValue& value, std::span<char> bytes) const override;

private:
    QByteArray Memo(qint64 block) const;

    Heritage heritage_;
};

/// Throws TableError for a damaged file.
TableContent ReadDBaseTable(const QString& path);

} // namespace kib
