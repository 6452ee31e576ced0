/*
 * Shows a growing text in an editor window, where the program appends at the end while the user
 * reads, searches, loads or saves. The program's text goes in through a separate cursor from
 * EndOfText with the format of LineFormat, and the user's commands run from two tool bars built in
 * the constructor. StartWriting and EndOfWriting set the flag that closeEvent checks, so a close
 * is refused in between. Opening a file and closing the window both pass through OfferToSave,
 * which can stop them. The owner hears of the user's actions through OnAbort and OnClosed.
 */
#include "app/shell/protocol/text_form.h"

#include "app/shell/protocol/rich_text.h"
#include "kernel/global_settings.h"
#include "kernel/text/czech_letters.h"
#include "platform/core/code_page.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"
#include "platform/widgets/look.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/question_form.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

namespace kib {

namespace {

// The guess works on bytes, so the text is first turned back into its Windows-1250 form.
QString CodePageName(const QString& text)
{
    switch (cp_GetCodePage(ToWindows1250(text))) {
    case GuessedCodePage::Kamenicky:
        return "Kameníci";
    case GuessedCodePage::Ascii:
        return "IBM";
    case GuessedCodePage::Undecided:
        return "několik";
    case GuessedCodePage::Dos852:
        return "Latin 2";
    case GuessedCodePage::Windows1250:
        return "Windows";
    }
    return "unknown";
}

QString SelectedText(const QTextEdit& editor)
{
    // Qt separates the paragraphs of a selection by U+2029, which is no line break for the code
    // page functions.
    return editor.textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
}

} // namespace

TStdtxtForm::TStdtxtForm() : editor_(new QTextEdit)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle("KIB");
    resize(640, 360);
    editor_->setLineWrapMode(QTextEdit::NoWrap);
    // Without undo, a long output does not pile up a history of its insertions.
    editor_->setUndoRedoEnabled(false);
    setCentralWidget(editor_);
    // AddCommands has to come first: it creates showCodePage_, to which AddTextOptions connects.
    AddCommands();
    AddTextOptions();
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &TStdtxtForm::ShowCaretPosition);
    // The signal comes only with a change, so the first display needs a call of its own.
    ShowCaretPosition();
}

void TStdtxtForm::AddCommands()
{
    // The entry for "abort" looks at OnAbort when clicked, so the owner may set or clear it at any
    // time after construction.
    const struct {
        const char *icon, *caption, *hint;
        std::function<void()> run;
    } commands[] = {
        {"open", "Otevřít", "Otevření souboru", [this] { Open(); }},
        {"save", "Uložit", "Uložení do souboru", [this] { Save(); }},
        {"find", "Najít text", "Vyhledání textu", [this] { AskForFind(); }},
        {"font", "Změna písma", "Nastavení písma", [this] { ChooseFont(); }},
        {"abort", "Přerušit", "Přerušení výpisu", [this] { OnAbort ? OnAbort() : void(); }},
        {"close", "Zavřít", "Zavření formuláře", [this] { close(); }},
    };
    QToolBar* bar = addToolBar("Příkazy");
    for (const auto& command : commands) {
        QAction* action = bar->addAction(Icon(command.icon), command.caption, this, command.run);
        action->setToolTip(command.hint);
        if (command.run && QString(command.icon) == "abort")
            abort_ = action;
    }
    showCodePage_ = bar->addAction(Icon("code-page"), "Kódová stránka");
    showCodePage_->setCheckable(true);
}

void TStdtxtForm::AddTextOptions()
{
    auto* wrap = new QCheckBox("Zalamovat řádky");
    connect(wrap, &QCheckBox::toggled, this,
            [this](bool on) { editor_->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap); });

    auto* codePage = new QLineEdit;
    auto* detect = new QPushButton("CP");
    auto* ofSelection = new QCheckBox("výběr");
    auto* translate = new QPushButton("česky");
    connect(detect, &QPushButton::clicked, this, [=, this] {
        codePage->setText(CodePageName(ofSelection->isChecked() ? SelectedText(*editor_) : Text()));
    });
    connect(translate, &QPushButton::clicked, this, &TStdtxtForm::TranslateSelection);

    QToolBar* bar = addToolBar("Text");
    bar->addWidget(wrap);
    // A widget in a tool bar is shown and hidden through the action that addWidget returns, not by
    // itself. These four start hidden and follow the code page button; the wrapping box stays
    // visible.
    for (QWidget* control : std::initializer_list<QWidget*>{codePage, detect, ofSelection, translate}) {
        QAction* place = bar->addWidget(control);
        place->setVisible(false);
        connect(showCodePage_, &QAction::toggled, place, &QAction::setVisible);
    }
}

