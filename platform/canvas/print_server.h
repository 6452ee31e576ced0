#pragma once

#include <QString>

#include <optional>

namespace kib {

/// What the print server says of a queue, and of the jobs that it was handed. Qt's printing hands a job on
/// paper to the server only as the job ends, and drops the server's answer; these ask the server.

/// The print server that requests go to: its host and port, or its local socket.
QString PrintServerName();

/// Why no request should go to the print server now: it takes connections but does not answer, as a
/// server that hangs or is stopped does, and libcups would wait for it for minutes. Nothing where it
/// answers, or where no server runs at all: then no printer is known at once.
std::optional<QString> PrintServerSilence();

/// Makes every wait of this thread's default connection to the print server, which Qt's printing uses, end
/// after the few seconds that a server has to answer: a server that falls silent after it was asked, during a
/// job, then fails the request instead of holding the program for minutes. Holds until the server changes.
void BoundServerWaits();

/// Why the queue takes no job now, or nothing: it refuses jobs, or the server does not answer for it.
std::optional<QString> QueueRefusal(const QString& queue);

/// Why the server did not take the job that this thread handed to it last, or nothing.
std::optional<QString> LastJobRefusal();

/// Whether the server answers for the queue: it is there, and its server runs.
bool QueueKnown(const QString& queue);

/// The number of the newest job of this user on the queue that the server has had since `since` (seconds since
/// the epoch), also one that it has done with, or 0.
int NewestJob(const QString& queue, qint64 since);

/// Cancels the newest job of this user on the queue that the server has had since `since` (seconds since the
/// epoch) and not yet finished: a job that Qt's printing handed over although it was given up. The server's
/// list of the queue's jobs keeps it, as cancelled.
void CancelNewestJob(const QString& queue, qint64 since);

/// Cancels the jobs of this user on the queue that the server holds and has had from `since` to `until` (seconds
/// since the epoch), of numbers above `after`: jobs that Qt's printing handed over and that were told as not
/// printed, while the server could not be told to cancel them. Whether the server answered.
bool CancelHeldJobs(const QString& queue, qint64 since, qint64 until, int after);

/// The rule of the queue's own by which it holds each job that it takes ("indefinite", "night", a time of day
/// and the others), or nothing: it holds none, or the server does not answer for it.
QString QueueHoldRule(const QString& queue);

/// Lets the print server print a job that it holds until it is released. Why it could not, or nothing; also
/// nothing for a job that the server does not hold, as a server that takes no holds prints at once.
std::optional<QString> ReleaseJob(int job);

/// Whether the queue is stopped: it holds the jobs that it takes until it is started again.
bool QueueStopped(const QString& queue);

/// What became of a job that the server took.
struct JobFate {
    enum Outcome {
        Going,   ///< waiting in a queue that runs, or printing
        Printed, ///< done with, on paper
        Failed,  ///< aborted, cancelled at the server, held, or waiting in a stopped queue
        Unknown, ///< the server does not answer for it
    };
    Outcome outcome = Unknown;
    /// The IPP job state: 4 held, 6 stopped, 7 cancelled, 8 aborted and the others; 6 also for a job that
    /// waits in a stopped queue.
    int state = 0;
    /// What the server says of the job or its printer, such as why a backend failed; may be empty.
    QString message;
};
JobFate FateOfJob(const QString& queue, int job);

} // namespace kib
