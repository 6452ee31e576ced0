// The controls of script-built windows that show the elements of their input.

#include "app/scripttools/forms/control_kind.h"
#include "platform/canvas/canvas.h"
#include "platform/core/scoped_value.h"
#include "scripteditor/browser/element_list.h"
#include "scripteditor/browser/element_tree.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace kib::scripttools {
namespace {

// Blanks around a name are cut and empty parts drop out, so "Name, Price,,Width" gives three
// names. Property names, element names and class names all pass through here.
QStringList SplitNames(const QString& names)
{
    QStringList list = names.split(',', Qt::SkipEmptyParts);
    for (QString& name : list)
        name = name.trimmed();
    return list;
}

/// The values of the properties run together; without properties, the name.
QString ItemText(TElement& element, const QStringList& properties)
{
    // The values follow each other with no separator, so "Oak" and "40" make "Oak40". The name
    // stands in only when no property is asked for: an element whose asked values are all empty
    // gets an empty text.
    QString text = properties.isEmpty() ? element.GetName() : QString();
    for (const QString& property : properties)
        text += element.GetPropertyStringByName(property);
    return text;
}

// An editable box whose rows run parallel to items_: row n stands for items_[n]. SetInput fills
// both in one pass and must keep them in step, since GetSelectedElement turns a row number into an
// element.
class TZarno_ComboBox : public ControlOf<QComboBox> {
    KIB_CLASS(TZarno_ComboBox, TControlTool)

    ControlTraits Traits() const override { return {.font = true}; }
    void CreateControl() override
    {
        QComboBox& box = MakeControl({145, 24});
        box.setEditable(true);
        // Typed text must not become a row of its own, for it would have no counterpart in items_.
        box.setInsertPolicy(QComboBox::NoInsert);
        // Both signals come from the user alone, by a choice in the list or by typing, so a script
        // that fills the box does not set off its own OnChangeScript.
        QObject::connect(&box, &QComboBox::activated, Posts(FOnChangeScript));
        QObject::connect(box.lineEdit(), &QLineEdit::textEdited, Posts(FOnChangeScript));
    }
    void SetInput(TElement* input) override
    {
        Inherited::SetInput(input);
        if (!View())
            return;
        // The property names are read only here, so a change of NamePropertiesString shows with
        // the next input.
        const QStringList properties = SplitNames(FNamePropertiesString);
        QStringList texts;
        items_.clear();
        for (TElement* element : RelatedElements(input, false)) {
            items_ << element;
            texts << ItemText(*element, properties);
        }
        View()->clear();
        View()->addItems(texts);
    }
    TElement* GetSelectedElement() const
    {
        if (!View())
            return nullptr;
        // While the user types, the box keeps the row chosen last, so that row counts only if its
        // text is still the one shown. Otherwise the text is looked up: with rows "Oak" and "Ash",
        // row 0 chosen and "Ash" typed, findText gives 1 and so items_[1]. For "Elm" it gives -1,
        // for which value() returns null. Asking the chosen row first also tells apart two
        // elements with the same text, where findText would stop at the first.
        const int chosen = View()->currentIndex();
        const bool shown = View()->itemText(chosen) == View()->currentText();
        return items_.value(shown ? chosen : View()->findText(View()->currentText()));
    }

    QList<Ref<TElement>> items_;
    QString FNamePropertiesString;
    QString FOnChangeScript;
};

KIB_PUBLISH(TZarno_ComboBox, "t_ZarnoControlElements")
{
    PublishWidgetProperty<QString>(p, "Text");
    PublishWidgetProperty<int>(p, "DropDownCount");
    p.Field("NamePropertiesString", &Self::FNamePropertiesString);
    p.Computed("SelectedElement", &Self::GetSelectedElement);
    p.Field("OnChangeScript", &Self::FOnChangeScript);
}

/// What list boxes and list views share.
class ListTool : public ControlOf<ElementList> {
public:
    void SetInput(TElement* input) override
    {
        TControlTool::SetInput(input);
        if (View())
            Fill(*View(), RelatedElements(input, false));
    }
    void SetColor(TColor color) override
    {
        TControlTool::SetColor(color);
        // The base gets the colour in any case, but it reaches the palette only if the tool's
        // Traits ask for colour. Base is the ground behind the rows.
        if (!View() || !Traits().color)
            return;
        QPalette palette = View()->palette();
        palette.setColor(QPalette::Base, ToQColor(color));
        View()->setPalette(palette);
    }

protected:
    // SetInput calls this only with a living control. What the implementations read here, such as
    // name properties, columns and the checking fields, therefore takes effect with the next
    // input.
    virtual void Fill(ElementList& list, const std::vector<TElement*>& elements) = 0;

