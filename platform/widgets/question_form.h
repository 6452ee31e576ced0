#pragma once

#include <QDialog>

class QLabel;

namespace kib {

/// A yes-or-no question about one item of a series, which the user may answer for the whole series.
/// "Ne" has the focus, and closing the window is a plain no.
class TdotazF1 : public QDialog {
public:
    explicit TdotazF1(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ButAnoVsem;
    QPushButton* ButNeVsem;

    bool odpoved = false; ///< The answer is yes.
    bool vsem = false;    ///< The answer holds for all remaining items.

protected:
    void showEvent(QShowEvent* event) override;
};

/// A question with the buttons "Ano" and "Ne" only.
class TAnoNeDialog : public QDialog {
public:
    explicit TAnoNeDialog(const QString& question, QWidget* parent = nullptr);
};

/// Asks with a TAnoNeDialog; true for "Ano".
bool AnoNeOtazka(const QString& question);

} // namespace kib
