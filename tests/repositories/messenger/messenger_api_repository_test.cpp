/*
 * Checks the messenger repository against a fake RPC service: which calls need a user or a
 * messenger id, how long cached reads stay usable, and what listeners hear after a call. A typical
 * test signs in, sets the fake's answers, awaits the repository's tasks and compares the
 * parameters that were sent. The clock stands still after signIn, so age limits can be hit to the
 * millisecond. A cached read that is done before it is awaited came from the cache; one that is
 * not done waits for the service.
 */
#include "repositories/messenger/messenger_api_repository.h"

#include "../auth/sign_in_fixture.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// miniCrm and repo are built from f, and repo also from miniCrm, so the members have to stay
// declared in this order.
class MessengerRepositoryTest : public ::testing::Test {
protected:
    MessengerRepositoryTest()
        : miniCrm([this] { return f.fake.rpcUrl("miniCRM"); }),
          repo(*f.user,
               std::make_unique<MessengerAPIDataProvider>([this] { return f.fake.rpcUrl("ketu"); },
                                                          [this] { return f.fake.rpcUrl("tvyBackendApi"); }),
               miniCrm)
    {
    }
    // Signs in to project 101 (messenger id "ketu-101", "Ada Lovelace"),
    // then lets time move only when told.
    void signIn()
    {
        f.signInAs(101, "ada_101");
        f.fake.clearRequests();
        clock.emplace();
    }
    // Usable only after signIn, which creates the guard this reads from.
    FakeClock& time() { return clock->clock; }
    std::size_t calls(const char* method) const { return f.fake.rpcCalls(method).size(); }

    test::SignInFixture f;
    MiniCrmAPIDataProvider miniCrm;
    MessengerAPIRepository repo;
    std::optional<test::ClockGuard> clock;
};

TEST_F(MessengerRepositoryTest, WithoutUserOrMessengerIdNothingIsAsked)
{
    // Each row holds a function and not a task, because a task runs once and every row is called
    // twice: without any user, and with a user who has no messenger id.
    struct Row {
        const char* name;
        std::function<Task<void>()> call;
        bool needsKetuId;
    };
    // Turns tasks of different result types into Task<void> so that they fit one table. The task
    // is taken by value and so lives in the coroutine's own frame until it has finished.
    auto run = [](auto task) -> Task<void> { co_await std::move(task); };
    const Row rows[] = {
        {"opened dialogs", [&] { return run(repo.getOpenedDialogsByManager()); }, true},
        {"queue count", [&] { return run(repo.getDialogsWithoutManager()); }, true},
        {"send", [&] { return run(repo.sendMessage("d-1", "hi", "s")); }, true},
        {"draft", [&] { return run(repo.saveDraft("d-1", "x", std::nullopt, std::nullopt, std::nullopt)); }, true},
        {"transfer", [&] { return run(repo.transferDialog("d-1", std::nullopt, 101, "k-2")); }, true},
        {"upload address", [&] { return run(repo.getMediaUploadUrl("d-1")); }, true},
        {"SMS numbers", [&] { return run(repo.getNumbersForSms(101)); }, true},
        {"project dialogs", [&] { return run(repo.getProjectDialogs(MessengerProjectDialogChannel::all, 0)); }, false},
        {"history", [&] { return run(repo.getMessages("d-1")); }, false},
    };
    for (const Row& row : rows)
        EXPECT_THROW(test::await(row.call()), NullValueError) << row.name;
    // Stands outside the table because the rows expect NullValueError, while this call is only
    // held to std::runtime_error.
    EXPECT_THROW(test::await(repo.getTemplates(101)), std::runtime_error);
    EXPECT_TRUE(f.fake.requests().empty());

    // A user without a messenger id: only the calls that need none go out.
    User u = f.signInAs(101, "ada_101");
    // Only the copy changes here; the repository sees the missing id after setUser.
    u.ketuId.reset();
    test::await(f.user->setUser(u));
    // Drops what signing in has sent, so that the count at the end covers the table's calls alone.
    f.fake.clearRequests();
    f.fake.rpcResult("getProjectDialogs", json::object());
    f.fake.rpcResult("getClientHistoryMessages", json{{"client", ""}, {"fio", ""}, {"phone", ""},
                                                      {"needIntroduce", false}, {"isLastMessages", true}});
    for (const Row& row : rows) {
        if (row.needsKetuId)
            EXPECT_THROW(test::await(row.call()), NullValueError) << row.name;
        else
            EXPECT_NO_THROW(test::await(row.call())) << row.name;
    }
    // The two requests are the project dialogs and the history, the rows marked false; the refused
    // calls failed before sending anything.
    EXPECT_EQ(f.fake.requests().size(), 2u);
    // The auth-key header is filled in even though the user has no messenger id.
    EXPECT_EQ(f.fake.requests().at(0).header("auth-key"), QByteArray("kong-101"));
}

