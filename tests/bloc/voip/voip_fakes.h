/*
 * Stands in for the ports around the call engine with plain in-memory objects, so that tests can
 * run it without a network, a sound device or a server. A test sets public fields to choose what a
 * fake answers, lets the engine run, then reads the counters and lists that the calls left behind.
 * Data flows back the other way through a session's `news`, which carries its state changes, and
 * through subscriber slots that the test fires by hand. The in-call group further down models
 * more: a re-INVITE stays in flight until the test answers it, and inbound and outbound audio
 * requests pass through a real WebRtcMediaHandler onto recorded media. Sessions must be owned by a
 * shared_ptr before they report anything, and several of them can write into one shared list to
 * show the order across calls.
 */
#pragma once

// Fakes of what the call engine drives: calls, the SIP gateway, the
// account, settings, notifications, the power dialer and the sound output.

#include "bloc/voip/voip_bloc.h"
#include "platform/async/awaitables.h"
#include "data_providers/sip/sip_call_session.h"
#include "services/audio/general_player.h"
#include "support/stored_settings.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

// Create it with std::make_shared: report() passes shared_from_this() to the receivers, which
// throws std::bad_weak_ptr when no shared_ptr owns the object.
class FakeSession final : public calls::CallSession, public std::enable_shared_from_this<FakeSession> {
public:
    // Builds the INVITE that requestHeaderValues() searches. It starts without extra headers; the
    // remote user is kept apart from it, in the address that remoteIdentity() reads.
    FakeSession(calls::Direction dir, std::string callId, std::string remoteUser) : dir_(dir), callId_(std::move(callId))
    {
        remote_.uri.user = std::move(remoteUser);
        request_.isRequest = true;
        request_.method = "INVITE";
    }

    // Reports state changes into these news, as the agent would.
    calls::CallNews* news = nullptr;
    // The last state reported, while the two flags below latch: report() sets them and does not
    // clear them. After Confirmed and then Ended both are true, so isEstablished() is false
    // because it also asks for !ended.
    calls::CallState current = calls::CallState::Initiation;
    bool established = false;
    bool ended = false;
    // Statuses given to terminate() before the call was established. Ending an established call
    // counts in `hangups` instead, so a test can tell a rejection from a hang-up.
    std::vector<int> terminated;
    std::vector<calls::AnswerOptions> answers;
    int holds = 0, unholds = 0, hangups = 0;
    bool muted = false;

    // Add headers before the code under test looks at the call, since requestHeaderValues() reads
    // the request as it is at that moment.
    void header(const std::string& name, const std::string& value) { request_.addHeader(name, value); }
    void report(calls::CallState s, int status = 0, calls::Originator who = calls::Originator::Remote)
    {
        // State and flags change before the event goes out, so a receiver that asks the session
        // isEnded() or state() from its handler gets the new answer. Without `news` the change
        // still happens, silently.
        current = s;
        if (s == calls::CallState::Confirmed)
            established = true;
        if (s == calls::CallState::Ended || s == calls::CallState::Failed)
            ended = true;
        if (news)
            emit news->callStateChanged(shared_from_this(), calls::CallStateEvent{s, who, {status, ""}, true});
    }

