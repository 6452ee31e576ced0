#include "platform/core/ini_file.h"

#include "platform/core/code_page.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kib {

namespace {

std::optional<QStringView> SectionName(QStringView line)
{
    line = line.trimmed();
    if (!line.startsWith(u'['))
        return std::nullopt;
    const qsizetype closing = line.lastIndexOf(u']');
    return line.mid(1, closing < 0 ? -1 : closing - 1).trimmed();
}

bool IsQuoted(QStringView text)
{
    return text.size() >= 2 && text.front() == text.back() && (text.front() == u'"' || text.front() == u'\'');
}

/// A key that would not read back as itself stands in double quotes, with a quote inside it doubled.
struct Entry {
    QStringView key;
    QStringView value;
    bool quotedKey = false;

    QString Key() const
    {
        return quotedKey ? key.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""))
                         : key.toString();
    }
};

QStringView Value(QStringView text)
{
    text = text.trimmed();
    return IsQuoted(text) ? text.sliced(1).chopped(1) : text;
}

/// The key in quotes at the start of a line, when the quotes close and an equals sign follows them.
std::optional<Entry> QuotedKeyEntry(QStringView line)
{
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] != u'"')
            continue;
        if (i + 1 < line.size() && line[i + 1] == u'"') {
            ++i;
            continue;
        }
        const QStringView rest = line.sliced(i + 1).trimmed();
        if (!rest.startsWith(u'='))
            return std::nullopt;
        return Entry{line.sliced(1, i - 1), Value(rest.sliced(1)), true};
    }
    return std::nullopt;
}

std::optional<Entry> ParseEntry(QStringView line)
{
    line = line.trimmed();
    if (line.startsWith(u'"')) {
        if (auto entry = QuotedKeyEntry(line))
            return entry;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.startsWith(u';'))
        return std::nullopt;
    return Entry{line.first(equals).trimmed(), Value(line.sliced(equals + 1))};
}

QString OnOneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

/// A value that begins or ends with a blank, or stands in quotes, is written in quotes, which reading takes
/// away, so that it reads back as it was.
QString StoredValue(const QString& value)
{
    const QString text = OnOneLine(value);
    return text != QStringView(text).trimmed() || IsQuoted(text) ? u'"' + text + u'"' : text;
}

