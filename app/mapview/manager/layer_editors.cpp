/*
 * Builds the rows through which the user edits layer settings. A control takes its first value
 * from Read, or from the layer itself, and sends later changes through Write, which sets the
 * property on the layer or on each layer of a connection. The base row holds the common controls,
 * and the derived rows append a second line to its layout. NewLayerEditor picks the row class for
 * a child of a map. Dropping one row on another only reports the two subjects through OnDrop.
 */
#include "app/mapview/manager/layer_editors.h"

#include "app/mapview/manager/map_list.h"
#include "kernel/message_codes.h"
#include "platform/canvas/canvas.h"
#include "platform/core/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kib {
namespace {

/// Leaves the wheel to the list of rows that it lies in.
class WheellessSpinBox : public QSpinBox {
public:
    // StrongFocus takes focus by Tab or click but, unlike the default of a spin box, not by the
    // wheel.
    WheellessSpinBox() { setFocusPolicy(Qt::StrongFocus); }

protected:
    // An ignored wheel event goes on to the parent widget, so scrolling over a limit does not
    // alter it.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QIcon Swatch(TColor color)
{
    QPixmap swatch(16, 16);
    swatch.fill(ToQColor(color));
    return swatch;
}

} // namespace

// subject_ is declared last and so is initialised after the controls; that is why the label takes
// its name from the parameter. The body may use Read, as subject_ is set by then.
TThematicLayerEditor_Frame::TThematicLayerEditor_Frame(TEntity& subject)
    : cb_Active(new QCheckBox), l_LayerName(new QLabel(subject.GetName())),
      b_Setup(new QPushButton("Setup", this)), subject_(&subject)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    QFont bold = font();
    bold.setBold(true);
    l_LayerName->setFont(bold);
    // Plain text shows a name that contains markup characters as it is.
    l_LayerName->setTextFormat(Qt::PlainText);
    l_LayerName->setToolTip(Read("Comment").ToText());
    l_LayerName->setCursor(Qt::OpenHandCursor);
    // The box is the inverse of SwitchedOff. It is set before the signal is connected, so filling
    // the row writes nothing back.
    cb_Active->setChecked(!Read("SwitchedOff").ToBoolean());
    connect(cb_Active, &QCheckBox::toggled, this, [this](bool on) { Write("SwitchedOff", !on); });
    cb_UseColor = Switch("Použít barvu", "UseColor");
    ColorPanel = ColorButton("Color");

    auto* line = new QHBoxLayout;
    line->addWidget(cb_Active);
    line->addWidget(l_LayerName, 1);
    for (QWidget* control : std::initializer_list<QWidget*>{b_Setup, cb_UseColor, ColorPanel,
                                                            ScaleLimit("od 1:", "MinScaleNumber"),
                                                            ScaleLimit("do 1:", "MaxScaleNumber")})
        line->addWidget(control);
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(8, 3, 8, 3);
    lines->setSpacing(2);
    line->setSpacing(6);
    // Joining the outer layout makes this frame the parent of the controls that were created
    // without one.
    lines->addLayout(line);
    // Comes last because it may hide cb_UseColor and ColorPanel, which must exist by then.
    OfferSetupScript();
}

/// A layer with a script of its own leaves its colour to that; only tiles keep both.
void TThematicLayerEditor_Frame::OfferSetupScript()
{
    // For a connection the cast gives null, so the script stays empty, the button is hidden and
    // the colour controls remain.
    const auto* layer = As<TThematicLayer>(subject_.Get());
    const QString script = layer ? layer->FSetupScript : QString();
    b_Setup->setHidden(script.isEmpty());
    // Otherwise Enter pressed in a dialog could click this button.
    b_Setup->setAutoDefault(false);
    if (!script.isEmpty() && !layer->GetName().startsWith("TILE_", Qt::CaseInsensitive)) {
        cb_UseColor->hide();
        ColorPanel->hide();
    }
    // The script is copied into the handler, so the button keeps running the one found when the
    // row was built.
    connect(b_Setup, &QPushButton::clicked, this, [this, script] {
        if (subject_)
            subject_->PostTextMsg(tm_Run, script);
        LetMessagesRun(true);
    });
}

