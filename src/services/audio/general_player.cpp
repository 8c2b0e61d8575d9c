/*
 * Finds the sound file for a stored name and plays it through a replaceable output. A request
 * looks in the ringtone folder, then the documents folder, then the built-in sounds, and the first
 * file found is played with the current loop flag and volume. Playback errors are logged and not
 * thrown, so a missing sound does not disturb the call. After dispose the player stays unusable:
 * later play and stop requests are logged and dropped.
 */
#include "services/audio/general_player.h"

#include "base/app_logs.h"
#include "platform/webrtc/audio_player.h"
#include "platform/webrtc/media_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tvy {

namespace {

// Creates the real player at the first play, so an output that is never used opens nothing. Stop
// and finished do nothing without a player. A play after dispose would create a new one;
// GeneralPlayer's disposed flag prevents that.
class GstSoundOutput final : public SoundOutput {
public:
    void play(const std::string& path, bool loop, double volume) override
    {
        if (!player_)
            player_ = std::make_unique<webrtc::AudioPlayer>();
        player_->play(path, loop, volume);
    }
    void stop() override
    {
        if (player_)
            player_->stop();
    }
    void dispose() override { player_.reset(); }
    Task<void> finished() override
    {
        if (player_)
            co_await player_->finished();
    }

private:
    std::unique_ptr<webrtc::AudioPlayer> player_;
};

} // namespace

std::unique_ptr<SoundOutput> makeGstSoundOutput() { return std::make_unique<GstSoundOutput>(); }

// The environment variable wins without a check that the folder exists. Otherwise the first
// existing candidate is taken: for a program in /opt/telvoy/bin that is
// /opt/telvoy/share/telvoy/assets/audio if present. The last fallback is not checked either, and a
// missing file shows up in playAsset.
QString defaultAudioAssetsDir()
{
    QString env = qEnvironmentVariable("TELVOY_ASSETS_DIR");
    if (!env.isEmpty())
        return QDir(env).filePath("audio");
    // applicationDirPath needs an application object, so the working directory stands in when
    // there is none.
    QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    for (const QString& rel : {QStringLiteral("../share/telvoy/assets/audio"), QStringLiteral("assets/audio"),
                               QStringLiteral("../assets/audio"), QStringLiteral("../../assets/audio")}) {
        QDir d(QDir(app).filePath(rel));
        if (d.exists())
            return d.absolutePath();
    }
    QString src = qEnvironmentVariable("TELVOY_SOURCE_DIR");
    return src.isEmpty() ? QDir(app).filePath("assets/audio") : QDir(src).filePath("assets/audio");
}

QString defaultDocumentsDir() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

QString defaultRingtonesDir()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An unknown data location has to stay empty, or the result would be /ringtones at the root of
    // the disk; play skips empty folders.
    return data.isEmpty() ? QString() : data + QStringLiteral("/ringtones");
}

// "ring.wav" passes, "../ring.wav" fails on the slash. The limit of 255 counts bytes, so a name
// with non-ASCII letters reaches it with fewer characters.
bool GeneralPlayer::isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative, fall below
    // 0x20 and be refused.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

GeneralPlayer::GeneralPlayer(int volumePercent, std::unique_ptr<SoundOutput> output, QString documentsDir,
                             QString assetsDir, QString ringtonesDir)
    : output_(std::move(output)), documentsDir_(std::move(documentsDir)), assetsDir_(std::move(assetsDir)),
      ringtonesDir_(std::move(ringtonesDir))
{
    log.d(this, "constructor");
    setRingtoneVolume(volumePercent);
}

GeneralPlayer::~GeneralPlayer()
{
    // An output already released by dispose is not released again.
    if (!disposed_ && output_)
        output_->dispose();
}

void GeneralPlayer::setRingtoneVolume(int percent)
{
    log.d(this, "setRingtoneVolume: ringtoneVolume:" + std::to_string(percent));
    // Dividing by 100.0 keeps the fraction: 45 gives 0.45, where integer division would give 0.
    // The output receives the volume with a play call, so a change applies from the next sound.
    ringtoneVolume_ = percent / 100.0;
}

void GeneralPlayer::play(const std::string& fileName, bool isLoop)
{
    log.d(this, "play: fileName:" + fileName + " isLoop:" + (isLoop ? "true" : "false"));
    if (disposed_) {
        log.w(this, "Cannot play, player is disposed");
        return;
    }
    try {
        // Stored before the search because playAsset takes no loop argument and reads this field.
        // A direct playAsset call therefore uses the flag of the last play.
        loop_ = isLoop;
        // The stored name comes from settings: only a plain file of the
        // ringtone folder (or of the documents folder, for names stored
        // before) is taken, never a path out of them.
        if (isPlainFileName(fileName))
            for (const QString& dir : {ringtonesDir_, documentsDir_}) {
                // QDir takes an empty path as the working directory, so an empty folder has to be
                // skipped.
                if (dir.isEmpty())
                    continue;
                QFileInfo custom(QDir(dir).filePath(QString::fromStdString(fileName)));
                if (custom.isFile()) {
                    output_->play(custom.absoluteFilePath().toStdString(), loop_, ringtoneVolume_);
                    return;
                }
            }
        // Names that are not plain also arrive here and are refused and logged by playAsset.
        playAsset(fileName);
    } catch (const std::exception& e) {
        log.e(this, "play", e);
    }
}

void GeneralPlayer::playAsset(const std::string& fileName)
{
    log.d(this, "playAsset: fileName:" + fileName);
    if (disposed_) {
        log.w(this, "Cannot playAsset, player is disposed");
        return;
    }
    try {
        // Checked again because playAsset can be called directly. Both throws end in the handler
        // below as a log entry.
        if (!isPlainFileName(fileName))
            throw webrtc::MediaError("not a sound asset name: " + fileName);
        QFileInfo asset(QDir(assetsDir_).filePath(QString::fromStdString(fileName)));
        if (!asset.isFile())
            throw webrtc::MediaError("missing sound asset: " + asset.filePath().toStdString());
        output_->play(asset.absoluteFilePath().toStdString(), loop_, ringtoneVolume_);
    } catch (const std::exception& e) {
        log.e(this, "playAsset", e);
    }
}

// Since play does not report failure, the wait ends when the output says it has finished, whether
// or not this sound started. A disposed player returns at once.
Task<void> GeneralPlayer::playToEnd(const std::string& fileName)
{
    play(fileName, false);
    if (!disposed_)
        co_await output_->finished();
}

void GeneralPlayer::stop()
{
    log.d(this, "stop");
    if (disposed_) {
        log.w(this, "Cannot stop, player already disposed");
        return;
    }
    try {
        output_->stop();
    } catch (const webrtc::MediaError& e) {
        log.w(this, "stop", e);
    } catch (const std::exception& e) {
        log.e(this, "stop", e);
    }
}

void GeneralPlayer::dispose()
{
    log.d(this, "dispose");
    if (disposed_) {
        log.w(this, "Already disposed");
        return;
    }
    // Set before the release, so that even if the output throws, later calls are refused and the
    // destructor does not release it a second time.
    disposed_ = true;
    try {
        output_->dispose();
    } catch (const webrtc::MediaError& e) {
        log.w(this, "dispose", e);
    } catch (const std::exception& e) {
        log.e(this, "dispose", e);
    }
}

} // namespace tvy
