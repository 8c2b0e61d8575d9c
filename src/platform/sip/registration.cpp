// REGISTER with digest, refresh ahead of expiry, 423 and unregistration.

#include "platform/sip/user_agent_impl.h"

#include <algorithm>

namespace tvy::sip {

void UserAgent::Impl::sendRegister(int expires)
{
    if (!transport->isConnected())
        return;
    Uri u = aor();
    Message req;
    req.method = "REGISTER";
    req.uri = settings.registrarUri.empty() ? "sip:" + u.hostPort() : settings.registrarUri;
    NameAddr to;
    to.uri = u;
    to.displayName = settings.displayName;
    req.addHeader("From", fromHeader(reg.fromTag));
    req.addHeader("To", to.toString());
    req.addHeader("Call-ID", reg.callId);
    req.addHeader("CSeq", std::to_string(++reg.cseq) + " REGISTER");
    req.addHeader("Contact", contactHeader(true) + ";expires=" + std::to_string(expires));
    req.addHeader("Expires", std::to_string(expires));
    req.addHeader("Allow", kAllow);
    req.addHeader("Supported", "path, gruu");
    reg.tx = transactions.send(
        req, [this, expires](const Message& r) { onRegisterResponse(r, expires); },
        [this]() -> std::uint32_t { return ++reg.cseq; });
    // The same REGISTER sent again with credentials is the one in hand.
    reg.tx->onRetry = [this](const std::shared_ptr<ClientTx>& next) { reg.tx = next; };
}

void UserAgent::Impl::onRegisterResponse(const Message& r, int requested)
{
    if (r.status < 200)
        return;
    if (requested == 0) {
        reg.unregistering = false;
        reg.refresh.stop();
        bool was = reg.registered;
        reg.registered = false;
        std::weak_ptr<int> guard = alive;
        if (was || r.status < 300)
            forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Unregistered, {r.status, r.reason}); });
        if (!guard.expired())
            finishStop(); // a stop that waited for this answer
        return;
    }
    if (r.status >= 200 && r.status < 300) {
        // Our binding's expiry: the Contact that names our URI, else Expires.
        std::int64_t expires = requested;
        if (const std::string* e = r.header("Expires"))
            expires = deltaSeconds(*e).value_or(requested);
        auto mine = parseUri(settings.contactUri);
        for (const auto& v : r.headerValues("Contact"))
            for (auto part : splitList(v)) {
                auto na = parseNameAddr(part);
                if (na && mine && unescape(na->uri.user) == unescape(mine->user) && na->hasParam("expires"))
                    expires = deltaSeconds(na->param("expires")).value_or(expires);
            }
        if (expires <= 0)
            expires = requested;
        reg.expires = int(std::min<std::int64_t>(expires, 0x7fffffff));
        // Refresh ahead of expiry: at 90% of the time, at least 5 s before it.
        const std::int64_t ahead = std::max<std::int64_t>(expires / 10, std::min<std::int64_t>(5, expires / 2));
        std::weak_ptr<int> guard = alive;
        reg.refresh.startSingleShot(Millis{(expires - ahead) * 1000}, [this, guard] {
            if (!guard.expired() && reg.wanted)
                sendRegister(settings.registerExpires);
        });
        reg.registered = true;
        forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Registered, {r.status, r.reason}); });
        return;
    }
    if (r.status == 423) {
        if (const std::string* me = r.header("Min-Expires")) {
            auto min = deltaSeconds(*me);
            if (min && *min > requested && *min < 86400) {
                sendRegister(int(*min));
                return;
            }
        }
    }
    reg.registered = false;
    reg.refresh.stop();
    forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Failed, {r.status, r.reason}); });
}

} // namespace tvy::sip
