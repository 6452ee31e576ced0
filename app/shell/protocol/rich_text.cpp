#include "app/shell/protocol/rich_text.h"

#include "platform/core/code_page.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kib {

namespace {

QString Escaped(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == '\\' || c == '{' || c == '}')
            escaped += '\\';
        if (c.unicode() < 0x80)
            escaped += c;
        else
            escaped += QString("\\u%1?").arg(qint16(c.unicode()));
    }
    return escaped;
}

class RichTextReader {
public:
    explicit RichTextReader(QTextDocument& document) : cursor_(&document) {}

    // Line breaks match no alternative and are passed over. The one space after a control word
    // belongs to the word, so "\cf1 a" gives just "a".
    void Read(const QString& content)
    {
        // A control word with its number, a byte in hexadecimal, a control symbol, or any character.
        static const QRegularExpression token(
            R"(\\([a-zA-Z]+)(-?\d+)? ?|\\'([0-9a-fA-F]{2})|\\(.)|([^\r\n]))");
        cursor_.beginEditBlock();
        for (const QRegularExpressionMatch& match : token.globalMatch(content)) {
            if (match.hasCaptured(1))
                ControlWord(match.captured(1), match.captured(2).toInt());
            else if (match.hasCaptured(3))
                Put(DecodeChar(match.captured(3).toInt(nullptr, 16), CodePage::Windows1250));
            else if (match.hasCaptured(4))
                ControlSymbol(match.captured(4).front());
            else
                Character(match.captured(5).front());
        }
        cursor_.endEditBlock();
    }

private:
    enum class Destination { Text, ColorTable, Ignored };

    struct Group {
        Destination destination = Destination::Text;
        QTextCharFormat format;
        /// How many characters stand in for each Unicode one, for readers that lack Unicode.
        int standIns = 1;
    };

    void ControlWord(const QString& word, int number)
    {
        static const QStringList ignoredGroups = {"fonttbl", "stylesheet", "info",
                                                  "pict",    "header",     "footer"};
        Group& group = groups_.back();
        if (ignoredGroups.contains(word)) {
            group.destination = Destination::Ignored;
        } else if (word == "colortbl") {
            group.destination = Destination::ColorTable;
        } else if (const auto part = QStringList{"red", "green", "blue"}.indexOf(word); part >= 0) {
            // Each part fills its own byte, so 255, 128 and 0 combine to 0xFF8000.
            nextColor_ = nextColor_.value_or(0) | QRgb(number & 0xFF) << (16 - 8 * part);
        } else if (word == "cf") {
            // An index outside the table gives an empty format, which sets no colour.
            group.format = colorFormats_.value(number);
        } else if (word == "par" || word == "line" || word == "tab") {
            Put(word == "tab" ? '\t' : '\n');
        } else if (word == "uc") {
            group.standIns = number;
        } else if (word == "u") {
            toSkip_ = 0;
            Put(char16_t(number));
            toSkip_ = group.standIns;
        }
    }

    void ControlSymbol(QChar symbol)
    {
        if (symbol == '*')
            groups_.back().destination = Destination::Ignored;
        else if (symbol != '-')
            Put(symbol == '~' ? ' ' : symbol);
    }

    void Character(QChar c)
    {
        if (c == '{')
            groups_.push_back(Group(groups_.back()));
        else if (c != '}')
            Put(c);
        else if (groups_.size() > 1)
            groups_.pop_back();
    }

    void Put(QChar c)
    {
        const Group& group = groups_.back();
        if (toSkip_ > 0) {
            // With only the base group left, the text lies outside the outermost braces and is
            // dropped.
            --toSkip_;
        } else if (group.destination == Destination::Text && groups_.size() > 1) {
            cursor_.insertText(c, group.format);
        } else if (group.destination == Destination::ColorTable && c == ';') {
            // A semicolon with no colour before it still takes an index: in
            // {\colortbl;\red255\green0\blue0;} entry 0 sets no colour and entry 1 is red.
            colorFormats_.emplace_back();
            if (const auto color = std::exchange(nextColor_, std::nullopt))
                colorFormats_.back().setForeground(QColor(*color));
        }
    }

    QTextCursor cursor_;
    // One base group, which Character never pops, so back() is always valid.
    std::vector<Group> groups_{1};
    QList<QTextCharFormat> colorFormats_;
    std::optional<QRgb> nextColor_;
    int toSkip_ = 0;
};

} // namespace

bool IsRichText(QByteArrayView content)
{
    return content.startsWith("{\\rtf");
}

QByteArray WriteRichText(const QTextDocument& document)
{
    QList<QColor> colors;
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString paragraph;
        for (const QTextLayout::FormatRange& run : block.textFormats()) {
            const QColor color = run.format.foreground().color();
            if (!colors.contains(color))
                colors << color;
            // Index 0 is the empty first entry of the table, so the first colour found is \cf1.
            paragraph += QString("\\cf%1 ").arg(colors.indexOf(color) + 1) +
                         Escaped(block.text().mid(run.start, run.length));
        }
        paragraphs << paragraph;
    }

    QString header = R"({\rtf1\ansi\ansicpg1250\uc1{\fonttbl{\f0 )" +
                     Escaped(document.defaultFont().family()) + R"(;}}{\colortbl;)";
    for (const QColor& color : colors)
        header += QString(R"(\red%1\green%2\blue%3;)").arg(color.red()).arg(color.green()).arg(color.blue());
    // \par stands between paragraphs and not after the last, so reading back adds no empty one.
    // Latin-1 loses nothing here, as Escaped leaves only ASCII.
    return (header + "}\r\n" + paragraphs.join("\\par\r\n") + '}').toLatin1();
}

void ReadRichText(const QByteArray& content, QTextDocument& document)
{
    document.clear();
    RichTextReader(document).Read(FromWindows1250(content));
}

} // namespace kib
