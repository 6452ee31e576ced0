/*
 * Builds the form for an area's place in the forest and the data of its stand and group, and keeps
 * its fields in step while the user edits. A change in a level field runs through LevelEdited,
 * which clears the levels below, offers the units that now fit and shows the stand that the path
 * names; a change of the group goes to GroupEdited instead. Showing a unit from code takes a
 * separate way, ShowPath, which blocks those signals and does the follow-up itself once. The texts
 * of the level fields are the shared state from which units, stand and age class are looked up
 * anew each time. Colouring is only requested, by setting properties on the tool. Enter follows
 * the list of field names that SetProfile leaves in the hidden combo_PKD.
 */
#include "app/editors/stands/stand_form.h"

#include "app/editors/areas/area_editor.h"
#include "app/editors/dialogs/property_grid.h"
#include "kernel/message.h"
#include "platform/core/collation.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace kib {

namespace {

// Indexed by Level, as is the next array, so both must keep the order and the length of that
// enumeration. The captions also appear in the warnings of CanAccept.
constexpr std::array kLevelNames = {"LHC", "LS", "Oddělení", "Dílec", "Porost", "Skupina"};
constexpr std::array kLevelFields = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost", "ed_Skupina"};
// The limit that applies while the limit field is empty or holds no whole number.
constexpr int kUsualNonForestLimit = 100;
constexpr int kPlainFill = 1;
/// A profile's entry for the value of a user-defined property.
constexpr QStringView kGridEntry = u"SG_";

using Fields = std::initializer_list<std::pair<const char*, QWidget*>>;

/// Fields side by side, each under its caption.
QGridLayout* Row(Fields fields)
{
    // The layout has no parent yet; labels and fields get theirs when the caller adds it to a
    // panel's layout.
    auto* row = new QGridLayout;
    int column = 0;
    for (const auto& [caption, field] : fields) {
        row->addWidget(new QLabel(caption), 0, column);
        row->addWidget(field, 1, column);
        row->setColumnStretch(column++, 1);
    }
    return row;
}

// Returns the widget so that it can be named inside an expression. The name matters beyond
// debugging: a profile refers to fields by it, and FieldNamed finds them by it.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// The range is 0 to 255, and a spin box clamps what code sets beyond it, so 300 becomes 255. Tab
// passes the field over unless a profile names it.
QSpinBox* NewByteField(const char* name)
{
    auto* field = Named(new QSpinBox, name);
    field->setRange(0, std::numeric_limits<quint8>::max());
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

/// Shows what the user cannot change, and is passed over by Tab.
QLineEdit* NewDisplay()
{
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

QLabel* NewStoredValue()
{
    auto* label = new QLabel("---");
    label->setStyleSheet("color: blue");
    return label;
}

} // namespace

ColourSwatch::ColourSwatch()
{
    setMinimumSize(40, 40);
}

void ColourSwatch::SetColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void ColourSwatch::SetHatch(Qt::BrushStyle hatch)
{
    hatch_ = hatch;
    update();
}

// The colour goes first, because a hatch brush paints only its lines and lets the colour show
// between them. The frame is drawn one pixel smaller, as drawRect would otherwise put its right
// and bottom edges outside the widget.
void ColourSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
    if (hatch_ != Qt::NoBrush)
        painter.fillRect(rect(), QBrush(Qt::black, hatch_));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TLHCPDIalog_Form::TLHCPDIalog_Form()
{
    // The level fields must exist before the panels, which take them from Levels and lay them out.
    // Their handlers reach into fields of those panels, so no level text may change until the
    // panels are made.
    for (int level = 0; level < kLevels; ++level)
        Levels[level] = NewLevelField(level);
    auto* layout = new QVBoxLayout(Client);
    layout->addWidget(Panel_Porost = CreateStandPanel());
    layout->addWidget(Panel_Skupina = CreateGroupPanel());
    layout->addWidget(CreateAreaPanel());
    layout->addWidget(SG = Named(new PropertyGrid, "SG"));
    layout->addWidget(cb_AreaOnly =
                          Named(new QCheckBox("Změny jen pro aktuální geometrickou plochu"), "cb_AreaOnly"));
    cb_AreaOnly->setToolTip("Zaškrtnutí znamená, že potvrzené změny se týkají jediné vybrané plochy, "
                            "v opačném případě celého objektu");
    b_Delete = Named(AddButton("Z&rušit plochu", arDelete), "BitBtn1");
    b_OK->setObjectName("b_OK");
    b_Storno->setObjectName("b_Storno");
    // The dialog ends by one of its buttons only.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

// Call it after the grid has its rows and the panels are shown or hidden, since both sizes are
// taken from the present state. Each row counts 20 pixels and one for its grid line, with 4 more
// for the frame: 5 rows give 5 * 21 + 4 = 109.
void TLHCPDIalog_Form::FitToContent()
{
    constexpr int kRowHeight = 20;
    SG->verticalHeader()->setDefaultSectionSize(kRowHeight);
    SG->setFixedHeight(SG->rowCount() * (kRowHeight + 1) + 4);
    // The panels that are hidden now leave no room.
    adjustSize();
}

QComboBox* TLHCPDIalog_Form::NewLevelField(int level)
{
    auto* field = Named(new QComboBox, kLevelFields[level]);
    field->setEditable(true);
    // With the usual completer, typing the start of a listed name would fill in the rest and so
    // name a unit that the user did not mean.
    field->setCompleter(nullptr);
    field->setInsertPolicy(QComboBox::NoInsert);
    // This signal comes for typing, for a choice from the list and for setEditText alike. Code
    // that sets a level without wanting the whole chain of LevelEdited must therefore block the
    // field's signals.
    connect(field, &QComboBox::editTextChanged, this, [this, level] { LevelEdited(level); });
    return field;
}

QWidget* TLHCPDIalog_Form::CreateStandPanel()
{
    auto* panel = new QGroupBox;
    auto* layout = new QVBoxLayout(panel);
    const auto level = [this](int index) { return std::pair(kLevelNames[index], Levels[index]); };
    layout->addLayout(Row({level(kLHC), level(kLS), level(kOddeleni), level(kDilec), level(kPorost)}));
    layout->addWidget(CreateLandPanel());
    layout->addLayout(Row({{"KATS", ed_KATS = Named(new QLineEdit, "ed_KATS")},
                           {"", ed_KAT = Named(new QComboBox, "ed_KAT")},
                           {"Nová:", ed_NewKAT = Named(new QComboBox, "ed_NewKAT")},
                           {"ZVL_STATUT:", ed_ZVL_STATUT = Named(new QLineEdit, "ed_ZVL_STATUT")},
                           {"kat pozn:", ed_KAT_Poznamka = Named(new QLineEdit, "ed_KAT_Poznamka")}}));
    layout->addLayout(Row({{"Taxátor:", combo_Taxator = Named(new QComboBox, "combo_Taxator")},
                           {"pro", Combo_VoqPro = Named(new QComboBox, "Combo_VoqPro")}}));
    combo_Taxator->setEditable(true);
    // A group with a surveyor of its own shows "PSK", a level at which the dialog assigns nobody.
    Combo_VoqPro->setEditable(true);
    Combo_VoqPro->setInsertPolicy(QComboBox::NoInsert);
    Combo_VoqPro->addItems({"ODD", "DIL", "POR"});

    // Also runs when ShowStand sets the text, so the list and the colour follow a change of stand
    // as well as typing.
    connect(ed_KATS, &QLineEdit::textChanged, this, [this] { CheckCategories(); });
    // The signal comes only from a choice by the user, so refilling the list in CheckCategories
    // does not reorder the categories.
    connect(ed_KAT, &QComboBox::activated, this, [this](int index) { CategoryChosen(index); });
    connect(ed_NewKAT, &QComboBox::textActivated, this, [this](const QString& category) {
        const QString listed = ed_KATS->text();
        if (!listed.contains(category))
            ed_KATS->setText(listed.isEmpty() ? category : listed + ',' + category);
    });
    return panel;
}

/// The parcel group under the area, and what the element remembers of its own.
QWidget* TLHCPDIalog_Form::CreateLandPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins({});
    const std::array captions = {"Katastr", "Sk.parcel", "Kategorie", "Vlastník"};
    // The order must match the captions and StoredLand, because one column index serves all three:
    // the value found is above and the stored one below it.
    const std::array found = {ed_KU = NewDisplay(), ed_SkParc = NewDisplay(), ed_Kategorie = NewDisplay(),
                              ed_Vlastnik = NewDisplay()};
    for (int column = 0; column < int(captions.size()); ++column) {
        layout->addWidget(new QLabel(captions[column]), 0, column);
        layout->addWidget(found[column], 1, column);
        layout->addWidget(StoredLand[column] = NewStoredValue(), 2, column);
    }
    layout->addWidget(p_Achtung = new QLabel("! ! ! SKP nenalezena ! ! !"), 3, 0, 1, int(captions.size()));
    p_Achtung->setAlignment(Qt::AlignCenter);
    p_Achtung->setStyleSheet("background: red; color: white; font-weight: bold");
    p_Achtung->hide();
    return panel;
}

QWidget* TLHCPDIalog_Form::CreateGroupPanel()
{
    auto* panel = new QGroupBox;
    auto* layout = new QHBoxLayout(panel);
    auto* fields = new QVBoxLayout;
    layout->addLayout(fields, 1);
    fields->addLayout(Row({{kLevelNames[kSkupina], Levels[kSkupina]},
                           {"Věk. stupeň", ed_VS = NewByteField("ed_VS")},
                           {"LVS :", ed_LVS = NewByteField("ed_LVS")},
                           {"HOS", ed_HOS = Named(new QLineEdit, "ed_HOS")}}));
    fields->addLayout(Row({{"Šrafa", ed_Srafa = Named(new QLineEdit, "ed_Srafa")},
                           {"Mez bezlesí", ed_MezBezlesi = Named(new QLineEdit, "ed_MezBezlesi")}}));
    auto* modes = new QHBoxLayout;
    fields->addLayout(modes);
    modes->addWidget(cb_Bezlesi = new QCheckBox("Bezlesí"));
    modes->addWidget(cb_Oxan = new QCheckBox("Oxan ..."));
    modes->addWidget(cb_user = new QCheckBox("User"));
    modes->addWidget(l_User = new QPushButton("..."));
    modes->addStretch();
    // Hidden and disabled, the box only carries the result of DeriveAgeClass, which checks it for
    // non-forest land.
    cb_Bezlesi->hide();
    cb_Bezlesi->setEnabled(false);
    l_User->setFlat(true);
    l_User->setFocusPolicy(Qt::NoFocus);
    l_User->setToolTip("Nastavení uživatelského obarvení");
    ed_MezBezlesi->setFocusPolicy(Qt::ClickFocus);

    layout->addWidget(p_Color = new ColourSwatch);
    layout->addWidget(PreviewPlace = new QWidget);
    // The fixed size keeps the room for the preview while the place is still empty.
    PreviewPlace->setFixedSize(90, 90);
    PreviewPlace->setLayout(new QVBoxLayout);
    PreviewPlace->layout()->setContentsMargins({});

    // Fires for values set by code too, so an age class derived from the group's number recolours
    // the group by this way. While the Oxan scheme or the script is on, the colour is theirs and a
    // plain repaint is not requested.
    connect(ed_VS, &QSpinBox::valueChanged, this, [this] {
        if (!ColoursItself())
            AskTool("ShowColor");
    });
    connect(ed_LVS, &QSpinBox::valueChanged, this, [this] {
        if (!ColoursItself())
            AskTool("ShowColor");
    });
    connect(l_User, &QPushButton::clicked, this, [this] {
        if (GetTool())
            GetTool()->PostTextMsg(tm_Run, "KIB\\Etc\\DET\\Dialog\\Setup_user_script.ryn");
        LetMessagesRun(true);
    });
    return panel;
}

QWidget* TLHCPDIalog_Form::CreateAreaPanel()
{
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins({});
    layout->addLayout(Row({{"Plocha (m²):", l_Area = new QLabel},
                           {"Výměra (ha):", ed_Vymera = Named(new QLineEdit, "ed_Vymera")},
                           {"Počet geometrických ploch:", l_AreaCount = new QLabel},
                           {"Kval:", l_Kval = new QLabel("-")},
                           {"", l_Svym = new QLabel("---")},
                           {"Pohyb kurzoru", combo_PK = new QComboBox}}));
    combo_PK->addItem("Default");
    combo_PK->setToolTip("Pohyb kurzoru v dialogu");
    combo_PK->setFocusPolicy(Qt::ClickFocus);
    // Holds the field names of the current profile, one entry each, for MoveKurzor to step
    // through. It is in no layout and is not shown.
    combo_PKD = new QComboBox(panel);
    combo_PKD->hide();
    connect(combo_PK, &QComboBox::textActivated, this, [this](const QString& profile) {
        if (GetTool())
            GetTool()->SetPropertyStringByName("CursorMovingName", profile);
        LetMessagesRun(true);
    });
    return panel;
}

// The hierarchy.

QString TLHCPDIalog_Form::Text(int level) const
{
    // Names are compared and looked up in this form, so " a " reads as "A" for a sub-compartment
    // and "7B" as "7b" for a group. Use this and not the raw field text to find a unit.
    const QString text = Levels[level]->currentText().trimmed();
    return level == kDilec ? text.toUpper() : text.toLower();
}

bool TLHCPDIalog_Form::HasWholePath() const
{
    for (int level = kLHC; level <= kPorost; ++level) {
        if (Text(level).isEmpty())
            return false;
    }
    return true;
}

// Climbs to the top first and then follows the names down. For kOddeleni it finds the LHC in the
// model, then the LS among that unit's items, and returns the items of the LS. The result is null
// as soon as a name on the way fits no unit or the unit found can hold no others, so callers must
// expect null.
TEntity* TLHCPDIalog_Form::UnitsAt(int level) const
{
    if (level == kLHC)
        return FModel;
    TEntity* above = UnitsAt(level - 1);
    auto* unit = above ? As<Tgis_ItemsForestUnit>(above->FindElementName(Text(level - 1))) : nullptr;
    return unit ? unit->GetItems() : nullptr;
}

void TLHCPDIalog_Form::OfferUnits()
{
    for (int level = 0; level < kLevels; ++level) {
        QStringList names;
        for (const Tgis_ForestUnit* unit : ChildrenOf<Tgis_ForestUnit>(UnitsAt(level)))
            names << unit->GetName();
        QComboBox& field = *Levels[level];
        // The field that is being typed in keeps its list, and so its cursor.
        if (isVisible() && field.hasFocus())
            continue;
        // Clearing and refilling changes the edit text, which would run LevelEdited and wipe the
        // levels below. The user's text is put back last because adding items to an empty list
        // selects the first of them.
        const QSignalBlocker quiet(field);
        const QString text = field.currentText();
        field.clear();
        field.addItems(names);
        field.setEditText(text);
    }
}

// For null only the group field is cleared; the path above it stays for the next area. The call
// also resets the hatch and the age class and reloads the stand's fields, so a caller with stored
// values of its own must set them afterwards.
void TLHCPDIalog_Form::ShowPath(const Tgis_ForestUnit* unit)
{
    QStringList path;
    for (const Tgis_ForestUnit* step = unit; step; step = step->GetParentUnit())
        path.prepend(step->GetName());
    // A unit outside the hierarchy has only its own name.
    const qsizetype depth = Is<Tgis_PorostniSkupina>(unit) ? kLevels : kSkupina;
    // Blank levels are put in front so that the name lands in its own field: a loose group "7a"
    // gives five blanks and then "7a". A stand in the hierarchy has five names, and value() yields
    // an empty text for its group.
    while (unit && path.size() < depth)
        path.prepend({});
    for (int level = unit ? kLHC : kSkupina; level < kLevels; ++level) {
        const QSignalBlocker quiet(Levels[level]);
        Levels[level]->setEditText(path.value(level));
    }
    OfferUnits();
    // With the signals blocked, LevelEdited did not run, so its follow-up is done here once, when
    // all levels are in place.
    ShowStand();
    DeriveAgeClass();
    // Without a usable profile the cursor goes to the group if the path above it is complete,
    // otherwise to the top level. isVisibleTo gives the right answer even before the form itself
    // is shown.
    if (!MoveKurzor({}))
        Levels[HasWholePath() && Panel_Skupina->isVisibleTo(this) ? kSkupina : kLHC]->setFocus();
}

void TLHCPDIalog_Form::LevelEdited(int level)
{
    if (level == kSkupina)
        return GroupEdited();
    // The names below belonged to the former unit, so they are emptied, without signals to keep
    // each one from starting this method again. The group's text is kept.
    for (int below = level + 1; below <= kPorost; ++below) {
        const QSignalBlocker quiet(Levels[below]);
        Levels[below]->clearEditText();
    }
    OfferUnits();
    ShowStand();
    if (cb_user->isChecked())
        AskTool("UserChange");
    if (cb_Oxan->isChecked())
        AskTool("OxanChange");
    // A sub-compartment and a stand have names of one letter, so the next field follows at once.
    if (!isVisible() || Text(level).isEmpty())
        return;
    if (level == kDilec)
        Levels[kPorost]->setFocus();
    else if (level == kPorost && Panel_Skupina->isVisibleTo(this))
        Levels[kSkupina]->setFocus();
}

// When the path names no stand, these fields are emptied. Whatever was typed into them is replaced
// at the next change of a level above the group, so the path has to be settled first.
void TLHCPDIalog_Form::ShowStand()
{
    TEntity* stands = UnitsAt(kPorost);
    const auto* stand = stands ? As<Tgis_Porost>(stands->FindElementName(Text(kPorost))) : nullptr;
    ed_KATS->setText(stand ? stand->FKATS : QString());
    ed_ZVL_STATUT->setText(stand ? stand->FZVL_STATUT : QString());
    ed_KAT_Poznamka->setText(stand ? stand->FKAT_Poznamka : QString());
    // A group's HOS is its stand's, so it follows the stand that the fields name.
    ed_HOS->setText(stand ? stand->FHOS : QString());
}

bool TLHCPDIalog_Form::CanAccept()
{
    const auto refuse = [](QWidget* field, const QString& text) {
        ShowWarning(text);
        field->setFocus();
        return false;
    };
    // Only the three top levels go by numbers. An empty one passes here. The checks stop at the
    // first field that fails, which gets the warning and the focus.
    for (int level = kLHC; level <= kOddeleni; ++level) {
        if (!Text(level).isEmpty() && !TryStrToInt(Text(level)))
            return refuse(Levels[level], QString("%1 musí být celé číslo.").arg(kLevelNames[level]));
    }
    // The comma is the decimal mark, so "1.25" is turned into "1,25" before it is read, and the
    // field keeps that form.
    ed_Vymera->setText(ed_Vymera->text().trimmed().replace('.', ','));
    if (!ed_Vymera->text().isEmpty() && !TryStrToFloat(ed_Vymera->text()))
        return refuse(ed_Vymera, "Výměra musí být číslo.");
    // A hatch that is no number would be stored as the plain fill, and the group's own lost.
    const QString hatch = ed_Srafa->text().trimmed();
    // The hatch is checked only when its panel is shown; otherwise the user could not get at the
    // field to correct it.
    if (Panel_Skupina->isVisibleTo(this) && !hatch.isEmpty() && !TryStrToInt(hatch))
        return refuse(ed_Srafa, "Šrafa musí být celé číslo.");
    return true;
}

// Colours.

void TLHCPDIalog_Form::AskTool(const char* property)
{
    // Setting the property to true serves as a command to the tool, so the name must be one that
    // the tool has. Without a tool the request is dropped.
    if (GetTool())
        GetTool()->SetPropertyByName(property, true);
}

bool TLHCPDIalog_Form::ColoursItself() const
{
    return cb_Oxan->isChecked() || cb_user->isChecked();
}

void TLHCPDIalog_Form::GroupEdited()
{
    // The script goes before the Oxan scheme when both are checked. The age class is derived here
    // only when neither is on.
    if (cb_user->isChecked())
        AskTool("UserChange");
    else if (cb_Oxan->isChecked())
        AskTool("OxanChange");
    else
        DeriveAgeClass();
}

int TLHCPDIalog_Form::GetMezBezlesi() const
{
    return StrToIntDef(ed_MezBezlesi->text(), kUsualNonForestLimit);
}

int TLHCPDIalog_Form::GetSrafa() const
{
    return StrToIntDef(ed_Srafa->text().trimmed(), kPlainFill);
}

QString TLHCPDIalog_Form::GroupNumber() const
{
    // The pattern also matches no digits, so there is a match for every text: "7a" gives "7",
    // "12/3" gives "12" and "a7" gives an empty string.
    static const QRegularExpression kLeadingDigits("^[0-9]*");
    return kLeadingDigits.match(Text(kSkupina)).captured();
}

std::optional<int> TLHCPDIalog_Form::GroupNumberValue() const
{
    const QString digits = GroupNumber();
    if (digits.isEmpty())
        return 0;
    bool fits = false;
    // toInt fails above 2147483647, so "2147483648" gives none. This is kept apart from 0, which
    // stands for a group without a number.
    const int number = digits.toInt(&fits);
    return fits ? std::optional(number) : std::nullopt;
}

bool TLHCPDIalog_Form::IsNonForestNumber() const
{
    const std::optional<int> number = GroupNumberValue();
    // The limit itself still counts as forest: with 100, group "100" is forest and "101" is not. A
    // number too long to read is taken as above the limit.
    return !number || *number > GetMezBezlesi();
}

/// The designation of a group begins with its age class; a higher number is non-forest land.
void TLHCPDIalog_Form::DeriveAgeClass()
{
    // The hatch and the flag are set before the age class, because a changed age class asks for
    // the colour at once and that painting reads the fields. From "7a" to "7b" the value stays 7,
    // so no signal comes.
    const bool nonForest = IsNonForestNumber();
    ed_Srafa->setText(QString::number(kPlainFill));
    cb_Bezlesi->setChecked(nonForest);
    // The value can be read without a check, since a number that does not fit was already counted
    // as non-forest. Group "7a" gives 7; "101" with the limit 100 gives 0.
    ed_VS->setValue(nonForest ? 0 : *GroupNumberValue());
}

// Categories.

void TLHCPDIalog_Form::OfferCategories(const QStringList& categories)
{
    ed_NewKAT->clear();
    ed_NewKAT->addItems(categories);
    // Filling an empty list selects its first entry, so the selection is removed to show that
    // nothing was chosen. A text already in ed_KATS is compared with the new list only when it
    // next changes.
    ed_NewKAT->setCurrentIndex(-1);
}

void TLHCPDIalog_Form::CheckCategories()
{
    const QStringList listed = SplitNames(ed_KATS->text());
    {
        const QSignalBlocker quiet(ed_KAT);
        ed_KAT->clear();
        ed_KAT->addItems(listed);
    }
    // A mere change of order leaves the set of categories as it was, so the colour stays and only
    // the list above is refilled.
    if (categoriesChanging_)
        return;
    // A category is a code such as "21a", which may be typed in either case.
    const auto offered = [this](const QString& category) {
        for (int index = 0; index < ed_NewKAT->count(); ++index) {
            if (SameText(ed_NewKAT->itemText(index), category))
                return true;
        }
        return false;
    };
    // One unknown category turns the whole text red. An empty text has nothing unknown and stays
    // in the usual colour.
    const bool known = std::ranges::all_of(listed, offered);
    ed_KATS->setStyleSheet(known ? "" : "color: red");
}

/// The category chosen becomes the first.
void TLHCPDIalog_Form::CategoryChosen(int index)
{
    // The index comes from ed_KAT, which was filled from the same split of the same text, so the
    // positions agree. The first entry needs no move.
    QStringList listed = SplitNames(ed_KATS->text());
    if (index <= 0 || index >= listed.size())
        return;
    // Choosing index 2 in "21a,23b,31c" gives "31c,21a,23b".
    listed.move(index, 0);
    // setText runs CheckCategories before it returns, so the flag has to surround the call.
    categoriesChanging_ = true;
    ed_KATS->setText(listed.join(','));
    categoriesChanging_ = false;
}

// Moving through the fields.

void TLHCPDIalog_Form::SetProfile(const QStringList& order)
{
    // The names must be in place before MoveKurzor, which reads them from here. If the form is not
    // visible yet, the focus is left to ShowPath.
    combo_PKD->clear();
    combo_PKD->addItems(order);
    OrderTabs(order);
    if (isVisible())
        MoveKurzor({});
}

QWidget* TLHCPDIalog_Form::FieldNamed(const QString& name) const
{
    // Entries for single properties all lead to the one grid; Focus picks the row.
    if (name.startsWith(kGridEntry, Qt::CaseInsensitive))
        return SG;
    for (auto* widget : findChildren<QWidget*>()) {
        if (SameText(widget->objectName(), name))
            return widget;
    }
    return nullptr;
}

void TLHCPDIalog_Form::OrderTabs(const QStringList& order)
{
    // A profile without fields brings the form's own order back.
    for (const auto& [widget, policy] : usualFocus_) {
        if (widget)
            widget->setFocusPolicy(policy);
    }
    usualFocus_.clear();
    if (order.isEmpty())
        return;
    for (auto* widget : findChildren<QWidget*>())
        usualFocus_.emplace_back(widget, widget->focusPolicy());
    // Only the Tab bit is taken away, so fields outside the profile can still be reached by a
    // click if they could before.
    for (auto* widget : findChildren<QWidget*>())
        widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::TabFocus));
    QWidget* previous = nullptr;
    for (const QString& name : order) {
        QWidget* field = FieldNamed(name);
        if (!field)
            continue;
        // Gives back the Tab bit, and gives it to fields that had only the click, such as the age
        // class. Chaining each field to the one before turns A, B, C into the pairs A-B and B-C.
        field->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
}

bool TLHCPDIalog_Form::MoveKurzor(const QString& name)
{
    const int count = combo_PKD->count();
    // Starts one before the first entry, so that step 1 of the search below lands on entry 0 when
    // no field is named.
    int at = -1;
    if (!name.isEmpty()) {
        at = 0;
        while (at < count && !SameText(combo_PKD->itemText(at), name))
            ++at;
        if (at == count)
            return false;
    }
    // An entry that names no field of this form is passed over.
    for (int step = 1; step <= count; ++step) {
        // The remainder wraps from the last entry to the first: with 3 entries and the cursor at
        // index 2, the search tries 0, 1 and then 2 itself. An empty profile has no steps and
        // answers false.
        const QString entry = combo_PKD->itemText((at + step) % count);
        if (FieldNamed(entry))
            return Focus(entry);
    }
    return false;
}

bool TLHCPDIalog_Form::Focus(const QString& entry)
{
    if (entry.startsWith(kGridEntry, Qt::CaseInsensitive)) {
        const QString property = entry.mid(kGridEntry.size());
        // The row is chosen even while the form is hidden, so that the grid opens on it. If no row
        // has that property, the current one stays and the answer is still true.
        for (int row = 0; row < SG->rowCount(); ++row) {
            if (SameText(SG->verticalHeaderItem(row)->text(), property))
                SG->setCurrentCell(row, 0);
        }
        if (isVisible())
            SG->setFocus();
        return true;
    }
    // A field of that name that is hidden gives way to the next one that can take the focus.
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    // The search goes on from the named widget through the form's widgets in their own order, not
    // in that of the profile. It does not wrap, so it can end without a field.
    auto from =
        std::ranges::find_if(widgets, [&](QWidget* widget) { return SameText(widget->objectName(), entry); });
    for (; from != widgets.end(); ++from) {
        if ((*from)->isVisibleTo(this) && (*from)->isEnabled() && (*from)->focusPolicy() != Qt::NoFocus) {
            (*from)->setFocus();
            return true;
        }
    }
    return false;
}

void TLHCPDIalog_Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The name of a field, not of the editor inside a list.
    QWidget* field = focusWidget();
    // The focus may be in an unnamed inner widget, so the search climbs to the nearest parent with
    // a name, or stops at the form.
    while (field && field != this && field->objectName().isEmpty())
        field = field->parentWidget();
    if (enter && field == SG && SG->currentRow() >= 0) {
        // Each row of the grid is its own stop in the profile. Enter is used up here even if the
        // profile has no entry for the row, so from a selected row it does not reach the base
        // form.
        MoveKurzor(kGridEntry.toString() + SG->verticalHeaderItem(SG->currentRow())->text());
        return event->accept();
    }
    // If the profile does not list the field, or there is no profile, Enter falls through to the
    // base form's handling.
    if (enter && field && field != this && MoveKurzor(field->objectName()))
        return event->accept();
    TZarnoDialog_Form::keyPressEvent(event);
}

} // namespace kib
