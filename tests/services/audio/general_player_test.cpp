/*
 * Checks which file the player chooses for a name, and the loop flag and volume that reach the
 * output. A name is looked up in the folder of uploaded ringtones, then in the documents folder,
 * then among the assets, while playAsset goes straight to the assets. The fake output records each
 * request instead of making a sound, and the tests compare the recorded paths.
 */
#include "services/audio/general_player.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tvy;

namespace {

// The player owns its output, so the fake writes through pointers into the fixture, where the
// tests can read the records.
struct FakeOutput : SoundOutput {
    struct Play {
        std::string path;
        bool loop;
        double volume;
    };
    std::vector<Play>* plays;
    int* stops;
    FakeOutput(std::vector<Play>* p, int* s) : plays(p), stops(s) {}
    void play(const std::string& path, bool loop, double volume) override { plays->push_back({path, loop, volume}); }
    void stop() override { ++*stops; }
    void dispose() override {}
    Task<void> finished() override { co_return; }
};

struct PlayerTest : ::testing::Test {
    QTemporaryDir docs, assets, rings;
    std::vector<FakeOutput::Play> plays;
    int stops = 0;
    // Declared after the records and so destroyed before them, as its output holds pointers to
    // both.
    std::unique_ptr<GeneralPlayer> player;

    void SetUp() override
    {
        touch(assets.path(), "ringtone.mp3");
        touch(assets.path(), "busy.wav");
        touch(docs.path(), "my-ring.mp3");
        // The same name exists among the assets, so the recorded path shows which folder won.
        touch(docs.path(), "busy.wav");
        player = std::make_unique<GeneralPlayer>(50, std::make_unique<FakeOutput>(&plays, &stops), docs.path(),
                                                 assets.path(), rings.path());
    }
    static void touch(const QString& dir, const char* name)
    {
        QFile f(QDir(dir).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    std::string inDocs(const char* n) const { return QDir(docs.path()).filePath(n).toStdString(); }
    std::string inAssets(const char* n) const { return QDir(assets.path()).filePath(n).toStdString(); }
};

} // namespace

TEST_F(PlayerTest, DocumentsFileWinsOverTheAssetWithTheSameLoopMode)
{
    EXPECT_DOUBLE_EQ(player->ringtoneVolume(), 0.5);
    player->play("my-ring.mp3", true);
    player->play("ringtone.mp3", true); // none in documents: the asset, looping too
    player->play("busy.wav");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].path, inDocs("my-ring.mp3"));
    EXPECT_TRUE(plays[0].loop);
    EXPECT_DOUBLE_EQ(plays[0].volume, 0.5);
    EXPECT_EQ(plays[1].path, inAssets("ringtone.mp3"));
    EXPECT_TRUE(plays[1].loop);
    EXPECT_EQ(plays[2].path, inDocs("busy.wav"));
    EXPECT_FALSE(plays[2].loop);
    player->setRingtoneVolume(80);
    player->playAsset("busy.wav"); // the asset, even with a file of that name in documents
    EXPECT_EQ(plays.back().path, inAssets("busy.wav"));
    // Volume is set in percent and handed to the output as a fraction: 80 becomes 0.8.
    EXPECT_DOUBLE_EQ(plays.back().volume, 0.8);
}

TEST_F(PlayerTest, UploadedRingtonesPlayFromTheirOwnFolderBeforeTheDocumentsFolder)
{
    // The name now exists in all three folders, and the uploaded copy has to win.
    touch(rings.path(), "busy.wav");
    player->play("busy.wav");
    player->play("my-ring.mp3"); // stored before uploads had a folder of their own
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, QDir(rings.path()).filePath("busy.wav").toStdString());
    EXPECT_EQ(plays[1].path, inDocs("my-ring.mp3"));
}

TEST_F(PlayerTest, StoredNamesThatAreNotPlainFileNamesNeverLeaveTheFolders)
{
    QTemporaryDir outside;
    touch(outside.path(), "secret.mp3");
    // Temporary folders share one parent, so from the documents folder this path leads to a file
    // that really exists. A player that merely joined the paths would find it and the test would
    // fail.
    std::string escape = "../" + QDir(outside.path()).dirName().toStdString() + "/secret.mp3";
    for (const std::string& name : {escape, QDir(outside.path()).filePath("secret.mp3").toStdString(),
                                    std::string(".."), std::string("a\\..\\b.mp3"), std::string("")})
        player->play(name, true);
    EXPECT_TRUE(plays.empty());
    EXPECT_FALSE(GeneralPlayer::isPlainFileName("x/y.mp3"));
    // Spaces and brackets are allowed; what rules a name out above is a path separator, a bare
    // ".." or being empty.
    EXPECT_TRUE(GeneralPlayer::isPlainFileName("ring tone (1).mp3"));
}

TEST_F(PlayerTest, AfterDisposeNothingPlays)
{
    player->dispose();
    player->play("ringtone.mp3", true);
    player->playAsset("busy.wav");
    player->stop();
    player->dispose();
    EXPECT_TRUE(plays.empty());
    // The output hears of no stop, neither from dispose itself nor from the stop call after it,
    // and a second dispose does no harm.
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(player->isDisposed());
}
