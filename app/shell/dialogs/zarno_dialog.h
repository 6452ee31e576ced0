#pragma once

#include "app/shell/forms/form_tool.h"

#include <QPoint>

#include <optional>

class QHBoxLayout;
class QPushButton;

namespace kib {

/// The window of a dialog tool: the subclass lays its controls out in Client, above the button panel.
class TZarnoDialog_Form : public TZARNOForm {
public:
    TZarnoDialog_Form();

    /// Adds a button that ends the dialog with that result, before "Storno".
    QPushButton* AddButton(const QString& caption, int result);

    /// Enter was pressed in the control with that object name. A subclass moves the focus to the next
    /// field and answers true; otherwise Enter presses "OK".
    virtual bool Move_Kurzor(const QString& /*controlName*/) { return false; }

    QWidget* Client;
    QWidget* Panel1;
    QPushButton* b_OK = nullptr;
    QPushButton* b_Storno = nullptr;
    bool Modified = false;

protected:
    /// Asked when "OK" is pressed; a subclass that refuses its fields tells the user why.
    virtual bool CanAccept() { return true; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* buttons_;
};

/// The base of every modal dialog tool: DoIt shows the form and keeps its result.
class TZarnoDialog : public TFormTool {
    KIB_CLASS(TZarnoDialog, TFormTool)

public:
    void DoIt() override;
    TZarnoDialog_Form* DialogForm() const { return static_cast<TZarnoDialog_Form*>(aForm()); }

    /// Has the status script run later, from the message loop.
    void SendStatus();
    /// The next showing puts the form's corner at the point, as far as the desktop allows.
    void ShowAt(QPoint corner) { showAt_ = corner; }
    /// The log of the photo and sound files that the dialog attaches.
    virtual void SetMMLog(TElement* log) { FMMLog = log; }

    /// 0 before and during the run; then mrOk, mrCancel or a subclass's own code.
    int FResult = 0;
    int FRestrict = 0;
    Ref<TElement> FMMLog;
    /// DoIt answers mrOk at once.
    bool FDontShowForm = false;
    bool FNewObject = false;
    bool FModified = false;
    QString FStatusScript;
    QString FAfterDoItScript;

protected:
    /// An override passes a subclass of TZarnoDialog_Form to SetForm.
    void CreateForm() override;

private:
    std::optional<QPoint> showAt_;
};

} // namespace kib
