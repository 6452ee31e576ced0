/*
 * Reads a Paradox table into records and a ParadoxFormat that can decode them. HeaderCheck first
 * verifies the header, the field descriptions and the chain of blocks, because pxlib then relies
 * on them. The checked file is opened through pxlib, which supplies the header fields and the list
 * of blocks, while the records are copied here block by block. Memo values are read last, without
 * pxlib, since they are found through references in those records. LibraryWarnings catches the
 * error output from the opening until the records are read, and then passes it to the protocol.
 */
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/dataset/files/paradox_format.h"
#include "platform/dataset/files/paradox_header.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/dataset/table_error.h"

#include <QRegularExpression>
#include <QtEndian>

#include <cstdio>

#include <unistd.h>

namespace kib {
namespace {

using namespace paradox;

/// pxlib trusts the header, so whatever could lead it astray is checked first.
class HeaderCheck {
public:
    explicit HeaderCheck(const QString& path) : path_(path)
    {
        try {
            // The FileError is turned into a TableError, which is what callers of ReadParadoxTable
            // are told to expect.
            RequireRegularFile(path);
        } catch (const FileError& failure) {
            throw TableError(failure.Text());
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw TableError("Tabulku " + path + " nelze otevřít: " + FileErrorReason(file.errorString()));
        // The header gives its own size in 16 bits, so 64 KB surely covers it whole.
        header_ = file.read(0x10000);
        Require(header_.size() >= kExtendedSize, "soubor je zkrácený.");
        const int type = Byte(kFileType);
        Require(type == pxfFileTypIndexDB || type == pxfFileTypNonIndexDB, "není to tabulka Paradox.");
        Require(Byte(kVersion) >= kVersionLevel3 && Byte(kVersion) <= kVersionLevel7,
                "neznámá verze tabulky.");
        // This also refuses a block size of 0, since a record of at least one byte could not fit
        // in it. Later divisions by the record size rely on its not being 0.
        Require(Word(kRecordSize) > 0 && Word(kRecordSize) + kBlockHeadSize <= BlockSize(),
                "chybná délka záznamu.");
        fileSize_ = file.size();
        Require(fileSize_ >= Word(kHeaderSize), "soubor je zkrácený.");
        // Cutting the header to its stated length keeps the search for field names out of the
        // data. The size is tested again below, because the stated length may be shorter than the
        // fixed part.
        header_.truncate(Word(kHeaderSize));
        Require(header_.size() >= kExtendedSize && Word(kKeyFieldCount) <= Word(kFieldCount),
                "chybná hlavička.");
        CheckFields();
        // A table that has no blocks and no records has no chain to follow, and blocksEnd_ stays
        // 0.
        if (Word(kFileBlocks) > 0 || RecordCount() > 0)
            CheckBlockChain(file);
    }

    int BlockSize() const { return Byte(kBlockKilobytes) * 1024; }
    /// Where the last block of the table ends. Other programs may end the file after its last record.
    qint64 FullSize() const { return blocksEnd_; }
    // Before the chain is walked blocksEnd_ is 0, so a table without blocks does not count as cut
    // short.
    bool EndsEarly() const { return fileSize_ < blocksEnd_; }
    qint64 RecordCount() const { return qFromLittleEndian<quint32>(header_.constData() + kRecordCount); }
    /// Without their names.
    const std::vector<FieldDef>& Columns() const { return columns_; }

    // The other functions of this reader use it too, so that a damaged table is reported the same
    // way wherever the damage shows.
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
        // The names start after the two descriptor bytes and four more bytes of each field, 4
        // bytes and a space whose length depends on the version. In version 12 with 3 fields that
        // is 120 + 18 + 4 + 261 = 403.
        qsizetype name = types + count * 6 + 4 + (Byte(kVersion) >= kVersionLevel7 ? 261 : 79);
        // The descriptors lie before the names, so a start of names inside the header also proves
        // that the descriptors can be read.
        Require(count > 0 && count <= 255 && name < header_.size(), "chybný počet polí.");
        int recordSize = 0;
        for (int i = 0; i < count; ++i) {
            const auto column =
                ParadoxFormat::DescribeColumn(header_[types + 2 * i], Byte(types + 2 * i + 1));
            // A missing end gives -1 and fails the test below, as an empty name does.
            const qsizetype nameEnd = header_.indexOf('\0', name);
            Require(column && nameEnd > name && nameEnd - name < 256, "chybný popis pole.");
            name = nameEnd + 1;
            recordSize += ParadoxFormat::WidthOf(columns_.emplace_back(*column));
        }
        // The widths must add up exactly, because ReadBlobs and the slots of ParadoxFormat find
        // fields in a record by summing them.
        Require(recordSize == Word(kRecordSize), "chybná délka záznamu.");
    }

