/*
 * Connects a SIP transport to sessions, registration and listeners. A received frame is parsed in
 * onData(): responses go to the transactions, requests to onRequest(), which finds their session
 * by Call-ID and To tag or passes them on to be refused, answered or made into a new session.
 * UserAgent is a front for Impl, which holds the state. Listeners and callbacks may destroy the
 * agent, so code that goes on after them first checks a weak pointer to `alive`. A call needs
 * start() and a connection; stop() may keep the connection open until the un-REGISTER is answered,
 * and finishStop() closes it.
 */
#include "platform/sip/user_agent.h"

#include "platform/sip/message_helpers.h"
#include "platform/sip/session_impl.h"

#include <algorithm>
#include <cctype>

namespace tvy::sip {

const char* toString(CallState s)
{
    switch (s) {
    case CallState::Initiation: return "CALL_INITIATION";
    case CallState::Progress: return "PROGRESS";
    case CallState::Connecting: return "CONNECTING";
    case CallState::Confirmed: return "CONFIRMED";
    case CallState::Stream: return "STREAM";
    case CallState::Muted: return "MUTED";
    case CallState::Unmuted: return "UNMUTED";
    case CallState::Hold: return "HOLD";
    case CallState::Unhold: return "UNHOLD";
    case CallState::Ended: return "ENDED";
    case CallState::Failed: return "FAILED";
    }
    return "?";
}
const char* toString(RegistrationState s)
{
    switch (s) {
    case RegistrationState::Registered: return "REGISTERED";
    case RegistrationState::Unregistered: return "UNREGISTERED";
    case RegistrationState::Failed: return "REGISTRATION_FAILED";
    }
    return "?";
}
const char* toString(TransportState s)
{
    switch (s) {
    case TransportState::Connecting: return "CONNECTING";
    case TransportState::Connected: return "CONNECTED";
    case TransportState::Disconnected: return "DISCONNECTED";
    }
    return "?";
}

// ---- Impl basics ---------------------------------------------------------------

UserAgent::Impl::~Impl() = default;

// An address that does not parse gives an empty Uri, so callers see an empty user and host and no
// error.
Uri UserAgent::Impl::aor() const { return parseUri(settings.uri).value_or(Uri{}); }

// The register parameters go inside the angle brackets and so belong to the URI, not to the
// header: "sip:a@h" with x=1 gives "<sip:a@h;x=1>".
std::string UserAgent::Impl::contactHeader(bool forRegister) const
{
    std::string c = "<" + settings.contactUri;
    if (forRegister)
        for (const auto& [k, v] : settings.registerContactParams) {
            // A port is no URI parameter but part of the host (RFC 3261
            // 19.1.1), and our own Contact's host is one no one connects to
            // (RFC 7118 5): it has no port to name.
            if (iequals(k, "port"))
                continue;
            // A transport the Contact URI already names wins over the one in the register
            // parameters, so that it does not appear twice.
            if (k != "transport" || settings.contactUri.find(";transport=") == std::string::npos)
                c += ";" + k + "=" + v;
        }
    c += ">";
    return c;
}

std::string UserAgent::Impl::fromHeader(const std::string& tag) const
{
    NameAddr na;
    na.displayName = settings.displayName;
    na.uri = aor();
    na.setParam("tag", tag);
    return na.toString();
}

std::string UserAgent::Impl::normalizeTarget(const std::string& target) const
{
    // "sip:bob@x" stays as it is, "bob@x" becomes "sip:bob@x", and a bare "bob" is taken to be at
    // the host and port of our own address.
    if (target.rfind("sip:", 0) == 0 || target.rfind("sips:", 0) == 0)
        return target;
    if (target.find('@') != std::string::npos)
        return "sip:" + target;
    Uri u = aor();
    return "sip:" + target + "@" + u.hostPort();
}

// Host and port are not compared; the user part alone decides. It may be that of our address, of
// the Contact or the authorization user. A request URI that does not parse is not ours.
bool UserAgent::Impl::addressedToUs(const Message& req) const
{
    auto uri = parseUri(req.uri);
    if (!uri)
        return false;
    if (uri->user.empty())
        return true; // addressed to the device itself
    // RFC 3261 19.1.4: user parts compare after unescaping.
    const std::string user = unescape(uri->user);
    auto same = [&](const std::string& u) { return !u.empty() && unescape(u) == user; };
    auto contact = parseUri(settings.contactUri);
    return same(aor().user) || (contact && same(contact->user)) || same(settings.authorizationUser);
}

void UserAgent::Impl::sendRaw(const Message& m)
{
    // Serialized once, so that the traffic hook sees exactly the frame that is sent. The hook runs
    // before the transport has taken the frame, and so also for one it turns down.
    std::string data = m.serialize();
    if (settings.traffic)
        settings.traffic("out", data);
    transport->send(data);
}

Message UserAgent::Impl::makeResponse(const Message& req, int status, std::string_view reason,
                                      std::string_view toTag) const
{
    Message r = responseTo(req, status, reason, toTag);
    if (!settings.userAgent.empty())
        r.addHeader("User-Agent", settings.userAgent);
    return r;
}

void UserAgent::Impl::respond(const Message& req, int status, std::string_view reason, std::string_view toTag,
                              std::function<void(Message&)> extra)
{
    Message r = makeResponse(req, status, reason, toTag);
    // Runs last before the message is serialized, so that a caller can add its own headers to the
    // finished response.
    if (extra)
        extra(r);
    sendRaw(r);
}

void UserAgent::Impl::emitCallState(const std::shared_ptr<Session>& s, const CallStateEvent& e)
{
    forListeners([&](Listener* l) { l->callStateChanged(s, e); });
}

void UserAgent::Impl::note(const std::string& line) const
{
    if (settings.log)
        settings.log(line);
}

void UserAgent::Impl::finishStop()
{
    // Several paths can end the same stop: stop() itself, its timer and a new start(). The flag
    // lets the first one through and makes the others do nothing.
    if (!closePending)
        return;
    closePending = false;
    closeTimer.stop();
    transport->close();
    // The callback is taken out of the member before it runs, and nothing of the agent is touched
    // afterwards, so it may start the agent again or destroy it.
    if (auto closed = std::exchange(onClosed, nullptr))
        closed();
}

void UserAgent::Impl::sendBye(Message bye)
{
    // A BYE without a connection is kept until onConnected() sends it by way of
    // sendAwaitingFlow(); stop() discards those still waiting.
    if (!transport->isConnected()) {
        note("no connection for " + bye.summary() + ": it goes out once the transport is back");
        awaitingFlow.push_back(std::move(bye));
        return;
    }
    // Its answer changes nothing: the dialog ended when it was sent.
    transactions.send(std::move(bye), [](const Message&) {});
}

bool UserAgent::Impl::transportUp() const { return transport->isConnected(); }

std::string UserAgent::Impl::viaTransport() const { return transport->viaTransport(); }

// Queues without looking at the connection, unlike sendBye(): the BYE waits for the next
// onConnected() even if the transport is up now.
void UserAgent::Impl::awaitFlow(Message bye) { awaitingFlow.push_back(std::move(bye)); }

std::shared_ptr<ClientTx> UserAgent::Impl::sendRequest(Message req, std::function<void(const Message&)> onResponse,
                                                       std::function<std::uint32_t()> nextCSeq)
{
    return transactions.send(std::move(req), std::move(onResponse), std::move(nextCSeq));
}

RegisterAddresses UserAgent::Impl::registerAddresses() const
{
    RegisterAddresses at;
    at.aor.uri = aor();
    at.aor.displayName = settings.displayName;
    at.registrar = settings.registrarUri.empty() ? "sip:" + at.aor.uri.hostPort() : settings.registrarUri;
    at.contact = contactHeader(true);
    return at;
}

void UserAgent::Impl::registrationStateChanged(RegistrationState s, const Cause& cause)
{
    forListeners([&](Listener* l) { l->registrationStateChanged(s, cause); });
}

void UserAgent::Impl::sendAwaitingFlow()
{
    std::weak_ptr<int> guard = alive;
    // The list is emptied before the loop, because sendBye() puts a BYE back into it when the
    // connection drops again. Looping over the member itself would then change it under the
    // iteration.
    auto waiting = std::exchange(awaitingFlow, {});
    for (auto& bye : waiting) {
        // Sending can lead to application code that destroys the agent, and with it the list's
        // owner, so this is asked before each BYE.
        if (guard.expired())
            return;
        sendBye(std::move(bye));
    }
}

std::shared_ptr<SessionImpl> UserAgent::Impl::findDialog(const std::string& callId, const std::string& localTag)
{
    // The key is the Call-ID and our own tag. In a request from the far side our tag is the one in
    // To, in a Replaces header the to-tag.
    auto it = sessions.find(callId + "/" + localTag);
    return it == sessions.end() ? nullptr : it->second;
}

void UserAgent::Impl::track(const std::shared_ptr<SessionImpl>& s)
{
    // Forgotten sessions are dropped from the list now and then, not on
    // every call.
    if (madeSessions.size() >= 2 * madeSessionsKept + 16) {
        // The threshold grows with the sessions still alive, which keeps the cost per call low:
        // after a sweep that leaves 10, the next one comes when the list has reached 36.
        std::erase_if(madeSessions, [](const std::weak_ptr<SessionImpl>& w) { return w.expired(); });
        madeSessionsKept = madeSessions.size();
    }
    madeSessions.push_back(s);
}

// ---- Transport events and dispatch -------------------------------------------------

void UserAgent::Impl::onConnecting()
{
    forListeners([](Listener* l) { l->transportStateChanged(TransportState::Connecting, {}); });
}

void UserAgent::Impl::onConnected()
{
    reconnectAttempts = 0;
    // Read before the flag is set. start() clears the flag, so the first connection after it does
    // not count as a reconnection and no session is told of one.
    const bool reconnected = everConnected;
    everConnected = true;
    std::weak_ptr<int> guard = alive;
    forListeners([](Listener* l) { l->transportStateChanged(TransportState::Connected, {}); });
    // A listener may have destroyed the agent or closed the connection. The guard has to be asked
    // first, since the transport is gone together with the agent.
    if (guard.expired() || !transport->isConnected())
        return;
    registration.connected();
    sendAwaitingFlow();
    if (guard.expired() || !transport->isConnected())
        return;
    if (reconnected) {
        // Answers to what went out on the old connection cannot reach us; the
        // far side of each dialog learns where we are now.
        auto copy = sessions;
        // Goes over a copy, because onReconnected() may end a session and change the map. The
        // copy's shared pointers keep the sessions in being, and the guard stops further calls
        // once the agent is gone.
        for (auto& [k, s] : copy)
            if (!guard.expired())
                s->onReconnected();
    }
}

void UserAgent::Impl::onDisconnected(int code, const std::string& reason)
{
    std::weak_ptr<int> guard = alive;
    // The transactions hear of the loss before the listeners do. Their callbacks may destroy the
    // agent, hence the check that follows.
    transactions.onTransportLost();
    if (guard.expired())
        return;
    registration.transportLost();
    forListeners([&](Listener* l) { l->transportStateChanged(TransportState::Disconnected, {code, reason}); });
    if (guard.expired())
        return;
    // A connection closed on purpose is not opened again: stop() and the destructor set stopping
    // before they close it.
    if (started && !stopping) {
        int minS = std::max(1, settings.recoveryMinSeconds);
        int maxS = std::max(minS, settings.recoveryMaxSeconds);
        // The wait doubles with each failed attempt up to the maximum: with 2 and 30 it is 2, 4,
        // 8, 16 and then 30 s. The shift ends at 10 so that a long outage does not overflow it;
        // onConnected() resets the count.
        int wait = std::min(maxS, minS << std::min(reconnectAttempts, 10));
        ++reconnectAttempts;
        reconnectTimer.startSingleShot(Millis{std::int64_t(wait) * 1000}, [this, guard] {
            // Asked again when the timer fires, since the agent may have been stopped or destroyed
            // during the wait.
            if (!guard.expired() && started && !stopping)
                transport->open();
        });
    }
}

void UserAgent::Impl::onData(const std::string& data)
{
    if (settings.traffic)
        settings.traffic("in", data);
    auto r = parse(data);
    if (!r.ok()) {
        const Message& p = r.partial;
        // A request we can still answer gets its 400, 413 or 505; anything
        // else is dropped. Either way the connection stays.
        const bool answerable = p.isRequest && !p.method.empty() && p.method != "ACK" && p.header("Via") &&
                                p.header("From") && p.header("To") && p.header("Call-ID") && p.header("CSeq") &&
                                r.errorStatus;
        // With neither a method nor a status, too little was read to sum the message up. Longer
        // summaries are cut so that a broken frame cannot flood the log.
        std::string what = p.method.empty() && p.status == 0 ? std::string("a message") : p.summary();
        if (what.size() > 120)
            what = what.substr(0, 120) + "...";
        note((answerable ? "refused " : "dropped ") + what + " of " + std::to_string(data.size()) +
             " bytes: " + r.error);
        // The parser's own words serve as the reason phrase when they are short; otherwise a
        // general phrase takes their place, whatever the status.
        if (answerable)
            respond(p, r.errorStatus, r.error.size() < 64 ? r.error : "Bad Request");
        return;
    }
    if (r.message->isRequest)
        onRequest(*r.message);
    else
        transactions.onResponse(*r.message);
}

void UserAgent::Impl::onRequest(const Message& req)
{
    const std::string& m = req.method;
    auto to = parseNameAddr(req.headerOr("To"));
    std::string callId = req.headerOr("Call-ID");
    std::string toTag = to ? to->tag() : std::string{};
    // The topmost Via is the one that counts: its branch identifies the sender's transaction.
    auto via = parseVia(splitList(req.headerOr("Via")).front());
    if (m == "CANCEL") {
        // A CANCEL carries the branch of the INVITE it cancels, so it is looked up by that and not
        // by dialog. An entry whose session no longer exists counts as not found.
        auto it = serverInvites.find(via ? via->branch() : std::string{});
        auto s = it == serverInvites.end() ? nullptr : it->second.lock();
        if (!s) {
            respond(req, 481, "Call/Transaction Does Not Exist");
            return;
        }
        // This answers the CANCEL itself, which is a transaction of its own; the INVITE it aims at
        // is left to the session.
        respond(req, 200, "OK");
        s->onCancel(req);
        return;
    }
    if (!toTag.empty()) {
        auto s = findDialog(callId, toTag);
        // An ACK gets no response in SIP, so one without a matching dialog is dropped in silence
        // where other methods get a 481.
        if (m == "ACK") {
            if (s)
                s->onAck(req);
            return;
        }
        if (!s) {
            respond(req, 481, "Call/Transaction Does Not Exist");
            return;
        }
        s->onRequest(req);
        return;
    }
    if (m == "ACK")
        return;
    onOutOfDialogRequest(req);
}

void UserAgent::Impl::onOutOfDialogRequest(const Message& req)
{
    const std::string& m = req.method;
    auto via = parseVia(splitList(req.headerOr("Via")).front());
    // While a stop waits for the answer to its un-REGISTER the connection is still up and calls
    // can arrive, but started is already false.
    if (m == "INVITE" && !started) {
        respond(req, 480, "Temporarily Unavailable"); // stopping
        return;
    }
    // OPTIONS and the other methods are not held to this, so a probe is answered whatever user it
    // names.
    if ((m == "INVITE" || m == "MESSAGE") && !addressedToUs(req)) {
        respond(req, 404, "Not Found");
        return;
    }
    if (m == "INVITE") {
        if (auto require = req.header("Require")) {
            // The first option we do not know ends the loop and is the one named in the 420:
            // "100rel, timer" is refused with "Unsupported: 100rel".
            for (auto opt : splitList(*require))
                if (!iequals(opt, "timer") && !iequals(opt, "replaces")) {
                    respond(req, 420, "Bad Extension", {}, [&](Message& r) { r.addHeader("Unsupported", std::string(opt)); });
                    return;
                }
        }
        if (via && serverInvites.count(via->branch()))
            return; // a repeat of an INVITE we are handling
        // No body: a late offer, answered with our offer in the 2xx.
        if (!req.body.empty() && req.headerOr("Content-Type").find("application/sdp") == std::string::npos) {
            respond(req, 415, "Unsupported Media Type", {}, [](Message& r) { r.addHeader("Accept", "application/sdp"); });
            return;
        }
        std::weak_ptr<SessionImpl> replaced;
        if (const std::string* rep = req.header("Replaces")) {
            auto r = parseReplaces(*rep);
            auto old = r ? findDialog(r->callId, r->toTag) : nullptr;
            // Both tags must fit: the to-tag is our side of the old dialog and found it, the
            // from-tag must be the far side's. An ended dialog cannot be replaced either.
            if (!old || old->remoteTag() != r->fromTag || old->isEnded()) {
                respond(req, 481, "Call/Transaction Does Not Exist");
                return;
            }
            replaced = old;
        }
        auto s = std::make_shared<SessionImpl>(this, Direction::Incoming);
        track(s);
        // Has to come before startIncoming(), so that the interval asked for is known by the time
        // a 2xx is built.
        s->sessionTimer_.prepareIncoming(req, settings.sessionExpires);
        // Entered before the session starts, so that a CANCEL or a repeat of the INVITE finds it
        // from the first moment. The entry does not keep the session alive.
        if (via)
            serverInvites[via->branch()] = s;
        s->startIncoming(req, replaced);
        return;
    }
    if (m == "MESSAGE") {
        respond(req, 200, "OK");
        forListeners([&](Listener* l) { l->newMessage(req); });
        return;
    }
    if (m == "OPTIONS") {
        respond(req, 200, "OK", {}, [](Message& r) {
            r.addHeader("Allow", kAllow);
            r.addHeader("Accept", "application/sdp");
            r.addHeader("Supported", kSupported);
        });
        return;
    }
    // These methods belong to a dialog. We do know them, so the answer is that the dialog is
    // missing and not the 405 of an unknown method.
    if (m == "BYE" || m == "NOTIFY" || m == "INFO" || m == "UPDATE" || m == "REFER") {
        respond(req, 481, "Call/Transaction Does Not Exist");
        return;
    }
    respond(req, 405, "Method Not Allowed", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
}

// ---- UserAgent -------------------------------------------------------------------

UserAgent::UserAgent(std::unique_ptr<Transport> transport, MediaHandlerFactory mediaFactory) : d(std::make_unique<Impl>())
{
    d->self = this;
    d->transport = std::move(transport);
    d->mediaFactory = std::move(mediaFactory);
    // The callbacks hold `this`, so the agent must stay at its address while they are set; the
    // destructor replaces them with empty ones before it closes the transport.
    Transport::Callbacks cb;
    cb.connecting = [this] { d->onConnecting(); };
    cb.connected = [this] { d->onConnected(); };
    cb.disconnected = [this](int code, const std::string& reason) { d->onDisconnected(code, reason); };
    cb.received = [this](const std::string& data) { d->onData(data); };
    d->transport->setCallbacks(std::move(cb));
}

UserAgent::~UserAgent()
{
    // The order matters: without listeners nothing below is reported to the application, and
    // without `alive` the guards held by timers and running callbacks expire.
    d->listeners.clear();
    d->alive.reset();
    d->stopping = true;
    d->started = false;
    d->reconnectTimer.stop();
    d->registration.stop();
    // Sessions the application still holds stay valid objects, but nothing
    // of theirs runs any more.
    for (auto& w : d->madeSessions)
        if (auto s = w.lock())
            s->detach();
    d->transactions.detach();
    d->sessions.clear();
    // Emptied before close(), so that the closing transport does not call into an agent that is
    // being destroyed.
    d->transport->setCallbacks({});
    d->transport->close();
}

void UserAgent::start(const UaSettings& settings)
{
    // Finishing the old stop closes its connection and runs its callback before the new settings
    // take over and open() is called.
    d->finishStop(); // a stop still waiting for its un-REGISTER's answer
    d->settings = settings;
    if (d->settings.contactUri.empty()) {
        // As WebSocket clients do (RFC 7118 section 5): a host that is no
        // one's, so that no proxy takes our address for its own.
        Uri contact;
        contact.user = d->aor().user;
        contact.host = d->viaHost;
        std::string transport = d->transport->viaTransport();
        std::transform(transport.begin(), transport.end(), transport.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        // The URI carries the transport in lower case, while the transport names itself in upper
        // case: "WSS" becomes "transport=wss".
        contact.setParam("transport", transport);
        d->settings.contactUri = contact.toString();
    }
    // The transactions may remember a realm from a start with other settings, so that is dropped.
    d->transactions.forgetRealm();
    d->started = true;
    d->stopping = false;
    d->everConnected = false;
    // Started before the transport opens, so that the registration is ready when onConnected()
    // calls it.
    d->registration.start();
    d->transport->open();
}

void UserAgent::stop(std::function<void()> closed)
{
    if (!d->started) {
        // With nothing running and no stop pending, the caller is told at once. With a stop
        // pending, the new callback is chained after the earlier one and both run in finishStop().
        if (closed && !d->closePending)
            closed();
        else if (closed) // still waiting: told with the first stop
            d->onClosed = [first = std::move(d->onClosed), closed = std::move(closed)] {
                if (first)
                    first();
                closed();
            };
        return;
    }
    d->stopping = true;
    d->reconnectTimer.stop();
    // A copy, because terminate() may take a session out of the map. The sessions end first, while
    // the connection is still there to carry their last messages.
    auto sessions = d->sessions;
    for (auto& [k, s] : sessions)
        s->terminate(0, {});
    // A binding is withdrawn only when there is one, it is not being withdrawn already, and the
    // request can go out now.
    if (d->registration.registered() && !d->registration.unregistering() && d->transport->isConnected())
        unregister();
    d->registration.stop();
    d->started = false;
    d->awaitingFlow.clear(); // no connection of this start is made any more
    // Both are set before either way out below, because finishStop() does nothing unless
    // closePending is set.
    d->onClosed = std::move(closed);
    d->closePending = true;
    // Closed at once, the connection would leave the un-REGISTER unanswered
    // (the registrar keeps the binding, and we would report an answer we
    // made up): it waits for the answer, briefly.
    const auto& unregistering = d->registration.request();
    if (d->registration.unregistering() && unregistering && unregistering->state != ClientTx::State::Done &&
        d->transport->isConnected()) {
        std::weak_ptr<int> guard = d->alive;
        d->closeTimer.startSingleShot(Millis{kUnregisterWaitMs}, [this, guard] {
            if (guard.expired())
                return;
            // No answer in time: told as such, not as a transport error.
            if (auto tx = d->registration.request(); tx && tx->state != ClientTx::State::Done)
                d->transactions.finishWithLocalResponse(tx, 408, "Request Timeout");
            // The made-up 408 may have led to the agent's destruction, hence the second check. If
            // it already finished the stop, this call does nothing.
            if (!guard.expired())
                d->finishStop();
        });
        return;
    }
    d->finishStop();
}

bool UserAgent::isStarted() const { return d->started; }
void UserAgent::addListener(Listener* l)
{
    // Adding a listener twice has no effect, so it is not told of an event twice and one removal
    // is enough.
    if (std::find(d->listeners.begin(), d->listeners.end(), l) == d->listeners.end())
        d->listeners.push_back(l);
}
void UserAgent::removeListener(Listener* l)
{
    d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), l), d->listeners.end());
}
bool UserAgent::isConnected() const { return d->transport->isConnected(); }
bool UserAgent::isRegistered() const { return d->registration.registered(); }

