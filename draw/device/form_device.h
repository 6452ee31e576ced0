#pragma once

#include "draw/device/canvas_device.h"

#include <QWidget>

namespace kib {

/// Draws in a plain window of its own.
class TFormDevice : public TCanvasDevice {
    KIB_CLASS(TFormDevice, TCanvasDevice)

public:
    void Create() override;

    QWidget* GetForm() const { return FForm.get(); }
    void SetCaption(const QString& caption) override { FForm->setWindowTitle(caption); }
    void SetVisible(bool visible) override;

protected:
    /// Makes the window, and sets the canvas that it shows.
    virtual void CreateForm();

    std::unique_ptr<QWidget> FForm;
};

} // namespace kib
