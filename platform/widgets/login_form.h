#pragma once

#include "platform/core/login.h"

#include <QDialog>

class QLineEdit;

namespace kib {

/// The login to a central plan database.
class TFVybBase : public QDialog {
public:
    explicit TFVybBase(QWidget* parent = nullptr);

    QLineEdit* EUserName;
    QLineEdit* EPassword;
    QLineEdit* EAlias;
    QPushButton* ButOK;
    QPushButton* ButStorno;

    bool vybrano = false; ///< The user pressed "OK".

protected:
    void showEvent(QShowEvent* event) override;
};

/// The LoginPrompt of a program with a person at it.
std::optional<Login> AskLoginInForm(const Login& offered);

} // namespace kib
