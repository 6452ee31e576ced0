#pragma once

#include "platform/core/code_page.h"

#include <QByteArray>
#include <QStringList>

namespace kib::test {

/// A data file of the standard: separators, field count, names, record count, then the records, each
/// ended by CR LF. `count` overrides the record count of the header.
inline QByteArray FstData(const QStringList& fields, const std::vector<QStringList>& rows, int count = -1)
{
    QByteArray file = ";\r\n,\r\n" + QByteArray::number(fields.size()) + "\r\n";
    for (const QString& field : fields)
        file += ToWindows1250(field) + "\r\n";
    file += QByteArray::number(count < 0 ? int(rows.size()) : count) + "\r\n";
    for (const QStringList& row : rows)
        file += ToWindows1250(row.join(u';')) + "\r\n";
    return file;
}

/// A code-list file: name, field count, names, separator, record count, records.
inline QByteArray FstCodeList(const QString& name, const QStringList& fields, const std::vector<QStringList>& rows)
{
    QByteArray file = ToWindows1250(name) + "\r\n" + QByteArray::number(fields.size()) + "\r\n";
    for (const QString& field : fields)
        file += ToWindows1250(field) + "\r\n";
    file += ";\r\n" + QByteArray::number(rows.size()) + "\r\n";
    for (const QStringList& row : rows)
        file += ToWindows1250(row.join(u';')) + "\r\n";
    return file;
}

} // namespace kib::test