    // Joins Call-ID and local tag: a session made with "abc" has the id "abc-tag". Tests address
    // calls by this id, and two sessions with the same Call-ID would share it.
    std::string id() const override { return callId_ + "-tag"; }
    calls::Direction direction() const override { return dir_; }
    calls::CallState state() const override { return current; }
    bool isEstablished() const override { return established && !ended; }
    bool isEnded() const override { return ended; }
    std::vector<std::string> requestHeaderValues(std::string_view name) const override
    {
        return request_.headerValues(name);
    }
    std::string callId() const override { return callId_; }
    std::string localTag() const override { return "tag"; }
    std::string remoteTag() const override { return "rtag"; }
    calls::CallParty remoteIdentity() const override { return {remote_.uri.user, remote_.displayName}; }
    void answer(const calls::AnswerOptions& options) override { answers.push_back(options); }
    void terminate(int status, const std::string&) override
    {
        // A second terminate() leaves no trace. As report() sets `ended` before it emits, this
        // also stops a receiver that terminates the call again from inside its handler.
        if (ended)
            return;
        // Before the call is established, terminate(486) records 486 and reports Failed with 486.
        // Once established, it raises `hangups` and reports Ended with status 0, dropping the
        // status passed in. Both name the local side as originator, and both are recorded before
        // the event goes out.
        if (established) {
            ++hangups;
            report(calls::CallState::Ended, 0, calls::Originator::Local);
        } else {
            terminated.push_back(status);
            report(calls::CallState::Failed, status, calls::Originator::Local);
        }
    }
    // Accepts each request at once and drops the callback, so code that waits for the far side's
    // answer does not go on. isOnHold() keeps its default too; InCallSession is the one that
    // models the exchange.
    bool hold(std::function<void()>) override
    {
        ++holds;
        return true;
    }
    bool unhold(std::function<void()>) override
    {
        ++unholds;
        return true;
    }
    calls::HoldState isOnHold() const override { return {}; }
    // Changes the flag without an event, whatever kind of mute is asked for. InCallSession reports
    // Muted from its mute().
    void mute(bool) override { muted = true; }
    void unmute(bool) override { muted = false; }
    bool isMuted() const override { return muted; }
    // An empty pointer is the refusal here, the same answer InCallSession gives when a call cannot
    // be transferred.
    std::shared_ptr<calls::ReferSubscriber> refer(const std::string&, const calls::ReferOptions&) override { return {}; }
    bool sendDtmf(const std::string&, calls::DtmfMode) override { return false; }
    // No media, and an INVITE without an offer.
    bool setInboundAudioEnabled(bool) override { return false; }
    bool restartOutboundAudio() override { return false; }
    std::optional<std::string> whyOfferIsUnanswerable() const override { return std::nullopt; }

private:
    calls::Direction dir_;
    std::string callId_;
    sip::NameAddr remote_;
    sip::Message request_;
};

class FakeGateway final : public VoIPSipGateway {
public:
    calls::CallNews agentNews;
    bool started = false; // between connect and dispose
    // Both are set by the test alone. connect() and dispose() touch just `started`, so a started
    // gateway can still be offline or unregistered.
    bool connected = true;
    bool registered = false;
    int reconnects = 0, prefetches = 0;
    std::vector<std::string> dialled;
    // The one configuration behind both ways of fetching it. Each fetch returns a copy, so it can
    // be taken repeatedly; reset it to have both answer none.
    std::optional<nlohmann::ordered_json> turn = nlohmann::ordered_json{
        {"pcConfig", {{"iceServers", {{{"urls", "turn:relay.example:3478"}}}}, {"iceTransportPolicy", "relay"}}}};

    calls::CallNews& news() override { return agentNews; }
    void connect() override { started = true; }
    void dispose() override { started = false; }
    bool isConnected() const override { return connected; }
    bool isRegistered() const override { return registered; }
    // Keeps the number and goes no further: no session is made and nothing is emitted into
    // agentNews, so a test that needs the outgoing call must supply the session itself.
    void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>&, bool, bool, bool) override
    {
        dialled.push_back(number);
    }
    nlohmann::ordered_json getCallOptions(bool, bool, bool) override
    {
        // The server list is empty here, so a relay that shows up in a call's options must have
        // come from somewhere else, such as `turn`.
        return {{"pcConfig", {{"iceServers", nlohmann::ordered_json::array()}}}, {"mediaConstraints", {{"audio", true}}}};
    }
    Task<std::optional<nlohmann::ordered_json>> getTurnConfig() override { co_return turn; }
    void prefetchTurnConfig() override { ++prefetches; }
    Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() override { co_return turn; }
    void reconnect() override { ++reconnects; }
};

class FakeAccount final : public VoIPAccount {
public:
    // A default user is present from the start; reset it to test the engine without an account.
    std::optional<User> user = User{};
    int conflictLogouts = 0;
    std::optional<User> currentUser() override { return user; }
    Task<void> logoutForSipConflict() override
    {
        ++conflictLogouts;
        co_return;
    }
};

class FakeNotifier final : public CallNotifier {
public:
    std::vector<IncomingCallNotification> shown;
    std::vector<std::string> cleared;
    bool fail = false;
    Task<void> showIncomingCall(IncomingCallNotification n) override
    {
        // Thrown inside the coroutine, so the error goes to the task's promise and not straight
        // out of the call. The notification is then not added to `shown`.
        if (fail)
            throw std::runtime_error("no notification service");
        shown.push_back(std::move(n));
        co_return;
    }
    Task<void> clear(std::string id) override
    {
        cleared.push_back(id);
        co_return;
    }
};