TEST_F(MessengerRepositoryTest, CachedReadsAnswerAtOnceWithinASecondAndWaitAfter)
{
    signIn();
    // The service answers 0, 1, 2 and so on, so a value tells which request it came from.
    std::int64_t served = 0;
    f.fake.rpc("ketu", "getDialogsWithOutManager", [&](const json& params) {
        EXPECT_EQ(params, (json{{"managerId", "ketu-101"}}));
        return json(served++);
    });
    std::vector<std::int64_t> updates;
    auto onUpdate = [&](const std::int64_t& v) { updates.push_back(v); };

    auto first = repo.getCachedDialogsWithoutManager(onUpdate);
    EXPECT_FALSE(first.isDone()); // nothing cached: it waits for the service
    EXPECT_EQ(test::await(first), 0);

    // Exactly 1000 ms is still young enough. The cached 0 is returned at once, and a refresh in
    // the background fetches 1 for the callback.
    time().advance(1000ms);
    auto second = repo.getCachedDialogsWithoutManager(onUpdate);
    ASSERT_TRUE(second.isDone()); // a second old: at once
    EXPECT_EQ(second.result(), 0);
    ASSERT_TRUE(test::spinUntil([&] { return !updates.empty(); }));
    EXPECT_EQ(updates, std::vector<std::int64_t>{1}); // the refreshed value follows

    // The refreshed value was stored at the present, unmoved time, so it is now 1001 ms old, one
    // more than the limit. The read waits and gets 2.
    time().advance(1001ms);
    auto third = repo.getCachedDialogsWithoutManager(onUpdate);
    EXPECT_FALSE(third.isDone());
    EXPECT_EQ(test::await(third), 2);
    // A read that waited hands the fresh value to its caller and does not call the callback as
    // well, so the list still holds just the 1.
    EXPECT_EQ(updates.size(), 1u);

    // A page set by the caller answers at once; invalidated, reads wait again.
    MessengerProjectDialogsResult page;
    // The total of 7 differs from the 3 the service will give, so the result shows where it came
    // from.
    page.total = 7;
    test::await(repo.updateCachedOpenedDialogs(page));
    // The callback may be left empty by a caller who has no use for the later refresh.
    auto cached = repo.getCachedOpenedDialogsByManager({});
    ASSERT_TRUE(cached.isDone());
    EXPECT_EQ(cached.result().total, 7);
    f.fake.rpcResult("getOpenedDialogsByManagerPaginated", json{{"total", 3}});
    test::await(repo.invalidateCachedOpenedDialogs());
    auto fresh = repo.getCachedOpenedDialogsByManager({});
    EXPECT_FALSE(fresh.isDone());
    EXPECT_EQ(test::await(fresh).total, 3);
    // Without a channel or an offset from the caller, neither is sent; the limit of 50 is filled
    // in by the repository.
    EXPECT_EQ(f.fake.rpcCalls("getOpenedDialogsByManagerPaginated").at(0).data["params"],
              (json{{"managerId", "ketu-101"}, {"limit", 50}}));

    // After clearCache every read waits for the service.
    test::await(repo.clearCache());
    // Both reads start before either is awaited, so the checks below see two emptied caches.
    auto afterClear = repo.getCachedDialogsWithoutManager(onUpdate);
    auto pageAfterClear = repo.getCachedOpenedDialogsByManager({});
    EXPECT_FALSE(afterClear.isDone());
    EXPECT_FALSE(pageAfterClear.isDone());
    // Both reads are brought to their end here, since onUpdate refers to variables of this test.
    test::await(afterClear);
    test::await(pageAfterClear);
}

