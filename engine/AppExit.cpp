/*
 * Ends the process with a given code. It first runs the registered hooks, newest token first, then
 * the optional handler. onFatalExit hands out increasing integer tokens, so a caller can later
 * drop its hook with removeFatalExitHook.
 */
#include "AppExit.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace {
ExitHandler& handler()
{
    static ExitHandler h;
    return h;
}
std::map<int, std::function<void()>>& hooks()
{
    static std::map<int, std::function<void()>> h;
    return h;
}
int nextToken = 1;
}  // namespace

void setExitHandler(ExitHandler h)
{
    handler() = std::move(h);
}

int onFatalExit(std::function<void()> hook)
{
    const int token = nextToken++;
    hooks().emplace(token, std::move(hook));
    return token;
}

void removeFatalExitHook(int token)
{
    hooks().erase(token);
}

void exitProgram(int code)
{
    // Tokens only grow, so walking the map in reverse runs the hooks in the opposite order to
    // their registration.
    for (auto it = hooks().rbegin(); it != hooks().rend(); ++it)
        it->second();
    if (handler())
        handler()(code);
    std::exit(code);
}
