/*
 * Publishes the common properties of a wrapped control to scripts and looks after the control's
 * placement and end. Create calls the subclass's CreateControl, and AddTool then places the
 * widgets of sub-tools in its container. Caption, autosize, colour and font pass through
 * ControlWith, which withholds the control from kinds that lack the trait. A font that was set is
 * remembered here, because the widget itself gives back only the font it really shows.
 */
#include "app/shell/forms/control_tool.h"

#include "draw/geometry/published_types.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/canvas.h"

namespace kib {

namespace {

template <class Getter, class Setter>
void PublishFontPart(Publisher<TControlTool>& p, const char* name, Getter get, Setter set)
{
    using Part = std::remove_cvref_t<std::invoke_result_t<Getter, const TFont&>>;
    // SetFont takes a whole font, so writing one part reads the current font, changes that part
    // and sets it all again. Without a font the part reads as its default value and a write does
    // nothing.
    p.Property(
        name,
        [get](TControlTool& tool) {
            const auto font = tool.GetFont();
            return font ? Part(std::invoke(get, *font)) : Part();
        },
        [set](TControlTool& tool, const Part& part) {
            if (auto font = tool.GetFont()) {
                std::invoke(set, *font, part);
                tool.SetFont(*font);
            }
        });
}

template <class Part>
void PublishFontPart(Publisher<TControlTool>& p, const char* name, Part TFont::*field)
{
    PublishFontPart(p, name, field, [field](TFont& font, const Part& part) { font.*field = part; });
}

void PublishAnchor(Publisher<TControlTool>& p, const char* name, Qt::Edge side)
{
    p.Property(
        name, [side](TControlTool& tool) { return WidgetAnchors(tool.Control()).testFlag(side); },
        [side](TControlTool& tool, bool on) {
            // Changes one side and keeps the other three: switching AnchorRight on for a control
            // with the initial left and top anchors makes it stretch with the parent's width.
            SetWidgetAnchors(tool.Control(), WidgetAnchors(tool.Control()).setFlag(side, on));
        });
}

} // namespace

KIB_PUBLISH(TControlTool, "t_ControlTool")
{
    PublishWidgetProperty<bool>(p, "Visible");
    p.Property("Align", &Self::GetAlign, &Self::SetAlign);
    for (const char* name : {"Left", "Top", "Width", "Height"})
        PublishWidgetProperty<int>(p, name);
    p.Property("Caption", &Self::GetCaption, &Self::SetCaption);
    p.Property("AutoSize", &Self::GetAutoSize, &Self::SetAutoSize);
    p.Property("Color", &Self::GetColor, &Self::SetColor);
    PublishWidgetProperty<bool>(p, "Enabled");
    PublishFontPart(p, "Font_Name", &TFont::Name);
    PublishFontPart(p, "Font_Size", &TFont::GetSize, &TFont::SetSize);
    PublishFontPart(p, "Font_Height", &TFont::Height);
    PublishFontPart(p, "Font_Style", &TFont::Style);
    PublishFontPart(p, "Font_Color", &TFont::Color);
    PublishFontPart(p, "Font_Charset", &TFont::Charset);
    PublishAnchor(p, "AnchorLeft", Qt::LeftEdge);
    PublishAnchor(p, "AnchorTop", Qt::TopEdge);
    PublishAnchor(p, "AnchorRight", Qt::RightEdge);
    PublishAnchor(p, "AnchorBottom", Qt::BottomEdge);
    p.Field("DestroyControl", &Self::FDestroyControl);
}

void TControlTool::Create()
{
    Inherited::Create();
    // Called here and not from a constructor, where the subclass's override would not yet be
    // reached.
    CreateControl();
}

void TControlTool::Destroy()
{
    // A control with a parent is normally left for that parent to delete; one without a parent has
    // no other owner. The pointer is null if the window has already taken the control with it.
    if (FControl && (FDestroyControl || !FControl->parent())) {
        FControl->hide();
        // Deletion waits for the event loop, since the tool may be ending inside an event of this
        // very control; hiding it makes it disappear at once.
        FControl->deleteLater();
    }
    Inherited::Destroy();
}

void TControlTool::PlaceIn(QWidget& parent)
{
    if (FControl)
        PlaceWidget(*FControl, parent);
}

TTool* TControlTool::AddTool(TTool* tool)
{
    TTool* added = Inherited::AddTool(tool);
    // Tools that hold no widget are added without being placed, as are all sub-tools while there
    // is no container.
    if (auto* holder = dynamic_cast<WidgetHolder*>(tool); holder && Container())
        holder->PlaceIn(*Container());
    return added;
}

QString TControlTool::GetCaption() const
{
    // ControlWith gives null for a kind without a caption; the accessors below rely on the same
    // rule.
    return WidgetValue(ControlWith(&ControlTraits::caption), "Caption").toString();
}

void TControlTool::SetCaption(const QString& caption)
{
    SetWidgetValue(ControlWith(&ControlTraits::caption), "Caption", caption);
}

bool TControlTool::GetAutoSize() const
{
    return WidgetValue(ControlWith(&ControlTraits::autoSize), "AutoSize").toBool();
}

void TControlTool::SetAutoSize(bool autoSize)
{
    SetWidgetValue(ControlWith(&ControlTraits::autoSize), "AutoSize", autoSize);
}

TColor TControlTool::GetColor() const
{
    return WidgetValue(ControlWith(&ControlTraits::color), "Color").toInt();
}

void TControlTool::SetColor(TColor color)
{
    SetWidgetValue(ControlWith(&ControlTraits::color), "Color", color);
}

std::optional<TFont> TControlTool::GetFont() const
{
    const QWidget* control = ControlWith(&ControlTraits::font);
    // The remembered font counts only while the control exists; once that is gone the answer is
    // none.
    if (!control || font_)
        return control ? font_ : std::nullopt;
    // No font has been set yet, so the one in use is described: a text 16 pixels high gives a
    // height of -16.
    const QFontInfo shown = control->fontInfo();
    return TFont{shown.family(), -shown.pixelSize(), FromQColor(control->palette().windowText().color())};
}

void TControlTool::SetFont(const TFont& font)
{
    QWidget* control = ControlWith(&ControlTraits::font);
    if (!control)
        return;
    // Kept as given, so that GetFont does not return what Qt substituted for it.
    font_ = font;
    control->setFont(ToQFont(font));
    QPalette palette = control->palette();
    // Qt widgets draw text with different roles: labels mostly use WindowText, edit fields Text
    // and buttons ButtonText. The Disabled group is left alone, so a disabled control still looks
    // disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, ToQColor(font.Color));
        palette.setColor(QPalette::Inactive, role, ToQColor(font.Color));
    }
    control->setPalette(palette);
}

} // namespace kib
