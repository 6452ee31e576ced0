/*
 * Two tool frames put map overlays and their settings windows on the map: map-sheet systems with
 * sheet lookup, and a grid of crosses. A frame keeps the settings in published fields; its window
 * is built when the frame becomes active and writes changes back as text by property name. Such a
 * write asks the map for a new review, and the frame draws its overlay after the map interpret
 * reports that it is done. Sheet systems are loaded on first need and kept, and a failed load is
 * remembered. While a window is being filled its Setting flag must be on, or the fill would be
 * written back as a user's change.
 */
#include "app/mapview/sheets/sheet_frames.h"

#include "app/mapview/manager/map_list.h"
#include "app/mapview/sheets/cadastral_sheets.h"
#include "app/mapview/sheets/map_space.h"
#include "app/mapview/window/graphic_form.h"
#include "draw/device/device.h"
#include "draw/device/projection.h"
#include "draw/geometry/wcs_world.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/model_file/loader.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/canvas/canvas.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/widgets/look.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace kib {

/// A button that shows a colour; clicking it lets the user choose another.
class ColorPanel : public QToolButton {
public:
    // The callback runs for a colour the user picked in the dialog, after the panel has taken it.
    // A cancelled dialog changes nothing.
    explicit ColorPanel(std::function<void(TColor)> chosen) : chosen_(std::move(chosen))
    {
        setFixedSize(40, 20);
        connect(this, &QToolButton::clicked, this, [this] {
            if (const std::optional<TColor> color = ChooseColor(this, color_)) {
                SetColor(*color);
                chosen_(*color);
            }
        });
    }

    TColor Color() const { return color_; }
    // Shows the colour without calling the callback, so a form can be filled through it and
    // nothing is written back to the tool.
    void SetColor(TColor color)
    {
        color_ = color;
        setStyleSheet(QString("background-color: %1").arg(ToQColor(color).name()));
    }

private:
    std::function<void(TColor)> chosen_;
    TColor color_ = 0;
};

namespace {

constexpr const char* kSheetList = "MAPLSMO.TXT";
// The position in this array is the system's index wherever an int picks a cadastral system: 0 for
// Gusterberg, 1 for Stepan. The names, the control names, the loaded models and the form's pages
// follow the same order, so a change of order must be made in them together.
constexpr const char* kCadastralFiles[] = {"KIB\\Klady\\Gusterberg.zrn", "KIB\\Klady\\Stepan.zrn"};
constexpr const char* kCadastralNames[] = {"Gusterberg", "Stepan"};
constexpr const char* kGridScript = "KIB\\Etc\\GRID\\GRID to CROSS.ryn";

/// The names of the controls of a cadastral page, by which scripts reach them.
struct CadastralNames {
    // Besides naming the system, this text is a part of property names: "Show" + system + "Color"
    // gives ShowGusterbergColor. It must therefore match the names published by TMapSpacesFrame.
    const char* system;
    const char* label;
    const char* show;
    const char* color;
    const char* sections;
    const char* sectionsColor;
    const char* quadrants;
    const char* columns;
    const char* squares;
    const char* section;
    const char* sectionLabel;
    const char* find;
};

constexpr CadastralNames kCadastralControls[] = {
    {"Gusterberg", "l_Gusterberg", "cb_ShowGusterberg", "GusterbergColorPanel", "cb_ShowGusterbergSections",
     "GusterbergSectionColorPanel", "Combo_G_Q", "Combo_G_C", "Combo_G_R", "Combo_G_S", "l_G_S",
     "b_FindGusterberg"},
    {"Stepan", "l_Stepan", "cb_ShowStepan", "StepanColorPanel", "cb_ShowStepanSections",
     "StepanSectionColorPanel", "Combo_S_Q", "Combo_S_C", "Combo_S_R", "Combo_S_S", "l_S_S", "b_FindStepan"},
};

/// Sets the tool's Busy flag for the time of a load, also when it fails.
class BusyScope {
public:
    // The mouse-move handler does nothing while the flag is set, so a move that arrives during a
    // load does not start a name lookup. The flag is not counted: the end of an inner scope would
    // clear it for the outer one as well.
    explicit BusyScope(TTool& tool) : tool_(tool) { tool_.Set(st_BUSY, true); }
    ~BusyScope() { tool_.Set(st_BUSY, false); }

private:
    TTool& tool_;
};

// Gives "0" up to count - 1. Digits(10) offers the ten columns or rows of SMO 5 sheets in an SMO
// 50 sheet: 10 x 2500 m is its width of 25 km, and 10 x 2000 m its height of 20 km.
QStringList Digits(int count)
{
    QStringList items;
    for (int digit = 0; digit < count; ++digit)
        items << QString::number(digit);
    return items;
}

QString NumberText(double value)
{
    return FloatToStr(value);
}

/// Any review of the map window announces a drawing that ends with the universal interpret's done.
bool IsReview(int code)
{
    return code == tm_ReView || code == tm_ReViewByElement || code == tm_BreakAndReview;
}

/// What the user changes in a frame's window shows at once.
void RedrawMapOf(TTool& frame)
{
    // The message is posted, so the control's handler returns before the map starts to draw. Its
    // code is among those IsReview accepts, which is what makes a frame that receives it draw its
    // overlay again after the map.
    if (auto* map = frame.FindClassInOwners<TGraphicForm>())
        map->PostMsg(tm_BreakAndReview, map);
}

bool IsDoneOfMap(const TZarnoMessage& message)
{
    // The sender is checked because the code alone does not tell whose work is done; overlays may
    // follow only the interpret that draws the map.
    return message.FMessage == tm_Done && Is<TUniversalInterpret>(message.FSender.Get());
}

} // namespace

