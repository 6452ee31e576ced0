#include "app/exchange/plan/plan_writer.h"

#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

// The two modes that copy a file line by line, recognising elements by the text of a line: the inventory
// blocks of an inventory file, and the line objects inserted into a finished exchange file.

namespace kib {

namespace {

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a step: a byte beyond ASCII has its top bit set.
    constexpr quint64 kTopBits = 0x8080808080808080ULL;
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        seen |= word;
    }
    for (; i < bytes.size(); ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & kTopBits) == 0;
}

qsizetype IndexOf(QStringView text, char16_t letter)
{
    return text.indexOf(letter);
}

qsizetype IndexOf(QLatin1StringView bytes, char16_t letter)
{
    const auto found = std::string_view(bytes.data(), bytes.size()).find(char(letter));
    return found == std::string_view::npos ? -1 : qsizetype(found);
}

bool Contains(QStringView text, QLatin1StringView mark)
{
    return text.contains(mark);
}

bool Contains(QLatin1StringView bytes, QLatin1StringView mark)
{
    return std::string_view(bytes.data(), bytes.size()).find(std::string_view(mark.data(), mark.size())) !=
           std::string_view::npos;
}

/// 1 for the start of an inventory block, 2 for its end, 4 for the line objects; else 0. `View` is text or the
/// bytes of text, since everything looked for is ASCII.
template <class View>
int KindOfLine(View line, bool inventory)
{
    const qsizetype open = IndexOf(line, u'<');
    if (open < 0)
        return 0;
    const View rest = line.mid(open + 1);
    const auto at = [&rest](qsizetype i) { return QChar(rest[i]).unicode(); };
    if (inventory) {
        if (rest.size() > 1 && at(0) == u'/' && (at(1) == u'H' || at(1) == u'I'))
            return Contains(line, QLatin1StringView("</HOS>")) || Contains(line, QLatin1StringView("</IK>")) ? 2 : 0;
        if (!rest.isEmpty() && (at(0) == u'H' || at(0) == u'I'))
            return Contains(line, QLatin1StringView("<HOS ")) || Contains(line, QLatin1StringView("<IK ")) ? 1 : 0;
        return 0;
    }
    return rest.startsWith(QLatin1StringView("KLO")) ? 4 : 0;
}

/// The name of the first start tag on the line, or nothing: declarations, comments and end tags are passed over.
QByteArray FirstStartTag(QByteArrayView line)
{
    for (qsizetype open = line.indexOf('<'); open >= 0 && open + 1 < line.size();
         open = line.indexOf('<', open + 1)) {
        const char first = line[open + 1];
        if (!std::isalpha(static_cast<unsigned char>(first)) && first != '_')
            continue;
        qsizetype end = open + 1;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '>' &&
               line[end] != '/')
            ++end;
        return line.sliced(open + 1, end - open - 1).toByteArray();
    }
    return {};
}

/// Whether the file's last bytes but white space are the text.
bool EndsWith(QIODevice& file, QByteArrayView text)
{
    constexpr qint64 kTail = 4096;
    if (!file.seek(std::max<qint64>(0, file.size() - std::max<qint64>(kTail, text.size()))))
        return false;
    return QByteArrayView(file.readAll()).trimmed().endsWith(text);
}

} // namespace

int TExportLHCtoXML::GetElementAndID(const QString& line, QString& IDS, int& IDI) const
{
    IDS.clear();
    IDI = 0;
    return KindOfLine(QStringView(line), FSPI);
}

