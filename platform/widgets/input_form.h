#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kib {

/// A general input dialog: two fields, each between two labels, and a check box. The caller fills in the
/// controls that it needs and hides the others.
class TFdotazZad : public QDialog {
public:
    explicit TFdotazZad(QWidget* parent = nullptr);

    QLabel* Label1; ///< Before Edit1.
    QLabel* Label2; ///< Before Edit2.
    QLabel* Label3; ///< After Edit1.
    QLabel* Label4; ///< After Edit2.
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    bool odpoved = false; ///< The user pressed "Aplikuj".

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kib
