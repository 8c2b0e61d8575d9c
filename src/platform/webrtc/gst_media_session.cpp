/*
 * Runs a media session as one GStreamer pipeline and turns each negotiation into steps on its send
 * path, receive path and transport. The public methods mostly forward to Impl; the negotiating
 * ones are coroutines that check again for a closed session after a wait. An offer or answer
 * passes through the transport, then settle() sets both paths to the agreed format. Bus messages
 * are read where they arrive, and their effects are posted through the poster. Closing fails the
 * open waits, so that no coroutine is left hanging.
 */
#define GLIB_DISABLE_DEPRECATION_WARNINGS

#include "platform/webrtc/gst_media_session.h"

#include "platform/async/lifetime.h"
#include "platform/webrtc/bus_messages.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/main_thread.h"
#include "platform/webrtc/open_waits.h"
#include "platform/webrtc/receive_path.h"
#include "platform/webrtc/sdp_text.h"
#include "platform/webrtc/send_path.h"
#include "platform/webrtc/webrtc_transport.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tvy::webrtc {

const char* toString(IceConnectionState s)
{
    switch (s) {
    case IceConnectionState::New: return "new";
    case IceConnectionState::Checking: return "checking";
    case IceConnectionState::Connected: return "connected";
    case IceConnectionState::Completed: return "completed";
    case IceConnectionState::Failed: return "failed";
    case IceConnectionState::Disconnected: return "disconnected";
    case IceConnectionState::Closed: return "closed";
    }
    // Reached just by a value that has no case above.
    return "new";
}

namespace {

// Echo probes are found by name, process-wide: each session has its own.
std::string nextEchoProbeName()
{
    // Atomic, so that two sessions built at the same time on different threads still get different
    // names.
    static std::atomic<unsigned> n{0};
    return "tvy-echo-probe-" + std::to_string(++n);
}

// The peak linear level (0..1) of a `level` message's "rms" values in dB.
double linearLevel(const GstStructure* s)
{
    const GValue* v = gst_structure_get_value(s, "rms");
    if (!v)
        return 0.0;
    // The loudest channel counts. The floor of -200 dB keeps the result finite for a silent
    // channel, whose level is minus infinity; it comes out as practically 0. Of -20 dB and -40 dB
    // the first wins and gives 0.1; 0 dB gives 1.
    double best = -200.0;
    // The array can be GLib's GValueArray or GStreamer's own array type. GLib has deprecated the
    // former, hence the define at the top.
    if (G_VALUE_HOLDS(v, G_TYPE_VALUE_ARRAY)) {
        auto* arr = static_cast<GValueArray*>(g_value_get_boxed(v));
        for (guint i = 0; arr && i < arr->n_values; ++i)
            best = std::max(best, g_value_get_double(g_value_array_get_nth(arr, i)));
    } else if (GST_VALUE_HOLDS_ARRAY(v)) {
        for (guint i = 0; i < gst_value_array_get_size(v); ++i)
            best = std::max(best, g_value_get_double(gst_value_array_get_value(v, i)));
    }
    if (!std::isfinite(best))
        return 0.0;
    return std::clamp(std::pow(10.0, best / 20.0), 0.0, 1.0);
}

GstElement* newPipeline()
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstClock* systemClock = gst_system_clock_obtain();
    // Fixing the system clock keeps the pipeline from choosing the clock of an audio device, so a
    // source or sink can be replaced while it runs without a change of clock. The pipeline takes
    // its own reference, and ours is released.
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), systemClock);
    gst_object_unref(systemClock);
    return pipeline;
}

} // namespace