    bool IsCheckedAtFirst(TElement& element) const
    {
        // The property is compared with the reverse flag: with the flag off, elements whose
        // property is true start checked; with it on, those whose property is false. Without
        // CheckByProperty nothing starts checked and the property is not read.
        return FCheckByProperty &&
               element.GetPropertyBooleanByName(FCheckPropertyName) != FCHeckByPropertyReverse;
    }
    /// The part of that name, holding just these elements.
    TEntity* Gather(const QString& name, const std::vector<TElement*>& elements)
    {
        auto* part = NamedPart<TOwnerEntity>(name);
        // The former members are taken into a second entity that lives until the return, so they
        // still belong somewhere while the part is emptied. Some of them may be among the new
        // elements.
        const Owned<TOwnerEntity> former = New<TOwnerEntity>();
        former->AddAllFrom(part);
        part->Clear();
        for (TElement* element : elements)
            part->AddElement(element);
        return part;
    }
    TEntity* GetSelectedElements()
    {
        // Reading the selection refills the part, so a script that kept the result of an earlier
        // reading finds the new selection in it. Without a control the part ends up empty.
        return Gather("ListBox_Select", View() ? View()->SelectedElements() : std::vector<TElement*>());
    }
    // The control takes both flags in one call, so the setter of each property passes the stored
    // value of the other along: writing MultiSelect leaves ExtendedSelect as it was.
    void SetSelection(bool multiple, bool extended)
    {
        FMultiSelect = multiple;
        FExtendedSelect = extended;
        if (View())
            View()->SetMultiSelect(multiple, extended);
    }

    template <class Tool>
    static void PublishListBox(Publisher<Tool>& p)
    {
        PublishOfControl<TElement*>(
            p, "SelectedElement", &ElementList::CurrentElement,
            [](ElementList& list, TElement* element) { list.SetCurrentRow(list.Model().RowOf(element)); })
            .NotStored();
        p.Computed("SelectedElements", [](Tool& tool) { return tool.GetSelectedElements(); });
        p.Property(
            "MultiSelect", [](Tool& tool) { return tool.FMultiSelect; },
            [](Tool& tool, bool on) { tool.SetSelection(on, tool.FExtendedSelect); });
        p.Field("OnClickScript", &ListTool::FOnClickScript);
    }
    // Kept apart from PublishListBox because the plain list box has no boxes to check, while the
    // list view has them but publishes its selection itself.
    template <class Tool>
    static void PublishChecking(Publisher<Tool>& p)
    {
        // IsCheckedAtFirst reads these three while the rows are filled, so a script has to set
        // them before the input.
        p.Field("CheckByProperty", &ListTool::FCheckByProperty);
        p.Field("CheckPropertyName", &ListTool::FCheckPropertyName);
        p.Field("CHeckByPropertyReverse", &ListTool::FCHeckByPropertyReverse);
        PublishControlCommand<bool>(p, "CheckAll", [](ElementList& list, bool checked) {
            for (int row = 0; row < list.Model().rowCount(); ++row)
                list.Model().SetChecked(row, checked);
        });
    }

    QString FOnClickScript;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FCheckByProperty = false;
    QString FCheckPropertyName;
    bool FCHeckByPropertyReverse = false;
};

class TZarno_ListBox : public ListTool {
    KIB_CLASS(TZarno_ListBox, TControlTool)

