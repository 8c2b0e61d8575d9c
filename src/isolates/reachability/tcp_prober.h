#pragma once

#include "isolates/reachability/internet_checker_worker_core.h"

namespace tvy {

// Bare TCP connections with QTcpSocket: connect, then close at once. The
// time-out is the core's; this only reports connected or failed.
class TcpProber final : public ReachabilityProber {
public:
    std::unique_ptr<Attempt> connect(const ProbeDestination& destination, std::function<void(bool)> done) override;
};

} // namespace tvy
