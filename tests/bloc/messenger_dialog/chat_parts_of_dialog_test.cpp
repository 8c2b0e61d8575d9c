// The dialog chat's parts alone: its attachments (files on their way, the
// downloads and their cancellation, what a tap on a tile means, local files
// behind addresses), the echoes of what it sent, the lookups of its client,
// its answer templates, how its header reads the client, the faces QML
// reads the loaded chat through, and the feed of the chat view.
#include "bloc/messenger_dialog/chat_attachments.h"
#include "bloc/messenger_dialog/chat_client_lookup.h"
#include "bloc/messenger_dialog/chat_echoes.h"
#include "bloc/messenger_dialog/chat_faces.h"
#include "bloc/messenger_dialog/chat_feed.h"
#include "bloc/messenger_dialog/chat_header.h"
#include "bloc/messenger_dialog/chat_templates.h"
#include "chat_fixture.h"
#include "support/event_loop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

// The member order matters: `media` goes into the constructor of `attachments`, so it has to be
// declared first. The address lambda captures `this` and reads `failUrl` when an address is asked
// for, so a test can turn failure on halfway. Successful requests count up from 1, giving the
// addresses u-1, u-2 and so on.
class ChatAttachmentsTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so work posted by a test still finds `media` and
    // `attachments` alive.
    void TearDown() override { finishPostedWork(); }
    FakeChatMedia media;
    int urls = 0;
    ChatAttachments attachments{MessengerIntegrations::telegram, "d-1", media, [this]() -> Task<std::string> {
                                    if (failUrl)
                                        throw std::runtime_error("no upload address");
                                    co_return "https://upload.example/d-1/u-" + std::to_string(++urls);
                                }};
    bool failUrl = false;
};

// One file has only a path and the other only bytes, so both ways of handing a file to the media
// store are covered in one call.
TEST_F(ChatAttachmentsTest, FilesOnTheirWayAreCopiedAddressedAndShownLastFirst)
{
    const std::vector<PickedFile> files{PickedFile{"/home/a/photo.jpg", "photo.jpg", 1000, std::nullopt},
                                        PickedFile{std::nullopt, "notes.pdf", 3, QByteArray("abc")}};
    const auto out = await(attachments.prepare(files));
    // The fake notes a path for the first file and a byte count for the second: "abc" is recorded
    // as "3 bytes".
    EXPECT_EQ(media.copied, (std::vector<QString>{"/home/a/photo.jpg", "3 bytes"}));
    EXPECT_EQ(out.localPaths, (std::vector<QString>{"/media/d-1/photo.jpg", "/media/d-1/notes.pdf"}));
    // The two results run in opposite orders. `localPaths` keeps the order of picking, while
    // `messages` is reversed: the photo takes u-1 and comes last, the notes take u-2 and come
    // first. ASSERT is used because the lines below read front() and back().
    ASSERT_EQ(out.messages.size(), 2u);
    const auto& last = out.messages.front().media->front();
    EXPECT_EQ(last.id, "u-2") << "the address's last segment names the media";
    EXPECT_EQ(last.fileName, "notes.pdf");
    EXPECT_EQ(last.fileType, "file");
    EXPECT_EQ(last.mimeType.second, "pdf");
    EXPECT_EQ(last.status, 1);
    EXPECT_EQ(out.messages.back().media->front().fileType, "image");

    // No address: the whole sending fails, nothing half-made comes back.
    failUrl = true;
    // The lambda is a coroutine, so its exception travels through the awaited task. `prepare` must
    // let it pass on to the caller rather than return the files it got through.
    EXPECT_THROW(await(attachments.prepare(files)), std::runtime_error);
    EXPECT_THROW(await(attachments.prepare({PickedFile{std::nullopt, "empty.txt", 0, std::nullopt}})),
                 std::runtime_error);
}