// One pipeline with three parts: the send path, the receive path and the
// transport. The session wires them: it decides what a negotiation means
// for each, routes the transport's stream pads to the receive path and the
// pipeline's messages to the part they concern.
struct GstMediaSession::Impl {
    GstMediaSession* q;
    MediaSessionConfig config;
    MainThreadPoster poster;
    // Declared before the parts, since members are built in this order and each part's constructor
    // is given the pipeline.
    GstElement* pipeline = newPipeline();
    SendPath send;
    ReceivePath receive;
    WebrtcTransport transport;
    bool closed = false;
    // Whether the last settled negotiation found a telephone-event to send DTMF with;
    // canInsertDtmf() depends on it.
    bool remoteTelephoneEvent = false;
    // 0 until build() registers us; no follower has that id, so close() may remove it even after a
    // build that failed early.
    int followerId = 0;
    // Last: it ends (and with it the session's coroutines) before the parts go.
    OpenWaits waits;

    // `waits` is built last, so the send path and the transport get a reference to an object that
    // does not exist yet: their constructors may keep it but not use it. The settings are read
    // from `config`, as `c` has been moved from.
    Impl(GstMediaSession* owner, MediaSessionConfig c)
        : q(owner), config(std::move(c)), send(pipeline, poster, waits),
          receive(pipeline, poster, config.playoutToApp), transport(pipeline, config, poster, waits)
    {
    }

    // The order matters: the bus handler and the callbacks are in place before a part is built,
    // the engine's followers are added once the parts exist, and the pipeline starts last. A throw
    // from here is cleaned up by the session's constructor.
    void build()
    {
        Engine& engine = Engine::instance();
        const std::string outputDevice = config.outputDeviceId.empty() ? engine.outputDevice() : config.outputDeviceId;
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
        handleBusMessages(bus, &Impl::onBusMessage, this);
        gst_object_unref(bus);

        // The owner can set its callbacks only after construction, so each one is looked up, and
        // tested for being empty, when it is called.
        send.onError = [this](const std::string& text) {
            if (q->onError)
                q->onError(text);
        };
        receive.onRemoteAudio = [this] {
            if (q->onRemoteAudio)
                q->onRemoteAudio();
        };
        receive.onRemoteSound = [this](std::chrono::steady_clock::time_point at) {
            if (q->onRemoteSound)
                q->onRemoteSound(at);
        };
        receive.onDtmf = [this](const ReceivedDtmf& digit) {
            if (q->onDtmf)
                q->onDtmf(digit);
        };
        receive.onPlayout = [this](const std::vector<std::int16_t>& pcm) {
            if (q->onPlayout)
                q->onPlayout(pcm);
        };
        transport.onIceConnectionState = [this](IceConnectionState s) {
            if (q->onIceConnectionState)
                q->onIceConnectionState(s);
        };
        transport.onStreamPad = [this](GstPad* pad) { receive.routePad(pad); };

        // The echo probe (in the receive path) must exist before the
        // canceller that reads it starts.
        std::string echoProbeName;
        // The name stays empty for a receive-only session, with echo cancellation off, or without
        // the probe element. Both paths get the same name, so that the canceller finds the probe
        // of its own session.
        if (!config.receiveOnly && config.audioProcessing.echoCancellation && Engine::hasElement("webrtcechoprobe"))
            echoProbeName = nextEchoProbeName();
        receive.build(outputDevice, echoProbeName);
        if (!config.receiveOnly)
            send.build({config.captureLaunch,
                        config.inputDeviceId.empty() ? engine.inputDevice() : config.inputDeviceId,
                        config.audioProcessing, echoProbeName});
        transport.build();

        // The three functions go by position and must keep the order of Engine::Follower: mute,
        // input, output. A device change of the engine is followed just while the session has no
        // device of its own.
        followerId = engine.addFollower({
            [this](bool) { send.applyMute(); },
            [this](const std::string& id) {
                if (config.inputDeviceId.empty())
                    send.followInputDevice(id);
            },
            [this](const std::string& id) {
                if (config.outputDeviceId.empty())
                    receive.switchOutput(id);
            },
        });

        // Only an immediate failure shows here, as the change of state may finish later; errors
        // after that come over the bus and reach onError.
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            throw MediaError("The media pipeline could not start");
    }

