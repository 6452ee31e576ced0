#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

namespace kib {

/// Names a new project, or edits the one that is its input, and sets the project's folders. After "OK" the
/// project is the output; a new one then belongs to the caller.
class TLHCProjectDialog : public TZarnoDialog {
    KIB_CLASS(TLHCProjectDialog, TZarnoDialog)

public:
    void DoIt() override;

    bool FNewProject = false;
    /// The folder proposed for a new project, and afterwards the one chosen.
    QString FProjectDirectory;

protected:
    void CreateForm() override;
};

/// An empty dialog for scripts to fill.
class TLHCProjectManager : public TZarnoDialog {
    KIB_CLASS(TLHCProjectManager, TZarnoDialog)
};

} // namespace kib