// A cancellation that has not finished blocks its own media alone: m-a can be neither cancelled
// again nor downloaded meanwhile, while m-b goes ahead.
TEST_F(ChatAttachmentsTest, ARunningCancellationKeepsThatMediaOut)
{
    const auto a = chatMedia("m-a", "file", MediaKind::file, "pdf");
    const auto b = chatMedia("m-b", "file", MediaKind::file, "pdf");
    // Neither task is awaited yet, so the first cancellation is still running when the next three
    // calls come in. The second call for the same media must not reach the store, which is why
    // `cancels` holds m-a once.
    auto cancelling = attachments.cancel(a);
    auto second = attachments.cancel(a);
    attachments.download(a);
    attachments.download(b);
    EXPECT_EQ(media.cancels, std::vector<std::string>{"m-a"});
    EXPECT_EQ(media.downloads, std::vector<std::string>{"m-b"});
    // The fake is told to finish its cancellations before the await, because the first task cannot
    // end until they do.
    media.finishCancels();
    await(cancelling);
    // The earlier download of m-a was dropped, not queued: `downloads` ends as m-b, m-a, with a
    // single m-a that comes from this call.
    attachments.download(a);
    EXPECT_EQ(media.downloads, (std::vector<std::string>{"m-b", "m-a"}));
}

// A tap is judged from the tile's state alone, through a static function, so no attachments object
// or fake store is needed here.
TEST_F(ChatAttachmentsTest, ATapOnATileDownloadsStopsOpensOrDoesNothing)
{
    using Kind = ChatAttachments::Tap::Kind;
    // Builds a list of one row with one tile. `change` sets just the flags a case is about, and
    // everything else keeps its default.
    const auto tile = [](auto change) {
        ChatMedia m;
        m.fileName = "report.pdf";
        // The messenger's own media travels inside the tile under the "media" key. That is where a
        // download or its cancellation gets the media m-1 from, since the tile itself is given no
        // id here.
        m.customProperties = {{"media", QVariant::fromValue(chatMedia("m-1", "file", MediaKind::file, "pdf"))}};
        change(m);
        ChatMessage row;
        row.medias = std::vector<ChatMedia>{m};
        return std::vector<ChatMessage>{row};
    };
    // `row` is an index into `items`. The first case sets both `isRunning` and `isDownloadable` to
    // show that a running download wins: the tap stops it instead of starting it again.
    const struct {
        const char* name;
        std::vector<ChatMessage> items;
        int row;
        Kind kind;
    } cases[] = {
        {"downloading", tile([](ChatMedia& m) { m.isRunning = m.isDownloadable = true; }), 0, Kind::CancelDownload},
        {"downloadable", tile([](ChatMedia& m) { m.isDownloadable = true; }), 0, Kind::Download},
        {"failed", tile([](ChatMedia& m) { m.errorMarker = "error"; }), 0, Kind::Nothing},
        {"processing", tile([](ChatMedia& m) { m.isProcessing = true; }), 0, Kind::Nothing},
        {"on disk", tile([](ChatMedia& m) { m.localPath = "/home/a/report.pdf"; }), 0, Kind::Open},
        {"a file address", tile([](ChatMedia& m) { m.localPath = "file:///home/a/report.pdf"; }), 0, Kind::Open},
        {"a GIF drawn from its link", tile([](ChatMedia& m) { m.localPath = "https://cdn.example/x.gif"; }), 0,
         Kind::Nothing},
        {"a sticker", tile([](ChatMedia& m) { m.localPath = "/s.tgs", m.isAnimatedSticker = true; }), 0, Kind::Nothing},
        {"no such row", tile([](ChatMedia&) {}), 3, Kind::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row past the end becomes a null message: row 3 of a one-row list passes nullptr, and
        // `tap` has to answer Nothing for it.
        const auto tap = ChatAttachments::tap(std::size_t(c.row) < c.items.size() ? &c.items[std::size_t(c.row)] : nullptr, 0);
        EXPECT_EQ(tap.kind, c.kind);
        // The other fields of a tap are checked only for the kinds that use them: the media for
        // starting or stopping a download, the name for opening a file.
        if (c.kind == Kind::Download || c.kind == Kind::CancelDownload)
            EXPECT_EQ(tap.media.id, "m-1");
        if (c.kind == Kind::Open)
            EXPECT_EQ(tap.name, "report.pdf");
    }
    // The row exists but tile 5 does not, so the tile index is checked as well as the row. The
    // temporary list lives until the end of the whole expression, which keeps the pointer to its
    // first row valid during the call.
    EXPECT_EQ(ChatAttachments::tap(&tile([](ChatMedia&) {})[0], 5).kind, Kind::Nothing);
}

// Three addresses go in and one file comes out: the missing local file and the web address are
// left out without an error, and the rest of the pick is kept.
TEST(ChatAttachmentsFiles, OnlyExistingLocalFilesAreTaken)
{
    // A real folder is needed because existence and size are read from disk. It is removed with
    // its contents when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    // Writes are buffered, so the file is closed before it is looked at. Otherwise the size on
    // disk could still be short of the 5 bytes expected below.
    file.close();
    const auto files = ChatAttachments::localFiles(
        {QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath("gone.jpg")), QUrl("https://example.com/photo.jpg")});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "photo.jpg");
    EXPECT_EQ(files[0].size, 5);
    EXPECT_FALSE(files[0].bytes) << "the bytes stay on disk";
}

