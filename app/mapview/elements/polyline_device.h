#pragma once

#include "draw/device/forwarding_device.h"
#include "geo/space/poly_element.h"

namespace kib {

/// Records the strokes drawn on it as lines of the model, so that texts and symbols can become geometry.
class TPolyLine_Device : public TDevice_Device {
    KIB_CLASS(TPolyLine_Device, TDevice_Device)
public:
    /// Receives the lines, and is held as a child. Without it nothing is recorded.
    TEntity* GetLines() const { return FLines; }
    void SetLines(TEntity* lines);
    TPolyLineElement* GetActiveLine() const { return FActiveLine; }

    // These are not passed on.
    void Reset() override { FActiveLine = nullptr; }
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void Close() override;

private:
    void FinishLine();

    Ref<TEntity> FLines;
    Ref<TPolyLineElement> FActiveLine;
};

} // namespace kib