TFrameButton_Frame::TFrameButton_Frame(const QString& icon, const QString& hint) : But(new QToolButton)
{
    But->setIcon(Icon(icon));
    But->setIconSize({24, 24});
    But->setToolTip(hint);
    But->setCheckable(true);
    But->setAutoRaise(true);
    But->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(But);
    // The click carries the button's new state and goes through the published property, which
    // leads to TOverlayFrame::SetActive. That method sets the button in turn, but setChecked does
    // not emit clicked, so the two do not call each other in a circle.
    connect(But, &QToolButton::clicked, this, [this](bool down) {
        if (GetTool())
            GetTool()->SetPropertyBooleanByName("Active", down);
    });
}

TMapSpaces_Frame::TMapSpaces_Frame() : TFrameButton_Frame("sheets", "Klady mapových listů") {}

TSpaceGrid_Frame::TSpaceGrid_Frame() : TFrameButton_Frame("grid", "Grid - nastavení bodové mřížky") {}

KIB_PUBLISH(TOverlayFrame, "t_MapSpacesFrame")
{
    // Whether the window is open is marked as not stored, unlike its position in the two fields
    // below.
    p.Property("Active", &Self::IsActive, &Self::SetActive).NotStored();
    p.Field("FormLeft", &Self::FFormLeft);
    p.Field("FormTop", &Self::FFormTop);
    p.Field("WaitForDone", &Self::FWaitForDone).NotStored().Public();
}

KIB_PUBLISH(TMapSpacesFrame, "t_MapSpacesFrame")
{
    // The forms write these properties by name as text, some with names put together from parts,
    // so a renamed property must be renamed in the forms too. The compiler does not notice a
    // mismatch.
    p.Field("ShowSMO", &Self::FShowSMO);
    p.Field("ShowSMOScale", &Self::FShowSMOScale);
    p.Field("ShowSMOColor", &Self::FShowSMOColor);
    p.Field("ShowSMOOverlay", &Self::FShowSMOOverlay);
    p.Field("ShowSMOOverlayColor", &Self::FShowSMOOverlayColor);
    p.Field("ShowSMOOverlayH", &Self::FShowSMOOverlayH);
    p.Field("ShowSMOOverlayV", &Self::FShowSMOOverlayV);
    p.Field("ShowGusterberg", &Self::FShowGusterberg);
    p.Field("ShowStepan", &Self::FShowStepan);
    p.Field("ShowGusterbergSections", &Self::FShowGusterbergSections);
    p.Field("ShowStepanSections", &Self::FShowStepanSections);
    p.Field("ShowGusterbergColor", &Self::FShowGusterbergColor);
    p.Field("ShowStepanColor", &Self::FShowStepanColor);
    p.Field("ShowGusterbergSectionsColor", &Self::FShowGusterbergSectionsColor);
    p.Field("ShowStepanSectionsColor", &Self::FShowStepanSectionsColor);
    // The Find entries are actions rather than settings: writing a sheet's name moves the map to
    // that sheet.
    p.Command("FindSMOName", &Self::SetFindSMOName);
    p.Command("FindGusterbergName", &Self::SetFindGusterbergName);
    p.Command("FindStepanName", &Self::SetFindStepanName);
    // Reading one of the next three loads the system if that has not been tried yet, and can
    // therefore show an error message.
    p.Computed("SMO", &Self::GetSMO).Public();
    p.Computed("Gusterberg", &Self::GetGusterberg).Public();
    p.Computed("Stepan", &Self::GetStepan).Public();
    p.Computed("SKInterpret", &Self::GetSKInterpret).Public();
}

KIB_PUBLISH(TSpaceGridFrame, "t_SpaceGridFrame")
{
    p.Property("dX", &Self::GetdX, &Self::SetdX);
    p.Property("dY", &Self::GetdY, &Self::SetdY);
    p.Field("GridVisible", &Self::FGridVisible);
    p.Field("CrossVisible", &Self::FCrossVisible);
    p.Field("CrossColor", &Self::FCrossColor);
    p.Field("CrossSize", &Self::FCrossSize);
    p.Field("LinesVisible", &Self::FLinesVisible);
    p.Field("LinesColor", &Self::FLinesColor);
}

// Frames with a window.

void TOverlayFrame::Destroy()
{
    // The window is closed first, while the frame is still whole, because its controls hold the
    // frame as their tool.
    SetActive(false);
    Inherited::Destroy();
}

// Opens, raises or closes the window, depending on the wish and on whether a window exists.
// Closing when none is open just releases the button, and opening an open one brings it to the
// front, so repeated calls do no harm.
void TOverlayFrame::SetActive(bool active)
{
    if (active && FWindow) {
        FWindow->raise();
    } else if (active) {
        FWindow = NewForm();
        FWindow->move(FFormLeft, FFormTop);
        FWindow->show();
    } else if (FWindow) {
        // The position is read while the form still exists and is used when the next one is made,
        // so the window comes back where the user left it.
        FFormLeft = FWindow->x();
        FFormTop = FWindow->y();
        FWindow->hide();
        // One of its buttons may still be running.
        FWindow->deleteLater();
        // Cleared at once, though the form is deleted later, so that a new activation builds a new
        // form filled from the current fields and does not raise the dying one.
        FWindow = nullptr;
    }
    // The button is set here because the window can also be opened or closed without it, by the
    // property or by the window's own close.
    if (TFrameButton_Frame* frame = Button())
        frame->But->setChecked(active);
}