// Two kinds of echo are told apart here: a message is known by its session id and its side, a
// dialog event by the list already shown. Uploaded files are a separate, awaited question to the
// media store.
TEST(ChatEchoesTest, WhatTheChatShowsAlreadyIsNoNewMessage)
{
    FakeChatMedia media;
    ChatEchoes echoes(media);
    ChatEchoes other(media);
    EXPECT_NE(echoes.sessionId(), other.sessionId()) << "one session id per opened chat";
    auto own = chatText("m-1", "hi", true);
    own.dialogSessionId = echoes.sessionId();
    // Each copy below changes one thing, the session id here and the side of the chat in
    // `clientsText`, so each negative check points to a single cause.
    auto fromElsewhere = own;
    fromElsewhere.dialogSessionId = other.sessionId();
    auto clientsText = chatText("m-2", "hi", false);
    clientsText.dialogSessionId = echoes.sessionId();
    auto event = chatText("e-1", "");
    event.dialogEvent = MessengerDialogChatEvent{};
    const std::vector<MessengerDialogChatMessage> shown{event};
    // An empty shown list is enough for an own message, because the matching session id settles
    // it. A message carrying the same session id but made as the client's is still new.
    EXPECT_TRUE(echoes.isEcho(own, {}));
    EXPECT_FALSE(echoes.isEcho(fromElsewhere, {}));
    EXPECT_FALSE(echoes.isEcho(clientsText, {}));
    // The event has no session id set, so the shown list alone decides: the same event is an echo
    // with the list and new without it.
    EXPECT_TRUE(echoes.isEcho(event, shown));
    EXPECT_FALSE(echoes.isEcho(event, {}));

    auto file = chatText("m-3", "", true);
    file.media = std::vector<MessengerDialogMedia>{chatMedia("m-x", "image", MediaKind::image, "png"),
                                                   chatMedia("m-y", "image", MediaKind::image, "png")};
    // Nothing is stored yet, so the message counts as sent from elsewhere.
    EXPECT_FALSE(await(echoes.isUploadedHere(file)));
    media.stored = {"m-y"};
    // One stored media is enough: m-y is in the store and m-x is not, yet the whole message counts
    // as uploaded here.
    EXPECT_TRUE(await(echoes.isUploadedHere(file)));
    // The client's text has no media, so there is nothing to find, even though the store is no
    // longer empty.
    EXPECT_FALSE(await(echoes.isUploadedHere(clientsText)));
}

