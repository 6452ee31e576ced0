#include "platform/core/paths.h"
#include "platform/dataset/files/paradox_format.h"
#include "platform/dataset/files/paradox_header.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/dataset/table_error.h"

#include <QtEndian>

namespace kib {
namespace {

using namespace paradox;

/// pxlib trusts the header, so whatever could lead it astray is checked first.
class HeaderCheck {
public:
    explicit HeaderCheck(const QString& path) : path_(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw TableError("Tabulku " + path + " nelze otevřít: " + file.errorString());
        header_ = file.read(0x10000);
        Require(header_.size() >= kExtendedSize, "soubor je zkrácený.");
        const int type = Byte(kFileType);
        Require(type == pxfFileTypIndexDB || type == pxfFileTypNonIndexDB, "není to tabulka Paradox.");
        Require(Word(kRecordSize) > 0 && Word(kRecordSize) + kBlockHeadSize <= BlockSize(),
                "chybná délka záznamu.");
        Require(file.size() >= Word(kHeaderSize) + qint64(Word(kFileBlocks)) * BlockSize(),
                "soubor je zkrácený.");
        header_.truncate(Word(kHeaderSize));
        Require(header_.size() >= kExtendedSize && Word(kKeyFieldCount) <= Word(kFieldCount),
                "chybná hlavička.");
        CheckFields();
    }

    int BlockSize() const { return Byte(kBlockKilobytes) * 1024; }
    qint64 RecordCount() const { return qFromLittleEndian<quint32>(header_.constData() + kRecordCount); }
    /// Without their names.
    const std::vector<FieldDef>& Columns() const { return columns_; }

    void Require(bool condition, const char* reason) const
    {
        if (!condition)
            ThrowDamagedTable(path_, reason);
    }

private:
    int Byte(int offset) const { return quint8(header_[offset]); }
    int Word(int offset) const { return qFromLittleEndian<quint16>(header_.constData() + offset); }

    void CheckFields()
    {
        const int count = Word(kFieldCount);
        const int types = Byte(kVersion) >= kVersionLevel4 ? kExtendedSize : kCommonSize;
        qsizetype name = types + count * 6 + 4 + (Byte(kVersion) >= kVersionLevel7 ? 261 : 79);
        Require(count > 0 && count <= 255 && name < header_.size(), "chybný počet polí.");
        int recordSize = 0;
        for (int i = 0; i < count; ++i) {
            const auto column =
                ParadoxFormat::DescribeColumn(header_[types + 2 * i], Byte(types + 2 * i + 1));
            const qsizetype nameEnd = header_.indexOf('\0', name);
            Require(column && nameEnd > name && nameEnd - name < 256, "chybný popis pole.");
            name = nameEnd + 1;
            recordSize += ParadoxFormat::WidthOf(columns_.emplace_back(*column));
        }
        Require(recordSize == Word(kRecordSize), "chybná délka záznamu.");
    }

    QString path_;
    QByteArray header_;
    std::vector<FieldDef> columns_;
};

using Document = std::unique_ptr<pxdoc_t, decltype(&PX_delete)>;

Document OpenDocument(const QString& path, const HeaderCheck& check)
{
    const auto keepQuiet = [](pxdoc_t*, int, const char*, void*) {};
    Document document(PX_new2(keepQuiet, nullptr, nullptr, nullptr), PX_delete);
    check.Require(document && PX_open_file(document.get(), QFile::encodeName(path).constData()) == 0,
                  "soubor nelze přečíst.");
    return document;
}

/// Walks pxlib's list of blocks, since PX_get_record would search that list anew for every record.
Records ReadRecords(pxdoc_t& document, const HeaderCheck& check)
{
    const pxhead_t& head = *document.px_head;
    const int recordSize = head.px_recordsize;
    const std::span blocks(static_cast<const pxpindex_t*>(document.px_indexdata), document.px_indexdatalen);
    std::unordered_set<int> seen;
    Records records;
    QByteArray bytes(check.BlockSize(), 0);
    for (const pxpindex_t& block : blocks) {
        if (qint64(records.size()) == check.RecordCount())
            break;
        check.Require(block.blocknumber >= 1 && block.blocknumber <= int(head.px_fileblocks) &&
                          seen.insert(block.blocknumber).second && block.numrecords >= 0 &&
                          block.numrecords <= (check.BlockSize() - kBlockHeadSize) / recordSize,
                      "chybný blok dat.");
        const long start =
            head.px_headersize + long(block.blocknumber - 1) * check.BlockSize() + kBlockHeadSize;
        const size_t size = size_t(block.numrecords) * recordSize;
        check.Require(document.seek(&document, document.px_stream, start, SEEK_SET) >= 0 &&
                          document.read(&document, document.px_stream, size, bytes.data()) == size,
                      "blok dat nelze přečíst.");
        for (int i = 0; i < block.numrecords; ++i)
            records.emplace_back(bytes.constData() + i * recordSize, recordSize);
    }
    check.Require(qint64(records.size()) == check.RecordCount(), "počet záznamů nesouhlasí s hlavičkou.");
    return records;
}

QHash<QByteArray, QByteArray> ReadBlobs(pxdoc_t& document, const QString& path, const HeaderCheck& check,
                                        const Records& records)
{
    QHash<QByteArray, QByteArray> blobs;
    if (std::ranges::none_of(check.Columns(), ParadoxFormat::LiesInMemoFile))
        return blobs;
    // Short values lie in the record itself, so the table may do without the file.
    if (const QString memoFile = ResolvePath(ChangeFileExt(path, ".MB")); FileExists(memoFile))
        PX_set_blob_file(&document, QFile::encodeName(memoFile).constData());

    int offset = 0;
    for (const FieldDef& column : check.Columns()) {
        const int width = ParadoxFormat::WidthOf(column);
        for (size_t row = 0; ParadoxFormat::LiesInMemoFile(column) && row < records.size(); ++row) {
            const QByteArray reference = records[row].sliced(offset, width);
            int modification = 0;
            int size = 0;
            char* data = nullptr;
            const int result =
                PX_get_data_blob(&document, reference.constData(), width, &modification, &size, &data);
            if (result > 0 && data) {
                blobs.insert(reference, QByteArray(data, size));
                document.free(&document, data);
            }
        }
        offset += width;
    }
    return blobs;
}

TableSchema ReadSchema(const pxhead_t& head, const QString& path, const HeaderCheck& check)
{
    TableSchema schema{.name = ExtractFileName(path), .columns = check.Columns()};
    schema.codePage = CodePageFromNumber(head.px_doscodepage).value_or(CodePage::Windows1250);
    QStringList key;
    for (int i = 0; i < int(schema.columns.size()); ++i) {
        schema.columns[i].name = Decode(QByteArrayView(head.px_fields[i].px_fname), schema.codePage);
        check.Require(schema.IndexOf(schema.columns[i].name) == i, "dvě pole mají stejné jméno.");
        if (head.px_filetype == pxfFileTypIndexDB && i < head.px_primarykeyfields)
            key.append(schema.columns[i].name);
    }
    schema.key = key.join(u';');
    return schema;
}

} // namespace

TableContent ReadParadoxTable(const QString& path)
{
    const HeaderCheck check(path);
    const Document document = OpenDocument(path, check);
    Records records = ReadRecords(*document, check);
    ParadoxFormat::Heritage heritage{quint32(document->px_head->px_encryption),
                                     ReadBlobs(*document, path, check, records)};
    return {std::make_shared<ParadoxFormat>(ReadSchema(*document->px_head, path, check), std::move(heritage)),
            std::move(records)};
}

} // namespace kib
