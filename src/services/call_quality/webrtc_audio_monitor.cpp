/*
 * Polls the statistics of each monitored call on a timer and turns them into a sound-quality
 * grade, logs, fault reports and requests to leave a bad TURN relay. A poll checks the outbound
 * side first, then the inbound side, then the selected ICE pair, and last asks the switch policy,
 * which needs the relay that the pair check has just found. What one poll leaves for the next is
 * kept in one state object per call, because the statistics are running totals and the checks
 * compare them between polls. Publishing a result can end the monitor, so the poll looks at its
 * lifetime before it goes on.
 */
#include "services/call_quality/webrtc_audio_monitor.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/app_network_quality_monitor.h"
#include "base/app_logs.h"
#include "base/error_reporter.h"
#include "services/call_quality/call_quality_faults.h"
#include "services/turn/turn_types.h"

#include <execinfo.h>

#include <cmath>
#include <cstdlib>

namespace tvy {

namespace {

// A value of a report as the logs write it ("none" when absent).
std::string valueText(const nlohmann::json& m, const char* key)
{
    if (!m.is_object())
        return "none";
    auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return "none";
    // Strings are returned as they are, because dump() would put them in quotes.
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_float())
        return realText(it->get<double>());
    return it->dump();
}

bool isAudio(const webrtc::StatsReport& r)
{
    // An empty optional is unequal to a filled one, so a report without a kind is not taken for
    // audio.
    return statsText(r.values, "kind") == std::optional<std::string>("audio");
}

// The last report of a type (of kind audio when asked).
const webrtc::StatsReport* lastOf(const std::vector<webrtc::StatsReport>& reports, const char* type, bool audio)
{
    // There is no early exit, so a later match replaces an earlier one. The result points into
    // `reports` and is valid only while that vector lives unchanged.
    const webrtc::StatsReport* found = nullptr;
    for (const auto& r : reports)
        if (r.type == type && (!audio || isAudio(r)))
            found = &r;
    return found;
}

std::string currentStackTrace()
{
    void* frames[48];
    const int n = ::backtrace(frames, 48);
    // Returns null when it cannot allocate; the loop then writes "?" for each frame.
    char** symbols = ::backtrace_symbols(frames, n);
    std::string out;
    // Starting at 1 makes "#0" the caller of this function and leaves room for at most 47 entries.
    for (int i = 1; i < n; ++i) { // without this function itself
        out += "#" + std::to_string(i - 1) + " " + (symbols ? symbols[i] : "?") + "\n";
    }
    // The strings share one allocation with the array, so a single free releases them all; freeing
    // null does nothing.
    std::free(symbols);
    return out;
}

// getWebRTCAudioMonitor() looks here first; the strong pointer below is what keeps the monitor
// alive between calls to it.
std::weak_ptr<WebRTCAudioMonitor> g_instance;
// The process-wide monitor lives until it is disposed.
std::shared_ptr<WebRTCAudioMonitor> g_owned;

} // namespace

// What one poll says about our own sending. Absent differs from zero: without a localAudioLevel
// the microphone check draws no conclusion, while a level of 0.0 is compared with the silence
// limit.
struct WebRTCAudioMonitor::LocalOutbound {
    std::optional<double> localAudioLevel;
    std::optional<std::int64_t> outboundPacketsSent;
    std::optional<std::int64_t> nackCount;
    std::optional<double> remoteFractionLost;
    std::optional<double> remoteJitter;
    std::optional<double> roundTripTime;
};

// The memory of one monitored call between polls. It is shared so that a poll suspended in a read
// can finish after the call was removed. Monitoring the same call again makes a new state, which
// starts the counters and the once-only report flags afresh.
struct WebRTCAudioMonitor::CallMonitorState {
    std::unique_ptr<CallStatsSource> source;
    std::string callId;
    Timer timer;
    // Set while a poll runs. A tick that finds it set does nothing, so a slow read cannot overlap
    // the next one and mix up the differences.
    bool isChecking = false;
    // Polls without audio in a row; one poll with audio sets it back to 0.
    int noAudioCount = 0;
    std::int64_t lastBytesReceived = 0;
    // A poll with inbound statistics has been made.
    bool hasInboundBaseline = false;
    // Totals at the last poll that had inbound statistics, from which the loss of one interval is
    // worked out.
    std::int64_t lastPacketsReceived = 0;
    std::int64_t lastPacketsLost = 0;
    bool oneWayAudioReported = false;
    bool highPacketLossReported = false;
    std::optional<std::string> selectedCandidatePairId;
    // Kept apart from lastMicPacketsSent because the pair check is skipped on a poll without
    // inbound statistics, while the microphone check still runs. One shared mark would lose the
    // packets of such a poll.
    std::int64_t lastPairPacketsSent = 0;
    bool pairFallbackLogged = false;
    std::int64_t lastMicPacketsSent = 0;
    int silentMicCount = 0;
    bool silentMicReported = false;
    bool isLocalMicMuted = false;
    std::int64_t lastNackCount = 0;
    bool outboundLossReported = false;
    TurnSwitchPolicy turnSwitchPolicy;
    // Set only while the selected pair's local candidate is a relay with a known URL; without it
    // no switch is requested.
    std::optional<std::string> relayUrl;
    // Grows by one relay with each switch request and is sent whole, so a later request also names
    // the relays left before.
    std::set<std::string> excludedRelays;
    std::optional<webrtc::IceConnectionState> lastIceConnectionState;
};

