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

    /// Chooses the task, looks at the point and chooses the editor.
    void Use(const QString& task, const QString& editor, TDoubleCoord point)
    {
        Choose(task);
        WaitForResize();
        LookAt(point);
        Choose(editor);
    }

    void Work(const QString& task, const QString& editor)
    {
        ShowAll();
        Use(task, editor, At(0, 0));
    }

    /// Does something that opens a dialog, and presses one of its buttons.
    static void Answering(const QString& button, const std::function<void()>& action)
    {
        const ModalOperator user([&](QDialog& dialog) { Press(dialog, button); });
        action();
    }

    /// Does something, and gives the titles of the dialogs that it opened, each left by the button.
    static QStringList DialogsOf(const QString& button, const std::function<void()>& action)
    {
        QStringList titles;
        const ModalOperator user([&](QDialog& dialog) {
            titles << dialog.windowTitle();
            Press(dialog, button);
        });
        action();
        return titles;
    }

    /// Whether the window shows what a fresh drawing would, to the pixel. A part of the map drawn again
    /// alone gives the pixels of a drawing of the whole, so whatever differs is left over from an editor.
    bool IsFreeOfLitter() const
    {
        const QImage before = Picture();
        Window().DoIt();
        Settle();
        return before == Picture();
    }
};

} // namespace kib::test