    ControlTraits Traits() const override { return {.color = true, .font = true}; }
    void CreateControl() override
    {
        MakeControl({121, 97}, TViewStyle::vsList).OnClick = Posts(FOnClickScript);
    }
    void Fill(ElementList& list, const std::vector<TElement*>& elements) override
    {
        std::vector<ElementRow> rows;
        for (TElement* element : elements)
            rows.push_back({element, {element->GetName()}});
        list.Model().Fill({}, std::move(rows));
        // The first row becomes current after each fill, so SelectedElement has an answer before
        // the user clicks.
        list.SetCurrentRow(0);
    }
};

KIB_PUBLISH(TZarno_ListBox, "t_ZarnoControlElements")
{
    PublishListBox(p);
    p.Property(
        "ExtendedSelect", [](Self& tool) { return tool.FExtendedSelect; },
        [](Self& tool, bool on) { tool.SetSelection(tool.FMultiSelect, on); });
}

class TZarno_CheckListBox : public ListTool {
    KIB_CLASS(TZarno_CheckListBox, TControlTool)

    ControlTraits Traits() const override { return {.color = true, .font = true}; }
    void CreateControl() override
    {
        ElementList& list = MakeControl({121, 97}, TViewStyle::vsList);
        list.OnClick = Posts(FOnClickScript);
        list.Model().CheckBoxes = true;
        // The row number is dropped, since the script can read the whole state from
        // CheckedElements or CheckedString.
        list.Model().OnCheck = WhileAlive([this](int) { PostScript(FOnClickCheckScript); });
    }
    void Fill(ElementList& list, const std::vector<TElement*>& elements) override
    {
        const QStringList properties = SplitNames(FNamePropertiesString);
        std::vector<ElementRow> rows;
        for (TElement* element : elements)
            rows.push_back({element, {ItemText(*element, properties)}, {}, IsCheckedAtFirst(*element)});
        list.Model().Fill({}, std::move(rows));
    }

    std::vector<TElement*> Checked() const
    {
        std::vector<TElement*> checked;
        // Testing View() in the loop condition makes the result empty without a control. A checked
        // row without an element is left out, because NamesOf uses the pointers without a test.
        for (int row = 0; View() && row < View()->Model().rowCount(); ++row) {
            if (View()->Model().IsChecked(row) && View()->Model().ElementAt(row))
                checked.push_back(View()->Model().ElementAt(row));
        }
        return checked;
    }
    static QStringList NamesOf(const std::vector<TElement*>& elements)
    {
        QStringList names;
        for (const TElement* element : elements)
            names << element->GetName();
        return names;
    }
    /// No names change nothing.
    void CheckExactly(const QStringList& names)
    {
        // Writing an empty CheckedString thus leaves the boxes alone; CheckAll with false is what
        // unchecks them.
        if (!View() || names.isEmpty())
            return;
        QSet<QString> wanted;
        // Upper case on both sides makes the match ignore case. Rows not named are unchecked: with
        // rows A, B and C and only B checked, "a,c" leaves A and C checked and B not. Rows that
        // share a name are checked together, and names that no row has are passed over.
        for (const QString& name : names)
            wanted << name.toUpper();
        ElementRows& rows = View()->Model();
        for (int row = 0; row < rows.rowCount(); ++row)
            rows.SetChecked(row,
                            rows.ElementAt(row) && wanted.contains(rows.ElementAt(row)->GetName().toUpper()));
    }

    QString FOnClickCheckScript;
    QString FNamePropertiesString;
};

KIB_PUBLISH(TZarno_CheckListBox, "t_ZarnoControlElements")
{
    p.Field("NamePropertiesString", &Self::FNamePropertiesString);
    PublishChecking(p);
    PublishListBox(p);
    // Writing goes by name and not by identity, so an element that is not in the list checks the
    // rows of the same name.
    p.Property(
         "CheckedElements", [](Self& tool) { return tool.Gather("ListBox_Check", tool.Checked()); },
         [](Self& tool, TEntity* wanted) { tool.CheckExactly(NamesOf(RelatedElements(wanted, false))); })
        .NotStored();
    p.Property(
        "CheckedString", [](Self& tool) { return NamesOf(tool.Checked()).join(','); },
        [](Self& tool, const QString& names) { tool.CheckExactly(SplitNames(names)); });
    PublishOfControl<bool>(
        p, "SelectedIsChecked", [](ElementList& list) { return list.Model().IsChecked(list.CurrentRow()); },
        [](ElementList& list, bool checked) { list.Model().SetChecked(list.CurrentRow(), checked); });
    p.Field("OnClickCheckScript", &Self::FOnClickCheckScript);
}

/// A column of a list view, captioned with its name.
class TZarno_ListColumn : public TOwnerElement {
    KIB_CLASS(TZarno_ListColumn, TOwnerElement)

public:
    QString FPropertyName;
    /// 0 fits the content.
    int FWidth = 0;
    /// For scripts only.
    int FPropertyType = 0;
};

KIB_PUBLISH(TZarno_ListColumn, "t_ZarnoControlElementsEx")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("Width", &Self::FWidth);
    p.Field("PropertyType", &Self::FPropertyType);
}

