#pragma once

// The microphone check outside calls: the microphone's audio goes through a
// pair of local media sessions linked to each other on this machine (host
// candidates only, no STUN or TURN), and the level of the sent audio is
// published four times a second.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <QObject>

#include <memory>
#include <string>

namespace tvy {

namespace webrtc {
class MediaSession;
}

class MicLevelTestService : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kPollInterval{250};

    MicLevelTestService();
    ~MicLevelTestService() override;

    // Stops a running test, then starts a new one; fails (leaving the service
    // idle) when the microphone or the sessions cannot be set up.
    Task<void> start();
    // Ends the test and releases everything; never fails.
    Task<void> stop();
    bool isRunning() const { return sender_ != nullptr; }

    // Replaces the microphone by a GStreamer source description (tools, tests).
    void setCaptureOverride(std::string launch) { captureOverride_ = std::move(launch); }

signals:
    // One level (0..1) every 250 ms while a test runs.
    void level(double value);

private:
    void poll();
    Task<void> pollOnce();

    std::unique_ptr<webrtc::MediaSession> sender_;
    std::unique_ptr<webrtc::MediaSession> receiver_;
    std::unique_ptr<Timer> pollTimer_;
    std::string captureOverride_;
};

// The process-wide service, made on first use.
MicLevelTestService& getMicLevelTestService();

} // namespace tvy
