/*
 * Translates a tablet's configuration file into a TabletConfig and uses that configuration to
 * decode single words into reports. Parsing yields either the configuration or a message for the
 * user, and it settles whether words are text, laid out by a template of letters, or binary,
 * described by byte numbers and masks. The decoders keep no state and return nothing for a word
 * that does not fit. Columns and byte numbers are 1-based throughout, and in the binary
 * description a byte number of 0 means the item is absent.
 */
#include "app/capture/tablet/tablet_format.h"

#include <QRegularExpression>

#include <bit>
#include <cmath>

namespace kib {

namespace {

constexpr int MaxLine = 253;

/// The first character is skipped; the value runs to the next apostrophe or the end of the line.
QString Quoted(const QString& line)
{
    const QString rest = line.mid(1);
    const qsizetype end = rest.indexOf('\'');
    return end < 0 ? rest : rest.left(end);
}

/// The first integer on the line, 0 when there is none.
int FirstInteger(const QString& line)
{
    // Text around the number is ignored, so "9600 Bd" gives 9600. A number too large for an int
    // gives 0 as well.
    static const QRegularExpression number("[-+]?\\d+");
    const auto match = number.match(line);
    return match.hasMatch() ? match.captured().toInt() : 0;
}

/// Reads the binary format line one character at a time; past its end a character is none.
class FormatReader {
public:
    explicit FormatReader(QString line) : line_(std::move(line)) {}
    QChar Next() { return at_ < line_.size() ? line_[at_++] : QChar(); }
    QChar Peek() const { return at_ < line_.size() ? line_[at_] : QChar(); }
    // Reads a field of fixed width, so "064" read as three digits is 64. The first character that
    // is no digit, or the end of the line, gives -1; that character is used up, but the rest of
    // the field is not.
    int Digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = Next();
            if (!c.isDigit())
                return -1;
            value = value * 10 + c.digitValue();
        }
        return value;
    }
    QString RestToApostrophe()
    {
        const QString rest = line_.mid(at_);
        const qsizetype end = rest.indexOf('\'');
        return end < 0 ? rest : rest.left(end);
    }

private:
    QString line_;
    qsizetype at_ = 0;
};

// Turns the -1 of an unreadable field into 0 and caps large values, so 999 becomes 255 instead of
// wrapping round.
quint8 Byte(int value)
{
    return value < 0 ? 0 : quint8(std::min(value, 255));
}

// Reads the sections strictly in the order P, T, S, F, Z. For example, "B064P000T1007S2426" sets
// marking bit 64, takes the button from byte 1 with mask 7, and puts X at byte 2 and Y at byte 4,
// each of 2 bytes with 6 bits a byte.
void ParseBinaryFormat(const QString& line, TabletConfig& config)
{
    FormatReader reader(line);
    reader.Next(); // B
    const int bit = reader.Digits(3);
    // A mask of 0 would match no byte, and Collect would never start a word, so 0 and an
    // unreadable field both become 64.
    config.OdlisovaciBit = bit <= 0 ? 64 : Byte(bit);
    // Uses up one character whether or not it matches, so a section left out still needs a
    // placeholder character for the later ones to line up.
    const auto section = [&](char letter) { return reader.Next().toUpper() == QChar(letter); };
    if (section('P'))
        config.ProximityBit = Byte(reader.Digits(3));
    if (section('T')) {
        config.FiltrTlacitek.CBytu = Byte(reader.Digits(1));
        config.FiltrTlacitek.Filtr = Byte(reader.Digits(3));
    }
    TBinarniSouradnice& s = config.BinarniSouradnice;
    if (section('S')) {
        s.PrvniX = Byte(reader.Digits(1));
        s.PrvniY = Byte(reader.Digits(1));
        s.PocetBytuSour = Byte(reader.Digits(1));
        s.PocetBituSour = Byte(reader.Digits(1));
        // The A is optional and is consumed only when present; otherwise the character is left for
        // the next section.
        if (reader.Peek().toUpper() == 'A') {
            reader.Next();
            s.NizsiPakVyssi = true;
        }
    }
    if (section('F')) {
        s.Filtr1BytuSouradnice = Byte(reader.Digits(3));
        s.FiltrPBytuSouradnice = Byte(reader.Digits(3));
    }
    if (section('Z')) {
        s.ZnamenkoX.CBytu = Byte(reader.Digits(1));
        s.ZnamenkoX.Filtr = Byte(reader.Digits(3));
        s.ZnamenkoY.CBytu = Byte(reader.Digits(1));
        s.ZnamenkoY.Filtr = Byte(reader.Digits(3));
        s.Zaporne1 = reader.Peek().toUpper() == 'A';
        if (s.Zaporne1)
            reader.Next();
    }
    config.FormatStr = reader.RestToApostrophe();
    config.DelkaVystupnihoRetezce = 10;
}