/// The file's turn for one program, held while it is read, changed and written, so that two programs that change
/// it at once (two windows that end together, each writing its settings) take turns and neither loses its
/// change. It is a lock of the file as it stands, which other computers see through a shared folder: a program
/// that waited finds the file replaced by the other's write, and waits for the new one's turn. A file that cannot
/// be locked (a link, a folder that refuses writing, a disk without locks, a holder that does not let go in a few
/// seconds) is written without its turn, as before.
class FileTurn {
public:
    explicit FileTurn(const QString& path)
    {
        const QByteArray native = QFile::encodeName(ResolvePath(path));
        constexpr int kAttempts = 500;
        constexpr unsigned long kAgainMs = 10;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (handle_ < 0)
                Open(native);
            struct stat held {};
            if (handle_ < 0 || fstat(handle_, &held) != 0 || !S_ISREG(held.st_mode)) {
                Drop();
                return;
            }
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (fcntl(handle_, F_OFD_SETLK, &whole) != 0) {
                if (errno != EAGAIN && errno != EACCES) {
                    Drop();
                    return;
                }
                QThread::msleep(kAgainMs);
                continue;
            }
            struct stat now {};
            if (stat(native.constData(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev)
                return;
            Drop(); // Replaced while we waited.
        }
        Drop();
    }
    ~FileTurn() { Drop(); }
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    /// After a failed write: a file that only the turn created goes again.
    void WriteFailed() const
    {
        struct stat held {};
        struct stat named {};
        if (created_ && handle_ >= 0 && fstat(handle_, &held) == 0 && held.st_size == 0 &&
            stat(native_.constData(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            (void)unlink(native_.constData());
    }

private:
    /// A file that is not there is created, for there to be something to take turns at.
    void Open(const QByteArray& native)
    {
        native_ = native;
        constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        handle_ = open(native.constData(), kFlags);
        created_ = handle_ < 0 && errno == ENOENT &&
                   (handle_ = open(native.constData(), kFlags | O_CREAT | O_EXCL, 0666)) >= 0;
    }

    void Drop()
    {
        if (handle_ >= 0)
            close(handle_);
        handle_ = -1;
    }

    QByteArray native_;
    int handle_ = -1;
    bool created_ = false;
};

void WriteInTurn(const FileTurn& turn, const QString& path, const QStringList& lines, TextEncoding encoding)
{
    try {
        WriteLines(path, lines, EncodingThatHolds(JoinLines(lines), encoding));
    } catch (const FileError&) {
        turn.WriteFailed();
        throw;
    }
}

/// A key that holds an equals sign, begins with a comment's semicolon, a section's bracket or a quote, or
/// begins or ends with a blank is written in quotes, so that it reads back as itself and as no other key,
/// comment or section.
QString StoredKey(const QString& text)
{
    const bool plain = !text.contains(u'=') && !text.startsWith(u';') && !text.startsWith(u'[') &&
                       !text.startsWith(u'"') && text == QStringView(text).trimmed();
    return plain ? text : u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

IniFile::IniFile(QString path, Saving saving) : path_(std::move(path)), saving_(saving)
{
    Reload();
}

void IniFile::Reload()
{
    edits_.clear();
    ReadFromDisk();
}

void IniFile::ReadFromDisk()
{
    lines_ = FileExists(path_) ? ReadLines(path_, &encoding_) : QStringList();
}

void IniFile::Save()
{
    const FileTurn turn(path_);
    // Another program may have written the file since it was read: its changes stay, and ours are made again
    // over them.
    if (!edits_.empty()) {
        ReadFromDisk();
        for (const auto& edit : edits_)
            edit(*this);
        edits_.clear();
    }
    WriteInTurn(turn, path_, lines_, encoding_);
}

void IniFile::Change(const std::function<void(IniFile&)>& edit)
{
    if (saving_ == Saving::OnRequest) {
        edit(*this);
        edits_.push_back(edit);
        return;
    }
    // A change that changes nothing writes nothing, and creates no file.
    ReadFromDisk();
    const QStringList before = lines_;
    edit(*this);
    if (lines_ == before)
        return;
    const FileTurn turn(path_);
    ReadFromDisk();
    edit(*this);
    WriteInTurn(turn, path_, lines_, encoding_);
}

std::optional<IniFile::LineRange> IniFile::FindSection(const QString& section) const
{
    const QStringView wanted = QStringView(section).trimmed();
    const auto header = std::ranges::find_if(lines_, [wanted](const QString& line) {
        const auto name = SectionName(line);
        return name && SameText(*name, wanted);
    });
    if (header == lines_.end())
        return std::nullopt;
    const auto end = std::find_if(header + 1, lines_.end(),
                                  [](const QString& line) { return SectionName(line).has_value(); });
    return LineRange{header - lines_.begin(), end - lines_.begin()};
}

/// A key read as it stands comes first. For reading and deleting, a plain key in the file also answers for a
/// key asked with blanks around it, which was written without them before such keys were quoted; a key
/// written now with its blanks gets a line of its own.
std::optional<qsizetype> IniFile::FindKey(LineRange section, const QString& key, KeyMatch match) const
{
    const QString wanted = OnOneLine(key);
    const QStringView trimmed = QStringView(wanted).trimmed();
    std::optional<qsizetype> loose;
    for (qsizetype line = section.header + 1; line < section.end; ++line) {
        const auto entry = ParseEntry(lines_[line]);
        if (!entry)
            continue;
        if (entry->quotedKey ? SameText(entry->Key(), wanted) : SameText(entry->key, wanted))
            return line;
        if (match == KeyMatch::OrTrimmed && !loose && !entry->quotedKey && SameText(entry->key, trimmed))
            loose = line;
    }
    return loose;
}

std::optional<QString> IniFile::Find(const QString& section, const QString& key) const
{
    const auto range = FindSection(section);
    const auto line = range ? FindKey(*range, key) : std::nullopt;
    if (!line)
        return std::nullopt;
    return ParseEntry(lines_[*line])->value.toString();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return Find(section, key).value_or(fallback);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    return StrToIntDef(ReadString(section, key), fallback);
}

double IniFile::ReadFloat(const QString& section, const QString& key, double fallback) const
{
    return StrToFloatDef(ReadString(section, key).replace(u'.', kDecimalSeparator), fallback);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    return ReadInteger(section, key, fallback) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(section).has_value();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return Find(section, key).has_value();
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const QString& line : lines_) {
        if (const auto name = SectionName(line))
            names.append(name->toString());
    }
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    for (const auto& [key, value] : Values(section))
        keys.append(key);
    return keys;
}

std::vector<std::pair<QString, QString>> IniFile::Values(const QString& section) const
{
    std::vector<std::pair<QString, QString>> values;
    if (const auto range = FindSection(section)) {
        for (qsizetype line = range->header + 1; line < range->end; ++line) {
            if (const auto entry = ParseEntry(lines_[line]))
                values.emplace_back(entry->Key(), entry->value.toString());
        }
    }
    return values;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // An ini file has no way of holding a line end in a value; the value goes on one line, and the user is told.
    if (value.contains(u'\r') || value.contains(u'\n'))
        WriteProtocolLine(QString("Hodnota %1 v oddílu [%2] souboru %3 má konce řádků, které soubor ini nepojme, a "
                                  "byla zapsána na jednom řádku s mezerami místo nich.")
                              .arg(OnOneLine(key), OnOneLine(section), path_));
    Change([sectionName = OnOneLine(section).trimmed(), keyName = OnOneLine(key),
            assignment = u'=' + StoredValue(value)](IniFile& ini) {
        QStringList& lines = ini.lines_;
        const auto range = ini.FindSection(sectionName);
        if (!range) {
            lines << u'[' + sectionName + u']' << StoredKey(keyName) + assignment;
        } else if (const auto line = ini.FindKey(*range, keyName, KeyMatch::Exact)) {
            // The file's own spelling of the key is kept.
            const QString existing = ParseEntry(lines[*line])->Key();
            lines[*line] = StoredKey(SameText(existing, keyName) ? existing : keyName) + assignment;
        } else {
            // Blank lines and comments at the end belong to the next section.
            qsizetype end = range->end;
            while (end > range->header + 1 && !ParseEntry(lines[end - 1]))
                --end;
            lines.insert(end, StoredKey(keyName) + assignment);
        }
    });
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToExactStr(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteInteger(section, key, value);
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Change([section, key](IniFile& ini) {
        const auto range = ini.FindSection(section);
        if (const auto line = range ? ini.FindKey(*range, key) : std::nullopt)
            ini.lines_.removeAt(*line);
    });
}

void IniFile::EraseSection(const QString& section)
{
    Change([section](IniFile& ini) {
        if (const auto range = ini.FindSection(section))
            ini.lines_.remove(range->header, range->end - range->header);
    });
}

} // namespace kib
