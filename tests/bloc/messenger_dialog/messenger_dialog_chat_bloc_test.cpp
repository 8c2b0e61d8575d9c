// The dialog chat controller over the fake platform's messenger and a fake
// clock: history (cached, deferred, merged, paged), sending and its echo,
// template mode, drafts, real-time errors, a closed dialog, and the files
// the agent picks, sends, downloads and cancels.
#include "chat_fixture.h"

#include "support/event_loop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using Status = MessengerDialogChatBloc::Status;
using json = nlohmann::ordered_json;

// Runs each test against its own ChatFixture, so the service data, call counts, alerts and fake
// clock start afresh. Work in the controller finishes through the event loop, which is why results
// are awaited with spinUntil rather than read straight after a call.
class MessengerDialogChatBlocTest : public ::testing::Test {
protected:
    const MessengerDialogLoadedState& st(const MessengerDialogChatBloc& b) { return ChatFixture::state(b); }
    // Messages are held newest first, so front() is the latest one and back() the oldest, from
    // which older pages are asked.
    std::string firstText(const MessengerDialogChatBloc& b) { return st(b).dialog.messages.front().text; }
    // Wraps one message as a real-time report for the given dialog; passing a dialog id other than
    // the open one tests that foreign traffic is ignored.
    MessengerWSSDialogChat payload(const std::string& dialogId, MessengerDialogChatMessage m)
    {
        return MessengerWSSDialogChat{dialogId, "olena_k", 0, {std::move(m)}};
    }
    // The condition is never true, so this runs the event loop for the full 50 ms. Use it before
    // checking that nothing happened, where there is no event to wait for. It spends real time and
    // leaves f.clock where it is.
    void settle() { spinUntil([] { return false; }, 50ms); }

    ChatFixture f;
};

TEST_F(MessengerDialogChatBlocTest, HistoryIsCachedDeferredMergedAndPaged)
{
    auto first = f.loaded();
    // One page holds 25 messages; the totals further down (50, 52 and 25 again) build on this.
    EXPECT_EQ(st(*first).dialog.messages.size(), 25u);
    EXPECT_EQ(first->items()->rowCount(), 25);
    EXPECT_EQ(firstText(*first), "Is my parcel here?");

    // A second opening shows the cached history at once and then the fresh one.
    f.messenger.clientWrites("d-1", "Hello again");
    // The first controller is still alive, so two of them now show the same dialog from one fake
    // service.
    auto second = f.open();
    ASSERT_TRUE(spinUntil([&] { return second->status() == Status::Loaded; }));
    // Loaded may be reached with the cached list, whose newest text is still the old one, so the
    // fresh page needs a wait of its own.
    ASSERT_TRUE(spinUntil([&] { return firstText(*second) == "Hello again"; }));
    ASSERT_TRUE(spinUntil([&] { return second->items()->rowCount() == 25; }));
    EXPECT_EQ(second->items()->data(second->items()->index(0), ChatItemsModel::TextRole).toString(), "Hello again");

    // Load more: 25 older ones, and the completion is signalled.
    int done = 0;
    // back() is the oldest message shown, and the page that follows it is appended behind it.
    second->history()->loadMore(st(*second).dialog.messages.back().id, [&] { ++done; });
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    EXPECT_EQ(st(*second).dialog.messages.size(), 50u);
    EXPECT_EQ(second->items()->rowCount(), 50);

    // Update merges the newer messages over the loaded pages.
    f.messenger.clientWrites("d-1", "one");
    f.messenger.clientWrites("d-1", "two");
    f.clock.advance(1001ms);
    second->internetListener()->onOnline();
    ASSERT_TRUE(spinUntil([&] { return firstText(*second) == "two"; }));
    // The 50 loaded messages plus "one" and "two" make 52: the refresh adds to the older page
    // instead of dropping it.
    EXPECT_EQ(st(*second).dialog.messages.size(), 52u);
    ASSERT_TRUE(spinUntil([&] { return second->items()->rowCount() == 52; }));

    // When the first shown message is no longer in the fetched page, the page replaces the list.
    for (int i = 0; i < 30; ++i)
        f.messenger.clientWrites("d-1", "flood " + std::to_string(i));
    f.clock.advance(1001ms);
    second->add(MessengerDialogUpdate{});
    // Thirty new messages push "two" out of the 25 that are fetched, so old list and new page no
    // longer overlap. Joining them would hide a gap, hence 25 messages and not 82.
    ASSERT_TRUE(spinUntil([&] { return firstText(*second) == "flood 29"; }));
    EXPECT_EQ(st(*second).dialog.messages.size(), 25u);

    // Load more always completes, also when the service fails.
    f.messenger.failWith("getClientHistoryMessages", -32000, "History unavailable");
    second->history()->loadMore(st(*second).dialog.messages.back().id, [&] { ++done; });
    // The callback has to come on failure too, or a view waiting for the end of the load would
    // wait for good.
    ASSERT_TRUE(spinUntil([&] { return done == 2; }));
    EXPECT_EQ(second->status(), Status::Error);
    EXPECT_FALSE(f.alerts.empty());
}

