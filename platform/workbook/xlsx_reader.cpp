/*
 * Turns the bytes of a zipped XML workbook into a Workbook in memory. Control starts in ReadXlsx,
 * which opens the archive, follows its relationship parts to the book, the shared texts and the
 * styles, then reads the sheets one after another and resolves the defined names last. That order
 * matters: cells refer to texts and styles by their position in those tables, and names refer to
 * sheets that must already exist. Damage such as a bad cell address or a truncated part ends the
 * read with a WorkbookError naming the file, so a half-filled workbook is not returned.
 */
#include "platform/workbook/workbook_files.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace kib {
namespace {

/// The parts of the zipped workbook, read whole.
class Package {
public:
    // Borrows the bytes of `file`: the 0 passed to zip_source_buffer_create leaves their ownership
    // with the caller, so they must outlive the package.
    Package(const QByteArray& file, const QString& name) : name_(name)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(file.constData(), zip_uint64_t(file.size()), 0, &error);
        if (source)
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_) {
            // The archive takes over the source only when it opens; after a failure it is still
            // ours to free.
            if (source)
                zip_source_free(source);
            zip_error_fini(&error);
            throw WorkbookError("Soubor " + name + " není sešit aplikace Excel.");
        }
        zip_error_fini(&error);
    }
    // Closes without writing anything back and frees the source with the archive. A constructor
    // that threw never gets here, so the archive is open.
    ~Package() { zip_discard(archive_); }

    // Gives nothing for a part that is absent, which the caller may accept, but throws for one
    // that is there and cannot be read whole. Names match without regard to case.
    std::optional<QByteArray> Part(const QString& path) const
    {
        // Entries of the archive have no leading slash, while a path inside the package may be
        // written with one.
        QString entry = path.startsWith('/') ? path.mid(1) : path;
        zip_stat_t stat;
        if (zip_stat(archive_, entry.toUtf8().constData(), ZIP_FL_NOCASE, &stat) != 0)
            return std::nullopt;
        // A part that claims more than a workbook can hold is refused before it is unpacked.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(512) * 1024 * 1024)
            throw WorkbookError("Sešit " + name_ + " je poškozen: část " + entry + " je příliš velká.");
        zip_file_t* part = zip_fopen(archive_, entry.toUtf8().constData(), ZIP_FL_NOCASE);
        if (!part)
            throw WorkbookError("Sešit " + name_ + " je poškozen: část " + entry + " nelze přečíst.");
        // The buffer starts uninitialised and has the size that the archive states, so a read that
        // gives fewer bytes has to be refused below and not returned.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(part, bytes.data(), stat.size);
        zip_fclose(part);
        if (read != zip_int64_t(stat.size))
            throw WorkbookError("Sešit " + name_ + " je poškozen: část " + entry + " je useknutá.");
        return bytes;
    }
    // For parts without which there is no workbook: absence becomes an error here.
    QByteArray Required(const QString& path) const
    {
        auto bytes = Part(path);
        if (!bytes)
            throw WorkbookError("Sešit " + name_ + " je poškozen: chybí část " + path + ".");
        return *bytes;
    }

private:
    zip_t* archive_ = nullptr;
    QString name_;
};

/// "B12" as (11, 1); "$B$12" too. Nothing for a text that is no cell.
std::optional<std::pair<int, int>> CellOf(QStringView text)
{
    QString letters, digits;
    for (const QChar c : text) {
        if (c == '$')
            continue;
        // Letters count only before the first digit, so "1B" and "B1C" are refused.
        if (c.isLetter() && digits.isEmpty())
            letters += c;
        else if (c.isDigit())
            digits += c;
        else
            return std::nullopt;
    }
    const int column = ColumnFromLetters(letters);
    bool ok = false;
    const int row = digits.toInt(&ok) - 1;
    // Rows in the text count from 1, so "B0" gives row -1 and is refused. The limits of the sheet
    // are not checked here; callers compare with kMaxRows and kMaxColumns.
    if (column < 0 || !ok || row < 0)
        return std::nullopt;
    return std::pair(row, column);
}

