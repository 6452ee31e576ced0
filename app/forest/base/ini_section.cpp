/*
 * Reads one section of an INI file; an absent section brings up a message, and the read still goes
 * ahead.
 */
#include "app/forest/base/ini_section.h"

#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"

namespace kib {

std::vector<std::pair<QString, QString>> ReadRequiredSection(const QString& path, const QString& section)
{
    const IniFile file(path);
    if (!file.SectionExists(section))
        ShowMessage(QString(R"(Chybí soubor "%1" nebo v něm sekce "%2".)").arg(path, section));
    return file.Values(section);
}

} // namespace kib
