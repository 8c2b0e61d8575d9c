// The chat list service: items from messages and media states, the status
// texts of media tiles, the GIF link rule, replay and partial rebuilds, and
// the order of sent files.
#include "chat_fakes.h"

#include "base/helpers/date_time_helper.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

const ChatUser kClient{"d-1", "Olena"};
const ChatUser kManager{"k-1001", ""};

class ChatListServiceTest : public ::testing::Test {
protected:
    ChatListServiceTest() { setClock(&clock); }
    ~ChatListServiceTest() override { setClock(nullptr); }

    std::unique_ptr<ChatListService> make(PublicLinkCheck::Resolver resolver = {})
    {
        if (!resolver)
            resolver = [this](const QString& host, std::function<void(QList<QHostAddress>)> done) {
                lookups.push_back(host);
                pendingLookups.push_back(std::move(done));
            };
        auto s = std::make_unique<ChatListService>(kClient, "d-1", kManager, media, sender, std::move(resolver));
        s->listen([this](const ChatItems& items) { last = items; ++published; });
        return s;
    }
    const ChatMessage& item(std::size_t i) const { return *last->at(i); }

    FakeClock clock;
    FakeChatMedia media;
    FakeChatSender sender;
    ChatItems last;
    int published = 0;
    std::vector<QString> lookups;
    std::vector<std::function<void(QList<QHostAddress>)>> pendingLookups;
};

TEST_F(ChatListServiceTest, ItemsFollowMessagesAndTheFirstMediaMap)
{
    auto service = make();
    EXPECT_EQ(media.subscribed, "d-1");
    auto withMedia = chatText("m-1", "two files");
    withMedia.media = std::vector{chatMedia("a", "video", MediaKind::video, "mp4"),
                                  chatMedia("b", "file", MediaKind::file, "pdf")};
    auto closed = chatText("m-2", "bye", true);
    closed.autoClosed = true;
    MessengerDialogChatMessage event = chatText("m-3", "", false, "not a date");
    event.dialogEvent = MessengerDialogChatEvent{MessengerDialogChatEventType::closeManual, "k-1", "Ann", std::nullopt, std::nullopt};
    service->requestChat({event, closed, chatText("m-4", "https://8.8.8.8/cat.GIF"), chatText("m-5", "cat.gif"),
                          withMedia});
    ASSERT_TRUE(last);
    ASSERT_EQ(last->size(), 5u);
    EXPECT_EQ(media.requested, std::vector<std::size_t>{5});

    // A dialog event: the manager's, dated now when its time cannot be read.
    EXPECT_TRUE(item(0).isDialogEvent());
    EXPECT_EQ(item(0).author, kManager);
    EXPECT_EQ(item(0).createdAt, DateTimeHelper::now());
    EXPECT_EQ(item(0).text, event.dialogEvent->localizedText());
    // The automatic closing shows its notice in place of the text.
    EXPECT_TRUE(item(1).isAutoclosed());
    EXPECT_EQ(item(1).text, "Dialog was automatically closed due to no response from the client");
    // A GIF link (any case) is one image named "GIF" at once; a bare name stays text.
    ASSERT_TRUE(item(2).medias);
    EXPECT_EQ(item(2).text, "");
    EXPECT_EQ(item(2).medias->at(0).fileName, "GIF");
    EXPECT_EQ(item(2).medias->at(0).localPath, "https://8.8.8.8/cat.GIF");
    EXPECT_EQ(item(2).medias->at(0).type, ChatMediaType::image);
    EXPECT_FALSE(item(3).medias);
    EXPECT_EQ(item(3).text, "cat.gif");
    EXPECT_EQ(item(3).author, kClient);
    // No media map yet: the media stay hidden.
    EXPECT_FALSE(item(4).medias);

    // The first map shows the media that have a state; "b" has none yet.
    MediaStateMap states;
    states.put("a", FakeChatMedia::state("a", "video", TaskStatus::running, std::nullopt, 0.5));
    media.push(states);
    ASSERT_TRUE(item(4).medias);
    ASSERT_EQ(item(4).medias->size(), 1u);
    const ChatMedia& video = item(4).medias->at(0);
    EXPECT_EQ(video.fileName, "a.bin");
    EXPECT_TRUE(video.isRunning);
    EXPECT_EQ(video.progress, 0.5);
    EXPECT_EQ(video.statusText, "Downloading...");
    EXPECT_EQ(video.mimeSubtype, "mp4");
    EXPECT_EQ(video.customProperties.value("media").value<MessengerDialogMedia>().id, "a");
    EXPECT_EQ(item(4).text, "two files");
}