// A single cell gives a range of one cell: "B2" is (1, 1) to (1, 1). Whole columns such as "A:C"
// give nothing, as neither side has a row. The corners are kept in the order written, so a caller
// that needs first <= last must check it.
std::optional<CellRange> RangeOf(QStringView text)
{
    const qsizetype colon = text.indexOf(':');
    const auto first = CellOf(colon < 0 ? text : text.left(colon));
    const auto last = colon < 0 ? first : CellOf(text.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    return CellRange{first->first, first->second, last->first, last->second};
}

// Always throws, so callers need no return after it.
void Fail(const QString& name, const QXmlStreamReader& xml)
{
    throw WorkbookError("Sešit " + name + " je poškozen: " + xml.errorString() + ".");
}

// Keeps the trailing slash, so a file name can be appended directly: "xl/workbook.xml" gives
// "xl/", and a path without a slash gives an empty text.
QString Folder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

// Makes a relationship target into a path from the root of the package, without a leading slash.
// With base "xl/worksheets/sheet1.xml", the target "../styles.xml" drops "worksheets" and gives
// "xl/styles.xml".
QString Resolve(const QString& base, const QString& target)
{
    if (target.startsWith('/'))
        return target.mid(1);
    QStringList parts = (Folder(base) + target).split('/');
    QStringList result;
    for (const QString& part : parts) {
        if (part == "..") {
            // A ".." above the root is ignored.
            if (!result.isEmpty())
                result.removeLast();
        } else if (part != "." && !part.isEmpty()) {
            result << part;
        }
    }
    return result.join('/');
}

// Maps relationship ids to resolved part paths. The map is empty when the part has no
// relationships, which is no error: callers then fall back to the usual paths.
std::map<QString, QString> Relations(const Package& package, const QString& part)
{
    std::map<QString, QString> targets;
    // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; the empty part name
    // gives "_rels/.rels", those of the whole package.
    const QString relsPath = Folder(part) + "_rels/" + part.mid(Folder(part).size()) + ".rels";
    const auto bytes = package.Part(relsPath);
    if (!bytes)
        return targets;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
            targets[xml.attributes().value("Id").toString()] =
                Resolve(part, xml.attributes().value("Target").toString());
    }
    return targets;
}

/// Every start and end element of the part, in order.
template <typename Visit>
void Walk(const QByteArray& bytes, const QString& name, Visit visit)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() || xml.isEndElement())
            visit(xml);
    }
    // An XML error also makes atEnd() true, so the loop ends in the same way for a broken part and
    // a finished one; only this check tells them apart.
    if (xml.hasError())
        Fail(name, xml);
}

// The position in the result is the index that cells of type "s" carry. A package without the part
// gives an empty list, and any cell that then asks for a shared text is refused.
std::vector<QString> SharedStrings(const Package& package, const QString& part, const QString& name)
{
    std::vector<QString> strings;
    const auto bytes = package.Part(part);
    if (!bytes)
        return strings;
    QString current;
    // Phonetic hints (rPh) hold their own t elements, which would otherwise be mixed into the
    // visible text.
    bool inPhonetic = false;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        const auto tag = xml.name();
        if (xml.isStartElement()) {
            if (tag == QLatin1String("si"))
                current.clear();
            else if (tag == QLatin1String("rPh"))
                inPhonetic = true;
            else if (tag == QLatin1String("t") && !inPhonetic)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            // One entry for each si, even an empty one, or the indexes of later texts would shift.
            // A text split into runs is joined: "Total" and " 2" become "Total 2".
            if (tag == QLatin1String("si"))
                strings.push_back(current);
            else if (tag == QLatin1String("rPh"))
                inPhonetic = false;
        }
    }
    if (xml.hasError())
        Fail(name, xml);
    return strings;
}

