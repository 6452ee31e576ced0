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
    /// A whole line, or the ring of a polygon, is one stroke.
    void Polyline(TEntity* line) override { Record(line); }
    void Polygon(TEntity* ring) override { Record(ring); }

private:
    void FinishLine();
    void Record(TEntity* shape);

    Ref<TEntity> FLines;
    Ref<TPolyLineElement> FActiveLine;
};

} // namespace kib
