// Writes the report templates of templates.txt: make_templates TABLE FOLDER.

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/workbook/workbook_files.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <functional>

namespace kib {
namespace {

// Any other word means thin, and so does no word at all: "bottom" alone draws a thin line.
BorderStyle BorderOf(const QString& word)
{
    if (word == "medium")
        return BorderStyle::Medium;
    if (word == "thick")
        return BorderStyle::Thick;
    return BorderStyle::Thin;
}

// Changes only what the words name and leaves the rest of the format as it was. Words are split at
// spaces, so a value, a number format included, cannot contain one: "bold size=12 border=medium".
void ApplyStyle(CellFormat& format, const QString& style)
{
    for (const QString& word : style.split(' ', Qt::SkipEmptyParts)) {
        const QString key = word.section('=', 0, 0);
        // Everything after the first equals sign is the value, further equals signs included. For
        // "top" its presence decides the meaning: "top" aligns the text, "top=thick" draws a
        // border.
        const QString value = word.section('=', 1);
        if (key == "bold")
            format.font.bold = true;
        else if (key == "italic")
            format.font.italic = true;
        else if (key == "size")
            format.font.size = value.toDouble();
        else if (key == "center")
            format.horizontal = HorizontalAlignment::Center;
        else if (key == "right")
            format.horizontal = HorizontalAlignment::Right;
        else if (key == "wrap")
            format.wrap = true;
        else if (key == "top")
            value.isEmpty() ? void(format.vertical = VerticalAlignment::Top)
                            : void(format.borders.top = BorderOf(value));
        else if (key == "middle")
            format.vertical = VerticalAlignment::Center;
        else if (key == "rotate")
            format.rotation = value.toInt();
        else if (key == "number")
            format.numberFormat = value;
        else if (key == "bottom")
            format.borders.bottom = BorderOf(value);
        else if (key == "border")
            format.borders = {BorderOf(value), BorderOf(value), BorderOf(value), BorderOf(value)};
        else
            throw Error("Neznámé slovo stylu: " + word);
    }
}

// Changes a copy of the cell's format and registers the result, because cells refer to formats by
// index and others may share the old one. Starting from the current format lets styles add up:
// "bold" and a later "border" give both.
void Style(Worksheet& sheet, int row, int column, const QString& style)
{
    CellFormat format = sheet.Owner().Formats()[sheet.FormatAt(row, column)];
    ApplyStyle(format, style);
    sheet.SetFormat(row, column, sheet.Owner().AddFormat(format));
}

// Reads the table line by line into one workbook at a time. A workbook is written when the next
// template line comes or the table ends, so after an error the templates finished earlier are
// already on disk.
void WriteTemplates(const QString& table, const QString& folder)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Nelze číst " + table);
    QDir().mkpath(folder);
    std::unique_ptr<Workbook> book;
    QString name;
    // A name with the extension .xltx is written as the zipped template, any other as NAME.xlt.
    const auto finish = [&] {
        if (!book)
            return;
        if (name.endsWith(".xltx", Qt::CaseInsensitive))
            WriteFileSafely(JoinPath(folder, name), WriteXlsx(*book, true));
        else
            WriteWorkbook(*book, JoinPath(folder, name + ".xlt"));
    };
    int sheetIndex = 0;
    // The lines of each template so far, for those that are made "like" it.
    QHash<QString, QStringList> blocks;
    int lineNumber = 0;
    // A named std::function, since the lambda calls itself for inherited lines.
    std::function<void(const QString&)> apply;
    apply = [&](const QString& text) {
        const QStringList fields = text.split('|');
        const QStringList words = fields[0].split(' ', Qt::SkipEmptyParts);
        // Word 0 is the kind of the line, so number(1) is its first argument. A missing or
        // unreadable number ends the run with the table and line in the message.
        const auto number = [&](int i) {
            bool ok = false;
            const int value = i < words.size() ? words[i].toInt(&ok) : 0;
            if (!ok)
                throw Error(QStringLiteral("%1:%2: chybí číslo").arg(table).arg(lineNumber));
            return value;
        };
        const QString kind = words.value(0);
        if (kind == "template") {
            // Must come before the name changes, as it saves the previous workbook under the old
            // one.
            finish();
            name = words.value(1);
            book = std::make_unique<Workbook>();
            book->AddSheet("List1");
            sheetIndex = 0;
            if (words.value(2) == "like") {
                if (!blocks.contains(words.value(3)))
                    throw Error(QStringLiteral("%1:%2: neznámá šablona %3").arg(table).arg(lineNumber).arg(words.value(3)));
                blocks[name] = blocks.value(words.value(3));
                // The loop runs over a copy of the list, because apply appends to blocks[name] as
                // it goes. An error in an inherited line is told with the number of the "like"
                // line.
                for (const QString& inherited : blocks.value(name))
                    apply(inherited);
            }
            return;
        }
        // Template lines have returned by now and are not recorded; replaying one would start
        // another workbook.
        blocks[name].append(text);
        if (!book)
            throw Error(QStringLiteral("%1:%2: řádek před první šablonou").arg(table).arg(lineNumber));
        if (kind == "sheet") {
            // Taken from the whole field instead of the words, so that a sheet name may contain
            // spaces. The 5 is the length of "sheet".
            const QString sheetName = fields[0].trimmed().mid(5).trimmed();
            // A known sheet is selected again instead of added, so a template can go back to List1
            // or to an inherited sheet.
            Worksheet* existing = book->SheetByName(sheetName);
            sheetIndex = book->SheetIndex(existing ? *existing : book->AddSheet(sheetName));
            return;
        }
        // The lines go to the sheet selected last. They count rows and columns from 1, the
        // worksheet from 0.
        Worksheet& sheet = book->Sheet(sheetIndex);
        if (kind == "width") {
            sheet.SetColumnWidth(number(1) - 1, words.value(2).toDouble());
        } else if (kind == "height") {
            sheet.SetRowHeight(number(1) - 1, words.value(2).toDouble());
        } else if (kind == "cell") {
            // "cell 2 3|Total|bold" writes to row index 1, column index 2. With an empty text the
            // cell keeps what it has and only its style changes.
            const int row = number(1) - 1, column = number(2) - 1;
            const QString value = fields.value(1).trimmed();
            if (!value.isEmpty())
                sheet.SetText(row, column, value);
            Style(sheet, row, column, fields.value(2));
        } else if (kind == "format") {
            // Both ends are included: "format 4 1 3|border" styles column indexes 0 to 2 of row
            // index 3. There is no text field, so the style is field 1 here.
            for (int column = number(2); column <= number(3); ++column)
                Style(sheet, number(1) - 1, column - 1, fields.value(1));
        } else if (kind == "page") {
            for (const QString& word : words.mid(1)) {
                if (word == "landscape")
                    sheet.Page().landscape = true;
                else if (word == "fitwidth")
                    sheet.Page().fitToWidth = true;
                else
                    throw Error(
                        QStringLiteral("%1:%2: neznámé nastavení stránky").arg(table).arg(lineNumber));
            }
        } else if (kind == "merge") {
            sheet.Merge({number(1) - 1, number(2) - 1, number(3) - 1, number(4) - 1});
        } else if (kind == "name") {
            // The named range is a single cell, given as both corners: "name Sum 5 2" gives 4, 1,
            // 4, 1 on the current sheet.
            book->Names().push_back(
                {words.value(1), sheetIndex, {number(2) - 1, number(3) - 1, number(2) - 1, number(3) - 1}});
        } else {
            throw Error(QStringLiteral("%1:%2: neznámý řádek").arg(table).arg(lineNumber));
        }
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        ++lineNumber;
        // Trimming also removes the carriage return of a CR LF line.
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith('#'))
            apply(text);
    }
    // No template line follows the last workbook, so it is written here.
    finish();
}

} // namespace
} // namespace kib

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_templates TABLE FOLDER\n");
        return 2;
    }
    try {
        kib::WriteTemplates(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const kib::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