void UserAgent::registerNow() { d->registration.registerNow(); }

void UserAgent::unregister() { d->registration.unregister(); }

std::shared_ptr<Session> UserAgent::call(const std::string& target, const CallOptions& options)
{
    // Null means that no session was made and no event will follow; the call is not kept for a
    // later connection.
    if (!d->started || !d->transport->isConnected())
        return nullptr;
    auto s = std::make_shared<SessionImpl>(d.get(), Direction::Outgoing);
    d->track(s);
    // Starts from the defaults. Default headers come first and the call's are added, while
    // sessionTimers is taken from the call. A field not merged here keeps its default whatever the
    // call says, so a new one has to be added.
    CallOptions merged = d->settings.defaultCallOptions;
    merged.extraHeaders.insert(merged.extraHeaders.end(), options.extraHeaders.begin(), options.extraHeaders.end());
    merged.sessionTimers = options.sessionTimers;
    for (auto it = options.mediaOptions.begin(); it != options.mediaOptions.end(); ++it) {
        // Objects are merged one level deep: a default {"a":{"x":1,"y":2}} with {"a":{"y":3}} from
        // the call gives {"a":{"x":1,"y":3}}. Anything deeper, or not an object on both sides, is
        // replaced whole.
        if (it.value().is_object() && merged.mediaOptions.contains(it.key()) && merged.mediaOptions[it.key()].is_object())
            for (auto jt = it.value().begin(); jt != it.value().end(); ++jt)
                merged.mediaOptions[it.key()][jt.key()] = jt.value();
        else
            merged.mediaOptions[it.key()] = it.value();
    }
    s->startOutgoing(d->normalizeTarget(target), merged);
    return s;
}

