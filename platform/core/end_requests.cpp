/*
 * Turns termination signals into calls of a callback from the Qt event loop. The signal handler
 * writes the signal's number as one byte into a socket pair; a notifier on the other end reads it
 * and hands it to Watch, which offers it to the callback and repeats the offer by timer while the
 * answer is false. The destructor puts the earlier handlers back before it closes the pair.
 */
#include "platform/core/end_requests.h"

#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kib {

namespace {

constexpr std::array kRequests{SIGTERM, SIGHUP, SIGINT};
constexpr int kRetryMilliseconds = 50;

/// The handler may only write: the byte carries the signal to the main thread's loop.
int requestWriter = -1;

void OnRequest(int signal)
{
    // The handler can interrupt code that is about to read errno, so write must not leave its own
    // value there.
    const int error = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = write(requestWriter, &number, 1);
    errno = error;
}

} // namespace

struct EndRequests::Watch {
    std::function<bool(int)> onRequest;
    std::array<int, 2> pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer retry;
    int waiting = 0;
    std::array<struct sigaction, kRequests.size()> previous{};

    void Take(int signal)
    {
        // The first signal is kept: if SIGTERM was refused and SIGINT arrives, SIGTERM is offered
        // again at once.
        if (!waiting)
            waiting = signal;
        Offer();
    }

    void Offer()
    {
        if (waiting && onRequest(waiting))
            waiting = 0;
        if (waiting)
            retry.start();
    }
};

EndRequests::EndRequests(std::function<bool(int signal)> onRequest) : watch_(std::make_unique<Watch>())
{
    Watch& watch = *watch_;
    watch.onRequest = std::move(onRequest);
    // Non-blocking, so that a full buffer cannot hang the handler and the reading loop below ends
    // once the bytes are used up.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, watch.pipe.data()) != 0)
        return;
    requestWriter = watch.pipe[0];
    watch.retry.setSingleShot(true);
    watch.retry.setInterval(kRetryMilliseconds);
    watch.retry.callOnTimeout([&watch] { watch.Offer(); });
    watch.notifier = std::make_unique<QSocketNotifier>(watch.pipe[1], QSocketNotifier::Read);
    QObject::connect(watch.notifier.get(), &QSocketNotifier::activated, [&watch] {
        char number = 0;
        while (read(watch.pipe[1], &number, 1) == 1)
            watch.Take(number);
    });
    // Handlers come last, when the writer and the notifier are ready for a signal.
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = OnRequest;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kRequests[i], &action, &watch.previous[i]);
    }
}

EndRequests::~EndRequests()
{
    Watch& watch = *watch_;
    if (watch.pipe[0] < 0)
        return;
    for (std::size_t i = 0; i < kRequests.size(); ++i)
        sigaction(kRequests[i], &watch.previous[i], nullptr);
    requestWriter = -1;
    watch.notifier.reset();
    close(watch.pipe[0]);
    close(watch.pipe[1]);
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return QString::number(signal);
    }
}

} // namespace kib