    quint32 Encryption() const
    {
        // This value in the ordinary place means that the key lies in the extended header, which
        // exists from level 4 on. A key of 0 means that the table is not encrypted.
        constexpr quint32 kSeeExtension = 0xFF00FF00;
        const auto key = qFromLittleEndian<quint32>(header_.constData() + kEncryption);
        return key == kSeeExtension && Byte(kVersion) >= kVersionLevel4
                   ? qFromLittleEndian<quint32>(header_.constData() + kTableEncryption)
                   : key;
    }

    /// pxlib would follow a circle of blocks for ever. The records of each block must lie in the file.
    void CheckBlockChain(QFile& file)
    {
        std::unordered_set<int> seen;
        // Blocks are numbered from 1 and 0 ends the chain. With a header of 2048 bytes and blocks
        // of 4096, block 3 starts at 2048 + 2 * 4096 = 10240.
        for (int number = Word(kFirstBlock); number != 0;) {
            const qint64 start = Word(kHeaderSize) + qint64(number - 1) * BlockSize();
            Require(number <= Word(kFileBlocks) && seen.insert(number).second, "chybný blok dat.");
            file.seek(start);
            QByteArray block = file.read(BlockSize());
            Require(block.size() >= kBlockHeadSize, "soubor je zkrácený.");
            // The length really read is noted before the block is filled up with zeros. Decryption
            // works on a whole block, but the records must end within what the file holds.
            const qsizetype present = block.size();
            block.resize(BlockSize(), 0);
            auto* bytes = reinterpret_cast<unsigned char*>(block.data());
            if (Encryption() != 0)
                px_decrypt_db_block(bytes, bytes, Encryption(), BlockSize(), number);
            // The offset of the last record, negative in an empty block.
            const qint64 recordsEnd =
                kBlockHeadSize + qFromLittleEndian<qint16>(bytes + 4) + Word(kRecordSize);
            // With records of 100 bytes, an offset of 200 means three records, which end at 6 +
            // 200 + 100 = 306. An empty block has -100 and ends right after its head.
            Require(recordsEnd <= present, "soubor je zkrácený.");
            // The chain need not follow the order in the file, so the furthest end counts, not
            // that of the last block visited.
            blocksEnd_ = std::max(blocksEnd_, start + BlockSize());
            // The next number is taken from the decrypted bytes, so this must stay after the
            // decryption.
            number = qFromLittleEndian<quint16>(bytes);
        }
    }

    QString path_;
    QByteArray header_;
    qint64 fileSize_ = 0;
    qint64 blocksEnd_ = 0;
    std::vector<FieldDef> columns_;
};

/// pxlib writes some of its warnings straight to the error output, in English. While it reads, that output
/// goes to a file, and what it said is told in Czech.
class LibraryWarnings {
public:
    LibraryWarnings()
    {
        // Whatever already waits in the buffer belongs to the real error output and must leave
        // before the switch.
        std::fflush(stderr);
        file_ = std::tmpfile();
        // The descriptor itself is switched, not just the stream. If no temporary file or copy can
        // be had, saved_ stays -1, the output is left as it was and the reading goes on.
        saved_ = file_ ? dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && dup2(fileno(file_), STDERR_FILENO) < 0)
            Restore();
    }
    ~LibraryWarnings()
    {
        // This matters when reading throws before Tell: the error output comes back, and the
        // warnings collected so far are dropped.
        Restore();
        if (file_)
            std::fclose(file_);
    }
    // Two copies would both restore and close the same descriptor and file.
    LibraryWarnings(const LibraryWarnings&) = delete;
    LibraryWarnings& operator=(const LibraryWarnings&) = delete;

