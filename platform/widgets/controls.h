#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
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

/// The local files that a drag carries, in their order.
QStringList DroppedFiles(const QMimeData& data);

} // namespace kib
