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
/// job, then fails the request instead of holding the program for minutes, and only the first of the requests
/// waits so long. Holds until the server changes.
void BoundServerWaits();

/// Why the print server counts as silent without being asked again: since the waits of this thread's default
/// connection were last bounded, one of them ended at its time-out. Those that follow end at once then, until
/// the waits are bounded again. Nothing where none did.
std::optional<QString> SilenceSeen();

/// Why the queue takes no job now, or nothing: it refuses jobs, or the server does not answer for it.
std::optional<QString> QueueRefusal(const QString& queue);

/// Why the server did not take the job that this thread handed to it last, or nothing.
std::optional<QString> LastJobRefusal();

/// Whether the server answers for the queue: it is there, and its server runs.
bool QueueKnown(const QString& queue);

/// The job attribute, of the program's own, that marks each job on paper that it hands over: the server numbers a
/// job only as Qt's printing hands it over, and does not tell the program the number. By its mark the program
/// knows its own job among those of other programs of the same user on the same queue.
inline constexpr char kJobMark[] = "kib-job-mark";

/// A job of this user's on the queue that carries the mark.
struct MarkedJob {
    bool answered = false; ///< whether the server gave the queue's jobs
    int id = 0;            ///< 0: the server has no such job
    int state = 0;         ///< the IPP job state
};
MarkedJob FindMarkedJob(const QString& queue, const QString& mark);

/// Cancels the job of this user on the queue that carries the mark and that the server has not finished: a job
/// that Qt's printing handed over although it was given up. The server's list of the queue's jobs keeps it, as
/// cancelled.
void CancelMarkedJob(const QString& queue, const QString& mark);

/// Cancels the job of this user on the queue that carries the mark where the server still holds it: a job told as
/// not printed that the server could not be told to cancel, or one whose letting go it did not answer. A job that
/// it let go stays. Whether the server answered.
bool CancelMarkedJobStillHeld(const QString& queue, const QString& mark);

/// The rule of the queue's own by which it holds each job that it takes ("indefinite", "night", a time of day
/// and the others), empty where it holds none, or nothing: the server does not answer for it.
std::optional<QString> QueueHoldRule(const QString& queue);

/// How the print server took a request on a job.
struct JobAnswer {
    enum Outcome {
        Done,
        Refused,    ///< the server said why not
        Unanswered, ///< sent, and not answered: the server may have carried it out
    };
    Outcome outcome = Done;
    QString why; ///< the server's reason, or what libcups says of the request that went unanswered
};

/// Lets the print server print a job that it holds until it is released; also done for a job that the server
/// does not hold, as a server that takes no holds prints at once.
JobAnswer ReleaseJob(int job);

/// Has the print server hold the job by the rule of its queue, in place of until it is released. The server goes
/// by the rule, and still names the job's "job-hold-until" as it was.
JobAnswer HoldJobBy(int job, const QString& rule);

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