TEST(ChatClientLookupTest, PushedDataCountsOnlyForTheChatsNumberAndAnIntegration)
{
    ChatFixture f;
    const nlohmann::ordered_json data{{"firstName", "Olga"}, {"lastName", "Ivanova"},
                                      {"lead", "https://crm.example/lead/6"}};
    // The flag tells the lookup whether a CRM integration exists. This object is not const because
    // `useCrm` is called on it further down.
    ChatClientLookup withCrm(f.repo, true);
    // The two numbers differ only by the leading plus and still match, so they are not compared as
    // plain strings.
    const auto pushed = withCrm.pushed("+380501112233", "380501112233", data);
    ASSERT_TRUE(pushed);
    // The "lead" address becomes a lead record, and the two name fields are joined by a space into
    // the client's name.
    EXPECT_EQ(pushed->entities, std::vector<CRMEntity>{CRMEntityLead("https://crm.example/lead/6")});
    EXPECT_EQ(pushed->clientName, std::optional<std::string>("Olga Ivanova"));
    EXPECT_FALSE(withCrm.pushed("+380501112233", "+380509999999", data)) << "another number";
    EXPECT_FALSE(withCrm.pushed("+380501112233", "380501112233", nlohmann::ordered_json{{"firstName", "Olga"}}))
        << "no records";
    EXPECT_FALSE(ChatClientLookup(f.repo, false).pushed("+380501112233", "380501112233", data)) << "no integration";

    // A number the client gave goes into the header only while the chat is
    // loaded and no CRM integration names the client; from his contact
    // data only a valid one.
    const ChatClientLookup withoutCrm(f.repo, false);
    // `mustBeValid` makes the difference between the two "call me" cases: with false the text
    // comes back unchanged, with true the answer is empty. `lookup` is a reference, so both
    // lookups have to outlive the table.
    const struct {
        const char* name;
        const ChatClientLookup& lookup;
        bool loaded;
        std::optional<std::string> number;
        bool mustBeValid;
        bool taken;
    } given[] = {
        {"asked for and given", withoutCrm, true, "+380501112233", false, true},
        {"before the chat loaded", withoutCrm, false, "+380501112233", false, false},
        {"with a CRM integration", withCrm, true, "+380501112233", false, false},
        {"contact data without a number", withoutCrm, true, std::nullopt, true, false},
        {"contact data with a valid number", withoutCrm, true, "+380501112233", true, true},
        {"contact data with no phone number", withoutCrm, true, "call me", true, false},
        {"an invalid number asked for", withoutCrm, true, "call me", false, true},
    };
    // One expression covers both outcomes: a taken number must come back exactly as given, a
    // refused one as an empty optional.
    for (const auto& c : given)
        EXPECT_EQ(c.lookup.givenNumber(c.loaded, c.number, c.mustBeValid), c.taken ? c.number : std::nullopt)
            << c.name;

    // Without a number nothing is asked.
    const std::size_t before = f.calls("getCallerDataFromCRM");
    // The lookup gets a working repository, so the missing call below is due to the empty number
    // and not to having nobody to ask.
    withCrm.useCrm(*f.crm.repository);
    const auto found = await(withCrm.lookUp(""));
    // Not asking is not a failure, and `entities` stays unset rather than becoming an empty list,
    // so the caller can tell "not looked up" from "no records".
    EXPECT_FALSE(found.failed);
    EXPECT_FALSE(found.entities);
    EXPECT_EQ(f.calls("getCallerDataFromCRM"), before);
}

// The loader is passed in as a function, so the same object can first succeed and then fail. The
// conversions for QML are static and work on the answer alone.
TEST(ChatTemplatesTest, ThePickerReadsEachTemplateWithItsTextsAndAFailedLoadGivesNone)
{
    DialogTemplateResponse answer;
    // The second template has neither a name nor texts, the least a template can hold, and must
    // still get its own entry in the list.
    answer.templates = {DialogTemplate{"t-1", "Greeting", {DialogTemplateText{"en", "Hello!", true},
                                                            DialogTemplateText{"uk", "Привіт!", false}}},
                        DialogTemplate{"t-2", std::nullopt, {}}};
    answer.languagesList = {"en", "uk"};
    bool fail = false;
    // Captures by reference, so setting `fail` later changes what the next load does.
    ChatTemplates templates([&]() -> Task<DialogTemplateResponse> {
        if (fail)
            throw std::runtime_error("service down");
        co_return answer;
    });
    EXPECT_EQ(await(templates.load()), std::optional(answer));
    fail = true;
    // The loader's exception stops inside `load` and turns into an empty optional. The earlier
    // good answer is not handed out again.
    EXPECT_EQ(await(templates.load()), std::nullopt);

    // QML gets plain maps and lists with the keys id, name and texts. Renaming a key here would
    // break its readers without any compile error.
    const QVariantList list = ChatTemplates::list(answer);
    ASSERT_EQ(list.size(), 2);
    const QVariantMap first = list[0].toMap();
    EXPECT_EQ(first["id"].toString(), "t-1");
    EXPECT_EQ(first["name"].toString(), "Greeting");
    const QVariantList texts = first["texts"].toList();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1].toMap()["text"].toString(), QString::fromUtf8("Привіт!"));
    EXPECT_TRUE(texts[0].toMap()["isDefault"].toBool());
    EXPECT_EQ(list[1].toMap()["name"].toString(), "") << "a template without a name";
    EXPECT_EQ(ChatTemplates::languages(answer), (QStringList{"en", "uk"}));
}