// Follows one text from the composer to the service and back, checking that the local row is not
// doubled by the service's echo and that a refusal leads to a reload.
TEST_F(MessengerDialogChatBlocTest, SendingShowsTheTextOnceAndReloadsOnFailure)
{
    auto bloc = f.loaded();
    // A lambda rather than a number, so that each wait reads the current count.
    const auto sends = [&] { return f.calls("sendMessage"); };

    bloc->composer()->sendText("   \n ");
    settle();
    EXPECT_EQ(sends(), 0u); // blank: nothing

    bloc->composer()->sendText("  Your parcel is here  ");
    ASSERT_TRUE(spinUntil([&] { return sends() == 1; }));
    EXPECT_EQ(f.lastParams("sendMessage")["msg"], "Your parcel is here");
    // The request carries this chat's session id; the same id on the incoming echo is what lets
    // the controller recognise its own message below.
    EXPECT_EQ(f.lastParams("sendMessage")["dialogSessionId"], bloc->dialogSessionId());
    EXPECT_EQ(firstText(*bloc), "  Your parcel is here  "); // kept as typed locally
    EXPECT_EQ(bloc->items()->rowCount(), 26);

    // The echo of this chat's session is skipped; another session's message of the manager is shown.
    auto echo = chatText("srv-1", "Your parcel is here", true);
    // Text and session both match what was just sent, while the id "srv-1" is new, so the id alone
    // could not mark it as a duplicate.
    echo.dialogSessionId = bloc->dialogSessionId();
    bloc->eventsListener()->onChatMessage(payload("d-1", echo));
    auto otherTab = chatText("srv-2", "From my phone", true);
    otherTab.dialogSessionId = "another-session";
    bloc->eventsListener()->onChatMessage(payload("d-1", otherTab));
    // A media message this workstation uploaded is skipped too, as is another dialog's message.
    auto uploaded = chatText("srv-3", "", true);
    uploaded.media = std::vector{chatMedia("stored-media", "image", MediaKind::image, "png")};
    // Marks the media as stored by this workstation. The message has no session id set here, so
    // this entry is what gets it skipped.
    f.media.stored.insert("stored-media");
    bloc->eventsListener()->onChatMessage(payload("d-1", uploaded));
    bloc->eventsListener()->onChatMessage(payload("d-2", chatText("srv-4", "elsewhere")));
    ASSERT_TRUE(spinUntil([&] { return firstText(*bloc) == "From my phone"; }));
    // The awaited text proves that the wanted message arrived; the extra pause gives the unwanted
    // ones time to show up before the count.
    settle();
    // 25 from the history, one sent here and one from the other session make 27; the echo, the
    // uploaded media and the message for "d-2" add nothing.
    EXPECT_EQ(bloc->items()->rowCount(), 27);
    EXPECT_EQ(st(*bloc).dialog.messages.size(), 27u);

    // A refused send shows the alert and reloads the chat from the service.
    f.messenger.failWith("sendMessage", -32000);
    // Taken before the refused send, so the reload shows as a rise whatever number of loads came
    // earlier.
    const auto loads = f.calls("getClientHistoryMessages");
    bloc->composer()->sendText("Will fail");
    ASSERT_TRUE(spinUntil([&] { return !f.alerts.empty(); }));
    EXPECT_EQ(f.alerts.back(), "Failed to send message");
    EXPECT_TRUE(spinUntil([&] { return f.calls("getClientHistoryMessages") > loads; }));
}

// In template mode a send leaves no local row, and the mode lasts until a message for this dialog
// comes in.
TEST_F(MessengerDialogChatBlocTest, TemplateModeSendsWithoutALocalMessageAndEndsWithThisDialogsNextMessage)
{
    auto bloc = f.loaded();
    const auto loads = f.calls("getClientHistoryMessages");
    bloc->composer()->useTemplates(true);
    ASSERT_TRUE(spinUntil([&] { return bloc->composer()->usingTemplates(); }));
    // Choosing a template reloads the history.
    EXPECT_TRUE(spinUntil([&] { return f.calls("getClientHistoryMessages") > loads; }));
    // The reload started by the switch has to finish before the send, so that the message count
    // below is not read in the middle of it.
    ASSERT_TRUE(spinUntil([&] { return bloc->status() == Status::Loaded; }));
    bloc->composer()->sendText("Template answer");
    ASSERT_TRUE(spinUntil([&] { return f.calls("sendMessage") == 1; }));
    settle();
    // Still the 25 of the history, although the service did receive the text: an ordinary send
    // would have made it 26.
    EXPECT_EQ(st(*bloc).dialog.messages.size(), 25u);

    // A refusal in template mode is waited for and shown.
    f.messenger.failWith("sendMessage", -32000);
    bloc->composer()->sendText("Another template");
    ASSERT_TRUE(spinUntil([&] { return !f.alerts.empty(); }));
    EXPECT_EQ(f.alerts.back(), "Failed to send message");

    // Another dialog's traffic leaves template mode on; this dialog's message ends it.
    bloc->eventsListener()->onChatMessage(payload("d-9", chatText("x-1", "elsewhere")));
    // Time for a wrong reaction to the "d-9" message to take effect before the mode is checked.
    settle();
    EXPECT_TRUE(bloc->composer()->usingTemplates());
    bloc->eventsListener()->onChatMessage(payload("d-1", chatText("x-2", "thanks")));
    EXPECT_TRUE(spinUntil([&] { return !bloc->composer()->usingTemplates(); }));
}

