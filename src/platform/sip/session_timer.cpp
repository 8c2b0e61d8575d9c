/*
 * Keeps a SIP session alive, or notices that it has run out, with one single-shot timer set from
 * the agreed interval. For a received INVITE, prepareIncoming() stores what was asked,
 * addToInitialAnswer() writes it into the 2xx and startAgreed() runs it, in that order. For later
 * changes setup() reads the answer to a request of ours and restartFromRequest() a request of the
 * far side. These paths lead to start(), which picks between refreshing and waiting for expiry.
 */
#include "platform/sip/session_timer.h"

#include "platform/sip/message_helpers.h"

#include <algorithm>

namespace tvy::sip {

namespace {

// The refresher parameter of a Session-Expires value; empty when it has none.
std::string refresherOf(const std::string& value)
{
    // The value is dressed up as a name-addr so that the parameter parser can read it:
    // "1800;refresher=uas" becomes "<sip:x@x>;v=1800;refresher=uas".
    auto p = parseNameAddr("<sip:x@x>;v=" + value);
    return p ? p->param("refresher") : std::string{};
}

} // namespace

SessionTimer::SessionTimer(std::function<void()> refresh, std::function<void()> expired)
    : refresh_(std::move(refresh)), expired_(std::move(expired))
{
}

void SessionTimer::addOffer(Message& invite, std::int64_t configured)
{
    if (configured > 0)
        invite.addHeader("Session-Expires", std::to_string(configured) + ";refresher=uac");
}

void SessionTimer::prepareIncoming(const Message& invite, std::int64_t configured)
{
    if (configured <= 0)
        return;
    for (const auto& v : invite.headerValues("Supported"))
        for (auto opt : splitList(v))
            peerSupportsTimer_ = peerSupportsTimer_ || iequals(opt, "timer");
    // A missing, unreadable or too short interval leaves uasInterval_ as it was, at first 0, and
    // with 0 neither the 2xx nor startAgreed() brings in a timer.
    if (const std::string* se = invite.header("Session-Expires")) {
        auto v = deltaSeconds(*se);
        if (v && *v >= kMinSessionExpires) {
            uasInterval_ = *v;
            uasRefresher_ = refresherOf(*se) == "uas" ? "uas" : "uac";
        }
    }
}

void SessionTimer::addToInitialAnswer(Message& ok) const
{
    if (uasInterval_ <= 0)
        return;
    ok.addHeader("Session-Expires", std::to_string(uasInterval_) + ";refresher=" + uasRefresher_);
    if (peerSupportsTimer_)
        ok.addHeader("Require", "timer");
}

void SessionTimer::startAgreed()
{
    if (uasInterval_ > 0)
        start(uasInterval_, uasRefresher_ == "uas");
}

void SessionTimer::setup(const Message& r, bool weAreUac, bool initial, std::int64_t configured)
{
    const std::string* se = r.header("Session-Expires");
    if (!se && !initial) {
        if (interval_ > 0)
            start(interval_, weRefresh_);
        return;
    }
    if (!se || configured <= 0) {
        timer_.stop();
        interval_ = 0;
        return;
    }
    auto v = deltaSeconds(*se);
    // An unusable value changes nothing: a timer already running goes on.
    if (!v || *v < kMinSessionExpires)
        return;
    const std::string ref = refresherOf(*se);
    // We refresh when the named role is ours or when none is named. With weAreUac true, "uac"
    // gives true and "uas" gives false.
    start(*v, ref.empty() || (ref == "uac") == weAreUac);
}

void SessionTimer::restartFromRequest(const Message& req)
{
    if (interval_ <= 0)
        return;
    const std::string* se = req.header("Session-Expires");
    std::int64_t v = se ? deltaSeconds(*se).value_or(interval_) : interval_;
    if (v < kMinSessionExpires)
        v = interval_;
    // Without the header the sender of this request becomes the refresher, whoever it was before.
    const std::string ref = se ? refresherOf(*se) : std::string("uac");
    // In a request the sender is the UAC: refresher=uac means they refresh.
    start(v, ref == "uas");
}

void SessionTimer::start(std::int64_t interval, bool weRefresh)
{
    interval_ = std::clamp(interval, kMinSessionExpires, kMaxDeltaSeconds);
    weRefresh_ = weRefresh;
    if (weRefresh) {
        timer_.startSingleShot(Millis{interval_ * 500}, [this] { refresh_(); });
    } else {
        // An interval of 1800 s expires after 1768 s; one of 90 s has a grace of 30 and expires
        // after 60 s.
        const std::int64_t grace = std::min<std::int64_t>(32, interval_ / 3);
        timer_.startSingleShot(Millis{(interval_ - grace) * 1000}, [this] { expired_(); });
    }
}

void SessionTimer::addSessionExpires(Message& m, const char* refresher) const
{
    if (interval_ > 0)
        m.addHeader("Session-Expires", std::to_string(interval_) + ";refresher=" + refresher);
}

// We are the UAS of the request being answered, so "uas" stands for us.
void SessionTimer::addSessionExpiresAnswer(Message& m) const { addSessionExpires(m, weRefresh_ ? "uas" : "uac"); }

} // namespace tvy::sip
