#pragma once

#include "platform/core/error.h"
#include "platform/dataset/field_value.h"
#include "platform/dataset/files/paradox_header.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/core/code_page.h"

#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <vector>

/// Paradox tables as other programs make them, written and read back by pxlib. pxlib's reading of memo files
/// is not to be trusted, so blobs are only ever compared as the bytes of the files.
namespace kib::test {

/// As pxlib's manual asks: PX_delete frees what PX_close leaves.
inline void CloseWithPxlib(pxdoc_t* file)
{
    PX_close(file);
    PX_delete(file);
}

using PxFile = std::unique_ptr<pxdoc_t, decltype(&CloseWithPxlib)>;

inline PxFile OpenWithPxlib(const QString& path)
{
    PxFile file(PX_new(), CloseWithPxlib);
    if (PX_open_file(file.get(), qPrintable(path)) != 0)
        throw Error("pxlib cannot open " + path);
    return file;
}

/// A record as pxlib decodes it, with its values joined by "|".
inline QString PxlibRow(pxdoc_t* file, int number)
{
    QStringList texts;
    pxval_t** values = PX_retrieve_record(file, number);
    QByteArray record(PX_get_recordsize(file), 0);
    PX_get_record(file, number, record.data());
    for (int i = 0; i < PX_get_num_fields(file); ++i) {
        const pxval_t& value = *values[i];
        // pxlib misses most null numbers, so those are told by their bytes.
        const int width = PX_get_field(file, i)->px_flen;
        const bool null = record.left(width).count('\0') == width;
        record.remove(0, width);
        if (null) {
            texts.emplace_back();
        } else if (value.type == pxfAlpha) {
            texts.append(FromWindows1250(value.value.str.val));
            free(value.value.str.val);
        } else {
            texts.append(value.type == pxfNumber ? QString::number(value.value.dval)
                                                 : QString::number(value.value.lval));
        }
        free(values[i]);
    }
    free(values);
    return texts.join(u'|');
}

/// A column by pxlib's type code and the bytes that it takes in a record; a BCD number by its decimals.
struct PxColumn {
    const char* name;
    char type;
    int size;
};

/// A row gives a value for every column: null, a number, or the bytes of a text or blob.
using PxRow = std::vector<FieldValue>;

/// Changes bytes of a file in place, such as a number of its header.
inline void PatchFile(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || file.write(bytes) != bytes.size())
        throw Error("cannot patch " + path);
}

inline QByteArray LittleEndian(quint32 value, int size)
{
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes.left(size);
}

constexpr int kBcdWidth = 17;

/// A table without key, with the blobs that do not fit into their records in a memo file beside it.
inline void MakePxTable(const QString& path, const std::vector<PxColumn>& columns,
                        const std::vector<PxRow>& rows)
{
    PxFile file(PX_new(), CloseWithPxlib);
    auto* fields = static_cast<pxfield_t*>(calloc(columns.size(), sizeof(pxfield_t))); // pxlib frees it
    int recordSize = 0;
    const auto width = [&](size_t i) { return columns[i].type == pxfBCD ? kBcdWidth : columns[i].size; };
    for (size_t i = 0; i < columns.size(); ++i) {
        fields[i] = {strdup(columns[i].name), columns[i].type, width(i), 0};
        recordSize += width(i);
    }
    if (PX_create_file(file.get(), fields, int(columns.size()), qPrintable(path), pxfFileTypNonIndexDB) != 0)
        throw Error("pxlib cannot create " + path);
    const QString memoPath = path.left(path.lastIndexOf(u'.')) + ".MB";
    PX_set_blob_file(file.get(), qPrintable(memoPath));
    for (const PxRow& row : rows) {
        QByteArray record(recordSize, 0);
        char* data = record.data();
        for (size_t i = 0; i < columns.size(); data += width(i++)) {
            const FieldValue& value = row[i];
            const int size = columns[i].size;
            if (value.IsNull())
                continue;
            QByteArray bytes = value.Bytes() ? *value.Bytes() : QByteArray();
            switch (columns[i].type) {
            case pxfAlpha:
                PX_put_data_alpha(file.get(), data, size, bytes.data());
                break;
            case pxfShort:
                PX_put_data_short(file.get(), data, size, short(*value.Integer()));
                break;
            case pxfLong:
            case pxfAutoInc:
            case pxfDate:
                PX_put_data_long(file.get(), data, size, int(*value.Integer()));
                break;
            case pxfLogical:
                PX_put_data_byte(file.get(), data, size, char(*value.Integer()));
                break;
            case pxfNumber:
            case pxfCurrency:
                PX_put_data_double(file.get(), data, size, *value.Real());
                break;
            case pxfBCD:
                PX_put_data_bcd(file.get(), data, size, bytes.data());
                break;
            case pxfBytes:
                PX_put_data_bytes(file.get(), data, size, bytes.data());
                break;
            default:
                PX_put_data_blob(file.get(), data, size, bytes.data(), int(bytes.size()));
            }
        }
        PX_put_record(file.get(), record.data());
    }
    file.reset();
    // pxlib describes a BCD column by its width, where other programs give its decimals.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].type == pxfBCD)
            PatchFile(path, paradox::kExtendedSize + 2 * qint64(i) + 1, QByteArray(1, char(columns[i].size)));
    }
}