void TOverlayFrame::HandleMessage(TZarnoMessage& message, bool& handled)
{
    // The inherited handling comes first, but reviews and their end are followed even when the
    // message is already marked handled, since the frame merely watches them.
    Inherited::HandleMessage(message, handled);
    if (IsReview(message.FMessage)) {
        // Remembers that a drawing is on its way. Several reviews before one done lead to one
        // overlay drawing, and a done with no review before it draws nothing.
        FWaitForDone = true;
    } else if (IsDoneOfMap(message) && FWaitForDone) {
        FWaitForDone = false;
        if (GetDevice())
            DrawOverlays();
    } else if (!handled && message.FMessage == tm_Hide && message.FSender.Get() == this) {
        // The sender must be this frame, because the windows of other frames ask to be hidden with
        // the same message code.
        SetActive(false);
        handled = true;
    }
}

// The map-space form.

TMapSpaces_Form::TMapSpaces_Form() : PageControl(new QTabWidget), SMOPages(new QTabWidget)
{
    setWindowTitle("Klady mapových listů");
    setWindowFlag(Qt::Tool);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    SMOPages->addTab(BuildSMONames(), "Názvy");
    SMOPages->addTab(BuildSMOGrid(), "Zobrazit klad SMO");
    PageControl->addTab(SMOPages, "SMO");
    // The order of the tabs matters: ShowNames takes page 0 for SMO and page - 1 for the index of
    // the cadastral system.
    PageControl->addTab(BuildCadastral(0), "Gusterberg");
    PageControl->addTab(BuildCadastral(1), "Sv.Štěpán");
    // The pointers are copied into this table, so it must come after the Build calls that create
    // the controls.
    const std::pair<QObject*, const char*> named[] = {{l_50, "l_50"},
                                                      {l_25, "l_25"},
                                                      {l_10, "l_10"},
                                                      {l_5, "l_5"},
                                                      {l_2, "l_2"},
                                                      {Combo_SMO_50, "Combo_SMO_50"},
                                                      {Combo_SMO_Col, "Combo_SMO_Col"},
                                                      {Combo_SMO_Row, "Combo_SMO_Row"},
                                                      {cb_ShowSMO, "cb_ShowSMO"},
                                                      {cb_ShowSMOOverlay, "cb_ShowSMOOverlay"},
                                                      {c_SMOScale, "c_SMOScale"},
                                                      {SMOColorPanel, "SMOColorPanel"},
                                                      {SMOOverlayColorPanel, "SMOOverlayColorPanel"},
                                                      {ed_SMOOverlayH, "ed_SMOOverlayH"},
                                                      {ed_SMOOverlayV, "ed_SMOOverlayV"}};
    for (const auto& [widget, name] : named)
        widget->setObjectName(name);
}

QWidget* TMapSpaces_Form::BuildSMONames()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const auto label = [&](const QString& caption) {
        auto* shown = new QLabel(" ");
        shown->setMinimumWidth(160);
        form->addRow(caption, shown);
        return shown;
    };
    l_50 = label("50 :");
    l_25 = label("25 :");
    l_10 = label("10 :");
    l_5 = label("5 :");
    l_2 = label("2 :");
    Combo_SMO_50 = new QComboBox;
    Combo_SMO_Col = new QComboBox;
    Combo_SMO_Row = new QComboBox;
    for (QComboBox* index : {Combo_SMO_Col, Combo_SMO_Row}) {
        // The list is editable, so the text need not be a digit. SetFindSMOName takes what is not
        // a number as 0.
        index->setEditable(true);
        index->addItems(Digits(10));
        index->setCurrentText("0");
    }
    auto* search = new QHBoxLayout;
    search->addWidget(Combo_SMO_50, 1);
    search->addWidget(Combo_SMO_Col);
    search->addWidget(Combo_SMO_Row);
    auto* find = new QPushButton("Najít");
    find->setObjectName("Button1");
    search->addWidget(find);
    form->addRow(search);
    // Just the abbreviation is written. The frame reads the column and row from this form's lists
    // while it carries out the search.
    connect(find, &QPushButton::clicked, this, [this] { Write("FindSMOName", Combo_SMO_50->currentText()); });
    return page;
}

QWidget* TMapSpaces_Form::BuildSMOGrid()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    cb_ShowSMO = new QCheckBox("Zobrazit klad SMO");
    column->addWidget(cb_ShowSMO);
    SMOPanel = new QWidget;
    auto* grid = new QFormLayout(SMOPanel);
    c_SMOScale = new QComboBox;
    c_SMOScale->addItems({"50000", "25000", "10000", "5000"});
    // Set before the signals are connected below, so the preset is not written to the tool;
    // FillForm replaces it with the frame's scale.
    c_SMOScale->setCurrentText("5000");
    grid->addRow("M 1 :", c_SMOScale);
    SMOColorPanel = new ColorPanel([this](TColor color) { Write("ShowSMOColor", QString::number(color)); });
    grid->addRow("Barva:", SMOColorPanel);
    cb_ShowSMOOverlay = new QCheckBox("Zobrazit překryv");
    grid->addRow(cb_ShowSMOOverlay);
    OverlayPanel = new QWidget;
    auto* overlay = new QFormLayout(OverlayPanel);
    ed_SMOOverlayH = new QLineEdit("0");
    ed_SMOOverlayV = new QLineEdit("0");
    overlay->addRow("dX: (m)", ed_SMOOverlayH);
    overlay->addRow("dY: (m)", ed_SMOOverlayV);
    SMOOverlayColorPanel =
        new ColorPanel([this](TColor color) { Write("ShowSMOOverlayColor", QString::number(color)); });
    overlay->addRow("Barva:", SMOOverlayColorPanel);
    grid->addRow(OverlayPanel);
    column->addWidget(SMOPanel);
    column->addStretch();
    // This also runs when FillForm changes the box. Write then does nothing because of Setting,
    // while SetEnabling still brings the panels into line.
    connect(cb_ShowSMO, &QCheckBox::toggled, this, [this](bool on) {
        Write("ShowSMO", on ? "True" : "False");
        SetEnabling();
    });
    connect(cb_ShowSMOOverlay, &QCheckBox::toggled, this, [this](bool on) {
        Write("ShowSMOOverlay", on ? "True" : "False");
        SetEnabling();
    });
    connect(c_SMOScale, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { Write("ShowSMOScale", text); });
    // The textEdited signal comes from typing and not from setText, so filling the field writes
    // nothing. The value is written, and the map redrawn, after each edit and not at the end of
    // the input.
    connect(ed_SMOOverlayH, &QLineEdit::textEdited, this,
            [this](const QString& text) { Write("ShowSMOOverlayH", text); });
    connect(ed_SMOOverlayV, &QLineEdit::textEdited, this,
            [this](const QString& text) { Write("ShowSMOOverlayV", text); });
    return page;
}

