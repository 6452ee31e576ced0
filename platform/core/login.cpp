#include "platform/core/login.h"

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
    return loginPrompt ? loginPrompt(offered) : std::nullopt;
}

} // namespace kib