// Walks the draft through its ways of being saved: after a pause in typing, on hiding the window
// and on closing. Time moves only through f.clock, so the count of saves after each step is exact.
TEST_F(MessengerDialogChatBlocTest, DraftsAreDebouncedFlushedAndSavedAtClose)
{
    auto bloc = f.loaded();
    const auto drafts = [&] { return f.calls("saveDraft"); };
    bloc->composer()->seedDraft("");

    bloc->composer()->changeText("Dear cl");
    bloc->composer()->changeText("Dear client");
    // Lets the controller take in the typed text and start its timer first; advancing the clock
    // earlier would move time before there was a timer to run.
    settle();
    f.clock.advance(1499ms);
    settle();
    // At 1499 ms nothing is saved, and one more millisecond completes the 1500 ms delay. Two quick
    // changes lead to one save with the later text.
    EXPECT_EQ(drafts(), 0u);
    f.clock.advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return drafts() == 1; }));
    EXPECT_EQ(f.lastParams("saveDraft")["text"], "Dear client");
    // The next step relies on the controller knowing "Dear client" as the saved text, so waiting
    // for the request alone would be too early.
    ASSERT_TRUE(spinUntil([&] { return bloc->composer()->draft() == "Dear client"; }));

    // Typing back the saved text cancels the pending save.
    bloc->composer()->changeText("Dear client,");
    bloc->composer()->changeText("Dear client");
    settle();
    // Twice the delay, so a save left pending by "Dear client," would have gone out by now.
    f.clock.advance(3000ms);
    settle();
    EXPECT_EQ(drafts(), 1u);

    // Hiding the window saves a change at once.
    bloc->composer()->changeText("Dear client, wait");
    settle();
    bloc->lifecycleListener()->onHidden();
    // The clock has not moved since the change, so this save can only come from hiding the window.
    ASSERT_TRUE(spinUntil([&] { return drafts() == 2; }));
    EXPECT_EQ(f.lastParams("saveDraft")["text"], "Dear client, wait");

    // A blank text clears the draft.
    bloc->composer()->changeText("   ");
    settle();
    f.clock.advance(1500ms);
    ASSERT_TRUE(spinUntil([&] { return drafts() == 3; }));
    EXPECT_EQ(f.lastParams("saveDraft")["text"], "");
    // The stored draft is an optional, and this asks for no value at all; an empty string held in
    // it would fail the check.
    EXPECT_FALSE(f.messenger.dialog("d-1")->draft);

    // Closing saves even an unchanged text.
    bloc->composer()->changeText("Bye");
    settle();
    await(bloc->close());
    ASSERT_TRUE(spinUntil([&] { return drafts() == 4; }));
    EXPECT_EQ(f.messenger.dialog("d-1")->draft, std::optional<std::string>("Bye"));
    f.clock.advance(5000ms);
    settle();
    EXPECT_EQ(drafts(), 4u); // the debouncer died with the close
    // Closing also clears the media port, exactly once.
    EXPECT_EQ(f.media.cleared, 1);
}

// Feeds delivery error codes straight to the listener and compares the alert with the message for
// the expected type.
TEST_F(MessengerDialogChatBlocTest, DeliveryErrorsShowTheirOwnAlert)
{
    auto bloc = f.loaded();
    struct Row {
        std::optional<std::int64_t> code;
        WhatsAppDeliveryErrorType type;
    } rows[] = {{131047, WhatsAppDeliveryErrorType::windowExpired},
                {131031, WhatsAppDeliveryErrorType::accountLocked},
                {42, WhatsAppDeliveryErrorType::unknown},
                {std::nullopt, WhatsAppDeliveryErrorType::unknown}};
    for (const Row& row : rows) {
        f.alerts.clear();
        bloc->eventsListener()->onChatMessageDeliveryError("d-1", row.code);
        // Checked without spinning the event loop: the alert has to be there when the listener
        // call returns. ASSERT stops before the index below reads an empty list.
        ASSERT_EQ(f.alerts.size(), 1u);
        EXPECT_EQ(f.alerts[0], whatsapp_delivery_error::message(row.type));
    }
    // The expected texts come from the same function as the shown ones, so the rows would also
    // pass if it gave one text for everything; this rules that out for these two types.
    EXPECT_NE(whatsapp_delivery_error::message(WhatsAppDeliveryErrorType::windowExpired),
              whatsapp_delivery_error::message(WhatsAppDeliveryErrorType::accountLocked));
    f.alerts.clear();
    bloc->eventsListener()->onChatMessageDeliveryError("d-2", 131047);
    EXPECT_TRUE(f.alerts.empty());
}