class FakeDialer final : public VoIPPowerDialer {
public:
    bool running = false;
    // The arguments in the order they came: a pause followed by a resume reads {true, false}.
    // pause() leaves `running` alone, which the test sets.
    std::vector<bool> pauses;
    std::vector<std::string> removed;
    bool isRunning() const override { return running; }
    void pause(bool p) override { pauses.push_back(p); }
    void onCallRemoved(const ExtendedCall& call, calls::CallState) override { removed.push_back(call.id); }
};

// What the player asked of the output, as "play:<file>[:loop]" and "stop".
class FakeSoundOutput final : public SoundOutput {
public:
    // The log is held by reference and must outlive the output. Several outputs may write into one
    // log, which then shows the order of their sounds.
    explicit FakeSoundOutput(std::vector<std::string>& log) : log_(log) {}
    void play(const std::string& path, bool loop, double) override
    {
        // Cuts the path down to its file name: "sounds/ring.mp3" played in a loop becomes
        // "play:ring.mp3:loop". A path without a slash stays whole, because find_last_of() then
        // returns npos and npos + 1 wraps to 0. The third argument is not logged.
        log_.push_back("play:" + path.substr(path.find_last_of('/') + 1) + (loop ? ":loop" : ""));
    }
    void stop() override { log_.push_back("stop"); }
    void dispose() override {}
    Task<void> finished() override { co_return; }

private:
    std::vector<std::string>& log_;
};

// ---- Caller data, listen-in and engine hooks --------------------------------

// The CRM lookup: answers by number after `delay` on the clock (none:
// empty data); a number in `failing` fails.
class FakeCallerLookup final : public VoIPCallerLookup {
public:
    std::map<std::string, CRMCallData> answers;
    std::set<std::string> failing;
    std::vector<std::string> asked;
    Millis delay{0};
    Task<CRMCallData> getCallerDataFromCRM(std::string number) override
    {
        // Noted before the wait, so a test can see that the question was asked while the answer is
        // still due. `number` is taken by value because the coroutine needs it again after it has
        // been suspended.
        asked.push_back(number);
        // The qualified name is needed: a plain `delay` would find the member. With a zero delay
        // the lookup does not suspend here.
        if (delay.count() > 0)
            co_await tvy::delay(delay);
        // Checked after the wait, so failures arrive as late as answers do, and what the test
        // changes in `failing` or `answers` meanwhile still counts. A number in both fails.
        if (failing.count(number))
            throw std::runtime_error("CRM unavailable");
        auto it = answers.find(number);
        co_return it == answers.end() ? CRMCallData{} : it->second;
    }
};

class FakeNotificationUpdater final : public CallNotificationUpdater {
public:
    std::vector<std::pair<std::string, std::string>> bodies; // (id, body)
    Task<void> updateBody(std::string id, std::string body) override
    {
        bodies.emplace_back(std::move(id), std::move(body));
        co_return;
    }
};

// One subscriber slot, as the outside sources keep them.
template <class... A>
class FakeSource {
public:
    // A later take() replaces the subscriber before it, so use this where one listener at a time
    // is expected.
    std::function<void(A...)> subscriber;
    int unsubscribes = 0;
    std::function<void()> take(std::function<void(A...)> fn)
    {
        subscriber = std::move(fn);
        // The closure points back at this source, which must outlive it. It empties the slot
        // whoever holds it by then and counts each call, so running it twice makes `unsubscribes`
        // 2.
        return [this] {
            ++unsubscribes;
            subscriber = nullptr;
        };
    }
    void fire(A... args)
    {
        // Runs the subscriber before returning. With an empty slot, before take() or after
        // unsubscribing, firing does nothing.
        if (subscriber)
            subscriber(args...);
    }
};

class FakeContactBookEvents final : public VoIPContactBookEvents {
public:
    FakeSource<> loaded;
    std::function<void()> subscribeLoaded(std::function<void()> fn) override { return loaded.take(std::move(fn)); }
};

class FakeRemoteSettings final : public VoIPRemoteSettings {
public:
    FakeSource<> changes;
    int refreshes = 0;
    std::function<void()> subscribeChanges(std::function<void()> fn) override { return changes.take(std::move(fn)); }
    Task<void> refreshTurnCredentials() override
    {
        ++refreshes;
        co_return;
    }
};

