/*
 * Lays out a Paradox table file, and for a table with a key its primary index, as bytes in memory.
 * Records are packed into numbered blocks of one size, a header is built by appending its variable
 * parts in file order, and a last step fills in the sizes and counts and encrypts the blocks. The
 * index is built from the same records and must split them just as the table does, because its
 * lowest entries name table blocks by number.
 */
#include "platform/dataset/files/paradox_writer.h"

#include "platform/dataset/files/paradox_format.h"
#include "platform/dataset/files/paradox_header.h"
#include "platform/dataset/files/pxlib.h"
#include "platform/dataset/table_error.h"

#include <QtEndian>

#include <cstring>

namespace kib {
namespace {

using namespace paradox;

constexpr int kHeaderUnit = 2048;
constexpr int kTableNameSize = 261;
constexpr int kPointerSize = 4;
constexpr int kLargestBlock = 32 * 1024;
/// An index names a block by a signed 16-bit number.
constexpr int kMostBlocks = 32767;
/// An index entry is a key and three numbers: a block, and the low and high word of the rows under it.
constexpr int kIndexEntryTail = 6;

// Keeps the low 16 bits of the value, low byte first. The array must already reach past the
// offset, as nothing grows it here.
void Put16(QByteArray& bytes, qsizetype offset, qint64 value)
{
    qToLittleEndian(quint16(value), bytes.data() + offset);
}

void Put32(QByteArray& bytes, qsizetype offset, qint64 value)
{
    qToLittleEndian(quint32(value), bytes.data() + offset);
}

/// The blocks of one file, filled one after another.
class Blocks {
public:
    /// Takes the smallest block that holds a fair number of records and keeps the blocks few enough.
    Blocks(const ParadoxLayout& layout, int recordSize, qsizetype recordCount) : recordSize_(recordSize)
    {
        const auto tooMany = [&] { return recordCount > qsizetype(Capacity()) * kMostBlocks; };
        // Records of 300 bytes fit at most 6 times into 2048 bytes, so they get blocks of 4096.
        // The loop stops at 32 KB even if a condition still holds.
        while (blockSize_ < kLargestBlock && (Capacity() < 8 || tooMany()))
            blockSize_ *= 2;
        // At the largest size, 2 to 7 records in a block are still accepted. With fewer than 2 the
        // levels of an index would not shrink, and a capacity of 0 would divide by zero below.
        if (Capacity() < 2 || tooMany())
            throw TableError("Tabulka " + layout.fileName + " je pro formát Paradox příliš velká.");
        bytes_.reserve((recordCount / Capacity() + 1) * blockSize_);
    }

    int Capacity() const { return (blockSize_ - kBlockHeadSize) / recordSize_; }
    int Count() const { return int(bytes_.size() / blockSize_); }

    /// Stores the records, starting a new block.
    void Add(std::span<const char* const> records)
    {
        // Each call begins a fresh block even if the last one has room, which keeps the levels of
        // an index apart. An empty list adds no block.
        for (size_t first = 0; first < records.size(); first += Capacity())
            AddBlock(records.subspan(first, std::min<size_t>(Capacity(), records.size() - first)));
    }

