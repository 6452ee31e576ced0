#pragma once

#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>

namespace kib::test {

/// What a wait told in the protocol and the status line, while it lives; the break that the windows would give
/// by Esc stands in an event that work lets through to no window.
class ToldWait {
public:
    ToldWait()
    {
        Told().clear();
        SetProtocolWriter([](const QString& line) { Told().append("protokol: " + line); });
        SetStatusWriter([](const QString& text) { Told().append("stav: " + text); });
        SetBreakKey([](const QEvent& event) { return event.type() == QEvent::Close; });
    }
    ~ToldWait()
    {
        SetProtocolWriter(nullptr);
        SetStatusWriter(nullptr);
        SetBreakKey(nullptr);
    }
    ToldWait(const ToldWait&) = delete;
    ToldWait& operator=(const ToldWait&) = delete;

    static QStringList& Told()
    {
        static QStringList told;
        return told;
    }
    /// The user's break, heard once the wait lets the windows' events run.
    void Break() { QCoreApplication::postEvent(&receiver_, new QEvent(QEvent::Close)); }

private:
    QObject receiver_;
};

} // namespace kib::test