namespace {

// Declared ahead because outboundPacketsSent() uses it before its definition.
WebRTCAudioMonitor::LocalOutbound extractLocalOutboundStats(const std::vector<webrtc::StatsReport>& reports);

} // namespace

// Ties the hooks to the app-wide services. The monitor tests each hook before it calls it, so one
// left empty switches off just that output.
WebRTCAudioMonitorHooks WebRTCAudioMonitorHooks::production()
{
    WebRTCAudioMonitorHooks h;
    h.recordCallQuality = [](double jitter, double loss) { appNetworkQualityMonitor->recordCallQuality(jitter, loss); };
    h.clearCallQuality = [] { appNetworkQualityMonitor->clearCallQuality(); };
    h.connectivity = [] {
        std::vector<std::string> names;
        for (auto r : AppInternetConnectionChecker::instance().currentConnectivityResults())
            names.emplace_back(connectivityResultName(r));
        return names;
    };
    h.report = [](const CallQualityFault& fault, const std::string& stack, const nlohmann::ordered_json& hint) {
        errorReporter().captureWithHint(fault.typeName(), fault.what(), stack, hint.dump());
    };
    return h;
}

WebRTCAudioMonitor::WebRTCAudioMonitor(WebRTCAudioMonitorSettings settings, WebRTCAudioMonitorHooks hooks)
    : settings_(settings), hooks_(std::move(hooks))
{
}

WebRTCAudioMonitor::~WebRTCAudioMonitor()
{
    // Ended before the rest, so that a coroutine bound to this lifetime does not carry on in a
    // destroyed monitor.
    lifetime_.end();
    // A suspended poll can keep a state, and so its timer, alive beyond the map. The timer's
    // callback holds `this`, so it has to be stopped explicitly.
    for (auto& [id, s] : calls_)
        s->timer.stop();
}

double WebRTCAudioMonitor::checkDurationSeconds() const
{
    // The time a run of silent checks takes before it is reported. With an interval of 2500 ms and
    // a threshold of 3 this is 7500 / 1000.0 = 7.5 seconds; dividing by a real number keeps the
    // fraction.
    return double(settings_.checkInterval.count() * settings_.noAudioThreshold) / 1000.0;
}

nlohmann::ordered_json WebRTCAudioMonitor::checkDurationJson() const
{
    const double seconds = checkDurationSeconds();
    // Whole seconds become a JSON integer, so 6.0 is written as 6, while 7.5 stays a real number.
    if (seconds == std::floor(seconds))
        return static_cast<std::int64_t>(seconds);
    return seconds;
}

std::string WebRTCAudioMonitor::formatConnectivity() const
{
    if (!hooks_.connectivity)
        return {};
    std::string out;
    for (const auto& name : hooks_.connectivity()) {
        // "none" adds nothing to the summary: the names "wifi", "none" and "vpn" give "wifi+vpn",
        // and "none" alone gives an empty text.
        if (name == "none")
            continue;
        if (!out.empty())
            out += "+";
        out += name;
    }
    return out;
}

void WebRTCAudioMonitor::startMonitoring(std::unique_ptr<CallStatsSource> source, const std::string& callId)
{
    log.d(this, "startMonitoring: callId=" + callId);
    if (disposed_) {
        log.w(this, "startMonitoring: the monitor was disposed, callId=" + callId);
        return;
    }
    // The earlier monitoring of this call ends before the new source is looked at, so a null
    // source leaves the call unmonitored rather than on its old source.
    if (calls_.count(callId))
        stopMonitoring(callId);
    if (!source) {
        log.w(this, "startMonitoring: no statistics for callId=" + callId);
        return;
    }
    auto state = std::make_shared<CallMonitorState>();
    state->source = std::move(source);
    state->callId = callId;
    // The callback takes the id and not the state: a shared pointer to the state inside its own
    // timer would be a cycle that keeps both alive. Each tick looks the call up again and finds
    // nothing once it was removed.
    state->timer.startPeriodic(settings_.checkInterval, [this, callId] { detach(checkAudioStats(callId)); });
    calls_[callId] = std::move(state);
}