/// A table as pxlib reads it, with the records as they lie in the file.
struct PxTable {
    std::vector<QByteArray> records;
    std::vector<int> fieldSizes;
    int codePage = 0;
    int autoIncrement = 0;
    unsigned long encryption = 0;

    explicit PxTable(const QString& path)
    {
        const PxFile file = OpenWithPxlib(path);
        const pxhead_t& head = *file->px_head;
        codePage = head.px_doscodepage;
        autoIncrement = head.px_autoinc;
        encryption = head.px_encryption;
        for (int i = 0; i < head.px_numfields; ++i)
            fieldSizes.push_back(head.px_fields[i].px_flen);
        for (int row = 0; row < head.px_numrecords; ++row) {
            QByteArray& record = records.emplace_back(head.px_recordsize, 0);
            if (!PX_get_record(file.get(), row, record.data()))
                throw Error("pxlib cannot read a record of " + path);
        }
    }

    /// The bytes of one field of a record.
    QByteArray Field(int row, int column) const
    {
        int offset = 0;
        for (int i = 0; i < column; ++i)
            offset += fieldSizes[i];
        return records[row].mid(offset, fieldSizes[column]);
    }
};

/// Where the last record of an unencrypted table ends, inside its block.
inline qint64 EndOfLastRecord(const QString& path)
{
    const PxFile file = OpenWithPxlib(path);
    const pxhead_t& head = *file->px_head;
    const qint64 lastBlock =
        head.px_headersize + qint64(head.px_fileblocks - 1) * head.px_maxtablesize * 1024;
    QFile bytes(path);
    if (!bytes.open(QIODevice::ReadOnly) || !bytes.seek(lastBlock + 4))
        throw Error("cannot read " + path);
    return lastBlock + paradox::kBlockHeadSize + qFromLittleEndian<qint16>(bytes.read(2).constData()) +
           head.px_recordsize;
}

/// A picture of every byte value, too long to share a block of the memo file.
inline QByteArray GraphicPicture()
{
    QByteArray picture;
    for (int byte = 0; byte < 5000; ++byte)
        picture.append(char(byte));
    return picture;
}

/// The bytes of a picture as a Paradox graphic column keeps it: a head of 8 bytes that ends with the
/// picture's size, then the picture.
inline QByteArray GraphicBytes()
{
    const QByteArray picture = GraphicPicture();
    return QByteArray("\x01\0\0\x01", 4) + LittleEndian(quint32(picture.size()), 4) + picture;
}

