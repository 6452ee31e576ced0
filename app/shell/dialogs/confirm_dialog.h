#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

class QLabel;

namespace kib {

/// A question with the answers "Ano" (mrOk), "Ne" (kNo) and "Storno" (mrCancel).
class TZarnoConfirmDialog : public TZarnoDialog {
    KIB_CLASS(TZarnoConfirmDialog, TZarnoDialog)

public:
    static constexpr int kNo = 3;

    QString GetText() const;
    void SetText(const QString& text);

protected:
    void CreateForm() override;

private:
    QPointer<QLabel> l_Message;
};

/// The result of a TZarnoConfirmDialog. With nobody at the program, the prompt answers in their stead.
int AskDialog(const QString& caption, const QString& text);
/// True only for "Ano".
bool AskYesNo(const QString& text);

} // namespace kib
