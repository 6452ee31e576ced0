#pragma once

#include "app/shell/forms/zarno_frame.h"

#include <optional>

class QComboBox;
class QToolButton;

/// Frames that follow a map window. Each needs the window's device, and a place among its monitors.
namespace kib {

/// Shows a point of the model. A click on a caption switches to latitude and longitude and back; a click on a
/// value switches between the two ways to write it.
class TCoordMonitor_Frame : public TZarno_Frame {
public:
    TCoordMonitor_Frame();

    /// A point of the map, in the form that the switches choose.
    void ShowPoint(TDoubleCoord point);

    bool FWGS84 = false;
    /// The positive Y and X of the national grid; or, of angles, seconds in place of decimal minutes.
    bool FMod2 = false;

private:
    QToolButton* AddLabel(const QString& name, bool* toggled, QToolButton* label);
    void SetLabels();

    /// The point shown last, none before the first.
    std::optional<TDoubleCoord> shown_;
    QToolButton* Label1;
    QToolButton* l_X;
    QToolButton* Label2;
    QToolButton* l_Y;
};

/// Shows the coordinates under the mouse.
class TCoordMonitorFrame : public TZarnoFrame {
    KIB_CLASS(TCoordMonitorFrame, TZarnoFrame)

public:
    TCoordMonitor_Frame* CoordFrame() const { return static_cast<TCoordMonitor_Frame*>(aFrame()); }
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& /*handled*/) override { Process(event); }
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& /*handled*/) override { Process(event); }

protected:
    void CreateFrame() override { SetFrame(new TCoordMonitor_Frame); }

private:
    void Process(const TZarnoMouseEvent& event);

    double FrY = 0;
    double FrX = 0;
    int FiX = 0;
    int FiY = 0;
};

class TScaleMonitor_Frame : public TZarno_Frame {
public:
    TScaleMonitor_Frame();

    QComboBox* ed_Scale;
    QComboBox* ed_VirtualScale;

protected:
    /// Enter confirms a field, and goes no further.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* AddField(const QString& property, const QString& caption, const QString& hint,
                        const QString& buttonHint);
    void Confirm(const QString& property, const QString& text);
};

/// Shows and sets the scale of the view, and the virtual scale that symbols are sized for.
class TScaleMonitorFrame : public TZarnoFrame {
    KIB_CLASS(TScaleMonitorFrame, TZarnoFrame)

public:
    TScaleMonitor_Frame* ScaleFrame() const { return static_cast<TScaleMonitor_Frame*>(aFrame()); }
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;

protected:
    void CreateFrame() override { SetFrame(new TScaleMonitor_Frame); }
};

} // namespace kib
