/*
 * Turns the bytes of an .xls workbook stream into a Workbook, and passes ZIP-based files to the
 * other reader. Records cuts the stream into records with their CONTINUE data joined on, and
 * Reader takes typed values out of one record. ReadGlobals runs first and fills Globals with the
 * fonts, formats, strings, sheet offsets and names that are referred to by index; ReadSheet then
 * walks a worksheet from its own offset and resolves those indexes. Names are settled last, once
 * file sheet numbers can be turned into workbook ones. Damage found on the way throws a
 * WorkbookError, so no half-read workbook is returned.
 */
#include "platform/core/safe_file.h"
#include "platform/workbook/biff8_records.h"
#include "platform/workbook/workbook_files.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace kib {
namespace {

/// One record with the CONTINUE records that follow it, and where each of them began in its data.
struct Record {
    std::uint16_t type = 0;
    QByteArray data;
    // Offsets into data in ascending order. A record of 8224 bytes continued by one of 100 has
    // 8324 bytes of data and the single entry 8224.
    std::vector<qsizetype> continues;
    qsizetype position = 0;
};

// Walks the stream forward from a start offset. It keeps a reference to the stream, which must
// outlive it, and a copy of the name for error messages.
class Records {
public:
    Records(const QByteArray& stream, qsizetype start, const QString& name)
        : stream_(stream), at_(start), name_(name)
    {
    }

    // Returns false when the position is at or past the end; a header that does not fit throws
    // instead. The record is refilled in place, so a Reader made for its earlier contents is no
    // longer usable.
    bool Next(Record& record)
    {
        if (at_ >= stream_.size())
            return false;
        record.position = at_;
        record.type = Header(record.data);
        record.continues.clear();
        QByteArray more;
        // A tail of fewer than four bytes is left alone here; the following call meets it in
        // Header and refuses it. A CONTINUE with no record before it takes in no others and is
        // returned by itself.
        while (at_ + 4 <= stream_.size() &&
               qFromLittleEndian<quint16>(stream_.constData() + at_) == biff::kContinue &&
               record.type != biff::kContinue) {
            Header(more);
            // The size before the append is the offset at which the CONTINUE data begins.
            record.continues.push_back(record.data.size());
            record.data.append(more);
        }
        return true;
    }

    [[noreturn]] void Fail(const QString& what) const
    {
        throw WorkbookError("Sešit " + name_ + " je poškozen: " + what + ".");
    }

private:
    // Reads the four-byte header at the position, copies out the data and moves past both. The
    // length is checked against the record limit and the stream before any data is taken, so the
    // position does not leave the stream.
    std::uint16_t Header(QByteArray& data)
    {
        if (at_ + 4 > stream_.size())
            Fail("záznam je useknutý");
        const auto type = qFromLittleEndian<quint16>(stream_.constData() + at_);
        const auto length = qFromLittleEndian<quint16>(stream_.constData() + at_ + 2);
        if (length > biff::kMaxRecordData || at_ + 4 + length > stream_.size())
            Fail("záznam je delší, než dovoluje soubor");
        data = stream_.mid(at_ + 4, length);
        at_ += 4 + length;
        return type;
    }

    const QByteArray& stream_;
    qsizetype at_;
    QString name_;
};

/// Reads a record's data; a read past its end refuses the file.
class Reader {
public:
    Reader(const Record& record, const Records& records) : record_(record), records_(records) {}

    qsizetype Left() const { return record_.data.size() - at_; }
    qsizetype At() const { return at_; }
    void Skip(qsizetype n)
    {
        Need(n);
        at_ += n;
    }
    int U8()
    {
        Need(1);
        return static_cast<unsigned char>(record_.data[at_++]);
    }
    int U16()
    {
        Need(2);
        const int v = qFromLittleEndian<quint16>(record_.data.constData() + at_);
        at_ += 2;
        return v;
    }
    std::uint32_t U32()
    {
        Need(4);
        const auto v = qFromLittleEndian<quint32>(record_.data.constData() + at_);
        at_ += 4;
        return v;
    }
    double F64()
    {
        Need(8);
        double v;
        std::memcpy(&v, record_.data.constData() + at_, 8);
        at_ += 8;
        return v;
    }
    QByteArray Bytes(qsizetype n)
    {
        Need(n);
        const QByteArray bytes = record_.data.mid(at_, n);
        at_ += n;
        return bytes;
    }

