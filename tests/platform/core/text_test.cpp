/*
 * Checks text handling from single letters up to files: Czech sorting and case folding, code
 * pages, recognising a file's encoding, reading lines in blocks, validating UTF-8 and mapping
 * files into memory. Encoding tests mostly go there and back, so what one function writes another
 * must recognise. Tests that touch the disk use a temporary folder of their own.
 */
#include "platform/core/code_page.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/mapped_file.h"
#include "platform/core/text_file.h"
#include "tests/support/test_support.h"

#include <QBuffer>

#include <gmock/gmock.h>

namespace kib {
namespace {

using test::TempFolder;

using testing::ElementsAre;

TEST(Collation, FollowsTheCzechAlphabet)
{
    // Ch is a letter between h and i, and č, ř and š follow their plain letters as letters of
    // their own. Other accents decide only between words otherwise equal, so áb stands between a
    // and ac. Digits are compared one by one, which puts 10 before 9.
    const QStringList ordered = {"",    "_x", "10",    "9", "a",  "áb", "ac", "cz", "Čáp", "dub", "ďub",
                                 "duc", "hz", "Chata", "i", "rz", "řa", "sz", "ša", "zz",  "ža"};
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // Each pair is compared both ways and each word with itself, so the result must be exactly
        // -1, 0 or 1.
        for (qsizetype j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(CompareText(ordered[i], ordered[j]), (i > j) - (i < j)) << i << ' ' << j;
    }
}

TEST(Collation, CaseCountsLastOrNotAtAll)
{
    EXPECT_EQ(CompareText(u"CHŘÁST", u"chřást"), 0);
    EXPECT_TRUE(SameText(u"CHŘÁST", u"chřást"));
    EXPECT_FALSE(SameText(u"a", u"á"));
    // The small letter goes first, but only when nothing else differs: in the next line b against
    // c decides before the case of a is looked at.
    EXPECT_EQ(CompareStr(u"ab", u"Ab"), -1);
    EXPECT_EQ(CompareStr(u"Ab", u"ac"), -1);
    EXPECT_EQ(CompareStr(u"ab", u"ab"), 0);
    // The folded text is equal exactly where SameText holds, also for letters whose case is no simple swap and
    // for a letter outside the first plane, which neither folds.
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"CHŘÁST", u"chřást"}, {u"\u00DF", u"ss"},        {u"\u212A", u"k"},          {u"\u0130", u"i"},
        {u"\u0131", u"I"},      {u"\u03A3", u"\u03C2"},   {u"\U00010400", u"\U00010428"}, {u"a", u"á"},
    };
    // Two truth values are compared, so a pair may be equal or not as long as both functions
    // agree.
    for (const auto& [a, b] : pairs)
        EXPECT_EQ(FoldedText(a) == FoldedText(b), SameText(a, b)) << QString::fromUtf16(a).toStdString();
}

TEST(CodePages, EncodeCzechAndGiveEveryByteBack)
{
    // The same three letters, žřČ, in each code page.
    const std::pair<CodePage, QByteArray> cases[] = {
        {CodePage::Windows1250, "\x9E\xF8\xC8"},
        {CodePage::Iso8859_2, "\xBE\xF8\xC8"},
        {CodePage::Dos852, "\xA7\xFD\xAC"},
        {CodePage::Kamenicky, "\x91\xA9\x80"},
    };
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    for (const auto& [codePage, bytes] : cases) {
        EXPECT_EQ(Encode(u"žřČ", codePage), bytes);
        // Also the bytes to which a code page gives no letter must decode to something distinct,
        // or they could not be written back.
        EXPECT_EQ(Encode(Decode(all, codePage), codePage), all);
    }
}

TEST(CodePages, ReportLostCharactersAndAreFoundByName)
{
    bool lost = false;
    // The letter ñ is not in the code page and falls back to its base letter, while Ω has none and
    // becomes a question mark. Both count as lost.
    EXPECT_EQ(ToWindows1250(u"ñΩ", &lost), "n?");
    EXPECT_TRUE(lost);
    // The flag is cleared as well as set, so one variable can serve several calls.
    ToWindows1250(u"ň", &lost);
    EXPECT_FALSE(lost);

    EXPECT_EQ(CodePageFromName(u"Windows-1250"), CodePage::Windows1250);
    EXPECT_EQ(CodePageFromName(u"ISO-8859-2"), CodePage::Iso8859_2);
    EXPECT_EQ(CodePageFromLanguageDriver(0x64), CodePage::Dos852);
    // An unknown number gives no code page instead of a default one.
    EXPECT_FALSE(CodePageFromNumber(932));
}

