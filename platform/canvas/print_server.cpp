#include "platform/canvas/print_server.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <span>

namespace kib {
namespace {

/// How long a print server may take to answer before it counts as silent.
constexpr int kAnswerMilliseconds = 5000;

/// Ends a wait at its time-out rather than waiting on.
int GiveUp(http_t*, void*)
{
    return 0;
}

/// A connection of its own to the print server, whose every wait ends after kAnswerMilliseconds. Without one
/// no server runs, or none can be reached.
class ServerConnection {
public:
    ServerConnection()
        : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kAnswerMilliseconds,
                             nullptr))
    {
        if (http_)
            httpSetTimeout(http_, kAnswerMilliseconds / 1000.0, GiveUp, nullptr);
    }
    ~ServerConnection()
    {
        if (http_)
            httpClose(http_);
    }
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    http_t* Http() const { return http_; }

private:
    http_t* http_;
};

/// The server's attributes of the queue: "printer-is-accepting-jobs", "printer-state" and the others.
class QueueAttributes {
public:
    explicit QueueAttributes(const QString& queue)
        : dest_(server_.Http() ? cupsGetNamedDest(server_.Http(), queue.toUtf8().constData(), nullptr) : nullptr)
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
    ServerConnection server_;
    cups_dest_t* dest_;
};

constexpr char kStopped[] = "5"; // the IPP printer state "stopped"

/// The server's jobs of this user on the queue; all of them, or those not yet finished.
class UsersJobs {
public:
    UsersJobs(const QString& queue, int which)
        : count_(server_.Http() ? cupsGetJobs2(server_.Http(), &jobs_, queue.toUtf8().constData(), 1, which) : 0)
    {
    }
    ~UsersJobs() { cupsFreeJobs(count_, jobs_); }
    UsersJobs(const UsersJobs&) = delete;
    UsersJobs& operator=(const UsersJobs&) = delete;

    http_t* Http() const { return server_.Http(); }
    /// Whether the server gave the list, or said that it has no such queue.
    bool Answered() const { return count_ >= 0 || cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND; }
    std::span<const cups_job_t> Jobs() const { return {jobs_, static_cast<size_t>(std::max(count_, 0))}; }

    /// The newest of those made since `since`, or 0.
    int Newest(qint64 since) const
    {
        int newest = 0;
        for (const cups_job_t& job : Jobs()) {
            if (job.creation_time >= since && job.id > newest)
                newest = job.id;
        }
        return newest;
    }

private:
    ServerConnection server_;
    cups_job_t* jobs_ = nullptr;
    int count_;
};

/// A request of this user on the job.
ipp_t* JobRequest(ipp_op_t operation, int job)
{
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

/// The job's attributes as the server gives them, or null where it does not answer.
ipp_t* JobAttributes(http_t* http, int job)
{
    ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES, job);
    static const char* const wanted[] = {"job-state", "job-printer-state-message", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response && ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

} // namespace

QString PrintServerName()
{
    // A server on a local socket is named by its path.
    const QString host = QString::fromUtf8(cupsServer());
    return host.startsWith('/') ? host : QString("%1:%2").arg(host).arg(ippPort());
}

std::optional<QString> PrintServerSilence()
{
    const QString server = PrintServerName();
    const ServerConnection connection;
    if (!connection.Http())
        return std::nullopt;
    http_status_t status = HTTP_STATUS_ERROR;
    if (httpOptions(connection.Http(), "/") == 0) {
        do {
            status = httpUpdate(connection.Http());
        } while (status == HTTP_STATUS_CONTINUE);
    }
    if (status != HTTP_STATUS_ERROR) {
        BoundServerWaits();
        return std::nullopt;
    }
    return QString("Tiskový server %1 neodpovídá").arg(server);
}

void BoundServerWaits()
{
    // libcups keeps the default connection of each thread to itself and gives no public way to it; its own
    // library exports it under this name. Where it does not, the waits stay libcups' own.
    using Connect = http_t* (*)();
    static const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "_cupsConnect"));
    if (!connect)
        return;
    if (http_t* http = connect())
        httpSetTimeout(http, kAnswerMilliseconds / 1000.0, GiveUp, nullptr);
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