void UserAgent::sendMessage(const std::string& target, const std::string& body, const std::string& contentType,
                            std::function<void(const Cause&)> done)
{
    std::string uri = d->normalizeTarget(target);
    Message req;
    req.method = "MESSAGE";
    req.uri = uri;
    // The request stands outside any dialog, so it gets a new tag and Call-ID, starts at CSeq 1
    // and has no tag in To.
    req.addHeader("From", d->fromHeader(randomToken(10)));
    req.addHeader("To", "<" + uri + ">");
    req.addHeader("Call-ID", randomToken(22));
    req.addHeader("CSeq", "1 MESSAGE");
    req.addHeader("Content-Type", contentType);
    req.body = body;
    d->transactions.send(req, [done](const Message& r) {
        // Provisional answers are passed over. Success and failure both reach the callback, which
        // tells them apart by the status.
        if (r.status >= 200 && done)
            done({r.status, r.reason});
    });
}

const UaSettings& UserAgent::settings() const { return d->settings; }

std::vector<std::shared_ptr<Session>> UserAgent::sessions() const
{
    std::vector<std::shared_ptr<Session>> out;
    // The map can still hold sessions that have ended, so these are left out.
    for (auto& [k, s] : d->sessions)
        if (!s->isEnded())
            out.push_back(s);
    return out;
}

std::string UserAgent::normalizeTarget(const std::string& target) const { return d->normalizeTarget(target); }

} // namespace tvy::sip