void WebRTCAudioMonitor::stopMonitoring(const std::string& callId)
{
    if (auto it = calls_.find(callId); it != calls_.end()) {
        log.d(this, "stopMonitoring: callId=" + callId);
        // Stopped explicitly because a poll in progress may hold the state, and with it the timer,
        // after the erase.
        it->second->timer.stop();
        calls_.erase(it);
    }
    // The recorded quality is not kept per call, so it is cleared only when no call is left. This
    // also happens when the id was unknown and the map is already empty.
    if (calls_.empty() && hooks_.clearCallQuality)
        hooks_.clearCallQuality();
}

void WebRTCAudioMonitor::stopAllMonitoring()
{
    log.d(this, "stopAllMonitoring: stopping " + std::to_string(calls_.size()) + " monitors");
    for (auto& [id, s] : calls_)
        s->timer.stop();
    calls_.clear();
    if (hooks_.clearCallQuality)
        hooks_.clearCallQuality();
}

void WebRTCAudioMonitor::dispose()
{
    if (disposed_)
        return;
    // Stopping the calls comes before the streams close, and `disposed_` then makes
    // startMonitoring() refuse new ones. A second dispose() returns at the check above.
    stopAllMonitoring();
    disposed_ = true;
    stats_.close();
    icePairs_.close();
    turnSwitchRequests_.close();
    // Only the process-wide monitor clears the globals; one made separately leaves them alone.
    // Dropping the strong pointer may destroy this very object, so it comes last and no member is
    // used after it.
    if (g_owned.get() == this) {
        // Callers may still hold it; it goes once the last of them lets go.
        g_owned.reset();
        g_instance.reset();
    }
}

void WebRTCAudioMonitor::setLocalMicMuted(const std::string& callId, bool muted)
{
    // An unknown call is ignored, and nothing is remembered for it: monitoring that starts later
    // begins as unmuted.
    if (auto it = calls_.find(callId); it != calls_.end())
        it->second->isLocalMicMuted = muted;
}

void WebRTCAudioMonitor::undoTurnSwitch(const std::string& callId)
{
    // Only the policy is taken back; the relay stays in the call's excluded set.
    if (auto it = calls_.find(callId); it != calls_.end())
        it->second->turnSwitchPolicy.undoLastSwitch();
}

// Takes the id by value because the coroutine outlives the call expression and still uses the id
// after it was suspended.
Task<std::optional<std::int64_t>> WebRTCAudioMonitor::outboundPacketsSent(std::string callId)
{
    co_await bindTo(lifetime_);
    auto it = calls_.find(callId);
    if (it == calls_.end())
        co_return std::nullopt;
    // This copy keeps the source alive during the read even if the call is stopped meanwhile.
    auto state = it->second;
    try {
        auto reports = co_await state->source->getStats();
        co_return extractLocalOutboundStats(reports).outboundPacketsSent;
    } catch (const Cancelled&) {
        // Cancellation goes on to the caller, while other failures are logged and answered like an
        // unknown call, with no value.
        throw;
    } catch (...) {
        log.e(this, "outboundPacketsSent: call " + callId, std::current_exception());
        co_return std::nullopt;
    }
}

void WebRTCAudioMonitor::report(const CallQualityFault& fault, nlohmann::ordered_json hint)
{
    if (hooks_.report)
        hooks_.report(fault, currentStackTrace(), hint);
}

namespace {

WebRTCAudioMonitor::LocalOutbound extractLocalOutboundStats(const std::vector<webrtc::StatsReport>& reports)
{
    WebRTCAudioMonitor::LocalOutbound out;
    if (const auto* source = lastOf(reports, "media-source", true))
        out.localAudioLevel = statsReal(source->values, "audioLevel");
    if (const auto* outbound = lastOf(reports, "outbound-rtp", true)) {
        out.outboundPacketsSent = statsInteger(outbound->values, "packetsSent");
        out.nackCount = statsInteger(outbound->values, "nackCount");
    }
    // These are the other side's findings about the audio we send, which is why they are grouped
    // with our outbound values.
    if (const auto* remote = lastOf(reports, "remote-inbound-rtp", true)) {
        out.remoteFractionLost = statsReal(remote->values, "fractionLost");
        out.remoteJitter = statsReal(remote->values, "jitter");
        out.roundTripTime = statsReal(remote->values, "roundTripTime");
    }
    return out;
}

std::optional<AudioStats> extractAudioInboundStats(const std::vector<webrtc::StatsReport>& reports)
{
    // No result means that there is no inbound audio report at all, which the poll treats
    // differently from a report with zero bytes.
    const auto* inbound = lastOf(reports, "inbound-rtp", true);
    if (!inbound)
        return std::nullopt;
    AudioStats stats = AudioStats::fromMap(inbound->values);
    if (const auto* source = lastOf(reports, "media-source", true)) {
        auto erl = statsReal(source->values, "echoReturnLoss");
        auto erle = statsReal(source->values, "echoReturnLossEnhancement");
        // One value is enough to replace both, so the missing one is cleared too; with neither
        // present, what fromMap() produced stays.
        if (erl || erle) {
            stats.echoReturnLoss = erl;
            stats.echoReturnLossEnhancement = erle;
        }
    }
    return stats;
}

} // namespace