// The columns of a list view. A script adds one by writing its name to NextColumnName and then
// sets it up through LastColumn. The view reads them while it fills, so a new column shows with
// the next input.
class TZarno_ListColumns : public TOwnerEntity {
    KIB_CLASS(TZarno_ListColumns, TOwnerEntity)
};

KIB_PUBLISH(TZarno_ListColumns, "t_ZarnoControlElementsEx")
{
    p.Command("NextColumnName",
              [](Self& columns, const QString& name) { columns.AddNamed<TZarno_ListColumn>(name); });
    p.Computed("LastColumn",
               [](Self& columns) { return As<TZarno_ListColumn>(columns.Get(columns.GetLastIndex())); });
}

/// A row for each element of the input. It does not sort: a click on a column only tells the script.
class TZarno_ListView : public ListTool {
    KIB_CLASS(TZarno_ListView, TControlTool)

    void CreateControl() override
    {
        ElementList& list = MakeControl({250, 150}, TViewStyle::vsIcon);
        list.Model().EditableCaptions = true;
        list.OnClick = Posts(FOnClickScript);
        list.OnSelect = Posts(FOnSelectScript);
        list.Model().OnCheck = WhileAlive([this](int row) {
            // The script runs later, so the element is stored before it is posted; ChangedElement
            // and CHangedIsChecked answer from it.
            FChangedElement = View()->Model().ElementAt(row);
            PostScript(FOnChangeScript);
        });
        // The std::function fixes the argument list, so that the section number reaches the
        // generic handler that WhileAlive returns.
        QObject::connect(list.Table().header(), &QHeaderView::sectionClicked,
                         std::function<void(int)>(WhileAlive([this](int column) { ClickColumn(column); })));
    }

    // The columns belong to the tool and not to the control, so a script can set them up before
    // there is a window.
    TZarno_ListColumns* GetColumns() { return NamedPart<TZarno_ListColumns>("COLUMNS"); }
    /// 1 while the automatic column "Name" comes first, else 0.
    int NameColumns() { return GetColumns()->NoElements() || !FNoAutoNameColumn; }

    void Fill(ElementList& list, const std::vector<TElement*>& elements) override
    {
        const auto columns = GetColumns()->ElementsOf<TZarno_ListColumn>();
        // Either 0 or 1: the distance between an index in `columns` and its section in the table.
        // Captions, cells and widths must all use it, and ClickColumn takes it off again.
        const int first = NameColumns();
        QStringList captions(first, "Name");
        for (const TZarno_ListColumn* column : columns)
            captions << column->GetName();

        std::vector<ElementRow> rows;
        for (TElement* element : elements) {
            QStringList cells(first, element->GetName());
            for (const TZarno_ListColumn* column : columns)
                cells << element->GetPropertyStringByName(column->FPropertyName);
            // With the boxes off the rows start unchecked, so switching CheckBoxes on later shows
            // empty boxes until the next fill.
            rows.push_back({element, cells, {}, list.Model().CheckBoxes && IsCheckedAtFirst(*element)});
        }
        list.Model().Fill(captions, std::move(rows));

        // The order matters: the rows must be there to be measured, and the fixed widths must come
        // last or the fitting would overwrite them. With the name column in front and own widths
        // of 80 and 0, section 1 becomes 80 wide while sections 0 and 2 keep the fitted width.
        list.Table().header()->resizeSections(QHeaderView::ResizeToContents);
        for (int i = 0; i < std::ssize(columns); ++i) {
            if (columns[i]->FWidth > 0)
                list.Table().setColumnWidth(first + i, columns[i]->FWidth);
        }
    }

