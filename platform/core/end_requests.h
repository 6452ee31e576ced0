#pragma once

#include <QString>

#include <functional>
#include <memory>

/// The requests to end the program that come from outside it: SIGTERM (a shutdown, the desktop's logout, a
/// kill), SIGHUP (the terminal that started it closed) and SIGINT (Ctrl+C in that terminal). Without a watch
/// each of them ends the program where it stands, and whatever it had not saved goes without a word.
namespace kib {

class EndRequests {
public:
    /// While the watch lives, each request reaches `onRequest` on the main thread, from its event loop, in
    /// place of ending the program. The answer false means "not now": the same request comes again a moment
    /// later, so that work in the middle of writing its files can finish first. A request that comes while
    /// one waits is the same request.
    explicit EndRequests(std::function<bool(int signal)> onRequest);
    /// The signals end the program again.
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

/// "SIGTERM", "SIGHUP", "SIGINT", or the number.
QString SignalName(int signal);

/// The status of a program that a signal ended: 128 and its number, as shells tell it.
constexpr int EndedBySignalStatus(int signal)
{
    return 128 + signal;
}

} // namespace kib