TThematicLayer* TThematicLayerEditor_Frame::Layer() const
{
    // A layer stands for itself, while a connection is represented by its first layer. The result
    // is null if the subject is gone.
    auto* layer = As<TThematicLayer>(subject_.Get());
    return layer || !subject_ ? layer : subject_->FindElementClass<TThematicLayer>();
}

Value TThematicLayerEditor_Frame::Read(const QString& property) const
{
    // Without a layer the controls start from an empty Value.
    return Layer() ? Layer()->GetPropertyByName(property) : Value();
}

void TThematicLayerEditor_Frame::Write(const QString& property, const Value& value)
{
    // A row of a connection shows its first layer, yet a change goes to each of its layers, so one
    // click makes them equal in that property.
    if (Is<TThematicLayer>(subject_.Get()))
        subject_->SetPropertyByName(property, value);
    else if (subject_)
        subject_->ForEach<TThematicLayer>(
            [&](TThematicLayer& layer) { layer.SetPropertyByName(property, value); });
}

QCheckBox* TThematicLayerEditor_Frame::Switch(const QString& caption, const QString& property)
{
    auto* box = new QCheckBox(caption);
    box->setChecked(Read(property).ToBoolean());
    connect(box, &QCheckBox::toggled, this, [this, property](bool on) { Write(property, on); });
    return box;
}

QToolButton* TThematicLayerEditor_Frame::ColorButton(const QString& property)
{
    auto* button = new QToolButton;
    button->setToolTip("Výběr barvy");
    button->setIcon(Swatch(TColor(Read(property).ToInteger())));
    connect(button, &QToolButton::clicked, this, [this, button, property] {
        // The colour is read again at each click, so the dialog starts from the present one.
        // Cancelling leaves both the icon and the property alone.
        if (const auto color = ChooseColor(this, TColor(Read(property).ToInteger()))) {
            button->setIcon(Swatch(*color));
            Write(property, *color);
        }
    });
    return button;
}

QWidget* TThematicLayerEditor_Frame::ScaleLimit(const QString& prefix, const QString& property)
{
    auto* limit = new WheellessSpinBox;
    limit->setObjectName(property);
    limit->setToolTip("Vrstva se kreslí jen mezi těmito měřítky");
    // The range must precede setValue: with the default maximum of 99, a limit of 5000 would be
    // cut to 99.
    limit->setRange(0, 9'999'999);
    limit->setSingleStep(1000);
    limit->setPrefix(prefix);
    // Shown in place of the number at the minimum, so 0 reads as no limit.
    limit->setSpecialValueText("bez omezení");
    limit->setValue(int(RoundToEven(Read(property).ToFloat())));
    connect(limit, &QSpinBox::valueChanged, this, [this, property](int scale) { Write(property, scale); });
    return limit;
}

QHBoxLayout* TThematicLayerEditor_Frame::AddDetails()
{
    auto* details = new QHBoxLayout;
    details->setContentsMargins(24, 0, 0, 0);
    details->setSpacing(6);
    // The cast relies on the QVBoxLayout installed by the base constructor, so this can be called
    // from derived constructors. The left margin of 24 indents the line below the main one.
    static_cast<QVBoxLayout*>(layout())->addLayout(details);
    return details;
}

// The label leaves mouse moves to its parent, so dragging the name arrives here. The text and
// pixmap only accompany the drag; the drop finds the row by its source widget. exec returns when
// the drag has ended.
void TThematicLayerEditor_Frame::mouseMoveEvent(QMouseEvent* event)
{
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new QMimeData);
    drag->mimeData()->setText(l_LayerName->text());
    drag->setPixmap(l_LayerName->grab());
    drag->exec(Qt::MoveAction);
}

