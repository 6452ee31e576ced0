// The window that shows and changes the published properties of any object.

#include "app/scripttools/tool_library.h"
#include "app/shell/forms/with_widget.h"
#include "app/shell/interaction/events.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/properties.h"
#include "kernel/world.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"
#include "platform/widgets/controls.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>

#include <optional>

namespace kib::scripttools {
namespace {

// The values are tab indexes and also index the row counters in Fill, so they must keep the order
// in which the constructor adds the tabs.
enum Page { kElementPage, kOwnPage, kMethodsPage };
enum Column { kName, kValue };

/// A double click or Enter on a cell, to the editor itself: X is the column, Y the row.
constexpr int tm_EditCell = 76;

/// The kernel class whose properties have a page to themselves; null for what is no element.
const ClassInfo* KernelClassOf(const Object& object)
{
    // The first match wins, so the order of this list decides which class names the page when an
    // object inherits from several of them.
    for (const ClassInfo* base :
         {&TOwnerEntity::StaticClass(), &TNameEntity::StaticClass(), &TEntity::StaticClass(),
          &TOwnerElement::StaticClass(), &TNameElement::StaticClass(), &TElement::StaticClass()}) {
        if (object.InheritsFrom(*base))
            return base;
    }
    return nullptr;
}

// Gives the text of a value cell. A reference shows as the name of the element it points to, as
// the class name of any other object, or as "nil". Reading may throw; Fill and SetProperty both
// catch that.
QString ValueText(Object& object, const PropertyInfo& property)
{
    if (property.type.kind != tkClass)
        return FillWithData(&object, &property);
    const Object* referenced = GetObjectPropByName(&object, property.name);
    if (!referenced)
        return "nil";
    return Is<TElement>(referenced) ? As<TElement>(referenced)->GetName() : referenced->Class().Name();
}

/// Whether the element is part of the loaded project's data, which the project saves.
bool InProjectData(TElement& element)
{
    // World, model and DATA may each be missing; the element then counts as outside the project,
    // and SetProperty posts no change for it.
    TWorld* world = WorldOf(&element);
    TObjectModel* model = world ? world->GetObjectModel() : nullptr;
    auto* data = model ? As<TEntity>(model->FindElementName("DATA")) : nullptr;
    return data && (&element == data || element.IsMyOwner(data) ||
                    element.FindClassWithOwnerInOwners(TEntity::StaticClass(), data));
}

// Declared ahead because EditCell opens further editors, while the body needs
// TObjectPropertyEditor, which in turn needs TFProp.
void OpenPropertyEditor(Object& object);

/// Closing it frees its editor.
class TFProp : public QDialog, public Object {
    KIB_CLASS(TFProp, Object)

public:
    explicit TFProp(TTool& editor) : editor_(&editor)
    {
        setWindowTitle("Vlastnosti");
        setGeometry(455, 226, 420, 440);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(CommandButton("Zobraz", tm_AddView));
        buttons->addWidget(CommandButton("Model", tm_Explore));
        buttons->addWidget(CommandButton("Vlastníci", tm_ExploreOwners));
        // The captions stand in the order of Page. Show replaces the first one with the name of
        // the kernel class.
        for (const char* caption : {"El.vlastnosti", "Vlastnosti", "Metody"})
            PageControl->addTab(NewGrid(), caption);
        PageControl->setCurrentIndex(kOwnPage);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lbClassName);
        layout->addLayout(buttons);
        layout->addWidget(PageControl);
    }

    // Can be called again for another object: the same window then changes its subject and refills
    // its grids.
    void Show(Object& subject)
    {
        subject_ = &subject;
        lbClassName->setText(GetPropStringByName(&subject, "NAME") + " : " + subject.Class().Name());
        const ClassInfo* base = KernelClassOf(subject);
        // For an object that is no element the page is hidden, and Fill puts no rows there, since
        // it gets the same null base.
        PageControl->setTabVisible(kElementPage, base != nullptr);
        PageControl->setTabText(kElementPage, base ? base->Name() : QString());
        Fill();
        show();
    }

    // Qt comes here for Escape as well as for the window's close button, and Fill calls it when
    // the subject is gone, so each of these ways of closing also frees the tool.
    void reject() override
    {
        QDialog::reject();
        Free(editor_);
    }

private:
    QPushButton* CommandButton(const QString& caption, int code)
    {
        auto* button = new QPushButton(caption);
        // Push buttons in a QDialog are auto-default otherwise, and Enter on a grid cell would
        // press one of them besides activating the cell.
        button->setAutoDefault(false);
        // The subject is looked up at the click, not when the button is made, so the command goes
        // to the object shown at that time. A subject that is no TElement gets no message.
        connect(button, &QPushButton::clicked, this, [this, code] {
            if (auto* element = As<TElement>(subject_.Get()); element && editor_)
                editor_->PostMsg(code, nullptr, element);
        });
        return button;
    }