TEST_F(MessengerRepositoryTest, SimultaneousChatReadsShareOneRequest)
{
    signIn();
    // The dialog id comes back as the client's name, so each answer shows which dialog it belongs
    // to.
    f.fake.rpc("ketu", "getClientHistoryMessages", [](const json& params) {
        return json{{"messages", json::array()}, {"client", params["dialogId"]}, {"fio", ""}, {"phone", ""},
                    {"needIntroduce", false}, {"isLastMessages", true}};
    });
    auto a = repo.getCachedMessages("d-1", {});
    // The first read of d-1 is still under way, so this one joins it: three reads lead to two
    // requests, one for each dialog.
    auto b = repo.getCachedMessages("d-1", {});
    auto other = repo.getCachedMessages("d-2", {});
    EXPECT_EQ(test::await(a).client, "d-1");
    EXPECT_EQ(test::await(b).client, "d-1");
    EXPECT_EQ(test::await(other).client, "d-2");
    EXPECT_EQ(calls("getClientHistoryMessages"), 2u);

    test::await(repo.invalidateCachedMessages("d-1"));
    test::await(repo.invalidateCachedMessages("never-read")); // nothing to drop
    // After the invalidation d-1 has to be asked for again, this time from a given message on.
    auto again = repo.getCachedMessages("d-1", {}, std::string("15"));
    EXPECT_FALSE(again.isDone());
    test::await(again);
    // The message id goes out as the string it was given, with a limit of 25 that the caller did
    // not name.
    EXPECT_EQ(f.fake.rpcCalls("getClientHistoryMessages").back().data["params"],
              (json{{"dialogId", "d-1"}, {"messageId", "15"}, {"limit", 25}}));
}

TEST_F(MessengerRepositoryTest, DraftsAndSentMessagesReachTheDialogListAfterTheCall)
{
    signIn();
    std::vector<MessengerDraft> drafts;
    // Points to the save being awaited, so the listener can tell whether it is called while that
    // task is still unfinished.
    Task<bool>* pending = nullptr;
    bool deliveredWithinTheCall = false;
    const auto stop = repo.listenDrafts([&](const MessengerDraft& d) {
        deliveredWithinTheCall |= pending && !pending->isDone();
        drafts.push_back(d);
    });
    bool answer = false;
    // Both handlers read answer when they are called, so setting it once switches the service from
    // refusing to accepting.
    f.fake.rpc("ketu", "saveDraft", [&](const json&) { return json(answer); });
    f.fake.rpc("ketu", "sendMessage", [&](const json&) { return json(answer); });

    const QDateTime shown = QDateTime::fromSecsSinceEpoch(1714557600);
    // The service answers false to this save and to the send after it. Neither may reach the
    // listener, or the count of 1 awaited below would be off.
    EXPECT_FALSE(test::await(repo.saveDraft("d-1", "later", MessengerDialogChatMessageDirection::fromClient, "Hi",
                                            shown)));
    EXPECT_FALSE(test::await(repo.sendMessage("d-1", "Hello", "s-1")));
    answer = true;
    auto saved = repo.saveDraft("d-1", "", MessengerDialogChatMessageDirection::fromClient, "Hi", shown);
    pending = &saved;
    EXPECT_TRUE(test::await(saved));
    ASSERT_TRUE(test::spinUntil([&] { return drafts.size() == 1; }));
    // The draft has to arrive after the task is done, so that a listener never runs in the middle
    // of the caller's own call.
    EXPECT_FALSE(deliveredWithinTheCall);
    pending = nullptr;
    EXPECT_EQ(drafts[0], (MessengerDraft{"d-1", MessengerDialogChatMessageDirection::fromClient, "Hi", shown, ""}));

    EXPECT_TRUE(test::await(repo.sendMessage("d-1", "Hello", "s-1")));
    ASSERT_TRUE(test::spinUntil([&] { return drafts.size() == 2; }));
    // The clock stands still, so the time worked out here equals the one the repository put on the
    // sent message.
    const auto now = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time().systemNow().time_since_epoch()).count());
    // A sent message leaves no draft text at all, nullopt, whereas the draft saved above as an
    // empty string was reported as "".
    EXPECT_EQ(drafts[1],
              (MessengerDraft{"d-1", MessengerDialogChatMessageDirection::fromManager, "Hello", now, std::nullopt}));
    stop();
}