    // Empty for a receive-only session, whose send path is never built, so that its offers and
    // answers are made without an SSRC of ours.
    std::optional<unsigned> sendingSsrc() const
    {
        return send.isBuilt() ? std::optional<unsigned>(send.ssrc()) : std::nullopt;
    }

    // Takes the transport down (an ICE restart) and makes a new one. The
    // encoder leaves the old webrtcbin first, while nothing flows into it.
    Task<void> replaceTransport()
    {
        // sendPad() must be asked for before takeDown(), as it belongs to the old transport. The
        // receive path is rearmed while there is no transport, before a new one can bring stream
        // pads, and sending resumes once the new one is up.
        co_await send.detach(transport.sendPad());
        transport.takeDown();
        receive.rearm();
        transport.bringUp();
        send.resume();
    }

    // The far side's description was applied: its direction may hold us.
    void learnRemote() { send.setRemoteHeld(transport.remoteHolds()); }

    // A negotiation ended with `answer` (ours or theirs): audio goes out and
    // comes in with its first format, DTMF with the telephone-event at that
    // format's rate.
    Task<void> settle(const std::string& answer, const std::string& remote)
    {
        // `answer` decides the format, `remote` the payload type of our DTMF, since the far side
        // states the number it expects. When we answer, `remote` is the offer; when the far side
        // answers, both are the same text.
        auto formats = sdp::spokenFormats(answer);
        if (formats.empty())
            throw MediaError("No audio codec in common");
        // The first format is the one in use, for sending and receiving alike.
        sdp::AudioFormat f = formats.front();
        receive.useCodec(f.codec);
        co_await send.useFormat(f, transport.sendPad());
        int rate = sdp::clockRateOf(f.codec);
        auto te = WebrtcTransport::telephoneEvent(remote, rate);
        remoteTelephoneEvent = te.has_value();
        if (te)
            send.configureDtmf(*te, rate, rate);
    }

    static void onBusMessage(GstMessage* msg, gpointer ud)
    {
        // This can run on a streaming thread, so what is needed from the message is read here, and
        // changes to the session are posted. The closures hold a bare `d`, which is why the
        // destructor invalidates the poster before Impl goes.
        auto* d = static_cast<Impl*>(ud);
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ELEMENT: {
            const GstStructure* s = gst_message_get_structure(msg);
            if (s && gst_structure_has_name(s, "level")) {
                double v = linearLevel(s);
                // Both paths measure their level; a message that is not from the send path's
                // element counts as the far side's.
                bool tx = d->send.isLevel(GST_MESSAGE_SRC(msg));
                d->poster.post([d, v, tx] {
                    if (tx)
                        d->send.setLevel(v);
                    else
                        d->receive.setLevel(v);
                });
            }
            break;
        }
        case GST_MESSAGE_ERROR: {
            GError* err = nullptr;
            gchar* dbg = nullptr;
            gst_message_parse_error(msg, &err, &dbg);
            std::string text = std::string(GST_OBJECT_NAME(GST_MESSAGE_SRC(msg))) + ": " +
                               (err && err->message ? err->message : "error");
            // Has to be asked now: the closure runs later and keeps no reference to the message or
            // its source.
            bool fromSource = d->send.isFromSource(GST_MESSAGE_SRC(msg));
            g_clear_error(&err);
            g_free(dbg);
            d->poster.post([d, text, fromSource] {
                // The error may have been posted before a close() and run after it; it is then
                // dropped.
                if (d->closed)
                    return;
                // A failed source is replaced and the session goes on, but the owner still hears
                // of the error.
                if (fromSource)
                    d->send.replaceFailedSource();
                if (d->q->onError)
                    d->q->onError(text);
            });
            break;
        }
        default:
            break;
        }
    }

    void ensureOpen() const
    {
        if (closed)
            throw MediaError("The media session is closed");
    }

    void close()
    {
        if (closed)
            return;
        // Set before the steps below, so that a close() called from within one of them returns at
        // once.
        closed = true;
        // Removed before the parts are shut, so that a change of device or mute no longer reaches
        // them.
        Engine::instance().removeFollower(followerId);
        send.close();
        if (pipeline) {
            transport.disconnect();
            // Going to NULL stops the streaming threads before the call returns. The transport is
            // disconnected before that, and the bus handler stays until after it.
            gst_element_set_state(pipeline, GST_STATE_NULL);
            GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
            stopHandlingBusMessages(bus);
            gst_object_unref(bus);
        }
        // `closed` is long set here, so a coroutine that wakes up with this error finds the
        // session closed if it tries to go on.
        waits.failAll(std::make_exception_ptr(MediaError("The media session was closed")));
        transport.markClosed();
    }
};

