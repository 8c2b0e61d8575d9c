// The media engine against the local stack's fake platform (its own process,
// the demo scenario, the demo media made by the local stack's script).
#include "data_providers/media_data_providers/base_media_data_provider.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebSocket>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using test::await;
using test::spinUntil;
using namespace std::chrono_literals;

// The fake platform runs as a child process and the engine talks to it over loopback HTTP.
// Everything either side writes stays below dir, so a test starts with no files or rows left by
// another.
class LocalStackMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString source = qEnvironmentVariable("TELVOY_SOURCE_DIR");
        QProcess make;
        make.start("python3", {source + "/scripts/local-stack/make_demo_media.py", dir.path() + "/demo"});
        // Waiting only tells that the script ended, so the next line looks for one of the files it
        // has to leave behind.
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_TRUE(QFileInfo::exists(dir.path() + "/demo/delivery receipt.png"));
        fake.start(TELVOY_FAKE_PLATFORM_EXE, {"--scenario", source + "/scripts/local-stack/demo_scenario.json",
                                              "--media-dir", dir.path() + "/demo"});
        ASSERT_TRUE(fake.waitForStarted());
        ASSERT_TRUE(spinUntil([&] { return fake.canReadLine(); }));
        base = QString::fromUtf8(fake.readLine()).trimmed().mid(QStringLiteral("listening ").size());
        ASSERT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();
        // The addresses and folders are handed over as callbacks that read base and dir through
        // this fixture, so the engine must not outlive it.
        engine = std::make_unique<DesktopMediaDataProvider>(BaseMediaDataProvider::Deps{
            transfers, db, [this] { return base + "/storage"; }, [this] { return base + "/media"; },
            MediaFolders{[this] { return dir.path() + "/tmp"; }, [this] { return std::optional(dir.path() + "/dl"); }}});
    }
    void TearDown() override
    {
        // The engine goes while the server, the transfer manager and the database still exist.
        engine.reset();
        fake.kill();
        // kill() returns at once; waiting lets the process end before QProcess is destroyed.
        fake.waitForFinished();
    }
    json rpc(const std::string& method, const json& params)
    {
        QNetworkRequest request(QUrl(base + "/rpc/ketu"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("auth-key", "demo-key-1001");
        const json body{{"id", "1"}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
        QNetworkReply* reply = nam.post(request, QByteArray::fromStdString(body.dump()));
        EXPECT_TRUE(spinUntil([&] { return reply->isFinished(); }));
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        // Both parse and at throw, so an answer that is no JSON or has no "result" fails the test
        // instead of passing as empty data.
        return json::parse(answer.toStdString()).at("result");
    }
    std::vector<MessengerDialogChatMessage> history(const std::string& dialogId)
    {
        const json result = rpc("getClientHistoryMessages", {{"dialogId", dialogId}, {"limit", 50}});
        return MessengerDialogChatMessage::listFromJson(&result.at("messages"));
    }

    // dir comes first because db takes its path from it, and members are destroyed in reverse
    // order, so the folder is removed after the database has gone.
    QTemporaryDir dir;
    QProcess fake;
    QString base;
    QNetworkAccessManager nam;
    MediaTransferManager transfers{MediaTransferManager::Options{1ms, 100ms}};
    MediaDatabase db{dir.path() + "/media.sqlite"};
    std::unique_ptr<DesktopMediaDataProvider> engine;
};

TEST_F(LocalStackMediaTest, DemoImagesDownloadAndAnUploadedPngEndsComplete)
{
    await(engine->requestMediaFiles("d-102", "k-1001", history("d-102")));
    for (const char* id : {"m-105", "m-106"}) {
        ASSERT_TRUE(engine->state(id)) << id;
        EXPECT_EQ(engine->state(id)->taskStatus(), TaskStatus::complete) << id;
    }
    QFile png(dir.path() + "/tmp/media/d-102/delivery receipt.png");
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QFile original(dir.path() + "/demo/delivery receipt.png");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.readAll(), original.readAll());

    // The agent listens on the messenger channel, then sends a PNG.
    QWebSocket channel;
    std::vector<json> events;
    QObject::connect(&channel, &QWebSocket::textMessageReceived, [&](const QString& text) {
        // With exceptions turned off, a text that is no JSON becomes a discarded value, which the
        // is_object() check below skips.
        events.push_back(json::parse(text.toStdString(), nullptr, false));
    });
    QString ws = base;
    ws.replace("http:", "ws:");
    channel.open(QUrl(ws + "/ws/wssMessageChat/k-1001"));
    // The channel has to be open before the upload, or its event could be sent while no one
    // listens.
    ASSERT_TRUE(spinUntil([&] { return channel.state() == QAbstractSocket::ConnectedState; }));

    const QString url = QString::fromStdString(
        rpc("getMediaUploadUrl", {{"dialogId", "d-102"}, {"managerId", "k-1001"}}).at("url").get<std::string>());
    const QString copy = await(engine->copyFileToAppMemory(dir.path() + "/demo/delivery receipt.png", "d-102"));
    // The service picks the media id and passes it as the last path segment of the upload address.
    const std::string mediaId = QUrl(url).path().split('/').last().toStdString();
    await(engine->uploadMediaFiles("d-102", {PlatformMediaFile{url, copy, PickedFile{copy, "receipt.png", 1, {}}}},
                                   "k-1001"));
    // Searching the whole dumped event keeps the check independent of where the service puts the
    // name and the id.
    const auto uploaded = [&] {
        return std::any_of(events.begin(), events.end(), [&](const json& e) {
            return e.is_object() && e.dump().find("message_media_uploaded") != std::string::npos &&
                   e.dump().find(mediaId) != std::string::npos;
        });
    };
    ASSERT_TRUE(spinUntil(uploaded));
    // The event comes from the service and can arrive before the engine has let its own task go.
    ASSERT_TRUE(spinUntil([&] { return !engine->runningTask(mediaId); }));
    // The chat hands over the history that now carries it.
    await(engine->requestMediaFiles("d-102", "k-1001", history("d-102")));
    EXPECT_EQ(engine->state(mediaId)->taskStatus(), TaskStatus::complete);
    EXPECT_EQ(engine->state(mediaId)->entity().media.messageId.has_value(), true);
    // The state still points at the local copy, so the history did not replace the agent's own
    // file with a downloaded one.
    EXPECT_EQ(engine->state(mediaId)->url(), copy);
}

} // namespace
} // namespace tvy
