#pragma once

#include "kernel/element.h"
#include "kernel/message_codes.h"

namespace kib {

/// How components ask each other for work: posted now, handled later by the receiver's HandleMessage on the
/// main thread, then freed. A message whose receiver is gone by then is dropped.
class TZarnoMessage : public TElement {
    KIB_CLASS(TZarnoMessage, TElement)

public:
    explicit TZarnoMessage(int code = 0, TElement* sender = nullptr, TElement* receiver = nullptr,
                           TElement* data = nullptr);

    int FMessage;
    Ref<TElement> FSender;
    /// None means the main tool of the world.
    Ref<TElement> FReceiver;
    Ref<TElement> FData;
    /// Whether the data are freed with the message. No message starts so, which lets a handler forward
    /// the data of the one that it got.
    bool FKillData = false;
    TDateTime FTime;

    /// The text of a TZarnoTextMessage; empty for any other.
    virtual QString GetText() const { return {}; }

protected:
    void Destroy() override;
};

class TZarnoTextMessage : public TZarnoMessage {
    KIB_CLASS(TZarnoTextMessage, TZarnoMessage)

public:
    explicit TZarnoTextMessage(int code = 0, TElement* sender = nullptr, TElement* receiver = nullptr,
                               QString text = {});

    QString GetText() const override { return FText; }

    QString FText;
};

class TProgressMessage : public TZarnoMessage {
    KIB_CLASS(TProgressMessage, TZarnoMessage)

public:
    using TZarnoMessage::TZarnoMessage;

    QString FProcessName;
    int FMinProgress = 0;
    int FMaxProgress = 0;
    int FProgress = 0;
};

/// Puts the message at the end of the one queue, which every event loop serves, nested and modal ones too.
void Post(Owned<TZarnoMessage> message);
/// Has the message handled at once.
void Send(Owned<TZarnoMessage> message);

/// Writes a line to the protocol window.
void PostProtocolLine(const QString& line);

/// Handles the queued messages, and those that they post, without running any other event.
void DispatchMessages();

/// While one exists, LetMessagesRun only shows progress and repaints, so nothing can change the model.
class [[nodiscard]] ProgressOnlyScope {
public:
    ProgressOnlyScope();
    ~ProgressOnlyScope();
    ProgressOnlyScope(const ProgressOnlyScope&) = delete;
};

/// For long work: handles the queued messages and pending events. Throttled by time unless `now` is set.
void LetMessagesRun(bool now = false);

bool IsMainThread();

} // namespace kib
