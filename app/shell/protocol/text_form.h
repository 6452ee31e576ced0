#pragma once

#include <QMainWindow>
#include <QTextCursor>
#include <QTextFormat>

#include <functional>

class QTextEdit;

namespace kib {

/// A text window that a program writes into line by line while it works. The user can search the text,
/// mend its code page, save it and interrupt the work. It deletes itself when closed.
class TStdtxtForm : public QMainWindow {
public:
    TStdtxtForm();

    /// Adds to the last line.
    void WriteText(const QString& text);
    void WriteLnText(const QString& text);
    void Clear();
    QString Text() const;

    /// Between these two the window cannot be closed.
    void StartWriting();
    void EndOfWriting() { busy_ = false; }

    QColor GetTextColor() const { return FTextColor; }
    /// Colours the line being written and those after it. An invalid colour is the window's own.
    void SetTextColor(const QColor& color);

    void Open();
    /// False if the user cancelled or the file could not be written.
    bool Save();
    /// Selects the next occurrence after the caret.
    void FindText(const QString& text);

    std::function<void()> OnAbort;
    std::function<void()> OnClosed;
    /// "Přerušit" of the tool bar, which runs OnAbort.
    QAction* AbortAction() const { return abort_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddCommands();
    void AddTextOptions();
    QTextCursor EndOfText() const;
    QTextCharFormat LineFormat() const;
    bool OfferToSave();
    void AskForFind();
    void ChooseFont();
    void ShowCaretPosition();
    void TranslateSelection();

    QTextEdit* editor_;
    QAction* showCodePage_ = nullptr;
    QAction* abort_ = nullptr;
    QColor FTextColor;
    QString folder_;
    QString findText_;
    bool busy_ = false;
};

} // namespace kib
