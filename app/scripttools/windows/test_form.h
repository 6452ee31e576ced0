#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kib {

/// The developers' window, behind a hidden menu entry: each button tries one service out. Closing frees it.
class TForm1 : public QWidget {
public:
    TForm1();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddLine(const QString& line) { Memo1->appendPlainText(line); }
    void Round();
    void TimePalettes();
    void StartThread();

    QLineEdit* Edit1 = new QLineEdit("Edit1");
    QLineEdit* Edit2 = new QLineEdit("Edit2");
    QSpinBox* SpinEdit1 = new QSpinBox;
    QPlainTextEdit* Memo1 = new QPlainTextEdit("Memo1");
};

/// A worksheet of 100 × 100 labels, as BIFF records.
QByteArray TestSheet();

} // namespace kib