// Tries loading, refreshing, paging, typing, sending, hiding and closing on a closed dialog, then
// counts the requests: the single load at the opening is the only one allowed.
TEST_F(MessengerDialogChatBlocTest, AClosedDialogLoadsOnceAndWritesNothing)
{
    auto bloc = f.loaded("d-closed", false, true);
    EXPECT_EQ(f.calls("getDialogMessages"), 1u);
    EXPECT_FALSE(bloc->history()->canLoadEarlier());
    int done = 0;
    bloc->add(MessengerDialogLoadEvent{});
    bloc->add(MessengerDialogUpdate{});
    bloc->history()->loadMore(st(*bloc).dialog.messages.back().id, [&] { ++done; });
    bloc->composer()->changeText("typed anyway");
    bloc->composer()->sendText("typed anyway");
    // Paging still calls back although it sends no request, so a waiting view is released here as
    // well.
    ASSERT_TRUE(spinUntil([&] { return done == 1; }));
    // Longer than the 1500 ms draft delay, so a save wrongly scheduled by the typing above would
    // run before the counts are read.
    f.clock.advance(2000ms);
    bloc->lifecycleListener()->onHidden();
    await(bloc->close());
    settle();
    EXPECT_EQ(f.calls("getDialogMessages"), 1u);
    EXPECT_EQ(f.calls("getClientHistoryMessages"), 0u);
    EXPECT_EQ(f.calls("sendMessage"), 0u);
    EXPECT_EQ(f.calls("saveDraft"), 0u);
}


// Describes a file by path with no bytes; nothing is created on disk, which suffices because the
// checks here go by name, size and whether a path or bytes are given.
PickedFile picked(const QString& name, std::int64_t size = 1024)
{
    return PickedFile{"/home/agent/" + name, name, size, std::nullopt};
}

// Numbers the names from 0: pickedMany(12, "p") gives "p0.png" to "p11.png", so a test can tell
// from a name which files were kept.
std::vector<PickedFile> pickedMany(int count, const QString& stem)
{
    std::vector<PickedFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back(picked(stem + QString::number(i) + ".png"));
    return files;
}

// "Load earlier" asks from the oldest message, passing the dialog events
// at the end of the history; a history of events only asks from its oldest.
TEST(MessengerDialogLoadEarlier, PagesFromTheOldestMessageNotFromADialogEvent)
{
    const auto message = [](std::string id) {
        MessengerDialogChatMessage m;
        m.id = std::move(id);
        return m;
    };
    // Differs from a plain message only in having dialogEvent set, so that field alone must decide
    // whether an entry can be the anchor.
    const auto event = [&](std::string id) {
        MessengerDialogChatMessage m = message(std::move(id));
        m.dialogEvent = MessengerDialogChatEvent{};
        return m;
    };
    // In "events last", e-1 and e-2 are passed over and m-3 is the oldest real message. In "a
    // message last" the event in the middle does not matter, as m-1 is already at the end.
    const struct {
        const char* name;
        std::vector<MessengerDialogChatMessage> history; // newest first
        std::string anchor;
    } cases[] = {
        {"a message last", {message("m-3"), event("e-2"), message("m-1")}, "m-1"},
        {"events last", {message("m-4"), message("m-3"), event("e-2"), event("e-1")}, "m-3"},
        {"events only", {event("e-2"), event("e-1")}, "e-1"},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatHistoryFace::loadEarlierAnchor(c.history), c.anchor) << c.name;
}