class FakeListenInLinks final : public VoIPListenInLinks {
public:
    FakeSource<const ListenInLink&> links;
    std::function<void()> subscribe(std::function<void(const ListenInLink&)> fn) override
    {
        return links.take(std::move(fn));
    }
};

class FakeSipCalls final : public VoIPSipCalls {
public:
    std::vector<std::string> spies;
    std::vector<std::vector<std::string>> switches; // relays avoided, per request
    // The answer to each switch request, whatever session or configuration came with it. Set it
    // before the request is made.
    bool switchResult = false;
    bool isInitialized() const override { return true; }
    void callToSpy(const std::string& spyId) override { spies.push_back(spyId); }
    Task<bool> switchTurnServer(std::shared_ptr<calls::CallSession>, nlohmann::ordered_json,
                                std::vector<std::string> avoid) override
    {
        switches.push_back(std::move(avoid));
        co_return switchResult;
    }
};

class FakePowerDialerControl final : public VoIPPowerDialerControl {
public:
    // Reset it to have loadedState() answer none. The calls below do not change it, so the test
    // moves the dialer from state to state itself.
    std::optional<PowerDialerRunState> loaded = PowerDialerRunState{true, true, true, false, false};
    int starts = 0, callEnds = 0;
    std::vector<bool> statuses; // true: ok
    std::vector<std::optional<std::int64_t>> rows; // the row of each status
    std::optional<PowerDialerRunState> loadedState() const override { return loaded; }
    void startNext() override { ++starts; }
    void callEnded() override { ++callEnds; }
    void sendCallStatus(std::optional<std::int64_t> row, bool ok) override
    {
        // Both lists grow together: rows[i] belongs to statuses[i]. A status sent without a row is
        // kept as nullopt so that the indexes stay in step.
        rows.push_back(row);
        statuses.push_back(ok);
    }
};

// The call-quality monitor as far as relay switches go.
class FakeRelayMonitor final : public VoIPAudioMonitor {
public:
    // The test fires this to ask for a relay switch. It has one slot, whereas FakeAudioMonitor
    // keeps each receiver it is given.
    FakeSource<const TurnSwitchRequest&> requests;
    std::vector<std::string> undone;
    std::vector<std::pair<std::string, bool>> micMuted;
    int disposals = 0;
    void startMonitoring(const std::string&, const std::shared_ptr<calls::CallSession>&) override {}
    void stopMonitoring(const std::string&) override {}
    void setLocalMicMuted(const std::string& callId, bool muted) override { micMuted.emplace_back(callId, muted); }
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string) override { co_return std::nullopt; }
    void undoTurnSwitch(const std::string& callId) override { undone.push_back(callId); }
    std::function<void()> subscribeTurnSwitchRequests(std::function<void(const TurnSwitchRequest&)> fn) override
    {
        return requests.take(std::move(fn));
    }
    void dispose() override { ++disposals; }
};

} // namespace tvy::test

// ---- In-call controls: hold, mute, capture, transfers, DTMF -------------------

#include "services/sip/webrtc_media_handler.h"

#include <gtest/gtest.h>

#include <deque>

