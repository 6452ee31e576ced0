/*
 * Reads and writes the properties of Qt widgets by script name, through one table whose rows each
 * hold a getter, a setter and a test for the widget classes they serve. The four functions at the
 * end go through FindProperty, which picks the row, and the text pair adds conversion to and from
 * strings on top of the variant pair. Values that Qt has no place for are stored on the widget,
 * and an Apply function then turns them into flags, palette or size. These functions read their
 * inputs back through WidgetValue, so the colour, opacity and window-kind properties can be set in
 * any order within their group.
 */
#include "app/shell/forms/widget_properties.h"

#include "app/shell/interaction/screen_cursors.h"
#include "platform/core/collation.h"
#include "platform/core/color.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>

namespace kib {

namespace {

// One row of the table. Several rows may share a name, so `get` and `set` may be called only with
// a widget that `appliesTo` has accepted.
struct WidgetProperty {
    QString name;
    bool (*appliesTo)(const QWidget&);
    std::function<QVariant(const QWidget&)> get;
    std::function<void(QWidget&, const QVariant&)> set;
};

template <class Widget>
bool IsA(const QWidget& widget)
{
    // Subclasses match too: a row for QAbstractButton also serves a QPushButton.
    return qobject_cast<const Widget*>(&widget) != nullptr;
}

/// A property that is a Qt property of the class under another name.
template <class Widget = QWidget>
WidgetProperty Renamed(const char* name, const char* qtName)
{
    // The lambdas keep the bare pointer, so `qtName` must outlive the table, as a string literal
    // does. QObject::property and setProperty tell upper from lower case, so the Qt name must be
    // spelt exactly.
    return {name, IsA<Widget>, [qtName](const QWidget& widget) { return widget.property(qtName); },
            [qtName](QWidget& widget, const QVariant& value) { widget.setProperty(qtName, value); }};
}

// A property worked out by a pair of functions, for every widget. The getter's return type also
// decides what the setter receives: with a getter that returns int, the variant is converted to
// int first, and one that cannot be converted arrives as 0.
template <class Get, class Set>
WidgetProperty Computed(const char* name, Get get, Set set)
{
    using Value = std::invoke_result_t<Get, const QWidget&>;
    return {name, IsA<QWidget>, [get](const QWidget& widget) { return QVariant(get(widget)); },
            [set](QWidget& widget, const QVariant& value) { set(widget, value.value<Value>()); }};
}

/// A property that Qt has no place for: the value stays with the widget, and `apply` acts on it.
WidgetProperty Remembered(const char* name, const QVariant& initial, void (*apply)(QWidget&) = nullptr)
{
    return {name, IsA<QWidget>,
            [name, initial](const QWidget& widget) {
                // Until the first setting the widget has no such dynamic property, and `initial`
                // answers instead. Its type matters as well, since SetWidgetText chooses its
                // conversion by the type read here.
                const QVariant value = widget.property(name);
                return value.isValid() ? value : initial;
            },
            [name, apply](QWidget& widget, const QVariant& value) {
                // Stored before `apply` runs, because `apply` takes no value and reads the new one
                // back from the widget.
                widget.setProperty(name, value);
                if (apply)
                    apply(widget);
            }};
}

// Compares without regard to case, and a property never set compares by its initial value.
bool Holds(const QWidget& widget, const char* name, QStringView value)
{
    return SameText(WidgetValue(&widget, name).toString(), value);
}

// The first match wins: bsNone gives a frameless window even with pmExplicit, and pmExplicit makes
// a tool window even of a bsDialog.
Qt::WindowFlags BorderFlags(const QWidget& widget)
{
    if (Holds(widget, "BorderStyle", u"bsNone"))
        return Qt::Window | Qt::FramelessWindowHint;
    if (Holds(widget, "BorderStyle", u"bsToolWindow") || Holds(widget, "BorderStyle", u"bsSizeToolWin") ||
        Holds(widget, "PopupMode", u"pmExplicit"))
        return Qt::Tool;
    return Holds(widget, "BorderStyle", u"bsDialog") ? Qt::Dialog : Qt::Window;
}

void ApplyWindowKind(QWidget& widget)
{
    // Giving a control Qt::Window flags would tear it out of its parent as a window of its own, so
    // here BorderStyle only switches the frame, and only of a QFrame.
    if (!widget.isWindow()) {
        if (auto* frame = qobject_cast<QFrame*>(&widget))
            frame->setFrameShape(Holds(widget, "BorderStyle", u"bsNone") ? QFrame::NoFrame
                                                                         : QFrame::StyledPanel);
        return;
    }
    // Qt hides a window whose flags change.
    const bool visible = widget.isVisible();
    // This replaces the whole set of flags, which is why the stay-on-top hint is worked out again
    // even when only BorderStyle has changed.
    widget.setWindowFlags(
        BorderFlags(widget).setFlag(Qt::WindowStaysOnTopHint, Holds(widget, "FormStyle", u"fsStayOnTop")));
    widget.setVisible(visible);
}

// Moves the window once, at the moment of setting; a later resize does not centre it again. With
// an available area of 1920 by 1040 at the origin and a form of 400 by 300, the centres are (959,
// 519) and (199, 149), so the form goes to (760, 370).
void ApplyPosition(QWidget& widget)
{
    const bool centred = WidgetValue(&widget, "Position").toString().endsWith("Center", Qt::CaseInsensitive);
    if (centred && widget.isWindow())
        widget.move(widget.screen()->availableGeometry().center() - widget.rect().center());
}

void ApplyOpacity(QWidget& widget)
{
    const bool blended = WidgetValue(&widget, "AlphaBlend").toBool();
    // AlphaBlendValue runs from 0 to 255 and Qt's opacity from 0 to 1, so 51 gives 0.2. While
    // AlphaBlend is off the value is kept but the window stays opaque.
    widget.setWindowOpacity(blended ? WidgetValue(&widget, "AlphaBlendValue").toInt() / 255.0 : 1);
}

/// Of the colours in a window, only that of its own background can be made transparent.
void ApplyColor(QWidget& widget)
{
    const TColor color = WidgetValue(&widget, "Color").toInt();
    const bool transparent = WidgetValue(&widget, "TransparentColor").toBool() &&
                             WidgetValue(&widget, "TransparentColorValue").toInt() == color;
    if (widget.isWindow())
        widget.setAttribute(Qt::WA_TranslucentBackground, transparent);
    // Without this a widget may leave its background unpainted and the palette colour unseen; a
    // transparent one must not fill it.
    widget.setAutoFillBackground(!transparent);

    QPalette palette = widget.palette();
    // Fields, lists and other scroll areas paint their content with the Base role, so a colour set
    // on the background role would not show there.
    const bool hasField = IsA<QLineEdit>(widget) || IsA<QAbstractScrollArea>(widget);
    palette.setColor(hasField ? QPalette::Base : widget.backgroundRole(), QColor(ColorToArgb(color)));
    widget.setPalette(palette);
}

void ApplyAutoSize(QWidget& widget)
{
    const bool autoSize = WidgetValue(&widget, "AutoSize").toBool();
    // SetFixedSize keeps the widget at its layout's size hint from now on, also as the content
    // changes. Without a layout, adjustSize below fits it just once.
    if (QLayout* layout = widget.layout())
        layout->setSizeConstraint(autoSize ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
    if (autoSize)
        widget.adjustSize();
}

void ApplyAlignment(QWidget& widget)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (Holds(widget, "Alignment", u"taCenter"))
        alignment = Qt::AlignHCenter;
    else if (Holds(widget, "Alignment", u"taRightJustify"))
        alignment = Qt::AlignRight;
    // Qt's "alignment" and the remembered "Alignment" are two properties, told apart by case, so
    // this does not overwrite the script's value. Left is the result for any unknown name.
    widget.setProperty("alignment", QVariant::fromValue(alignment | Qt::AlignVCenter));
}

QString WindowState(const QWidget& widget)
{
    // Asked first, because a window minimized from the maximized state carries both flags.
    if (widget.isMinimized())
        return "wsMinimized";
    return widget.isMaximized() ? "wsMaximized" : "wsNormal";
}

void SetWindowState(QWidget& widget, const QString& state)
{
    // Any other text clears both flags and so restores the normal state.
    widget.setWindowState(Qt::WindowStates()
                              .setFlag(Qt::WindowMinimized, SameText(state, u"wsMinimized"))
                              .setFlag(Qt::WindowMaximized, SameText(state, u"wsMaximized")));
}

/// A control counts as visible also while the window around it is hidden.
bool IsShown(const QWidget& widget)
{
    // Qt marks a new child as hidden until its parent is shown, so isHidden counts only once show
    // or hide was called on it. A fresh button in a hidden form is thus visible, and one set to
    // invisible is not.
    if (widget.isWindow() || widget.testAttribute(Qt::WA_WState_ExplicitShowHide))
        return !widget.isHidden();
    return true;
}

void SetWidth(QWidget& widget, int width)
{
    widget.resize(width, widget.height());
}

void SetHeight(QWidget& widget, int height)
{
    widget.resize(widget.width(), height);
}

/// Of the rows with one name, the first that applies to the widget counts.
const std::vector<WidgetProperty>& Properties()
{
    // Rows for particular classes must stand before the general ones: "Position" is the value of a
    // slider or progress bar, but the remembered placing for other widgets. ClientWidth equals
    // Width because QWidget::width leaves out the window frame.
    static const std::vector<WidgetProperty> properties = {
        Renamed<QAbstractButton>("Caption", "text"),
        Renamed<QLabel>("Caption", "text"),
        Renamed<QGroupBox>("Caption", "title"),
        Renamed<QLineEdit>("Text", "text"),
        Renamed<QComboBox>("Text", "currentText"),
        Renamed<QPlainTextEdit>("Text", "plainText"),
        Renamed<QAbstractButton>("Checked", "checked"),
        Renamed<QAbstractButton>("Down", "checked"),
        Renamed<QPushButton>("Default", "default"),
        Renamed<QPushButton>("Flat", "flat"),
        Renamed<QLineEdit>("ReadOnly", "readOnly"),
        Renamed<QPlainTextEdit>("ReadOnly", "readOnly"),
        Renamed<QLineEdit>("MaxLength", "maxLength"),
        Renamed<QLineEdit>("TextHint", "placeholderText"),
        Renamed<QLabel>("WordWrap", "wordWrap"),
        Renamed<QComboBox>("ItemIndex", "currentIndex"),
        Renamed<QComboBox>("DropDownCount", "maxVisibleItems"),
        Renamed<QListWidget>("ItemIndex", "currentRow"),
        Renamed<QListWidget>("Sorted", "sortingEnabled"),
        Renamed<QTabWidget>("TabIndex", "currentIndex"),
        Renamed<QSpinBox>("MinValue", "minimum"),
        Renamed<QSpinBox>("MaxValue", "maximum"),
        Renamed<QSpinBox>("Increment", "singleStep"),
        Renamed<QSpinBox>("Value", "value"),
        Renamed<QAbstractSlider>("Min", "minimum"),
        Renamed<QAbstractSlider>("Max", "maximum"),
        Renamed<QAbstractSlider>("Position", "value"),
        Renamed<QProgressBar>("Min", "minimum"),
        Renamed<QProgressBar>("Max", "maximum"),
        Renamed<QProgressBar>("Position", "value"),

        Renamed("Caption", "windowTitle"),
        Renamed("Name", "objectName"),
        Renamed("Hint", "toolTip"),
        Renamed("Enabled", "enabled"),
        Renamed("AcceptDropFiles", "acceptDrops"),
        Computed("Visible", IsShown, std::mem_fn(&QWidget::setVisible)),
        Computed("Left", std::mem_fn(&QWidget::x), [](QWidget& w, int x) { w.move(x, w.y()); }),
        Computed("Top", std::mem_fn(&QWidget::y), [](QWidget& w, int y) { w.move(w.x(), y); }),
        Computed("Width", std::mem_fn(&QWidget::width), SetWidth),
        Computed("Height", std::mem_fn(&QWidget::height), SetHeight),
        Computed("ClientWidth", std::mem_fn(&QWidget::width), SetWidth),
        Computed("ClientHeight", std::mem_fn(&QWidget::height), SetHeight),
        Computed("Cursor", WidgetCursor, SetWidgetCursor),
        Computed("WindowState", WindowState, SetWindowState),
        Computed(
            "TabStop", [](const QWidget& w) { return (w.focusPolicy() & Qt::TabFocus) != 0; },
            [](QWidget& w, bool stop) { w.setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus); }),
        Remembered("Tag", 0),
        Remembered("Alignment", "taLeftJustify", ApplyAlignment),
        Remembered("AutoSize", false, ApplyAutoSize),
        Remembered("Color", clBtnFace, ApplyColor),
        Remembered("TransparentColor", false, ApplyColor),
        Remembered("TransparentColorValue", clBlack, ApplyColor),
        Remembered("AlphaBlend", false, ApplyOpacity),
        Remembered("AlphaBlendValue", 255, ApplyOpacity),
        Remembered("BorderStyle", "bsSizeable", ApplyWindowKind),
        Remembered("FormStyle", "fsNormal", ApplyWindowKind),
        Remembered("PopupMode", "pmNone", ApplyWindowKind),
        Remembered("Position", "poDesigned", ApplyPosition),
    };
    return properties;
}

// The pointer stays valid, since the table is built once and never changes.
const WidgetProperty* FindProperty(const QWidget* widget, const QString& name)
{
    if (!widget)
        return nullptr;
    const auto found = std::ranges::find_if(Properties(), [&](const WidgetProperty& property) {
        return SameText(property.name, name) && property.appliesTo(*widget);
    });
    return found == Properties().end() ? nullptr : &*found;
}

} // namespace

