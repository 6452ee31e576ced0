// A window that lists the geometries a script has collected, and shows the chosen one in the map.

#include "app/mapview/window/graphic_form.h"
#include "app/scripttools/tool_library.h"
#include "app/shell/forms/form_tool.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/message_codes.h"
#include "scripteditor/browser/element_list.h"
#include "scripteditor/browser/element_tree.h"
#include "scripteditor/user_action.h"

namespace kib::scripttools {
namespace {

/// Around a shown element, in map units.
constexpr double kMargin = 10;

// The bare window, without behaviour of its own: TGeometryListForm attaches the callbacks and
// fills the list. The buttons start hidden and appear once a tool stands behind them.
class TGeometryList_Form : public TZARNOForm {
public:
    TGeometryList_Form()
    {
        setWindowTitle("KIB");
        resize(212, 332);
        auto* layout = new QVBoxLayout(this);
        // The list and the buttons are created without a parent by the member initialisers, which
        // run before this body. Adding them to the layout makes them children of the window, which
        // then deletes them.
        layout->addWidget(List);
        for (QPushButton* button : Buttons) {
            // Otherwise Enter in a dialog could press one of the buttons.
            button->setAutoDefault(false);
            button->hide();
            layout->addWidget(button);
        }
    }

    ElementList* const List = new ElementList(TViewStyle::vsList);
    const std::array<QPushButton*, 2> Buttons = {new QPushButton, new QPushButton};
};

/// Up to two buttons run tools on the set, which is then listed anew.
class TGeometryListForm : public TFormTool {
    KIB_CLASS(TGeometryListForm, TFormTool)

public:
    void SetInput(TElement* input) override
    {
        // The inherited call has to come first, since Rebuild reads the input back through
        // GetInput.
        Inherited::SetInput(input);
        if (!Contains(input))
            AddElement(input);
        Rebuild();
    }
    void DoIt() override
    {
        for (size_t i = 0; ListForm() && i < buttonTools_.size(); ++i) {
            // An empty place leaves its button hidden. Captions are read at this moment, so a tool
            // assigned later gets its caption and its visible button with the next run.
            if (buttonTools_[i]) {
                ListForm()->Buttons[i]->setText(buttonTools_[i]->GetName());
                ListForm()->Buttons[i]->show();
            }
        }
        SetVisible(true);
    }

private:
    // The cast holds because CreateForm gives the tool a form of this type. The result is null
    // while there is no form, and callers test for that.
    TGeometryList_Form* ListForm() const { return static_cast<TGeometryList_Form*>(aForm()); }

    void CreateForm() override
    {
        auto* form = new TGeometryList_Form;
        SetForm(form);
        SetStayOnTop(true);
        // The callbacks belong to the form and may be called when the tool is gone; they hold this
        // reference and test it before use instead of capturing the bare pointer.
        const Ref<TGeometryListForm> tool = this;
        form->OnCloseQuery = [tool] {
            // The end is requested by a message and not carried out here, in the middle of the
            // form's own closing.
            if (tool)
                tool->PostMsg(tm_QuitTask, tool);
            return true;
        };
        form->List->OnSelect = [tool, form] {
            if (tool)
                RunUserAction([&] { tool->ShowInMap(form->List->SelectedElements()); });
        };
        for (size_t i = 0; i < form->Buttons.size(); ++i) {
            QObject::connect(form->Buttons[i], &QPushButton::clicked, [tool, i] {
                if (tool && tool->buttonTools_[i])
                    RunUserAction([&] { tool->buttonTools_[i]->DoIt(); });
                // Tested a second time because the button's tool may have ended this one while it
                // ran.
                if (tool)
                    tool->Rebuild();
            });
        }
    }

    void Rebuild()
    {
        std::vector<ElementRow> rows;
        // Numbers start at 1, as the size is read before the row is added: with " bod" as the text
        // the rows are "1. bod", "2. bod" and so on.
        for (TElement* element : RelatedElements(GetInput(), false))
            rows.push_back({element, {QString::number(rows.size() + 1) + '.' + FText}});
        if (ListForm())
            ListForm()->List->Model().Fill({}, std::move(rows));
    }

    void ShowInMap(const std::vector<TElement*>& picked) const
    {
        if (!FGraphicForm || picked.empty())
            return;
        const Owned<TRectEntity> view = New<TRectEntity>();
        // Of several chosen elements the first is shown.
        view->UpdateRect(picked.front());
        const TDoubleRect bounds = view->GetDoubleRect();
        // An element that yields no valid rectangle leaves the map where it is.
        if (!view->GetIsValid())
            return;
        // The edges are computed from the copy taken above: a width from 100 to 150 becomes 90 to
        // 160.
        view->SetMinX(bounds.MinX - kMargin);
        view->SetMinY(bounds.MinY - kMargin);
        view->SetMaxX(bounds.MaxX + kMargin);
        view->SetMaxY(bounds.MaxY + kMargin);
        FGraphicForm->SetElementForProjection(view);
    }

    Ref<TGraphicForm> FGraphicForm;
    /// Behind each item's number.
    QString FText;
    // The index is shared with the form's Buttons, so both arrays must keep the same length.
    std::array<Ref<TTool>, 2> buttonTools_;
};

KIB_PUBLISH(TGeometryListForm, "t_GeometryListForm")
{
    p.Field("GraphicForm", &Self::FGraphicForm);
    p.Field("Text", &Self::FText);
    for (const int i : {0, 1}) {
        p.Property(
            i == 0 ? "B1Tool" : "B2Tool", [i](Self& list) { return list.buttonTools_[i].Get(); },
            [i](Self& list, TTool* tool) {
                list.buttonTools_[i] = tool;
                // The tool also joins this one's tools, unless it is there already; clearing the
                // property empties the button's place but does not take the tool out of them.
                if (tool && !list.GetTools()->Contains(tool))
                    list.AddTool(tool);
            });
    }
}

} // namespace

void RegisterGeometryList()
{
    RegisterZarnoClasses<TGeometryListForm>();
}

} // namespace kib::scripttools