QWidget* TMapSpaces_Form::BuildCadastral(int index)
{
    const CadastralNames& names = kCadastralControls[index];
    const QString system = names.system;
    // The signal handlers below keep a reference to this page, so the Cadastral entries must stay
    // at their place in memory as long as the form's controls live.
    CadastralPage& page = Cadastral[index];
    page.page = new QWidget;
    auto* form = new QFormLayout(page.page);
    page.label = new QLabel("Mimo klad");
    form->addRow(page.label);
    page.show = new QCheckBox("Zobrazit klad");
    page.color = new ColorPanel(
        [this, system](TColor color) { Write("Show" + system + "Color", QString::number(color)); });
    auto* show = new QHBoxLayout;
    show->addWidget(page.show);
    show->addWidget(page.color);
    form->addRow(show);
    page.sections = new QCheckBox("Zobrazit Sekce");
    page.sectionsColor = new ColorPanel(
        [this, system](TColor color) { Write("Show" + system + "SectionsColor", QString::number(color)); });
    auto* sections = new QHBoxLayout;
    sections->addWidget(page.sections);
    sections->addWidget(page.sectionsColor);
    form->addRow(sections);
    // The three lists depend on each other from left to right: quadrant, column, square. A choice
    // in one refills those after it.
    page.quadrants = new QComboBox;
    page.columns = new QComboBox;
    page.squares = new QComboBox;
    auto* search = new QHBoxLayout;
    search->addWidget(page.quadrants);
    search->addWidget(page.columns);
    search->addWidget(page.squares, 1);
    form->addRow("Hledání:", search);
    page.section = new QComboBox;
    // Typed text is accepted as it is and is checked in FindCadastral when the search runs.
    page.section->setEditable(true);
    for (int section = 1; section <= 20; ++section)
        page.section->addItem(QString::number(section));
    page.section->setCurrentText("1");
    page.sectionLabel = new QLabel("Sekce:");
    form->addRow(page.sectionLabel, page.section);
    auto* find = new QPushButton("Najít");
    form->addRow(find);
    const std::pair<QObject*, const char*> named[] = {{page.label, names.label},
                                                      {page.show, names.show},
                                                      {page.color, names.color},
                                                      {page.sections, names.sections},
                                                      {page.sectionsColor, names.sectionsColor},
                                                      {page.quadrants, names.quadrants},
                                                      {page.columns, names.columns},
                                                      {page.squares, names.squares},
                                                      {page.section, names.section},
                                                      {page.sectionLabel, names.sectionLabel},
                                                      {find, names.find}};
    for (const auto& [widget, name] : named)
        widget->setObjectName(name);
    connect(page.show, &QCheckBox::toggled, this,
            [this, system](bool on) { Write("Show" + system, on ? "True" : "False"); });
    // The section number is needed only when sections are shown, so its row appears and disappears
    // with the box.
    connect(page.sections, &QCheckBox::toggled, this, [this, system, &page](bool on) {
        Write("Show" + system + "Sections", on ? "True" : "False");
        page.sectionLabel->setVisible(on);
        page.section->setVisible(on);
    });
    // The activated signal comes from the user's choice and not from a change made in code, so the
    // fill methods call the next step themselves.
    connect(page.quadrants, &QComboBox::activated, this, [this, index] { QuadrantPicked(index); });
    connect(page.columns, &QComboBox::activated, this, [this, index] { ColumnPicked(index); });
    connect(find, &QPushButton::clicked, this,
            [this, system, &page] { Write("Find" + system + "Name", page.squares->currentText()); });
    return page.page;
}

void TMapSpaces_Form::FillCadastral(int index, TMaps_SK* system)
{
    // The pointer is borrowed: the frame that loaded the system keeps owning it. Null, after a
    // failed load, leaves the three lists empty.
    systems_[index] = system;
    CadastralPage& page = Cadastral[index];
    page.quadrants->clear();
    if (system)
        for (TElement* quadrant : system->Elements())
            page.quadrants->addItem(quadrant->GetName());
    // The first item added to an empty list becomes the current one, so the columns and then the
    // squares can be filled right away for the first quadrant.
    QuadrantPicked(index);
}

void TMapSpaces_Form::QuadrantPicked(int index)
{
    CadastralPage& page = Cadastral[index];
    page.columns->clear();
    const TMaps_SK* system = systems_[index];
    const int quadrant = page.quadrants->currentIndex();
    // List items are added one for each element in the same order, so the list's index is also the
    // element's index. An empty list has the index -1, which the check turns away before Get is
    // called.
    if (system && quadrant >= 0 && quadrant < system->Count())
        if (const auto* group = As<TEntity>(system->Get(quadrant)))
            for (TElement* column : group->Elements())
                page.columns->addItem(column->GetName());
    // Called also when no column was added, so that squares of the former quadrant do not stay in
    // the list.
    ColumnPicked(index);
}