    /// `count` characters after their flag byte. Where the characters run on into a CONTINUE record, it
    /// begins with a flag byte of its own.
    QString Characters(int count) { return CharactersWithFlags(count, U8()); }
    /// A string with a two-byte length, as the string table and FORMAT records have it: its formatting runs
    /// and phonetic data are skipped.
    QString LongString()
    {
        std::vector<std::pair<int, int>> runs;
        return LongString(runs);
    }
    /// The same with its formatting runs: the first character and the font's index in the file.
    QString LongString(std::vector<std::pair<int, int>>& runs)
    {
        const int count = U16();
        const int flags = U8();
        const int runCount = (flags & 0x08) ? U16() : 0;
        const std::uint32_t extra = (flags & 0x04) ? U32() : 0;
        const QString text = CharactersWithFlags(count, flags);
        runs.clear();
        for (int i = 0; i < runCount; ++i) {
            // Read into a variable of its own, because the order in which two calls in one
            // argument list run is not fixed.
            const int first = U16();
            runs.emplace_back(first, U16());
        }
        Skip(qsizetype(extra));
        return text;
    }
    QString ShortString()
    {
        const int count = U8();
        return Characters(count);
    }

private:
    // Takes the characters in stretches that end at the count or at the next CONTINUE boundary.
    // Bit 0 of the flags selects two bytes a character instead of one, and it may change at a
    // boundary: ten characters can be six of one byte, a new flag byte, and four of two bytes.
    QString CharactersWithFlags(int count, int flags)
    {
        QString text;
        // The count comes from the file, so the reservation is held to the bytes left; a character
        // takes at least one.
        text.reserve(std::min<qsizetype>(count, Left()));
        while (text.size() < count) {
            const qsizetype end = NextBoundary();
            // At a boundary with characters still to come, the next byte is a fresh flag byte and
            // not text. A text that ends exactly on the boundary leaves the loop first, so that
            // byte stays for whatever follows.
            if (at_ == end && at_ < record_.data.size()) {
                flags = U8();
                continue;
            }
            const bool wide = flags & 1;
            const qsizetype fits = (end - at_) / (wide ? 2 : 1);
            // Nothing fits at the end of the data, or when one byte stands before a boundary and
            // characters take two. Without this refusal the loop would not advance.
            if (fits <= 0)
                records_.Fail("text je useknutý");
            const qsizetype n = std::min<qsizetype>(fits, count - text.size());
            for (qsizetype i = 0; i < n; ++i)
                text.append(QChar(wide ? char16_t(U16()) : char16_t(U8())));
        }
        return text;
    }
    // A boundary equal to the position counts, so that CharactersWithFlags notices its arrival
    // there. Once the flag byte is read, the position is past it and the following boundary is
    // found.
    qsizetype NextBoundary() const
    {
        for (const qsizetype boundary : record_.continues)
            if (boundary >= at_)
                return boundary;
        return record_.data.size();
    }
    // The typed reads, Skip and Bytes call this before they move, so a failed read leaves the
    // position as it was. The negative test is for lengths that a caller computed.
    void Need(qsizetype n) const
    {
        if (n < 0 || at_ + n > record_.data.size())
            records_.Fail(
                QStringLiteral("záznam 0x%1 je kratší, než má být").arg(record_.type, 4, 16, QChar('0')));
    }