// The header functions are free functions over the state passed to them, so each step changes one
// field and reads the result again.
TEST(ChatHeaderTest, TheHeaderReadsTheClientFromTheLoadedChat)
{
    MessengerDialogLoadedState l;
    // The phone has two sources in order: the loaded chat's own, then the one passed in. A null
    // state and a loaded chat without a phone both fall back to the second.
    EXPECT_EQ(chat_header::phone(nullptr, "+380501112233"), "+380501112233") << "before the chat is loaded";
    EXPECT_EQ(chat_header::phone(&l, "+380501112233"), "+380501112233") << "the chat has no phone";
    l.dialog.phone = "+380509999999";
    EXPECT_EQ(chat_header::phone(&l, "+380501112233"), "+380509999999");
    // Spaces and hyphens go while the leading plus stays: "+380 50 999-99-99" becomes
    // "+380509999999".
    EXPECT_EQ(chat_header::digitsPhone("+380 50 999-99-99"), "+380509999999");

    ChatClientState c;
    EXPECT_FALSE(chat_header::hasPanelContent(c));
    EXPECT_EQ(chat_header::visitorTitle(c), "");
    EXPECT_TRUE(chat_header::crmRecords(c).isEmpty());
    // The record list is now set but empty. A list without entries has to count like no list, or
    // the panel would open with nothing in it.
    c.crmEntity = std::vector<CRMEntity>{};
    EXPECT_FALSE(chat_header::hasPanelContent(c)) << "no records";
    c.visitorWebsite = VisitorWebsite{"Prices", "shop.example/prices"};
    EXPECT_TRUE(chat_header::hasPanelContent(c));
    EXPECT_EQ(chat_header::visitorTitle(c), "Prices");
    EXPECT_EQ(chat_header::visitorPath(c), "shop.example/prices");
    // The website is cleared so that the record alone has to fill the panel in the next check.
    c.visitorWebsite.reset();
    c.crmEntity = std::vector<CRMEntity>{CRMEntityLead("https://crm.example/lead/5")};
    EXPECT_TRUE(chat_header::hasPanelContent(c));
    const QVariantList records = chat_header::crmRecords(c);
    ASSERT_EQ(records.size(), 1);
    // The record type is passed to QML as a plain number, so the values of the enum are part of
    // what the screen relies on.
    EXPECT_EQ(records[0].toMap()["kind"].toInt(), int(CRMEntityType::lead));
    EXPECT_EQ(records[0].toMap()["link"].toString(), "https://crm.example/lead/5");

    EXPECT_EQ(chat_header::miniCrmId(c), "");
    Client contact;
    contact.fullName = "Olga Ivanova";
    c.clientMiniCrm = contact;
    // The contact exists but has no id yet, which reads as an empty string and not as "0". Id 17
    // then reads as "17".
    EXPECT_EQ(chat_header::miniCrmId(c), "") << "a contact without an id";
    c.clientMiniCrm->id = 17;
    EXPECT_EQ(chat_header::miniCrmId(c), "17");
    EXPECT_EQ(chat_header::miniCrmName(c), "Olga Ivanova");
}

