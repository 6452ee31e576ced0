#pragma once

#include "app/editors/register.h"
#include "geo/kavon/elements.h"
#include "geo/space/poly_element.h"
#include "platform/widgets/modal.h"
#include "tests/support/map_window.h"
#include "tests/support/window_support.h"

namespace kib::test {

/// The map window with the editors, looking at a small drawing. A pixel is a metre.
class EditingWindow : public MapWindow {
public:
    EditingWindow() { RegisterEditors(); }

    /// Metres from the middle of the view.
    static TDoubleCoord At(double x, double y) { return {-640000 + x, -1130000 + y}; }

    TKavonLineElement& AddLine(const QString& layer, const Path& points) const
    {
        auto* line = Layer(layer).Add<TKavonLineElement>();
        const auto shape = NewPolyLine(points);
        line->SetGeometry(shape);
        line->FDruh = 1;
        Layer(layer).Update();
        return *line;
    }

    void Work(const QString& task, const QString& editor)
    {
        ShowAll();
        Choose(task);
        WaitForResize();
        LookAt(At(0, 0));
        Choose(editor);
    }

    /// Does something that opens a dialog, and presses one of its buttons.
    static void Answering(const QString& button, const std::function<void()>& action)
    {
        const ModalOperator user([&](QDialog& dialog) { Press(dialog, button); });
        action();
    }

    /// Whether the window shows what a fresh drawing would. A part of the map redrawn alone cuts the lines
    /// and areas at its edge, so their pixels may lie a little aside. So a pixel that differs is litter only
    /// where the other picture has no colour near it within three pixels; near means closer in every channel
    /// than the 64 levels by which an XOR with the feedback pens changes at least one.
    bool IsFreeOfLitter() const
    {
        const QImage before = Picture();
        Window().DoIt();
        Settle();
        const QImage after = Picture();
        if (before.size() != after.size())
            return false;
        const auto isNear = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 64 && std::abs(qGreen(a) - qGreen(b)) < 64 &&
                   std::abs(qBlue(a) - qBlue(b)) < 64;
        };
        const auto isBeside = [&](const QImage& picture, int x, int y, QRgb color) {
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    if (picture.valid(x + dx, y + dy) && isNear(picture.pixel(x + dx, y + dy), color))
                        return true;
                }
            }
            return false;
        };
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                const QRgb is = after.pixel(x, y);
                if (was != is && !(isBeside(after, x, y, was) && isBeside(before, x, y, is)))
                    return false;
            }
        }
        return true;
    }
};

} // namespace kib::test