// When agents transfer a dialog to themselves, the service's notice about it is no news to them.
// The repository keeps a mark for such a transfer and uses it up on the first matching notice.
TEST_F(MessengerRepositoryTest, OnlyTheAgentsOwnTransferNoticeIsItsEcho)
{
    signIn();
    f.fake.rpcResult("transferDialog", true);
    struct Row {
        const char* name;
        const char* toManagerId;
        std::chrono::milliseconds later;
        // The notices are tried in this order against a single transfer, so an earlier one can use
        // up the mark for a later one.
        std::vector<std::pair<const char*, bool>> notices; // name on the notice, consumed
    };
    // The window includes 15 s and excludes 16 s. In the last row the colleague's notice must
    // leave the mark in place, and the agent's own name must match despite the spaces around it.
    const Row rows[] = {
        {"own transfer within 15 s, once", "ketu-101", 15000ms, {{"Ada Lovelace", true}, {"Ada Lovelace", false}}},
        {"after 16 s", "ketu-101", 16000ms, {{"Ada Lovelace", false}}},
        {"to a colleague", "ketu-202", 1000ms, {{"Ada Lovelace", false}}},
        {"a colleague's notice in the window is news", "ketu-101", 2000ms,
         {{"Olena Koval", false}, {" Ada Lovelace ", true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::await(repo.clearCache()); // leaves the mark as it is
        EXPECT_TRUE(test::await(repo.transferDialog("d-1", std::nullopt, 101, row.toManagerId)));
        time().advance(row.later);
        for (const auto& [name, consumed] : row.notices)
            EXPECT_EQ(repo.consumeSelfTransferNotificationEcho(name), consumed) << name;
        repo.consumeSelfTransferNotificationEcho("Ada Lovelace"); // nothing left over for the next row
        // 20 s is past the window, so no row can be affected by the transfer of the one before it.
        time().advance(20000ms);
    }
}

TEST_F(MessengerRepositoryTest, CallsFillInTheCredentialsAndTheDialog)
{
    signIn();
    f.fake.rpcResult("fillUpMessengerData", "ok");
    f.fake.rpcResult("initiateNewDialogByManager", false);
    f.fake.rpcResult("getProjectTemplates", json::object());
    MessengerDialog dialog;
    dialog.userName = "anna_k";
    dialog.integrationName = "telegram";
    dialog.googleClientId = "ga-1";
    // With no fio in the dialog the typed name is sent. Once the dialog has one, it wins over the
    // same typed name in the second call.
    test::await(repo.fillUpMessengerData(dialog, "+380", "Typed Name"));
    dialog.fio = "Anna Kovalenko";
    test::await(repo.fillUpMessengerData(dialog, "+380", "Typed Name"));
    const auto filled = f.fake.rpcCalls("fillUpMessengerData");
    EXPECT_EQ(filled.at(0).data["params"]["fio"], "Typed Name");
    EXPECT_EQ(filled.at(1).data["params"]["fio"], "Anna Kovalenko");
    EXPECT_EQ(filled.at(1).data["params"]["staffId"], 11);
    EXPECT_EQ(filled.at(1).data["params"]["projectId"], 101);

    // The message is checked as well as the type, hence the catch. A false answer becomes an error
    // here, unlike in sendMessage, which returns it to the caller.
    try {
        test::await(repo.initiateNewDialogByManager("ext-1", "hello"));
        ADD_FAILURE() << "a refused dialog start must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to initiate dialog");
    }
    test::await(repo.getTemplates(101));
    // The user's id and departments come from the signed-in user; the caller gives only the
    // project.
    EXPECT_EQ(f.fake.rpcCalls("getProjectTemplates").at(0).data["params"]["employeeId"], test::FakeSignIn::kUserId);
    EXPECT_EQ(f.fake.rpcCalls("getProjectTemplates").at(0).data["params"]["departmentId"], json::array({1, 2}));

    f.fake.rpcResult("getOpenedDialogsByManagerPaginated", json::object());
    test::await(repo.getOpenedDialogsByManager(MessengerProjectDialogChannel::sms, 10, 100));
    // The 100 goes out as the offset and the channel under its lower-case wire name, next to the
    // same limit of 50 as above.
    EXPECT_EQ(f.fake.rpcCalls("getOpenedDialogsByManagerPaginated").at(0).data["params"],
              (json{{"managerId", "ketu-101"}, {"limit", 50}, {"offset", 100}, {"channel", "sms"}}));
}

} // namespace
} // namespace tvy