namespace tvy::test {

// The WebRTC media of an InCallSession: records the track switches.
class InCallMedia final : public webrtc::MediaSession {
public:
    // Shared between the media and the test, because the media object itself belongs to the
    // handler; the test reads the log without reaching into either.
    struct Log {
        bool receiveEnabled = true;
        bool sendEnabled = true;
        int sendRestarts = 0;     // the sent track switched off and on again
        std::string receiveTrace; // every switch of the received track: "+" on, "-" off
    };
    explicit InCallMedia(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    Task<std::string> createOffer() override { co_return std::string(); }
    Task<std::string> createAnswer(std::string) override { co_return std::string(); }
    Task<void> setRemoteAnswer(std::string) override { co_return; }
    void setHold(bool) override {}
    bool isOnHold() const override { return false; }
    bool isRemoteHold() const override { return false; }
    void setMuted(bool) override {}
    bool isMuted() const override { return false; }
    void setSendTrackEnabled(bool enabled) override
    {
        // Compares with the old value, so this must come before the assignment. Off and then on
        // counts one restart; switching on a track that is already on counts none.
        if (enabled && !log_->sendEnabled)
            ++log_->sendRestarts;
        log_->sendEnabled = enabled;
    }
    bool isSendTrackEnabled() const override { return log_->sendEnabled; }
    void setReceiveTrackEnabled(bool enabled) override
    {
        log_->receiveEnabled = enabled;
        // Written even when the value stays the same: off, off, on leaves "--+". This shows
        // repeated requests that `receiveEnabled` alone would hide.
        log_->receiveTrace += enabled ? '+' : '-';
    }
    bool isReceiveTrackEnabled() const override { return log_->receiveEnabled; }
    void restartCapture() override {}
    void setInputDevice(const std::string&) override {}
    void setOutputDevice(const std::string&) override {}
    bool insertDtmf(const std::string&, std::chrono::milliseconds, std::chrono::milliseconds) override { return false; }
    bool canInsertDtmf() const override { return false; }
    Task<std::vector<webrtc::StatsReport>> getStats() override { co_return std::vector<webrtc::StatsReport>{}; }
    webrtc::IceConnectionState iceConnectionState() const override { return webrtc::IceConnectionState::Connected; }
    void close() override {}
    bool isClosed() const override { return false; }

private:
    std::shared_ptr<Log> log_;
};

// A session whose re-INVITEs are answered when the test says so, with real
// WebRTC-side media, REFER and DTMF recorded. Every hold, unhold and REFER
// also goes into `wire` as "hold:<Call-ID>", "unhold:<Call-ID>", "refer:<Call-ID>".
class InCallSession final : public calls::CallSession, public std::enable_shared_from_this<InCallSession> {
public:
    // `wire` must not be null, as hold, unhold and REFER write through it unchecked. Give the same
    // list to several sessions to check, for example, that one call was held before another was
    // resumed.
    InCallSession(calls::Direction dir, std::string callId, std::string remoteUser,
                  std::shared_ptr<std::vector<std::string>> wire)
        : dir_(dir), callId_(std::move(callId)), wire_(std::move(wire)),
          media_(std::make_unique<InCallMedia>(mediaLog))
    {
        remote_.uri.user = std::move(remoteUser);
        request_.isRequest = true;
        request_.method = "INVITE";
    }

    calls::CallNews* news = nullptr;
    calls::CallState current = calls::CallState::Initiation;
    // May be set directly to start a test in mid-conversation. That sends no event and leaves
    // `current` at Initiation; report(Confirmed) changes both and tells the receivers.
    bool established = false;
    bool ended = false;
    int hangups = 0;
    // Must stay declared above media_: members are initialised in declaration order, and the
    // constructor passes this pointer to the InCallMedia that media_ owns.
    std::shared_ptr<InCallMedia::Log> mediaLog = std::make_shared<InCallMedia::Log>();
    // Hold as the agent keeps it: the local flag changes when a re-INVITE
    // goes out; another one cannot go out before it is answered.
    calls::HoldState hold_;
    // Doubles as the busy mark: it is non-empty from an accepted hold or unhold until
    // answerReinvite() takes it out.
    std::function<void()> inFlight;
    // The far side's re-INVITE is unanswered: no re-INVITE of ours can go out.
    bool farReinvite = false;
    bool muted = false;
    // Counts each call of mute(), also those on a session that was already muted.
    int mutes = 0;
    // Reports "muted" on every mute(), even when it already was.
    bool reportEveryMute = false;
    // REFER
    struct Refer {
        std::string target;
        calls::ReferOptions options;
        // The same object that refer() returned, so what the test does with it reaches the code
        // that asked for the transfer.
        std::shared_ptr<calls::ReferSubscriber> subscriber;
    };
    std::vector<Refer> refers;
    // Set to false to have refer() return an empty pointer and record nothing, as it also does for
    // a call that is not established.
    bool transferable = true;
    // DTMF
    bool telephoneEvent = true;
    // Holds accepted tones; a refused sendDtmf() leaves no entry.
    std::vector<std::pair<std::string, calls::DtmfMode>> dtmf;