/// A graphic field as pxlib gives it. PX_set_blob_file overruns its stack on opening a memo file, so the
/// file is given to pxlib's blob reader by hand.
inline QByteArray PxlibGraphic(const QString& path, int row, int column)
{
    const PxFile file = OpenWithPxlib(path);
    pxblob_t* blob = PX_new_blob(file.get());
    FILE* memos = std::fopen(qPrintable(path.left(path.lastIndexOf(u'.')) + ".MB"), "rb");
    if (!blob || !memos)
        throw Error("cannot read the memo file of " + path);
    pxstream_t stream{};
    stream.type = pxfIOFile;
    stream.mode = pxfFileRead;
    stream.s.fp = memos;
    mbhead_t head{};
    blob->mb_stream = &stream;
    blob->mb_head = &head;
    blob->read = [](pxblob_t*, pxstream_t* from, size_t size, void* to) {
        return std::fread(to, 1, size, from->s.fp);
    };
    blob->seek = [](pxblob_t*, pxstream_t* from, long offset, int whence) {
        return std::fseek(from->s.fp, offset, whence);
    };
    blob->tell = [](pxblob_t*, pxstream_t* from) { return std::ftell(from->s.fp); };
    file->px_blob = blob;
    QByteArray record(PX_get_recordsize(file.get()), 0);
    PX_get_record(file.get(), row, record.data());
    int offset = 0;
    for (int i = 0; i < column; ++i)
        offset += PX_get_field(file.get(), i)->px_flen;
    int modification = 0, size = 0;
    char* value = nullptr;
    const int width = PX_get_field(file.get(), column)->px_flen;
    const int found =
        PX_get_data_graphic(file.get(), record.data() + offset, width, &modification, &size, &value);
    QByteArray graphic = found > 0 ? QByteArray(value, size) : QByteArray();
    std::free(value);
    std::fclose(memos);
    // The blob is ours to free, as are its stream and head.
    file->px_blob = nullptr;
    blob->mb_stream = nullptr;
    blob->mb_head = nullptr;
    PX_delete_blob(blob);
    return graphic;
}

/// A table in code page 1252 of a text, a graphic, a short, a long, a number and a logical column.
inline void MakeGraphicTable(const QString& path, const std::vector<PxRow>& rows)
{
    MakePxTable(path,
                {{"NAME", pxfAlpha, 10},
                 {"Graphic", pxfGraphic, 10},
                 {"S", pxfShort, 2},
                 {"L", pxfLong, 4},
                 {"N", pxfNumber, 8},
                 {"B", pxfLogical, 1}},
                rows);
    PatchFile(path, paradox::kCodePage, LittleEndian(1252, 2));
}

/// Writes into a folder tables with what other programs leave in theirs: blobs in a code page that is not
/// ours, empty fields, a counter ahead of its rows, a last block that ends early, code pages that we do not
/// know or none, memos, BCD numbers and bytes. Answers their file names.
inline QStringList MakeForeignTables(const QString& folder)
{
    const auto path = [&](const char* name) { return folder + '/' + name; };
    MakeGraphicTable(path("GRAPHIC.DB"), {{QByteArray("picture"), GraphicBytes(), -3, 70000, 2.5, 1},
                                          {QByteArray("empty"), {}, {}, {}, {}, {}}});

    std::vector<PxRow> counted;
    for (int number = 1; number <= 20; ++number)
        counted.push_back({QByteArray("row ") + QByteArray::number(number), number});
    MakePxTable(path("COUNTED.DB"), {{"NAME", pxfAlpha, 10}, {"ID", pxfAutoInc, 4}}, counted);
    PatchFile(path("COUNTED.DB"), paradox::kAutoIncrement, LittleEndian(44, 4));

    std::vector<PxRow> many;
    for (int number = 0; number < 300; ++number)
        many.push_back({QByteArray::number(number), number});
    MakePxTable(path("ENDS.DB"), {{"NAME", pxfAlpha, 40}, {"ID", pxfLong, 4}}, many);
    QFile(path("ENDS.DB")).resize(EndOfLastRecord(path("ENDS.DB")));

    for (const int codePage : {936, 0}) {
        const QString name = QString("CP%1.DB").arg(codePage);
        MakePxTable(folder + '/' + name, {{"NAME", pxfAlpha, 10}},
                    {{QByteArray("\xB0\xA1")}, {QByteArray("b")}});
        PatchFile(folder + '/' + name, paradox::kCodePage, LittleEndian(codePage, 2));
    }

    MakePxTable(path("NOTES.DB"), {{"NAME", pxfAlpha, 10}, {"NOTE", pxfMemoBLOb, 12}},
                {{QByteArray("short"), QByteArray("in the record")},
                 {QByteArray("long"), QByteArray("a memo of some length ").repeated(20)},
                 {QByteArray("none"), {}}});

    MakePxTable(path("KINDS.DB"), {{"NAME", pxfAlpha, 10}, {"PRICE", pxfBCD, 2}, {"CODE", pxfBytes, 4}},
                {{QByteArray("a"), QByteArray("-12.25"), QByteArray("\x01\x00\xFF\x7F", 4)},
                 {QByteArray("b"), QByteArray("3"), {}}});
    return {"GRAPHIC.DB", "COUNTED.DB", "ENDS.DB", "CP936.DB", "CP0.DB", "NOTES.DB", "KINDS.DB"};
}

} // namespace kib::test
