#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QtEndian>

#include <vector>

/// Visual FoxPro tables as that program writes them, for the tests of table files and of the scripts that
/// edit them.
namespace kib::test {

struct VisualFoxProColumn {
    const char* name;
    char type;
    int width, flags;
};

/// A Visual FoxPro table of a database: each descriptor with its place in the record and its flags, then the
/// 263 bytes that name the database. The header's flags say that it belongs to a database and has a
/// structural index. Each row holds the bytes of its columns.
inline QByteArray MakeVisualFoxProTable(const QByteArray& database,
                                        const std::vector<VisualFoxProColumn>& columns,
                                        const QByteArrayList& rows)
{
    const int headerSize = 32 + int(columns.size()) * 32 + 1 + 263;
    int recordSize = 1;
    QByteArray table(32, 0);
    for (const VisualFoxProColumn& column : columns) {
        QByteArray field = QByteArray(column.name).leftJustified(32, 0);
        field[11] = column.type;
        qToLittleEndian(quint32(recordSize), field.data() + 12);
        field[16] = char(column.width);
        field[18] = char(column.flags);
        table += field;
        recordSize += column.width;
    }
    table[0] = 0x30;
    qToLittleEndian(quint32(rows.size()), table.data() + 4);
    qToLittleEndian(quint16(headerSize), table.data() + 8);
    qToLittleEndian(quint16(recordSize), table.data() + 10);
    table[28] = 0x05;
    table[29] = char(0xC8); // Windows-1250
    table += '\r' + database.leftJustified(263, 0);
    for (const QByteArray& row : rows)
        table += ' ' + row;
    return table + '\x1A';
}

} // namespace kib::test
