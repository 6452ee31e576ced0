// The buttons, texts and gauges of script-built windows.

#include "app/scripttools/forms/control_kind.h"
#include "kernel/global_settings.h"
#include "platform/canvas/canvas.h"
#include "platform/core/text_file.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>

namespace kib::scripttools {
namespace {

/// The side of its box on which a caption stands.
enum class TLeftRight { taLeftJustify, taRightJustify };
// The strings stand in the same order as the enumerators, so an enumerator added to one list needs
// its name at the same place in the other.
KIB_ENUM(TLeftRight, "taLeftJustify", "taRightJustify")

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
KIB_ENUM(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

class TZarno_Button : public ControlOf<QPushButton> {
    KIB_CLASS(TZarno_Button, TControlTool)

    ControlTraits Traits() const override { return {.caption = true, .font = true}; }
    void CreateControl() override
    {
        QPushButton& button = MakeControl({75, 25});
        // Qt makes a push button inside a dialog an auto-default one, and Enter pressed in an edit
        // field could then click it.
        button.setAutoDefault(false);
        QObject::connect(&button, &QPushButton::clicked,
                         std::function<void()>(WhileAlive([this] { Click(); })));
    }
    // Posts the script first and closes the window second. ModalResult 0 means that the button
    // leaves the window open.
    void Click()
    {
        PostScript(FOnClickScript);
        // The window is looked up at each click, through any panels the button stands on. In a
        // window that is no dialog, or in a dialog that is not modal, the click only posts the
        // script.
        auto* dialog = qobject_cast<QDialog*>(View()->window());
        if (FModalResult != 0 && dialog && dialog->isModal())
            dialog->done(FModalResult);
    }

    int FModalResult = 0;
    QString FOnClickScript;
};

KIB_PUBLISH(TZarno_Button, "t_ZarnoControlElements")
{
    p.Field("ModalResult", &Self::FModalResult);
    p.Field("OnClickScript", &Self::FOnClickScript);
}

class TZarno_Label : public ControlOf<QLabel> {
    KIB_CLASS(TZarno_Label, TControlTool)

    /// Keeps its size fitted to its text and font while AutoSize is on.
    struct FittedLabel : QLabel {
        // The base class goes first, so that adjustSize already measures with the new font. The
        // label does not know its tool and therefore reads AutoSize from the widget's own
        // property.
        void changeEvent(QEvent* event) override
        {
            QLabel::changeEvent(event);
            if (event->type() == QEvent::FontChange && WidgetValue(this, "AutoSize").toBool())
                adjustSize();
        }
    };

    ControlTraits Traits() const override { return {.caption = true, .autoSize = true, .font = true}; }
    void CreateControl() override
    {
        // The widget is a FittedLabel although the tool is declared for a plain QLabel, so it is
        // built here and handed over.
        SetControl(new FittedLabel);
        // By default QLabel guesses the format, and a caption that looks like HTML would be shown
        // as markup.
        View()->setTextFormat(Qt::PlainText);
        SetAutoSize(true);
    }
    // A new text sends no change event to the label, so the size is fitted here; a new font is
    // handled in FittedLabel::changeEvent.
    void SetCaption(const QString& caption) override
    {
        Inherited::SetCaption(caption);
        if (GetAutoSize())
            View()->adjustSize();
    }
};

KIB_PUBLISH(TZarno_Label, "t_ZarnoControlElements") {}

class TZarno_Edit : public ControlOf<QLineEdit> {
    KIB_CLASS(TZarno_Edit, TControlTool)

    ControlTraits Traits() const override { return {.font = true}; }
    void CreateControl() override
    {
        // The signal textChanged also comes when the text is set by code, so a script that writes
        // Text sets off OnChangeScript just as typing does.
        QObject::connect(&MakeControl({121, 24}), &QLineEdit::textChanged, Posts(FOnChangeScript));
    }

    QString FOnChangeScript;
};

KIB_PUBLISH(TZarno_Edit, "t_ZarnoControlElements")
{
    PublishWidgetProperty<QString>(p, "Text");
    p.Field("OnChangeScript", &Self::FOnChangeScript);
}

// Shared by the check box and the radio button; it needs nothing of the control beyond
// QAbstractButton.
template <class Tool>
void PublishChoice(Publisher<Tool>& p)
{
    using enum TLeftRight;
    PublishOfControl<bool>(p, "Checked", &QAbstractButton::isChecked, [](QAbstractButton& box, bool checked) {
        // The only checked one of several exclusive buttons would refuse to be unchecked.
        const bool exclusive = box.autoExclusive();
        // Exclusivity is dropped only for unchecking. When checking, it has to stay on, for it is
        // what unchecks the sibling buttons.
        box.setAutoExclusive(exclusive && checked);
        box.setChecked(checked);
        box.setAutoExclusive(exclusive);
    });
    // The side is not stored anywhere but read back from the layout direction: right-to-left puts
    // the caption left of its box. Writing taLeftJustify sets Qt::RightToLeft, which the getter
    // turns into taLeftJustify again.
    PublishOfControl(
        p, "Allignment", [](QWidget& box) { return box.isRightToLeft() ? taLeftJustify : taRightJustify; },
        [](QWidget& box, TLeftRight side) {
            box.setLayoutDirection(side == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
        },
        taRightJustify);
}

class TZarno_CheckBox : public ControlOf<QCheckBox> {
    KIB_CLASS(TZarno_CheckBox, TControlTool)

    ControlTraits Traits() const override { return {.caption = true, .font = true}; }
    void CreateControl() override
    {
        // The signal clicked, unlike toggled, stays silent when code sets the state, so writing
        // Checked from a script does not post OnClickScript.
        QObject::connect(&MakeControl({97, 20}), &QCheckBox::clicked, Posts(FOnClickScript));
    }

    QString FOnClickScript;
};

KIB_PUBLISH(TZarno_CheckBox, "t_ZarnoControlElements")
{
    PublishChoice(p);
    p.Field("OnClickScript", &Self::FOnClickScript);
}

// Qt keeps radio buttons with the same parent exclusive: checking one, by mouse or through
// Checked, unchecks the others there.
class TZarno_RadioButton : public ControlOf<QRadioButton> {
    KIB_CLASS(TZarno_RadioButton, TControlTool)

    ControlTraits Traits() const override { return {.caption = true, .font = true}; }
    void CreateControl() override { MakeControl({113, 20}); }
};

KIB_PUBLISH(TZarno_RadioButton, "t_ZarnoControlElements")
{
    PublishChoice(p);
}

/// Radio buttons that fill their columns one after another.
class RadioGroup : public QGroupBox {
public:
    void AddItem(const QString& caption)
    {
        // The id is the number of buttons before the new one is added: the first item gets 0, the
        // third gets 2. ItemIndex and SetItemIndex rely on ids being positions.
        Buttons->addButton(new QRadioButton(caption, this), Buttons->buttons().size());
        SetColumns(columns_);
    }
    // Gives -1 while no button is checked.
    int ItemIndex() const { return Buttons->checkedId(); }
    void SetItemIndex(int index)
    {
        // Only the upper end is limited: with three items, 7 selects the last one, 2. A negative
        // index matches no id and so clears the choice, and in an empty group every index ends up
        // negative.
        index = std::min<int>(index, Buttons->buttons().size() - 1);
        // An exclusive group refuses to uncheck its checked button, so without this a negative
        // index could not clear the choice.
        Buttons->setExclusive(false);
        for (QAbstractButton* button : Buttons->buttons())
            button->setChecked(Buttons->id(button) == index);
        Buttons->setExclusive(true);
    }
    int Columns() const { return columns_; }
    // Builds the grid anew for the present buttons; AddItem calls it with the unchanged column
    // count to place the added one.
    void SetColumns(int columns)
    {
        columns_ = std::max(columns, 1);
        // A widget accepts no second layout while it has one. Deleting the layout leaves the
        // buttons alive, as they are children of the box.
        delete layout();
        auto* grid = new QGridLayout(this);
        grid->setSizeConstraint(QLayout::SetNoConstraint);
        const int count = Buttons->buttons().size();
        // Rounded up, so that all buttons fit: 7 buttons in 3 columns give (7 + 2) / 3 = 3 rows.
        // Button 3 then opens the second column at row 0, and button 6 stands alone in the third.
        // Without buttons rows is 0, but the loop that divides by it does not run.
        const int rows = (count + columns_ - 1) / columns_;
        for (int i = 0; i < count; ++i)
            grid->addWidget(Buttons->button(i), i % rows, i / rows);
    }

    QButtonGroup* const Buttons = new QButtonGroup(this);

private:
    int columns_ = 1;
};

class TZarno_RadioGroup : public ControlOf<RadioGroup> {
    KIB_CLASS(TZarno_RadioGroup, TControlTool)

    ControlTraits Traits() const override { return {.caption = true, .font = true}; }
    void CreateControl() override
    {
        // Only clicks arrive here; SetItemIndex changes the buttons without posting the script.
        QObject::connect(MakeControl({185, 105}).Buttons, &QButtonGroup::idClicked, Posts(FOnClickScript));
    }

    QString FOnClickScript;
};

KIB_PUBLISH(TZarno_RadioGroup, "t_ZarnoControlElements")
{
    PublishControlCommand<QString>(p, "NextItem", &RadioGroup::AddItem);
    PublishOfControl(p, "ItemIndex", &RadioGroup::ItemIndex, &RadioGroup::SetItemIndex, -1);
    PublishOfControl<int>(p, "Columns", &RadioGroup::Columns, &RadioGroup::SetColumns);
    p.Field("OnClickScript", &Self::FOnClickScript);
}

/// Grows to hold the cell that is written.
class TZarno_StringGrid : public ControlOf<QTableWidget> {
    KIB_CLASS(TZarno_StringGrid, TControlTool)

    ControlTraits Traits() const override { return {.font = true}; }
    void CreateControl() override
    {
        QTableWidget& grid = MakeControl({320, 120}, 2, 2);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        // The signal also carries the previous cell, which is dropped. ARow and ACol thus follow
        // the user's choice, and both become -1 when the grid has no current cell.
        const auto select = [this](int row, int column) { std::tie(FARow, FACol) = std::pair(row, column); };
        QObject::connect(&grid, &QTableWidget::currentCellChanged,
                         std::function<void(int, int)>(WhileAlive(select)));
    }
    // A position outside the grid, or a cell that has no item yet, reads as an empty string.
    QString GetAValue() const
    {
        const bool inside = View() && FACol >= 0 && FACol < View()->columnCount();
        const QTableWidgetItem* cell = inside ? View()->item(FARow, FACol) : nullptr;
        return cell ? cell->text() : QString();
    }
    void SetAValue(const QString& text)
    {
        if (!View() || FARow < 0 || FACol < 0)
            return;
        // The grid only grows, never shrinks, and it must hold the cell before setItem. In a 2 by
        // 2 grid, writing at ARow 4 and ACol 1 gives 5 rows and still 2 columns.
        View()->setRowCount(std::max(View()->rowCount(), FARow + 1));
        View()->setColumnCount(std::max(View()->columnCount(), FACol + 1));
        // The grid owns the new item and deletes the one it replaces.
        View()->setItem(FARow, FACol, new QTableWidgetItem(text));
    }

    int FACol = 0;
    int FARow = 0;
};

KIB_PUBLISH(TZarno_StringGrid, "t_ZarnoControlElements")
{
    p.Field("ACol", &Self::FACol);
    p.Field("ARow", &Self::FARow);
    p.Property("AValue", &Self::GetAValue, &Self::SetAValue);
}

class Memo : public QPlainTextEdit {
public:
    // Qt shows scroll bars as needed by default, which no TScrollStyle stands for; this brings the
    // widget in line with scrollbars_ from the start.
    Memo() { SetScrollbars(TScrollStyle::ssNone); }

    QString LastText() const { return LastLine().selectedText(); }
    // The insertion replaces the selected last line. If the text itself contains line breaks,
    // LastText afterwards gives only the part behind the last of them.
    void SetLastText(const QString& text) { LastLine().insertText(text); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
    void Load(const QString& file) { setPlainText(ReadLines(file, nullptr, ScriptReadLimit()).join('\n')); }
    void Save(const QString& file) const { WriteLines(file, SplitLines(toPlainText())); }

    TScrollStyle Scrollbars() const { return scrollbars_; }
    void SetScrollbars(TScrollStyle style)
    {
        scrollbars_ = style;
        // A bar is either always on or always off. With ssVertical the horizontal policy matches
        // neither test and is off, while the vertical one is on.
        const auto policy = [style](TScrollStyle bar) {
            return style == bar || style == TScrollStyle::ssBoth ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff;
        };
        setHorizontalScrollBarPolicy(policy(TScrollStyle::ssHorizontal));
        setVerticalScrollBarPolicy(policy(TScrollStyle::ssVertical));
    }

private:
    /// A cursor that has the last line selected.
    QTextCursor LastLine() const
    {
        // This cursor is separate from the one the user sees, so reading LastText moves neither
        // the caret nor the user's selection.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        // KeepAnchor leaves the anchor at the end and so selects the line. A block is a whole line
        // of text, however many rows word wrap makes of it.
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        return cursor;
    }

    TScrollStyle scrollbars_{};
};

class TZarno_Memo : public ControlOf<Memo> {
    KIB_CLASS(TZarno_Memo, TControlTool)

    ControlTraits Traits() const override { return {.font = true}; }
    void CreateControl() override { MakeControl({185, 89}); }
};

KIB_PUBLISH(TZarno_Memo, "t_ZarnoControlElements")
{
    // The value does not matter: writing False clears the text as well.
    PublishControlCommand<bool>(p, "ClearIt", [](Memo& memo, bool) { memo.clear(); });
    PublishControlCommand<QString>(p, "NextText", &Memo::appendPlainText);
    PublishOfControl<QString>(p, "LastText", &Memo::LastText, &Memo::SetLastText);
    PublishOfControl<TScrollStyle>(p, "Scrollbars", &Memo::Scrollbars, &Memo::SetScrollbars);
    PublishOfControl<bool>(p, "WordWrap", &Memo::WordWrap, &Memo::SetWordWrap);
    PublishControlCommand<QString>(p, "LoadFromFile", &Memo::Load);
    PublishControlCommand<QString>(p, "SaveToFile", &Memo::Save);
}

class TZarno_Gauge : public ControlOf<QProgressBar> {
    KIB_CLASS(TZarno_Gauge, TControlTool)

    ControlTraits Traits() const override { return {.font = true}; }
    // A new progress bar has the value -1, below its minimum, and Progress would read as that.
    void CreateControl() override { MakeControl({100, 24}).setValue(0); }
};

KIB_PUBLISH(TZarno_Gauge, "t_ZarnoControlElements")
{
    // The accessors keep their own copy of the role because they are used after this lambda has
    // returned; p is needed only during the call.
    const auto publishColor = [&p](const char* name, QPalette::ColorRole role) {
        PublishOfControl<TColor>(
            p, name, [role](QWidget& gauge) { return FromQColor(gauge.palette().color(role)); },
            [role](QWidget& gauge, TColor color) {
                // The palette is copied, changed in one role and set back, so the other colour
                // stays as it was.
                QPalette palette = gauge.palette();
                palette.setColor(role, ToQColor(color));
                gauge.setPalette(palette);
            });
    };
    publishColor("BackColor", QPalette::Base);
    publishColor("ForeColor", QPalette::Highlight);
    PublishOfControl<int>(p, "MinValue", &QProgressBar::minimum, &QProgressBar::setMinimum);
    PublishOfControl<int>(p, "MaxValue", &QProgressBar::maximum, &QProgressBar::setMaximum);
    // Qt ignores a value outside the range, so it is limited first: with 0 to 100, writing 130
    // shows 100. The limits count as they are at that moment; 150 written before MaxValue is
    // raised to 200 stays at 100.
    PublishOfControl<int>(p, "Progress", &QProgressBar::value, [](QProgressBar& gauge, int value) {
        gauge.setValue(std::clamp(value, gauge.minimum(), gauge.maximum()));
    });
}

} // namespace

// The classes are local to this source, and this list is what makes them known outside; a new
// control here has to join it.
void RegisterBasicControls()
{
    RegisterZarnoClasses<TZarno_Button, TZarno_Label, TZarno_Edit, TZarno_CheckBox, TZarno_RadioButton,
                         TZarno_RadioGroup, TZarno_StringGrid, TZarno_Memo, TZarno_Gauge>();
}

} // namespace kib::scripttools