    /// Completes the header, and answers the whole file.
    QByteArray Finish(QByteArray header, quint32 encryption)
    {
        // This size is noted before the padding, the full one after it. A header of 2500 bytes
        // gets 1596 zeros and becomes 4096; the outer remainder keeps an exact multiple from
        // growing by a whole unit.
        Put16(header, kUsedHeaderSize, header.size());
        header.append((kHeaderUnit - header.size() % kHeaderUnit) % kHeaderUnit, 0);
        Put16(header, kRecordSize, recordSize_);
        Put16(header, kHeaderSize, header.size());
        header[kBlockKilobytes] = char(blockSize_ / 1024);
        Put32(header, kRecordCount, recordCount_);
        for (const int offset : {kUsedBlocks, kFileBlocks, kLastBlock})
            Put16(header, offset, Count());
        // Blocks are numbered from 1, so a file without blocks says 0.
        Put16(header, kFirstBlock, std::min(Count(), 1));
        header[kVersion] = kVersionLevel7;
        Put16(header, kMaxBlocks, Count());

        // Encryption has to wait until all blocks are there, since AddBlock still writes into the
        // block before the new one. It works in place and depends on the block number; a key of 0
        // leaves the blocks plain.
        for (int block = 0; encryption != 0 && block < Count(); ++block) {
            auto* start = reinterpret_cast<unsigned char*>(bytes_.data()) + qsizetype(block) * blockSize_;
            px_encrypt_db_block(start, start, encryption, blockSize_, block + 1);
        }
        return header + bytes_;
    }

private:
    void AddBlock(std::span<const char* const> records)
    {
        const qsizetype start = bytes_.size();
        bytes_.append(blockSize_, 0);
        // Links the blocks both ways. When the second is added, Count() is already 2: block 1 gets
        // 2 as its next, and block 2 gets 1 as its previous. The ends of the chain keep 0.
        if (start > 0)
            Put16(bytes_, start - blockSize_, Count());
        Put16(bytes_, start + 2, Count() - 1);
        // Where the last record starts, counted from the first: three records of 100 bytes give
        // 200. Add passes no empty group, so the subtraction cannot wrap.
        Put16(bytes_, start + 4, qint64(records.size() - 1) * recordSize_);
        // Taken after the append, which may move the buffer.
        char* target = bytes_.data() + start + kBlockHeadSize;
        for (const char* record : records)
            target = std::copy_n(record, recordSize_, target);
        recordCount_ += qint64(records.size());
    }