void WebRTCAudioMonitor::logIceStateChange(CallMonitorState& s)
{
    const auto now = s.source->iceConnectionState();
    // Missing media compares as a state of its own, so losing it is logged once as a change to
    // "none" and not again on every poll.
    if (now == s.lastIceConnectionState)
        return;
    log.w(this, "_checkAudioStats: ICE state for " + s.callId + ": " +
                    (s.lastIceConnectionState ? webrtc::toString(*s.lastIceConnectionState) : "none") + " → " +
                    (now ? webrtc::toString(*now) : "none"));
    s.lastIceConnectionState = now;
}

// Counts polls in a row in which packets leave but the microphone level is at or below the limit.
// The result is true for as long as the count stays at the threshold or above, not just on the
// poll that reports it.
bool WebRTCAudioMonitor::checkLocalMicHealth(CallMonitorState& s, const LocalOutbound& out)
{
    const std::int64_t sent = out.outboundPacketsSent.value_or(0);
    const std::int64_t delta = sent - s.lastMicPacketsSent;
    // Moved before the early returns, so the first check after unmuting compares with the previous
    // poll and not with the time before the mute.
    s.lastMicPacketsSent = sent;
    if (s.isLocalMicMuted) {
        // Silence is expected while muted, so a run of silent polls has to start again from 0
        // afterwards.
        s.silentMicCount = 0;
        return false;
    }
    // No level tells neither silence nor sound, so the count stays where it was.
    if (!out.localAudioLevel)
        return false;
    const double level = *out.localAudioLevel;
    const int threshold = settings_.noAudioThreshold;
    // Silence counts only if packets went out. With a threshold of 3 the third such poll in a row
    // reports; a poll with no new packets or a higher level sets the count back to 0.
    if (delta >= 1 && level <= settings_.silentMicLevel) {
        ++s.silentMicCount;
        log.w(this, "_checkLocalMicHealth: Possible silent microphone! callId=" + s.callId +
                        " localAudioLevel=" + realText(level) + " outboundPacketsSentDelta=" + std::to_string(delta) +
                        " count=" + std::to_string(s.silentMicCount) + "/" + std::to_string(threshold));
        if (s.silentMicCount >= threshold && !s.silentMicReported) {
            s.silentMicReported = true;
            log.w(this, "_checkLocalMicHealth: Reporting silent microphone issue for call " + s.callId);
            nlohmann::ordered_json hint{{"localAudioLevel", level},
                                        {"outboundPacketsSentDelta", delta},
                                        {"checkDuration", checkDurationJson()}};
            report(SilentMicrophoneException(s.callId, delta, level, s.silentMicCount), std::move(hint));
        }
    } else if (s.silentMicCount > 0) {
        log.d(this, "_checkLocalMicHealth: Local mic signal resumed for call " + s.callId + ", resetting counter");
        s.silentMicCount = 0;
    }
    return s.silentMicCount >= threshold;
}

