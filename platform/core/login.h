#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kib {

/// What it takes to enter a database. The password is never shown or logged.
struct Login {
    QString userName;
    QString password;
    QString alias;
};

/// Lets the user change what is offered; nothing when they cancel.
using LoginPrompt = std::function<std::optional<Login>(const Login& offered)>;

/// Answers the one before it.
LoginPrompt InstallLoginPrompt(LoginPrompt prompt);

/// Asks the installed login prompt. Without one, the prompt is asked whether to take what is offered, as
/// unattended runs answer it. Nothing when the user cancels.
std::optional<Login> AskLogin(const Login& offered);

} // namespace kib