void TThematicLayerEditor_Frame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag may enter; dropEvent sorts out those that do not come from a row.
    event->acceptProposedAction();
}

void TThematicLayerEditor_Frame::dropEvent(QDropEvent* event)
{
    // The source is null for a drag from another application, and the cast fails for other
    // widgets. A row dropped on itself passes the same entity twice.
    if (const auto* dropped = dynamic_cast<TThematicLayerEditor_Frame*>(event->source()); dropped && OnDrop)
        OnDrop(dropped->subject_, subject_);
}

TThematicLinesLayerEditor_Frame::TThematicLinesLayerEditor_Frame(TThematicLayer& layer)
    : TThematicLayerEditor_Frame(layer)
{
    QHBoxLayout* details = AddDetails();
    details->addWidget(Switch("Tenké linie", "SimpleLines"));
    details->addWidget(Switch("Barva 0", "FillBackGround"));
    details->addWidget(Switch("Lomové body", "LinePoints"));
    details->addWidget(Switch("Použít barvu bodů", "UseLinePointsColor"));
    details->addWidget(ColorButton("LinePointsColor"));
    details->addStretch();
}

TThematicLayerTextEditor_Frame::TThematicLayerTextEditor_Frame(TThematicLayer& layer)
    : TThematicLayerEditor_Frame(layer), Combo(new QComboBox),
      ed_PropName(new QLineEdit(layer.FPropertyName)), ed_Size(new QLineEdit(FloatToStr(layer.FTextSize)))
{
    cb_UseColor->hide();
    // "A, B,,C" gives the items A, B and C.
    for (const QString& item : layer.FItemsString.split(',', Qt::SkipEmptyParts))
        Combo->addItem(item.trimmed());
    // The match ignores case. A property that is not among the items leaves the box without a
    // selection, and the line edit still shows it.
    Combo->setCurrentIndex(Combo->findText(layer.FPropertyName, Qt::MatchFixedString));
    ed_Size->setToolTip("Výška písma v metrech na papíře");
    ed_Size->setMaximumWidth(fontMetrics().horizontalAdvance("0,0000000"));

    QHBoxLayout* details = AddDetails();
    for (QWidget* control :
         std::initializer_list<QWidget*>{new QLabel("Položka pro text:"), Combo, ed_PropName}) {
        // The control needs its parent before setHidden(false), which would open a parentless
        // widget as a window of its own.
        details->addWidget(control);
        control->setHidden(layer.FVirtualData);
    }
    details->addWidget(new QLabel("Velikost:"));
    details->addWidget(ed_Size);
    details->addStretch();

    // Choosing an item only fills the line edit, whose textChanged then writes PropertyName, so
    // typed and chosen names take one path.
    connect(Combo, &QComboBox::textActivated, ed_PropName, &QLineEdit::setText);
    connect(ed_PropName, &QLineEdit::textChanged, this,
            [this](const QString& text) { Write("PropertyName", text); });
    connect(ed_Size, &QLineEdit::textChanged, this, [this](const QString& text) { Write("TextSize", text); });
}

TThematicLayerEditor_Frame* NewLayerEditor(TElement* child)
{
    if (auto* layer = As<TThematicLayer>(child)) {
        // Text is tested first, so a lines layer drawn as text gets the text row. The new row has
        // no parent; the caller has to place it.
        if (layer->FAsText)
            return new TThematicLayerTextEditor_Frame(*layer);
        if (layer->IsLinesLayer())
            return new TThematicLinesLayerEditor_Frame(*layer);
        return new TThematicLayerEditor_Frame(*layer);
    }
    auto* connection = As<TThematicConnection>(child);
    // A connection whose type is 0 or less gets no row.
    return connection && connection->FConnectionType > 0 ? new TThematicLayerEditor_Frame(*connection)
                                                         : nullptr;
}

} // namespace kib
