#pragma once

// Three small backend clients of the telephony engine: the call-statistics
// mark of this SIP account, and the SIP presence reported to and read back
// from the auto-dialing service. Each calls one JSON-RPC method.

#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

// One JSON-RPC call through the backend client; answers the "result" value.
// Failures arrive as the ApiException the client's error mapping gives.
class RpcCaller {
public:
    virtual ~RpcCaller() = default;
    virtual Task<nlohmann::ordered_json> rpc(std::string method, nlohmann::ordered_json params) = 0;
};

class CallStatisticDataProvider {
public:
    explicit CallStatisticDataProvider(RpcCaller& rpc) : rpc_(rpc) {}
    // "setTelvoyCallStatisticsRedis": true only for the answer "OK".
    Task<bool> setTVYCallStatisticRedis(std::string sipName, std::string projectId);

private:
    RpcCaller& rpc_;
};

struct CallStatisticUser {
    std::string tvySip;
    std::int64_t projectId = 0;
};

class CallStatisticRepository {
public:
    using UserReader = std::function<std::optional<CallStatisticUser>()>;
    CallStatisticRepository(CallStatisticDataProvider& provider, UserReader user)
        : provider_(provider), user_(std::move(user)) {}
    // Fails before any request when no user is stored.
    Task<bool> setTVYCallStatisticRedis();

private:
    CallStatisticDataProvider& provider_;
    UserReader user_;
};

class ZQWAPIDataProvider {
public:
    explicit ZQWAPIDataProvider(RpcCaller& rpc) : rpc_(rpc) {}
    // "catchZqwSipStatus"; the initiator is always the application.
    Task<bool> setZqwSipStatus(std::string projectId, std::string sip, bool online,
                               std::optional<std::int64_t> customStatusId,
                               std::optional<bool> isOffline = std::nullopt);
    // "getActualSipStatus": the "result" map, none for any other answer.
    Task<std::optional<nlohmann::ordered_json>> getActualSipStatus(std::int64_t projectId, std::string sip);

private:
    RpcCaller& rpc_;
};

// Made by the repository wiring; no operations of its own.
class CallControlAPIDataProvider {
public:
    explicit CallControlAPIDataProvider(RpcCaller& rpc) : rpc_(rpc) {}

private:
    [[maybe_unused]] RpcCaller& rpc_;
};

class CallControlRepository {
public:
    explicit CallControlRepository(CallControlAPIDataProvider& provider) : provider_(provider) {}

private:
    [[maybe_unused]] CallControlAPIDataProvider& provider_;
};

} // namespace tvy
