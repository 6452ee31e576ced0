/*
 * Turns a Workbook into the bytes of an .xlsx workbook or template, built wholly in memory.
 * WriteXlsx first refuses a workbook with formulas, then collects the XML parts, each built
 * through a Part writer, in an Archive whose Finish does the zipping. The parts refer to one
 * another by number: a sheet's position gives its file name, its sheetId and its relationship id,
 * and a cell's format index is the position of its xf in the styles part. A change of numbering or
 * order in one function must therefore be matched in the others. Failures surface as
 * WorkbookError.
 */
#include "platform/workbook/workbook_files.h"

#include <QXmlStreamWriter>

#include <zip.h>

#include <list>
#include <map>
#include <utility>

namespace kib {
namespace {

// These addresses are identifiers that a reader compares as text; nothing is fetched from them,
// and a changed character makes the element or relationship unknown to the reader.
constexpr auto kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr auto kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kPackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr auto kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr auto kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

/// One XML part, written with the declaration that the packages expect.
class Part {
public:
    // The writer appends to bytes_ through a pointer, so a part grows in place and is complete
    // only after Finish. The second argument writes standalone="yes" into the declaration.
    Part() : xml_(&bytes_) { xml_.writeStartDocument("1.0", true); }
    QXmlStreamWriter& operator*() { return xml_; }
    QXmlStreamWriter* operator->() { return &xml_; }
    // writeEndDocument also closes elements that are still open, so the result is well formed even
    // if a caller left one unclosed. Nothing may be written to the part after this.
    QByteArray Finish()
    {
        xml_.writeEndDocument();
        return bytes_;
    }

private:
    // Must stay declared before xml_: members are constructed in this order, and the writer's
    // constructor takes the address of this array.
    QByteArray bytes_;
    QXmlStreamWriter xml_;
};

// 17 significant digits are enough for any double to be read back as the same value, at the price
// of longer text: 0.1 is written as 0.10000000000000001. QString::number ignores the user's
// locale, so the decimal sign is a point, as XML needs.
QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

// Takes a row and column counted from 0; row 4 is written as 5. The result is relative, without
// dollar signs, as cell and merge references want it.
QString Address(int row, int column)
{
    return ColumnLetters(column) + QString::number(row + 1);
}

// Gives absolute references for defined names, which would otherwise shift with the cell that uses
// them. Both corners belong to the range: rows 1 to 4 are written as 2 and 5. A range of one cell
// is written as a single address without a colon.
QString RangeText(const CellRange& range)
{
    const QString first = "$" + ColumnLetters(range.firstColumn) + "$" + QString::number(range.firstRow + 1);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return first;
    return first + ":$" + ColumnLetters(range.lastColumn) + "$" + QString::number(range.lastRow + 1);
}

// The name is always quoted, so spaces and punctuation need no test of their own. An apostrophe
// inside is doubled: Jan's becomes 'Jan''s'. The copy is needed because replace changes the string
// it is called on.
QString QuotedSheet(const QString& name)
{
    QString quoted = name;
    return "'" + quoted.replace("'", "''") + "'";
}

// An empty result means no line, and StylesPart then leaves the style attribute out.
QString BorderName(BorderStyle style)
{
    switch (style) {
    case BorderStyle::None:
        return {};
    case BorderStyle::Thin:
        return "thin";
    case BorderStyle::Medium:
        return "medium";
    case BorderStyle::Dashed:
        return "dashed";
    case BorderStyle::Dotted:
        return "dotted";
    case BorderStyle::Thick:
        return "thick";
    }
    return {};
}

// General is the format's default, so it gives an empty name and StylesPart writes no attribute
// for it.
QString HorizontalName(HorizontalAlignment alignment)
{
    switch (alignment) {
    case HorizontalAlignment::General:
        return {};
    case HorizontalAlignment::Left:
        return "left";
    case HorizontalAlignment::Center:
        return "center";
    case HorizontalAlignment::Right:
        return "right";
    case HorizontalAlignment::Fill:
        return "fill";
    case HorizontalAlignment::Justify:
        return "justify";
    }
    return {};
}

// In the file format the default is bottom, not top. Bottom therefore gives the empty name, while
// Top has to be written out.
QString VerticalName(VerticalAlignment alignment)
{
    switch (alignment) {
    case VerticalAlignment::Top:
        return "top";
    case VerticalAlignment::Center:
        return "center";
    case VerticalAlignment::Bottom:
        return {};
    case VerticalAlignment::Justify:
        return "justify";
    }
    return {};
}

/// The fonts, borders and number formats of the cell formats, each kept once, in the order of first use.
struct StyleTables {
    // Fills three lists that run parallel to formats: entry i of each holds the id for format i.
    // With fonts A, B, A the table fonts becomes A, B and fontOf becomes 0, 1, 0.
    explicit StyleTables(const std::vector<CellFormat>& formats)
    {
        for (const CellFormat& format : formats) {
            fontOf.push_back(Index(fonts, format.font));
            borderOf.push_back(Index(borders, format.borders));
            numberFormatOf.push_back(NumberFormatId(format.numberFormat));
        }
    }

