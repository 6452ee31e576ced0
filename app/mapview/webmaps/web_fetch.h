#pragma once

#include <QByteArray>
#include <QString>

namespace kib {

/// One answer of a web map service.
struct WebAnswer {
    /// False when nothing came back: no connection, a refusal, a timeout, or a host's download that failed.
    bool delivered = false;
    /// The HTTP status, or -1 from a host's download.
    int status = -1;
    QString statusText;
    QByteArray body;
};

/// Fetches the address through the main tool's download callback when a host has set one, else over
/// HTTP. `secret`, when given, is masked in the status text.
WebAnswer FetchFromWeb(const QString& url, const QString& secret = {});

/// The same, always over HTTP.
WebAnswer FetchOverHttp(const QString& url);

/// A value for a query: percent-encoded, but with ':' and ',' kept, as in "EPSG:5514" and boxes.
QString QueryValue(const QString& value);

/// The address of a request: the service's address with the query joined to it by "?", or by "&" where the
/// address has a query of its own. An address that already ends in "?" or "&" takes the query as it stands.
QString RequestAddress(const QString& serviceAddress, const QString& query);

/// A text as one part of a path: letters A to Z, digits, '-', '.' and '_' stay, all else becomes '_', and
/// a part of dots only becomes '_' too.
QString AsPathPart(const QString& text);

} // namespace kib