// Checks one file at a time per channel, so each row shows a single reason for acceptance or
// refusal together with its alert.
TEST(MessengerDialogFileCheck, EachChannelAcceptsItsOwnTypesWithinItsLimits)
{
    // 5,242,880 bytes. A file of exactly this size passes and one byte more is refused, which
    // fixes the limit as inclusive.
    constexpr std::int64_t fiveMiB = 5 * 1048576;
    struct Row {
        MessengerIntegrations channel;
        PickedFile file;
        bool accepted;
        QString alert; // "" when none
        bool tooLarge;
    };
    // A name without a dot counts as its own extension: "README" is refused because no such type
    // is accepted, while "pdf" passes. "PHOTO.JPG" shows that case is ignored. The too-large flag
    // is set for size alone, not for a wrong format.
    const Row rows[] = {
        {MessengerIntegrations::whatsapp, picked("a.svg"), false, "Unsupported file format", false},
        {MessengerIntegrations::whatsapp, picked("b.rar"), false, "Unsupported file format", false},
        {MessengerIntegrations::telegram, picked("a.svg"), true, "", false},
        {MessengerIntegrations::telegram, picked("PHOTO.JPG"), true, "", false},
        {MessengerIntegrations::telegram, picked("README"), false, "Unsupported file format", false},
        {MessengerIntegrations::telegram, picked("pdf"), true, "", false}, // the whole name is an extension
        {MessengerIntegrations::telegram, picked("edge.png", fiveMiB), true, "", false},
        {MessengerIntegrations::telegram, picked("big.png", fiveMiB + 1), false,
         "File big.png is too large: the limit is 5 MB", true},
        {MessengerIntegrations::sms, picked("a.png", 1), false, "Unsupported file format", false},
        // Neither a path nor bytes: nothing could be uploaded.
        {MessengerIntegrations::telegram, PickedFile{std::nullopt, "ghost.png", 10, std::nullopt}, false,
         "File ghost.png could not be read", false},
        {MessengerIntegrations::telegram, PickedFile{std::nullopt, "pasted.png", 3, QByteArray("abc")}, true, "",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.name.toStdString() + " on " +
                     std::string(messenger_integrations::title(row.channel)));
        const auto check = ChatChannelFiles(row.channel).check({}, {row.file});
        // One file goes in with none waiting, so the result holds one or zero files.
        EXPECT_EQ(check.files.size(), row.accepted ? 1u : 0u);
        EXPECT_EQ(check.tooLarge, row.tooLarge);
        if (row.alert.isEmpty())
            EXPECT_TRUE(check.alerts.empty());
        else
            EXPECT_EQ(check.alerts, std::vector<QString>{row.alert});
    }
}

// Covers the limit of ten, first for one large pick and then for a pick added to files that
// already wait.
TEST(MessengerDialogFileCheck, ASelectionHoldsTenFilesWaitingOnesFirst)
{
    const auto twelve = ChatChannelFiles(MessengerIntegrations::telegram).check( {},
                                                                    pickedMany(12, "p"));
    ASSERT_EQ(twelve.files.size(), 10u);
    // p0 to p9 stay and p10 and p11 are dropped, with one alert for the whole pick rather than one
    // per dropped file.
    EXPECT_EQ(twelve.files.back().name, "p9.png");
    EXPECT_EQ(twelve.alerts, std::vector<QString>{"Files count limit exceeded: at most 10"});

    const auto added = ChatChannelFiles(MessengerIntegrations::telegram).check(
                                                                   pickedMany(8, "w"), pickedMany(5, "p"));
    // 8 waiting and 5 new make 13. The waiting w0 to w7 keep their places, p0 and p1 fill the last
    // two, and p2 to p4 are dropped.
    ASSERT_EQ(added.files.size(), 10u);
    EXPECT_EQ(added.files[7].name, "w7.png");
    EXPECT_EQ(added.files[8].name, "p0.png");
    EXPECT_EQ(added.files[9].name, "p1.png");
    EXPECT_EQ(added.alerts.size(), 1u);
}

