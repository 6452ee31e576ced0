#include "platform/core/end_requests.h"
#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace kib {
namespace {

/// What the watch offered: each offer's signal, and whether an operation was pumping at the time.
struct Offers {
    std::vector<std::pair<std::string, bool>> seen;

    bool Take(int signal)
    {
        seen.emplace_back(SignalName(signal).toStdString(), InsideOperation());
        return !InsideOperation();
    }
};

/// Runs the loop until the offer was taken, for a second at most.
void RunUntilTaken(const Offers& offers)
{
    QEventLoop loop;
    QTimer check;
    check.callOnTimeout([&] {
        if (!offers.seen.empty() && !offers.seen.back().second)
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(EndRequests, EachSignalReachesTheLoopInPlaceOfEndingTheProgram)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        Offers offers;
        const EndRequests watch([&](int number) { return offers.Take(number); });
        std::raise(signal);
        RunUntilTaken(offers);
        EXPECT_THAT(offers.seen, testing::ElementsAre(std::pair(SignalName(signal).toStdString(), false)));
    }
}

TEST(EndRequests, WaitsUntilNoOperationIsAtWork)
{
    Offers offers;
    const EndRequests watch([&](int number) { return offers.Take(number); });
    std::raise(SIGTERM);
    // Work that lets pending events run: the request is offered, and refused, in the middle of it.
    ProcessMessages();
    ASSERT_THAT(offers.seen, testing::ElementsAre(std::pair(std::string("SIGTERM"), true)));
    // A second request while the first waits is the same request.
    std::raise(SIGHUP);
    RunUntilTaken(offers);
    EXPECT_THAT(offers.seen, testing::Contains(std::pair(std::string("SIGTERM"), false)));
    EXPECT_THAT(offers.seen,
                testing::Not(testing::Contains(testing::Pair(std::string("SIGHUP"), testing::_))));
}

TEST(EndRequests, AreTakenWhileAQuestionOfTheOperationWaitsForItsAnswer)
{
    Offers offers;
    const EndRequests watch([&](int number) { return offers.Take(number); });
    // Work lets pending events run, and they open a modal window, which waits with a loop of its own.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            std::raise(SIGTERM);
            RunUntilTaken(offers);
        },
        Qt::QueuedConnection);
    ProcessMessages();
    EXPECT_THAT(offers.seen, testing::ElementsAre(std::pair(std::string("SIGTERM"), false)));
}

TEST(EndRequests, SignalsEndTheProgramAgainOnceTheWatchIsGone)
{
    {
        const EndRequests watch([](int) { return true; });
    }
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << SignalName(signal).toStdString();
    }
}

} // namespace
} // namespace kib
