#pragma once

#include "kernel/element.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

/// A protocol of one job, for tools and plug-ins that want one of their own: lines collected in a window
/// that the user may save as a protocol file (*.PCL, Windows-1250, CR LF after each line).
namespace kib {

class TF_protclForm : public QDialog {
public:
    explicit TF_protclForm(QWidget* parent = nullptr);

    /// Appends a line.
    void Add(const QString& message);
    /// The lines as they stand.
    QStringList Lines() const;
    /// Asks where to save, offering FileName, and writes the lines there. A failed write says so and
    /// leaves the file as it was.
    void btSaveClick();

    /// The name the save dialog offers.
    QString FileName;
    QPlainTextEdit* Memo;
    QPushButton* btSave;
};

/// The element that holds a protocol window, made and freed with it.
class TProtocol : public TElement {
    KIB_CLASS(TProtocol, TElement)

public:
    void Create() override;

    void AddMessage(const QString& message);
    /// Captions the window "PROTOKOL (name)" and offers the first eight characters of the name as the file.
    void Name(const QString& name);
    /// Shows the window until the user closes it, with the arrow cursor.
    void ShowModal();

    TF_protclForm& Form() const { return *form_; }

protected:
    void Destroy() override;

private:
    TF_protclForm* form_ = nullptr;
};

} // namespace kib
