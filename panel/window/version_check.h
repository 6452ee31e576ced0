#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kib {

/// Section "Panel" of "ZARNOPanel.INI" in the program folder. All are empty unless the installation sets
/// them.
struct PanelSettings {
    QString versionService; ///< "VersionService": the address under which "versiontest.php" lies.
    QString module;         ///< "Modul": tells the service which edition asks.
    QString webAddress;     ///< "Web": the maker's page.
};

PanelSettings ReadPanelSettings();

struct NewVersion {
    QString version;
    QString page;
};

/// Asks the version service whether it offers a newer version of the file. Throws Error, in words for the
/// planner, when the service cannot be reached, answers with an error, does not accept the question, answers
/// what is no reply to it, has not answered it whole within ten seconds or answers with more than a short reply.
std::optional<NewVersion> CheckNewVersion(const QString& path, const PanelSettings& settings);

/// What stands between the first "<tag>" and the first "</tag>".
QString TagValue(const QString& text, const QString& tag);

/// Only such addresses are handed to the desktop: any other could start a program.
bool IsWebAddress(const QUrl& address);

} // namespace kib
