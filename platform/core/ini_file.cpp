#include "platform/core/ini_file.h"

#include "platform/core/collation.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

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

struct Entry {
    QStringView key;
    QStringView value;
};

std::optional<Entry> ParseEntry(QStringView line)
{
    line = line.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.startsWith(u';'))
        return std::nullopt;
    const QStringView value = line.sliced(equals + 1).trimmed();
    return Entry{line.first(equals).trimmed(), IsQuoted(value) ? value.sliced(1).chopped(1) : value};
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

} // namespace

IniFile::IniFile(QString path, Saving saving) : path_(std::move(path)), saving_(saving)
{
    Reload();
}

void IniFile::Reload()
{
    lines_ = FileExists(path_) ? ReadLines(path_, &encoding_) : QStringList();
}

void IniFile::Save() const
{
    WriteLines(path_, lines_, encoding_);
}

template <class Edit>
void IniFile::Change(Edit edit)
{
    if (saving_ == Saving::OnRequest)
        return edit();
    Reload();
    const QStringList before = lines_;
    edit();
    if (lines_ != before)
        Save();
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

std::optional<qsizetype> IniFile::FindKey(LineRange section, const QString& key) const
{
    for (qsizetype line = section.header + 1; line < section.end; ++line) {
        const auto entry = ParseEntry(lines_[line]);
        if (entry && SameText(entry->key, QStringView(key).trimmed()))
            return line;
    }
    return std::nullopt;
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
                values.emplace_back(entry->key.toString(), entry->value.toString());
        }
    }
    return values;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = OnOneLine(section).trimmed();
    const QString keyName = OnOneLine(key).trimmed();
    const QString assignment = u'=' + StoredValue(value);
    Change([&] {
        const auto range = FindSection(sectionName);
        if (!range) {
            lines_ << u'[' + sectionName + u']' << keyName + assignment;
        } else if (const auto line = FindKey(*range, keyName)) {
            lines_[*line] = ParseEntry(lines_[*line])->key.toString() + assignment;
        } else {
            // Blank lines and comments at the end belong to the next section.
            qsizetype end = range->end;
            while (end > range->header + 1 && !ParseEntry(lines_[end - 1]))
                --end;
            lines_.insert(end, keyName + assignment);
        }
    });
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteInteger(section, key, value);
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Change([&] {
        const auto range = FindSection(section);
        if (const auto line = range ? FindKey(*range, key) : std::nullopt)
            lines_.removeAt(*line);
    });
}

void IniFile::EraseSection(const QString& section)
{
    Change([&] {
        if (const auto range = FindSection(section))
            lines_.remove(range->header, range->end - range->header);
    });
}

} // namespace kib
