#pragma once

// Plays one sound file at a time through playbin on the chosen output.

#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <string>

namespace tvy::webrtc {

class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Starts `path` (a local file) at `volume` (0..1), replacing what plays;
    // `loop` starts it over at its end until stop(). Returns at once: the
    // sound starts in the background. Throws MediaError when `path` is no
    // file name or playbin is missing; a sound that cannot start ends, and
    // onError tells why.
    void play(const std::string& path, bool loop, double volume);
    // Stops and releases the output (in the background, in order with play).
    void stop();
    bool isPlaying() const;
    // Resolves when the sound ends (not when it loops), is stopped or fails.
    Task<void> finished();

    // The output device id ("" = the engine's choice); applies at once.
    void setOutputDevice(const std::string& id);
    const std::string& currentPath() const;
    bool isLooping() const;
    double volume() const;

    std::function<void(const std::string&)> onError;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The level of an input (a microphone or a sink's monitor), for tools and tests.
class LevelMeter {
public:
    explicit LevelMeter(const std::string& inputId, int intervalMs = 100);
    ~LevelMeter();
    double level() const; // linear peak RMS of the last interval, 0..1
    bool isRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvy::webrtc
