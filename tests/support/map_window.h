#pragma once

#include "app/mapview/register.h"
#include "app/mapview/window/graphic_form.h"
#include "app/mapview/window/map_image.h"
#include "app/scripttools/register.h"
#include "draw/geometry/rect_entity.h"
#include "script/unresolved_names.h"
#include "tests/support/running_shell.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>

namespace kib::test {

/// What of a window has been painted since this was made: what of the map has reached the screen.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

/// The program with a project open and the map editor on, built by its real scripts, and worked with real
/// mouse and key events. Points are model coordinates; they come back within half a pixel.
///
/// The test program USES MapView and ScriptTools. Register the classes of higher folders and write further
/// scripts to `folder`, then Open.
class MapWindow : public RunningShell {
public:
    MapWindow()
    {
        RegisterMapView();
        RegisterScriptTools();
        SetOption("EditorOn", "True");
    }

    /// Starts the program on the project "Les", which is empty the first time.
    void Open()
    {
        const QString project = folder.Path("Projekty/Les.ZPR");
        Start({QFile::exists(project) ? project : WriteProject("Les")});
        WaitForResize();
    }

    /// The window redraws only when it has been still for a moment.
    void WaitForResize() const
    {
        Settle();
        std::ignore = QTest::qWaitFor([this] { return !tool->MainForm()->GetSizeMove(); });
        Settle();
    }

    TGraphicForm& Window() const
    {
        auto* editor = As<TTechnology>(tool->GetEditor());
        auto* window = editor ? As<TGraphicForm>(editor->GetToolByName("GW")) : nullptr;
        if (!window)
            throw std::runtime_error("No map window: " + prompt.Texts().join('\n').toStdString());
        return *window;
    }
    MapImage& Image() const { return *Window().Form()->Image; }
    TPageProjection& Projection() const { return *Window().GetProjection(); }

    /// A data layer of the project, such as "ARE_DET".
    TRectEntity& Layer(const QString& name) const
    {
        auto* layer = As<TRectEntity>(FindZarnoEntity(world, "World.ObjectModel.DATA.Layers." + name));
        if (!layer)
            throw std::runtime_error("No layer " + name.toStdString());
        return *layer;
    }

    /// A tool or frame on one of the window's bars.
    template <class T = TTool>
    T& Tool(const QString& name) const
    {
        return *As<T>(GroupWith(name).GetToolByName(name));
    }
    QAction& ActionOf(const QString& name) const
    {
        return *GroupWith(name).Bar().FindActionByTool(&Tool(name));
    }

    /// Presses the button of a task or a tool.
    void Choose(const QString& name) const
    {
        ActionOf(name).trigger();
        Settle();
    }

    /// Lets the maps take in what the test has put into the layers, and shows it all.
    void ShowAll()
    {
        Script(R"(ObjectModel.MAPS.Reset = "True")");
        Window().SetViewAll(true);
        Settle();
    }

    /// By default a pixel is a metre.
    void LookAt(TDoubleCoord center, double metresPerPixel = 1) const
    {
        T_Page* page = Window().GetDevice()->GetPage();
        Projection().ChangeProjection(center, metresPerPixel * page->GetHRes(), page);
        Window().DoIt();
        Settle();
    }

    QPoint Pixel(TDoubleCoord point) const { return Projection().GetPagePoint(point.X, point.Y); }
    /// The map with what the tools have drawn over it.
    QImage Picture() const { return Image().grab().toImage(); }
    QColor ColorAt(TDoubleCoord point) const { return Picture().pixelColor(Pixel(point)); }

    void MouseMove(TDoubleCoord to, Qt::KeyboardModifiers keys = {})
    {
        SendMouse(QEvent::MouseMove, Pixel(to), Qt::NoButton, keys);
    }
    void MouseDown(TDoubleCoord at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        held_ |= button;
        SendMouse(QEvent::MouseButtonPress, Pixel(at), button, keys);
    }
    void MouseUp(TDoubleCoord at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        held_ &= ~button;
        SendMouse(QEvent::MouseButtonRelease, Pixel(at), button, keys);
    }

    /// Moves there first, as a hand does.
    void Click(TDoubleCoord at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        MouseMove(at, keys);
        MouseDown(at, button, keys);
        MouseUp(at, button, keys);
    }

    /// The drag starts, and has its first drag over, still at `from`.
    void Drag(TDoubleCoord from, TDoubleCoord to, Qt::KeyboardModifiers keys = {})
    {
        MouseMove(from, keys);
        MouseDown(from, Qt::LeftButton, keys);
        for (const TDoubleCoord point : {from, from, (from + to) * 0.5, to})
            MouseMove(point, keys);
        MouseUp(to, Qt::LeftButton, keys);
    }

    /// The button goes up over another window, or while a dialog has the mouse: the map sees the next move
    /// without it, and no release.
    void ReleaseElsewhere(TDoubleCoord at)
    {
        held_ &= ~Qt::LeftButton;
        MouseMove(at);
    }

    /// Positive notches turn the wheel up.
    void Wheel(TDoubleCoord at, int notches) const
    {
        QWheelEvent event(Pixel(at), Image().mapToGlobal(Pixel(at)), {}, {0, notches * 120}, held_, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&Image(), &event);
        Settle();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers keys = {}) const
    {
        QKeyEvent event(QEvent::KeyPress, key, keys);
        QCoreApplication::sendEvent(&Image(), &event);
        Settle();
    }

    /// What scripts have misspelt.
    QStringList unresolvedNames;

private:
    TExtendedToolGroup& GroupWith(const QString& toolName) const
    {
        for (auto* group : Window().GetTools()->ElementsOf<TExtendedToolGroup>()) {
            if (group->GetToolByName(toolName))
                return *group;
        }
        throw std::runtime_error("No tool " + toolName.toStdString());
    }

    void SendMouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers keys) const
    {
        QMouseEvent event(type, pixel, Image().mapToGlobal(pixel), button, held_, keys);
        QCoreApplication::sendEvent(&Image(), &event);
        Settle();
    }

    Qt::MouseButtons held_;
    UnresolvedNameObserver observer_{
        [this](const UnresolvedName& name) { unresolvedNames << name.Describe(); }};
};

} // namespace kib::test