GstMediaSession::GstMediaSession(MediaSessionConfig config) : d(std::make_unique<Impl>(this, std::move(config)))
{
    try {
        d->build();
    } catch (...) {
        // The destructor does not run when a constructor throws, so its steps are repeated here:
        // close, release the pipeline, and invalidate the poster so that closures already posted
        // do not reach a dead session.
        d->close();
        if (d->pipeline)
            gst_object_unref(d->pipeline);
        d->pipeline = nullptr;
        d->poster.invalidate();
        throw;
    }
}

GstMediaSession::~GstMediaSession()
{
    // close() does nothing if it was called before. The poster is invalidated after it, as
    // shutting down can still post closures that hold `d`.
    d->close();
    d->poster.invalidate();
    if (d->pipeline)
        gst_object_unref(d->pipeline);
}

Task<std::string> GstMediaSession::createOffer()
{
    // Ties the coroutine to the session's lifetime, so that it does not resume and use `d` after
    // the session is gone.
    co_await bindTo(d->waits.lifetime());
    d->ensureOpen();
    // restartIce() just leaves a request; the transport is replaced here, with the next offer.
    if (d->transport.takeRestartRequest()) {
        co_await d->replaceTransport();
        d->ensureOpen();
    }
    co_await d->transport.makeOffer(d->sendingSsrc());
    co_await d->transport.waitForCandidates();
    d->ensureOpen();
    // Read after the wait, so that the text contains the gathered candidates, and with the hold
    // state of this moment rather than that of the call.
    co_return d->transport.localSdp(d->send.isHeld());
}

// The offer is taken by value, because a coroutine can outlive the string its caller passed.
Task<std::string> GstMediaSession::createAnswer(std::string remoteOfferSdp)
{
    co_await bindTo(d->waits.lifetime());
    d->ensureOpen();
    // Both checks come before anything is changed, so a refused offer leaves the running session
    // as it was.
    if (auto why = sdp::whyUnanswerable(remoteOfferSdp))
        throw MediaError("The offer cannot be answered: " + *why);
    if (auto why = d->transport.whyRefused(true, remoteOfferSdp))
        throw MediaError("The offer does not fit the session: " + *why);
    // New ICE credentials from the far side: it restarts ICE, and so do we.
    if (!d->transport.remoteUfrag().empty() && sdp::iceUfrag(remoteOfferSdp) != d->transport.remoteUfrag()) {
        co_await d->replaceTransport();
        d->ensureOpen();
    }
    // The preference has to be known before the offer is applied and the answer made from it.
    d->transport.preferCodecsOf(remoteOfferSdp);
    co_await d->transport.setRemote(true, remoteOfferSdp);
    d->learnRemote();
    co_await d->transport.makeAnswer(d->sendingSsrc());
    // The formats do not depend on candidates, so the paths are set up before the wait; the text
    // returned is read again after it, with the candidates in it.
    co_await d->settle(d->transport.localSdp(d->send.isHeld()), remoteOfferSdp);
    co_await d->transport.waitForCandidates();
    d->ensureOpen();
    co_return d->transport.localSdp(d->send.isHeld());
}

