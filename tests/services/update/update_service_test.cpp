// The update download against the fake platform's download site, through the
// program's background transfers: what arrives, what is refused, what a
// cancel leaves, and what installing starts.

#include "services/update/update_service.h"

#include "data_providers/media_data_providers/media_transfer_manager.h"
#include "main/core/core_update_adapters.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"
#include "support/update_signing/test_signing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using Reply = FakePlatform::Reply;

const QString kSource = QStringLiteral(TELVOY_SOURCE_DIR);
const char* kFilePath = "/download/linux/Telvoy-2.4.1-x86_64.AppImage";

struct FakeLauncher : UpdateLauncher {
    QStringList started;
    std::vector<int> exits;
    bool startWorks = true;
    bool startDetached(const QString& path) override
    {
        started << path;
        return startWorks;
    }
    void exitApplication(int code) override { exits.push_back(code); }
};

QByteArray build() { return QByteArray("#!/bin/sh\necho new build\n") + QByteArray(256 * 1024, 'x'); }

class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        serve(build(), signWithTestKey(kSource, build()));
    }
    // The site's file and signature (an empty signature: none, 404).
    void serve(const QByteArray& file, const QByteArray& signature)
    {
        fake.route("GET", kFilePath, [file](const auto&) {
            Reply r;
            r.body = file;
            return r;
        });
        fake.route("GET", QString(kFilePath) + ".sig", [signature](const auto&) {
            if (signature.isEmpty())
                return Reply::withStatus(404);
            Reply r;
            r.body = signature;
            return r;
        });
    }
    std::unique_ptr<UpdateService> service(std::optional<QString> cacheDir = std::nullopt,
                                           std::optional<QString> site = std::nullopt)
    {
        return std::make_unique<UpdateService>(
            downloader, launcher,
            UpdateService::Options{site.value_or(fake.baseUrl().toString() + "/download/"),
                                   testUpdatePublicKey(kSource), cacheDir.value_or(cache.path())});
    }
    QString folder() const { return cache.path() + "/tvy_update"; }
    QString file() const { return folder() + "/tvy_app_update.AppImage"; }
    int fileRequests() const
    {
        int n = 0;
        for (const auto& r : fake.requests())
            n += r.path.startsWith("/download/");
        return n;
    }

    FakePlatform fake;
    QTemporaryDir cache;
    MediaTransferManager transfers{MediaTransferManager::Options{std::chrono::milliseconds(1), std::chrono::milliseconds(0)}};
    TransferUpdateDownloader downloader{transfers};
    FakeLauncher launcher;
};

TEST_F(UpdateServiceTest, DownloadsTheSignedBuildIntoTheCacheFolderAndMakesItExecutable)
{
    // A leftover of an earlier run is replaced, not kept beside the new one.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old build");
    old.close();

    auto updates = service();
    std::vector<double> progress;
    const QString path = await(updates->download("2.4.1", [&](double f) { progress.push_back(f); }));
    EXPECT_EQ(path, file());
    QFile got(path);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), build());
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0.0);
    EXPECT_LE(progress.back(), 1.0);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"tvy_app_update.AppImage", "tvy_app_update.AppImage.sig"}));

    // Installing starts the file detached and ends the program with 0.
    await(updates->runInstallerAndExit(path));
    EXPECT_EQ(launcher.started, QStringList{path});
    EXPECT_EQ(launcher.exits, std::vector<int>{0});

    // No longer offered: the file goes.
    await(updates->deleteDownloadedFile());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(UpdateServiceTest, RefusesWhatItCannotTrustAndLeavesNoFileBehind)
{
    QTemporaryDir otherKey;
    struct Case {
        const char* name;
        std::string version;
        QByteArray signature;             // what the site serves as the signature
        std::optional<QString> site;      // none: the fake's
        std::optional<QString> cacheDir;  // none: the test's
        bool asksTheSite;
    };
    QByteArray flipped = signWithTestKey(kSource, build());
    flipped[5] = char(flipped[5] ^ 0x01);
    const Case cases[] = {
        {"a signature that does not hold", "2.4.1", flipped, {}, {}, true},
        {"a signature of another file", "2.4.1", signWithTestKey(kSource, "other"), {}, {}, true},
        {"no signature", "2.4.1", QByteArray(), {}, {}, true},
        {"a version that is a path", "1.2/../x", flipped, {}, {}, false},
        {"a version with more", "2.4.1-beta", flipped, {}, {}, false},
        {"a plain-HTTP site elsewhere", "2.4.1", flipped, QString("http://downloads.example/"), {}, false},
        {"no cache folder", "2.4.1", flipped, {}, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(build(), c.signature);
        fake.clearRequests();
        auto updates = service(c.cacheDir, c.site);
        bool progressed = false;
        EXPECT_THROW(await(updates->download(c.version, [&](double) { progressed = true; })), UpdateFailed);
        EXPECT_EQ(fileRequests() > 0, c.asksTheSite);
        EXPECT_FALSE(QFileInfo::exists(file())) << "an unchecked file stayed";
        // Nothing unchecked can be started either.
        await(updates->runInstallerAndExit(file()));
        EXPECT_TRUE(launcher.started.isEmpty());
    }
    EXPECT_TRUE(UpdateService::isAcceptedVersion("1.2"));
    EXPECT_TRUE(UpdateService::isAcceptedVersion("10.20.30.40"));
    EXPECT_FALSE(UpdateService::isAcceptedVersion("1"));
    EXPECT_FALSE(UpdateService::isAcceptedVersion("1.2.3.4.5"));
    EXPECT_EQ(UpdateService::fileUrl("https://dl.example/", "2.4.1"),
              QUrl("https://dl.example/linux/Telvoy-2.4.1-x86_64.AppImage"));
}

TEST_F(UpdateServiceTest, AFileChangedAfterItsCheckIsNotStarted)
{
    auto updates = service();
    const QString path = await(updates->download("2.4.1", {}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("tampered");
    f.close();
    await(updates->runInstallerAndExit(path));
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(launcher.exits.empty());
}

TEST_F(UpdateServiceTest, FailuresOfTheOldFilesRemovalOrTheTransferEndTheDownload)
{
    auto updates = service();
    // The old file cannot be removed (a folder stands in its place).
    ASSERT_TRUE(QDir().mkpath(file() + "/in-the-way"));
    EXPECT_THROW(await(updates->download("2.4.1", {})), UpdateFailed);
    EXPECT_EQ(fileRequests(), 0);
    ASSERT_TRUE(QDir(file()).removeRecursively());
    // The site has no such build.
    fake.route("GET", kFilePath, [](const auto&) { return Reply::withStatus(404); });
    EXPECT_THROW(await(updates->download("2.4.1", {})), UpdateFailed);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(UpdateServiceTest, CancelEndsTheTransferAndRemovesTheFolder)
{
    fake.route("GET", kFilePath, [](const auto&) { return Reply::never(); });
    auto updates = service();
    auto download = updates->download("2.4.1", {});
    ASSERT_TRUE(spinUntil([&] { return fileRequests() > 0; }));
    ASSERT_TRUE(QFileInfo(folder()).isDir());
    await(updates->cancelDownload());
    EXPECT_THROW(await(download), UpdateFailed);
    EXPECT_FALSE(QFileInfo::exists(folder()));
}

} // namespace
} // namespace tvy::test