TEST(ChatFacesTest, EachFaceReadsItsTopicOfTheLoadedChatAndEmptyWithout)
{
    // The faces get functions that return these pointers, not the pointers themselves. Changing
    // `shown` and `shownClient` later switches every face to the loaded chat without making it
    // again.
    const MessengerDialogLoadedState* shown = nullptr;
    const ChatClientState* shownClient = nullptr;
    const ChatFace::Loaded loaded = [&shown] { return shown; };
    const ChatFace::Client client = [&shownClient] { return shownClient; };
    User agent;
    agent.ketuId = "k-7";
    // `crmIntegrationEnabled` is set but `crmIntegrationExists` is left at its default, so the
    // checks below prove that the two switches are read separately.
    agent.crmIntegrationEnabled = true;
    agent.disableRequestContactsDataToCRM = true;
    ChatHeaderFace header(loaded, client, "+380501112233", nullptr);
    // The CRM face takes the header face, so `header` has to be made before it. `signedOut`
    // differs only in having no agent, which must give empty answers rather than fail.
    ChatCrmFace crm(loaded, client, nullptr, agent, MessengerDialog{}, header, nullptr);
    ChatCrmFace signedOut(loaded, client, nullptr, std::nullopt, MessengerDialog{}, header, nullptr);
    ChatComposerFace composer(loaded, nullptr, nullptr);
    std::vector<QString> alerts;
    ChatAttachmentsFace attachments(
        loaded, nullptr, MessengerIntegrations::telegram, [&shown] { return shown != nullptr; },
        [&alerts](const QString& text) { alerts.push_back(text); }, nullptr);

    // Before the chat is loaded: the dialog list's phone, the agent's
    // switches and the channel's limits; everything else empty.
    EXPECT_EQ(header.phone(), "+380501112233");
    EXPECT_EQ(header.digitsPhone(), "+380501112233");
    EXPECT_EQ(header.fio(), "");
    EXPECT_FALSE(header.hasHeaderPanelContent());
    EXPECT_TRUE(crm.crmEntities().isEmpty());
    EXPECT_EQ(crm.miniCrmClientName(), "");
    EXPECT_EQ(composer.draft(), "");
    EXPECT_TRUE(composer.templates().isEmpty());
    EXPECT_EQ(attachments.fileCount(), 0);
    EXPECT_TRUE(attachments.files().isEmpty());
    // The expected values come from the channel's own rules instead of being written out, so a
    // change of those limits does not break this test.
    EXPECT_EQ(attachments.supportsMedia(), ChatChannelFiles(MessengerIntegrations::telegram).supportsMedia());
    EXPECT_EQ(attachments.fileNameFilters(), ChatChannelFiles(MessengerIntegrations::telegram).fileNameFilters());
    EXPECT_EQ(crm.ketuId(), "k-7");
    EXPECT_TRUE(crm.crmIntegrationEnabled());
    EXPECT_FALSE(crm.crmIntegrationExists());
    EXPECT_TRUE(crm.disableRequestContactsDataToCRM());
    EXPECT_EQ(signedOut.ketuId(), "");
    EXPECT_FALSE(signedOut.crmIntegrationEnabled());

    // The states are filled completely before the pointers are set, so the faces never read a
    // half-filled chat.
    MessengerDialogLoadedState l;
    l.dialog.phone = "+380 50 999-99-99";
    l.dialog.fio = "Olena";
    l.dialog.needIntroduce = true;
    l.dialog.draftMessage = "Dear client";
    l.isUsingTemplates = true;
    ChatClientState c;
    c.visitorWebsite = VisitorWebsite{"Prices", "shop.example/prices"};
    c.isSuccessCreateEntityInCrm = true;
    Client contact;
    contact.id = 17;
    contact.fullName = "Olga Ivanova";
    c.clientMiniCrm = contact;
    shown = &l;
    shownClient = &c;
    // The same stored phone is read in two ways: `phone` keeps it as written, `digitsPhone` strips
    // the spaces and hyphens.
    EXPECT_EQ(header.phone(), "+380 50 999-99-99") << "the chat's own phone";
    EXPECT_EQ(header.digitsPhone(), "+380509999999");
    EXPECT_EQ(header.fio(), "Olena");
    EXPECT_TRUE(header.needIntroduce());
    EXPECT_EQ(header.visitorWebsite(), "Prices");
    EXPECT_EQ(header.visitorWebsitePath(), "shop.example/prices");
    EXPECT_TRUE(header.hasHeaderPanelContent());
    EXPECT_EQ(crm.miniCrmClientId(), "17");
    EXPECT_EQ(crm.miniCrmClientName(), "Olga Ivanova");
    // Just one of the two success flags was set, so a face that mixed them up would fail one of
    // these two lines.
    EXPECT_TRUE(crm.isSuccessCreateEntityInCrm());
    EXPECT_FALSE(crm.isSuccessRequestContactDetails());
    EXPECT_EQ(composer.draft(), "Dear client");
    EXPECT_TRUE(composer.usingTemplates());
    EXPECT_FALSE(composer.isLoadingTemplates());
}

