/*
 * Collects the text lines of one job in a read-only window and lets the user save them. TProtocol
 * makes the dialog in Create and frees it in Destroy, and its other methods use the dialog without
 * a check, so they may be called only between the two. Each added message also goes to
 * EchoProtocolLine.
 */
#include "protocol/protocol_window.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"
#include "platform/widgets/modal.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kib {

TF_protclForm::TF_protclForm(QWidget* parent)
    : QDialog(parent), Memo(new QPlainTextEdit), btSave(new QPushButton("Ulož"))
{
    setObjectName("F_protclForm");
    setWindowTitle("F_protclForm");
    resize(418, 300);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(btSave, &QPushButton::clicked, this, &TF_protclForm::btSaveClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btSave);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(Memo, 1);
    row->addLayout(buttons);
}

void TF_protclForm::Add(const QString& message)
{
    Memo->appendPlainText(message);
}

QStringList TF_protclForm::Lines() const
{
    const QString text = Memo->toPlainText();
    // Even an empty document has one block, and splitting its text would give one empty line, so
    // an empty protocol is told apart here and gives no lines.
    return text.isEmpty() && Memo->document()->blockCount() <= 1 ? QStringList() : text.split('\n');
}

void TF_protclForm::btSaveClick()
{
    const std::optional<QString> path = ChooseFileToSave({}, "Protokol|*.PCL", FileName, "PCL");
    if (!path)
        return;
    try {
        WriteLines(*path, Lines(), TextEncoding::Windows1250);
    } catch (const Error& error) {
        ShowError(error.Text());
    }
}

void TProtocol::Create()
{
    TElement::Create();
    form_ = new TF_protclForm(QApplication::activeWindow());
}

void TProtocol::Destroy()
{
    // The pointer is cleared before the window is deleted, so nothing that runs meanwhile finds a
    // half-destroyed form.
    delete std::exchange(form_, nullptr);
    TElement::Destroy();
}

void TProtocol::AddMessage(const QString& message)
{
    form_->Add(message);
    EchoProtocolLine(message);
}

void TProtocol::Name(const QString& name)
{
    form_->setWindowTitle("PROTOKOL (" + name + ")");
    // A name such as "Calculation" offers "Calculat.PCL".
    form_->FileName = name.left(8) + ".PCL";
}

void TProtocol::ShowModal()
{
    // An override cursor covers the cursors of all windows, so the arrow is pushed over a busy one
    // and popped after closing.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    form_->setCursor(Qt::ArrowCursor);
    RunModal(*form_);
    QApplication::restoreOverrideCursor();
}

KIB_PUBLISH(TProtocol, "Protocol") {}

} // namespace kib
