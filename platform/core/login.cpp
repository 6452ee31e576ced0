#include "platform/core/login.h"

#include "platform/core/prompt.h"

#include <utility>

namespace kib {
namespace {

LoginPrompt loginPrompt;

} // namespace

LoginPrompt InstallLoginPrompt(LoginPrompt prompt)
{
    return std::exchange(loginPrompt, std::move(prompt));
}

std::optional<Login> AskLogin(const Login& offered)
{
    if (loginPrompt)
        return loginPrompt(offered);
    // Without a login window, as unattended, the login is a question of the prompt: "ok" takes what is
    // offered. The password is not shown.
    const Answer answer =
        Ask({.text = "Vyběr database LHP :\nUSER NAME : " + offered.userName + "\nALIAS : " + offered.alias,
             .buttons = {Answer::Ok, Answer::Cancel},
             .safeAnswer = Answer::Cancel});
    return answer == Answer::Ok ? std::optional(offered) : std::nullopt;
}

} // namespace kib
