#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

class QCheckBox;

namespace kib {

class TProjectIntroDialog_Form;

/// Asks at start-up which project to work on. Its result is one of the three below, or mrCancel.
class TProjectIntroDialog : public TZarnoDialog {
    KIB_CLASS(TProjectIntroDialog, TZarnoDialog)

public:
    static constexpr int kNewProject = 4, kOpenProject = 5, kOpenLastProject = 6;

    void DoIt() override;

    /// A name makes the third choice available.
    void SetLastProjectName(const QString& name);
    bool GetOpenLastProject() const;
    void SetOpenLastProject(bool open);
    bool GetDontViewDialog() const;

protected:
    void CreateForm() override;

private:
    TProjectIntroDialog_Form& Form() const;
};

/// The last project is opened by itself only when the intro dialog is not shown: keeps the two boxes so.
void LinkIntroChoices(QCheckBox& openLastProject, QCheckBox& dontViewDialog);

} // namespace kib