// A cursor of its own rather than the editor's, so that writing does not replace what the user has
// selected.
QTextCursor TStdtxtForm::EndOfText() const
{
    QTextCursor cursor(editor_->document());
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

QTextCharFormat TStdtxtForm::LineFormat() const
{
    QTextCharFormat format;
    // With an invalid colour the foreground stays unset and the text takes the colour of the
    // window.
    if (FTextColor.isValid())
        format.setForeground(FTextColor);
    return format;
}

void TStdtxtForm::WriteText(const QString& text)
{
    EndOfText().insertText(text, LineFormat());
}

void TStdtxtForm::WriteLnText(const QString& text)
{
    WriteText(text + '\n');
    // Moves the caret to the new empty line so that the view follows the output. This drops the
    // user's selection, which WriteText alone leaves in place.
    editor_->setTextCursor(EndOfText());
}

void TStdtxtForm::Clear()
{
    editor_->clear();
}

QString TStdtxtForm::Text() const
{
    return editor_->toPlainText();
}

void TStdtxtForm::StartWriting()
{
    // Set before the messages are processed, since a close request may be among them and must
    // already be refused.
    busy_ = true;
    ProcessMessages();
}

void TStdtxtForm::SetTextColor(const QColor& color)
{
    // LineFormat reads this field, so it must be set before the last line is formatted.
    FTextColor = color;
    QTextCursor lastLine = EndOfText();
    // Selects back to the start of the line, so after WriteText("abc") a new colour also applies
    // to "abc".
    lastLine.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    lastLine.setCharFormat(LineFormat());
}

void TStdtxtForm::Open()
{
    if (!OfferToSave())
        return;
    const auto path = ChooseFileToOpen({}, "Text, RTF|*.txt;*.rtf", folder_);
    if (!path)
        return;
    folder_ = ExtractFilePath(*path);
    try {
        const QByteArray content = ReadFile(*path, ScriptReadLimit());
        // The content decides and not the extension, so RTF stored as .txt is still read as RTF.
        if (IsRichText(content))
            ReadRichText(content, *editor_->document());
        else
            editor_->setPlainText(DecodeText(content));
        editor_->document()->setModified(false);
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

bool TStdtxtForm::Save()
{
    const auto path = ChooseFileToSave("Uložení protokolu do souboru",
                                       "textový soubor (*.TXT)|*.txt|RTF soubor (RTF)|*.rtf", folder_, "TXT");
    if (!path)
        return false;
    folder_ = ExtractFilePath(*path);
    try {
        // Only the .TXT extension gives plain text; a path with any other one is written as RTF,
        // with its colours.
        if (SameText(ExtractFileExt(*path), u".TXT"))
            WriteLines(*path, SplitLines(Text()));
        else
            WriteFileSafely(*path, WriteRichText(*editor_->document()));
    } catch (const Error& error) {
        ShowError(error.Text());
        return false;
    }
    // Reached only after a successful write, so after an error the text still counts as unsaved.
    editor_->document()->setModified(false);
    return true;
}

/// False if the user wanted the text saved and it was not.
bool TStdtxtForm::OfferToSave()
{
    // The order matters: unchanged text asks nothing, a "no" lets the caller go on, and only a
    // "yes" calls Save, whose failure or cancelling stops the caller.
    return !editor_->document()->isModified() || !AnoNeOtazka("Obsah souboru byl změněn ... uložit?") ||
           Save();
}

void TStdtxtForm::AskForFind()
{
    if (const auto text = AskText("Najít text", "Najít:", findText_)) {
        findText_ = *text;
        FindText(*text);
    }
}

void TStdtxtForm::FindText(const QString& text)
{
    // Starts one past the start of the selection, so a hit at 10 is not found again and the next
    // search begins at 11. It ends at the end of the text without wrapping round.
    const QTextCursor hit = editor_->document()->find(text, editor_->textCursor().selectionStart() + 1);
    if (hit.isNull()) {
        ShowMessage("Text " + text + " Nenalezen !");
        return;
    }
    editor_->setTextCursor(hit);
    editor_->setFocus();
}

void TStdtxtForm::ChooseFont()
{
    QFontDialog dialog(editor_->font(), this);
    if (RunModal(dialog) == QDialog::Accepted)
        editor_->setFont(dialog.currentFont());
}

void TStdtxtForm::ShowCaretPosition()
{
    // Line and column count from 0. The document counts a closing paragraph mark, hence the - 1:
    // with the caret at the end of "ab" and "c" on two lines it shows 1/1 - 4/4.
    const QTextCursor caret = editor_->textCursor();
    statusBar()->showMessage(QString("%1/%2 - %3/%4")
                                 .arg(caret.blockNumber())
                                 .arg(caret.positionInBlock())
                                 .arg(caret.position())
                                 .arg(editor_->document()->characterCount() - 1));
}

void TStdtxtForm::TranslateSelection()
{
    const QByteArray bytes = ToWindows1250(SelectedText(*editor_));
    const GuessedCodePage guess = cp_GetCodePage(bytes);
    // An undecided guess is converted only if the bytes also pass as 852; otherwise the selection
    // stays as it is. The insertion replaces the selected text.
    if (guess == GuessedCodePage::Dos852 || (guess == GuessedCodePage::Undecided && cp_Is852(bytes)))
        editor_->textCursor().insertText(FromWindows1250(cp852ToWin(bytes)));
}

void TStdtxtForm::closeEvent(QCloseEvent* event)
{
    // While busy the window refuses at once, without asking about saving.
    event->setAccepted(!busy_ && OfferToSave());
    // The callback is taken out of the field before it runs, so it runs once at most and may
    // itself lead to OnClosed being cleared, as TMemoFormDevice::Destroy does.
    if (event->isAccepted() && OnClosed)
        std::exchange(OnClosed, nullptr)();
}

} // namespace kib
