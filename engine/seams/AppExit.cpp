/*
 * Keeps one exit handler and a map of hooks keyed by token. exitProgram runs a copy of the hooks,
 * newest first, then calls the handler. It falls through to std::exit when there is no handler or
 * the handler returns.
 */
#include "seams/AppExit.h"

#include <cstdlib>
#include <map>
#include <mutex>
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
// Connections are made on more than one thread (the daily copy has its own).
std::mutex& hooksMutex()
{
    static std::mutex m;
    return m;
}
}  // namespace

void setExitHandler(ExitHandler h)
{
    handler() = std::move(h);
}

int onFatalExit(std::function<void()> hook)
{
    const std::lock_guard lock(hooksMutex());
    // Tokens rise from 1, so the map's order is registration order, and walking it in reverse runs
    // the newest hook first.
    const int token = nextToken++;
    hooks().emplace(token, std::move(hook));
    return token;
}

void removeFatalExitHook(int token)
{
    const std::lock_guard lock(hooksMutex());
    hooks().erase(token);
}

void exitProgram(int code)
{
    std::map<int, std::function<void()>> toRun;
    {
        const std::lock_guard lock(hooksMutex());
        // The lock is released before the hooks run, so a hook may call removeFatalExitHook
        // without deadlock.
        toRun = hooks();
    }
    for (auto it = toRun.rbegin(); it != toRun.rend(); ++it)
        it->second();
    if (handler())
        handler()(code);
    std::exit(code);
}
