/*
 * Keeps the agent's address bound at the registrar. send() builds each REGISTER with the same
 * Call-ID and From tag and a rising CSeq, and onResponse() settles what follows: a refresh timer,
 * another try with a longer expiry, or a report of failure. wanted_ says whether a binding is
 * desired and is checked again when the timer fires, while registered_ says whether one is held. A
 * request with expiry 0 takes its own path, which also ends a waiting stop.
 */
#include "platform/sip/registration.h"

#include "platform/sip/message_helpers.h"
#include "platform/sip/random.h"

#include <algorithm>
#include <utility>

namespace tvy::sip {

Registration::Registration(Host& host, const UaSettings& settings, std::weak_ptr<int> alive)
    : host_(host), settings_(settings), alive_(std::move(alive)), callId_(randomToken(20)), fromTag_(randomToken(10))
{
}

void Registration::connected()
{
    if (wanted_ || settings_.registerOnStart) {
        wanted_ = true;
        send(settings_.registerExpires);
    }
}

void Registration::transportLost()
{
    refresh_.stop();
    if (registered_) {
        registered_ = false;
        host_.registrationStateChanged(RegistrationState::Unregistered, {0, "Connection Error"});
    }
}

void Registration::registerNow()
{
    wanted_ = true;
    send(settings_.registerExpires);
}

void Registration::unregister()
{
    wanted_ = false;
    refresh_.stop();
    unregistering_ = true;
    send(0);
}

void Registration::stop()
{
    wanted_ = false;
    refresh_.stop();
}

void Registration::send(int expires)
{
    if (!host_.transportUp())
        return;
    const RegisterAddresses at = host_.registerAddresses();
    NameAddr from = at.aor;
    from.setParam("tag", fromTag_);
    Message req;
    req.method = "REGISTER";
    req.uri = at.registrar;
    req.addHeader("From", from.toString());
    req.addHeader("To", at.aor.toString());
    req.addHeader("Call-ID", callId_);
    req.addHeader("CSeq", std::to_string(++cseq_) + " REGISTER");
    req.addHeader("Contact", at.contact + ";expires=" + std::to_string(expires));
    req.addHeader("Expires", std::to_string(expires));
    req.addHeader("Allow", kAllow);
    req.addHeader("Supported", "path, gruu");
    // A retry takes its CSeq from the same counter, so the numbers under this Call-ID keep rising.
    tx_ = host_.sendRequest(
        req, [this, expires](const Message& r) { onResponse(r, expires); },
        [this]() -> std::uint32_t { return ++cseq_; });
    // The same REGISTER sent again with credentials is the one in hand.
    tx_->onRetry = [this](const std::shared_ptr<ClientTx>& next) { tx_ = next; };
}

void Registration::onResponse(const Message& r, int requested)
{
    if (r.status < 200)
        return;
    if (requested == 0) {
        unregistering_ = false;
        refresh_.stop();
        bool was = registered_;
        registered_ = false;
        // The listener told next may destroy the agent and this object with it, so host_ is used
        // again only while the guard holds.
        std::weak_ptr<int> guard = alive_;
        if (was || r.status < 300)
            host_.registrationStateChanged(RegistrationState::Unregistered, {r.status, r.reason});
        if (!guard.expired())
            host_.finishStop(); // a stop that waited for this answer
        return;
    }
    if (r.status >= 200 && r.status < 300) {
        // Our binding's expiry: the Contact that names our URI, else Expires.
        std::int64_t expires = requested;
        if (const std::string* e = r.header("Expires"))
            expires = deltaSeconds(*e).value_or(requested);
        auto mine = parseUri(settings_.contactUri);
        for (const auto& v : r.headerValues("Contact"))
            for (auto part : splitList(v)) {
                auto na = parseNameAddr(part);
                // The registrar may list several bindings of the address, so only a Contact with
                // our user part counts. Its expires parameter wins over the Expires header.
                if (na && mine && unescape(na->uri.user) == unescape(mine->user) && na->hasParam("expires"))
                    expires = deltaSeconds(na->param("expires")).value_or(expires);
            }
        if (expires <= 0)
            expires = requested;
        // Refresh ahead of expiry: at 90% of the time, at least 5 s before it.
        const std::int64_t ahead = std::max<std::int64_t>(expires / 10, std::min<std::int64_t>(5, expires / 2));
        std::weak_ptr<int> guard = alive_;
        // A grant of 600 s gives ahead = max(60, 5) = 60 and a refresh after 540 s; 30 s gives
        // max(3, 5) = 5 and 25 s; 4 s gives max(0, 2) = 2 and 2 s. The timer is set before the
        // listener is told, so that a stop() made from there still cancels it.
        refresh_.startSingleShot(Millis{(expires - ahead) * 1000}, [this, guard] {
            if (!guard.expired() && wanted_)
                send(settings_.registerExpires);
        });
        registered_ = true;
        host_.registrationStateChanged(RegistrationState::Registered, {r.status, r.reason});
        return;
    }
    if (r.status == 423) {
        if (const std::string* me = r.header("Min-Expires")) {
            auto min = deltaSeconds(*me);
            // Only a strictly larger value below 86400 is tried, so repeated 423s cannot loop on
            // one expiry: after asking for 60, a Min-Expires of 120 sends 120, and the same demand
            // again ends in Failed.
            if (min && *min > requested && *min < 86400) {
                send(int(*min));
                return;
            }
        }
    }
    registered_ = false;
    refresh_.stop();
    host_.registrationStateChanged(RegistrationState::Failed, {r.status, r.reason});
}

} // namespace tvy::sip
