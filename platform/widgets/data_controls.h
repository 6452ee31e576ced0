#pragma once

#include "platform/dataset/field.h"
#include "platform/widgets/edit_controls.h"

/// Controls that show one field of a dataset's current row. What the user enters puts the row into the edit
/// state; a text that the field does not take is reported. After moving the dataset, call ShowField.
namespace kib {

class DataLink {
public:
    /// The dataset must outlive the control.
    void Bind(Dataset& dataset, const QString& fieldName);
    virtual void ShowField() = 0;

protected:
    ~DataLink() = default;
    QString FieldText() const;
    void Store(const QString& text);

private:
    Dataset* dataset_ = nullptr;
    Field field_;
};

class TKDBEdit : public EnterAsTab<QLineEdit>, public DataLink {
public:
    explicit TKDBEdit(QWidget* parent = nullptr);
    void ShowField() override { setText(FieldText()); }
};

class TKDBComboBox : public TKComboBox, public DataLink {
public:
    explicit TKDBComboBox(QWidget* parent = nullptr);
    void ShowField() override { setEditText(FieldText()); }
};

} // namespace kib