// Gives the formats in the order of cellXfs, so that the style number of a cell indexes the result
// directly. The tables of fonts, borders and number formats are gathered first and looked up as
// each xf arrives, which relies on the part listing them before cellXfs.
std::vector<CellFormat> Styles(const Package& package, const QString& part, const QString& name)
{
    std::vector<CellFormat> xfs;
    const auto bytes = package.Part(part);
    if (!bytes)
        return xfs;
    std::map<int, QString> numberFormats;
    std::vector<Font> fonts;
    std::vector<Borders> borders;
    // The enclosing table. The same element names occur elsewhere in the part, for instance a font
    // inside a differential format, and counting those would shift the indexes. cellStyleXfs is
    // tracked too, so that its xf elements are not taken for cell formats.
    QString section;
    // This and `xf` point at the last element of their vectors. Each is set anew whenever its
    // vector grows, since growth may move the elements.
    Borders* border = nullptr;
    CellFormat* xf = nullptr;
    // BorderStyle has no double or hair line, so these become Thick and Dotted. Another named
    // style, such as "dashDot", becomes Thin, and a missing attribute means no border.
    const auto style = [](QStringView text) {
        if (text == QLatin1String("medium"))
            return BorderStyle::Medium;
        if (text == QLatin1String("thick") || text == QLatin1String("double"))
            return BorderStyle::Thick;
        if (text == QLatin1String("dashed"))
            return BorderStyle::Dashed;
        if (text == QLatin1String("dotted") || text == QLatin1String("hair"))
            return BorderStyle::Dotted;
        return text.isEmpty() ? BorderStyle::None : BorderStyle::Thin;
    };
    Walk(*bytes, name, [&](QXmlStreamReader& xml) {
        const auto tag = xml.name();
        const auto a = xml.attributes();
        if (xml.isEndElement()) {
            if (tag == QLatin1String("fonts") || tag == QLatin1String("borders") ||
                tag == QLatin1String("cellXfs") || tag == QLatin1String("numFmts") ||
                tag == QLatin1String("cellStyleXfs"))
                section.clear();
            return;
        }
        if (tag == QLatin1String("fonts") || tag == QLatin1String("borders") ||
            tag == QLatin1String("cellXfs") || tag == QLatin1String("numFmts") ||
            tag == QLatin1String("cellStyleXfs")) {
            section = tag.toString();
        } else if (section == "numFmts" && tag == QLatin1String("numFmt")) {
            numberFormats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        } else if (section == "fonts") {
            if (tag == QLatin1String("font"))
                fonts.emplace_back();
            else if (!fonts.empty() && tag == QLatin1String("b"))
                fonts.back().bold = a.value("val") != QLatin1String("0");
            else if (!fonts.empty() && tag == QLatin1String("i"))
                fonts.back().italic = a.value("val") != QLatin1String("0");
            else if (!fonts.empty() && tag == QLatin1String("u"))
                fonts.back().underline = a.value("val") != QLatin1String("none");
            else if (!fonts.empty() && tag == QLatin1String("strike"))
                fonts.back().strikeout = a.value("val") != QLatin1String("0");
            else if (!fonts.empty() && tag == QLatin1String("sz"))
                fonts.back().size = a.value("val").toDouble();
            else if (!fonts.empty() && tag == QLatin1String("name"))
                fonts.back().name = a.value("val").toString();
        } else if (section == "borders") {
            if (tag == QLatin1String("border"))
                border = &borders.emplace_back();
            else if (border && tag == QLatin1String("left"))
                border->left = style(a.value("style"));
            else if (border && tag == QLatin1String("right"))
                border->right = style(a.value("style"));
            else if (border && tag == QLatin1String("top"))
                border->top = style(a.value("style"));
            else if (border && tag == QLatin1String("bottom"))
                border->bottom = style(a.value("style"));
        } else if (section == "cellXfs") {
            if (tag == QLatin1String("xf")) {
                xf = &xfs.emplace_back();
                const int font = a.value("fontId").toInt();
                const int borderIndex = a.value("borderId").toInt();
                const int numberFormat = a.value("numFmtId").toInt();
                // An index outside its table leaves the default font, and likewise the default
                // borders below.
                if (font >= 0 && font < int(fonts.size()))
                    xf->font = fonts[font];
                if (borderIndex >= 0 && borderIndex < int(borders.size()))
                    xf->borders = borders[borderIndex];
                // A format defined in the file goes before the built-in one of the same number; a
                // number known to neither ends as "General".
                const auto custom = numberFormats.find(numberFormat);
                xf->numberFormat =
                    custom != numberFormats.end() ? custom->second : BuiltInNumberFormat(numberFormat);
                if (xf->numberFormat.isEmpty())
                    xf->numberFormat = QStringLiteral("General");
            } else if (xf && tag == QLatin1String("alignment")) {
                static const std::map<QString, HorizontalAlignment> horizontal = {
                    {"left", HorizontalAlignment::Left},
                    {"center", HorizontalAlignment::Center},
                    {"right", HorizontalAlignment::Right},
                    {"fill", HorizontalAlignment::Fill},
                    {"justify", HorizontalAlignment::Justify}};
                // "bottom" needs no entry: a value not found here leaves the default of
                // CellFormat, which is Bottom.
                static const std::map<QString, VerticalAlignment> vertical = {
                    {"top", VerticalAlignment::Top},
                    {"center", VerticalAlignment::Center},
                    {"justify", VerticalAlignment::Justify}};
                const auto h = horizontal.find(a.value("horizontal").toString());
                if (h != horizontal.end())
                    xf->horizontal = h->second;
                const auto v = vertical.find(a.value("vertical").toString());
                if (v != vertical.end())
                    xf->vertical = v->second;
                xf->wrap =
                    a.value("wrapText") == QLatin1String("1") || a.value("wrapText") == QLatin1String("true");
                // The upper bound is 255, not 180, because 255 marks stacked text.
                xf->rotation = std::clamp(a.value("textRotation").toInt(), 0, 255);
            }
        }
    });
    return xfs;
}

