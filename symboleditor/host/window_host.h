#pragma once

#include "symboleditor/host/host.h"

#include <QString>

#include <memory>

namespace kib::zvonkar {

class HostWindow;

/// The screen as a window of this desktop, titled with the program's name and enlarged by the largest
/// whole factor that fits the desktop, pixel for pixel. Its keys are read by their physical place, so
/// that the US layout of the program holds whatever layout the desktop has; its close button asks the
/// program to quit.
class WindowHost : public Host {
public:
    /// Needs a running QGuiApplication.
    explicit WindowHost(const QString& title);
    ~WindowHost() override;

    void Wait() override;
    int Scale() const;

    /// Whether a desktop can be reached at all, before the application object is made.
    static bool DisplayAvailable();

private:
    friend class HostWindow;
    void ShapeChanged(const PointerShape& shape, QPoint hotSpot) override;
    void PointerMoved(QPoint where) override;
    void PointerVisibilityChanged(bool visible) override;

    std::unique_ptr<HostWindow> window_;
};

} // namespace kib::zvonkar