// Takes files from the picker through the waiting list to the upload and the chat, with the order
// of the list tracked at each stage.
TEST_F(MessengerDialogChatBlocTest, PickedFilesWaitInThePopupAndGoOutAsLocalMessagesLastFirst)
{
    auto bloc = f.loaded();
    int popups = 0;
    QObject::connect(bloc->attachments(), &ChatAttachmentsFace::mediaPopupRequested, [&] { ++popups; });

    // Only refused files: nothing waits, no popup; the too-large flag stays until the next pick.
    bloc->attachments()->addFiles({picked("x.exe"), picked("huge.png", 6 * 1048576)}, AttachmentsType::files);
    // One alert per refused file: "x.exe" for its format and "huge.png" for being 6 MiB where 5 is
    // the limit.
    ASSERT_TRUE(spinUntil([&] { return f.alerts.size() == 2; }));
    settle();
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(bloc->attachments()->fileCount(), 0);
    EXPECT_TRUE(bloc->attachments()->isFileSizeExceeded());

    bloc->attachments()->addFiles({picked("a.png"), picked("b.pdf")}, AttachmentsType::files);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 2; }));
    bloc->attachments()->addFiles({PickedFile{std::nullopt, "c.png", 3, QByteArray("png")}}, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 3; }));
    // One popup for each of the two picks that added files; the refused pick raised none.
    EXPECT_EQ(popups, 2);
    EXPECT_FALSE(bloc->attachments()->isFileSizeExceeded());
    bloc->attachments()->removeFile(7); // out of range: nothing
    // The list is a.png, b.pdf, c.png, so index 1 takes out b.pdf. Adding it again below puts it
    // at the end, giving a.png, c.png, b.pdf, the order the checks after sending expect.
    bloc->attachments()->removeFile(1);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 2; }));
    bloc->attachments()->addFiles({picked("b.pdf")}, AttachmentsType::files);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 3; }));

    const auto messagesBefore = st(*bloc).dialog.messages.size();
    const auto uploadUrls = f.calls("getMediaUploadUrl");
    bloc->attachments()->sendFiles();
    // The list must be empty and the uploads handed over as one batch before the rest is read;
    // either alone could be true too early.
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 0 && f.media.uploads.size() == 1; }));
    // Each of the three files gets its own upload address. The count is relative to the one taken
    // before the send.
    EXPECT_EQ(f.calls("getMediaUploadUrl"), uploadUrls + 3);
    // Files with a path are listed by path, while the pasted c.png has no path and appears as its
    // three bytes.
    EXPECT_EQ(f.media.copied, (std::vector<QString>{"/home/agent/a.png", "3 bytes", "/home/agent/b.pdf"}));
    const auto& messages = st(*bloc).dialog.messages;
    ASSERT_EQ(messages.size(), messagesBefore + 3);
    // The reverse of the sending order: the list is newest first, so the file sent last stands at
    // the front.
    const std::string names[] = {"b.pdf", "c.png", "a.png"};
    // Messages and uploads run in opposite directions, so messages[0] (b.pdf) belongs to
    // uploads[0][2] and messages[2] (a.png) to uploads[0][0].
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(messages[i].media && messages[i].media->size() == 1);
        const MessengerDialogMedia& m = messages[i].media->front();
        EXPECT_EQ(m.fileName, names[i]);
        EXPECT_EQ(m.status, 1);
        // The media id is the upload address's last segment.
        EXPECT_EQ(m.id, f.media.uploads[0][2 - i].url.section('/', -1).toStdString());
        // Without this, two empty ids would count as a match in the comparison above.
        EXPECT_FALSE(m.id.empty());
    }
    EXPECT_EQ(messages[0].media->front().fileType, "file");
    EXPECT_EQ(messages[0].media->front().mimeType, (std::pair<MediaKind, std::string>{MediaKind::file, "pdf"}));
    // With nothing waiting any more, the record of where the files came from is empty again.
    EXPECT_FALSE(bloc->attachments()->source());

    // The popup dismissed drops what waits.
    bloc->attachments()->addFiles({picked("d.png")}, AttachmentsType::files);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 1; }));
    bloc->attachments()->closeMediaPopup();
    EXPECT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 0; }));
}

// The files are dropped silently: no entry and no alert, although a.png would be accepted in a
// dialog open for writing.
TEST_F(MessengerDialogChatBlocTest, ADialogTheAgentCannotWriteInTakesNoFiles)
{
    auto bloc = f.loaded("d-1", /*canSend=*/false);
    bloc->attachments()->addFiles({picked("a.png")}, AttachmentsType::files);
    settle();
    EXPECT_EQ(bloc->attachments()->fileCount(), 0);
    EXPECT_TRUE(f.alerts.empty());
}

// The fake port keeps a cancellation running until finishCancels(), which gives the test a stretch
// of time in which further requests for the same media must be ignored.
TEST_F(MessengerDialogChatBlocTest, ARunningCancellationKeepsDownloadsAndCancelsOfThatMediaOut)
{
    auto bloc = f.loaded();
    const auto pdf = chatMedia("m-pdf", "file", MediaKind::file, "pdf");
    const auto other = chatMedia("m-png", "image", MediaKind::image, "png");
    bloc->attachments()->cancelDownload(pdf);
    bloc->attachments()->cancelDownload(pdf);
    bloc->attachments()->downloadMedia(pdf);
    bloc->attachments()->downloadMedia(other);
    ASSERT_TRUE(spinUntil([&] { return f.media.downloads.size() == 1; }));
    // The wait ends at the first download, so this pause lets a wrongly started second one appear
    // before the lists are compared.
    settle();
    // Two cancels were asked and one reached the port. Below, the download of m-pdf is missing
    // while m-png went through, so the block is per media and not for the whole chat.
    EXPECT_EQ(f.media.cancels, std::vector<std::string>{"m-pdf"});
    EXPECT_EQ(f.media.downloads, std::vector<std::string>{"m-png"});

    f.media.finishCancels();
    // Lets the controller learn that the cancellation has ended; a download asked before that
    // would still be ignored.
    settle();
    bloc->attachments()->downloadMedia(pdf);
    EXPECT_TRUE(spinUntil([&] { return f.media.downloads.size() == 2; }));
    EXPECT_EQ(f.media.downloads.back(), "m-pdf");
}