    void Tell(const QString& path)
    {
        // Restoring flushes the last warnings into the file before it is read, and lets the output
        // go its usual way again.
        Restore();
        if (!file_)
            return;
        std::rewind(file_);
        QByteArray said;
        char buffer[4096];
        // At most 64 KB are taken, so a badly damaged table cannot flood the protocol.
        for (size_t read; said.size() < (1 << 16) && (read = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            said.append(buffer, qsizetype(read));
        // The first number is what the blocks hold and the second what the header says. Lines of
        // another form are passed on as pxlib wrote them.
        static const QRegularExpression count(R"(counted in blocks does not match .* \((\d+) != (\d+)\))");
        for (const QByteArray& line : said.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QString text = QString::fromLocal8Bit(line.trimmed());
            const auto match = count.match(text);
            WriteProtocolLine(match.hasMatch()
                                  ? QString("Tabulka %1 je asi poškozená: její bloky mají %2 záznamů, hlavička jich "
                                            "uvádí %3.")
                                        .arg(path, match.captured(1), match.captured(2))
                                  : QString("Tabulka %1 je asi poškozená, knihovna pro Paradox hlásí: %2")
                                        .arg(path, text));
        }
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        // The flush must come before the switch back, or buffered warnings would end up on the
        // real error output.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        // The mark makes a second call do nothing, as when the destructor runs after Tell.
        saved_ = -1;
    }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

using Document = std::unique_ptr<pxdoc_t, decltype(&PX_delete)>;

using Stream = std::unique_ptr<FILE, int (*)(FILE*)>;

/// Given a name, pxlib would open the file for writing too, and so fail on a write-protected one. A file that
/// ends early is given to it at its full size, since pxlib reads whole blocks.
Stream OpenForReading(const QString& path, const HeaderCheck& check)
{
    // A failed opening gives a null stream here, which OpenDocument reports.
    if (!check.EndsEarly())
        return {std::fopen(QFile::encodeName(path).constData(), "rb"), std::fclose};
    // The missing end is filled with zeros, up to the end of the furthest block. CheckBlockChain
    // has already made sure that no record lies in it.
    QByteArray bytes = ReadFile(path);
    bytes.resize(check.FullSize(), 0);
    // Without a buffer given, fmemopen allocates its own, so the stream does not depend on `bytes`
    // after the return. It has to be rewound after the writing.
    Stream stream(fmemopen(nullptr, bytes.size(), "w+b"), std::fclose);
    check.Require(stream &&
                      std::fwrite(bytes.constData(), 1, bytes.size(), stream.get()) == size_t(bytes.size()) &&
                      std::fseek(stream.get(), 0, SEEK_SET) == 0,
                  "soubor nelze přečíst.");
    return stream;
}

Document OpenDocument(FILE* stream, const HeaderCheck& check)
{
    // Messages that pxlib sends to its handler are dropped, since a failed opening shows in the
    // result and is reported as a TableError.
    const auto keepQuiet = [](pxdoc_t*, int, const char*, void*) {};
    Document document(PX_new2(keepQuiet, nullptr, nullptr, nullptr), PX_delete);
    check.Require(document && stream && PX_open_fp(document.get(), stream) == 0, "soubor nelze přečíst.");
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
        // Blocks listed after the header's number of records is reached are not looked at.
        if (qint64(records.size()) == check.RecordCount())
            break;
        // The limit on the number of records keeps the read within `bytes`: a block of 4096 with
        // records of 100 bytes takes at most (4096 - 6) / 100 = 40. A repeated block would give
        // its records twice.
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
        // The records are copied out, so the buffer can serve the next block.
        for (int i = 0; i < block.numrecords; ++i)
            records.emplace_back(bytes.constData() + i * recordSize, recordSize);
    }
    // Too few records fail here, and so do too many, which the last block read can bring.
    check.Require(qint64(records.size()) == check.RecordCount(), "počet záznamů nesouhlasí s hlavičkou.");
    return records;
}

/// We read it ourselves, since pxlib overruns its stack on opening one.
QByteArray ReadMemoFile(const QString& path, quint32 encryption)
{
    // The file is decrypted whole and in place, so that ReadBlob can look anywhere in it.
    QByteArray memos = ReadFile(path);
    if (encryption != 0) {
        auto* bytes = reinterpret_cast<unsigned char*>(memos.data());
        px_decrypt_mb_block(bytes, bytes, encryption, memos.size());
    }
    return memos;
}

/// A reference is the start of the value and then ten bytes: its place in the memo file, its size and a
/// counter. A value that the memo file does not hold where the reference points is nothing: the block there is
/// not of the kind that the place names, or the value runs past the end of the file.
std::optional<QByteArray> ReadBlob(const QByteArray& reference, const QByteArray& memos)
{
    constexpr int kWholeBlock = 0xFF, kWholeBlockHeader = 9;
    constexpr char kWholeBlockKind = 2, kSharedBlockKind = 3;
    constexpr int kSharedBlockHeader = 12, kEntrySize = 5, kParagraph = 16;
    const qsizetype leader = reference.size() - 10;
    if (leader < 0)
        return QByteArray();
    // The low byte of the place is an entry number and the rest is the start of a block.
    const qint64 place = qFromLittleEndian<quint32>(reference.constData() + leader);
    const qint64 size = qFromLittleEndian<quint32>(reference.constData() + leader + 4);
    // A short value is complete at the start of the field, and no memo file is needed for it.
    if (!ParadoxFormat::RefersToMemoFile(reference))
        return reference.first(size);

    const qint64 entry = place & 0xFF;
    const qint64 block = place - entry;
    const bool whole = entry == kWholeBlock;
    // The range is tested before the kind is read. With no memo file `memos` is empty, so each
    // reference into it ends here.
    if (block >= memos.size() || memos[block] != (whole ? kWholeBlockKind : kSharedBlockKind))
        return std::nullopt;
    qint64 start = block + kWholeBlockHeader;
    if (!whole) {
        // The place 0x1203 means entry 3 of the block at 4608, described at 4608 + 12 + 3 * 5 =
        // 4635. If the byte there is 32, the value starts at 4608 + 32 * 16 = 5120.
        const qint64 entryAt = block + kSharedBlockHeader + entry * kEntrySize;
        if (entryAt >= memos.size())
            return std::nullopt;
        start = block + quint8(memos[entryAt]) * kParagraph;
    }
    // The sums are in 64 bits, so a huge size from a damaged reference cannot wrap round and pass.
    if (start + size > memos.size())
        return std::nullopt;
    return memos.sliced(start, size);
}

/// What a Paradox memo file holds.
constexpr const char* kMemoValues = "poznámky a obrázky";

/// Short values lie in the record, so a table can be read without its memo file. The user is told that it is
/// missing, or how many of its values a damaged one lacks; those values are not read as empty.
void ReadBlobs(ParadoxFormat::Heritage& heritage, const QString& path, const HeaderCheck& check,
               const Records& records)
{
    // A table without such columns is not asked for a memo file.
    if (std::ranges::none_of(check.Columns(), ParadoxFormat::LiesInMemoFile))
        return;
    const QString memoPath = ChangeFileExt(path, ".MB");
    QByteArray memos;
    if (FileExists(memoPath)) {
        memos = ReadMemoFile(memoPath, heritage.encryption);
    } else {
        heritage.missingMemoFile = memoPath;
        TellMissingMemoFile(path, memoPath, kMemoValues);
    }
    int offset = 0;
    for (const FieldDef& column : check.Columns()) {
        const int width = ParadoxFormat::WidthOf(column);
        // Other columns skip the loop over the rows, but their width still counts towards the
        // offset.
        for (size_t row = 0; ParadoxFormat::LiesInMemoFile(column) && row < records.size(); ++row) {
            // The whole field is the key, leading bytes included, because ParadoxFormat::Decode
            // looks values up by the whole field.
            const QByteArray reference = records[row].sliced(offset, width);
            if (const std::optional<QByteArray> blob = ReadBlob(reference, memos); !blob) {
                // With the file missing nothing counts as lost, and missingMemoFile alone makes
                // Decode refuse the value. Equal references in several rows count once.
                if (heritage.missingMemoFile.isEmpty())
                    heritage.lostBlobs.insert(reference);
            } else if (!blob->isEmpty()) {
                heritage.blobs.insert(reference, *blob);
            }
        }
        offset += width;
    }
    if (!heritage.lostBlobs.isEmpty()) {
        heritage.damagedMemoFile = memoPath;
        TellDamagedMemoFile(path, memoPath, kMemoValues, heritage.lostBlobs.size());
    }
}

TableSchema ReadSchema(const pxhead_t& head, const QString& path, const HeaderCheck& check)
{
    TableSchema schema{.name = ExtractFileName(path), .columns = check.Columns()};
    // A code page that is not known is read as Windows 1250, while the heritage keeps the original
    // number for saving.
    schema.codePage = CodePageFromNumber(head.px_doscodepage).value_or(CodePage::Windows1250);
    QStringList key;
    for (int i = 0; i < int(schema.columns.size()); ++i) {
        schema.columns[i].name = Decode(QByteArrayView(head.px_fields[i].px_fname), schema.codePage);
        // IndexOf finding an earlier column means that the name was already used.
        check.Require(schema.IndexOf(schema.columns[i].name) == i, "dvě pole mají stejné jméno.");
        // The key is the leading fields of an indexed table. The ParadoxFormat constructor
        // therefore has nothing to move, and its slots match the records as they were read.
        if (head.px_filetype == pxfFileTypIndexDB && i < head.px_primarykeyfields)
            key.append(schema.columns[i].name);
    }
    schema.key = key.join(u';');
    return schema;
}

} // namespace

TableContent ReadParadoxTable(const QString& path)
{
    // This must precede any use of pxlib, and its knowledge of the full size decides how the file
    // is opened.
    const HeaderCheck check(path);
    // The stream is declared before the document, so it is closed after the document that reads
    // through it is deleted.
    const Stream table = OpenForReading(path, check);
    LibraryWarnings warnings;
    const Document document = OpenDocument(table.get(), check);
    Records records = ReadRecords(*document, check);
    warnings.Tell(path);
    const pxhead_t& head = *document->px_head;
    const auto encryption = quint32(head.px_encryption);
    ParadoxFormat::Heritage heritage{
        .encryption = encryption, .codePage = quint16(head.px_doscodepage), .lastNumber = head.px_autoinc};
    ReadBlobs(heritage, path, check, records);
    return {std::make_shared<ParadoxFormat>(ReadSchema(head, path, check), std::move(heritage)),
            std::move(records)};
}

} // namespace kib