    // Finds an equal value by linear search or appends it, and returns its position. That position
    // is the fontId or borderId in the file, so the lists must be written out in this same order.
    template <typename T>
    static int Index(std::vector<T>& list, const T& value)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == value)
                return int(i);
        list.push_back(value);
        return int(list.size() - 1);
    }

    // Built-in codes are tried first and keep their fixed ids, which need no numFmt element. Only
    // a code without a built-in id reaches the custom table, and a repeated one gets the id it was
    // given before.
    int NumberFormatId(const QString& code)
    {
        for (int index = 0; index < 50; ++index)
            if (BuiltInNumberFormat(index) == code)
                return index;
        if (code == QLatin1String("General") || code.isEmpty())
            return 0;
        const auto found = custom.find(code);
        if (found != custom.end())
            return found->second;
        // The file's own formats are numbered from 164.
        const int id = 164 + int(custom.size());
        // The id was computed from the size before this insertion, so the first own format gets
        // 164 and the second 165. Removing entries later would make ids repeat.
        custom.emplace(code, id);
        return id;
    }

    std::vector<Font> fonts;
    std::vector<Borders> borders;
    // Sorted by code, not by first use. The order does not matter here, since each numFmt carries
    // its id explicitly, unlike fonts and borders, which are found by position.
    std::map<QString, int> custom;
    std::vector<int> fontOf;
    std::vector<int> borderOf;
    std::vector<int> numberFormatOf;
};

