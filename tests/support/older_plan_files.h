#pragma once

// Files of older plans, written byte by byte: records of the fixed-record form with their descriptions and
// dBase twins, and files of the information standard.

#include "app/import/lhp160/record_format.h"
#include "platform/core/code_page.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QStringList>

#include <map>

namespace kib::test {

/// One record of the fixed-record form: the fields given, blanks elsewhere. A field that is too long is cut.
inline QByteArray Lhp160Record(const std::map<int, QString>& fields, int length = 160)
{
    QString record(160, u' ');
    for (const auto& [field, value] : fields) {
        const FieldPlace place = MistoPoleStareVety(field);
        record.replace(place.position - 1, place.width, value.leftJustified(place.width, u' ', true));
    }
    return record.left(length).toLatin1();
}

/// A species row of unit 405162: compartment, sub-compartment, group designation, species, area in
/// hundredths of a hectare, stock.
struct Row {
    int compartment;
    QString letter;
    QString group;
    QString species = "SM";
    int area = 250;
    int stock = 500;
    int age = 45;
    int owner = 112;
    int ownerPart = 5;
};

inline std::map<int, QString> RowFields(const Row& row)
{
    return {{1, "Lesy"},
            {2, "4"},
            {3, "05"},
            {4, "16"},
            {5, "2"},
            {6, "01"},
            {7, QString::number(row.compartment).rightJustified(3, u' ')},
            {8, row.letter},
            {9, "10"},
            {10, QString::number(row.owner).rightJustified(3, u'0')},
            {16, row.group},
            {17, QString::number(row.area).rightJustified(4, u'0')},
            {18, QString::number(row.age).rightJustified(3, u'0')},
            {19, "251"},
            {20, "12010"},
            {21, "5K1"},
            {23, row.species},
            {24, "060"},
            {31, QString::number(row.ownerPart).rightJustified(3, u'0')},
            {32, QString::number(row.stock).rightJustified(5, u'0')},
            {59, "2"},
            {64, "02"}};
}

inline QByteArray Records(std::initializer_list<Row> rows)
{
    QByteArray text;
    for (const Row& row : rows)
        text += Lhp160Record(RowFields(row)) + "\r\n";
    return text;
}

/// A description record: the key line, then the texts of the lines 2 to 9.
inline QByteArray Description(int compartment, char letter, const QStringList& lines)
{
    QByteArray record;
    const QByteArray key = "        " + QByteArray::number(compartment).rightJustified(3, ' ') + letter;
    const auto line = [&](const QByteArray& text) {
        record += char(text.size());
        record += text.leftJustified(88, '\0', true);
    };
    line(key);
    for (int index = 0; index < 8; ++index)
        line(ToWindows1250(lines.value(index)));
    return record;
}

struct DbaseColumn {
    QByteArray name;
    int width;
    char type = 'C';
};

/// A dBase III table of character (or numeric) columns, written as its format lays it out.
inline QByteArray DbaseTable(const std::vector<DbaseColumn>& columns, const std::vector<QStringList>& rows)
{
    int recordSize = 1;
    for (const DbaseColumn& column : columns)
        recordSize += column.width;
    const int headerSize = 32 + 32 * int(columns.size()) + 1;
    QByteArray file(32, '\0');
    file[0] = 0x03;
    file[1] = 126;
    file[2] = 12;
    file[3] = 28;
    const auto put32 = [&](int at, quint32 value) {
        for (int byte = 0; byte < 4; ++byte)
            file[at + byte] = char((value >> (8 * byte)) & 0xFF);
    };
    put32(4, quint32(rows.size()));
    file[8] = char(headerSize & 0xFF);
    file[9] = char(headerSize >> 8);
    file[10] = char(recordSize & 0xFF);
    file[11] = char(recordSize >> 8);
    for (const DbaseColumn& column : columns) {
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, column.name.size(), column.name);
        descriptor[11] = column.type;
        descriptor[16] = char(column.width);
        file += descriptor;
    }
    file += '\r';
    for (const QStringList& row : rows) {
        file += ' ';
        for (size_t column = 0; column < columns.size(); ++column) {
            const QByteArray value = row.value(int(column)).toLatin1();
            file += columns[column].type == 'N' ? value.rightJustified(columns[column].width, ' ', true)
                                                : value.leftJustified(columns[column].width, ' ', true);
        }
    }
    file += '\x1A';
    return file;
}

/// Text of the standard's files, which are written in code page 852.
inline QByteArray ToFst(QStringView text)
{
    return Encode(text, CodePage::Dos852);
}

/// What the standard's readers give for a text of the files: its code page 852 bytes, each read as the
/// Windows-1250 character of that byte. The import puts the letters right again.
inline QString AsFstReads(QStringView text)
{
    return FromWindows1250(ToFst(text));
}

/// A data file of the standard: separators, field count, names, record count, then the records, each
/// ended by CR LF. `count` overrides the record count of the header.
inline QByteArray FstData(const QStringList& fields, const std::vector<QStringList>& rows, int count = -1)
{
    QByteArray file = ";\r\n,\r\n" + QByteArray::number(fields.size()) + "\r\n";
    for (const QString& field : fields)
        file += ToFst(field) + "\r\n";
    file += QByteArray::number(count < 0 ? int(rows.size()) : count) + "\r\n";
    for (const QStringList& row : rows)
        file += ToFst(row.join(u';')) + "\r\n";
    return file;
}

/// A code-list file: name, field count, names, separator, record count, records.
inline QByteArray FstCodeList(const QString& name, const QStringList& fields, const std::vector<QStringList>& rows)
{
    QByteArray file = ToFst(name) + "\r\n" + QByteArray::number(fields.size()) + "\r\n";
    for (const QString& field : fields)
        file += ToFst(field) + "\r\n";
    file += ";\r\n" + QByteArray::number(rows.size()) + "\r\n";
    for (const QStringList& row : rows)
        file += ToFst(row.join(u';')) + "\r\n";
    return file;
}

} // namespace kib::test