Task<void> GstMediaSession::setRemoteAnswer(std::string remoteAnswerSdp)
{
    co_await bindTo(d->waits.lifetime());
    d->ensureOpen();
    co_await d->transport.setRemote(false, remoteAnswerSdp);
    // Has to follow setRemote(): it reads the direction from the description just applied.
    d->learnRemote();
    co_await d->settle(remoteAnswerSdp, remoteAnswerSdp);
}

Task<void> GstMediaSession::withdrawOffer()
{
    co_await bindTo(d->waits.lifetime());
    d->ensureOpen();
    co_await d->transport.withdrawOffer();
}

void GstMediaSession::setStunServer(const std::string& url) { d->transport.setStunServer(url); }

void GstMediaSession::restartIce() { d->transport.requestRestart(); }

std::string GstMediaSession::sendCodec() const { return sdp::toString(d->send.format().codec); }

bool GstMediaSession::cancelsEcho() const { return d->send.cancelsEcho(); }

void GstMediaSession::setHold(bool held) { d->send.setHeld(held); }
bool GstMediaSession::isOnHold() const { return d->send.isHeld(); }
bool GstMediaSession::isRemoteHold() const { return d->send.isRemoteHeld(); }

void GstMediaSession::setMuted(bool muted) { d->send.setMuted(muted); }
bool GstMediaSession::isMuted() const { return d->send.isMuted(); }

void GstMediaSession::setSendTrackEnabled(bool enabled) { d->send.setEnabled(enabled); }
bool GstMediaSession::isSendTrackEnabled() const { return d->send.isEnabled(); }

void GstMediaSession::setReceiveTrackEnabled(bool enabled) { d->receive.setEnabled(enabled); }
bool GstMediaSession::isReceiveTrackEnabled() const { return d->receive.isEnabled(); }

void GstMediaSession::restartCapture() { d->send.restartCapture(); }

void GstMediaSession::setInputDevice(const std::string& deviceId)
{
    // Kept in the configuration, as the engine's follower tests it: a device id stops this session
    // from following the engine's choice, and an empty one makes it follow again. A custom capture
    // launch gives way to the choice.
    d->config.inputDeviceId = deviceId;
    d->config.captureLaunch.clear();
    d->send.chooseInputDevice(deviceId.empty() ? Engine::instance().inputDevice() : deviceId);
}

void GstMediaSession::setOutputDevice(const std::string& deviceId)
{
    // As with the input, an empty id goes back to the engine's device and to following it.
    d->config.outputDeviceId = deviceId;
    d->receive.switchOutput(deviceId.empty() ? Engine::instance().outputDevice() : deviceId);
}

bool GstMediaSession::insertDtmf(const std::string& tones, std::chrono::milliseconds duration,
                                 std::chrono::milliseconds gap)
{
    if (!canInsertDtmf())
        return false;
    return d->send.insertDtmf(tones, static_cast<int>(duration.count()), static_cast<int>(gap.count()));
}

// False until a negotiation has settled with a telephone-event at the codec's rate, and false
// again after a later one without it.
bool GstMediaSession::canInsertDtmf() const { return !d->closed && d->send.isBuilt() && d->remoteTelephoneEvent; }

Task<std::vector<StatsReport>> GstMediaSession::getStats()
{
    co_await bindTo(d->waits.lifetime());
    d->ensureOpen();
    // The extras are passed as a function, so the levels are those of the moment the transport
    // calls it, not of the moment the statistics were asked for.
    co_return co_await d->transport.stats([this] {
        StatsExtras extras;
        extras.sending = d->send.isBuilt();
        extras.localAudioLevel = d->send.level();
        extras.remoteAudioLevel = d->receive.level();
        return extras;
    });
}

IceConnectionState GstMediaSession::iceConnectionState() const { return d->transport.iceState(); }

void GstMediaSession::close() { d->close(); }
bool GstMediaSession::isClosed() const { return d->closed; }

} // namespace tvy::webrtc