// The child elements of styleSheet have a fixed order in the schema: numFmts, fonts, fills,
// borders, cellStyleXfs, cellXfs. A new section has to go into its proper place, or strict readers
// reject the part.
QByteArray StylesPart(const Workbook& workbook)
{
    const StyleTables tables(workbook.Formats());
    Part part;
    part->writeStartElement("styleSheet");
    part->writeDefaultNamespace(kMain);
    // The element is left out when there are no own formats, because the schema wants at least one
    // numFmt in it.
    if (!tables.custom.empty()) {
        part->writeStartElement("numFmts");
        part->writeAttribute("count", QString::number(tables.custom.size()));
        for (const auto& [code, id] : tables.custom) {
            // After writeEmptyElement the tag stays open for attributes until the next element or
            // text is written, and it closes itself. It must not be paired with writeEndElement,
            // which would close the parent instead.
            part->writeEmptyElement("numFmt");
            part->writeAttribute("numFmtId", QString::number(id));
            part->writeAttribute("formatCode", code);
        }
        part->writeEndElement();
    }
    part->writeStartElement("fonts");
    part->writeAttribute("count", QString::number(tables.fonts.size()));
    for (const Font& font : tables.fonts) {
        part->writeStartElement("font");
        if (font.bold)
            part->writeEmptyElement("b");
        if (font.italic)
            part->writeEmptyElement("i");
        if (font.strikeout)
            part->writeEmptyElement("strike");
        if (font.underline) {
            part->writeEmptyElement("u");
            part->writeAttribute("val", "single");
        }
        part->writeEmptyElement("sz");
        part->writeAttribute("val", Number(font.size));
        part->writeEmptyElement("name");
        part->writeAttribute("val", font.name);
        part->writeEndElement();
    }
    part->writeEndElement();
    // The two fills that every workbook has.
    part->writeStartElement("fills");
    part->writeAttribute("count", "2");
    // Readers treat fills 0 and 1 as reserved for these two patterns, in this order. Every xf
    // below uses fill 0, so cells have no background.
    for (const char* pattern : {"none", "gray125"}) {
        part->writeStartElement("fill");
        part->writeEmptyElement("patternFill");
        part->writeAttribute("patternType", pattern);
        part->writeEndElement();
    }
    part->writeEndElement();
    part->writeStartElement("borders");
    part->writeAttribute("count", QString::number(tables.borders.size()));
    for (const Borders& borders : tables.borders) {
        part->writeStartElement("border");
        // The schema fixes the order of the edges as left, right, top, bottom, diagonal. An edge
        // without a line is still written, as an empty element.
        for (const auto& [edge, style] : {std::pair{"left", borders.left}, std::pair{"right", borders.right},
                                          std::pair{"top", borders.top}, std::pair{"bottom", borders.bottom}}) {
            part->writeEmptyElement(edge);
            if (const QString name = BorderName(style); !name.isEmpty())
                part->writeAttribute("style", name);
        }
        part->writeEmptyElement("diagonal");
        part->writeEndElement();
    }
    part->writeEndElement();
    // The one base style, number 0. Each xf in cellXfs points to it through xfId, and it takes the
    // first font and border of the tables.
    part->writeStartElement("cellStyleXfs");
    part->writeAttribute("count", "1");
    part->writeEmptyElement("xf");
    part->writeAttribute("numFmtId", "0");
    part->writeAttribute("fontId", "0");
    part->writeAttribute("fillId", "0");
    part->writeAttribute("borderId", "0");
    part->writeEndElement();
    part->writeStartElement("cellXfs");
    part->writeAttribute("count", QString::number(workbook.Formats().size()));
    // One xf is written per workbook format, in the order of Formats() and without merging, since
    // WriteCell stores the format's index as the cell's s attribute.
    for (std::size_t i = 0; i < workbook.Formats().size(); ++i) {
        const CellFormat& format = workbook.Formats()[i];
        part->writeStartElement("xf");
        part->writeAttribute("numFmtId", QString::number(tables.numberFormatOf[i]));
        part->writeAttribute("fontId", QString::number(tables.fontOf[i]));
        part->writeAttribute("fillId", "0");
        part->writeAttribute("borderId", QString::number(tables.borderOf[i]));
        part->writeAttribute("xfId", "0");
        const QString horizontal = HorizontalName(format.horizontal);
        const QString vertical = VerticalName(format.vertical);
        // The element is written only when something differs from the defaults. applyAlignment
        // belongs to xf, so it has to come before the alignment element is begun; attributes
        // written after that go to alignment.
        if (!horizontal.isEmpty() || !vertical.isEmpty() || format.wrap || format.rotation) {
            part->writeAttribute("applyAlignment", "1");
            part->writeEmptyElement("alignment");
            if (!horizontal.isEmpty())
                part->writeAttribute("horizontal", horizontal);
            if (!vertical.isEmpty())
                part->writeAttribute("vertical", vertical);
            if (format.wrap)
                part->writeAttribute("wrapText", "1");
            if (format.rotation)
                part->writeAttribute("textRotation", QString::number(format.rotation));
        }
        part->writeEndElement();
    }
    part->writeEndElement();
    part->writeEndElement();
    return part.Finish();
}

// Attributes must be written before the first child, which is why each case sets t ahead of its
// value. A cell without t is read as a number.
void WriteCell(QXmlStreamWriter& xml, int row, int column, const Cell& cell)
{
    xml.writeStartElement("c");
    xml.writeAttribute("r", Address(row, column));
    // Format 0 is what a reader assumes when s is missing, so it is not written.
    if (cell.format)
        xml.writeAttribute("s", QString::number(cell.format));
    switch (cell.kind) {
    case CellKind::Number:
        xml.writeTextElement("v", Number(cell.number));
        break;
    case CellKind::Boolean:
        xml.writeAttribute("t", "b");
        // Booleans are kept in the number field; anything but 0 counts as true.
        xml.writeTextElement("v", cell.number != 0 ? "1" : "0");
        break;
    case CellKind::Text:
        // The text sits in the cell itself, so the package needs no shared string table.
        xml.writeAttribute("t", "inlineStr");
        xml.writeStartElement("is");
        xml.writeStartElement("t");
        // Without this attribute a reader may drop spaces at the start or end of the text.
        xml.writeAttribute("xml:space", "preserve");
        xml.writeCharacters(cell.text);
        xml.writeEndElement();
        xml.writeEndElement();
        break;
    case CellKind::Error:
        xml.writeAttribute("t", "e");
        // The value of an error cell must be an error code, so an empty text falls back to a
        // general one.
        xml.writeTextElement("v", cell.text.isEmpty() ? "#VALUE!" : cell.text);
        break;
    // Such a cell gets here only for its format and is written with its address and style alone.
    case CellKind::Empty:
        break;
    }
    xml.writeEndElement();
}