// Sends the same upload report twice, changing nothing but the dialog id, so that id must decide
// whether the media's status changes.
TEST_F(MessengerDialogChatBlocTest, AnUploadedReportFinishesThatMediaInThisDialogOnly)
{
    auto bloc = f.loaded();
    auto message = chatText("srv-up", "", false);
    // Status 0 is the value the report has to turn into 1.
    message.media = std::vector{chatMedia("m-up", "image", MediaKind::image, "png", /*status=*/0)};
    bloc->eventsListener()->onChatMessage(MessengerWSSDialogChat{"d-1", "olena_k", 0, {message}});
    ASSERT_TRUE(spinUntil([&] { return st(*bloc).dialog.messages.front().id == "srv-up"; }));

    // Looks the message up afresh on each call, since the state may be replaced between two reads
    // and a kept reference could dangle.
    const auto statusOf = [&] { return st(*bloc).dialog.messages.front().media->front().status; };
    MessengerWSSMediaUploaded uploaded{"m-up", "d-2", "e-1", "image", "m-up.png", 2048, "image/png", false};
    bloc->eventsListener()->onChatMediaUploaded(uploaded); // another dialog's
    settle();
    EXPECT_EQ(statusOf(), 0);
    uploaded.dialogId = "d-1";
    bloc->eventsListener()->onChatMediaUploaded(uploaded);
    EXPECT_TRUE(spinUntil([&] { return statusOf() == 1; }));
}


// Sends the client's data once with success and once with a refusal, checking what the service
// received and what the agent is told.
TEST_F(MessengerDialogChatBlocTest, ClientDataGoesToTheCrmWithTheChatsNameAndPhone)
{
    auto bloc = f.loaded();
    bloc->crm()->sendClientDataToCrm();
    ASSERT_TRUE(spinUntil([&] { return bloc->crm()->isSuccessCreateEntityInCrm(); }));
    ASSERT_EQ(f.messenger.filledUp().size(), 1u);
    const json& sent = f.messenger.filledUp().back();
    EXPECT_EQ(sent["fio"], "Olena K"); // the chat's client name
    EXPECT_EQ(sent["userName"], "olena_k");
    EXPECT_EQ(sent["messengerName"], "telegram");
    EXPECT_EQ(sent["phone"], bloc->header()->phone().toStdString());
    EXPECT_EQ(f.alerts.back(), "Data successfully sent");

    // A refusal shows the service's own text and leaves the loaded chat.
    f.messenger.failWith("fillUpMessengerData", -32000, "CRM is down");
    bloc->crm()->sendClientDataToCrm();
    // The list already holds the success alert, so waiting for it to be non-empty would end at
    // once; a change of the last text marks the refusal.
    ASSERT_TRUE(spinUntil([&] { return f.alerts.back() != "Data successfully sent"; }));
    EXPECT_EQ(f.alerts.back(), "CRM is down");
    EXPECT_EQ(bloc->status(), Status::Error);
}


// Fails first and then succeeds on the same controller, so it also shows that a failed load does
// not prevent a later one.
TEST_F(MessengerDialogChatBlocTest, TemplatesLoadForTheProjectOrShowWhyNot)
{
    auto bloc = f.loaded();
    f.messenger.failWith("getProjectTemplates", -32000);
    bloc->composer()->loadTemplates();
    ASSERT_TRUE(spinUntil([&] { return !f.alerts.empty(); }));
    EXPECT_EQ(f.alerts.back(), "Failed to load templates");
    // The loading flag has to drop after a failure too, or the view would go on showing a load
    // that has ended.
    EXPECT_FALSE(bloc->composer()->isLoadingTemplates());
    EXPECT_TRUE(bloc->composer()->templates().isEmpty());

    f.messenger.clearFailures();
    bloc->composer()->loadTemplates();
    ASSERT_TRUE(spinUntil([&] { return !bloc->composer()->templates().isEmpty(); }));
    EXPECT_FALSE(bloc->composer()->isLoadingTemplates());
    EXPECT_EQ(f.lastParams("getProjectTemplates")["projectId"], CrmFixture::kProjectId);
    const QVariantMap first = bloc->composer()->templates().front().toMap();
    EXPECT_EQ(first["name"].toString(), "Greeting");
    EXPECT_EQ(first["texts"].toList().front().toMap()["text"].toString(), "Hello!");
    EXPECT_EQ(bloc->composer()->templateLanguages(), QStringList{"en"});
    // Still the one alert from the failure: a successful load is silent.
    EXPECT_EQ(f.alerts.size(), 1u);
}