void WebRTCAudioMonitor::checkOutboundAudioQuality(CallMonitorState& s, const LocalOutbound& out)
{
    // The NACK mark stays put when the remote side has reported nothing, so the next difference
    // covers the skipped polls as well.
    if (!out.remoteFractionLost)
        return;
    const std::int64_t nacks = out.nackCount.value_or(0);
    const std::int64_t nackDelta = nacks - s.lastNackCount;
    s.lastNackCount = nacks;
    // The report gives a fraction: 0.05 becomes 5.0 percent, the unit of the threshold.
    const double percent = *out.remoteFractionLost * 100.0;
    log.d(this, "_checkOutboundAudioQuality: callId=" + s.callId + " fractionLostPercent=" + oneDecimal(percent) +
                    "% remoteJitter=" + realText(out.remoteJitter) + " roundTripTime=" + realText(out.roundTripTime) +
                    " nackCountDelta=" + std::to_string(nackDelta));
    if (percent >= settings_.outboundLossThresholdPercent && !s.outboundLossReported) {
        s.outboundLossReported = true;
        log.w(this, "_checkOutboundAudioQuality: High outbound packet loss for call " + s.callId +
                        ", fractionLostPercent=" + oneDecimal(percent) + "%");
        nlohmann::ordered_json hint{{"fractionLostPercent", percent},
                                    {"remoteJitter", out.remoteJitter ? nlohmann::ordered_json(*out.remoteJitter)
                                                                      : nlohmann::ordered_json(nullptr)},
                                    {"roundTripTime", out.roundTripTime ? nlohmann::ordered_json(*out.roundTripTime)
                                                                        : nlohmann::ordered_json(nullptr)},
                                    {"nackCountDelta", nackDelta}};
        // The fault holds a plain number for the remote jitter, so an absent value becomes 0.0
        // there; the hint keeps the difference by sending null.
        report(HighOutboundPacketLossException(s.callId, percent, out.remoteJitter.value_or(0.0), out.roundTripTime,
                                               nackDelta),
               std::move(hint));
    }
}

