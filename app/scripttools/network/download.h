#pragma once

#include <QString>

#include <functional>

namespace kib {

/// Saves what the address gives, and tells whether that worked. After a failure the file is as it was.
/// A host that has set the main tool's On_DownloadURL_Event does the download instead, without progress.
/// `progress` is told the bytes received and expected; the latter is negative while unknown. When `stop`
/// answers true the download is broken off. A file that cannot be written (a full disk) is told the user, and
/// so is a download that the program ends: past ScriptDownloadMB, past ScriptRequestSeconds, or silent.
bool DownloadURLToFile(const QString& url, const QString& fileName,
                       const std::function<void(qint64 received, qint64 total)>& progress = {},
                       const std::function<bool()>& stop = {});

} // namespace kib
