#include "app/scripttools/network/download.h"

#include "app/scripttools/network/http_request.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/global_settings.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

namespace kib {
namespace {

bool Fetch(const HttpRequest& request, SafeFile& file)
{
    if (const auto* host = dynamic_cast<HostCallbacks*>(MainTool()); host && host->On_DownloadURL_Event) {
        QString statusText;
        return host->On_DownloadURL_Event(request.url, file.Device(), statusText);
    }
    const std::optional<HttpResponse> response =
        SendHttpRequest(request, [&](const QByteArray& piece) { file.Write(piece); });
    return response && response->status >= 200 && response->status < 300;
}

} // namespace

bool DownloadURLToFile(const QString& url, const QString& fileName,
                       const std::function<void(qint64 received, qint64 total)>& progress,
                       const std::function<bool()>& stop)
{
    try {
        SafeFile file(fileName);
        if (!Fetch({.url = url,
                    .progress = progress,
                    .stop = stop,
                    .longest = qint64(std::max(ScriptDownloadMB, 1)) << 20},
                   file))
            return false;
        file.Commit();
        return true;
    } catch (const FileError& error) {
        ShowError(error.Text());
        return false;
    } catch (const HttpLimitError& error) {
        // The server may think itself in the right: the planner learns that the program ended it.
        ShowError(error.Text());
        return false;
    } catch (const Error&) {
        return false;
    }
}

} // namespace kib
