#pragma once

#include "app/shell/interaction/input_state.h"
#include "kernel/tool.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

namespace kib {

/// Results of a modal run.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2;

/// The base of the program's windows: it knows the tool that owns it, takes dropped files and can run
/// modally. It has no layout of its own; one that needs tool bars lays out a QMainWindow inside itself.
class TZARNOForm : public QDialog {
public:
    TZARNOForm();

    TTool* GetTool() const { return FTool; }
    virtual void SetTool(TTool* tool) { FTool = tool; }

    /// Only the forms that override CloseQuery heed it.
    bool GetIsPossibleToClose() const { return FIsPossibleToClose; }
    void SetIsPossibleToClose(bool value) { FIsPossibleToClose = value; }

    /// Each dropped file goes to the tool as a text message, and after them an empty one.
    bool GetAcceptDropFiles() const { return acceptDrops(); }
    void SetAcceptDropFiles(bool value) { setAcceptDrops(value); }

    /// True while the user moves or resizes the window. The desktop does not say when that ends, so it ends
    /// when the window has been still for a moment.
    bool GetSizeMove() const { return FSizeMove; }
    virtual void StartSizeMove();
    virtual void EndSizeMove();

    /// A key that no control of the form wanted. Answers whether it was used.
    virtual bool FormKeyDown(int key, TShiftState shift);
    /// Whether Esc in the window is the user's break of what runs, also while work lets no input in: so it is
    /// in the main window and in a map window of its own.
    virtual bool EscapeBreaks() const { return false; }

    /// Runs until `done(result)`; closing the window gives mrCancel.
    int ShowModal();

    /// The next showing puts the form's corner at the point, or as near as keeps the whole form on the
    /// desktop. The form is measured as it shows, with the fields it shows then.
    void ShowAt(QPoint corner) { showAt_ = corner; }

    std::function<void()> OnStartSizeMove;
    std::function<void()> OnEndSizeMove;
    std::function<void()> OnShow;
    std::function<void()> OnResize;
    /// Answers whether the form may close.
    std::function<bool()> OnCloseQuery;

    /// Escape closes the form only while it runs modally.
    void reject() override;

protected:
    virtual bool CloseQuery();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void NoteSizeMove(const QEvent& event);

    Ref<TTool> FTool;
    bool FIsPossibleToClose = false;
    bool FSizeMove = false;
    bool runsModally_ = false;
    std::optional<QPoint> showAt_;
    QTimer stillTimer_;
};

} // namespace kib
