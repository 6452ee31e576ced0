#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace kib {

class TOptions;

/// Edits the few options that users change by hand.
class TF_Options : public QDialog {
public:
    explicit TF_Options(const TOptions& options, QWidget* parent = nullptr);

    void StoreTo(TOptions& options) const;

    QLineEdit* ed_Script;
    QLineEdit* ed_Service;
    QLineEdit* ed_Project;
    QCheckBox* c_DontViewDialog;
    QCheckBox* c_OpenLastProject;
    QCheckBox* cb_AutoSave;
    QSpinBox* ed_AutoSaveInterval;

private:
    void LayOut();
};

} // namespace kib