// Follows the waiting files through one face: refused without a chat, partly taken, removed by
// index, dropped with the popup and finally reset.
TEST(ChatFacesTest, TheMediaPopupsFilesWaitUntilSentDismissedOrTheChatLeaves)
{
    MessengerDialogLoadedState l;
    const MessengerDialogLoadedState* shown = nullptr;
    std::vector<QString> alerts;
    ChatAttachmentsFace attachments(
        [&shown] { return shown; }, nullptr, MessengerIntegrations::telegram, [&shown] { return shown != nullptr; },
        [&alerts](const QString& text) { alerts.push_back(text); }, nullptr);
    // The signals are counted from the start, so a step that should stay silent can be checked as
    // well as one that should not.
    int popups = 0;
    int changes = 0;
    QObject::connect(&attachments, &ChatAttachmentsFace::mediaPopupRequested, [&] { ++popups; });
    QObject::connect(&attachments, &ChatAttachmentsFace::changed, [&] { ++changes; });
    // The sizes are chosen around the limit: 3 bytes fit, while 6 * 1048576 = 6291456 bytes are
    // too many for a picture here.
    const PickedFile notes{std::nullopt, "notes.pdf", 3, QByteArray("abc")};
    const PickedFile huge{"/home/agent/huge.png", "huge.png", 6 * 1048576, std::nullopt};

    // With no chat loaded the pick is ignored entirely: no file waits and no change is signalled.
    attachments.addFiles({notes}, AttachmentsType::files);
    EXPECT_EQ(attachments.fileCount(), 0) << "a chat not loaded takes no files";
    EXPECT_EQ(changes, 0);

    shown = &l;
    // A mixed pick is not refused as a whole. The small file waits, the large one is dropped with
    // one alert and the flag, and the popup is asked for once.
    attachments.addFiles({notes, huge}, AttachmentsType::files);
    EXPECT_EQ(attachments.fileCount(), 1);
    EXPECT_TRUE(attachments.isFileSizeExceeded());
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(attachments.files().size(), 1);
    EXPECT_EQ(attachments.files()[0].toMap()["name"].toString(), "notes.pdf");
    // Every file of this pick is too large. The file already waiting stays, and the popup is not
    // asked for a second time.
    attachments.addFiles({huge}, std::nullopt);
    EXPECT_EQ(popups, 1) << "nothing new waits: no popup";
    EXPECT_EQ(attachments.fileCount(), 1);

    attachments.removeFile(3); // out of range: nothing
    attachments.removeFile(-1);
    EXPECT_EQ(attachments.fileCount(), 1);
    attachments.removeFile(0);
    EXPECT_EQ(attachments.fileCount(), 0);

    // Raises the size flag again and fills the list, so that the next step can show what closing
    // the popup clears and what it leaves.
    attachments.addFiles({notes, huge}, AttachmentsType::files);
    EXPECT_EQ(attachments.source(), AttachmentsType::files);
    // Closing drops the files and the source of the pick together, since the source describes
    // files that no longer wait.
    attachments.closeMediaPopup();
    EXPECT_EQ(attachments.fileCount(), 0);
    EXPECT_FALSE(attachments.source());
    EXPECT_TRUE(attachments.isFileSizeExceeded()) << "kept until the next pick";

    attachments.addFiles({notes}, AttachmentsType::files);
    // The check only asks for more signals than before, so `reset` may signal once or several
    // times.
    const int before = changes;
    attachments.reset();
    EXPECT_EQ(attachments.fileCount(), 0);
    EXPECT_FALSE(attachments.isFileSizeExceeded());
    EXPECT_GT(changes, before);
}