/// The run of the letter: its first position, 1-based, and the position after it.
std::optional<std::pair<int, int>> Run(const QString& text, QChar letter)
{
    const qsizetype first = text.indexOf(letter, 0, Qt::CaseInsensitive);
    if (first < 0)
        return std::nullopt;
    qsizetype end = first;
    while (end < text.size() && text[end].toUpper() == letter.toUpper())
        ++end;
    return std::pair{int(first) + 1, int(end) + 1};
}

} // namespace

// Expands "!" to code 27, "\" to code 13 and "#" with three decimal digits to that code, so
// "!A#066" becomes code 27, A, B. A "#" without its three digits empties the whole result, not
// just that place.
QString DecodeTabletString(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '!') {
            result += QChar(27);
        } else if (c == '\\') {
            result += QChar(13);
        } else if (c == '#') {
            const QString digits = text.mid(i + 1, 3);
            if (digits.size() != 3 || !std::ranges::all_of(digits, [](QChar d) { return d.isDigit(); }))
                return {};
            result += QChar(digits.toInt());
            i += 3;
        } else {
            result += c;
        }
    }
    return result;
}

std::variant<TabletConfig, QString> ParseTabletConfig(const QStringList& fileLines)
{
    QStringList lines;
    for (const QString& line : fileLines)
        lines << line.left(MaxLine);
    // The eight lines are found by position: port, rate, parity, data bits, stop bits, start-up
    // string, format and prompt. This check makes the fixed indexes below valid.
    if (lines.size() < 8)
        return QString("Konfigurační soubor tabletu má méně než osm řádků.");
    TabletConfig config;
    config.KanalStr = Quoted(lines[0]);
    config.BaudRate = FirstInteger(lines[1]);
    const QString parity = Quoted(lines[2]);
    if (!parity.isEmpty() && (parity[0].toUpper() == 'E' || parity[0].toUpper() == 'O'))
        config.Parity = parity[0].toUpper();
    config.DataBits = FirstInteger(lines[3]);
    config.StopBits = FirstInteger(lines[4]);
    config.InitStr = DecodeTabletString(Quoted(lines[5]));
    const QString format = lines[6];
    // The binary format is written without an apostrophe. A text template begins with one, which
    // Quoted skips, so its own first letter cannot be mistaken for this B.
    if (!format.isEmpty() && format[0].toUpper() == 'B') {
        config.BinarniFormat = true;
        ParseBinaryFormat(format, config);
        if (config.FiltrTlacitek.CBytu != 0 && config.FiltrTlacitek.Filtr == 0)
            return QString("Formát tabletu má tlačítko bez masky.");
        const TBinarniSouradnice& s = config.BinarniSouradnice;
        // DecodeBinaryWord touches the first and last byte of a coordinate, so it needs at least
        // one. With PrvniX at 0 there are no coordinates and the other values do not matter.
        if (s.PrvniX != 0 && (s.PrvniY == 0 || s.PocetBytuSour == 0 || s.PocetBituSour > 8))
            return QString("Formát tabletu má neúplné souřadnice.");
    } else {
        config.FormatStr = Quoted(format);
        const auto x = Run(config.FormatStr, 'X');
        const auto y = Run(config.FormatStr, 'Y');
        const auto b = Run(config.FormatStr, 'B');
        if (!x || !y || !b)
            return QString("Šablona tabletu \"%1\" nemá pole X, Y a B.").arg(config.FormatStr);
        std::tie(config.Xprvni, config.Xza) = *x;
        std::tie(config.Yprvni, config.Yza) = *y;
        std::tie(config.Bprvni, config.Bza) = *b;
        config.JednoZnakoveTlacitko = config.Bza - config.Bprvni == 1;
        config.DelkaVystupnihoRetezce = int(config.FormatStr.size());
    }
    config.PromptStr = DecodeTabletString(Quoted(lines[7]));
    // Button lines end at the first empty line or empty quoted text, and no more are added once
    // the list holds six.
    for (qsizetype i = 8; i < lines.size() && config.Buttons.size() < 6; ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            break;
        const QString character = Quoted(line);
        if (character.isEmpty())
            break;
        // The search starts behind the opening apostrophe, the text and the closing apostrophe. In
        // "'1' 'Left'" it starts at index 3, finds the apostrophe at 4 and yields the label Left.
        const qsizetype labelStart = line.indexOf('\'', 1 + character.size() + 1);
        config.Buttons.push_back({character[0], labelStart < 0 ? QString() : Quoted(line.mid(labelStart))});
    }
    return config;
}