// Uses real files in a temporary folder because the addresses are checked against the disk, unlike
// the invented paths of the tests above.
TEST_F(MessengerDialogChatBlocTest, PickedAndDroppedAddressesAddOnlyExistingLocalFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returning destroys the QFile, which flushes and closes it, so the size on disk is right once
    // the address is used. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl photo = write("photo.png", "png-bytes");
    const QUrl report = write("report.pdf", "%PDF-1.4");

    auto bloc = f.loaded();
    int popups = 0;
    QObject::connect(bloc->attachments(), &ChatAttachmentsFace::mediaPopupRequested, [&] { ++popups; });
    // Remote links and a vanished file add nothing; no attempt to fetch.
    bloc->attachments()->addFileUrls({QUrl("https://example.org/x.png"), QUrl("ftp://example.org/y.pdf")}, false);
    settle();
    EXPECT_EQ(bloc->attachments()->fileCount(), 0);
    EXPECT_EQ(popups, 0);

    // The missing file sits between two existing ones: it is left out without stopping the rest,
    // and the others keep their order.
    bloc->attachments()->addFileUrls({photo, QUrl::fromLocalFile(dir.filePath("gone.png")), report}, true);
    ASSERT_TRUE(spinUntil([&] { return bloc->attachments()->fileCount() == 2; }));
    // One popup for the whole drop, not one per file.
    EXPECT_EQ(popups, 1);
    const auto& files = bloc->attachments()->waiting();
    EXPECT_EQ(files[0].name, "photo.png");
    // The length of "png-bytes", read from the disk, as an address carries no size.
    EXPECT_EQ(files[0].size, 9);
    EXPECT_EQ(files[0].path, dir.filePath("photo.png"));
    EXPECT_FALSE(files[0].bytes); // left on disk until it is sent
    EXPECT_EQ(files[1].name, "report.pdf");
    EXPECT_EQ(bloc->attachments()->source(), AttachmentsType::files);

    // What the popup draws: the picture's address, or the kind's icon.
    const QVariantList shown = bloc->attachments()->files();
    ASSERT_EQ(shown.size(), 2);
    const QVariantMap first = shown[0].toMap();
    const QVariantMap second = shown[1].toMap();
    EXPECT_EQ(first.value("name").toString(), "photo.png");
    EXPECT_EQ(first.value("source").toString(), photo.toString());
    EXPECT_TRUE(first.value("isRenderImage").toBool());
    EXPECT_FALSE(second.value("isRenderImage").toBool());
    EXPECT_EQ(second.value("icon").toInt(), 0xE811);
    EXPECT_FALSE(second.value("size").toString().isEmpty());
}

// What the attach button, the picker and the limits hint show per channel.
TEST_F(MessengerDialogChatBlocTest, EachChannelOffersItsOwnPickerAndLimits)
{
    // What differs between channels; the remaining expectations come from the
    // messenger_integrations functions.
    struct Row {
        MessengerIntegrations channel;
        bool media;
        bool takesSvg;
        bool namesVideo;
        QString title;
    } rows[] = {
        {MessengerIntegrations::telegram, true, true, false, "Telegram"},
        {MessengerIntegrations::viber, true, true, true, "Viber"},
        {MessengerIntegrations::whatsapp, true, false, true, "WhatsApp"},
        {MessengerIntegrations::messenger, true, false, false, "Messenger"},
        {MessengerIntegrations::chat, true, true, false, "Chat"},
        {MessengerIntegrations::sms, false, false, true, "SMS"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        MessengerDialogChatArgs args{"d-1", "", row.channel, true, "", false, "", "", ""};
        // Built directly rather than through f.loaded(), because the channel has to vary by row.
        // There is no wait for a load, as these values depend on the channel and not on the
        // history.
        auto bloc = makeBloc<MessengerDialogChatBloc>(args, f.users, f.repo, f.media, f.sender, f.events, f.visitors);
        EXPECT_EQ(bloc->attachments()->supportsMedia(), row.media);
        EXPECT_EQ(bloc->attachments()->channelTitle(), row.title);
        EXPECT_EQ(bloc->attachments()->pickerTitle(), messenger_integrations::pickerTitle(row.channel));
        ASSERT_EQ(bloc->attachments()->fileNameFilters().size(), 1);
        const QString filter = bloc->attachments()->fileNameFilters().front();
        // The spaces on both sides match a whole pattern, but they also mean that the entry must
        // not be the first or last in the list; keep this in mind when the order of types changes.
        EXPECT_EQ(filter.contains(" *.svg "), row.takesSvg) << filter.toStdString();
        if (row.media) // capitals too: the check lower-cases, the picker does not
            EXPECT_TRUE(filter.contains("*.jpg *.JPG")) << filter.toStdString();
        EXPECT_EQ(!bloc->attachments()->videoSizeLimit().isEmpty(), row.namesVideo);
        // Compared with the helper's own result, so this checks that the right channel and media
        // kind are passed on, not the wording of the limit.
        EXPECT_EQ(bloc->attachments()->imageSizeLimit(), messenger_integrations::getReadableSizeLimit(row.channel, MediaKind::image));
        EXPECT_EQ(bloc->attachments()->otherSizeLimit(), messenger_integrations::getReadableSizeLimit(row.channel, MediaKind::file));
    }
}

} // namespace
} // namespace tvy::test
