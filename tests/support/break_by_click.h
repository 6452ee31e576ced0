#pragma once

#include "kernel/tool.h"
#include "platform/core/pump.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace kib::test {

/// A shown window that takes input during work, whose button breaks `tool` off, and another one that must
/// get none. A click on the button, a key for the other window and a timer wait for the work's next pump.
class BreakByClick {
public:
    explicit BreakByClick(TTool& tool)
    {
        QObject::connect(&button, &QPushButton::clicked, [&tool] { tool.SetBreak(true); });
        TakeInputDuringWork(button);
        button.show();
        other.show();
        QObject::connect(&timer, &QTimer::timeout, [this] { timerRan = true; });
        timer.start(1);
        const QPointF centre = QRectF(button.rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(&button, new QMouseEvent(type, centre, button.mapToGlobal(centre),
                                                                 Qt::LeftButton, held, Qt::NoModifier));
        }
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        // The work pumps at most every few hundredths of a second.
        QThread::msleep(60);
    }

    /// Whether only the button got its input, and the timer waited.
    bool OnlyTheButtonWasServed() const { return other.text().isEmpty() && !timerRan; }

    QPushButton button{"Přerušit"};
    QLineEdit other;
    QTimer timer;
    bool timerRan = false;
};

} // namespace kib::test
