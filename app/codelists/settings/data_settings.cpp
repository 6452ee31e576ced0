#include "app/codelists/settings/data_settings.h"

#include "app/forest/base/environment.h"
#include "app/forest/base/ini_section.h"
#include "app/forest/base/text_helpers.h"
#include "platform/core/paths.h"

namespace kib {
namespace {

const QString kSection = "DATABASE";

struct KeyFormat {
    const char* name;
    const char* fallback;
    bool prefixed = false;
};

/// In the order of DataSettings::Key.
constexpr KeyFormat kKeys[] = {{"DATA", R"(path=\qvl\data\zdroj)", true},
                               {"DataNacist", "C:", true},
                               {"DATA_OBECNE", "C:"},
                               {"NAVRAT", R"(C:\)"},
                               {"IS_HUL", R"(C:\)"}};

/// The returns table is shared with an older program, whose own file has the say where it is installed.
QString FileOf(DataSettings::Key key)
{
    const QString sharedFile = R"(C:\qvl\qvk.ini)";
    return key == DataSettings::Key::ReturnsTable && FileExists(sharedFile) ? sharedFile
                                                                            : DataSettings::Path();
}

QStringList ListSection(const QString& section)
{
    QStringList values;
    for (const auto& [key, value] : ReadRequiredSection(DataSettings::Path(), section))
        values.append(value);
    return values;
}

} // namespace

QString DataSettings::Path()
{
    return ProgramFolder() + "qvk.ini";
}

QString DataSettings::Read(Key key)
{
    const KeyFormat& format = kKeys[int(key)];
    const QString value = CtiZIni(FileOf(key), kSection, format.name, format.fallback);
    return format.prefixed ? CastZaZnakem(value, '=') : value;
}

void DataSettings::Write(Key key, const QString& path)
{
    const KeyFormat& format = kKeys[int(key)];
    ZapisDoIni(FileOf(key), kSection, format.name, format.prefixed ? "PATH=" + path : path);
}

QString DataSettings::DecreeFolder()
{
    return ExtractFilePath(WithoutTrailingSeparator(Read(Key::PlanFolder))) + "PHS";
}

bool DataSettings::AsksForFolder()
{
    return CtiZIni(Path(), kSection, "MANAGER", "ANO") != "NE";
}

void DataSettings::SetAsksForFolder(bool asks)
{
    ZapisDoIni(Path(), kSection, "MANAGER", asks ? "ANO" : "NE");
}

QStringList DataSettings::SearchedDrives()
{
    return ListSection("ProhledavaneDisky");
}

QStringList DataSettings::LoadedFormats()
{
    return ListSection("NacitaneFormaty");
}

} // namespace kib
