#pragma once

// The process-wide media engine: GStreamer set-up, the DTLS certificate made
// once, the application's own choice of audio devices (never the system
// default) and the application-level microphone mute, which every session
// and the microphone test follow.

#include "platform/webrtc/media_session.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvy::webrtc {

class Engine {
public:
    static Engine& instance();

    // Initialises GStreamer and prepares the DTLS certificate on a worker
    // thread. Safe to call more than once; sessions call it themselves.
    void start();
    // GStreamer and the WebRTC elements are present.
    bool isAvailable();
    // Resolves once the certificate is ready (at once when it already is).
    Task<void> ready();

    std::unique_ptr<MediaSession> createSession(MediaSessionConfig config);

    // The devices chosen for this application ("" = the sound server's own).
    void setInputDevice(const std::string& id);
    void setOutputDevice(const std::string& id);
    const std::string& inputDevice() const { return input_; }
    const std::string& outputDevice() const { return output_; }

    // Mute of the microphone inside our own pipelines (the system's is left alone).
    void setMicrophoneMuted(bool muted);
    bool isMicrophoneMuted() const { return micMuted_; }

    // Live sessions register to follow device changes and the mute.
    struct Follower {
        std::function<void(bool)> onMicMuted;
        std::function<void(const std::string&)> onInputDevice;
        std::function<void(const std::string&)> onOutputDevice;
    };
    int addFollower(Follower f);
    void removeFollower(int id);

    // A GStreamer element name present in the registry.
    static bool hasElement(const char* factory);

private:
    Engine() = default;
    bool isFollowing(int id) const;
    struct Entry {
        int id;
        Follower f;
    };
    std::vector<Entry> followers_;
    int nextId_ = 1;
    std::string input_, output_;
    bool micMuted_ = false;
    bool started_ = false;
    bool certReady_ = false;
    std::vector<std::function<void()>> certWaiters_;
};

} // namespace tvy::webrtc