    QTableWidget* NewGrid()
    {
        auto* grid = new QTableWidget(0, 2);
        grid->horizontalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->setColumnWidth(kName, 170);
        // Qt sends cellChanged for changes made by code too, which is why FillRow blocks the
        // grid's signals. Name cells are not editable, so the row alone is enough for Write.
        connect(grid, &QTableWidget::cellChanged, this, [=, this](int row) { Write(*grid, row); });
        // The cell travels as a mouse event posted to the tool, whose HandleMessage leads back to
        // EditCell. EditCell uses just the column and takes the row from the current cell of the
        // visible page.
        connect(grid, &QTableWidget::cellActivated, this, [this](int row, int column) {
            if (editor_)
                Post(New<TZarnoMouseEvent>(tm_EditCell, editor_.Get(), editor_.Get(), TShiftState{},
                                           TMouseButton::mbLeft, column, row, true));
        });
        return grid;
    }

public:
    /// Sets the selected property from the text in its cell, or opens an editor of the object that it refers
    /// to. The name column of a table edits nothing.
    void EditCell(int column)
    {
        if (!subject_ || (column == kName && dynamic_cast<const Dataset*>(subject_.Get())))
            return;
        const QString name = SelectedText(kName);
        // With no current row the name is empty, and the activation has no effect.
        const PropertyInfo* property = name.isEmpty() ? nullptr : subject_->Class().FindProperty(name);
        if (!property)
            return;
        // A reference is not set from text: its object opens in an editor window of its own, and
        // nil opens nothing.
        if (property->type.kind == tkClass) {
            if (Object* referenced = GetObjectPropByName(subject_, name))
                OpenPropertyEditor(*referenced);
            return;
        }
        // The cell's present text is written even if nobody changed it, so activating a cell runs
        // the property's setter once more.
        SetProperty(name, SelectedText(kValue));
        Fill();
    }

private:

    // The cast holds because the constructor fills the tabs with nothing but grids from NewGrid.
    QTableWidget& Grid(int page) const { return *static_cast<QTableWidget*>(PageControl->widget(page)); }
    int SelRow() const { return Grid(PageControl->currentIndex()).currentRow(); }
    QString SelectedText(Column column) const
    {
        // currentRow is -1 when no cell is current. For the other rows both items exist, because
        // FillRow creates them together with the row.
        return SelRow() < 0 ? QString() : Grid(PageControl->currentIndex()).item(SelRow(), column)->text();
    }

    void Fill()
    {
        // The object shown is gone, so the window closes and takes its tool along.
        if (!subject_)
            return reject();
        const ClassInfo* base = KernelClassOf(*subject_);
        // One counter per Page: during the loop it is the next free row of that page, afterwards
        // the page's number of rows.
        std::array<int, 3> rows = {};
        for (const PropertyInfo* property : subject_->Class().Properties()) {
            Page page = property->type.kind == tkMethod ? kMethodsPage : kOwnPage;
            // An index below the number of the kernel class's properties marks a property
            // inherited from it. If that class has 12, indexes 0 to 11 go to the first page,
            // methods included, and those from 12 on to the other two.
            if (base && property->index < std::ssize(base->Properties()))
                page = kElementPage;
            // The first property that cannot be shown ends the filling, with a message that names
            // it.
            try {
                FillRow(Grid(page), rows[page]++, *property);
            } catch (const std::exception&) {
                return ShowMessage("Error filling property form (" + property->name + ")");
            }
        }
        // Cuts off what an earlier fill has left: a page that had 9 rows and now needs 6 loses
        // rows 6 to 8.
        for (const Page page : {kElementPage, kOwnPage, kMethodsPage})
            Grid(page).setRowCount(rows[page]);
    }

    void FillRow(QTableWidget& grid, int row, const PropertyInfo& property)
    {
        // Read before the grid is touched, so a value that throws adds no half-filled row.
        const QString value = ValueText(*subject_, property);
        // Without this setText would send cellChanged, and Write would set the property and call
        // Fill again from within this fill.
        const QSignalBlocker quiet(grid);
        // Rows of earlier fills are reused. Fill counts up from 0 without gaps, so a new row is
        // always the one just past the end.
        if (row == grid.rowCount()) {
            grid.insertRow(row);
            grid.setItem(row, kName, new QTableWidgetItem);
            grid.setItem(row, kValue, new QTableWidgetItem);
        }
        grid.item(row, kName)->setText(property.name);
        grid.item(row, kName)->setFlags(Qt::ItemIsEnabled);
        grid.item(row, kValue)->setText(value);
        // The flag is set both ways, because a reused row may have belonged to a property of the
        // other sort. References stay read-only here, as EditCell opens them instead.
        const bool editable = property.IsWritable() && property.type.kind != tkClass;
        grid.item(row, kValue)
            ->setFlags(grid.item(row, kValue)->flags().setFlag(Qt::ItemIsEditable, editable));
    }