TEST_F(ChatListServiceTest, MediaTilesTellTheirState)
{
    struct Row {
        const char* name;
        std::int64_t serviceStatus;
        std::optional<MessengerMessageError> messageError;
        std::string type;
        std::optional<TaskStatus> transfer;
        std::optional<MediaErrorType> failure;
        QString status;
        bool error, downloadable, processing;
    } rows[] = {
        {"too big", 1, MessengerMessageError::tooBigFile, "file", std::nullopt, std::nullopt, "File is too big", true,
         false, false},
        {"failed transfer", 1, std::nullopt, "file", TaskStatus::failed, std::nullopt, "Failed", true, false, false},
        {"engine error", 1, std::nullopt, "video", std::nullopt, MediaErrorType::expiredUrl, "Failed", true, false,
         false},
        {"service error", -1, std::nullopt, "file", std::nullopt, std::nullopt, "Failed", true, false, false},
        {"unsupported", 1, MessengerMessageError::unsupportedFileExtension, "file", std::nullopt, std::nullopt,
         "Unsupported file format", true, false, false},
        {"processing", 0, std::nullopt, "file", std::nullopt, std::nullopt, "Processing...", false, true, true},
        {"processing done here", 0, std::nullopt, "file", TaskStatus::complete, std::nullopt, "Processing...", false,
         false, false},
        {"complete video", 1, std::nullopt, "video", TaskStatus::complete, std::nullopt, "Open", false, false, false},
        {"downloadable audio", 1, std::nullopt, "audio", std::nullopt, std::nullopt, "Download", false, true, false},
        {"image never downloadable", 1, std::nullopt, "image", std::nullopt, std::nullopt, "Open", false, false,
         false},
    };
    auto service = make();
    std::vector<MessengerDialogChatMessage> messages;
    MediaStateMap states;
    for (const Row& row : rows) {
        auto m = chatText(row.name, "");
        m.media = std::vector{chatMedia(row.name, row.type, MediaKind::file, "x", row.serviceStatus)};
        m.error = row.messageError;
        messages.push_back(m);
        states.put(row.name, FakeChatMedia::state(row.name, row.type, row.transfer, row.failure));
    }
    service->requestChat(messages);
    media.push(states);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        ASSERT_TRUE(item(i).medias) << row.name;
        const ChatMedia& m = item(i).medias->at(0);
        EXPECT_EQ(m.statusText, row.status) << row.name;
        EXPECT_EQ(m.errorMarker.has_value(), row.error) << row.name;
        if (row.error)
            EXPECT_EQ(*m.errorMarker, "error") << row.name;
        EXPECT_EQ(m.isDownloadable, row.downloadable) << row.name;
        EXPECT_EQ(m.isProcessing, row.processing) << row.name;
    }
    // A gzip "image" is an animated sticker.
    auto sticker = chatText("s", "");
    sticker.media = std::vector{chatMedia("s", "image", MediaKind::file, "gzip")};
    states.put("s", FakeChatMedia::state("s", "image"));
    service->onRecieveNewMessage(sticker);
    media.push(states);
    EXPECT_TRUE(item(0).medias->at(0).isAnimatedSticker);
}

TEST_F(ChatListServiceTest, ReplaysTheLatestListAndRebuildsOnlyWhatChanged)
{
    auto service = make();
    std::vector<MessengerDialogChatMessage> page;
    for (int i = 0; i < 50; ++i)
        page.push_back(chatText("m-" + std::to_string(i), "text " + std::to_string(i), i % 2));
    page[10].media = std::vector{chatMedia("x", "file", MediaKind::file, "pdf")};
    service->requestChat(page);
    EXPECT_EQ(service->builds(), 50u);

    ChatItems replayed;
    auto stop = service->listen([&](const ChatItems& items) { replayed = items; });
    EXPECT_EQ(replayed, last); // at once, the same list

    // An item that did not change is the very object published before (the
    // view takes it as unchanged without comparing it).
    const ChatItems first = last;
    MediaStateMap states;
    states.put("x", FakeChatMedia::state("x", "file", TaskStatus::running, std::nullopt, 0.1));
    media.push(states);
    EXPECT_EQ(service->builds(), 51u); // only the message with the changed media
    for (std::size_t i = 0; i < last->size(); ++i)
        EXPECT_EQ(last->at(i) == first->at(i), i != 10) << i;
    states.put("x", FakeChatMedia::state("x", "file", TaskStatus::running, std::nullopt, 0.2));
    media.push(states);
    EXPECT_EQ(service->builds(), 52u);
    EXPECT_EQ(item(10).medias->at(0).progress, 0.2);
    EXPECT_EQ(replayed, last);

    // A new message and an older page are built alone; the shown items are
    // passed on as they are.
    const ChatItems shown = last;
    service->onRecieveNewMessage(chatText("new", "hello"));
    service->addHistoryChatMessages({chatText("old-1", "a"), chatText("old-2", "b")});
    EXPECT_EQ(service->builds(), 55u);
    EXPECT_EQ(last->size(), 53u);
    for (std::size_t i = 0; i < shown->size(); ++i)
        EXPECT_EQ(last->at(i + 1), shown->at(i)) << i;
    EXPECT_EQ(item(0).text, "hello");
    EXPECT_EQ(item(52).text, "b");

    // Once disposed, nothing is published and the media stream is left.
    stop();
    const int before = published;
    service->dispose();
    EXPECT_FALSE(media.subscribedNow());
    media.push(states);
    EXPECT_EQ(published, before);
}

