/*
 * Carries text between a control and one field of a dataset's current row. Bind picks the field
 * and shows it; finished edits reach Store, which writes the text and calls ShowField, so the
 * control shows what the field holds.
 */
#include "platform/widgets/data_controls.h"

#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

void DataLink::Bind(Dataset& dataset, const QString& fieldName)
{
    field_ = dataset.FieldByName(fieldName);
    dataset_ = &dataset;
    ShowField();
}

QString DataLink::FieldText() const
{
    return dataset_ && dataset_->Active() ? field_.AsString() : QString();
}

void DataLink::Store(const QString& text)
{
    // Leaving a field unchanged must not put the row into the edit state.
    if (!dataset_ || text == FieldText())
        return;
    try {
        if (!dataset_->Editing())
            dataset_->Edit();
        field_.SetString(text);
        ShowField();
    } catch (const Error& error) {
        // Put back before the message: if the control loses focus to it, editingFinished would
        // store the refused text again.
        ShowField();
        ShowError(error.Text());
    }
}

TKDBEdit::TKDBEdit(QWidget* parent) : EnterAsTab(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { Store(text()); });
}

TKDBComboBox::TKDBComboBox(QWidget* parent) : TKComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(NoInsert);
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) { Store(text); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { Store(currentText()); });
}

} // namespace kib
