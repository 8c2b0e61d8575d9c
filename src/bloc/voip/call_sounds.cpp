/*
 * Plays the engine's sounds through one player and schedules their stops. Starting or stopping a
 * sound raises a generation number, which a delayed stop compares before it acts.
 */
#include "bloc/voip/call_sounds.h"

#include "base/app_logs.h"
#include "services/audio/general_player.h"

namespace tvy {

CallSounds::CallSounds(std::unique_ptr<GeneralPlayer> player) : player_(std::move(player)) {}

CallSounds::CallSounds(int volume, std::unique_ptr<SoundOutput> output)
    : CallSounds(std::make_unique<GeneralPlayer>(volume, output ? std::move(output) : makeGstSoundOutput()))
{
}

// Defined here because GeneralPlayer is only forward-declared in the header, and unique_ptr needs
// the full type to delete it.
CallSounds::~CallSounds() = default;

void CallSounds::setVolume(int percent)
{
    player_->setRingtoneVolume(percent);
}

void CallSounds::play(const std::string& file, bool loop)
{
    ++generation_;
    stopTimer_.stop();
    player_->play(file, loop);
}

void CallSounds::playAsset(const std::string& file)
{
    ++generation_;
    stopTimer_.stop();
    player_->playAsset(file);
}

void CallSounds::stop()
{
    ++generation_;
    stopTimer_.stop();
    player_->stop();
}

void CallSounds::beep(const std::string& file, int volume, Millis length)
{
    setVolume(volume);
    playAsset(file);
    // Must follow playAsset(), which raises the generation that this stop remembers.
    stopLater(length);
}

void CallSounds::stopLater(Millis delay)
{
    stopTimer_.startSingleShot(delay, [this, generation = generation_] {
        if (generation == generation_)
            player_->stop();
        else
            log.d("CallSounds", "stop of an earlier sound skipped");
    });
}

Task<void> CallSounds::playToEnd(const std::string& file)
{
    // The timer keeps running, but a stop scheduled at generation 4 now finds 5 and skips.
    ++generation_;
    co_await player_->playToEnd(file);
}

void CallSounds::close()
{
    stopTimer_.stop();
    player_->dispose();
}

} // namespace tvy