    void ClickColumn(int column)
    {
        // Without AutoSort a click changes nothing and the script is not told either.
        if (!FAutoSort)
            return;
        const auto columns = GetColumns()->ElementsOf<TZarno_ListColumn>();
        // With the name column in front, a click on section 2 gives index 1, the second own
        // column. A click on section 0 gives -1 and a null ActualColumn, by which the script can
        // tell the name column.
        FSortByIndex = column - NameColumns();
        FActualColumn =
            FSortByIndex >= 0 && FSortByIndex < std::ssize(columns) ? columns[FSortByIndex] : nullptr;
        // The order flips with each click, whichever column it hits; from the initial false, the
        // first click reports true. It is set before the script is posted, as the script reads it.
        FSortOrder = !FSortOrder;
        PostScript(FOnColumnClickScript);
    }
    void SetOnColumnClickScript(const QString& script)
    {
        FOnColumnClickScript = script;
        // Qt reports clicks only for clickable sections, so the header reacts only while there is
        // a script to tell. This is why the property needs a setter and not a plain field.
        if (View())
            View()->Table().header()->setSectionsClickable(!script.isEmpty());
    }
    bool ChangedIsChecked() const
    {
        // The row is looked up from the element, so the answer is the present state of its box and
        // not the one at the click.
        return View() && View()->Model().IsChecked(View()->Model().RowOf(FChangedElement));
    }

    QString FOnSelectScript;
    QString FOnChangeScript;
    QString FOnColumnClickScript;
    Ref<TElement> FChangedElement;
    bool FNoAutoNameColumn = false;
    bool FAutoSort = false;
    bool FSortOrder = false;
    QString FSortBy;
    int FSortByIndex = 0;
    Ref<TZarno_ListColumn> FActualColumn;
};

KIB_PUBLISH(TZarno_ListView, "t_ZarnoControlElementsEx")
{
    using List = ElementList;
    p.Computed("Columns", &Self::GetColumns);
    p.Field("NoAutoNameColumn", &Self::FNoAutoNameColumn);
    PublishOfControl(p, "ViewStyle", &List::ViewStyle, &List::SetViewStyle, TViewStyle::vsList);
    PublishOfControl<bool>(
        p, "CheckBoxes", [](List& list) { return list.Model().CheckBoxes; },
        [](List& list, bool on) {
            list.Model().CheckBoxes = on;
            // The flag is a bare field that tells no view of its change, so the visible one is
            // asked to repaint.
            list.currentWidget()->update();
        });
    PublishChecking(p);
    // The setter gives all sections the same mode, so the getter need ask only section 0.
    PublishOfControl<bool>(
        p, "ColumnAutoSize",
        [](List& list) { return list.Table().header()->sectionResizeMode(0) == QHeaderView::Stretch; },
        [](List& list, bool on) {
            list.Table().header()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
        });
    PublishOfControl<bool>(
        p, "ReadOnly", [](List& list) { return !list.Model().EditableCaptions; },
        [](List& list, bool on) { list.Model().EditableCaptions = !on; });
    PublishOfControl<TElement*>(p, "SelectedElement", &List::CurrentElement,
                                [](List& list, TElement* element) {
                                    // An element that is not in the list leaves the current row as
                                    // it is.
                                    if (const int row = list.Model().RowOf(element); row >= 0)
                                        list.SetCurrentRow(row);
                                })
        .NotStored();
    p.Computed("ChangedElement", [](Self& tool) { return tool.FChangedElement.Get(); });
    p.Computed("CHangedIsChecked", &Self::ChangedIsChecked);
    p.Field("OnSelectScript", &Self::FOnSelectScript);
    p.Field("OnClickScript", &Self::FOnClickScript);
    p.Field("OnChangeScript", &Self::FOnChangeScript);
    p.Property("OnColumnClickScript", &Self::FOnColumnClickScript, &Self::SetOnColumnClickScript);
    p.Field("AutoSort", &Self::FAutoSort);
    p.Field("SortOrder", &Self::FSortOrder);
    p.Field("SortByIndex", &Self::FSortByIndex);
    p.Field("SortBy", &Self::FSortBy);
    p.Field("ActualColumn", &Self::FActualColumn);
}