Task<void> WebRTCAudioMonitor::checkAudioStats(std::string callId)
{
    // Binds the poll to the monitor's lifetime before it touches any member, since it runs
    // detached from its timer tick.
    co_await bindTo(lifetime_);
    auto found = calls_.find(callId);
    if (found == calls_.end() || found->second->isChecking)
        co_return;
    // The state stays with this poll even when the call is stopped meanwhile.
    std::shared_ptr<CallMonitorState> state = found->second;
    CallMonitorState& s = *state;
    s.isChecking = true;
    // Listeners of the results may drop the monitor while they run: looked
    // at after each of them (a resume is checked by the binding).
    const LifetimeRef life = lifetime_.ref();
    try {
        auto reports = co_await s.source->getStats();
        logIceStateChange(s);

        const LocalOutbound out = extractLocalOutboundStats(reports);
        // The outbound checks come before the search for inbound statistics, so a silent
        // microphone or outbound loss is found even in a call that has none.
        const bool micSilent = checkLocalMicHealth(s, out);
        checkOutboundAudioQuality(s, out);

        const auto inbound = extractAudioInboundStats(reports);
        if (!inbound) {
            log.w(this, "_checkAudioStats: No inbound audio stats found for call " + callId);
            // The flag must be cleared on this way out too, or the next ticks would all return at
            // once. The inbound marks stay as they were.
            s.isChecking = false;
            co_return;
        }

        const std::int64_t bytes = inbound->bytesReceived;
        const std::int64_t packets = inbound->packetsReceived;
        const std::int64_t lost = inbound->packetsLost;
        const double jitter = inbound->jitter;
        // The statistics give a running total, so the bytes of one interval are the difference to
        // the last poll: 48000 after 40000 makes 8000.
        const std::int64_t bytesDiff = bytes - s.lastBytesReceived;
        // The first poll has nothing to compare with. After it, a call that
        // never received a byte counts as silent too.
        const bool noAudio = s.hasInboundBaseline && bytesDiff < settings_.bytesThreshold;
        const std::int64_t total = packets + lost;
        // Loss over the whole call so far: 950 received and 50 lost make 50 * 100 / 1000 = 5
        // percent. The test for zero avoids a division by zero before the first packet.
        const double cumulativeLoss = total > 0 ? double(lost) * 100.0 / double(total) : 0.0;
        // In a small total a single packet weighs too much: one lost out of ten would already be
        // 10 percent.
        const bool inboundLossCounts = total >= settings_.minPacketsForLoss;
        const std::optional<double> remotePercent =
            out.remoteFractionLost ? std::optional<double>(*out.remoteFractionLost * 100.0) : std::nullopt;

        // The first matching condition wins, so the order ranks the problems: no microphone signal
        // hides missing inbound audio, and both hide packet loss.
        CallSoundQuality grade = CallSoundQuality::good;
        if (micSilent)
            grade = CallSoundQuality::noMicSignal;
        else if (noAudio)
            grade = CallSoundQuality::notReceivingAudio;
        else if (remotePercent && *remotePercent >= settings_.outboundLossThresholdPercent)
            grade = CallSoundQuality::poorOutboundQuality;
        else if (inboundLossCounts && cumulativeLoss >= settings_.packetLossThresholdPercent)
            grade = CallSoundQuality::poorInboundQuality;

        AudioStats::Changes changes;
        changes.localAudioLevel = out.localAudioLevel;
        changes.outboundPacketsSent = out.outboundPacketsSent;
        changes.remoteFractionLost = out.remoteFractionLost;
        changes.remoteJitter = out.remoteJitter;
        changes.roundTripTime = out.roundTripTime;
        changes.nackCount = out.nackCount;
        changes.soundQuality = grade;
        // The outbound values and the grade go into a copy; `inbound` stays as read and is what
        // the one-way-audio hint sends later.
        AudioStats polled = inbound->copyWith(changes);
        polled.callId = callId;
        stats_.add(polled);
        // A listener may have ended the monitor, after which settings_, hooks_ and the other
        // members must not be used.
        if (life.ended())
            co_return;

        const std::string threshold = std::to_string(settings_.noAudioThreshold);
        const std::string checkDuration = checkDurationJson().dump();
        log.d(this, "_logAudioStats: callId=" + callId + ", bytesReceived=" + std::to_string(bytes) +
                        ", bytesDiff=" + std::to_string(bytesDiff) + ", packetsReceived=" + std::to_string(packets) +
                        ", packetsLost=" + std::to_string(lost) + ", jitter=" + realText(jitter) +
                        ", threshold=" + std::to_string(settings_.bytesThreshold) +
                        ", noAudioCount=" + std::to_string(s.noAudioCount) + "/" + threshold +
                        ", checkDuration=" + checkDuration + "s");

        // The interval's loss for the network-quality grade.
        const std::int64_t receivedDelta = std::max<std::int64_t>(0, packets - s.lastPacketsReceived);
        // Held at 0 because the loss total can fall, for instance when packets counted as lost
        // arrive late; a negative share would distort the ratio.
        const std::int64_t lostDelta = std::max<std::int64_t>(0, lost - s.lastPacketsLost);
        // If received goes from 1000 to 1090 and lost from 10 to 20, this is 10 * 100 / 100 = 10
        // percent, though the loss over the whole call is still below 2 percent.
        const double intervalLoss =
            receivedDelta + lostDelta > 0 ? double(lostDelta) * 100.0 / double(receivedDelta + lostDelta) : 0.0;
        if (hooks_.recordCallQuality)
            hooks_.recordCallQuality(jitter, intervalLoss);
        s.lastPacketsReceived = packets;
        s.lastPacketsLost = lost;

        // Whether this poll counts against the relay. Without audio there is
        // no loss or jitter to speak of.
        const double badLoss = noAudio ? 0.0 : intervalLoss;
        const double badJitter = noAudio ? 0.0 : jitter;
        // One reason is enough. Remote loss and round-trip time still count while no audio
        // arrives, because they describe the sending side.
        const bool bad = badLoss >= settings_.packetLossThresholdPercent || badJitter >= settings_.badJitterSeconds ||
                         (remotePercent && *remotePercent >= settings_.outboundLossThresholdPercent) ||
                         (out.roundTripTime && *out.roundTripTime >= settings_.badRoundTripSeconds);

        if (noAudio) {
            ++s.noAudioCount;
            log.w(this, "_logNoAudioWarning: Potentially no audio received! callId=" + callId +
                            ", count=" + std::to_string(s.noAudioCount) + "/" + threshold +
                            ", bytesReceived=" + std::to_string(bytes) + ", packetsReceived=" +
                            std::to_string(packets) + ", packetsLost=" + std::to_string(lost) +
                            ", jitter=" + realText(jitter));
            // The first poll only sets the baseline, so with a threshold of 3 the report comes at
            // the fourth poll with inbound statistics at the earliest. The flag holds even if
            // audio returns and stops again.
            if (s.noAudioCount >= settings_.noAudioThreshold && !s.oneWayAudioReported) {
                log.w(this, "_reportOneWayAudioToSentry: Reporting one-way audio issue for call " + callId);
                nlohmann::ordered_json hint{{"audioStats", inbound->toMap()}, {"checkDuration", checkDurationJson()}};
                report(OneWayAudioException(callId, bytes, packets, lost, jitter), std::move(hint));
                s.oneWayAudioReported = true;
            }
        } else {
            if (s.noAudioCount > 0)
                log.d(this, "_resetNoAudioCounterIfNeeded: Audio receiving resumed for call " + callId +
                                ", resetting counter");
            s.noAudioCount = 0;
        }

        // Judged by the loss of the whole call and not of the interval, so a short burst late in a
        // long call does not raise the fault by itself.
        if (!s.highPacketLossReported && inboundLossCounts && cumulativeLoss >= settings_.packetLossThresholdPercent) {
            log.w(this, "_reportHighPacketLossToSentry: High packet loss for call " + callId + ", lossRatio=" +
                            oneDecimal(cumulativeLoss) + "%, packetsReceived=" + std::to_string(packets) +
                            ", packetsLost=" + std::to_string(lost));
            s.highPacketLossReported = true;
            nlohmann::ordered_json hint{{"packetsReceived", packets},
                                        {"packetsLost", lost},
                                        {"lossRatioPercent", cumulativeLoss},
                                        {"jitter", jitter},
                                        {"thresholdPercent", settings_.packetLossThresholdPercent}};
            report(HighPacketLossException(callId, packets, lost, cumulativeLoss, jitter), std::move(hint));
        }

        // Moved only now, after the difference was used, and also on a silent poll, so each poll
        // is compared with the one before it.
        s.lastBytesReceived = bytes;
        s.hasInboundBaseline = true;
        checkCandidatePairStats(s, reports);
        if (life.ended())
            co_return;
        requestTurnSwitchIfNeeded(s, bad);
    } catch (const Cancelled&) {
        // Cleared here as well because the rethrow skips the last line; a state left marked as
        // checking would not be polled again.
        s.isChecking = false;
        throw;
    } catch (...) {
        // The log call takes `this`, so it is left out once the monitor has ended; the state below
        // is still held by this poll.
        if (!life.ended())
            log.e(this, "_checkAudioStats: Error checking stats for call " + callId, std::current_exception());
    }
    s.isChecking = false;
}

