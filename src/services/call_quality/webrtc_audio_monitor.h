#pragma once

// Watches the audio of every established call. Each check interval it reads
// the call's WebRTC statistics and from them
//   - grades the sound of the call and publishes its AudioStats,
//   - publishes a snapshot of the selected ICE candidate pair,
//   - detects a silent microphone, one-way audio, high inbound loss and high
//     loss of our audio at the far side, each reported to the error-reporting
//     service at most once per monitored call,
//   - feeds the call's interval loss and jitter to the network-quality grade,
//   - asks for another TURN relay when the call stays bad on a relay.
//
// Everything runs on the main thread.

#include "base/broadcast.h"
#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/async/task.h"
#include "services/audio/audio_stats.h"
#include "services/call_quality/call_stats_source.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class CallQualityFault;

struct WebRTCAudioMonitorSettings {
    // Period of the statistics poll of each call.
    Millis checkInterval{5000};
    // Polls in a row without received audio (or with a silent microphone)
    // before the fault is reported.
    int noAudioThreshold = 3;
    // Received bytes per poll below which a poll counts as "no audio".
    std::int64_t bytesThreshold = 100;
    // Received plus lost packets before inbound loss is graded or reported.
    std::int64_t minPacketsForLoss = 100;
    double packetLossThresholdPercent = 5.0;
    // Local audio level at or below which the microphone counts as silent.
    double silentMicLevel = 0.01;
    // Loss of our audio reported by the far side, in percent.
    double outboundLossThresholdPercent = 5.0;
    // A poll is bad for the relay switch from this jitter (s) or round trip (s).
    double badJitterSeconds = 0.03;
    double badRoundTripSeconds = 0.4;
};

// A request to move a call to another TURN relay, excluding those given up.
struct RelaySwitchRequest {
    std::string callId;
    std::set<std::string> relaysToExclude;
    bool operator==(const RelaySwitchRequest&) const = default;
};

// What the monitor reports to outside it; the defaults are the process-wide
// network-quality monitor, internet checker and error reporter.
struct WebRTCAudioMonitorHooks {
    std::function<void(double jitterSeconds, double lossPercent)> recordCallQuality;
    std::function<void()> clearCallQuality;
    // Names of the current network links ("wifi", "vpn", ...; "none" for none).
    std::function<std::vector<std::string>()> connectivity;
    // A fault with its hint map; the stack is taken where it is reported.
    std::function<void(const CallQualityFault& fault, const std::string& stack, const nlohmann::ordered_json& hint)>
        report;

    static WebRTCAudioMonitorHooks production();
};

class WebRTCAudioMonitor {
public:
    explicit WebRTCAudioMonitor(WebRTCAudioMonitorSettings settings = {},
                                WebRTCAudioMonitorHooks hooks = WebRTCAudioMonitorHooks::production());
    ~WebRTCAudioMonitor();
    WebRTCAudioMonitor(const WebRTCAudioMonitor&) = delete;
    WebRTCAudioMonitor& operator=(const WebRTCAudioMonitor&) = delete;

    // Starts (again) watching a call; its first poll runs one check interval later.
    void startMonitoring(std::unique_ptr<CallStatsSource> source, const std::string& callId);
    void stopMonitoring(const std::string& callId);
    void stopAllMonitoring();
    // Stops everything and closes the streams; the process-wide monitor is
    // made anew on the next getWebRTCAudioMonitor().
    void dispose();
    bool isDisposed() const { return disposed_; }

    // A muted microphone is never reported as silent.
    void setLocalMicMuted(const std::string& callId, bool muted);
    // Reads the call's statistics now: packets sent on its outbound audio;
    // none when unknown, not monitored or on failure (never fails).
    Task<std::optional<std::int64_t>> outboundPacketsSent(std::string callId);
    // A relay switch the engine could not apply does not count.
    void undoTurnSwitch(const std::string& callId);

    Broadcast<AudioStats>& statsStream() { return stats_; }
    Broadcast<IcePairStats>& icePairStream() { return icePairs_; }
    Broadcast<RelaySwitchRequest>& turnSwitchRequestStream() { return turnSwitchRequests_; }

    const WebRTCAudioMonitorSettings& settings() const { return settings_; }
    bool isMonitoring(const std::string& callId) const { return calls_.count(callId) != 0; }
    std::size_t monitoredCount() const { return calls_.size(); }
    // Seconds of polls before a fault is reported (15 with the defaults).
    double checkDurationSeconds() const;

    // The local and outbound values of one statistics read.
    struct LocalOutbound;

private:
    struct CallMonitorState;

    Task<void> checkAudioStats(std::string callId);
    void logIceStateChange(CallMonitorState& s);
    bool checkLocalMicHealth(CallMonitorState& s, const LocalOutbound& out);
    void checkOutboundAudioQuality(CallMonitorState& s, const LocalOutbound& out);
    void checkCandidatePairStats(CallMonitorState& s, const std::vector<webrtc::StatsReport>& reports);
    void requestTurnSwitchIfNeeded(CallMonitorState& s, bool bad);
    std::string formatConnectivity() const;
    void report(const CallQualityFault& fault, nlohmann::ordered_json hint);
    nlohmann::ordered_json checkDurationJson() const;

    WebRTCAudioMonitorSettings settings_;
    WebRTCAudioMonitorHooks hooks_;
    std::map<std::string, std::shared_ptr<CallMonitorState>> calls_;
    Broadcast<AudioStats> stats_;
    Broadcast<IcePairStats> icePairs_;
    Broadcast<RelaySwitchRequest> turnSwitchRequests_;
    bool disposed_ = false;
    // Polls still running end with the monitor.
    Lifetime lifetime_; // the last member
};

// The process-wide monitor, made on first use.
std::shared_ptr<WebRTCAudioMonitor> getWebRTCAudioMonitor();

} // namespace tvy
