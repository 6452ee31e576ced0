#include "app/scripttools/network/download.h"

#include "app/scripttools/network/http_request.h"
#include "platform/core/error.h"
#include "platform/core/safe_file.h"

namespace kib {

bool DownloadURLToFile(const QString& url, const QString& fileName,
                       const std::function<void(qint64 received, qint64 total)>& progress)
{
    try {
        SafeFile file(fileName);
        const HttpResponse response = SendHttpRequest({.url = url, .progress = progress},
                                                      [&](const QByteArray& piece) { file.Write(piece); });
        if (response.status / 100 != 2)
            return false;
        file.Commit();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace kib
