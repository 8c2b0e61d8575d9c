#pragma once

// The call engine's one player: ringtone, ringback, beeps and the busy tone.
// Every play starts a new generation; a stop scheduled for an older
// generation does nothing, so it never silences a newer sound.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tvy {

class GeneralPlayer;
class SoundOutput;

class CallSounds {
public:
    explicit CallSounds(std::unique_ptr<GeneralPlayer> player);
    // A player at `volume` on `output`, the system's sound output without one.
    CallSounds(int volume, std::unique_ptr<SoundOutput> output);
    ~CallSounds();
    CallSounds(const CallSounds&) = delete;
    CallSounds& operator=(const CallSounds&) = delete;

    void setVolume(int percent);
    // A file of the agent's (ringtone, ringback), looped or once.
    void play(const std::string& file, bool loop);
    // A sound shipped with the application, once.
    void playAsset(const std::string& file);
    void stop();
    // A short sound shipped with the application at `volume`, in place of
    // whatever plays, stopped after `length`.
    void beep(const std::string& file, int volume, Millis length);
    // Stops the sound playing now after `delay`, unless another one started.
    void stopLater(Millis delay);
    // Plays a file to its end; a stop scheduled earlier leaves it alone.
    Task<void> playToEnd(const std::string& file);
    // Stops a scheduled stop and releases the output; nothing plays after.
    void close();

    GeneralPlayer& player() { return *player_; }
    std::uint64_t generation() const { return generation_; }
    bool stopPending() const { return stopTimer_.isActive(); }

private:
    std::unique_ptr<GeneralPlayer> player_;
    Timer stopTimer_;
    std::uint64_t generation_ = 0;
};

} // namespace tvy