// Fills the sheet in one forward pass. `row` and `nextColumn` carry the position from element to
// element, because rows and cells may leave out their address and then follow the one before.
void ReadSheetPart(const QByteArray& bytes, const QString& name, const std::vector<QString>& strings,
                   const std::vector<CellFormat>& xfs, Worksheet& sheet)
{
    Workbook& workbook = sheet.Owner();
    // The workbook's format index for each style, or -1 until a cell first uses it, so unused
    // styles do not count towards the workbook's formats.
    std::vector<int> formatOf(xfs.size(), -1);
    QXmlStreamReader xml(bytes);
    int row = -1;
    int nextColumn = 0;
    // Always throws, so the code after a failed check may rely on the checked value.
    const auto refuse = [&](const QString& what) {
        throw WorkbookError("Sešit " + name + " je poškozen: " + what + ".");
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto tag = xml.name();
        const auto a = xml.attributes();
        if (tag == QLatin1String("row")) {
            // "r" counts from 1. Since `row` starts at -1, a first row without "r" becomes row 0.
            row = a.hasAttribute("r") ? a.value("r").toInt() - 1 : row + 1;
            nextColumn = 0;
            if (row < 0 || row >= kMaxRows)
                refuse("řádek leží mimo list");
            if (a.value("customHeight") == QLatin1String("1") ||
                a.value("customHeight") == QLatin1String("true"))
                sheet.SetRowHeight(row, a.value("ht").toDouble());
        } else if (tag == QLatin1String("c")) {
            int column = nextColumn;
            if (a.hasAttribute("r")) {
                const auto cell = CellOf(a.value("r"));
                if (!cell)
                    refuse("buňka má chybnou adresu");
                // The cell's own address overrides the running position. After "C3" the column is
                // 2, and a next cell without an address goes to column 3 of the same row.
                row = cell->first;
                column = cell->second;
            }
            if (row < 0 || row >= kMaxRows || column >= kMaxColumns)
                refuse("buňka leží mimo list");
            nextColumn = column + 1;
            const QString type = a.value("t").toString();
            const int style = a.value("s").toInt();
            QString value;
            bool hasValue = false;
            // Reads up to the end of the cell. Formula text in an f element is passed over, so a
            // formula cell comes in with its stored value only. The t elements of an inline text
            // are joined.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
                    value += xml.readElementText();
                    hasValue = true;
                }
            }
            // A cell without a value may still carry a style, which is applied below.
            if (hasValue) {
                if (type == "s") {
                    const int index = value.toInt();
                    if (index < 0 || index >= int(strings.size()))
                        refuse("buňka odkazuje na neexistující text");
                    sheet.SetText(row, column, strings[index]);
                } else if (type == "inlineStr" || type == "str") {
                    sheet.SetText(row, column, value);
                } else if (type == "b") {
                    sheet.SetBoolean(row, column, value == "1");
                } else if (type == "e") {
                    sheet.SetText(row, column, value);
                    // The kind is set after the text, so the cell keeps the error's text, such as
                    // "#N/A", yet counts as an error.
                    sheet.CellRef(row, column).kind = CellKind::Error;
                } else {
                    sheet.SetNumber(row, column, value.toDouble());
                }
            }
            // Style 0 and numbers beyond the table set no format.
            if (style > 0 && style < int(xfs.size())) {
                if (formatOf[style] < 0)
                    formatOf[style] = workbook.AddFormat(xfs[style]);
                sheet.SetFormat(row, column, formatOf[style]);
            }
        } else if (tag == QLatin1String("col")) {
            const int first = a.value("min").toInt() - 1;
            const int last = a.value("max").toInt() - 1;
            if (first < 0 || last < first)
                refuse("šířky sloupců jsou mimo list");
            if (a.hasAttribute("width"))
                for (int c = first; c <= std::min(last, kMaxColumns - 1); ++c)
                    sheet.SetColumnWidth(c, a.value("width").toDouble());
        } else if (tag == QLatin1String("pageSetUpPr")) {
            sheet.Page().fitToWidth =
                a.value("fitToPage") == QLatin1String("1") || a.value("fitToPage") == QLatin1String("true");
        } else if (tag == QLatin1String("pageSetup")) {
            sheet.Page().landscape = a.value("orientation") == QLatin1String("landscape");
        } else if (tag == QLatin1String("mergeCell")) {
            const auto range = RangeOf(a.value("ref"));
            // RangeOf checks neither the limits nor the order of the corners, so both are checked
            // before the merge.
            if (!range || range->lastRow >= kMaxRows || range->lastColumn >= kMaxColumns ||
                range->lastRow < range->firstRow || range->lastColumn < range->firstColumn)
                refuse("sloučené buňky mají chybnou adresu");
            sheet.Merge(*range);
        } else if (tag == QLatin1String("rowBreaks")) {
            // Read in a loop of its own because column breaks use the same brk element, and those
            // must not become row breaks.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("rowBreaks")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("brk")) {
                    // No 1 is subtracted: the id is the row above the break, counted from 1, which
                    // equals the 0-based row that begins the new page. An id of 20 breaks after
                    // the twentieth row, and row 20 starts the page.
                    const int at = xml.attributes().value("id").toInt();
                    if (at <= 0 || at >= kMaxRows)
                        refuse("konec stránky leží mimo list");
                    sheet.AddPageBreak(at);
                }
            }
        }
    }
    if (xml.hasError())
        Fail(name, xml);
}

} // namespace

