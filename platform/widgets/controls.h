#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QDialog;
class QDropEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMimeData;
class QWidget;

/// Small pieces that many windows share.
namespace kib {

/// A word-wrapped label that never takes its text for markup.
QLabel* PlainLabel(const QString& text = {});

/// The field followed by a "..." button that lets the user choose the folder in it.
QWidget* FolderRow(QLineEdit* field);

/// A row of two buttons at the right, the first the default: they accept and reject the dialog.
QHBoxLayout* AcceptRejectRow(QDialog& dialog, const QString& acceptText, const char* acceptName,
                             const char* rejectName);

/// A menu bar whose keys go no further, used or not. A key that an open menu does not use goes on to its menu
/// bar, and one that the bar does not use either went on to the window around it: an arrow meant to open the
/// next menu panned the map instead, and Delete meant for the menu deleted the vertex of the line under edit.
/// It also finds its open menu again after its menus have changed, which Qt's bar forgets.
QMenuBar* KeyKeepingMenuBar();

/// Ctrl+C in the box copies its title, text and the captions of its buttons, between rules of dashes, as the
/// desktop's message boxes do, so that a planner can pass on what it said. The text is read at each copy.
void CopiesAsBox(QWidget& box, const QStringList& buttons, std::function<QString()> text);

/// Hands the view what is typed into its open cell editor, as leaving the cell would: a window that takes
/// the view's cells when it closes, or a save, would miss it otherwise. The editor stays open.
void CommitOpenEditor(QAbstractItemView& view);

/// The local files that a drag carries, in their order.
QStringList DroppedFiles(const QMimeData& data);

/// Takes a drag or a drop of local files, which the program only reads, as a copy: the program that they
/// come from would remove the files that it is told were moved, as a file manager's drag within one disk
/// proposes. A drag that offers no copy, or carries no local file, is refused. Answers whether it was taken.
bool TakeFilesAsCopy(QDropEvent& event);

/// A text as a one-line field can hold it when typed: a spreadsheet's cell copied with its line end loses it,
/// the line ends and tabs within become blanks, and other control characters, which no key types, are
/// dropped (a NUL would end the text for the tables and files that it goes to).
QString AsOneLine(const QString& text);

/// From now on every one-line field of the program takes what is pasted or dropped into it as AsOneLine
/// gives it.
void KeepFieldsOnOneLine();

} // namespace kib
