#include "platform/canvas/print_server.h"

#include <cups/cups.h>

namespace kib {
namespace {

/// The server's attributes of the queue: "printer-is-accepting-jobs", "printer-state" and the others.
class QueueAttributes {
public:
    explicit QueueAttributes(const QString& queue)
        : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr))
    {
    }
    ~QueueAttributes()
    {
        if (dest_)
            cupsFreeDests(1, dest_);
    }
    QueueAttributes(const QueueAttributes&) = delete;
    QueueAttributes& operator=(const QueueAttributes&) = delete;

    bool Answered() const { return dest_ != nullptr; }

    QString Value(const char* name) const
    {
        return dest_ ? QString::fromUtf8(cupsGetOption(name, dest_->num_options, dest_->options)) : QString();
    }

private:
    cups_dest_t* dest_;
};

constexpr char kStopped[] = "5"; // the IPP printer state "stopped"
/// How long a print server may take to answer before it counts as silent.
constexpr int kAnswerMilliseconds = 5000;

} // namespace

std::optional<QString> PrintServerSilence()
{
    // A server on a local socket is named by its path.
    const QString host = QString::fromUtf8(cupsServer());
    const QString server = host.startsWith('/') ? host : QString("%1:%2").arg(host).arg(ippPort());
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                kAnswerMilliseconds, nullptr);
    if (!http)
        return std::nullopt;
    // The callback ends each wait at its time-out rather than waiting on.
    httpSetTimeout(http, kAnswerMilliseconds / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    http_status_t status = HTTP_STATUS_ERROR;
    if (httpOptions(http, "/") == 0) {
        do {
            status = httpUpdate(http);
        } while (status == HTTP_STATUS_CONTINUE);
    }
    httpClose(http);
    if (status != HTTP_STATUS_ERROR)
        return std::nullopt;
    return QString("Tiskový server %1 neodpovídá").arg(server);
}

std::optional<QString> QueueRefusal(const QString& queue)
{
    const QueueAttributes attributes(queue);
    if (!attributes.Answered())
        return QString::fromUtf8(cupsLastErrorString());
    if (attributes.Value("printer-is-accepting-jobs") == "false")
        return attributes.Value("printer-state-message");
    return std::nullopt;
}

std::optional<QString> LastJobRefusal()
{
    // The status of the last request to the server, kept for each thread: Qt's engine hands the job over
    // with the last request that it makes as the job ends.
    if (cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE)
        return std::nullopt;
    return QString::fromUtf8(cupsLastErrorString());
}

bool QueueKnown(const QString& queue)
{
    return QueueAttributes(queue).Answered();
}

void CancelNewestJob(const QString& queue, qint64 since)
{
    const QByteArray name = queue.toUtf8();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    const cups_job_t* newest = nullptr;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].creation_time >= since && (!newest || jobs[i].id > newest->id))
            newest = &jobs[i];
    }
    if (newest)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), newest->id, 1);
    cupsFreeJobs(count, jobs);
}

bool QueueStopped(const QString& queue)
{
    return QueueAttributes(queue).Value("printer-state") == kStopped;
}

} // namespace kib
