#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

class QCheckBox;
class QLineEdit;

namespace kib {

class TExportLHCDialog_Form : public TZarnoDialog_Form {
public:
    TExportLHCDialog_Form();

    QLineEdit* ed_BlockName;
    QCheckBox* c_Backup;
    QLineEdit* ed_Backup;
    QLineEdit* ed_ControlDirectory;
};

/// Asks where a block of the earlier format goes: its folder, whether the blocks there are backed up first
/// and with which suffix, and the folder of the control files. It writes nothing; the export script reads
/// its answers. After a cancel the block name is empty, so nothing is exported.
class TExportLHCDialog : public TZarnoDialog {
    KIB_CLASS(TExportLHCDialog, TZarnoDialog)
public:
    void DoIt() override;
    TExportLHCDialog_Form* Form();

    QString FDirectory;
    QString FBlockName;

protected:
    void CreateForm() override;
};

} // namespace kib