    int recordSize_;
    int blockSize_ = 2048;
    qint64 recordCount_ = 0;
    QByteArray bytes_;
};

void AppendFieldTypes(QByteArray& header, std::span<const FieldDef> columns)
{
    Put16(header, kFieldCount, qint64(columns.size()));
    for (const FieldDef& column : columns) {
        header.append(column.nativeType);
        // A BCD column states its precision here, the others their width.
        header.append(char(column.nativeType == pxfBCD ? column.precision : ParadoxFormat::WidthOf(column)));
    }
}

void AppendTableName(QByteArray& header, const ParadoxLayout& layout)
{
    // Cut or filled with zeros to 260 bytes, so that with the closing zero it takes 261 whatever
    // the name.
    header.append(Encode(layout.fileName, layout.schema.codePage).leftJustified(kTableNameSize - 1, 0, true));
    header.append('\0');
}

/// The highest number given out by the table's counting column.
qint64 LastAutoIncrement(const ParadoxLayout& layout, const std::vector<const char*>& records)
{
    qint64 last = layout.lastNumber;
    int offset = 0;
    for (const FieldDef& column : layout.schema.columns) {
        // The number is stored high byte first with its top bit flipped: the bytes 80 00 00 05
        // mean 5.
        for (size_t row = 0; column.type == FieldType::AutoInc && row < records.size(); ++row)
            last = std::max(last, qint64(qFromBigEndian<quint32>(records[row] + offset)) - 0x80000000);
        offset += ParadoxFormat::WidthOf(column);
    }
    return last;
}

QByteArray TableHeader(const ParadoxLayout& layout)
{
    const std::vector<FieldDef>& columns = layout.schema.columns;
    const auto columnCount = qsizetype(columns.size());
    QByteArray header(kExtendedSize, 0);
    header[kFileType] = layout.keyColumns > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    Put16(header, kKeyFieldCount, layout.keyColumns);
    Put32(header, kEncryption, 0xFF00FF00); // says that the key is in the extended header
    Put16(header, kTableMark, 0x0F1F);
    header[kTableFlags] = 0x20;
    Put32(header, kTableVersions, 0x010C010C);
    Put32(header, kTableEncryption, layout.encryption);
    Put16(header, kNextFieldNumber, columnCount + 1);
    Put16(header, kCodePage, layout.codePage);
    Put16(header, kDriverMark, 0x0101);

    AppendFieldTypes(header, columns);
    header.append(kPointerSize * (1 + columnCount), 0);
    AppendTableName(header, layout);
    for (const FieldDef& column : columns)
        header.append(Encode(column.name, layout.schema.codePage)).append('\0');
    // Both offsets count from the end of the common part, and each is taken just before its data
    // is appended.
    Put16(header, kFieldNumbersOffset, header.size() - kCommonSize);
    for (int number = 1; number <= columnCount; ++number)
        header.append(char(number)).append('\0');
    Put16(header, kSortOrderOffset, header.size() - kCommonSize);
    return header.append("ascii").append('\0');
}

/// A record or a block, as the level above it sees it.
struct IndexEntry {
    // Points into the caller's record. The key columns come first there, so the key is its first
    // keySize bytes.
    const char* firstKey;
    int rows;
};

/// An entry for each block that these fill.
std::vector<IndexEntry> GroupIntoBlocks(const std::vector<IndexEntry>& entries, int capacity)
{
    std::vector<IndexEntry> blocks;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Splits as Blocks::Add does, so the entry at position i describes block i + 1. Seven
        // single rows with a capacity of 3 give blocks of 3, 3 and 1 rows.
        if (i % capacity == 0)
            blocks.push_back({entries[i].firstKey, 0});
        blocks.back().rows += entries[i].rows;
    }
    return blocks;
}

void AddIndexLevel(Blocks& blocks, const std::vector<IndexEntry>& entries, int keySize, int firstBlockBelow)
{
    Records records;
    std::vector<const char*> starts;
    for (const IndexEntry& entry : entries) {
        QByteArray record(entry.firstKey, keySize);
        // Each number is stored high byte first with its top bit flipped. 70000 rows are 0x11170,
        // stored as 91 70 for the low word and 80 01 for the high one. The block number grows with
        // each entry.
        for (const int number : {firstBlockBelow + int(records.size()), entry.rows, entry.rows >> 16})
            record.append(char((number >> 8) ^ 0x80)).append(char(number));
        starts.push_back(records.emplace_back(std::move(record)).constData());
    }
    blocks.Add(starts);
}

/// A tree, stored from its root down: the entries of each level name the blocks of the level below, and those
/// of the lowest level the blocks of the table.
QByteArray PrimaryIndex(const ParadoxLayout& layout, const std::vector<const char*>& records,
                        int recordsPerBlock)
{
    std::vector<IndexEntry> rows;
    for (const char* record : records)
        rows.push_back({record, 1});
    std::vector<std::vector<IndexEntry>> levels = {GroupIntoBlocks(rows, recordsPerBlock)};
    // A block takes at least 2 entries, so all levels together have about twice the entries of the
    // lowest at most.
    Blocks blocks(layout, layout.keySize + kIndexEntryTail, qsizetype(levels[0].size()) * 2);
    // Levels are added until the top one fits into a single block, the root.
    while (int(levels.back().size()) > blocks.Capacity())
        levels.push_back(GroupIntoBlocks(levels.back(), blocks.Capacity()));
    for (size_t level = levels.size(); level-- > 0;) {
        const int ownBlocks = level + 1 < levels.size() ? int(levels[level + 1].size()) : 1;
        // The level below starts after the blocks already stored and those of this level. With
        // 20000 entries and a capacity of 100, the root is block 1 and names blocks from 2, the
        // middle level fills 2 and 3 and names blocks from 4.
        AddIndexLevel(blocks, levels[level], layout.keySize, level == 0 ? 1 : blocks.Count() + ownBlocks + 1);
    }

    QByteArray header(kCommonSize, 0);
    header[kFileType] = pxfFileTypPrimIndex;
    Put16(header, kIndexRoot, records.empty() ? 0 : 1);
    header[kIndexLevels] = char(records.empty() ? 0 : levels.size());
    // This header has no extended part, so the key itself stands here.
    Put32(header, kEncryption, layout.encryption);
    AppendFieldTypes(header, std::span(layout.schema.columns).first(layout.keyColumns));
    header.append(kPointerSize, 0);
    AppendTableName(header, layout);
    return blocks.Finish(std::move(header), layout.encryption);
}

} // namespace

TableImage WriteParadoxFiles(const ParadoxLayout& layout, const std::vector<const char*>& records)
{
    Blocks blocks(layout, layout.recordSize, qsizetype(records.size()));
    blocks.Add(records);
    QByteArray header = TableHeader(layout);
    // Has to be set before the header is moved into Finish.
    Put32(header, kAutoIncrement, LastAutoIncrement(layout, records));

    TableImage image{blocks.Finish(std::move(header), layout.encryption)};
    if (layout.keyColumns > 0) {
        image.indexExtension = "PX";
        image.index = PrimaryIndex(layout, records, blocks.Capacity());
    }
    return image;
}

} // namespace kib