void TMapSpaces_Form::ColumnPicked(int index)
{
    CadastralPage& page = Cadastral[index];
    // Cleared before the checks, so an early return leaves an empty list. The find button then
    // writes an empty name, which FindCadastral ignores.
    page.squares->clear();
    const TMaps_SK* system = systems_[index];
    const int quadrant = page.quadrants->currentIndex();
    const int column = page.columns->currentIndex();
    if (!system || quadrant < 0 || quadrant >= system->Count())
        return;
    const auto* group = As<TEntity>(system->Get(quadrant));
    if (!group || column < 0 || column >= group->Count())
        return;
    if (const auto* squares = As<TEntity>(group->Get(column)))
        for (TElement* square : squares->Elements())
            page.squares->addItem(square->GetName());
}

void TMapSpaces_Form::SetEnabling()
{
    SMOPanel->setVisible(cb_ShowSMO->isChecked());
    cb_ShowSMOOverlay->setEnabled(cb_ShowSMO->isChecked());
    // The overlay's settings need both boxes: with the grid switched off they are hidden even if
    // the overlay box is still checked, and they return when the grid is switched on again.
    OverlayPanel->setVisible(cb_ShowSMO->isChecked() && cb_ShowSMOOverlay->isChecked());
}

void TMapSpaces_Form::Write(const QString& property, const QString& value) const
{
    // Setting stops the signals sent by the controls while FillForm fills them; without it,
    // opening the window would write the settings and redraw the map.
    if (Setting || !GetTool())
        return;
    GetTool()->SetPropertyStringByName(property, value);
    // Settings that start with Show change the picture and need a new drawing. The Find commands
    // do not, as they set the map's view themselves.
    if (property.startsWith("Show"))
        RedrawMapOf(*GetTool());
}

bool TMapSpaces_Form::CloseQuery()
{
    // The frame is asked by a posted message, so the close that is under way finishes before
    // SetActive removes the form. The tool is given as the sender too, which is how HandleMessage
    // knows its own request.
    if (TTool* tool = GetTool())
        tool->PostMsg(tm_Hide, tool, tool);
    return true;
}

// The map-space frame.

void TMapSpacesFrame::CreateFrame()
{
    SetFrame(new TMapSpaces_Frame);
}

TZARNOForm* TMapSpacesFrame::NewForm()
{
    auto* form = new TMapSpaces_Form;
    form->SetTool(this);
    FillForm(*form);
    return form;
}

void TMapSpacesFrame::FillForm(TMapSpaces_Form& form)
{
    // Must be on before the first control is touched and off only after the last one.
    form.Setting = true;
    QStringList abbreviations;
    if (TSMO* root = GetSMO())
        for (const TSMO_50* sheet : root->Sheets50())
            abbreviations << sheet->GetZkratka();
    abbreviations.sort();
    form.Combo_SMO_50->addItems(abbreviations);
    form.cb_ShowSMO->setChecked(FShowSMO);
    form.cb_ShowSMOOverlay->setChecked(FShowSMOOverlay);
    form.SMOColorPanel->SetColor(FShowSMOColor);
    form.SMOOverlayColorPanel->SetColor(FShowSMOOverlayColor);
    // The lookup is by text: the scale 5000 is found as the last item, index 3. A scale that is
    // not listed gives -1 and leaves the list with no choice shown.
    form.c_SMOScale->setCurrentIndex(form.c_SMOScale->findText(QString::number(FShowSMOScale)));
    form.ed_SMOOverlayH->setText(NumberText(FShowSMOOverlayH));
    form.ed_SMOOverlayV->setText(NumberText(FShowSMOOverlayV));
    form.SetEnabling();
    const bool shows[] = {FShowGusterberg, FShowStepan};
    const bool sections[] = {FShowGusterbergSections, FShowStepanSections};
    const int colors[] = {FShowGusterbergColor, FShowStepanColor};
    const int sectionColors[] = {FShowGusterbergSectionsColor, FShowStepanSectionsColor};
    for (int system = 0; system < 2; ++system) {
        TMapSpaces_Form::CadastralPage& page = form.Cadastral[system];
        page.show->setChecked(shows[system]);
        page.sections->setChecked(sections[system]);
        // Set here as well as in the toggled handler, because a box that already has the wanted
        // state sends no signal and the row of an unchecked box would stay visible.
        page.sectionLabel->setVisible(sections[system]);
        page.section->setVisible(sections[system]);
        page.color->SetColor(colors[system]);
        page.sectionsColor->SetColor(sectionColors[system]);
        // Both systems are loaded when the window opens, even those not shown on the map, because
        // the search lists are made from their elements.
        form.FillCadastral(system, LoadCadastral(system));
    }
    form.Setting = false;
}

// Loads the sheet list at the first call and returns the kept root afterwards. After a failure it
// returns null without another try, so the mouse moves that call it do not show the error again
// and again.
TSMO* TMapSpacesFrame::GetSMO()
{
    if (FSMO || FSMOFailed)
        return FSMO;
    const BusyScope busy(*this);
    try {
        // The root is built in a local owner and handed over after the whole list has been read,
        // so an exception leaves FSMO empty and not half filled.
        Owned<TSMO> root = New<TSMO>();
        root->Create_SMO_50_ByScript(GetAbsolutePath(kSheetList));
        FSMO = std::move(root);
    } catch (const std::exception& error) {
        FSMOFailed = true;
        ShowError(ErrorText(error));
    }
    return FSMO;
}

