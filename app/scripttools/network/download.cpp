#include "app/scripttools/network/download.h"

#include "app/scripttools/network/http_request.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "kernel/global_settings.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

#include <QIODevice>

namespace kib {
namespace {

/// What a host delivers goes to the file as it comes, up to the length that the program takes from a server.
class LimitedFileDevice : public QIODevice {
public:
    LimitedFileDevice(SafeFile& file, qint64 limit) : file_(file), limit_(limit) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

    bool overflowed = false;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (length > limit_ - written_) {
            overflowed = true;
            return -1;
        }
        file_.Write({data, length});
        written_ += length;
        return length;
    }

private:
    SafeFile& file_;
    qint64 limit_;
    qint64 written_ = 0;
};

bool Fetch(const HttpRequest& request, SafeFile& file)
{
    if (const auto* host = dynamic_cast<HostCallbacks*>(MainTool()); host && host->On_DownloadURL_Event) {
        // The host fetches from the same servers, so their answers are held to the same length.
        LimitedFileDevice content(file, request.longest);
        QString statusText;
        const bool delivered = host->On_DownloadURL_Event(request.url, content, statusText);
        if (content.overflowed)
            throw HttpLimitError(TooLong(request));
        return delivered;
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
