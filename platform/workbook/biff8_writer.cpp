/*
 * Builds the record stream of an .xls workbook and writes it to disk. BuildBiff8 keeps a fixed
 * order because records refer to others by position: fonts and number formats are gathered before
 * they are written, then come cell formats, sheet entries, names and shared strings, and last the
 * sheets, whose offsets are patched back into their entries. StringTable and FontTable hand out
 * those positions and are filled before the cells are written, so AddCell just looks them up.
 * Writer assembles one record's data, and Stream adds headers and splits long records.
 * WriteWorkbook also reports texts that were cut.
 */
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/workbook/biff8_records.h"
#include "platform/workbook/workbook_files.h"

#include <QFileDevice>
#include <QHash>

#include <cmath>
#include <cstring>

namespace kib {
namespace biff {

// Splits the bit pattern into two halves, the low one first, so the bytes come out little-endian
// on any host. 1.0 gives six zero bytes, then F0 and 3F.
void Writer::F64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(std::uint32_t(bits & 0xFFFFFFFF));
    U32(std::uint32_t(bits >> 32));
}

namespace {

/// The standard palette of the file, from index 8.
constexpr std::uint32_t kPalette[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
// The 56 entries of the table are thus the indexes 8 to 63.
constexpr int kFirstPaletteIndex = 8;

} // namespace

// Index 10 gives the third entry, 0xFF0000. kAutomaticColour lies far beyond the table and gives
// none without a test of its own.
std::optional<std::uint32_t> PaletteColour(int index)
{
    const int at = index - kFirstPaletteIndex;
    if (at < 0 || at >= int(std::size(kPalette)))
        return std::nullopt;
    return kPalette[at];
}

// Compares by the sum of the squared differences of the three channels. The comparison is strict,
// so the first of equal colours wins: 0x0000FF stands in the table twice and gives 12, not 39.
int NearestPaletteColour(std::uint32_t rgb)
{
    const auto distance = [rgb](std::uint32_t other) {
        int sum = 0;
        for (int shift : {0, 8, 16}) {
            const int d = int((rgb >> shift) & 0xFF) - int((other >> shift) & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    int best = 0;
    for (int i = 1; i < int(std::size(kPalette)); ++i)
        if (distance(kPalette[i]) < distance(kPalette[best]))
            best = i;
    return kFirstPaletteIndex + best;
}

bool IsLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// One character above 0xFF makes the whole text two bytes wide. The flag byte is written for an
// empty text too, as Reader::Characters expects it. The length is left to the caller, because its
// width differs.
void Writer::Characters(const QString& text)
{
    if (IsLatin1(text)) {
        U8(0);
        for (const QChar c : text)
            U8(c.unicode());
    } else {
        U8(1);
        for (const QChar c : text)
            U16(c.unicode());
    }
}

// The length counts characters, not bytes, and is held to what one byte can say. Text and length
// are cut at the same number, so a reader finds exactly the characters announced.
void Writer::ShortString(const QString& text)
{
    U8(int(std::min<qsizetype>(text.size(), 255)));
    Characters(text.left(255));
}

// Length and text are cut together as in ShortString, here at 32767 characters.
void Writer::LongString(const QString& text)
{
    U16(int(std::min<qsizetype>(text.size(), 32767)));
    Characters(text.left(32767));
}

} // namespace biff

namespace {

using biff::Writer;

/// The stream being built: records, each split into CONTINUE records where it is too long.
class Stream {
public:
    QByteArray bytes;

    // Data of 10000 bytes becomes a record of 8224 and a CONTINUE of 1776. The loop runs at least
    // once, so a record without data, such as EOF, still gets its header. The cut goes by size
    // alone, which is why StringTable::Write lays out its own records.
    void Add(std::uint16_t type, const QByteArray& data)
    {
        qsizetype at = 0;
        do {
            const qsizetype length = std::min<qsizetype>(data.size() - at, biff::kMaxRecordData);
            Header(at == 0 ? type : std::uint16_t(biff::kContinue), int(length));
            bytes.append(data.constData() + at, length);
            at += length;
        } while (at < data.size());
    }
    void Add(std::uint16_t type, const Writer& data) { Add(type, data.bytes); }
    void Header(std::uint16_t type, int length)
    {
        Writer w;
        w.U16(type);
        w.U16(length);
        bytes.append(w.bytes);
    }
};

/// A text's runs as the file has them: the first character and the file's index of the font.
using FileRuns = std::vector<std::pair<int, int>>;

/// The table of shared strings, which goes into SST and CONTINUE records. A string is never split inside its
/// header, and where its characters go on in the next record, that record starts with their flag byte again.
/// The formatting runs of a rich string follow its characters, four bytes each, never split.
class StringTable {
public:
    // Counts repeated uses too, since the head of the table states both the uses and the number of
    // different strings. A new text gets the next position, which is what cells store. Texts must
    // pass through here before Find is asked for them, because Find returns 0 for an unknown one.
    int Index(const QString& text, const FileRuns& runs = {})
    {
        ++total_;
        const QString key = Key(text, runs);
        const auto found = index_.constFind(key);
        if (found != index_.constEnd())
            return found.value();
        index_.insert(key, int(strings_.size()));
        strings_.push_back({text, runs});
        return int(strings_.size()) - 1;
    }
    /// The index that Index gave the text with these runs.
    int Find(const QString& text, const FileRuns& runs = {}) const { return index_.value(Key(text, runs)); }

    // Lays the records out in memory first, because a record's length stands in front of its data
    // and is known only when the record is full.
    void Write(Stream& stream) const
    {
        std::vector<QByteArray> records(1);
        Writer head;
        head.U32(std::uint32_t(total_));
        head.U32(std::uint32_t(strings_.size()));
        records[0] = head.bytes;
        std::vector<std::pair<int, int>> buckets; // record and offset of every eighth string
        const auto room = [&] { return biff::kMaxRecordData - records.back().size(); };
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            const auto& [text, runs] = strings_[i];
            const bool wide = !biff::IsLatin1(text);
            const bool rich = !runs.empty();
            // The header takes three bytes, or five with the run count, and one more is for text.
            // Moving to a new record keeps the header whole; that record gets no flag byte in
            // front, as it opens with a string and not with the middle of one.
            if (room() < (rich ? 6 : 4)) // the header with one character
                records.emplace_back();
            // Noted after the possible move to a new record and before the header is appended, so
            // it points at the string's first byte.
            if (i % 8 == 0)
                buckets.emplace_back(int(records.size()) - 1, int(records.back().size()));
            Writer w;
            w.U16(int(text.size()));
            w.U8((wide ? 1 : 0) | (rich ? 0x08 : 0));
            if (rich)
                w.U16(int(runs.size()));
            records.back().append(w.bytes);
            qsizetype at = 0;
            while (at < text.size()) {
                const int width = wide ? 2 : 1;
                // With one byte free and two needed for a character, this is 0 and the record ends
                // a byte short instead of splitting the character. The new record opens with the
                // flag byte that CharactersWithFlags looks for at a boundary.
                qsizetype fits = room() / width;
                if (fits == 0) {
                    records.emplace_back();
                    records.back().append(char(wide ? 1 : 0));
                    continue;
                }
                fits = std::min(fits, text.size() - at);
                Writer chars;
                for (qsizetype k = at; k < at + fits; ++k)
                    wide ? chars.U16(text[k].unicode()) : chars.U8(text[k].unicode());
                records.back().append(chars.bytes);
                at += fits;
            }
            for (const auto& [first, font] : runs) {
                // A record that opens with a run gets no flag byte, as the characters are
                // finished.
                if (room() < 4)
                    records.emplace_back();
                Writer run;
                run.U16(first);
                run.U16(font);
                records.back().append(run.bytes);
            }
        }
        // An index for quick access to the strings: the bucket size 8, then for each bucket its
        // place in the whole stream and its offset in its record. Both include the four bytes of
        // the record header, hence the + 4.
        Writer ext;
        ext.U16(8);
        std::vector<qsizetype> recordStarts;
        for (std::size_t r = 0; r < records.size(); ++r) {
            // Places in the stream are known only now, as the table is copied to its final
            // position.
            recordStarts.push_back(stream.bytes.size());
            stream.Header(r == 0 ? std::uint16_t(biff::kSst) : std::uint16_t(biff::kContinue),
                          int(records[r].size()));
            stream.bytes.append(records[r]);
        }
        for (const auto& [record, offset] : buckets) {
            ext.U32(std::uint32_t(recordStarts[record] + 4 + offset));
            ext.U16(offset + 4);
            ext.U16(0);
        }
        stream.Add(biff::kExtSst, ext);
    }

private:
    // Adds the runs to the text, so that the same words in different fonts are different entries.
    // The text ab with a run from character 0 in font 5 has the key ab, the byte 1, then 0:5.
    static QString Key(const QString& text, const FileRuns& runs)
    {
        QString key = text;
        for (const auto& [first, font] : runs)
            key += QString("\x01%1:%2").arg(first).arg(font);
        return key;
    }

    struct Entry {
        QString text;
        FileRuns runs;
    };
    QHash<QString, int> index_;
    std::vector<Entry> strings_;
    int total_ = 0;
};

/// The file's fonts: the format's own come first, then those of text runs. The file has no font 4.
class FontTable {
public:
    // Turns the positions 0, 1, 2 into the file's 0, 5, 6, since the first font takes the indexes
    // up to 3 and index 4 does not exist. An unknown font is appended, so fonts have to pass
    // through here before BuildBiff8 writes the FONT records.
    int Index(const Font& font)
    {
        auto found = std::ranges::find(fonts_, font);
        if (found == fonts_.end())
            found = fonts_.insert(fonts_.end(), font);
        const int index = int(found - fonts_.begin());
        return index == 0 ? 0 : index + 4;
    }
    const std::vector<Font>& Fonts() const { return fonts_; }

private:
    std::vector<Font> fonts_;
};

// Looks among the built-in codes, then among the custom ones, and adds the code if neither has it.
// Custom codes are numbered from 164: after the first addition the size is 1, and 163 + 1 gives
// that number.
int NumberFormatIndex(const QString& code, std::vector<QString>& custom)
{
    // The highest built-in index is 49. Indexes without an entry give an empty string, so an empty
    // code has to be kept from matching them.
    for (int i = 0; i < 50; ++i)
        if (BuiltInNumberFormat(i) == code && !code.isEmpty())
            return i;
    for (std::size_t i = 0; i < custom.size(); ++i)
        if (custom[i] == code)
            return 164 + int(i);
    custom.push_back(code);
    return 163 + int(custom.size());
}

// Writes the fields in the order and units that ReadGlobals takes apart: 11 points become 220 and
// bold becomes the weight 700. A set colour is replaced by the nearest of the palette, so it may
// come back slightly changed.
void AddFont(Stream& stream, const Font& font)
{
    Writer w;
    w.U16(int(std::lround(font.size * 20)));
    w.U16((font.italic ? 0x02 : 0) | (font.strikeout ? 0x08 : 0));
    w.U16(font.color ? biff::NearestPaletteColour(*font.color) : biff::kAutomaticColour);
    w.U16(font.bold ? 700 : 400);
    w.U16(0);
    w.U8(font.underline ? 1 : 0);
    w.U8(0);
    w.U8(0xEE); // Central European
    w.U8(0);
    w.ShortString(font.name);
    stream.Add(biff::kFont, w);
}

// Adds one entry to the format table, either a base style or a cell's format. Without a format the
// defaults of CellFormat are written.
void AddXf(Stream& stream, int font, int numberFormat, const CellFormat* format, bool style)
{
    Writer w;
    w.U16(font);
    w.U16(numberFormat);
    w.U16(style ? 0xFFF5 : 0x0001); // locked; a cell's parent is the Normal style
    const CellFormat plain;
    const CellFormat& f = format ? *format : plain;
    // Horizontal alignment from bit 0, wrapping in bit 3, vertical alignment from bit 4.
    // Horizontal 2 with wrapping and vertical 1 gives 2 + 8 + 16 = 26.
    w.U8(int(f.horizontal) | (f.wrap ? 0x08 : 0) | (int(f.vertical) << 4));
    w.U8(f.rotation);
    w.U8(0);
    w.U8(style ? 0 : 0xFC); // a cell's own number format, font, alignment, borders and fill
    const Borders& b = f.borders;
    // The line styles take four bits each from the bottom. A side that is drawn also needs a
    // colour, here 8, the black of the palette: at bits 16 and 23 for left and right, and at bits
    // 0 and 7 of border2 for top and bottom.
    const std::uint32_t border1 = std::uint32_t(b.left) | std::uint32_t(b.right) << 4 |
                                  std::uint32_t(b.top) << 8 | std::uint32_t(b.bottom) << 12 |
                                  (b.left != BorderStyle::None ? 8u << 16 : 0) |
                                  (b.right != BorderStyle::None ? 8u << 23 : 0);
    const std::uint32_t border2 =
        (b.top != BorderStyle::None ? 8u : 0) | (b.bottom != BorderStyle::None ? 8u << 7 : 0);
    w.U32(border1);
    w.U32(border2);
    w.U16(0x20C0); // no fill: the system's colours
    stream.Add(biff::kXf, w);
}

/// A number as the file's compact RK form, when it has one.
std::optional<std::uint32_t> Rk(double value)
{
    // The compact form has 30 bits for a signed integer, so the magnitude must be below 2^29; 5
    // becomes 5 * 4 + 2 = 22. The range test also keeps the cast valid. NaN and infinity fail both
    // tests and get no RK form.
    if (std::floor(value) == value && std::abs(value) < (1 << 29))
        return std::uint32_t((std::int32_t(value) << 2) | 0x02);
    // Values with two decimals go as hundredths: 1.5 becomes 150 * 4 + 3 = 603. Dividing back must
    // give the very same double, because FromRk does that division.
    const double hundred = value * 100;
    if (std::floor(hundred) == hundred && std::abs(hundred) < (1 << 29) && hundred / 100 == value)
        return std::uint32_t((std::int32_t(hundred) << 2) | 0x03);
    return std::nullopt;
}

/// A cell's text as the file holds it: cut at the most that a cell takes.
QString FileText(const Cell& cell)
{
    // CountTexts and AddCell both go through here, so the text that was counted and the text that
    // is looked up are the same.
    return cell.text.left(kMaxCellText);
}

// Runs that begin beyond the cut have no characters left and are dropped. A cell without runs
// gives an empty list, which stands for plain text.
FileRuns FileRunsOf(const Cell& cell, FontTable& fonts)
{
    FileRuns runs;
    if (cell.runs)
        for (const TextRun& run : *cell.runs)
            if (run.first < kMaxCellText)
                runs.emplace_back(run.first, fonts.Index(run.font));
    return runs;
}

// A cell with a formula becomes a FORMULA record whatever its kind; others are written by their
// kind. Shared texts must already be in the string table, and run fonts in the font table.
void AddCell(Stream& stream, const Worksheet& sheet, const Cell& cell, int row, int column, int xf,
             const StringTable& strings, FontTable& fonts)
{
    Writer w;
    w.U16(row);
    w.U16(column);
    w.U16(xf);
    if (const Formula* formula = sheet.FormulaOf(cell)) {
        // Each case fills exactly eight bytes. A result that is not a number ends in 0xFFFF and
        // has its kind in the first byte: 0 text, 1 boolean, 2 error, 3 empty.
        switch (cell.kind) {
        case CellKind::Number:
            w.F64(cell.number);
            break;
        case CellKind::Text:
            w.U8(0), w.U8(0), w.U32(0), w.U16(0xFFFF);
            break;
        case CellKind::Boolean:
            w.U8(1), w.U8(0), w.U8(cell.number != 0), w.U8(0), w.U16(0), w.U16(0xFFFF);
            break;
        case CellKind::Error:
            w.U8(2), w.U8(0), w.U8(0x17), w.U8(0), w.U16(0), w.U16(0xFFFF);
            break;
        case CellKind::Empty:
            w.U8(3), w.U8(0), w.U32(0), w.U16(0xFFFF);
            break;
        }
        w.U16(0x02); // computed again on opening
        w.U32(0);
        w.U16(int(formula->tokens.size()));
        w.bytes.append(formula->tokens);
        stream.Add(biff::kFormula, w);
        // FORMULA has no room for the text of its result. The STRING record has to follow at once,
        // because ReadSheet gives it to the formula that is waiting for one. An empty text is
        // written as well.
        if (cell.kind == CellKind::Text) {
            Writer text;
            text.LongString(cell.text);
            stream.Add(biff::kString, text);
        }
        return;
    }
    switch (cell.kind) {
    case CellKind::Text:
        // An empty text is a blank cell with its format, as spreadsheet programs store it; other readers
        // refuse a shared string of no characters.
        if (cell.text.isEmpty()) {
            stream.Add(biff::kBlank, w);
            return;
        }
        w.U32(std::uint32_t(strings.Find(FileText(cell), FileRunsOf(cell, fonts))));
        stream.Add(biff::kLabelSst, w);
        return;
    case CellKind::Number:
        // RK takes four bytes where NUMBER takes eight, and Rk offers it just for values that come
        // back exact.
        if (const auto rk = Rk(cell.number)) {
            w.U32(*rk);
            stream.Add(biff::kRk, w);
        } else {
            w.F64(cell.number);
            stream.Add(biff::kNumber, w);
        }
        return;
    case CellKind::Boolean:
    case CellKind::Error:
        // The value comes first, then the byte that marks an error, in the order that ReadSheet
        // takes them.
        w.U8(cell.kind == CellKind::Boolean ? int(cell.number != 0) : 0x17);
        w.U8(cell.kind == CellKind::Error ? 1 : 0);
        stream.Add(biff::kBoolErr, w);
        return;
    case CellKind::Empty:
        // Meant for an empty cell that has a format; AddSheet leaves out those with format 0.
        stream.Add(biff::kBlank, w);
        return;
    }
}

/// The beginning of the workbook's globals (kind 5) or of a sheet (kind 0x10), in the file's eighth edition.
void AddBof(Stream& stream, int kind)
{
    Writer bof;
    bof.U16(0x0600), bof.U16(kind), bof.U16(0x0DBB), bof.U16(0x07CC), bof.U32(0x41), bof.U32(0x06);
    stream.Add(biff::kBof, bof);
}

/// No less than AddSheet writes for the sheet.
qsizetype SheetBytesAtMost(const Worksheet& sheet)
{
    // The records of the sheet's settings, its columns, breaks and merges, with a CONTINUE header for each
    // full record.
    qsizetype bytes = 4096 + 16 * qsizetype(sheet.ColumnWidths().size()) + 6 * qsizetype(sheet.PageBreaks().size()) +
                      8 * qsizetype(sheet.Merges().size());
    for (int r = 0; r < sheet.RowCount(); ++r) {
        // A ROW record takes 4 + 16 bytes, and the largest cell without a formula, a NUMBER, takes
        // 4 + 6 + 8 = 18. Rows and cells that AddSheet passes over are counted too, which errs on
        // the large side.
        bytes += 20;
        for (const Cell& cell : sheet.RowAt(r)->cells) {
            bytes += 18;
            if (const Formula* formula = sheet.FormulaOf(cell))
                bytes += 16 + formula->tokens.size() + 8 + 2 * cell.text.size();
        }
    }
    // Four bytes of header for every full 8000, a little below the record limit. The result just
    // reserves memory, so it has no effect on the bytes written.
    return bytes + bytes / 8000 * 4;
}

/// The shared strings of the sheet's cells, with their font runs, as AddSheet writes them.
void CountTexts(const Worksheet& sheet, StringTable& strings, FontTable& fonts)
{
    // The condition has to match AddCell, where formulas, empty texts and other kinds take no
    // shared string. A text missed here could not be found there, and one too many would make the
    // count of uses wrong.
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (const Cell& cell : sheet.RowAt(r)->cells)
            if (cell.kind == CellKind::Text && !cell.text.isEmpty() && !sheet.FormulaOf(cell))
                strings.Index(FileText(cell), FileRunsOf(cell, fonts));
}

// Writes one sheet from BOF to EOF: settings, size and page breaks, then rows with their cells,
// then the window and the merged ranges. The string table has been written before this runs, so it
// is taken as constant.
void AddSheet(Stream& stream, const Worksheet& sheet, bool selected, const StringTable& strings, FontTable& fonts)
{
    AddBof(stream, 0x0010);
    Writer defaultWidth;
    defaultWidth.U16(8);
    stream.Add(biff::kDefColWidth, defaultWidth);
    for (const auto& [column, width] : sheet.ColumnWidths()) {
        Writer w;
        // First and last column are the same, as each width gets its own record. The clamp keeps
        // the result within 16 bits, at most 255 * 256 = 65280; a width of 10.5 gives 2688.
        w.U16(column), w.U16(column), w.U16(int(std::lround(std::clamp(width, 0.0, 255.0) * 256)));
        // 15 is the XF index of the workbook's format 0, and ROW records below name it too.
        w.U16(15), w.U16(0x0002), w.U16(0);
        stream.Add(biff::kColInfo, w);
    }
    if (sheet.Page().fitToWidth) {
        Writer w;
        w.U16(0x04C1 | 0x0100); // the usual outline and window flags, and fit to pages
        stream.Add(biff::kWsBool, w);
    }
    {
        // A4 at 100 %, one page wide when fitted, as many pages high as it takes.
        Writer w;
        w.U16(9), w.U16(100), w.U16(1), w.U16(1), w.U16(0);
        // Bit 0x0002 means portrait. Bit 0x0004 stays clear, so ReadSheet takes the orientation as
        // valid.
        w.U16(sheet.Page().landscape ? 0 : 0x0002);
        w.U16(600), w.U16(600), w.F64(0.5), w.F64(0.5), w.U16(1);
        stream.Add(biff::kSetup, w);
    }
    const int rowCount = sheet.RowCount();
    const int columnCount = sheet.ColumnCount();
    Writer dimensions;
    // The starts are 0 and the ends one past the last, so a sheet of 3 rows gives 0 and 3.
    dimensions.U32(0), dimensions.U32(std::uint32_t(rowCount)), dimensions.U16(0),
        dimensions.U16(columnCount), dimensions.U16(0);
    stream.Add(biff::kDimensions, dimensions);
    if (!sheet.PageBreaks().empty()) {
        Writer w;
        w.U16(int(sheet.PageBreaks().size()));
        for (const int row : sheet.PageBreaks())
            w.U16(row), w.U16(0), w.U16(255);
        stream.Add(biff::kHorizontalBreaks, w);
    }
    // Rows go in blocks of 32: their ROW records, then their cells.
    for (int block = 0; block < rowCount; block += 32) {
        // The last block may be shorter: 70 rows give 0 to 31, 32 to 63 and 64 to 69.
        const int end = std::min(block + 32, rowCount);
        for (int r = block; r < end; ++r) {
            const Row& row = *sheet.RowAt(r);
            // A row with neither cells nor a height of its own needs no record.
            if (row.cells.empty() && !row.height)
                continue;
            Writer w;
            w.U16(r), w.U16(0), w.U16(int(row.cells.size()));
            // The height takes 15 bits in twentieths of a point; the top bit marks a default one.
            // ReadSheet uses the value only when bit 0x40 is set in the flags below.
            w.U16(row.height ? int(std::lround(*row.height * 20)) & 0x7FFF : 0x80FF);
            w.U16(0), w.U16(0);
            w.U16(0x0100 | (row.height ? 0x40 : 0));
            w.U16(15);
            stream.Add(biff::kRow, w);
        }
        for (int r = block; r < end; ++r) {
            const Row& row = *sheet.RowAt(r);
            for (int c = 0; c < int(row.cells.size()); ++c) {
                const Cell& cell = row.cells[c];
                // An empty cell with another format still goes out, as a BLANK record, so that its
                // format is kept.
                if (cell.IsEmpty() && cell.format == 0)
                    continue;
                // The 15 style entries stand first in the XF table, so a cell's format n is entry
                // 15 + n.
                AddCell(stream, sheet, cell, r, c, 15 + cell.format, strings, fonts);
            }
        }
    }
    Writer window;
    window.U16(0x00B6 | (selected ? 0x0600 : 0)), window.U16(0), window.U16(0), window.U32(0x40);
    window.U16(0), window.U16(0), window.U32(0);
    stream.Add(biff::kWindow2, window);
    const auto& merges = sheet.Merges();
    // 1026 ranges take 2 + 1026 * 8 = 8210 bytes, which stays below the record limit, so no range
    // is split over a CONTINUE. Further ranges go into another record of the same kind.
    for (std::size_t at = 0; at < merges.size(); at += 1026) {
        const std::size_t count = std::min<std::size_t>(1026, merges.size() - at);
        Writer w;
        w.U16(int(count));
        for (std::size_t i = at; i < at + count; ++i)
            w.U16(merges[i].firstRow), w.U16(merges[i].lastRow), w.U16(merges[i].firstColumn),
                w.U16(merges[i].lastColumn);
        stream.Add(biff::kMergedCells, w);
    }
    stream.Add(biff::kEof, QByteArray());
}

/// The built-in names and the one-character codes that stand for them in the file.
constexpr std::pair<const char*, int> kBuiltInNames[] = {
    {"Print_Area", 0x06}, {"Print_Titles", 0x07}, {"_FilterDatabase", 0x0D}};

// SUPBOOK and EXTERNSHEET have to stand before the NAME records, whose tokens refer to them. A
// workbook without names gets none of the three.
void AddNames(Stream& stream, const Workbook& workbook)
{
    if (workbook.Names().empty())
        return;
    Writer book;
    book.U16(workbook.SheetCount()), book.U16(0x0401);
    stream.Add(biff::kSupBook, book);
    // One reference for each sheet, so that a sheet's number is its entry.
    Writer sheets;
    sheets.U16(workbook.SheetCount());
    for (int i = 0; i < workbook.SheetCount(); ++i)
        sheets.U16(0), sheets.U16(i), sheets.U16(i);
    stream.Add(biff::kExternSheet, sheets);
    for (const DefinedName& name : workbook.Names()) {
        Writer tokens;
        // A single cell gives 7 bytes and a rectangle 11, the sizes by which ReadName tells them
        // apart. B2:C5 on the first sheet is written as sheet 0, rows 1 and 4, columns 1 and 2.
        // The two bytes of #REF! match neither size.
        if (name.sheet < 0 || name.sheet >= workbook.SheetCount()) {
            tokens.U8(0x1C), tokens.U8(0x17); // #REF!
        } else if (name.range.firstRow == name.range.lastRow &&
                   name.range.firstColumn == name.range.lastColumn) {
            tokens.U8(0x3A), tokens.U16(name.sheet), tokens.U16(name.range.firstRow),
                tokens.U16(name.range.firstColumn);
        } else {
            tokens.U8(0x3B), tokens.U16(name.sheet), tokens.U16(name.range.firstRow),
                tokens.U16(name.range.lastRow), tokens.U16(name.range.firstColumn),
                tokens.U16(name.range.lastColumn);
        }
        // The comparison ignores case, so print_area also gets the code 0x06. Names outside the
        // table are written out in full.
        int builtIn = -1;
        for (const auto& [text, code] : kBuiltInNames)
            if (name.name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
                builtIn = code;
        Writer w;
        // Bit 0x0020 tells the reader that the name is a single character holding a built-in code.
        w.U16(builtIn >= 0 ? 0x0020 : 0);
        w.U8(0);
        // The length counts characters without the flag byte before them, hence 1 for a built-in
        // name.
        w.U8(builtIn >= 0 ? 1 : int(std::min<qsizetype>(name.name.size(), 255)));
        w.U16(int(tokens.bytes.size()));
        w.U16(0);
        // Sheets count from 1 here and 0 means the whole workbook; ReadGlobals takes the 1 off
        // again.
        w.U16(name.scope >= 0 ? name.scope + 1 : 0);
        w.U32(0);
        if (builtIn >= 0)
            w.U8(0), w.U8(builtIn);
        else
            w.Characters(name.name.left(255));
        w.bytes.append(tokens.bytes);
        stream.Add(biff::kName, w);
    }
}

} // namespace

// Returns the bare record stream, which the callers still have to put into a file. A workbook
// without sheets is refused before anything is built, as ParseBiff8 would refuse it on reading.
QByteArray BuildBiff8(const Workbook& workbook)
{
    if (workbook.SheetCount() == 0)
        throw WorkbookError("Sešit bez listů nelze uložit.");
    Stream stream;
    AddBof(stream, 0x0005);
    Writer codePage;
    // 1200 is the code page number of UTF-16.
    codePage.U16(1200);
    stream.Add(biff::kCodePage, codePage);
    Writer window;
    window.U16(0), window.U16(0), window.U16(0x3000), window.U16(0x2000), window.U16(0x38), window.U16(0),
        window.U16(0), window.U16(1), window.U16(0x258);
    stream.Add(biff::kWindow1, window);
    Writer dateMode;
    // 0 selects the date system that counts from 1900.
    dateMode.U16(0);
    stream.Add(biff::kDateMode, dateMode);

    // Fonts: the file has no font 4, so the first is written five times over its gap.
    FontTable fontTable;
    // Entered before the others so that the font of format 0 gets position 0. The workbook must
    // therefore have at least one format.
    fontTable.Index(workbook.Formats()[0].font);
    std::vector<int> fontOf;
    std::vector<QString> customFormats;
    std::vector<int> formatOf;
    // fontOf and formatOf run parallel to Formats(), so that the XF loop can take entry i from all
    // three.
    for (const CellFormat& format : workbook.Formats()) {
        fontOf.push_back(fontTable.Index(format.font));
        formatOf.push_back(NumberFormatIndex(format.numberFormat, customFormats));
    }
    // The fonts of text runs are gathered while FONT records can still be written. One first met
    // during AddSheet would get an index with no record behind it.
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        const Worksheet& sheet = workbook.Sheet(i);
        for (int row = 0; row < sheet.RowCount(); ++row)
            for (const Cell& cell : sheet.RowAt(row)->cells)
                if (cell.runs)
                    for (const TextRun& run : *cell.runs)
                        fontTable.Index(run.font);
    }
    const std::vector<Font>& fonts = fontTable.Fonts();
    // Four copies take the indexes 0 to 3, so fonts[1] becomes the file's font 5, in step with
    // FontTable::Index.
    for (int i = 0; i < 4; ++i)
        AddFont(stream, fonts[0]);
    for (std::size_t i = 1; i < fonts.size(); ++i)
        AddFont(stream, fonts[i]);
    for (std::size_t i = 0; i < customFormats.size(); ++i) {
        Writer w;
        w.U16(164 + int(i));
        w.LongString(customFormats[i]);
        stream.Add(biff::kFormat, w);
    }
    // These fifteen entries are why 15 is added to a format's index wherever a sheet names one.
    for (int i = 0; i < 15; ++i)
        AddXf(stream, 0, 0, nullptr, true);
    for (std::size_t i = 0; i < workbook.Formats().size(); ++i)
        AddXf(stream, fontOf[i], formatOf[i], &workbook.Formats()[i], false);
    Writer style;
    style.U16(0x8000), style.U8(0), style.U8(0xFF);
    stream.Add(biff::kStyle, style);

    std::vector<qsizetype> sheetOffsets;
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        // The place of the offset field in the sheet's BOUNDSHEET record, just past the four-byte
        // header. The field is written as 0 now and filled in once the sheet's start is known.
        sheetOffsets.push_back(stream.bytes.size() + 4);
        Writer w;
        w.U32(0), w.U8(0), w.U8(0);
        w.ShortString(workbook.Sheet(i).Name());
        stream.Add(biff::kBoundSheet, w);
    }
    AddNames(stream, workbook);

    // The string table comes before the cells that fill it: their texts are counted first, in the order that
    // the cells are then written, so that a long list is built once.
    StringTable strings;
    for (int i = 0; i < workbook.SheetCount(); ++i)
        CountTexts(workbook.Sheet(i), strings, fontTable);
    // Comes after the texts of the last sheet are counted, because the head of the table holds the
    // totals.
    strings.Write(stream);
    stream.Add(biff::kEof, QByteArray());
    // Room for every sheet at once: a buffer that grows copies itself, and a long list would be held twice.
    qsizetype room = stream.bytes.size();
    for (int i = 0; i < workbook.SheetCount(); ++i)
        room += SheetBytesAtMost(workbook.Sheet(i));
    stream.bytes.reserve(room);
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        const auto position = std::uint32_t(stream.bytes.size());
        // Overwrites the four reserved bytes, the lowest first, so nothing in the stream moves. A
        // start of 0x1234 gives 34 12 00 00.
        for (int k = 0; k < 4; ++k)
            stream.bytes[sheetOffsets[i] + k] = char((position >> (8 * k)) & 0xFF);
        AddSheet(stream, workbook.Sheet(i), i == 0, strings, fontTable);
    }
    return stream.bytes;
}

// Gives the file as bytes in memory. Unlike WriteWorkbook it makes no report of texts that were
// cut.
QByteArray WriteXls(const Workbook& workbook)
{
    return WrapBiffStream(BuildBiff8(workbook));
}

void WriteWorkbook(const Workbook& workbook, const QString& path)
{
    SafeFile file(path);
    auto* device = qobject_cast<QFileDevice*>(&file.Device());
    // qobject_cast gives null for a device of another class, and this is found out before the
    // stream is built.
    if (!device)
        throw WorkbookError("Sešit " + path + " nelze zapsat.");
    // Named as the disk spells it, as the safe write names a file that it cannot write.
    WriteBiffStream(BuildBiff8(workbook), *device, ResolvePath(path));
    // An exception during building or writing skips this call. The reports of cut texts come after
    // it, so they are made only once the commit has returned.
    file.Commit();
    // Each row's own cells: the sheet's count of columns is a walk of all its rows.
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        const Worksheet& sheet = workbook.Sheet(i);
        for (int row = 0; row < sheet.RowCount(); ++row) {
            const std::vector<Cell>& cells = sheet.RowAt(row)->cells;
            // The texts go into a single call of arg, which places them together, so a % in the
            // path or sheet name is not taken for a placeholder. Rows are numbered from 1 in the
            // message.
            for (int column = 0; column < int(cells.size()); ++column)
                if (const Cell& cell = cells[column];
                    cell.kind == CellKind::Text && cell.text.size() > kMaxCellText)
                    WriteProtocolLine(
                        QString("Text v sešitu %1, listu %2, buňce %3%4 má %5 znaků, víc, než buňka "
                                "souboru .xls pojme, a byl zkrácen na %6.")
                            .arg(path, sheet.Name(), ColumnLetters(column), QString::number(row + 1),
                                 QString::number(cell.text.size()), QString::number(kMaxCellText)));
        }
    }
}

} // namespace kib