// Works like GetSMO for the cadastral system of the given index, 0 or 1; other values would reach
// outside the arrays. Callers must expect null when the file could not be loaded.
TMaps_SK* TMapSpacesFrame::LoadCadastral(int system)
{
    if (FCadastral[system] || FCadastralFailed[system])
        return As<TMaps_SK>(FCadastral[system].Get());
    const BusyScope busy(*this);
    try {
        Owned<TElement> loaded = LoadModel(GetAbsolutePath(kCadastralFiles[system]));
        // A file can load without error and still hold another kind of element. It is refused here
        // by the same error path as a file that cannot be read, so the casts below meet a proper
        // system or nothing.
        if (!Is<TMaps_SK>(loaded.Get()))
            throw Error(QString("Soubor %1 neobsahuje klad %2")
                            .arg(kCadastralFiles[system], kCadastralNames[system]));
        FCadastral[system] = std::move(loaded);
    } catch (const std::exception& error) {
        FCadastralFailed[system] = true;
        ShowError(ErrorText(error));
    }
    return As<TMaps_SK>(FCadastral[system].Get());
}

TMaps_SK* TMapSpacesFrame::GetGusterberg()
{
    return LoadCadastral(0);
}

TMaps_SK* TMapSpacesFrame::GetStepan()
{
    return LoadCadastral(1);
}

TInterpretMap_SK* TMapSpacesFrame::GetSKInterpret()
{
    if (!FSKInterpret) {
        FSKInterpret = New<TInterpretMap_SK>();
        FSKInterpret->FNoSelect = true;
    }
    // The interpret is made once and kept, so the device is given again at each call in case the
    // frame has since got another.
    FSKInterpret->SetDevice(GetDevice());
    return FSKInterpret;
}

void TMapSpacesFrame::SetFindSMOName(const QString& abbreviation)
{
    TSMO* root = GetSMO();
    TSMO_50* sheet = root ? root->Get_SMO_50_ByAbbrev(abbreviation) : nullptr;
    const Ref<TGraphicForm> map = FindClassInOwners<TGraphicForm>();
    if (!sheet || !map)
        return;
    // Written while the window is closed, the search goes to the north-east SMO 5 sheet.
    const int col = Form() ? TryStrToInt(Form()->Combo_SMO_Col->currentText()).value_or(0) : 0;
    const int row = Form() ? TryStrToInt(Form()->Combo_SMO_Row->currentText()).value_or(0) : 0;
    // Columns are counted from the east edge and rows from the north edge, so both are subtracted
    // from the maxima. Column 3 and row 2 move the corner by 7500 m to the west and 4000 m to the
    // south, and the target is the 2500 x 2000 m sheet from there.
    const double maxX = sheet->GetMaxX() - 2500.0 * col;
    const double maxY = sheet->GetMaxY() - 2000.0 * row;
    const auto target = New<TRectEntity>();
    target->SetByDoubleRect({maxX - 2500, maxY - 2000, maxX, maxY});
    map->SetElementForProjection(target.Get());
}

void TMapSpacesFrame::FindCadastral(int index, const QString& name)
{
    if (name.isEmpty())
        return;
    TMaps_SK* system = LoadCadastral(index);
    TMap_SK* square = system ? system->GetMapByName(name) : nullptr;
    const Ref<TGraphicForm> map = FindClassInOwners<TGraphicForm>();
    if (!square || !map)
        return;
    // With sections shown the search goes on to one section of the square; otherwise the whole
    // square is the target and the section number is not looked at.
    const bool sections = index == 0 ? FShowGusterbergSections : FShowStepanSections;
    if (!sections)
        return map->SetElementForProjection(square);
    // Written while the window is closed, the search goes to the first section.
    const QString text = Form() ? Form()->Cadastral[index].section->currentText() : "1";
    const std::optional<int> number = TryStrToInt(text);
    // Two failures are told apart: text that is no number ends here, while a number for which the
    // square makes no section ends at the check after CreateSection.
    if (!number) {
        ShowMessage(QString("Sekce \"%1\" není číslo od 1 do 20.").arg(text));
        return;
    }
    const Owned<TMap_SK> section = square->CreateSection(*number);
    if (!section) {
        ShowMessage(QString("Sekce %1 není číslo od 1 do 20.").arg(*number));
        return;
    }
    map->SetElementForProjection(section.Get());
    // The section belongs to this method and is gone after the return, so messages are let run
    // while it still exists.
    LetMessagesRun(true);
}

void TMapSpacesFrame::DrawOverlays()
{
    TDevice* device = GetDevice();
    if (!device)
        return;
    const struct {
        bool show;
        int system;
        bool sections;
        int color;
        int sectionsColor;
    } systems[] = {
        {FShowGusterberg, 0, FShowGusterbergSections, FShowGusterbergColor, FShowGusterbergSectionsColor},
        {FShowStepan, 1, FShowStepanSections, FShowStepanColor, FShowStepanSectionsColor}};
    for (const auto& shown : systems) {
        // A system that is not shown is not loaded for drawing, so a map without these overlays
        // does not wait for their files.
        TMaps_SK* system = shown.show ? LoadCadastral(shown.system) : nullptr;
        if (!system)
            continue;
        // Both systems share one interpret, so its input, flags and colours are set anew for each
        // of them before Reset and DoIt; a value left out would carry over from the system drawn
        // before.
        TInterpretMap_SK* interpret = GetSKInterpret();
        interpret->SetInput(system);
        interpret->FShowSections = shown.sections;
        interpret->FColor = shown.color;
        interpret->FSectionsColor = shown.sectionsColor;
        interpret->Reset(device);
        interpret->DoIt();
    }
    // Drawn last, so the SMO lines lie over the cadastral sheets.
    if (FShowSMO)
        DrawSMOGrid();
}

