/*
 * Asks yes-or-no questions in two dialogs that share one layout. In TdotazF1 each button writes
 * the answer and its reach into odpoved and vsem, which the caller reads after the dialog ends.
 * TAnoNeDialog answers through its dialog result alone, and AnoNeOtazka turns that into a bool.
 */
#include "platform/widgets/question_form.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/modal.h"

#include <QFrame>

namespace kib {

namespace {

QLabel* AddTextLine(QLayout& layout)
{
    QLabel* label = PlainLabel();
    layout.addWidget(label);
    return label;
}

/// Lays the dialog out as a framed text above a centred row of buttons.
QVBoxLayout& LayOut(QDialog& dialog, std::initializer_list<QPushButton*> buttons)
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(frame, 1);
    layout->addLayout(row);
    // The frame owns this inner layout, and the dialog owns the frame and the buttons, so the
    // caller deletes nothing.
    return *new QVBoxLayout(frame);
}

} // namespace

TdotazF1::TdotazF1(QWidget* parent) : QDialog(parent)
{
    const auto answerButton = [this](const QString& caption, bool yes, bool forAll) {
        auto* button = new QPushButton(caption);
        // "Ano všem", for example, leaves both flags true and ends with Accepted; "Ne" leaves both
        // false and ends with Rejected.
        connect(button, &QPushButton::clicked, this, [=, this] {
            odpoved = yes;
            vsem = forAll;
            done(yes ? Accepted : Rejected);
        });
        return button;
    };
    OKBtn = answerButton("Ano", true, false);
    CancelBtn = answerButton("Ne", false, false);
    ButAnoVsem = answerButton("Ano všem", true, true);
    ButNeVsem = answerButton("Ne všem", false, true);

    QLayout& lines = LayOut(*this, {OKBtn, CancelBtn, ButAnoVsem, ButNeVsem});
    Label1 = AddTextLine(lines);
    Label2 = AddTextLine(lines);
    Label3 = AddTextLine(lines);
    resize(620, sizeHint().height());
}

void TdotazF1::showEvent(QShowEvent* event)
{
    // Closing the window presses no button, so these resets are what make it a plain no, even when
    // the form is shown again.
    odpoved = false;
    vsem = false;
    CancelBtn->setDefault(true);
    CancelBtn->setFocus();
    QDialog::showEvent(event);
}

// The window flags ask for a title bar without a close button; Escape still rejects the dialog.
TAnoNeDialog::TAnoNeDialog(const QString& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("Potvrzení");
    auto* yes = new QPushButton("&Ano");
    auto* no = new QPushButton("&Ne");
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);

    QLabel* text = AddTextLine(LayOut(*this, {yes, no}));
    text->setText(question);
    text->setMinimumWidth(320);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    // The window keeps to the size that its text needs, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool AnoNeOtazka(const QString& question)
{
    TAnoNeDialog dialog(question, QApplication::activeWindow());
    return RunModal(dialog) == QDialog::Accepted;
}

} // namespace kib