    /// Afterwards the grids show what the object has made of the value.
    void Write(const QTableWidget& grid, int row)
    {
        if (subject_)
            SetProperty(grid.item(row, kName)->text(), grid.item(row, kValue)->text());
        Fill();
    }

    /// A value that an element of the project's data has taken marks the project changed, so that its close
    /// offers to save it; a value given as it was changes nothing.
    void SetProperty(const QString& name, const QString& text)
    {
        // Callers make sure that subject_ is set. A name without a published property is still
        // passed on to the object, but no change of the project is noted for it.
        const PropertyInfo* property = subject_->Class().FindProperty(name);
        if (!property) {
            SetPropStringByName(subject_, name, text);
            return;
        }
        // A property that cannot be read back, such as a command, counts as changed by every write.
        const auto shown = [&]() -> std::optional<QString> {
            try {
                return ValueText(*subject_, *property);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        // Has to be taken before the write, as the old text cannot be had afterwards.
        const auto before = shown();
        SetPropStringByName(subject_, name, text);
        // Setting a property can run code of the object, so subject and editor are tested after
        // the write, before they are used again.
        auto* element = As<TElement>(subject_.Get());
        if (!element || !editor_)
            return;
        const auto after = shown();
        // The texts compared are those shown before and after, not the one typed: a property that
        // still reads "5" posts nothing, one that went from "5" to "6" does.
        if ((!before || !after || *before != *after) && InProjectData(*element))
            editor_->PostMsg(tm_ModelChanged);
    }

    Ref<TTool> editor_;
    Ref<Object> subject_;
    QLabel* lbClassName = PlainLabel();
    QTabWidget* PageControl = new QTabWidget;
};

// The three values follow the current row of the visible page: without one, SelRow is -1 and both
// texts are empty.
KIB_PUBLISH(TFProp, "F_prop")
{
    p.Computed("SelRow", &Self::SelRow);
    p.Computed("PropName", [](Self& form) { return form.SelectedText(kName); });
    p.Computed("PropString", [](Self& form) { return form.SelectedText(kValue); });
}

// The tool behind a TFProp: it makes the window when first needed, receives the messages that the
// window posts, and removes the window when it is destroyed itself.
class TObjectPropertyEditor : public TTool {
    KIB_CLASS(TObjectPropertyEditor, TTool)

public:
    void DoIt() override
    {
        if (FInput)
            Widget()->Show(*FInput);
    }
    void on_tm_EndTask(TZarnoMessage&, bool& handled) override
    {
        handled = true;
        // Comes last, since the tool must not be touched once it has freed itself.
        Free();
    }
    void HandleMessage(TZarnoMessage& message, bool& handled) override
    {
        // The base class goes first; a message that it has handled goes no further.
        Inherited::HandleMessage(message, handled);
        if (handled || message.FMessage != tm_EditCell)
            return;
        handled = true;
        const auto* click = As<TZarnoMouseEvent>(&message);
        // An edit message that is no mouse event carries no column and counts as one for the value
        // column.
        Widget()->EditCell(click ? click->X : kValue);
    }
    /// The window, made on first use.
    TFProp* Widget()
    {
        if (!FForm)
            FForm = new TFProp(*this);
        return FForm;
    }

private:
    void Destroy() override
    {
        if (FForm) {
            // The window vanishes at once but is deleted later from the event loop, because the
            // tool may be freed from within the window's own reject, which still has to return.
            FForm->hide();
            FForm->deleteLater();
        }
        Inherited::Destroy();
    }

    Ref<TFProp> FForm;
};

KIB_PUBLISH(TObjectPropertyEditor, "T_EdiPro")
{
    // Reading this property makes the window if there is none yet, though it stays hidden until
    // Show.
    p.Computed("Form", &Self::Widget);
    for (const char* name : {"Left", "Top", "Width", "Height"})
        PublishWidgetProperty<int>(p, name);
    PublishWidgetProperty<QString>(p, "Caption");
}

/// The editor belongs to nobody, and ends with its window.
void OpenPropertyEditor(Object& object)
{
    // Release gives up the ownership that New returned; from here on the tool lives until reject
    // frees it.
    New<TObjectPropertyEditor>().Release()->Widget()->Show(object);
}

} // namespace

void RegisterPropertyEditor()
{
    RegisterZarnoClasses<TObjectPropertyEditor>();
}

} // namespace kib::scripttools