// The book part must exist; shared texts and styles may be absent. `file` is only borrowed while
// the call runs, and the workbook returned belongs to the caller.
std::unique_ptr<Workbook> ReadXlsx(const QByteArray& file, const QString& name)
{
    const Package package(file, name);
    QString bookPart = QStringLiteral("xl/workbook.xml");
    // The usual path stands unless a relationship of the package names another; where several
    // match, the one with the last id in the map's order wins.
    for (const auto& [id, target] : Relations(package, QStringLiteral("")))
        if (target.endsWith("workbook.xml", Qt::CaseInsensitive))
            bookPart = target;
    const auto relations = Relations(package, bookPart);
    QString stringsPart = Folder(bookPart) + "sharedStrings.xml";
    QString stylesPart = Folder(bookPart) + "styles.xml";
    for (const auto& [id, target] : relations) {
        if (target.endsWith("sharedStrings.xml", Qt::CaseInsensitive))
            stringsPart = target;
        if (target.endsWith("styles.xml", Qt::CaseInsensitive))
            stylesPart = target;
    }
    const std::vector<QString> strings = SharedStrings(package, stringsPart, name);
    const std::vector<CellFormat> xfs = Styles(package, stylesPart, name);

    auto workbook = std::make_unique<Workbook>();
    struct PendingName {
        QString name;
        QString reference;
        int scope;
    };
    // Held back until the sheets are made, since a reference or a scope can only be matched to a
    // sheet that exists.
    std::vector<PendingName> names;
    std::vector<std::pair<QString, QString>> sheets; // name, part
    {
        QXmlStreamReader xml(package.Required(bookPart));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("sheet")) {
                QString id;
                // Compared by local name, so any namespace prefix will do; "sheetId" is a
                // different name and does not match.
                for (const auto& attribute : a)
                    if (attribute.name() == QLatin1String("id"))
                        id = attribute.value().toString();
                const auto target = relations.find(id);
                sheets.emplace_back(a.value("name").toString(),
                                    target == relations.end() ? QString() : target->second);
            } else if (xml.name() == QLatin1String("definedName")) {
                const int scope = a.hasAttribute("localSheetId") ? a.value("localSheetId").toInt() : -1;
                const QString definedName = a.value("name").toString();
                names.push_back({definedName, xml.readElementText(), scope});
            }
        }
        if (xml.hasError())
            Fail(name, xml);
    }
    for (const auto& [sheetName, part] : sheets) {
        try {
            CheckSheetName(sheetName);
        } catch (const WorkbookError&) {
            throw WorkbookError("Sešit " + name + " má list s chybným jménem \"" + sheetName + "\".");
        }
        // A sheet whose relationship is not found is still added, empty, so that the scopes of
        // names, which count sheets by position, keep pointing at the right ones.
        Worksheet& sheet = workbook->AddSheet(sheetName);
        if (!part.isEmpty())
            ReadSheetPart(package.Required(part), name, strings, xfs, sheet);
    }
    if (workbook->SheetCount() == 0)
        throw WorkbookError("Sešit " + name + " nemá žádný list.");
    for (PendingName& pending : names) {
        DefinedName definedName;
        // Built-in names lose their six-character prefix: "_xlnm.Print_Area" becomes "Print_Area".
        definedName.name = pending.name.startsWith("_xlnm.") ? pending.name.mid(6) : pending.name;
        definedName.scope = pending.scope >= 0 && pending.scope < workbook->SheetCount() ? pending.scope : -1;
        // Sheet!$A$1 or 'Sheet name'!$A$1:$B$2
        const qsizetype bang = pending.reference.lastIndexOf('!');
        // The last "!" is taken because a quoted sheet name may contain one itself, while a cell
        // address cannot.
        if (bang > 0) {
            QString sheetName = pending.reference.left(bang);
            if (sheetName.startsWith('\'') && sheetName.endsWith('\''))
                sheetName = sheetName.mid(1, sheetName.size() - 2).replace("''", "'");
            const auto range = RangeOf(QStringView(pending.reference).mid(bang + 1));
            // A reference to an unknown sheet, to several areas or to something other than cells
            // leaves sheet at -1; the name itself is still added.
            if (Worksheet* sheet = workbook->SheetByName(sheetName);
                sheet && range && range->lastRow < kMaxRows && range->lastColumn < kMaxColumns) {
                definedName.sheet = workbook->SheetIndex(*sheet);
                definedName.range = *range;
            }
        }
        workbook->Names().push_back(definedName);
    }
    return workbook;
}

} // namespace kib