std::optional<TabletReport> DecodeTextWord(const TabletConfig& config, const QByteArray& word)
{
    // The columns come from a template of exactly this length, so the check also keeps the direct
    // index of the button column within the word.
    if (word.size() != config.DelkaVystupnihoRetezce)
        return std::nullopt;
    const auto field = [&](int first, int after) { return word.mid(first - 1, after - first).trimmed(); };
    bool xOk = false;
    bool yOk = false;
    TabletReport report;
    report.X = field(config.Xprvni, config.Xza).toDouble(&xOk);
    report.Y = field(config.Yprvni, config.Yza).toDouble(&yOk);
    if (!xOk || !yOk || !std::isfinite(report.X) || !std::isfinite(report.Y))
        return std::nullopt;
    if (config.JednoZnakoveTlacitko) {
        const char c = word[config.Bprvni - 1];
        report.Button = c >= '0' && c <= '9' ? c - '0' : 0;
    } else {
        bool ok = false;
        report.Button = field(config.Bprvni, config.Bza).toInt(&ok);
        if (!ok)
            report.Button = 0;
    }
    return report;
}

std::optional<TabletReport> DecodeBinaryWord(const TabletConfig& config, const QByteArray& word)
{
    // Looks up a byte by its 1-based number; a word too short to hold it is rejected as a whole by
    // the callers.
    const auto byte = [&](int number) -> std::optional<quint8> {
        if (number < 1 || number > word.size())
            return std::nullopt;
        return quint8(word[number - 1]);
    };
    TabletReport report;
    if (const TFiltrByte& b = config.FiltrTlacitek; b.CBytu != 0) {
        const auto value = byte(b.CBytu);
        if (!value || b.Filtr == 0)
            return std::nullopt;
        // Shifts the masked bits down to start at 0: with mask 0x1C, the byte 0x48 leaves 0x08,
        // and two places down gives button 2.
        report.Button = (*value & b.Filtr) >> std::countr_zero(unsigned(b.Filtr));
    }
    const TBinarniSouradnice& s = config.BinarniSouradnice;
    if (s.PrvniX == 0)
        return report;
    const auto negative = [&](const TFiltrByte& sign) -> std::optional<bool> {
        bool set = false;
        if (sign.CBytu != 0) {
            const auto value = byte(sign.CBytu);
            if (!value)
                return std::nullopt;
            set = (*value & sign.Filtr) != 0;
        }
        // With Zaporne1 a set sign bit means negative; without it a clear bit does.
        return s.Zaporne1 ? set : !set;
    };
    const auto coordinate = [&](int first) -> std::optional<double> {
        QByteArray bytes;
        for (int i = 0; i < s.PocetBytuSour; ++i) {
            const auto value = byte(first + i);
            if (!value)
                return std::nullopt;
            bytes += char(*value);
        }
        // The masks belong to the first and last byte in order of arrival, so they are applied
        // before the byte order is considered. A mask of 0 leaves its byte unchanged, and a
        // coordinate of one byte gets both.
        if (s.Filtr1BytuSouradnice != 0)
            bytes[0] = char(quint8(bytes[0]) & s.Filtr1BytuSouradnice);
        if (s.FiltrPBytuSouradnice != 0)
            bytes[bytes.size() - 1] = char(quint8(bytes.back()) & s.FiltrPBytuSouradnice);
        qint64 value = 0;
        for (int i = 0; i < bytes.size(); ++i) {
            const quint8 b = quint8(bytes[s.NizsiPakVyssi ? bytes.size() - 1 - i : i]);
            // Each byte adds PocetBituSour bits, highest first: with 6 bits, the bytes 2 and 5
            // give 2 * 64 + 5 = 133. With NizsiPakVyssi the same value arrives as 5, 2.
            value = (value << s.PocetBituSour) + b;
        }
        return double(value);
    };
    const auto negX = negative(s.ZnamenkoX);
    const auto negY = negative(s.ZnamenkoY);
    const auto x = coordinate(s.PrvniX);
    const auto y = coordinate(s.PrvniY);
    if (!negX || !negY || !x || !y)
        return std::nullopt;
    report.X = *negX ? -*x : *x;
    report.Y = *negY ? -*y : *y;
    return report;
}

} // namespace kib