QVariant WidgetValue(const QWidget* widget, const QString& name)
{
    const WidgetProperty* property = FindProperty(widget, name);
    return property ? property->get(*widget) : QVariant();
}

// True means that the name was found, not that the widget accepted the value.
bool SetWidgetValue(QWidget* widget, const QString& name, const QVariant& value)
{
    const WidgetProperty* property = FindProperty(widget, name);
    if (property)
        property->set(*widget, value);
    return property != nullptr;
}

std::optional<QString> WidgetText(const QWidget* widget, const QString& name)
{
    const QVariant value = WidgetValue(widget, name);
    // Tells a missing property from one whose text is empty.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "True" : "False";
    return value.toString();
}

bool SetWidgetText(QWidget* widget, const QString& name, const QString& text)
{
    // The current value is read only for its type. An unknown name yields an invalid variant,
    // falls to the default case and gives false there.
    switch (WidgetValue(widget, name).typeId()) {
    case QMetaType::Bool:
        // Everything but "True" counts as false, "1" included.
        return SetWidgetValue(widget, name, SameText(text.trimmed(), u"True"));
    case QMetaType::Int:
        // Text that cannot be read as a colour or number sets 0.
        return SetWidgetValue(widget, name, TryStringToColor(text.trimmed()).value_or(0));
    default:
        return SetWidgetValue(widget, name, text);
    }
}

} // namespace kib
