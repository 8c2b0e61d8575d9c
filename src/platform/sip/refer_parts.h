#pragma once

// The two sides of a transfer by REFER (RFC 3515, Replaces of RFC 3891): the
// REFERs we sent, whose progress comes in NOTIFYs, and a REFER we received,
// whose progress we report in NOTIFYs. A subscription ends with its final
// NOTIFY.

#include "platform/sip/message.h"
#include "platform/sip/user_agent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tvy::sip {

// The REFERs we sent, by the REFER's CSeq, until their final NOTIFY.
class ReferSubscriptions {
public:
    void add(std::uint32_t referSeq, std::shared_ptr<ReferSubscriber> sub) { subs_[referSeq] = std::move(sub); }
    // The REFER was refused: no NOTIFY will follow.
    void forget(std::uint32_t referSeq) { subs_.erase(referSeq); }
    // The final answer of a REFER, told to its subscriber.
    static void tellAnswer(const ReferSubscriber& sub, const Message& answer);
    // A NOTIFY of the dialog: a "refer" event goes to the subscription its
    // id names (the latest when it names none), which ends with a final
    // status or a terminated subscription.
    void onNotify(const Message& notify);
    void clear() { subs_.clear(); }
    std::size_t size() const { return subs_.size(); }

private:
    std::map<std::uint32_t, std::shared_ptr<ReferSubscriber>> subs_;
};

// A REFER the far side sent us, for the application to accept and report on.
class IncomingReferRequest final : public IncomingRefer {
public:
    // Sends one NOTIFY of the dialog after `fill` has filled it in; false,
    // and nothing sent, when the dialog is over.
    using SendNotify = std::function<bool(const std::function<void(Message&)>& fill)>;

    // Null when its Refer-To is missing or not an address.
    static std::shared_ptr<IncomingReferRequest> from(const Message& refer, SendNotify send);

    const NameAddr& target() const override { return target_; }
    std::optional<ReplacesTarget> replaces() const override { return replaces_; }
    const Message& request() const override { return req_; }
    // A NOTIFY with the status line as its body; nothing after the final one.
    void notify(int status, const std::string& reason) override;

private:
    IncomingReferRequest(Message req, NameAddr target, SendNotify send);

    Message req_;
    NameAddr target_;
    std::optional<ReplacesTarget> replaces_;
    std::uint32_t referSeq_ = 0;
    SendNotify send_;
    bool done_ = false;
};

} // namespace tvy::sip
