#pragma once

// The ringtone, the ringback tone, the busy tone and the call beeps, through
// one player on the output chosen for this application.

#include "platform/async/task.h"

#include <QString>

#include <memory>
#include <string>

namespace tvy {

// What the player needs of the media stack (a fake in tests).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Plays a local file; throws when it cannot.
    virtual void play(const std::string& path, bool loop, double volume) = 0;
    virtual void stop() = 0;
    virtual void dispose() = 0;
    // Resolves when what plays now has ended or was stopped.
    virtual Task<void> finished() = 0;
};

std::unique_ptr<SoundOutput> makeGstSoundOutput();

// Where the built-in sounds live: $TELVOY_ASSETS_DIR/audio, else the
// installed or source tree's assets/audio next to the program.
QString defaultAudioAssetsDir();
// The folder where ringtones were uploaded before they had a folder of
// their own; names stored then still play from there.
QString defaultDocumentsDir();
// The application's own folder of uploaded ringtones.
QString defaultRingtonesDir();

class AppPlayer {
public:
    virtual ~AppPlayer() = default;
    double ringtoneVolume() const { return ringtoneVolume_; }

protected:
    double ringtoneVolume_ = 1.0;
};

class GeneralPlayer : public AppPlayer {
public:
    explicit GeneralPlayer(int volumePercent, std::unique_ptr<SoundOutput> output = makeGstSoundOutput(),
                           QString documentsDir = defaultDocumentsDir(), QString assetsDir = defaultAudioAssetsDir(),
                           QString ringtonesDir = defaultRingtonesDir());
    ~GeneralPlayer() override;

    void setRingtoneVolume(int percent);
    // A file of that name in the ringtone folder, else in the documents
    // folder, else the built-in sound.
    void play(const std::string& fileName, bool isLoop = false);
    void playAsset(const std::string& fileName);
    // Plays once and resolves when the sound ended (the busy tone).
    Task<void> playToEnd(const std::string& fileName);
    void stop();
    void dispose();
    bool isDisposed() const { return disposed_; }

    // A name usable as a file of a folder: a plain base name, no path.
    static bool isPlainFileName(const std::string& name);

private:
    std::unique_ptr<SoundOutput> output_;
    QString documentsDir_;
    QString assetsDir_;
    QString ringtonesDir_;
    bool loop_ = false;
    bool disposed_ = false;
};

} // namespace tvy