// As in the styles part, the schema fixes the order of the sections: sheetPr, cols, sheetData,
// mergeCells, pageSetup, rowBreaks. Only sheetData is written even if it has nothing in it,
// because it is required.
QByteArray SheetPart(const Worksheet& sheet)
{
    Part part;
    part->writeStartElement("worksheet");
    part->writeDefaultNamespace(kMain);
    part->writeNamespace(kRelationships, "r");
    // fitToWidth in pageSetup takes effect only if this flag is set, so the two blocks depend on
    // the same page setting and must change together.
    if (sheet.Page().fitToWidth) {
        part->writeStartElement("sheetPr");
        part->writeEmptyElement("pageSetUpPr");
        part->writeAttribute("fitToPage", "1");
        part->writeEndElement();
    }
    if (!sheet.ColumnWidths().empty()) {
        part->writeStartElement("cols");
        // Each width becomes a span of one column, counted from 1: column 2 gives min 3 and max 3.
        for (const auto& [column, width] : sheet.ColumnWidths()) {
            part->writeEmptyElement("col");
            part->writeAttribute("min", QString::number(column + 1));
            part->writeAttribute("max", QString::number(column + 1));
            part->writeAttribute("width", Number(width));
            part->writeAttribute("customWidth", "1");
        }
        part->writeEndElement();
    }
    part->writeStartElement("sheetData");
    for (int row = 0; row < sheet.RowCount(); ++row) {
        const Row* cells = sheet.RowAt(row);
        // A row is worth writing if it has its own height or a cell with content or a format.
        // Skipped rows leave a gap that shifts nothing, because each row and cell written carries
        // its own number.
        bool any = cells->height.has_value();
        for (const Cell& cell : cells->cells)
            any = any || !cell.IsEmpty() || cell.format;
        if (!any)
            continue;
        part->writeStartElement("row");
        part->writeAttribute("r", QString::number(row + 1));
        if (cells->height) {
            part->writeAttribute("ht", Number(*cells->height));
            part->writeAttribute("customHeight", "1");
        }
        for (int column = 0; column < int(cells->cells.size()); ++column)
            if (const Cell& cell = cells->cells[column]; cell.kind != CellKind::Empty || cell.format)
                WriteCell(*part, row, column, cell);
        part->writeEndElement();
    }
    part->writeEndElement();
    if (!sheet.Merges().empty()) {
        part->writeStartElement("mergeCells");
        part->writeAttribute("count", QString::number(sheet.Merges().size()));
        for (const CellRange& merge : sheet.Merges()) {
            part->writeEmptyElement("mergeCell");
            part->writeAttribute("ref", Address(merge.firstRow, merge.firstColumn) + ":" +
                                            Address(merge.lastRow, merge.lastColumn));
        }
        part->writeEndElement();
    }
    if (sheet.Page().landscape || sheet.Page().fitToWidth) {
        part->writeEmptyElement("pageSetup");
        if (sheet.Page().landscape)
            part->writeAttribute("orientation", "landscape");
        if (sheet.Page().fitToWidth) {
            part->writeAttribute("fitToWidth", "1");
            // Zero leaves the number of pages downwards free, so only the width is squeezed onto
            // one page.
            part->writeAttribute("fitToHeight", "0");
        }
    }
    if (!sheet.PageBreaks().empty()) {
        part->writeStartElement("rowBreaks");
        part->writeAttribute("count", QString::number(sheet.PageBreaks().size()));
        part->writeAttribute("manualBreakCount", QString::number(sheet.PageBreaks().size()));
        for (int row : sheet.PageBreaks()) {
            part->writeEmptyElement("brk");
            // The break lies above the row with this number counted from 0. A stored 20 thus
            // separates sheet rows 20 and 21, and no 1 is added here.
            part->writeAttribute("id", QString::number(row));
            part->writeAttribute("max", "16383");
            part->writeAttribute("man", "1");
        }
        part->writeEndElement();
    }
    part->writeEndElement();
    return part.Finish();
}

