#include "platform/canvas/print_server.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <string_view>

namespace kib {
namespace {

/// How long a print server may take to answer before it counts as silent.
constexpr int kAnswerMilliseconds = 5000;

/// Ends a wait at its time-out rather than waiting on.
int GiveUp(http_t*, void*)
{
    return 0;
}

/// How long a wait of the default connection lasts once one of its waits has ended at its time-out: libcups makes
/// several requests for one step of Qt's printing, as it hands a job over, and each would wait as long again.
constexpr double kHurrySeconds = 0.5;

/// Whether a wait of this thread's default connection has ended at its time-out since its waits were last bounded.
thread_local bool defaultGaveUp = false;

/// Ends a wait of the default connection at its time-out, and makes those that follow short.
int GiveUpSoonerNext(http_t* http, void*)
{
    defaultGaveUp = true;
    httpSetTimeout(http, kHurrySeconds, GiveUpSoonerNext, nullptr);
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

/// The queue's address at the server; the server answers so for a class of printers too.
QByteArray QueueUri(const QString& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    return uri;
}

/// The job of this user on the queue that carries the mark, among those not yet finished or all of them.
MarkedJob FindMarked(http_t* http, const QString& queue, const QString& mark, const char* which)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    static const char* const wanted[] = {"job-id", "job-state", kJobMark};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    MarkedJob found;
    // A queue without jobs of this user's is no answer of the server's own.
    found.answered = response && (ippGetStatusCode(response) < IPP_STATUS_REDIRECTION_OTHER_SITE ||
                                  ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND);
    MarkedJob job;
    QString jobMark;
    const auto jobEnds = [&] {
        if (job.id && jobMark == mark && !found.id) {
            found.id = job.id;
            found.state = job.state;
        }
        job = {};
        jobMark.clear();
    };
    // The jobs follow one another, each a group of its attributes.
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute;
         attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || !name) {
            jobEnds();
            continue;
        }
        const std::string_view named = name;
        if (named == "job-id")
            job.id = ippGetInteger(attribute, 0);
        else if (named == "job-state")
            job.state = ippGetInteger(attribute, 0);
        else if (named == kJobMark)
            jobMark = QString::fromUtf8(ippGetString(attribute, 0, nullptr));
    }
    jobEnds();
    ippDelete(response);
    return found;
}

/// Sends the request on the job, on a connection of its own.
JobAnswer AnswerTo(ipp_t* request, int job)
{
    const ServerConnection server;
    if (!server.Http()) {
        ippDelete(request);
        return {JobAnswer::Refused, QString::fromUtf8(cupsLastErrorString())};
    }
    ipp_t* response = cupsDoRequest(server.Http(), request, "/jobs");
    const bool done = cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
    const QString why = QString::fromUtf8(cupsLastErrorString());
    ippDelete(response);
    if (done)
        return {};
    // Sent, and then no answer, not even a refusal: the connection failed or its wait ended.
    if (!response && httpError(server.Http()) != 0)
        return {JobAnswer::Unanswered, why};
    // The server refuses to release a job that it does not hold.
    ipp_t* attributes = JobAttributes(server.Http(), job);
    const int state = attributes ? ippGetInteger(ippFindAttribute(attributes, "job-state", IPP_TAG_ENUM), 0) : 0;
    ippDelete(attributes);
    if (state != 0 && state != IPP_JSTATE_HELD)
        return {};
    return {JobAnswer::Refused, why};
}

QString SilenceOf(const QString& server)
{
    return QString("Tiskový server %1 neodpovídá").arg(server);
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
    return SilenceOf(server);
}

void BoundServerWaits()
{
    // libcups keeps the default connection of each thread to itself and gives no public way to it; its own
    // library exports it under this name. Where it does not, the waits stay libcups' own.
    using Connect = http_t* (*)();
    static const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "_cupsConnect"));
    if (!connect)
        return;
    defaultGaveUp = false;
    if (http_t* http = connect())
        httpSetTimeout(http, kAnswerMilliseconds / 1000.0, GiveUpSoonerNext, nullptr);
}

std::optional<QString> SilenceSeen()
{
    if (!defaultGaveUp)
        return std::nullopt;
    return SilenceOf(PrintServerName());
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

MarkedJob FindMarkedJob(const QString& queue, const QString& mark)
{
    const ServerConnection server;
    return server.Http() ? FindMarked(server.Http(), queue, mark, "all") : MarkedJob{};
}

void CancelMarkedJob(const QString& queue, const QString& mark)
{
    const ServerConnection server;
    if (!server.Http())
        return;
    if (const MarkedJob job = FindMarked(server.Http(), queue, mark, "not-completed"); job.id)
        cupsCancelJob2(server.Http(), queue.toUtf8().constData(), job.id, 0);
}

bool CancelMarkedJobStillHeld(const QString& queue, const QString& mark)
{
    const ServerConnection server;
    if (!server.Http())
        return false;
    const MarkedJob job = FindMarked(server.Http(), queue, mark, "not-completed");
    if (!job.answered)
        return false;
    if (job.id && job.state == IPP_JSTATE_HELD)
        cupsCancelJob2(server.Http(), queue.toUtf8().constData(), job.id, 0);
    return true;
}

std::optional<QString> QueueHoldRule(const QString& queue)
{
    // One request, where the queue's whole description takes several.
    const ServerConnection server;
    if (!server.Http())
        return std::nullopt;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "job-hold-until-default");
    ipp_t* response = cupsDoRequest(server.Http(), request, "/");
    if (!response || ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        ippDelete(response);
        return std::nullopt;
    }
    ipp_attribute_t* hold = ippFindAttribute(response, "job-hold-until-default", IPP_TAG_ZERO);
    const QString rule = hold ? QString::fromUtf8(ippGetString(hold, 0, nullptr)) : QString();
    ippDelete(response);
    return rule == "no-hold" ? QString() : rule;
}

JobAnswer ReleaseJob(int job)
{
    return AnswerTo(JobRequest(IPP_OP_RELEASE_JOB, job), job);
}

JobAnswer HoldJobBy(int job, const QString& rule)
{
    ipp_t* request = JobRequest(IPP_OP_SET_JOB_ATTRIBUTES, job);
    // A time of day ("22:00") is no keyword; the server takes it as a name.
    const bool keyword = std::ranges::all_of(rule, [](QChar c) { return c.isLower() || c == '-'; });
    ippAddString(request, IPP_TAG_JOB, keyword ? IPP_TAG_KEYWORD : IPP_TAG_NAME, "job-hold-until", nullptr,
                 rule.toUtf8().constData());
    return AnswerTo(request, job);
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