TEST(TextFile, KeepsLinesInEveryEncoding)
{
    const test::TempFolder folder;
    const QStringList lines = {"Příliš", "", "kůň"};
    for (const auto encoding :
         {TextEncoding::Windows1250, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        WriteLines(folder.Path("a.txt"), lines, encoding);
        TextEncoding found{};
        // ReadLines is not told the encoding and must find it from the bytes alone.
        EXPECT_EQ(ReadLines(folder.Path("a.txt"), &found), lines);
        EXPECT_EQ(found, encoding);
    }
    // CR, LF and CRLF each end one line. The LF followed by CRLF is two ends, which gives the
    // empty line.
    EXPECT_THAT(SplitLines(u"a\rb\n\r\nc"), ElementsAre("a", "b", "", "c"));
}

TEST(TextFile, AScriptsMarkDecidesOnlyWhereItsBytesHoldWhatItPromises)
{
    const QString text = QStringLiteral(u"Příliš\r\nkůň");
    // In Windows-1250 these bytes are žluť on a new line. In UTF-8, 0x9E and 0x9D can only
    // continue a character, so here they are invalid.
    const QByteArray added = "\r\n\x9Elu\x9D";
    for (const auto encoding :
         {TextEncoding::Windows1250, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        SCOPED_TRACE(int(encoding));
        const QByteArray bytes = EncodeText(text, encoding);
        TextEncoding read{};
        EXPECT_EQ(DecodeScriptText(bytes, &read), text);
        EXPECT_EQ(read, encoding);
        // This encoding carries no mark whose promise could be broken.
        if (encoding == TextEncoding::Windows1250)
            continue;
        // A line in code page 1250 added by another program to UTF-8, an odd byte at the end of UTF-16.
        const QByteArray spoilt = bytes + (encoding == TextEncoding::Utf8 ? added : "x");
        // One bad spot turns the whole text over to Windows-1250, so the bytes of the mark come
        // out as letters too.
        EXPECT_EQ(DecodeScriptText(spoilt, &read), FromWindows1250(spoilt));
        EXPECT_EQ(read, TextEncoding::Windows1250);
    }
}

TEST(TextFile, AByteReaderTakesTheMarkOffAndGetsUtf16AsUtf8)
{
    const QString text = QStringLiteral(u"Příliš\r\nkůň");
    const QByteArray utf8 = text.toUtf8();
    for (const auto encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        QByteArray bytes = EncodeText(text, encoding);
        // The converted bytes still begin with a mark, now that of UTF-8, so a reader has one kind
        // to take off.
        EXPECT_EQ(Utf16AsUtf8(bytes), "\xEF\xBB\xBF" + utf8) << int(encoding);
        EXPECT_TRUE(TakeByteOrderMark(bytes)) << int(encoding);
        // Whichever encoding the bytes began in, they end as UTF-8 without a mark.
        EXPECT_EQ(bytes, utf8) << int(encoding);
    }
    // Bytes without a mark are the reader's own code page, left as they are.
    QByteArray plain = ToWindows1250(text);
    EXPECT_EQ(Utf16AsUtf8(plain), plain);
    EXPECT_FALSE(TakeByteOrderMark(plain));
    EXPECT_EQ(plain, ToWindows1250(text));

    // A device read a line at a time: one in UTF-16 stands in for it, any other is itself, still at its start.
    for (const auto encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf8,
                                TextEncoding::Windows1250}) {
        QByteArray content = EncodeText(text, encoding);
        QBuffer device(&content);
        device.open(QIODevice::ReadOnly);
        QBuffer converted;
        // The result refers either to device or to converted, so both must outlive it.
        QIODevice& read = Utf16AsUtf8(device, converted);
        const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
        EXPECT_EQ(&read, utf16 ? static_cast<QIODevice*>(&converted) : &device) << int(encoding);
        EXPECT_EQ(read.readAll(), utf16 ? "\xEF\xBB\xBF" + utf8 : content) << int(encoding);
    }
}

TEST(LineReader, GivesEachLineWithoutItsEndAcrossItsBlocks)
{
    // Lines longer than a block, and one that ends exactly where a block does.
    QByteArray content = "a\r\n\nb\r" + QByteArray(65536 - 7, 'x') + "\n" + QByteArray(200000, 'y') + "\r\nlast";
    QBuffer device(&content);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    LineReader reader(device);
    QList<QByteArray> lines;
    QList<qint64> positions;
    for (QByteArrayView line; reader.Next(line);) {
        // The view owns no bytes, so the line is copied before the next call.
        lines << line.toByteArray();
        positions << reader.Position();
    }
    EXPECT_THAT(lines, ElementsAre("a", "", "b\r" + QByteArray(65536 - 7, 'x'), QByteArray(200000, 'y'), "last"));
    // A position counts the line's end too: a with CRLF gives 3, and the y's with theirs add
    // 200002.
    EXPECT_THAT(positions, ElementsAre(3, 4, 65536, 65536 + 200002, content.size()));

    QByteArray empty;
    QBuffer nothing(&empty);
    ASSERT_TRUE(nothing.open(QIODevice::ReadOnly));
    QByteArrayView line;
    // An empty device has no line at all, not one empty line.
    EXPECT_FALSE(LineReader(nothing).Next(line));
}

TEST(Utf8, FirstInvalidByteIsFound)
{
    // The index is that of the first byte of the bad character, not of the byte where it breaks:
    // in the case ending in z it is 2, though z stands at 3. A valid text gives -1.
    const struct {
        QByteArray bytes;
        qsizetype invalid;
    } cases[] = {
        {"", -1},
        {"plain", -1},
        {"\xC5\xBD\xC4\x8F\xC3\xA1r \xF0\x9F\x8C\xB2", -1}, // Žďár and a tree
        {"\x8E\xEF\xE1r", 0},                                // the same in Windows-1250
        {"ab\xC5", 2},                                          // cut short
        {"ab\xC5z", 2},
        {"\xC0\x80", 0},                                       // overlong
        {"\xED\xA0\x80", 0},                                  // a surrogate
        {"\xF4\x90\x80\x80", 0},                              // beyond the last character
        {"a\x80", 1},
    };
    for (const auto& [bytes, invalid] : cases)
        EXPECT_EQ(FirstInvalidUtf8(bytes), invalid) << bytes.toHex().toStdString();
}

TEST(MappedFile, GivesTheBytesFollowedByAZero)
{
    const TempFolder folder;
    // A mapping is filled up with zeros only to the end of its last page. Sizes that fill their
    // pages exactly, and the empty file, have no such rest, yet a zero must still follow.
    for (const qsizetype size : {0, 1, 4095, 4096, 4097, 3 * 65536}) {
        const QByteArray content(size, 'x');
        const MappedFile file(folder.Write(QString("f%1").arg(size), content));
        const QByteArray bytes = file.Bytes();
        EXPECT_EQ(bytes, content);
        EXPECT_EQ(bytes.constData()[size], '\0');
    }
    EXPECT_THROW(MappedFile(folder.Path("missing")), FileError);
}

TEST(MappedFile, WhatAnotherProgramCutsOffReadsAsZeros)
{
    const TempFolder folder;
    const QString path = folder.Write("f", QByteArray(3 * 65536, 'x'));
    const MappedFile file(path);
    const MappedFile whole(folder.Write("g", "abc"));
    EXPECT_FALSE(file.Truncated());
    // The file shrinks while it is mapped. On POSIX systems touching pages past the new end raises
    // SIGBUS, which must not end the program here.
    ASSERT_TRUE(QFile::resize(path, 10000));
    const QByteArray bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 3 * 65536);
    EXPECT_EQ(bytes.first(10000), QByteArray(10000, 'x'));
    // The check starts at 65536, well past the page in which the file now ends.
    EXPECT_EQ(bytes.sliced(65536), QByteArray(2 * 65536, '\0'));
    // The mark belongs to the one file: it is set after the cut pages were read, and the other
    // mapping stays unmarked.
    EXPECT_TRUE(file.Truncated());
    EXPECT_FALSE(whole.Truncated());
}

TEST(ErrorText, ShortageOfMemoryIsToldInCzech)
{
    EXPECT_EQ(ErrorText(std::bad_alloc()), "Nedostatek paměti, práce byla ukončena (std::bad_alloc)");
}

} // namespace
} // namespace kib
