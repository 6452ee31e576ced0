#include "kernel/message.h"

#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/date_time.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <deque>
#include <mutex>

namespace kib {
namespace {

/// After this long the event loop gets its turn, so that messages which post others cannot freeze windows.
constexpr std::chrono::milliseconds kLongestTurn(50);

int progressOnlyScopes = 0;

bool IsProgress(const TZarnoMessage& message)
{
    return message.FMessage >= tm_StartProgress && message.FMessage <= tm_ProgressText &&
           !message.FReceiver && !message.FReceiver.Expired();
}

class MessageQueue {
public:
    /// Never destroyed: messages left at exit must not be freed after their libraries.
    static MessageQueue& Instance()
    {
        static auto& queue = *new MessageQueue;
        return queue;
    }

    void Add(Owned<TZarnoMessage> message)
    {
        const std::lock_guard lock(mutex_);
        if (!messages_.empty() && Supersedes(*message, messages_.back()))
            std::swap(messages_.back(), message);
        else
            messages_.push_back(std::move(message));
        WakeEventLoop();
    }

    /// Handles the next message, and answers whether there was one.
    bool DispatchNext()
    {
        const std::optional<Owned<TZarnoMessage>> message = TakeNext();
        if (message && *message)
            RouteMessage(**message);
        return message.has_value();
    }

    void WakeIfNeeded()
    {
        const std::lock_guard lock(mutex_);
        if (!messages_.empty())
            WakeEventLoop();
    }

private:
    /// A position that nobody has seen yet is worthless once the next is known.
    static bool Supersedes(const TZarnoMessage& next, const TZarnoMessage* last)
    {
        return last && next.FMessage == tm_Progress && last->FMessage == tm_Progress && IsProgress(next) &&
               IsProgress(*last) && last->FSender == next.FSender;
    }

    std::optional<Owned<TZarnoMessage>> TakeNext()
    {
        const std::lock_guard lock(mutex_);
        const auto next = std::ranges::find_if(messages_, [](const TZarnoMessage* message) {
            return progressOnlyScopes == 0 || !message || IsProgress(*message);
        });
        if (next == messages_.end())
            return std::nullopt;
        Owned<TZarnoMessage> message = std::move(*next);
        messages_.erase(next);
        // The handler may open a modal loop, which must then serve the rest.
        if (!messages_.empty())
            WakeEventLoop();
        return message;
    }

    void WakeEventLoop()
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (application && !std::exchange(wakePosted_, true))
            QMetaObject::invokeMethod(
                application, [this] { TakeTurn(); }, Qt::QueuedConnection);
    }

    void TakeTurn()
    {
        {
            const std::lock_guard lock(mutex_);
            wakePosted_ = false;
        }
        const QDeadlineTimer turn(kLongestTurn);
        while (DispatchNext() && !turn.hasExpired()) {
        }
    }

    std::recursive_mutex mutex_;
    std::deque<Owned<TZarnoMessage>> messages_;
    bool wakePosted_ = false;
};

} // namespace

KIB_PUBLISH(TZarnoMessage, "Elements")
{
    p.Field("Message", &TZarnoMessage::FMessage);
    p.Field("Sender", &TZarnoMessage::FSender);
    p.Field("Receiver", &TZarnoMessage::FReceiver);
    p.Field("Data", &TZarnoMessage::FData);
    p.Field("KillData", &TZarnoMessage::FKillData);
    p.Field("Time", &TZarnoMessage::FTime);

    const auto deliverBy = [](void (*deliver)(Owned<TZarnoMessage>)) {
        return [deliver](TZarnoMessage& message, int code) {
            if (code != 0)
                message.FMessage = code;
            deliver(Owned<TZarnoMessage>(&message));
        };
    };
    p.Command("PostIt", deliverBy(Post));
    p.Command("SendIt", deliverBy(Send));
}

KIB_PUBLISH(TZarnoTextMessage, "Elements")
{
    p.Field("Text", &TZarnoTextMessage::FText);
}

KIB_PUBLISH(TProgressMessage, "Tools")
{
    p.Field("ProcessName", &TProgressMessage::FProcessName);
    p.Field("MinProgress", &TProgressMessage::FMinProgress);
    p.Field("MaxProgress", &TProgressMessage::FMaxProgress);
    p.Field("Progress", &TProgressMessage::FProgress);
}

TZarnoMessage::TZarnoMessage(int code, TElement* sender, TElement* receiver, TElement* data)
    : FMessage(code), FSender(sender), FReceiver(receiver), FData(data), FTime(Now())
{
}

void TZarnoMessage::Destroy()
{
    if (FKillData)
        kib::Free(FData);
    Inherited::Destroy();
}

TZarnoTextMessage::TZarnoTextMessage(int code, TElement* sender, TElement* receiver, QString text)
    : TZarnoMessage(code, sender, receiver), FText(std::move(text))
{
}

void Post(Owned<TZarnoMessage> message)
{
    // Now rather than when it is handled, so that an unattended run prints its lines in order and all of
    // them.
    if (message->FMessage == tm_AddToProtocol && Is<TZarnoTextMessage>(message))
        EchoProtocolLine(message->GetText());
    MessageQueue::Instance().Add(std::move(message));
}

void Send(Owned<TZarnoMessage> message)
{
    RouteMessage(*message);
}

void PostProtocolLine(const QString& line)
{
    Post(New<TZarnoTextMessage>(tm_AddToProtocol, nullptr, nullptr, line));
}

void DispatchMessages()
{
    while (MessageQueue::Instance().DispatchNext()) {
    }
}

ProgressOnlyScope::ProgressOnlyScope()
{
    ++progressOnlyScopes;
}

ProgressOnlyScope::~ProgressOnlyScope()
{
    --progressOnlyScopes;
    MessageQueue::Instance().WakeIfNeeded();
}

void LetMessagesRun(bool now)
{
    if (!IsMainThread())
        return;
    if (progressOnlyScopes > 0) {
        DispatchMessages();
        PumpWithoutInput();
    } else if (now) {
        DispatchMessages();
        ProcessMessages();
    } else {
        Pump();
    }
}

bool IsMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || application->thread() == QThread::currentThread();
}

} // namespace kib