void WebRTCAudioMonitor::checkCandidatePairStats(CallMonitorState& s, const std::vector<webrtc::StatsReport>& reports)
{
    // The maps and the list point into `reports`, which the caller keeps alive during this call.
    // The list keeps the report order, which the maps, sorted by id, lose.
    std::map<std::string, const webrtc::StatsReport*> pairs, locals;
    std::vector<const webrtc::StatsReport*> pairOrder;
    std::optional<std::string> selectedId;
    for (const auto& r : reports) {
        if (r.type == "candidate-pair") {
            pairs[r.id] = &r;
            pairOrder.push_back(&r);
        } else if (r.type == "local-candidate") {
            locals[r.id] = &r;
        } else if (r.type == "transport") {
            selectedId = statsText(r.values, "selectedCandidatePairId");
        }
    }
    const auto* outbound = lastOf(reports, "outbound-rtp", true);

    const webrtc::StatsReport* pair = nullptr;
    // An id named by the transport is kept even when no report describes that pair: `pair` then
    // stays null, and the fallback scan below is not used.
    std::optional<std::string> pairId = selectedId;
    if (selectedId) {
        if (auto it = pairs.find(*selectedId); it != pairs.end())
            pair = it->second;
    } else {
        // Without a selected id, the first pair that is both succeeded and nominated is taken, and
        // failing that the first succeeded one.
        for (const auto* p : pairOrder)
            if (statsText(p->values, "state") == std::optional<std::string>("succeeded") &&
                p->values.value("nominated", false)) {
                pair = p;
                break;
            }
        if (!pair)
            for (const auto* p : pairOrder)
                if (statsText(p->values, "state") == std::optional<std::string>("succeeded")) {
                    pair = p;
                    break;
                }
        if (!pair) {
            // Without a usable pair the relay is unknown, so no switch may be requested for the
            // old one. The last pair id stays, so the next pair found is compared with it.
            s.relayUrl.reset();
            return;
        }
        pairId = pair->id;
        // The fallback can apply on every poll, so it is logged just once per monitored call.
        if (!s.pairFallbackLogged) {
            s.pairFallbackLogged = true;
            log.w(this, "_checkCandidatePairStats: transport.selectedCandidatePairId is null for callId=" + s.callId +
                            ", falling back to candidate-pair scan (pairId=" + pair->id +
                            ", nominated=" + valueText(pair->values, "nominated") +
                            ", state=" + valueText(pair->values, "state") + ")");
        }
    }

    const std::int64_t outboundPackets = outbound ? statsInteger(outbound->values, "packetsSent").value_or(0) : 0;
    // Stands in for a missing pair or candidate, so the lookups below find nothing and need no
    // null checks of their own.
    const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& pv = pair ? pair->values : empty;
    const std::int64_t pairBytes = statsInteger(pv, "bytesSent").value_or(0);
    const webrtc::StatsReport* local = nullptr;
    if (auto localId = statsText(pv, "localCandidateId"))
        if (auto it = locals.find(*localId); it != locals.end())
            local = it->second;
    const nlohmann::json& lv = local ? local->values : empty;
    // A candidate may give its address under either key; "ip" is tried first.
    std::optional<std::string> address = statsText(lv, "ip");
    if (!address)
        address = statsText(lv, "address");

    const bool switched = pairId != s.selectedCandidatePairId;
    const std::int64_t rise = outboundPackets - s.lastPairPacketsSent;
    // Compares new packets with the pair's total bytes: 50 more packets while the pair has sent 0
    // bytes marks a dead socket, but a pair that has ever sent a byte is not marked.
    const bool deadSocket = rise > 0 && pairBytes == 0;
    if (switched) {
        log.w(this, "_checkCandidatePairStats: ICE pair switched! callId=" + s.callId +
                        " oldPair=" + s.selectedCandidatePairId.value_or("none") + " newPair=" + pairId.value_or("none") +
                        " pairState=" + valueText(pv, "state") + " nominated=" + valueText(pv, "nominated") +
                        " bytesSent=" + valueText(pv, "bytesSent") + " bytesReceived=" + valueText(pv, "bytesReceived") +
                        " localCandidateId=" + valueText(pv, "localCandidateId") +
                        " candidateType=" + valueText(lv, "candidateType") + " ip=" + address.value_or("none") +
                        " networkType=" + valueText(lv, "networkType") +
                        " outbound.packetsSent=" + std::to_string(outboundPackets));
    } else if (pair) {
        if (deadSocket)
            log.w(this, "_checkCandidatePairStats: outbound packets sent (" + std::to_string(rise) +
                            ") but pair bytesSent=0! callId=" + s.callId + " pairId=" + pair->id +
                            " — possible dead socket");
        else
            log.d(this, "_checkCandidatePairStats: callId=" + s.callId + " pairId=" + pair->id +
                            " pairBytesSent=" + std::to_string(pairBytes) +
                            " outbound.packetsSent=" + std::to_string(outboundPackets));
    }

    IcePairStats snapshot;
    snapshot.bytesSent = pairBytes;
    snapshot.packetsSent = outboundPackets;
    snapshot.candidateType = statsText(lv, "candidateType");
    snapshot.localIp = address;
    snapshot.possibleDeadSocket = deadSocket;
    // The first pair of a call differs from the empty id and is logged above as a switch, but
    // listeners are told of one only when there was a pair before.
    snapshot.pairSwitched = switched && s.selectedCandidatePairId.has_value();
    snapshot.networkSummary = formatConnectivity();
    snapshot.callId = s.callId;

    std::optional<std::string> relay;
    // Only a relay candidate's URL is taken, so moving to a direct path empties the relay and a
    // bad poll there is not held against it.
    if (statsText(lv, "candidateType") == std::optional<std::string>("relay"))
        relay = statsText(lv, "url");
    if (relay != s.relayUrl)
        log.w(this, "_checkCandidatePairStats: TURN server for " + s.callId + ": " + s.relayUrl.value_or("none") +
                        " → " + relay.value_or("none"));
    s.relayUrl = relay;
    s.selectedCandidatePairId = pairId;
    s.lastPairPacketsSent = outboundPackets;
    // Published after the state is up to date, because a listener may end the monitor, and nothing
    // here touches it afterwards.
    icePairs_.add(snapshot);
}