void TExportLHCtoXML::InsertSPI()
{
    const QString path = paths_.value("SPIXML");
    QFile file;
    if (!OpenForReading(file, path)) {
        ReportIncomplete("SPI XML " + path + " neexistuje");
        return Abandon();
    }
    // A file that an editor saved in UTF-16 is read as the same text in UTF-8.
    QBuffer converted;
    QIODevice& device = Utf16AsUtf8(file, converted);
    SetProgress(0);
    SetMaxProgress(int(device.size() / 1024));
    SetProgressText("Insert SPI XML...");
    LineReader lines(device);
    bool first = true;
    bool inBlock = false;
    // The end tag of the file's root element: a file that does not end with it has been cut, and its blocks
    // would go in only in part, or with one left open.
    QByteArray closing;
    for (QByteArrayView bytes; lines.Next(bytes); first = false) {
        if (first && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        if (closing.isEmpty()) {
            if (const QByteArray root = FirstStartTag(bytes); !root.isEmpty())
                closing = "</" + root + ">";
        }
        // Most lines are plain ASCII, which every encoding writes as it stands.
        const bool ascii = IsAscii(bytes);
        QString line;
        if (!ascii) {
            // Letters of another encoding would come out garbled, and so would a letter cut by a line end: the
            // file is refused whole. Bytes beyond ASCII before any element are no XML at all.
            if (FirstInvalidUtf8(bytes) >= 0) {
                const char* why = closing.isEmpty() ? " není soubor XML" : " není v kódování UTF-8";
                ReportIncomplete("SPI XML " + path + why);
                return Abandon();
            }
            line = QString::fromUtf8(bytes);
        }
        SetProgress(int(lines.Position() / 1024));
        // The marks looked for are ASCII, which UTF-8 bytes hold only as themselves.
        const int kind = KindOfLine(QLatin1StringView(bytes), true);
        if (!inBlock && kind != 1)
            continue;
        if (ascii)
            WriteAsciiLnToXML(bytes);
        else
            WriteLnToXML(line);
        inBlock = !(inBlock && kind == 2);
    }
    if (closing.isEmpty()) {
        ReportIncomplete("SPI XML " + path + " není soubor XML");
        return Abandon();
    }
    if (inBlock || !EndsWith(device, closing)) {
        ReportIncomplete("SPI XML " + path + " končí předčasně");
        return Abandon();
    }
}

void TExportLHCtoXML::DoInsertKLO()
{
    const QString source = paths_.value("SourceFileName");
    const QString schema = ChangeFileExt(source, ".dtd");
    if (!FileExists(source)) {
        FError = 1;
        return ShowMessage("Zdroj " + source + "neexistuje!");
    }
    if (!FileExists(schema)) {
        FError = 1;
        return ShowMessage("DTD " + schema + "neexistuje!");
    }
    if (!SourceIsWhole(source, "DATAISLH"))
        return;
    SourceLines file;
    if (!file.Open(source)) {
        FError = 1;
        return ShowMessage("Zdroj " + source + "neexistuje!");
    }
    GetDTD()->LoadFromFile(schema);
    // The copy keeps the source's encoding.
    const ScopedValue encoding(codePage_, file.Encoding());
    try {
        TXMLSaver::Start();
        const ProgressScope progress(*this, "KLO do XML", int(file.Size() / 1024));
        SetProgressText("hledání KLO");
        QString IDS;
        int IDI = 0;
        bool inserted = false;
        for (QString line; file.Next(line);) {
            SetProgress(int(file.Position() / 1024));
            if (!inserted && GetElementAndID(line, IDS, IDI) == 4) {
                SetProgressText("Ukládání KLO");
                FLevel = 2;
                SaveLayers("KLO", FKLONames, &Self::SaveLineEntity);
                SetProgressText("Kartografie...");
                inserted = true;
            }
            WriteLnToXML(line);
            if (!inserted && FError > 0) {
                Abandon();
                return ShowMessage("Osudná chyba! Element DTD nebo co!");
            }
        }
        // Only beside an output that was written: a copy that fails leaves no schema of a file that is not
        // there.
        FinishWithSchema(ChangeFileExt(FFileName, ".dtd"));
    } catch (...) {
        Abandon();
        FError = 1;
        throw;
    }
}

} // namespace kib