namespace {

/// The lines of a grid of cells `size` apart from `first` while they stay at most at `last`, each by its number
/// from the first, so that the walk ends even where adding a cell no longer changes a coordinate. Where cells are
/// narrower than a pixel, only each cell's edge that lies a pixel from the line before is drawn: the view is
/// covered with the grid's colour all the same, and a view of the whole world does not draw a line per metre.
template <class Draw>
void GridLines(double first, double last, double size, double pixel, Draw draw)
{
    // The step is a whole number of cells, so the lines stay on cell edges. With cells of 2500 m
    // and a pixel of 1000 m the ratio rounds up to 1 and each edge is drawn; with a pixel of 6000
    // m, 2.4 rounds up to 3 and the step is 7500 m.
    const double step = size * std::max(1.0, std::ceil(pixel / size));
    for (double i = 0, at = first; at <= last; at = first + ++i * step)
        draw(at);
}

} // namespace

void TMapSpacesFrame::DrawSMOGrid()
{
    // Used without a check: DrawOverlays, the caller, has already returned when there is no
    // device.
    TDevice& device = *GetDevice();
    const TDoubleRect view = device.GetProjection()->GetClipModelView();
    const double pixel = device.GetProjection()->GetModelLength(1);
    // The cell of the 1:5 000 sheets, which also serves for a scale that none of the branches
    // below knows.
    double w = 2500, h = 2000;
    if (FShowSMOScale == 50000)
        w = 25000, h = 20000;
    else if (FShowSMOScale == 25000)
        w = 12500, h = 10000;
    else if (FShowSMOScale == 10000)
        w = 5000, h = 4000;
    // The grid lies on multiples of the cell size. Truncation goes towards zero: a view from 6200
    // starts at 5000, left of the view, and one from -6200 at -5000, the first line inside it. In
    // both cases no line in the view is missed.
    const double x0 = std::trunc(view.MinX / w) * w;
    const double y0 = std::trunc(view.MinY / h) * h;
    const auto vertical = [&](double x) {
        device.MoveTo(x, view.MinY);
        device.LineTo(x, view.MaxY);
    };
    const auto horizontal = [&](double y) {
        device.MoveTo(view.MinX, y);
        device.LineTo(view.MaxX, y);
    };
    // The overlap lines come first, so the sheet lines drawn afterwards stay on top where they
    // meet.
    if (FShowSMOOverlay) {
        device.SetPen({.Color = FShowSMOOverlayColor});
        const double H = FShowSMOOverlayH, V = FShowSMOOverlayV;
        // A sheet line outside the view can have a shifted copy inside it, so the walk may start a
        // cell earlier and ends H later. With w 2500, H 1500 and a view from -6200, x0 is -5000;
        // the limit -6000 is above -6200, so the walk starts at -7500, whose copy at -6000 is
        // visible.
        GridLines(view.MinX < x0 - w + H ? x0 - w : x0, view.MaxX + H, w, pixel, [&](double x) {
            if (x - H >= view.MinX)
                vertical(x - H);
            if (x + H <= view.MaxX)
                vertical(x + H);
        });
        GridLines(view.MinY < y0 - h + V ? y0 - h : y0, view.MaxY + V, h, pixel, [&](double y) {
            if (y - V >= view.MinY)
                horizontal(y - V);
            if (y + V <= view.MaxY)
                horizontal(y + V);
        });
    }
    device.SetPen({.Color = FShowSMOColor});
    GridLines(x0, view.MaxX, w, pixel, vertical);
    GridLines(y0, view.MaxY, h, pixel, horizontal);
}

void TMapSpacesFrame::On_tm_MouseMove(TZarnoMouseEvent& event, bool& /*handled*/)
{
    // The names are shown on the form's labels, so without a window there is nothing to do. The
    // event is not marked handled, and other tools can still use the move.
    if (!Form() || Has(st_BUSY) || !GetDevice())
        return;
    const TPageProjection& projection = *GetDevice()->GetProjection();
    ShowNames(projection.GetModelX(event.X), projection.GetModelY(event.Y));
}

void TMapSpacesFrame::ShowNames(double x, double y)
{
    TMapSpaces_Form& form = *Form();
    const int page = form.PageControl->currentIndex();
    if (page == 0) {
        // If the sheet list could not be loaded, the defaults of this structure are shown, the
        // same as for a point outside the grid.
        TSMO::Names names;
        if (TSMO* root = GetSMO())
            root->GetSMONamesByCoord(x, y, names);
        form.l_50->setText(names.name50);
        form.l_25->setText(names.name25);
        form.l_10->setText(names.name10);
        form.l_5->setText(names.name5);
        form.l_2->setText(names.name2);
        return;
    }
    const int index = page - 1;
    TMaps_SK* system = LoadCadastral(index);
    // This text stays when the system is not loaded; a point outside the sheets of a loaded system
    // gets its own text below.
    QString text = "Error";
    if (system) {
        const bool sections = index == 0 ? FShowGusterbergSections : FShowStepanSections;
        // Must be set before the lookup by point, so that the system and the choice between the
        // full and the plain name go by the same setting.
        system->FSections = sections;
        const TMap_SK* square = system->GetMapByXY(x, y);
        text = !square ? "Mimo klad" : sections ? square->GetFullName() : square->GetName();
    }
    form.Cadastral[index].label->setText(text);
}

// The grid form.