void WebRTCAudioMonitor::requestTurnSwitchIfNeeded(CallMonitorState& s, bool bad)
{
    if (bad && !s.relayUrl)
        log.d(this, "_requestTurnSwitchIfNeeded: quality is bad but the selected pair is not a known relay");
    // A bad poll on a pair that is not a relay says nothing about relays.
    const bool shouldSwitch = s.turnSwitchPolicy.registerCheck(bad && s.relayUrl.has_value());
    // The policy has counted the poll by now, even when a missing relay or a closed stream means
    // that nothing is sent.
    if (!shouldSwitch || !s.relayUrl || turnSwitchRequests_.isClosed())
        return;
    log.w(this, "_requestTurnSwitchIfNeeded: call quality stayed bad, requesting TURN switch for " + s.callId +
                    ", relay=" + *s.relayUrl);
    // Added before the request is built, so the set already names the relay to leave: after A, a
    // second request made on B excludes both A and B.
    s.excludedRelays.insert(*s.relayUrl);
    turnSwitchRequests_.add(RelaySwitchRequest{s.callId, s.excludedRelays});
}

std::shared_ptr<WebRTCAudioMonitor> getWebRTCAudioMonitor()
{
    // A caller may still hold a disposed monitor, and the weak pointer would then lock it, so
    // being alive is not enough. Such a monitor is passed over and a new one takes its place.
    if (auto existing = g_instance.lock(); existing && !existing->isDisposed())
        return existing;
    g_owned = std::make_shared<WebRTCAudioMonitor>();
    g_instance = g_owned;
    return g_owned;
}

} // namespace tvy