QByteArray BookPart(const Workbook& workbook)
{
    Part part;
    part->writeStartElement("workbook");
    part->writeDefaultNamespace(kMain);
    part->writeNamespace(kRelationships, "r");
    part->writeStartElement("sheets");
    for (int i = 0; i < workbook.SheetCount(); ++i) {
        part->writeEmptyElement("sheet");
        part->writeAttribute("name", workbook.Sheet(i).Name());
        part->writeAttribute("sheetId", QString::number(i + 1));
        // Must equal the id that Relationships gives the sheet by its position in the target list.
        // The namespace form makes the writer use the prefix r declared above.
        part->writeAttribute(kRelationships, "id", "rId" + QString::number(i + 1));
    }
    part->writeEndElement();
    bool anyName = false;
    for (const DefinedName& name : workbook.Names()) {
        // A name whose sheet does not exist is dropped, since there would be no sheet name to
        // refer to.
        if (name.sheet < 0 || name.sheet >= workbook.SheetCount())
            continue;
        // Opens the enclosing element at the first name that is kept. If none is, neither start
        // nor end is written, which avoids an empty definedNames.
        if (!std::exchange(anyName, true))
            part->writeStartElement("definedNames");
        part->writeStartElement("definedName");
        part->writeAttribute("name", name.name);
        // The scope is a sheet position counted from 0, unlike sheetId. A negative scope leaves
        // the attribute out, and the name then holds for the whole workbook.
        if (name.scope >= 0)
            part->writeAttribute("localSheetId", QString::number(name.scope));
        part->writeCharacters(QuotedSheet(workbook.Sheet(name.sheet).Name()) + "!" + RangeText(name.range));
        part->writeEndElement();
    }
    if (anyName)
        part->writeEndElement();
    part->writeEndElement();
    return part.Finish();
}

// Takes pairs of type and target. Ids come from the position alone, rId1 for the first pair, so
// the order of the list is part of the contract with BookPart.
QByteArray Relationships(const std::vector<std::pair<QString, QString>>& targets)
{
    Part part;
    part->writeStartElement("Relationships");
    part->writeDefaultNamespace(kPackageRelationships);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        part->writeEmptyElement("Relationship");
        part->writeAttribute("Id", "rId" + QString::number(i + 1));
        part->writeAttribute("Type", targets[i].first);
        part->writeAttribute("Target", targets[i].second);
    }
    part->writeEndElement();
    return part.Finish();
}