    const Record& record_;
    const Records& records_;
    qsizetype at_ = 0;
};

// Bit 0x02 marks a 30-bit signed integer; otherwise the upper 30 bits are the top of a double
// whose other bits are zero. Bit 0x01 asks for division by 100. For example, 603 is 150 * 4 + 3,
// so the shift gives 150 and the result is 1.5.
double FromRk(std::uint32_t rk)
{
    double value;
    if (rk & 0x02) {
        // The cast to a signed type comes before the shift so that the sign is carried down:
        // 0xFFFFFFFE gives -1.
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// The caller shifts the wanted side into the low four bits, and the mask drops the sides above it.
BorderStyle Border(unsigned style)
{
    return static_cast<BorderStyle>(style & 0x0F);
}

constexpr std::pair<int, const char*> kBuiltInNames[] = {
    {0x00, "Consolidate_Area"}, {0x01, "Auto_Open"},      {0x02, "Auto_Close"},    {0x03, "Extract"},
    {0x04, "Database"},         {0x05, "Criteria"},       {0x06, "Print_Area"},    {0x07, "Print_Titles"},
    {0x08, "Recorder"},         {0x09, "Data_Form"},      {0x0A, "Auto_Activate"}, {0x0B, "Auto_Deactivate"},
    {0x0C, "Sheet_Title"},      {0x0D, "_FilterDatabase"}};

// Filled by ReadGlobals and constant afterwards. The vectors keep the order of the file, because
// cells, formats and names refer to entries by position; leaving one out would shift those behind
// it.
struct Globals {
    struct String {
        QString text;
        std::vector<std::pair<int, int>> runs;
    };
    std::vector<String> strings;
    std::vector<Font> fonts;
    std::map<int, QString> numberFormats;
    std::vector<CellFormat> xfs;
    struct Sheet {
        QString name;
        // Where the sheet's BOF record lies, counted from the start of the stream.
        std::uint32_t offset;
        bool worksheet;
    };
    std::vector<Sheet> sheets;
    std::vector<int> externSheets; // the first sheet of each reference
    struct Name {
        QString name;
        // The sheet's number in the file from 0, or -1 for a name of the whole workbook.
        int scope;
        QByteArray tokens;
    };
    std::vector<Name> names;
};

// Reads up to the first EOF, which closes the global part; running out of records before it is an
// error. Fonts and number formats are copied into a cell format when its XF record is read, so
// they count only if they stand earlier in the stream.
void ReadGlobals(const QByteArray& stream, const QString& name, Globals& g)
{
    Records records(stream, 0, name);
    Record record;
    if (!records.Next(record) || record.type != biff::kBof)
        records.Fail("nezačíná záznamem BOF");
    {
        Reader r(record, records);
        // The version is the first field of BOF. Another edition gets a message of its own instead
        // of being called damaged.
        if (r.U16() != 0x0600)
            throw WorkbookError("Sešit " + name + " je ve staré verzi formátu Excelu, kterou program nečte.");
    }
    while (records.Next(record)) {
        Reader r(record, records);
        switch (record.type) {
        case biff::kEof:
            return;
        case biff::kFont: {
            Font font;
            // Sizes are in twentieths of a point: 220 is 11 points.
            font.size = r.U16() / 20.0;
            const int flags = r.U16();
            font.italic = flags & 0x02;
            font.strikeout = flags & 0x08;
            font.color = biff::PaletteColour(r.U16());
            // The weight is 400 for normal and 700 for bold text, and 600 divides the two.
            font.bold = r.U16() >= 600;
            r.U16();
            font.underline = r.U8() != 0;
            r.Skip(3);
            font.name = r.ShortString();
            g.fonts.push_back(font);
            // Font indexes in the file skip 4. A copy of the first font fills that place, so the
            // fifth FONT record lands at 5 and an index from the file can be used directly.
            if (g.fonts.size() == 4)
                g.fonts.push_back(g.fonts[0]); // there is no font 4
            break;
        }
        case biff::kFormat: {
            const int index = r.U16();
            g.numberFormats[index] = r.LongString();
            break;
        }
        case biff::kXf: {
            CellFormat format;
            const int font = r.U16();
            const int numberFormat = r.U16();
            r.U16();
            const int alignment = r.U8();
            // Three bits hold up to 7, and the clamp brings 6 and 7 down to 5 before the cast. The
            // vertical field is held to 3 in the same way.
            format.horizontal = static_cast<HorizontalAlignment>(std::min(alignment & 0x07, 5));
            format.wrap = alignment & 0x08;
            format.vertical = static_cast<VerticalAlignment>(std::min((alignment >> 4) & 0x07, 3));
            format.rotation = r.U8();
            r.Skip(2);
            const std::uint32_t border1 = r.U32();
            // Four bits a side from the lowest up: left, right, top, bottom. 0x1021 gives left 1,
            // right 2, top 0 and bottom 1.
            format.borders = {Border(border1), Border(border1 >> 4), Border(border1 >> 8),
                              Border(border1 >> 12)};
            if (font >= 0 && font < int(g.fonts.size()))
                format.font = g.fonts[font];
            // A FORMAT record wins over the built-in table, even for an index that both have. An
            // index known to neither gives an empty code, which becomes General below.
            const auto custom = g.numberFormats.find(numberFormat);
            format.numberFormat =
                custom != g.numberFormats.end() ? custom->second : BuiltInNumberFormat(numberFormat);
            if (format.numberFormat.isEmpty())
                format.numberFormat = QStringLiteral("General");
            g.xfs.push_back(format);
            break;
        }
        case biff::kBoundSheet: {
            const std::uint32_t offset = r.U32();
            r.U8();
            const int kind = r.U8();
            // Sheets of other kinds are recorded too, because names count them in their sheet
            // numbers. Kind 0 is a worksheet.
            g.sheets.push_back({r.ShortString(), offset, kind == 0});
            break;
        }
        case biff::kExternSheet: {
            const int count = r.U16();
            for (int i = 0; i < count; ++i) {
                const int book = r.U16();
                const int first = r.U16();
                r.U16();
                (void)book;
                g.externSheets.push_back(first);
            }
            break;
        }
        case biff::kName: {
            const int flags = r.U16();
            r.U8();
            const int length = r.U8();
            const int tokens = r.U16();
            r.U16();
            const int sheet = r.U16();
            r.Skip(4);
            // The name stands between the 14 bytes of fixed fields and the tokens, so it has to be
            // read before the call of Bytes below.
            QString text = r.Characters(length);
            // A built-in name is stored as one character whose value is its code. Once replaced,
            // the text begins with a letter or an underscore, above the highest code 0x0D, so no
            // later entry matches it.
            if (flags & 0x20 && !text.isEmpty())
                for (const auto& [code, builtIn] : kBuiltInNames)
                    if (text[0].unicode() == code)
                        text = QLatin1String(builtIn);
            g.names.push_back({text, sheet - 1, r.Bytes(tokens)});
            break;
        }
        case biff::kSst: {
            r.U32();
            const std::uint32_t count = r.U32();
            // The count is not yet borne out by the data, so the reservation is bounded by the
            // data's size. A table that ends early gives fewer strings, and ReadSheet refuses a
            // cell that refers to a missing one.
            g.strings.reserve(std::min<std::uint32_t>(count, std::uint32_t(record.data.size())));
            for (std::uint32_t i = 0; i < count && r.Left() > 0; ++i) {
                Globals::String string;
                string.text = r.LongString(string.runs);
                g.strings.push_back(std::move(string));
            }
            break;
        }
        default:
            break;
        }
    }
    records.Fail("chybí konec globální části");
}

/// The references of a name: one cell or rectangle of one sheet.
void ReadName(const Globals::Name& source, const Globals& g, DefinedName& name)
{
    const QByteArray& t = source.tokens;
    const auto u16 = [&](int at) { return int(qFromLittleEndian<quint16>(t.constData() + at)); };
    // The low five bits name the token whatever its operand class: 0x3A gives 0x1A, one cell, and
    // 0x3B gives 0x1B, a rectangle. The exact sizes, 1 + 3 * 2 and 1 + 5 * 2, make sure that the
    // definition is that token alone. Other definitions leave the range and sheet as DefinedName
    // sets them.
    if (t.size() == 7 && (t[0] & 0x1F) == 0x1A) {
        const int ref = u16(1);
        // The upper bits of a column field are flags for relative references, hence the mask.
        name.range = {u16(3), u16(5) & 0xFF, u16(3), u16(5) & 0xFF};
        // This is still the file's sheet number; ParseBiff8 maps it to the workbook's.
        name.sheet = ref < int(g.externSheets.size()) ? g.externSheets[ref] : -1;
    } else if (t.size() == 11 && (t[0] & 0x1F) == 0x1B) {
        const int ref = u16(1);
        name.range = {u16(3), u16(7) & 0xFF, u16(5), u16(9) & 0xFF};
        name.sheet = ref < int(g.externSheets.size()) ? g.externSheets[ref] : -1;
    }
}

// Turns an XF index of the file into a format index of the workbook, adding the format on first
// use, so unused ones are left out. The cache holds -1 for a format not added yet and must be
// shared by the sheets of one workbook. An index outside the table gives format 0.
int FormatOf(const Globals& g, int xf, Workbook& workbook, std::vector<int>& cache)
{
    if (xf < 0 || xf >= int(g.xfs.size()))
        return 0;
    if (cache.empty())
        cache.assign(g.xfs.size(), -1);
    if (cache[xf] < 0)
        cache[xf] = workbook.AddFormat(g.xfs[xf]);
    return cache[xf];
}

// Walks one sheet's records until its EOF. Kinds that are not handled are passed over, while a
// cell position beyond the limits refuses the whole file.
void ReadSheet(const QByteArray& stream, const QString& name, const Globals& g, std::uint32_t offset,
               Worksheet& sheet, std::vector<int>& formatCache)
{
    Records records(stream, offset, name);
    Record record;
    if (!records.Next(record) || record.type != biff::kBof)
        records.Fail("list \"" + sheet.Name() + "\" nezačíná záznamem BOF");
    Workbook& workbook = sheet.Owner();
    const auto check = [&](int row, int column) {
        if (row >= kMaxRows || column >= kMaxColumns)
            records.Fail("buňka leží mimo list");
    };
    std::optional<std::pair<int, int>> pendingText; // a formula whose text result follows
    while (records.Next(record)) {
        Reader r(record, records);
        switch (record.type) {
        case biff::kEof:
            return;
        case biff::kBof: {
            // An embedded chart or the like: skip to its end.
            int depth = 1;
            // Embedded parts can nest: a BOF, an EOF and another EOF take the depth from 1 to 2, 1
            // and 0. The record is refilled here, so r must not be read afterwards. If the stream
            // runs out, the outer loop ends too and the missing end is reported.
            while (depth > 0 && records.Next(record))
                depth += record.type == biff::kBof ? 1 : record.type == biff::kEof ? -1 : 0;
            break;
        }
        case biff::kDimensions: {
            const std::uint32_t rows = r.U32();
            const std::uint32_t lastRow = r.U32();
            r.U16();
            const int lastColumn = r.U16();
            // The sizes are checked and not stored. The ends are one past the last row and column,
            // so a value equal to the limit is allowed.
            if (lastRow > std::uint32_t(kMaxRows) || lastColumn > kMaxColumns || rows > lastRow)
                records.Fail("list je větší, než soubor dovoluje");
            break;
        }
        case biff::kWsBool:
            sheet.Page().fitToWidth = r.U16() & 0x0100;
            break;
        case biff::kSetup: {
            // Five 16-bit values stand before the flags: paper, scale, first page and the two fit
            // counts.
            r.Skip(10);
            const int flags = r.U16();
            // Without valid printer data (fNoPls) the orientation means nothing.
            if (!(flags & 0x0004))
                sheet.Page().landscape = !(flags & 0x0002);
            break;
        }
        case biff::kColInfo: {
            const int first = r.U16();
            const int last = r.U16();
            const int width = r.U16();
            // A last column equal to kMaxColumns is accepted, and the loop below stops at the
            // final real column. Widths are in 1/256 of a character, so 2560 gives 10.
            if (first > last || last >= kMaxColumns + 1)
                records.Fail("šířky sloupců jsou mimo list");
            for (int c = first; c <= std::min(last, kMaxColumns - 1); ++c)
                sheet.SetColumnWidth(c, width / 256.0);
            break;
        }
        case biff::kRow: {
            const int row = r.U16();
            r.Skip(4);
            const int height = r.U16();
            r.Skip(4);
            const int flags = r.U16();
            check(row, 0);
            // Bit 0x40 marks a height set for this row; without it the height is not stored. 300
            // twentieths of a point give 15.
            if (flags & 0x40)
                sheet.SetRowHeight(row, (height & 0x7FFF) / 20.0);
            break;
        }
        case biff::kHorizontalBreaks: {
            const int count = r.U16();
            if (count > kMaxPageBreaks)
                records.Fail("list má víc konců stránky, než soubor dovoluje");
            for (int i = 0; i < count; ++i) {
                const int row = r.U16();
                r.Skip(4);
                check(row, 0);
                sheet.AddPageBreak(row);
            }
            break;
        }
        case biff::kMergedCells: {
            const int count = r.U16();
            for (int i = 0; i < count; ++i) {
                CellRange range;
                range.firstRow = r.U16();
                range.lastRow = r.U16();
                range.firstColumn = r.U16();
                range.lastColumn = r.U16();
                // With first not greater than last, checking the last row and column covers the
                // whole range.
                if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
                    records.Fail("sloučené buňky jsou obráceně");
                check(range.lastRow, range.lastColumn);
                sheet.Merge(range);
            }
            break;
        }
        case biff::kLabelSst:
        case biff::kLabel:
        case biff::kRString:
        case biff::kNumber:
        case biff::kRk:
        case biff::kBlank:
        case biff::kBoolErr:
        case biff::kFormula: {
            // These kinds share a beginning of row, column and XF index, so it is read once here
            // and the inner switch takes what remains.
            const int row = r.U16();
            const int column = r.U16();
            const int xf = r.U16();
            check(row, column);
            const int format = FormatOf(g, xf, workbook, formatCache);
            switch (record.type) {
            case biff::kLabelSst: {
                const std::uint32_t index = r.U32();
                if (index >= g.strings.size())
                    records.Fail("buňka odkazuje na neexistující text");
                const Globals::String& string = g.strings[index];
                std::vector<TextRun> runs;
                // A run whose font index has no font is dropped, and when none is left the text is
                // stored as plain.
                for (const auto& [first, font] : string.runs)
                    if (font >= 0 && font < int(g.fonts.size()))
                        runs.push_back({first, g.fonts[font]});
                if (runs.empty())
                    sheet.SetText(row, column, string.text);
                else
                    sheet.SetRichText(row, column, string.text, std::move(runs));
                break;
            }
            case biff::kLabel:
            case biff::kRString:
                sheet.SetText(row, column, r.LongString());
                break;
            case biff::kNumber:
                sheet.SetNumber(row, column, r.F64());
                break;
            case biff::kRk:
                sheet.SetNumber(row, column, FromRk(r.U32()));
                break;
            case biff::kBlank:
                sheet.Clear(row, column);
                break;
            case biff::kBoolErr: {
                // The value comes first, and the byte after it tells whether it is an error code
                // or a boolean. The error code is not kept.
                const int value = r.U8();
                if (r.U8()) {
                    sheet.SetText(row, column, QStringLiteral("#ERR"));
                    sheet.CellRef(row, column).kind = CellKind::Error;
                } else {
                    sheet.SetBoolean(row, column, value != 0);
                }
                break;
            }
            case biff::kFormula: {
                const QByteArray result = r.Bytes(8);
                r.Skip(6);
                const int length = r.U16();
                Formula formula{r.Bytes(length)};
                const auto b = [&](int i) { return static_cast<unsigned char>(result[i]); };
                // 0xFFFF in the top two bytes would make the double a NaN, so it serves to mark a
                // result that is not a number. Byte 0 then gives the kind, and byte 2 the value of
                // a boolean.
                if (b(6) == 0xFF && b(7) == 0xFF) {
                    switch (b(0)) {
                    case 0:
                        // The text is not in this record, so the cell is remembered until the
                        // STRING record arrives.
                        sheet.SetText(row, column, {}), pendingText = std::pair(row, column);
                        break;
                    case 1:
                        sheet.SetBoolean(row, column, b(2) != 0);
                        break;
                    case 2:
                        sheet.SetText(row, column, QStringLiteral("#ERR"));
                        sheet.CellRef(row, column).kind = CellKind::Error;
                        break;
                    default:
                        sheet.Clear(row, column), sheet.CellRef(row, column).kind = CellKind::Empty;
                        break;
                    }
                } else {
                    double value;
                    std::memcpy(&value, result.constData(), 8);
                    sheet.SetNumber(row, column, value);
                }
                // A formula shared with its neighbours or an array is kept as its value.
                if (!formula.tokens.isEmpty() && (formula.tokens[0] & 0x1F) != 0x01 &&
                    (formula.tokens[0] & 0x1F) != 0x02)
                    sheet.SetFormula(row, column, std::move(formula));
                break;
            }
            default:
                break;
            }
            sheet.SetFormat(row, column, format);
            break;
        }
        case biff::kString:
            // A STRING with no formula waiting is ignored. The cell's formula and format are
            // already set by now, so just its kind and text are changed.
            if (pendingText) {
                const QString text = r.LongString();
                Cell& cell = sheet.CellRef(pendingText->first, pendingText->second);
                cell.kind = CellKind::Text;
                cell.text = text;
                pendingText.reset();
            }
            break;
        case biff::kMulRk:
        case biff::kMulBlank: {
            const int row = r.U16();
            const int first = r.U16();
            const qsizetype each = record.type == biff::kMulRk ? 6 : 2;
            // The final two bytes hold the last column and are no cell. With 20 bytes left in a
            // MULRK record, (20 - 2) / 6 gives 3 cells of an XF index and an RK value.
            const qsizetype count = (r.Left() - 2) / each;
            if (count < 0 || first + count > kMaxColumns)
                records.Fail("řada buněk přesahuje list");
            check(row, first);
            for (qsizetype i = 0; i < count; ++i) {
                const int xf = r.U16();
                const int column = first + int(i);
                if (record.type == biff::kMulRk)
                    sheet.SetNumber(row, column, FromRk(r.U32()));
                else
                    sheet.Clear(row, column);
                sheet.SetFormat(row, column, FormatOf(g, xf, workbook, formatCache));
            }
            break;
        }
        default:
            break;
        }
    }
    records.Fail("list \"" + sheet.Name() + "\" nemá konec");
}

} // namespace

QString BuiltInNumberFormat(int index)
{
    static const std::map<int, QString> formats = {{0, "General"},
                                                   {1, "0"},
                                                   {2, "0.00"},
                                                   {3, "#,##0"},
                                                   {4, "#,##0.00"},
                                                   {9, "0%"},
                                                   {10, "0.00%"},
                                                   {11, "0.00E+00"},
                                                   {12, "# ?/?"},
                                                   {13, "# ?\?/??"},
                                                   {14, "d.m.yyyy"},
                                                   {15, "d-mmm-yy"},
                                                   {16, "d-mmm"},
                                                   {17, "mmm-yy"},
                                                   {18, "h:mm AM/PM"},
                                                   {19, "h:mm:ss AM/PM"},
                                                   {20, "h:mm"},
                                                   {21, "h:mm:ss"},
                                                   {22, "d.m.yyyy h:mm"},
                                                   {37, "#,##0 ;(#,##0)"},
                                                   {38, "#,##0 ;[Red](#,##0)"},
                                                   {39, "#,##0.00;(#,##0.00)"},
                                                   {40, "#,##0.00;[Red](#,##0.00)"},
                                                   {45, "mm:ss"},
                                                   {46, "[h]:mm:ss"},
                                                   {47, "mm:ss.0"},
                                                   {48, "##0.0E+0"},
                                                   {49, "@"}};
    const auto found = formats.find(index);
    return found == formats.end() ? QString() : found->second;
}

std::unique_ptr<Workbook> ParseBiff8(const QByteArray& stream, const QString& name)
{
    Globals g;
    ReadGlobals(stream, name, g);
    auto workbook = std::make_unique<Workbook>();
    // Shared by the sheets, so a format used on two of them is added once.
    std::vector<int> formatCache;
    std::vector<int> sheetOf; // index in the file -> index in the workbook
    for (const auto& sheet : g.sheets) {
        // A sheet that is left out still gets an entry, so that positions keep matching the file.
        // With a chart second of three sheets, the second entry is -1 and the third holds the
        // index that the workbook gave.
        if (!sheet.worksheet || sheet.offset >= std::uint32_t(stream.size())) {
            sheetOf.push_back(-1);
            if (sheet.offset >= std::uint32_t(stream.size()))
                throw WorkbookError("Sešit " + name + " je poškozen: list \"" + sheet.name +
                                    "\" leží za koncem.");
            continue;
        }
        QString sheetName = sheet.name;
        try {
            CheckSheetName(sheetName);
        } catch (const WorkbookError&) {
            throw WorkbookError("Sešit " + name + " má list s chybným jménem \"" + sheetName + "\".");
        }
        Worksheet& added = workbook->AddSheet(sheetName);
        sheetOf.push_back(workbook->SheetIndex(added));
        ReadSheet(stream, name, g, sheet.offset, added, formatCache);
    }
    for (const auto& source : g.names) {
        DefinedName name;
        name.name = source.name;
        ReadName(source, g, name);
        // A number outside the file's sheets, or of a sheet that was left out, becomes -1. The -1
        // of a workbook-wide scope passes through unchanged.
        const auto mapped = [&](int sheet) {
            return sheet >= 0 && sheet < int(sheetOf.size()) ? sheetOf[sheet] : -1;
        };
        name.sheet = mapped(name.sheet);
        name.scope = mapped(source.scope);
        // A name that points beyond the limits is kept but loses its sheet; AddNames writes such a
        // name as #REF!.
        if (name.range.lastRow >= kMaxRows || name.range.lastColumn >= kMaxColumns)
            name.sheet = -1;
        workbook->Names().push_back(name);
    }
    if (workbook->SheetCount() == 0)
        throw WorkbookError("Sešit " + name + " nemá žádný list.");
    return workbook;
}

std::unique_ptr<Workbook> ReadXls(const QByteArray& file, const QString& name)
{
    return ParseBiff8(ReadBiffStream(file, name), name);
}

std::unique_ptr<Workbook> ReadWorkbook(const QString& path)
{
    const QByteArray bytes = ReadFile(path);
    // An .xlsx file is a ZIP archive, which begins with PK, so the content decides and not the
    // extension. Other files are taken for .xls.
    if (bytes.startsWith("PK"))
        return ReadXlsx(bytes, path);
    return ReadXls(bytes, path);
}

} // namespace kib
