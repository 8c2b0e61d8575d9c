#pragma once

// The statuses of a media transfer task. The media database stores their
// names ("enqueued", "running", ...).

#include <array>
#include <optional>
#include <string_view>

namespace tvy {

enum class TaskStatus { enqueued, running, complete, notFound, failed, canceled, waitingToRetry, paused };

inline constexpr std::array<std::string_view, 8> kTaskStatusNames = {
    "enqueued", "running", "complete", "notFound", "failed", "canceled", "waitingToRetry", "paused"};

inline std::string_view taskStatusName(TaskStatus s) { return kTaskStatusNames[std::size_t(s)]; }

// None for a name that is no status.
inline std::optional<TaskStatus> taskStatusFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kTaskStatusNames.size(); ++i)
        if (kTaskStatusNames[i] == name)
            return TaskStatus(i);
    return std::nullopt;
}

// Whether no further report follows.
inline bool isFinalStatus(TaskStatus s)
{
    return s == TaskStatus::complete || s == TaskStatus::notFound || s == TaskStatus::failed ||
           s == TaskStatus::canceled;
}

} // namespace tvy