/// Each input becomes one more root; no input empties the tree.
class TZarno_TreeView : public ControlOf<ElementTree> {
    KIB_CLASS(TZarno_TreeView, TControlTool)

    void CreateControl() override
    {
        QObject::connect(&MakeControl({121, 97}), &QTreeWidget::currentItemChanged,
                         std::function<void()>(WhileAlive([this] { Select(View()->CurrentElement()); })));
    }
    void SetInput(TElement* input) override
    {
        Inherited::SetInput(input);
        if (!View())
            return;
        if (input)
            View()->AddRoot(*input);
        else
            View()->clear();
        // A new root counts as selected at once, so OnSelectScript is posted without a click. No
        // input forgets the former selection.
        Select(input);
    }
    void Select(TElement* element)
    {
        // Null is handled before FUpdating is looked at, so a selection that vanishes during an
        // update is still forgotten. FStatusText keeps its last value then.
        if (!element)
            FSelectedElement = nullptr;
        if (!element || FUpdating)
            return;
        FStatusText = ElementStatusText(*element);
        FSelectedElement = element;
        PostScript(FOnSelectScript);
    }
    void Check(bool now)
    {
        if (!now || !View())
            return;
        {
            // Synchronize may move the current item by itself, and FUpdating keeps such steps from
            // the script. The guard must end with this block, for under it the Select below would
            // do nothing.
            const ScopedValue updating(FUpdating, true);
            View()->Synchronize();
        }
        // One Select reports the outcome, and only if another element is current than before, so
        // repeated checks of an unchanged tree post no script.
        if (TElement* current = View()->CurrentElement(); current && current != FSelectedElement)
            Select(current);
    }
    void SetStopClassList(const QString& names)
    {
        FStopClassList = names;
        if (!View())
            return;
        // The new names replace the former classes and do not add to them.
        View()->StopClasses.clear();
        for (const QString& name : SplitNames(names))
            View()->StopClasses.push_back(GetZarnoClass(name));
    }
    QString GetSelectedPath() const
    {
        QStringList path;
        // Climbs from the current item to its root, putting each text in front, which gives a path
        // like "House.Wall.Door". Without a control or a current item the path is empty.
        for (const QTreeWidgetItem* node = View() ? View()->currentItem() : nullptr; node;
             node = node->parent())
            path.prepend(node->text(0));
        return path.join('.');
    }

    Ref<TElement> FSelectedElement;
    QString FStatusText;
    QString FOnSelectScript;
    bool FUpdating = false;
    QString FStopClassList;
};

KIB_PUBLISH(TZarno_TreeView, "t_ZarnoControlElementsEx")
{
    PublishOfControl<bool>(p, "ShowOwners", &ElementTree::ShowOwners,
                           [](ElementTree& tree, bool on) { tree.ShowOwners = on; });
    p.Field("StatusText", &Self::FStatusText);
    p.Computed("SelectedElement", [](Self& tool) { return tool.FSelectedElement.Get(); });
    p.Field("OnSelectScript", &Self::FOnSelectScript);
    p.Command("Check", &Self::Check);
    // A script can set this itself to keep selections quiet while it works on the tree.
    p.Field("Updating", &Self::FUpdating);
    p.Property("StopClassList", &Self::FStopClassList, &Self::SetStopClassList);
    p.Computed("SelectedPath", &Self::GetSelectedPath);
}

} // namespace

void RegisterListControls()
{
    // The classes sit in an unnamed namespace and cannot be named from outside, so a new control
    // of this kind has to be added to this list.
    RegisterZarnoClasses<TZarno_ComboBox, TZarno_ListBox, TZarno_CheckListBox, TZarno_ListColumn,
                         TZarno_ListColumns, TZarno_ListView, TZarno_TreeView>();
}

} // namespace kib::scripttools
