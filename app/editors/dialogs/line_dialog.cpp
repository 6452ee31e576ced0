/*
 * Shows a line's length and vertex count together with the snapping settings, and reports the
 * chosen action as a result code. DoIt takes the polyline from the input and then either lets the
 * OnUserLineDialog handler answer or runs the form. Both ways carry the snapping settings out of
 * the editor's tool and back into it. The rights to delete and reshape do not wait for DoIt: their
 * setters pass them straight to the form's buttons.
 */
#include "app/editors/dialogs/line_dialog.h"

#include "app/editors/lines/poly_editor.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kib {

TLineDialog_Form::TLineDialog_Form() : Rows(new QFormLayout), l_length(new QLabel), l_Count(new QLabel)
{
    l_length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l_Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Rows->addRow("Délka:", l_length);
    Rows->addRow("Počet bodů:", l_Count);
    SnapPanel = CreateSnapPanel();

    auto* actions = new QVBoxLayout;
    const auto addAction = [&](const QString& caption, int result) {
        auto* button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        actions->addWidget(button);
        return button;
    };
    // Pokračovat must stay first, because OfferContinue shows whatever button stands at the front
    // of this list.
    reshapeButtons_ = {addAction("&Pokračovat", lrContinue), addAction("U&zavřít", lrClose),
                       addAction("O&točit", lrSwap), addAction("Zrušit &bod", lrDeletePoint)};
    b_DeleteLine = addAction("Zrušit linii", lrDeleteLine);
    b_CreateCopy = addAction("vytvořit kopii linie", lrCopy);
    BitBtn1 = addAction("&Další", lrNext);
    actions->addStretch();
    b_OK->setText("&Ukončit linii");

    auto* layout = new QGridLayout(Client);
    layout->addLayout(Rows, 0, 0);
    layout->addWidget(SnapPanel, 1, 0);
    layout->addLayout(actions, 0, 1, 2, 1);
    b_CreateCopy->hide();
}

QWidget* TLineDialog_Form::CreateSnapPanel()
{
    auto* panel = new QGroupBox("Parametry chytání");
    auto* layout = new QFormLayout(panel);
    // Each box is stored with a pointer to the flag it stands for. ShowSnapping and WriteSnapping
    // walk these pairs, so a further flag needs only one more addBox call.
    const auto addBox = [&](const QString& caption, bool TPointLineSnapTool::*flag) {
        auto* box = new QCheckBox(caption);
        layout->addRow(box);
        snapBoxes_.emplace_back(box, flag);
        return box;
    };
    addBox("Chytání GRIDu", &TPointLineSnapTool::FSnapToGrid);
    addBox("Chytání bodů", &TPointLineSnapTool::FSnapToPoint);
    const QCheckBox* toLine = addBox("Chytání linie", &TPointLineSnapTool::FSnapToLine);
    ed_SnapDistance = new QLineEdit("2");
    // The details start disabled because a new check box is unchecked and emits no toggled signal
    // for that state. From then on they follow the box for line snapping.
    for (QWidget* detail : std::initializer_list<QWidget*>{
             addBox("Bodu linie", &TPointLineSnapTool::FSnapToLinePoint),
             addBox("Těla linie", &TPointLineSnapTool::FSnapToLineBody), ed_SnapDistance}) {
        detail->setEnabled(false);
        connect(toLine, &QCheckBox::toggled, detail, &QWidget::setEnabled);
    }
    layout->addRow("vzdálenost(m):", ed_SnapDistance);
    return panel;
}

void TLineDialog_Form::ShowLine(const TPolyElement& line)
{
    l_length->setText(FormatFloat(u"0.000;;Neni co měřit", line.GetLength()));
    l_Count->setText(QString::number(line.VertexCount()));
    b_OK->setFocus();
}

void TLineDialog_Form::ShowRights(bool mayDelete, bool mayReshape)
{
    b_DeleteLine->setVisible(mayDelete);
    // The copy button depends on both rights: it shows for a line that may be deleted but not
    // reshaped, and hides when both are granted or deleting is not.
    b_CreateCopy->setVisible(mayDelete && !mayReshape);
    for (QPushButton* button : reshapeButtons_)
        button->setVisible(mayReshape);
}

void TLineDialog_Form::OfferNextLine(bool offered)
{
    BitBtn1->setEnabled(offered);
}

void TLineDialog_Form::OfferContinue()
{
    // ShowRights without the right to reshape hides this button again, so the call has to come
    // after the rights are set.
    reshapeButtons_.front()->setVisible(true);
}

