#pragma once

#include "platform/async/task.h"

#include <chrono>
#include <functional>
#include <type_traits>

namespace tvy::test {

// Spins the Qt event loop until `done` holds or `timeout` of real time passed.
// Returns whether `done` held.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Spins the event loop until the task finished, then gives its result.
template <class T>
decltype(auto) await(Task<T>& task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    if (!spinUntil([&] { return task.isDone(); }, timeout))
        throw std::runtime_error("task did not finish in time");
    return task.result();
}
// A temporary task dies at the end of the statement: its result is moved out,
// so `for (auto& x : await(f()))` never reads a destroyed task.
template <class T>
T await(Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    if constexpr (std::is_void_v<T>)
        await(task, timeout);
    else
        return T(await(task, timeout));
}

// Lets every event already queued run.
void processEvents();

// Runs what objects that are gone left posted (the wake-ups that end the
// coroutines of their owners, deferred deletes), and what that posts in turn.
void finishPostedWork();

} // namespace tvy::test
