#pragma once

#include "platform/core/error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace kib {

/// A request that the program itself ended: an answer longer than it may be, a server silent for a minute, a
/// request past ScriptRequestSeconds, or a packed answer that it would not unpack. The text names the address
/// without its query and login.
class HttpLimitError : public Error {
public:
    using Error::Error;
};

struct HttpHeader {
    QString name;
    QString value;
};

struct HttpRequest {
    QString url;
    std::vector<HttpHeader> headers = {};
    /// With a body the method is POST, without one GET.
    std::optional<QByteArray> body = {};
    /// Told the bytes received and expected; the latter is negative while unknown.
    std::function<void(qint64 received, qint64 total)> progress = {};
    /// Answers true when the user has broken the work off; the request then ends at once.
    std::function<bool()> stop = {};
    /// In bytes: the longest body taken. A longer one, or one announced longer, ends the request.
    qint64 longest = std::numeric_limits<qint64>::max();
};

struct HttpResponse {
    int status = 0;
    QString statusText;
    QString contentType;

    /// A body decoded by the character set that the response declares, or as UTF-8.
    QString DecodeBody(const QByteArray& body) const;
};

/// That the answer to the request was longer than its `longest`, in whole MB.
QString TooLong(const HttpRequest& request);

/// Sends the request and hands the answer's body to `receive` piece by piece. While it waits, messages and
/// the windows' input run as between the lines of a script, so that the user's break reaches it: when `stop`
/// answers true the request is aborted and nothing is answered. An error status is an answer like any other.
/// Throws Error for a header with a line break, an address that is not http or https, an untrusted
/// certificate and a broken connection, and HttpLimitError for a body past `longest`, a minute of silence
/// (headers that never end are silence too), a request past ScriptRequestSeconds and a packed answer that Qt
/// would not unpack; what `receive` throws
/// ends the request too.
std::optional<HttpResponse> SendHttpRequest(const HttpRequest& request,
                                            const std::function<void(const QByteArray&)>& receive);

} // namespace kib
