#include "app/mapview/navigation/monitors.h"

#include "app/gis/geodesy/jtsk.h"
#include "app/mapview/navigation/viewers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/widgets/look.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace kib {

namespace {

const QStringList kUsualScales = {"100",   "1000",  "2000",  "2500",   "5000",
                                  "10000", "25000", "50000", "100000", "1000000"};

/// A value of the position. It paints the window's colour, which is all that shows behind it, itself and says
/// so: a new value then repaints the button alone, in one painter, rather than every bar beneath it as well.
class PositionValue : public QToolButton {
public:
    PositionValue() { setBackgroundRole(QPalette::Window); }

protected:
    bool event(QEvent* event) override
    {
        const bool done = QToolButton::event(event);
        // The style takes the attribute away whenever it polishes a button, as it cannot know what else paints.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return done;
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        if (testAttribute(Qt::WA_OpaquePaintEvent))
            painter.fillRect(rect(), palette().brush(backgroundRole()));
        QStyleOptionToolButton option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

QToolButton* AddFlatButton(QWidget& frame, QToolButton* button = new QToolButton)
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    frame.layout()->addWidget(button);
    return button;
}

void LayOutInRow(QWidget& frame, int spacing)
{
    auto* row = new QHBoxLayout(&frame);
    row->setContentsMargins({});
    row->setSpacing(spacing);
}

} // namespace

TCoordMonitor_Frame::TCoordMonitor_Frame()
{
    LayOutInRow(*this, 0);
    Label1 = AddLabel("Label1", &FWGS84, new QToolButton);
    l_X = AddLabel("l_X", &FMod2, new PositionValue);
    Label2 = AddLabel("Label2", &FWGS84, new QToolButton);
    l_Y = AddLabel("l_Y", &FMod2, new PositionValue);
    for (QToolButton* caption : {Label1, Label2})
        caption->setToolTip("Přepnout mezi S-JTSK a WGS84");
    for (QToolButton* value : {l_X, l_Y}) {
        value->setToolTip("Přepnout zápis souřadnic");
        // Room for the longest value, so that the row keeps still while the mouse moves: a widget of fixed size
        // asks for no new layout when its text changes.
        value->setText("49° 59' 59.9''");
        value->setFixedSize(value->sizeHint());
        value->setText("0");
    }
    SetLabels();
}

QToolButton* TCoordMonitor_Frame::AddLabel(const QString& name, bool* toggled, QToolButton* label)
{
    AddFlatButton(*this, label);
    label->setObjectName(name);
    connect(label, &QToolButton::clicked, this, [this, toggled] {
        *toggled = !*toggled;
        SetLabels();
        // The pointer is on this label now, not on the map: its last place is shown in the new form at once,
        // rather than a latitude's caption over metres until the pointer comes back.
        if (shown_)
            ShowPoint(*shown_);
    });
    return label;
}

void TCoordMonitor_Frame::SetLabels()
{
    Label1->setText(FWGS84 ? "N:" : FMod2 ? "Y:" : "X:");
    Label2->setText(FWGS84 ? "E:" : FMod2 ? "X:" : "Y:");
}

void TCoordMonitor_Frame::ShowPoint(TDoubleCoord point)
{
    shown_ = point;
    if (FWGS84) {
        // Far off the country no latitude gives the point; 0° would be a place where the pointer is not.
        const std::optional<GeographicPoint> place = JTSKnaWGS84({-point.X, -point.Y});
        l_X->setText(place ? StupneNaText(FMod2, place->Lat) : "?");
        l_Y->setText(place ? StupneNaText(FMod2, place->Lon) : "?");
        return;
    }
    const double sign = FMod2 ? -1 : 1;
    l_X->setText(FormatFloat(u"0.##", sign * point.X));
    l_Y->setText(FormatFloat(u"0.##", sign * point.Y));
}

KIB_PUBLISH(TCoordMonitorFrame, "t_CoordMonitor")
{
    p.Field("iX", &Self::FiX);
    p.Field("iY", &Self::FiY);
    p.Field("rX", &Self::FrX);
    p.Field("rY", &Self::FrY);
}

void TCoordMonitorFrame::Process(const TZarnoMouseEvent& event)
{
    if (!GetDevice() || !CoordFrame())
        return;
    const double sign = CoordFrame()->FMod2 && !CoordFrame()->FWGS84 ? -1 : 1;
    const TDoubleCoord point{GetDevice()->GetProjection()->GetModelX(event.X),
                             GetDevice()->GetProjection()->GetModelY(event.Y)};
    FiX = event.X;
    FiY = event.Y;
    FrX = sign * point.X;
    FrY = sign * point.Y;
    CoordFrame()->ShowPoint(point);
}

TScaleMonitor_Frame::TScaleMonitor_Frame()
{
    LayOutInRow(*this, 3);
    ed_Scale = AddField("Scale", "1 :", "Měřítko", "Potvrzení změny měřítka");
    ed_VirtualScale = AddField("VirtualScale", "Značky 1 :", "Virtuální (vztažné) měřítko",
                               "Potvrzení změny virtuálního měřítka");
}

QComboBox* TScaleMonitor_Frame::AddField(const QString& property, const QString& caption, const QString& hint,
                                         const QString& buttonHint)
{
    auto* field = new QComboBox;
    field->setObjectName("ed_" + property);
    field->setEditable(true);
    field->setInsertPolicy(QComboBox::NoInsert);
    field->setCompleter(nullptr);
    field->setFocusPolicy(Qt::ClickFocus);
    field->addItems(kUsualScales);
    field->setCurrentIndex(-1);
    field->setToolTip(hint);
    layout()->addWidget(new QLabel(caption));
    layout()->addWidget(field);

    QToolButton* button = AddFlatButton(*this);
    button->setIcon(Icon("confirm"));
    button->setToolTip(buttonHint);

    const auto confirm = [this, property, field] { Confirm(property, field->currentText()); };
    connect(button, &QToolButton::clicked, this, confirm);
    connect(field->lineEdit(), &QLineEdit::returnPressed, this, confirm);
    return field;
}

void TScaleMonitor_Frame::keyPressEvent(QKeyEvent* event)
{
    event->setAccepted(VirtualKey(*event) == vk::Return);
}

void TScaleMonitor_Frame::Confirm(const QString& property, const QString& text)
{
    auto* tool = As<TDeviceTool>(GetTool());
    if (!tool || !tool->GetDevice())
        return;
    // What is no scale leaves the view as it is; the redraw puts the true one back into the field.
    if (const double scale = Value(QString(text).remove(' ')).ToFloat(); scale > 0)
        tool->GetDevice()->GetProjection()->SetPropertyFloatByName(property, scale);
    PostViewChanged(*tool);
    if (auto* image = window()->findChild<QWidget*>("Image"))
        image->setFocus();
}

KIB_PUBLISH(TScaleMonitorFrame, "t_ScaleMonitor") {}

void TScaleMonitorFrame::On_tm_Review(TZarnoMessage&, bool&)
{
    if (!GetDevice() || !ScaleFrame())
        return;
    const double scale = GetDeviceScale();
    ScaleFrame()->ed_Scale->setEditText(FormatFloat(scale < 100 ? u"0.##" : u"0", scale));
    ScaleFrame()->ed_VirtualScale->setEditText(
        FormatFloat(u"0", GetDevice()->GetProjection()->GetVirtualScale()));
}

} // namespace kib