// The first feed covers the order of calls, start before listen and one listener at most. The
// second carries a real list from the service through the listener into the model.
TEST(ChatFeedTest, TheServiceIsMadeOnceFollowedOnceAndTheViewTakesOnlyANewList)
{
    FakeChatMedia media;
    FakeChatSender sender;
    // The model exists from construction and knows the user, while the service is not there until
    // `start`. `service` reports that with null, `started` by throwing.
    ChatFeed feed("d-1", ChatUser{"k-1", ""}, media, sender);
    EXPECT_EQ(feed.model()->userId(), "k-1");
    EXPECT_EQ(feed.service(), nullptr);
    EXPECT_THROW(feed.started(), std::logic_error);
    EXPECT_THROW(feed.listen([](const ChatItems&) {}), std::logic_error) << "nothing to follow before the start";

    ChatListService& service = feed.start(ChatUser{"d-1", "Olga"});
    // The second call returns the same object by address, so references already held stay valid.
    // The other user passed here does not lead to a new service.
    EXPECT_EQ(&feed.start(ChatUser{"d-1", "Someone else"}), &service) << "made once";
    EXPECT_EQ(&feed.started(), &service);

    // The lists are shared pointers, so keeping them here keeps them alive to be shown later.
    std::vector<ChatItems> heard;
    EXPECT_TRUE(feed.listen([&](const ChatItems& items) { heard.push_back(items); }))
        << "a try before the start follows nothing and keeps nothing from following";
    EXPECT_FALSE(feed.listen([](const ChatItems&) {})) << "the chat follows once";
    feed.close();
    heard.clear();

    // The first feed is closed, so a new one with its own service is used to follow a list all the
    // way through.
    ChatFeed fresh("d-2", ChatUser{"k-1", ""}, media, sender);
    fresh.start(ChatUser{"d-2", "Olga"});
    EXPECT_TRUE(fresh.listen([&](const ChatItems& items) { heard.push_back(items); }));
    MessengerDialogChatMessage text;
    text.id = "m-1";
    text.text = "hello";
    fresh.started().requestChat({text});
    // The list reaches the listener through posted work, so `heard` can be read only after that
    // work has run. The ASSERTs below then guard the calls to back().
    finishPostedWork();
    ASSERT_FALSE(heard.empty());
    ASSERT_EQ(heard.back()->size(), 1u);

    // `show` reports whether the view took the list. The same list a second time changes nothing
    // and returns false, while an empty list is still a new one and clears the rows.
    EXPECT_TRUE(fresh.show(heard.back()));
    EXPECT_EQ(fresh.model()->rowCount(), 1);
    EXPECT_FALSE(fresh.show(heard.back())) << "the shown list again";
    EXPECT_TRUE(fresh.show(std::make_shared<const std::vector<ChatItem>>()));
    EXPECT_EQ(fresh.model()->rowCount(), 0);

    // Closed, the feed hears no more lists.
    fresh.close();
    const std::size_t before = heard.size();
    MessengerDialogChatMessage more = text;
    more.id = "m-2";
    // The service can still be reached and asked after the close; only the listener is cut off.
    // Comparing the count before and after shows that no list came through.
    fresh.started().requestChat({more, text});
    finishPostedWork();
    EXPECT_EQ(heard.size(), before);
}

// Counting goes by tile and not by message, so one message can add several files.
TEST(ChatFeedTest, CountsTheFilesStillOnTheirWay)
{
    ChatMessage plain;
    ChatMessage files;
    // Tiles 0 and 2 of the three are set running, so this message counts as 2.
    files.medias = std::vector<ChatMedia>(3);
    (*files.medias)[0].isRunning = true;
    (*files.medias)[2].isRunning = true;
    ChatMessage done;
    done.medias = std::vector<ChatMedia>(1);
    EXPECT_EQ(ChatFeed::running({}), 0u);
    const auto item = [](const ChatMessage& m) { return std::make_shared<const ChatMessage>(m); };
    // The sum is 0 + 2 + 0 + 2 = 4: a message without media and one with a finished tile add
    // nothing, and the repeated message counts again.
    EXPECT_EQ(ChatFeed::running({item(plain), item(files), item(done), item(files)}), 4u);
}

} // namespace
} // namespace tvy::test