    void report(calls::CallState s, int status = 0, calls::Originator who = calls::Originator::Remote)
    {
        current = s;
        if (s == calls::CallState::Confirmed)
            established = true;
        if (s == calls::CallState::Ended || s == calls::CallState::Failed)
            ended = true;
        if (news)
            emit news->callStateChanged(shared_from_this(), calls::CallStateEvent{s, who, {status, ""}, true});
    }
    // A refused re-INVITE takes the local hold flag back (a session that
    // does), instead of keeping what was asked (the SIP agent's).
    bool refusalRollsBack = false;
    // The far side answers the re-INVITE in flight (2xx unless `refuse`).
    void answerReinvite(bool refuse = false)
    {
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // test goes on, already marked as failed. Without this check an empty function would be
        // called below.
        ASSERT_TRUE(bool(inFlight)) << "no re-INVITE in flight";
        // The flag moved when the re-INVITE went out, so flipping it restores the earlier value: a
        // refused hold goes from true back to false. The callback below runs for a refusal too and
        // has to look at isOnHold() to tell the difference.
        if (refuse && refusalRollsBack)
            hold_.local = !hold_.local;
        // Empties inFlight before the callback runs, so that the callback can send the next hold
        // or unhold. Called in place, it would find its own re-INVITE still in flight and be
        // refused.
        auto cb = std::exchange(inFlight, {});
        cb();
    }

