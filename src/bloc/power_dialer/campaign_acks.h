#pragma once

// The acknowledgements of campaign rows the power dialer owes the service.
// Each is sent as soon as it is known; one that fails is tried again after
// 1, 2, 4, ... seconds (at most a minute apart) until the service answers or
// it has been tried kMaxAttempts times. An answer, whatever its success
// flag, settles it. `flush()` lets the next fetch wait for every request in
// flight, so an acknowledgement reaches the service before the next row is
// asked for.

#include <QObject>

#ifndef Q_MOC_RUN
#include "models/power_dialer/power_dialer.h"
#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#endif

namespace tvy {

class CampaignAcks : public QObject {
    Q_OBJECT
public:
    // Sends one acknowledgement; its answer, or a failure.
    using Send = std::function<Task<bool>(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status)>;

    static constexpr int kMaxAttempts = 8;
    static constexpr std::chrono::seconds kMaxRetryDelay{60};

    explicit CampaignAcks(Send send, QObject* parent = nullptr);
    ~CampaignAcks() override;

    void add(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status);
    // Completes once no request is in flight.
    Task<void> flush();
    // Drops what is owed; later answers change nothing.
    void close();

    // Acknowledgements not yet settled, and those of them in flight.
    std::size_t pending() const { return pending_.size(); }
    std::size_t inFlight() const;

    // The pause before the attempt after `failedAttempts` failures.
    static Millis retryDelay(int failedAttempts);

Q_SIGNALS:
    void settled();

private:
    struct Ack {
        std::int64_t row = 0;
        PowerDialerCallCompletionStatus status = PowerDialerCallCompletionStatus::ok;
        int attempts = 0;
        bool sending = false;
        std::unique_ptr<Timer> retry = std::make_unique<Timer>();
    };
    using Iter = std::list<Ack>::iterator;

    void attempt(Iter ack);
    Task<void> sendOne(Iter ack);

    Send send_;
    std::list<Ack> pending_;
    bool closed_ = false;
    Lifetime lifetime_; // last: ends the sends in flight before the list goes
};

} // namespace tvy