void TLineDialog_Form::ShowSnapping(const TPointLineSnapTool* tool)
{
    SnapPanel->setVisible(tool != nullptr);
    if (!tool)
        return;
    // Setting the box for line snapping emits toggled when its state changes, which also enables
    // or disables its details.
    for (const auto& [box, flag] : snapBoxes_)
        box->setChecked(tool->*flag);
    ed_SnapDistance->setText(FloatToStr(tool->FSnapDistance));
}

void TLineDialog_Form::WriteSnapping(TPointLineSnapTool& tool) const
{
    for (const auto& [box, flag] : snapBoxes_)
        tool.*flag = box->isChecked();
    // A point becomes a comma before parsing, so 2.5 and 2,5 give the same distance. A text that
    // is no number leaves the tool's distance as it was.
    tool.FSnapDistance = StrToFloatDef(ed_SnapDistance->text().replace('.', ','), tool.FSnapDistance);
}

KIB_PUBLISH(TSimpleLineDialog, "t_LineDialog")
{
    p.Field("SnapTool", &Self::FSnapTool);
    // The setters are virtual, so a write by name on a TLineDialog also updates the buttons of its
    // form.
    p.Property("FreeToDelete", &Self::FFreeToDelete, &Self::SetFreeToDelete);
    p.Property("FreeToChangeGeometry", &Self::FFreeToChangeGeometry, &Self::SetFreeToChangeGeometry);
    p.Property("AllowSwapDirection", &Self::FAllowSwapDirection, &Self::SetAllowSwapDirection);
}

KIB_PUBLISH(TLineDialog, "t_LineDialog")
{
    p.Computed("MMManager", &Self::GetMMManager).Public();
}

void TLineDialog::CreateForm()
{
    SetForm(new TLineDialog_Form);
    BindFormEvents();
}

void TLineDialog::SetMMLog(TElement* log)
{
    Inherited::SetMMLog(log);
    // A log of another type becomes null here, which the manager takes as having no log.
    GetMMManager()->SetMMLog(As<TMultimediaFilesLog>(log));
}

void TLineDialog::SetFreeToDelete(bool free)
{
    // The flag has to be stored first, since ShowRights is given both flags from the fields.
    Inherited::SetFreeToDelete(free);
    Form()->ShowRights(FFreeToDelete, FFreeToChangeGeometry);
}

void TLineDialog::SetFreeToChangeGeometry(bool free)
{
    Inherited::SetFreeToChangeGeometry(free);
    Form()->ShowRights(FFreeToDelete, FFreeToChangeGeometry);
}

void TLineDialog::DoIt()
{
    const auto* line = GeometryOf<TPolyLineElement>(GetInput());
    if (!line)
        return;
    if (OnUserLineDialog) {
        // The values for the kind, colour, symbol and accuracy keep their defaults here, and
        // whatever the handler writes into them is dropped with this local.
        UserLineDialog values;
        return AskHandler(*line, values);
    }
    Form()->ShowLine(*line);
    Form()->OfferNextLine(!FModified);
    Form()->ShowSnapping(FSnapTool);
    // The dialog may be gone when the inherited call returns, so this reference is tested before
    // any member is used.
    const Ref<Self> alive = this;
    Inherited::DoIt();
    // The snapping is written back whichever button closed the form, cancelling included. It
    // belongs to the tool and not to the answer about the line.
    if (alive && FSnapTool)
        Form()->WriteSnapping(*FSnapTool);
}

void TLineDialog::AskHandler(const TPolyElement& line, UserLineDialog& values)
{
    values.MManager = GetMMManager();
    values.Length = line.GetLength();
    values.CoordCount = line.VertexCount();
    values.Snap = FSnapTool != nullptr;
    // Without a tool these values keep their defaults and Snap stays false. Snapping to the grid
    // and to points has no place in the values, so a handler neither sees nor changes it.
    if (FSnapTool) {
        values.SnapToLine = FSnapTool->FSnapToLine;
        values.SnapToLinePoint = FSnapTool->FSnapToLinePoint;
        values.SnapToLineBody = FSnapTool->FSnapToLineBody;
        values.SnapDistance = FSnapTool->FSnapDistance;
    }
    OnUserLineDialog(values);
    FResult = values.aresult;
    // The tool is looked up anew because the handler has run in between. Its presence decides, not
    // Snap, which is not read back.
    if (FSnapTool) {
        FSnapTool->FSnapToLine = values.SnapToLine;
        FSnapTool->FSnapToLinePoint = values.SnapToLinePoint;
        FSnapTool->FSnapToLineBody = values.SnapToLineBody;
        FSnapTool->FSnapDistance = values.SnapDistance;
    }
}

} // namespace kib