TEST_F(ChatListServiceTest, SentFilesKeepTheControllersOrderWhenTheirStatesArrive)
{
    auto service = make();
    service->requestChat({chatText("m-1", "earlier")});
    // The controller put one local message per file at the head, the last file first.
    auto second = chatText("local-b", "", true);
    second.media = std::vector{chatMedia("mb", "file", MediaKind::file, "pdf", 0)};
    auto first = chatText("local-a", "", true);
    first.media = std::vector{chatMedia("ma", "image", MediaKind::image, "png", 0)};
    PickedFile a{QString("/tmp/a.png"), "a.png", 10, std::nullopt};
    PickedFile b{QString("/tmp/b.pdf"), "b.pdf", 20, std::nullopt};
    await(service->onSendMediaMessages({a, b}, {"/tmp/copy/a.png", "/tmp/copy/b.pdf"},
                                       {second, first, chatText("m-1", "earlier")}, {"https://u/1", "https://u/2"}));
    ASSERT_EQ(last->size(), 3u);
    EXPECT_EQ(item(0).medias->at(0).fileName, "b.pdf");
    EXPECT_EQ(item(1).medias->at(0).fileName, "a.png");
    EXPECT_TRUE(item(0).medias->at(0).isRunning);
    EXPECT_TRUE(item(1).medias->at(0).isRunning);
    ASSERT_EQ(media.uploads.size(), 1u);
    EXPECT_EQ(media.uploads[0].at(0).file.name, "a.png"); // uploads keep the files' order
    EXPECT_EQ(media.uploads[0].at(0).url, "https://u/1");

    MediaStateMap states;
    states.put("ma", FakeChatMedia::state("ma", "image", TaskStatus::running));
    states.put("mb", FakeChatMedia::state("mb", "file", TaskStatus::running));
    media.push(states);
    EXPECT_EQ(item(0).key, "local-b");
    EXPECT_EQ(item(1).key, "local-a");
}

TEST_F(ChatListServiceTest, AGifLinkIsFetchedOnlyFromAPublicSecureHost)
{
    auto service = make();
    service->requestChat({
        chatText("plain", "http://8.8.8.8/a.gif"),
        chatText("loopback", "https://127.0.0.1/a.gif"),
        chatText("private", "https://[fd00::1]/a.gif"),
        chatText("shared", "https://100.64.1.2/a.gif"),
        chatText("inner-name", "https://intranet.example/a.gif"),
        chatText("outer-name", "https://cdn.example/a.gif"),
    });
    for (std::size_t i = 0; i < last->size(); ++i) {
        EXPECT_FALSE(item(i).medias) << i; // a link until a host is known to be public
        EXPECT_EQ(item(i).text.endsWith("a.gif"), true) << i;
    }
    ASSERT_EQ(lookups, (std::vector<QString>{"intranet.example", "cdn.example"}));
    pendingLookups[0]({QHostAddress("93.184.216.34"), QHostAddress("10.0.0.7")}); // one private address is enough
    EXPECT_FALSE(item(4).medias);
    pendingLookups[1]({QHostAddress("93.184.216.34")});
    ASSERT_TRUE(item(5).medias);
    EXPECT_EQ(item(5).medias->at(0).fileName, "GIF");
    EXPECT_FALSE(item(4).medias);
}

} // namespace
} // namespace tvy::test
