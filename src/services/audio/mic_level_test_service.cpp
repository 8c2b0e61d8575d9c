/*
 * Links two media sessions in this process, a sender that captures the microphone and a
 * receive-only one, through an offer and an answer, and reads the audio level from the sender's
 * statistics. start() clears an earlier test, builds and joins the pair and only then arms a
 * periodic timer, whose ticks read the statistics and emit level(). stop() releases the timer and
 * both sessions, and start() uses it too when it fails.
 */
#include "services/audio/mic_level_test_service.h"

#include "base/app_logs.h"
#include "platform/webrtc/device_monitor.h"
#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"

namespace tvy {

MicLevelTestService& getMicLevelTestService()
{
    static MicLevelTestService* service = new MicLevelTestService(); // lives for the run
    return *service;
}

MicLevelTestService::MicLevelTestService() = default;

MicLevelTestService::~MicLevelTestService()
{
    pollTimer_.reset();
    if (sender_)
        sender_->close();
    if (receiver_)
        receiver_->close();
}

Task<void> MicLevelTestService::start()
{
    log.d(this, "start");
    co_await stop();
    try {
        auto& engine = webrtc::Engine::instance();
        webrtc::MediaSessionConfig senderConfig;
        senderConfig.captureLaunch = captureOverride_;
        senderConfig.playoutToApp = true; // nothing comes back; nothing is played
        // The device probe is skipped with an override, which needs no microphone.
        if (captureOverride_.empty()) {
            auto probe = webrtc::DeviceMonitor::instance().canOpenInput(engine.inputDevice());
            bool open = co_await probe;
            if (!open)
                throw webrtc::MediaError("The microphone cannot be opened");
        }
        sender_ = engine.createSession(senderConfig);
        webrtc::MediaSessionConfig receiverConfig;
        receiverConfig.receiveOnly = true;
        receiverConfig.playoutToApp = true;
        receiver_ = engine.createSession(receiverConfig);

        auto offerTask = sender_->createOffer();
        std::string offer = co_await offerTask;
        auto answerTask = receiver_->createAnswer(offer);
        std::string answer = co_await answerTask;
        auto applyTask = sender_->setRemoteAnswer(answer);
        co_await applyTask;

        pollTimer_ = std::make_unique<Timer>();
        pollTimer_->startPeriodic(kPollInterval, [this] { poll(); });
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "start", e);
        // A handler cannot co_await, so stop() is detached here and the failure still goes on to
        // the caller.
        detach(stop());
        throw;
    }
}

void MicLevelTestService::poll()
{
    if (!sender_)
        return;
    detach(pollOnce(), [this](std::exception_ptr e) {
        if (e)
            log.e(this, "_poll", e);
    });
}

Task<void> MicLevelTestService::pollOnce()
{
    auto reports = co_await sender_->getStats();
    // Stays 0.0 when no audio media-source report carries a numeric audioLevel, so a successful
    // read still emits a level.
    double value = 0.0;
    for (const auto& r : reports) {
        if (r.type != "media-source" || r.values.value("kind", "") != "audio")
            continue;
        auto it = r.values.find("audioLevel");
        if (it != r.values.end() && it->is_number())
            value = it->get<double>(); // the last report counts
    }
    emit level(value);
}

Task<void> MicLevelTestService::stop()
{
    log.d(this, "stop");
    // The timer goes first so that no tick starts a read while the sessions close.
    pollTimer_.reset();
    // Moving the members out makes isRunning() false and poll() a no-op before either close()
    // runs.
    auto sender = std::move(sender_);
    auto receiver = std::move(receiver_);
    for (auto* pc : {sender.get(), receiver.get()}) {
        if (!pc)
            continue;
        // Caught for each session, so a failing first close does not keep the second one open.
        try {
            pc->close();
        } catch (const std::exception& e) {
            log.e(this, "stop: close peerConnection", e);
        }
    }
    co_return;
}

} // namespace tvy

#include "moc_mic_level_test_service.cpp"
