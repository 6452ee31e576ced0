#pragma once

#include <QString>

#include <optional>

namespace kib {

/// What the print server says of a queue, and of the job that it was handed last. Qt's printing hands a
/// job on paper to the server only as the job ends, and drops the server's answer; these ask the server.

/// Why no request should go to the print server now: it takes connections but does not answer, as a
/// server that hangs or is stopped does, and libcups would wait for it for minutes. Nothing where it
/// answers, or where no server runs at all: then no printer is known at once.
std::optional<QString> PrintServerSilence();

/// Why the queue takes no job now, or nothing: it refuses jobs, or the server does not answer for it.
std::optional<QString> QueueRefusal(const QString& queue);

/// Why the server did not take the job that this thread handed to it last, or nothing.
std::optional<QString> LastJobRefusal();

/// Whether the server answers for the queue: it is there, and its server runs.
bool QueueKnown(const QString& queue);

/// Cancels the newest job of this user on the queue that the server has had since `since` (seconds since the
/// epoch) and not yet finished: a job that Qt's printing handed over although it was given up.
void CancelNewestJob(const QString& queue, qint64 since);

/// Whether the queue is stopped: it holds the jobs that it takes until it is started again.
bool QueueStopped(const QString& queue);

} // namespace kib