    std::string id() const override { return callId_ + "-tag"; }
    calls::Direction direction() const override { return dir_; }
    calls::CallState state() const override { return current; }
    bool isEstablished() const override { return established && !ended; }
    bool isEnded() const override { return ended; }
    std::vector<std::string> requestHeaderValues(std::string_view name) const override
    {
        return request_.headerValues(name);
    }
    std::string callId() const override { return callId_; }
    std::string localTag() const override { return callId_ + "-ours"; }
    std::string remoteTag() const override { return callId_ + "-theirs"; }
    calls::CallParty remoteIdentity() const override { return {remote_.uri.user, remote_.displayName}; }
    void answer(const calls::AnswerOptions&) override {}
    void terminate(int status, const std::string&) override
    {
        if (ended)
            return;
        // Counts calls ended before they were established as well, unlike FakeSession, which lists
        // those apart. An unanswered call reports Failed with the given status, an established one
        // Ended with 0.
        ++hangups;
        report(established ? calls::CallState::Ended : calls::CallState::Failed, established ? 0 : status,
               calls::Originator::Local);
    }
    bool hold(std::function<void()> answered) override
    {
        // A refused request changes nothing and its callback is dropped. For "talk", a first
        // hold() goes out as "hold:talk"; another hold() or an unhold() is then refused until
        // answerReinvite(), after which unhold() goes out as "unhold:talk".
        if (!isEstablished() || hold_.local || inFlight || farReinvite)
            return false;
        hold_.local = true;
        // Without a callback a no-op takes its place, since an empty function would read as no
        // re-INVITE in flight and let the next one out too early.
        inFlight = answered ? std::move(answered) : [] {};
        wire_->push_back("hold:" + callId_);
        return true;
    }
    bool unhold(std::function<void()> answered) override
    {
        // Mirrors hold(), but needs the local flag to be set: resuming a call that we did not hold
        // is refused, even if the far side holds it.
        if (!isEstablished() || !hold_.local || inFlight || farReinvite)
            return false;
        hold_.local = false;
        inFlight = answered ? std::move(answered) : [] {};
        wire_->push_back("unhold:" + callId_);
        return true;
    }
    calls::HoldState isOnHold() const override { return hold_; }
    void mute(bool audio) override
    {
        ++mutes;
        const bool was = muted;
        // Set before the event goes out, so a receiver that answers the report by muting the
        // session again finds it muted and causes no second report. With reportEveryMute each such
        // call does report again.
        muted = true;
        if ((!was || reportEveryMute) && news)
            emit news->callStateChanged(shared_from_this(),
                                       calls::CallStateEvent{calls::CallState::Muted, calls::Originator::Local, {}, audio});
    }
    // Sends no event, unlike mute(); a test that needs the report has to deliver it itself.
    void unmute(bool) override { muted = false; }
    bool isMuted() const override { return muted; }
    std::shared_ptr<calls::ReferSubscriber> refer(const std::string& target, const calls::ReferOptions& options) override
    {
        if (!transferable || !isEstablished())
            return {};
        auto sub = std::make_shared<calls::ReferSubscriber>();
        refers.push_back({target, options, sub});
        wire_->push_back("refer:" + callId_);
        return sub;
    }
    bool sendDtmf(const std::string& tones, calls::DtmfMode mode) override
    {
        // Without telephone events just the Rfc4733 mode is refused, so a caller that tries
        // another mode next gets through, and `dtmf` then holds the second attempt alone.
        if (!isEstablished() || (mode == calls::DtmfMode::Rfc4733 && !telephoneEvent))
            return false;
        dtmf.push_back({tones, mode});
        return true;
    }
    // The media as the SIP user agent's calls drive it.
    bool setInboundAudioEnabled(bool enabled) override { return media_.setInboundAudioEnabled(enabled); }
    bool restartOutboundAudio() override { return media_.restartOutboundAudio(); }
    std::optional<std::string> whyOfferIsUnanswerable() const override { return std::nullopt; }

private:
    calls::Direction dir_;
    std::string callId_;
    std::shared_ptr<std::vector<std::string>> wire_;
    sip::NameAddr remote_;
    sip::Message request_;
    mutable WebRtcMediaHandler media_;
};

// The system microphone: answers whether a mute took, as told.
class InCallHost final : public VoIPHost {
public:
    std::vector<bool> micMutes;
    bool micWorks = true;
    Task<bool> muteMicrophone(bool muted) override
    {
        // Recorded whether or not the microphone obeys. With micWorks false the request is still
        // in the list, and the caller learns of the failure from the result.
        micMutes.push_back(muted);
        co_return micWorks;
    }
};

// The call-quality monitor with scripted outbound packet counts: each read
// takes the next value of `packets` (none once they are used up).
class InCallAudioMonitor final : public VoIPAudioMonitor {
public:
    // Entries may themselves be nullopt, to script a read that fails midway. With {10, nullopt,
    // 12} the reads give 10, none, 12 and then none from there on, while `reads` keeps counting.
    std::deque<std::optional<std::int64_t>> packets;
    int reads = 0;
    std::vector<std::pair<std::string, bool>> micMuted;
    void startMonitoring(const std::string&, const std::shared_ptr<calls::CallSession>&) override {}
    void stopMonitoring(const std::string&) override {}
    void setLocalMicMuted(const std::string& callId, bool muted) override { micMuted.push_back({callId, muted}); }
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string) override
    {
        ++reads;
        std::optional<std::int64_t> v;
        if (!packets.empty()) {
            v = packets.front();
            packets.pop_front();
        }
        co_return v;
    }
    void undoTurnSwitch(const std::string&) override {}
    std::function<void()> subscribeTurnSwitchRequests(std::function<void(const TurnSwitchRequest&)>) override
    {
        // A callable that does nothing, not an empty function, because calling an empty
        // std::function throws std::bad_function_call.
        return [] {};
    }
    void dispose() override {}
};

// ---- Auto answer and the call-quality monitor ---------------------------

// The engine's port onto the call-quality monitor, recording what it is asked.
class FakeAudioMonitor final : public VoIPAudioMonitor {
public:
    std::vector<std::string> started, stopped;
    std::vector<std::pair<std::string, bool>> micMuted;
    std::vector<std::string> undone;
    // Returned by each read until the test changes it; InCallAudioMonitor takes a fresh value per
    // read instead.
    std::optional<std::int64_t> packetsSent;
    int disposes = 0;
    // Receivers stay here for good: the unsubscribe function handed out does nothing, so request()
    // still reaches a receiver that has unsubscribed.
    std::vector<std::function<void(const TurnSwitchRequest&)>> receivers;

    void startMonitoring(const std::string& callId, const std::shared_ptr<calls::CallSession>&) override
    {
        started.push_back(callId);
    }
    void stopMonitoring(const std::string& callId) override { stopped.push_back(callId); }
    void setLocalMicMuted(const std::string& callId, bool muted) override { micMuted.emplace_back(callId, muted); }
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string) override { co_return packetsSent; }
    void undoTurnSwitch(const std::string& callId) override { undone.push_back(callId); }
    std::function<void()> subscribeTurnSwitchRequests(std::function<void(const TurnSwitchRequest&)> r) override
    {
        receivers.push_back(std::move(r));
        return [] {};
    }
    void dispose() override { ++disposes; }
    void request(const TurnSwitchRequest& r)
    {
        // Calls the receivers in the order they subscribed. None may subscribe from inside its
        // call, since growing the vector can invalidate the loop's iterators.
        for (auto& f : receivers)
            f(r);
    }
};

} // namespace tvy::test