int NewestJob(const QString& queue, qint64 since)
{
    return UsersJobs(queue, CUPS_WHICHJOBS_ALL).Newest(since);
}

void CancelNewestJob(const QString& queue, qint64 since)
{
    const UsersJobs jobs(queue, CUPS_WHICHJOBS_ACTIVE);
    if (const int newest = jobs.Newest(since))
        cupsCancelJob2(jobs.Http(), queue.toUtf8().constData(), newest, 0);
}

bool CancelHeldJobs(const QString& queue, qint64 since, qint64 until, int after)
{
    const UsersJobs jobs(queue, CUPS_WHICHJOBS_ACTIVE);
    if (!jobs.Http() || !jobs.Answered())
        return false;
    for (const cups_job_t& job : jobs.Jobs()) {
        if (job.state == IPP_JSTATE_HELD && job.id > after && job.creation_time >= since && job.creation_time <= until)
            cupsCancelJob2(jobs.Http(), queue.toUtf8().constData(), job.id, 0);
    }
    return true;
}

QString QueueHoldRule(const QString& queue)
{
    // One request, where the queue's whole description takes several: this is asked as a job ends, also of a
    // server that has fallen silent.
    const ServerConnection server;
    if (!server.Http())
        return {};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The server answers so for a class of printers too.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-hold-until-default");
    ipp_t* response = cupsDoRequest(server.Http(), request, "/");
    ipp_attribute_t* hold = ippFindAttribute(response, "job-hold-until-default", IPP_TAG_ZERO);
    const QString rule = hold ? QString::fromUtf8(ippGetString(hold, 0, nullptr)) : QString();
    ippDelete(response);
    return rule == "no-hold" ? QString() : rule;
}

std::optional<QString> ReleaseJob(int job)
{
    const ServerConnection server;
    if (!server.Http())
        return QString::fromUtf8(cupsLastErrorString());
    ippDelete(cupsDoRequest(server.Http(), JobRequest(IPP_OP_RELEASE_JOB, job), "/jobs"));
    if (cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE)
        return std::nullopt;
    const QString why = QString::fromUtf8(cupsLastErrorString());
    // The server refuses to release a job that it does not hold.
    ipp_t* attributes = JobAttributes(server.Http(), job);
    const int state = attributes ? ippGetInteger(ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM), 0) : 0;
    ippDelete(attributes);
    if (state != 0 && state != IPP_JSTATE_HELD)
        return std::nullopt;
    return why;
}

bool QueueStopped(const QString& queue)
{
    return QueueAttributes(queue).Value("printer-state") == kStopped;
}

JobFate FateOfJob(const QString& queue, int job)
{
    const ServerConnection server;
    ipp_t* attributes = server.Http() ? JobAttributes(server.Http(), job) : nullptr;
    if (!attributes)
        return {};
    JobFate fate;
    fate.state = ippGetInteger(ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM), 0);
    if (ipp_attribute_t* message = ippFindAttribute(attributes, "job-printer-state-message", IPP_TAG_TEXT))
        fate.message = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
    ippDelete(attributes);
    // A queue that a failing backend stopped holds the job, or keeps it pending, until it is started again.
    if ((fate.state == IPP_JSTATE_PENDING || fate.state == IPP_JSTATE_HELD) && QueueStopped(queue))
        fate.state = IPP_JSTATE_STOPPED;
    switch (fate.state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_PROCESSING:
        fate.outcome = JobFate::Going;
        break;
    case IPP_JSTATE_COMPLETED:
        fate.outcome = JobFate::Printed;
        break;
    case IPP_JSTATE_HELD:
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
        fate.outcome = JobFate::Failed;
        break;
    default:
        fate.outcome = JobFate::Unknown;
    }
    return fate;
}

} // namespace kib
