#pragma once

// Narrow seams between the backend client and services that come later: the
// network-quality monitor times every request, the internet checker tells the
// back-off whether the last verdict was offline, the debug settings may route
// requests through a proxy, and the version singleton names the build in the
// user agent. Every hook does nothing until one is installed.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tvy {

// Receives the timing of every request of every backend client.
class RequestTimingRecorder {
public:
    virtual ~RequestTimingRecorder() = default;
    virtual void recordApiCall(std::chrono::milliseconds duration, bool isError, bool isProbe, bool isTimeout,
                               const QString& url) = 0;
};

// The last reachability verdict: none before the first one.
class ReachabilityVerdictSource {
public:
    virtual ~ReachabilityVerdictSource() = default;
    virtual std::optional<bool> lastVerdict() const = 0;
};

struct ApiClientEnvironment {
    RequestTimingRecorder* timing = nullptr;              // not owned
    const ReachabilityVerdictSource* reachability = nullptr; // not owned
    // "host:port" of the debug proxy, read when a client is made. Without
    // one, the proxy of AppDebug is used while its level is admin.
    std::function<std::optional<QString>()> debugProxy;
    // The build's full name for the user agent.
    std::function<QString()> appFullName;
    // Tests: runs on the worker that decodes a large answer, before it does.
    std::function<void()> decodingAnswer;
};

// The process-wide hooks (main thread).
ApiClientEnvironment& apiClientEnvironment();

} // namespace tvy
