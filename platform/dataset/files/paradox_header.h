#pragma once

/// Where things lie in the header of a Paradox table or index. Numbers are little-endian.
namespace kib::paradox {

constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kBlockKilobytes = 0x05;
constexpr int kRecordCount = 0x06;
constexpr int kUsedBlocks = 0x0A;
constexpr int kFileBlocks = 0x0C;
constexpr int kFirstBlock = 0x0E;
constexpr int kLastBlock = 0x10;
constexpr int kIndexRoot = 0x1E;
constexpr int kIndexLevels = 0x20;
constexpr int kFieldCount = 0x21;
constexpr int kKeyFieldCount = 0x23;
constexpr int kEncryption = 0x25;
constexpr int kVersion = 0x39;
constexpr int kMaxBlocks = 0x3A;
constexpr int kTableMark = 0x3E;
constexpr int kAutoIncrement = 0x49;
constexpr int kUsedHeaderSize = 0x51;
constexpr int kTableFlags = 0x56;
constexpr int kCommonSize = 0x58;

// From level 4 on a table, but no index, goes on with these.
constexpr int kTableVersions = 0x58;
constexpr int kTableEncryption = 0x5C;
constexpr int kNextFieldNumber = 0x64;
constexpr int kFieldNumbersOffset = 0x66;
constexpr int kCodePage = 0x6A;
constexpr int kDriverMark = 0x6C;
constexpr int kSortOrderOffset = 0x6E;
constexpr int kExtendedSize = 0x78;

constexpr int kVersionLevel3 = 3;
constexpr int kVersionLevel4 = 5;
constexpr int kVersionLevel7 = 12;

/// Each block starts with the numbers of the next and previous one, and the offset of its last record.
constexpr int kBlockHeadSize = 6;

} // namespace kib::paradox
