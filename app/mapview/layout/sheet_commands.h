#pragma once

#include "kernel/tool.h"

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QTableWidget;

namespace kib {

/// Whether the text of a sheet is a variable one, which begins with the token "?" and a colon, and what
/// follows the colon: the default that the text dialog offers.
std::optional<QString> VariableDefault(const QString& text);

class TText;

/// Finishes a generated sheet by a command file: each line sets a property of the sheet or of one of its
/// named elements, possibly from a command line evaluated on the sheet, or runs a tool on an element;
/// "QUERYTEXTDLG" asks the user for the sheet's variable texts. The tool's name is the file's path.
///
/// A value may begin with modifiers, each a token and a colon: "?" marks a variable text, "!" a command line
/// whose result is written, "!" with "LIST" a command line whose result list is set. Every leading token
/// before a colon is taken off, whatever it is.
class TMSCInterpret : public TTool {
    KIB_CLASS(TMSCInterpret, TTool)

public:
    /// Each faulty line is reported with its number and skipped.
    void DoIt() override;

    TEntity* GetEntity() const { return As<TEntity>(GetInput()); }

private:
    void RunLine(TEntity& sheet, const QString& line, int number);
    void Report(int number, const QString& what) const;
    /// Sets the object's property from a command's text; a text that is no value of it is reported.
    void SetFromText(TElement& object, const QString& property, const QString& text, int number) const;
    void AskForTexts(TEntity& sheet);
};

struct ValueModifiers {
    bool variable = false;
    bool command = false;
    bool list = false;
};

/// Takes the modifiers off the front of a command file's value.
ValueModifiers TakeModifiers(QString& value);

/// "Nastavení proměnných textů": a row for each text, its name and its wording to edit.
class Tf_AskForText : public QDialog {
public:
    Tf_AskForText();

    QTableWidget* Grid;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

/// Asks for the texts of its input, an entity of texts, and writes back what the user has confirmed.
class TVarTextDialog : public TTool {
    KIB_CLASS(TVarTextDialog, TTool)

public:
    void DoIt() override;

    TEntity* GetTexts() const { return As<TEntity>(GetInput()); }
    int TextCount() const;
    TText* GetText(int index) const;
    QString GetTextName(int index) const;
    QString GetTextString(int index) const;
    void SetTextString(int index, const QString& text);
};

/// Edits the lines of a text block.
class TD_txtblkForm : public QDialog {
public:
    TD_txtblkForm();

    QPlainTextEdit* ListBox;
};

class TD_TxtBlkTool : public TTool {
    KIB_CLASS(TD_TxtBlkTool, TTool)

public:
    void DoIt() override;
};

} // namespace kib
