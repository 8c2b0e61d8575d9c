#pragma once

// Fakes of what the call engine drives: SIP sessions, the SIP gateway, the
// account, settings, notifications, the power dialer and the sound output.

#include "bloc/voip/voip_bloc.h"
#include "services/audio/general_player.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

class FakeSession final : public sip::Session {
public:
    FakeSession(sip::Direction dir, std::string callId, std::string remoteUser) : dir_(dir), callId_(std::move(callId))
    {
        remote_.uri.user = std::move(remoteUser);
        request_.isRequest = true;
        request_.method = "INVITE";
    }

    // Reports state changes to this listener, as the agent would.
    sip::Listener* listener = nullptr;
    sip::CallState current = sip::CallState::Initiation;
    bool established = false;
    bool ended = false;
    std::vector<int> terminated;
    std::vector<sip::CallOptions> answers;
    int holds = 0, unholds = 0, hangups = 0;
    bool muted = false;

    void header(const std::string& name, const std::string& value) { request_.addHeader(name, value); }
    void report(sip::CallState s, int status = 0, sip::Originator who = sip::Originator::Remote)
    {
        current = s;
        if (s == sip::CallState::Confirmed)
            established = true;
        if (s == sip::CallState::Ended || s == sip::CallState::Failed)
            ended = true;
        if (listener)
            listener->callStateChanged(shared_from_this(), sip::CallStateEvent{s, who, {status, ""}, true});
    }

    std::string id() const override { return callId_ + "-tag"; }
    sip::Direction direction() const override { return dir_; }
    sip::CallState state() const override { return current; }
    bool isEstablished() const override { return established && !ended; }
    bool isEnded() const override { return ended; }
    const sip::Message& initialRequest() const override { return request_; }
    std::string callId() const override { return callId_; }
    std::string localTag() const override { return "tag"; }
    std::string remoteTag() const override { return "rtag"; }
    sip::NameAddr localIdentity() const override { return {}; }
    sip::NameAddr remoteIdentity() const override { return remote_; }
    void answer(const sip::CallOptions& options) override { answers.push_back(options); }
    void terminate(int status, const std::string&) override
    {
        if (ended)
            return;
        if (established) {
            ++hangups;
            report(sip::CallState::Ended, 0, sip::Originator::Local);
        } else {
            terminated.push_back(status);
            report(sip::CallState::Failed, status, sip::Originator::Local);
        }
    }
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
    sip::HoldState isOnHold() const override { return {}; }
    void mute(bool) override { muted = true; }
    void unmute(bool) override { muted = false; }
    bool isMuted() const override { return muted; }
    std::shared_ptr<sip::ReferSubscriber> refer(const std::string&, const sip::ReferOptions&) override { return {}; }
    bool sendInfo(const std::string&, const std::string&, const std::vector<std::string>&) override { return false; }
    bool sendDtmf(const std::string&, sip::DtmfMode) override { return false; }
    bool sendUpdate() override { return false; }
    sip::MediaHandler* media() const override { return nullptr; }
    std::shared_ptr<sip::Session> replacedSession() const override { return {}; }

private:
    sip::Direction dir_;
    std::string callId_;
    sip::NameAddr remote_;
    sip::Message request_;
};

class FakeGateway final : public VoIPSipGateway {
public:
    sip::Listener* listener = nullptr;
    bool connected = true;
    bool registered = false;
    int reconnects = 0, prefetches = 0;
    std::vector<std::string> dialled;
    std::optional<nlohmann::ordered_json> turn = nlohmann::ordered_json{
        {"pcConfig", {{"iceServers", {{{"urls", "turn:relay.example:3478"}}}}, {"iceTransportPolicy", "relay"}}}};

    void connect(sip::Listener* l) override { listener = l; }
    void dispose(sip::Listener*) override { listener = nullptr; }
    bool isConnected() const override { return connected; }
    bool isRegistered() const override { return registered; }
    void callTo(const std::string& number, const std::optional<nlohmann::ordered_json>&, bool, bool, bool) override
    {
        dialled.push_back(number);
    }
    nlohmann::ordered_json getCallOptions(bool, bool, bool) override
    {
        return {{"pcConfig", {{"iceServers", nlohmann::ordered_json::array()}}}, {"mediaConstraints", {{"audio", true}}}};
    }
    Task<std::optional<nlohmann::ordered_json>> getTurnConfig() override { co_return turn; }
    void prefetchTurnConfig() override { ++prefetches; }
    Task<std::optional<nlohmann::ordered_json>> consumePrefetchedOrFetchTurnConfig() override { co_return turn; }
    void reconnect(sip::Listener*) override { ++reconnects; }
};

class FakeAccount final : public VoIPAccount {
public:
    std::optional<User> user = User{};
    int conflictLogouts = 0;
    std::optional<User> currentUser() override { return user; }
    Task<void> logoutForSipConflict() override
    {
        ++conflictLogouts;
        co_return;
    }
};

class FakeSettings final : public VoIPSettingsSource {
public:
    Settings value = Settings::defaultState();
    Settings settings() override { return value; }
};

class FakeNotifier final : public CallNotifier {
public:
    std::vector<IncomingCallNotification> shown;
    std::vector<std::string> cleared;
    bool fail = false;
    Task<void> showIncomingCall(IncomingCallNotification n) override
    {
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
    std::vector<bool> pauses;
    std::vector<std::string> removed;
    bool isRunning() const override { return running; }
    void pause(bool p) override { pauses.push_back(p); }
    void onCallRemoved(const ExtendedCall& call, sip::CallState) override { removed.push_back(call.id); }
};

// What the player asked of the output, as "play:<file>[:loop]" and "stop".
class FakeSoundOutput final : public SoundOutput {
public:
    explicit FakeSoundOutput(std::vector<std::string>& log) : log_(log) {}
    void play(const std::string& path, bool loop, double) override
    {
        log_.push_back("play:" + path.substr(path.find_last_of('/') + 1) + (loop ? ":loop" : ""));
    }
    void stop() override { log_.push_back("stop"); }
    void dispose() override {}
    Task<void> finished() override { co_return; }

private:
    std::vector<std::string>& log_;
};

// ---- Auto answer and the call-quality monitor ---------------------------

// The engine's port onto the call-quality monitor, recording what it is asked.
class FakeAudioMonitor final : public VoIPAudioMonitor {
public:
    std::vector<std::string> started, stopped;
    std::vector<std::pair<std::string, bool>> micMuted;
    std::vector<std::string> undone;
    std::optional<std::int64_t> packetsSent;
    int disposes = 0;
    std::vector<std::function<void(const TurnSwitchRequest&)>> receivers;

    void startMonitoring(const std::string& callId, const std::shared_ptr<sip::Session>&) override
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
        for (auto& f : receivers)
            f(r);
    }
};

} // namespace tvy::test