// The sheet count must match the sheet parts that WriteXlsx adds; a sheet without an Override
// would fall under the plain xml default and not be recognised as a worksheet. The template flag
// changes nothing but the type of the workbook part.
QByteArray ContentTypes(int sheets, bool asTemplate)
{
    Part part;
    part->writeStartElement("Types");
    part->writeDefaultNamespace("http://schemas.openxmlformats.org/package/2006/content-types");
    part->writeEmptyElement("Default");
    part->writeAttribute("Extension", "rels");
    part->writeAttribute("ContentType", "application/vnd.openxmlformats-package.relationships+xml");
    part->writeEmptyElement("Default");
    part->writeAttribute("Extension", "xml");
    part->writeAttribute("ContentType", "application/xml");
    part->writeEmptyElement("Override");
    part->writeAttribute("PartName", "/xl/workbook.xml");
    part->writeAttribute("ContentType", asTemplate
                                            ? "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"
                                            : "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    part->writeEmptyElement("Override");
    part->writeAttribute("PartName", "/xl/styles.xml");
    part->writeAttribute("ContentType", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    for (int i = 1; i <= sheets; ++i) {
        part->writeEmptyElement("Override");
        part->writeAttribute("PartName", "/xl/worksheets/sheet" + QString::number(i) + ".xml");
        part->writeAttribute("ContentType",
                             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    }
    part->writeEndElement();
    return part.Finish();
}

/// A zip archive in memory; each part is stored deflated.
class Archive {
public:
    Archive()
    {
        zip_error_t error;
        zip_error_init(&error);
        // A growing buffer owned by libzip; zip_close writes the finished archive into it.
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (source_)
            archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (!archive_)
            throw WorkbookError("Sešit nelze sbalit.");
        // The opened archive owns one reference to the source and gives it up on close or discard.
        // This second reference keeps the buffer alive so that Finish can read it after zip_close.
        zip_source_keep(source_);
    }
    ~Archive()
    {
        // Still set if Finish was not reached or did not succeed, for example when building a part
        // threw. Discarding drops the pending entries without writing; the part buffers are
        // members and outlive this body.
        if (archive_)
            zip_discard(archive_);
        zip_source_free(source_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    void Add(const QString& path, QByteArray bytes)
    {
        // libzip does not copy the buffer and reads it only in zip_close, so the bytes are kept
        // here until then and must not be changed.
        parts_.push_back(std::move(bytes));
        zip_source_t* part = zip_source_buffer(archive_, parts_.back().constData(), parts_.back().size(), 0);
        if (!part || zip_file_add(archive_, path.toUtf8().constData(), part, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the part source only on success; after a failure it still
            // belongs to this function.
            zip_source_free(part);
            throw WorkbookError("Sešit nelze sbalit: " + path);
        }
    }

    // Compresses and writes all the added parts, then reads the archive back from the source. To
    // be called once, after the last Add.
    QByteArray Finish()
    {
        const bool closed = zip_close(archive_) == 0;
        if (!closed)
            throw WorkbookError("Sešit nelze sbalit.");
        // A successful zip_close has freed the archive, so the pointer is cleared to keep the
        // destructor from discarding it again.
        archive_ = nullptr;
        QByteArray bytes;
        if (zip_source_open(source_) != 0)
            throw WorkbookError("Sešit nelze sbalit.");
        // The position at the end gives the size to allocate; the second seek returns to the start
        // for the read.
        zip_source_seek(source_, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(source_)));
        zip_source_seek(source_, 0, SEEK_SET);
        const zip_int64_t read = zip_source_read(source_, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(source_);
        if (read != zip_int64_t(bytes.size()))
            throw WorkbookError("Sešit nelze sbalit.");
        return bytes;
    }

private:
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
    std::list<QByteArray> parts_;
};

} // namespace

QByteArray WriteXlsx(const Workbook& workbook, bool asTemplate)
{
    // Checked before anything is built: saving without the formulas would lose them silently, so
    // the whole export is refused and the sheet is named.
    for (int i = 0; i < workbook.SheetCount(); ++i)
        if (!workbook.Sheet(i).Formulas().empty())
            throw WorkbookError("List " + workbook.Sheet(i).Name() + " má vzorce, které sešit .xlsx neuloží.");
    Archive archive;
    archive.Add("[Content_Types].xml", ContentTypes(workbook.SheetCount(), asTemplate));
    archive.Add("_rels/.rels", Relationships({{kOfficeDocument, "xl/workbook.xml"}}));
    archive.Add("xl/workbook.xml", BookPart(workbook));
    // Sheets come first so that sheet i gets rId i, as BookPart assumes. With three sheets the
    // styles get rId4. Targets are relative to the folder xl, hence no leading path.
    std::vector<std::pair<QString, QString>> targets;
    for (int i = 1; i <= workbook.SheetCount(); ++i)
        targets.emplace_back(kWorksheetType, "worksheets/sheet" + QString::number(i) + ".xml");
    targets.emplace_back(kStylesType, "styles.xml");
    archive.Add("xl/_rels/workbook.xml.rels", Relationships(targets));
    archive.Add("xl/styles.xml", StylesPart(workbook));
    for (int i = 0; i < workbook.SheetCount(); ++i)
        archive.Add("xl/worksheets/sheet" + QString::number(i + 1) + ".xml", SheetPart(workbook.Sheet(i)));
    return archive.Finish();
}

} // namespace kib