TSpaceGrid_Form::TSpaceGrid_Form()
{
    setWindowTitle("GRID - bodová mřížka");
    setWindowFlag(Qt::Tool);
    auto* form = new QFormLayout(this);
    cb_GridVisible = new QCheckBox("Zobrazovat GRID v mapě");
    cb_CrossVisible = new QCheckBox("Zobrazovat Křížky");
    cb_LinesVisible = new QCheckBox("Zobrazovat Linie");
    form->addRow(cb_GridVisible);
    form->addRow(cb_CrossVisible);
    form->addRow(cb_LinesVisible);
    p_CrossColor = new ColorPanel([this](TColor color) { Write("CrossColor", QString::number(color)); });
    p_LinesColor = new ColorPanel([this](TColor color) { Write("LinesColor", QString::number(color)); });
    form->addRow("Barva křížků", p_CrossColor);
    form->addRow("Barva linií", p_LinesColor);
    ed_DX = new QLineEdit;
    ed_dY = new QLineEdit;
    form->addRow("dX", ed_DX);
    form->addRow("dY", ed_dY);
    Image1 = new QToolButton;
    Image1->setIcon(Icon("grid"));
    Image1->setToolTip("GRID jako permanentní křížky do mapy");
    form->addRow(Image1);
    const auto check = [this](QCheckBox* box, const QString& property) {
        // The property name is captured by value, because the helper's parameters are gone by the
        // time the box is toggled.
        connect(box, &QCheckBox::toggled, this,
                [this, property](bool on) { Write(property, on ? "True" : "False"); });
    };
    check(cb_GridVisible, "GridVisible");
    check(cb_CrossVisible, "CrossVisible");
    check(cb_LinesVisible, "LinesVisible");
    connect(ed_DX, &QLineEdit::textEdited, this, [this](const QString& text) { Write("dX", text); });
    connect(ed_dY, &QLineEdit::textEdited, this, [this](const QString& text) { Write("dY", text); });
    connect(Image1, &QToolButton::clicked, this, [this] {
        // The script is not run inside the click: its path is posted to the tool with a run
        // message.
        if (TTool* tool = GetTool())
            tool->PostTextMsg(tm_Run, kGridScript);
    });
}

void TSpaceGrid_Form::Write(const QString& property, const QString& value) const
{
    if (Setting || !GetTool())
        return;
    GetTool()->SetPropertyStringByName(property, value);
    // In contrast to the map-space form there are no search commands here, so a new drawing is
    // asked for after any write.
    RedrawMapOf(*GetTool());
}

bool TSpaceGrid_Form::CloseQuery()
{
    if (TTool* tool = GetTool())
        tool->PostMsg(tm_Hide, tool, tool);
    return true;
}

// The grid frame.

void TSpaceGridFrame::CreateFrame()
{
    SetFrame(new TSpaceGrid_Frame);
}

TSpaceGrid* TSpaceGridFrame::Grid() const
{
    // In a world with a coordinate system the world's own grid is used and the frame's SpaceGrid
    // is passed over, so a spacing set here changes the grid of the world itself. The result can
    // be null, which the callers check.
    if (auto* world = As<TWCSWorld>(World()))
        return world->GetGrid();
    return SpaceGrid;
}

double TSpaceGridFrame::GetdX() const
{
    const TSpaceGrid* grid = Grid();
    // Without a grid the spacing reads as 0, which DrawOverlays takes as nothing to draw.
    return grid ? grid->FdX : 0;
}

double TSpaceGridFrame::GetdY() const
{
    const TSpaceGrid* grid = Grid();
    return grid ? grid->FdY : 0;
}

void TSpaceGridFrame::SetdX(double spacing)
{
    // Without a grid the value is dropped; the frame keeps no spacing of its own.
    if (TSpaceGrid* grid = Grid())
        grid->FdX = spacing;
}

void TSpaceGridFrame::SetdY(double spacing)
{
    if (TSpaceGrid* grid = Grid())
        grid->FdY = spacing;
}

TZARNOForm* TSpaceGridFrame::NewForm()
{
    auto* form = new TSpaceGrid_Form;
    form->SetTool(this);
    // Checking a box sends toggled, which would write the property back and redraw the map; the
    // flag stops that until the fields are filled.
    form->Setting = true;
    form->cb_GridVisible->setChecked(FGridVisible);
    form->cb_CrossVisible->setChecked(FCrossVisible);
    form->cb_LinesVisible->setChecked(FLinesVisible);
    form->p_CrossColor->SetColor(FCrossColor);
    form->p_LinesColor->SetColor(FLinesColor);
    form->ed_DX->setText(NumberText(GetdX()));
    form->ed_dY->setText(NumberText(GetdY()));
    form->Setting = false;
    return form;
}

void TSpaceGridFrame::DrawOverlays()
{
    TDevice* device = GetDevice();
    const double dX = GetdX(), dY = GetdY();
    // The spacing must be positive: zero would divide by zero below, and with zero or a negative
    // step the loops would not advance towards the far edge.
    if (!device || !FGridVisible || !FCrossVisible || dX <= 0 || dY <= 0)
        return;
    const TPageProjection& projection = *device->GetProjection();
    const TDoubleRect view = projection.GetClipModelView();
    // The smaller spacing decides. Below 10 units on the page nothing is drawn, which also limits
    // how many crosses the loops can make in one view.
    const int length = projection.GetPageLength(std::min(dX, dY));
    if (length < 10)
        return;
    // An arm is a third of the spacing, at most 10: a length of 10 gives 3, 24 gives 8, and 30 or
    // more gives 10. The thick pen comes with that full arm alone, so dense crosses stay thin and
    // do not run into each other.
    const int arm = std::min(length / 3, 10);
    device->SetPen({.Color = FCrossColor, .Width = arm > 9 ? 2 : 1});
    // Turned back into model units because the strokes are drawn in map coordinates; the crosses
    // thus keep their size on the page when the map is zoomed, within the limit above.
    const double modelArm = projection.GetModelLength(arm);
    // Starts at a multiple of the spacing, so the crosses keep their places in the map when the
    // view moves. With dX 100, a view from 250 starts at 200 and one from -250 at -200.
    for (double x = std::trunc(view.MinX / dX) * dX; x <= view.MaxX; x += dX)
        for (double y = std::trunc(view.MinY / dY) * dY; y <= view.MaxY; y += dY) {
            device->MoveTo(x - modelArm, y);
            device->LineTo(x + modelArm, y);
            device->MoveTo(x, y - modelArm);
            device->LineTo(x, y + modelArm);
        }
}

} // namespace kib
