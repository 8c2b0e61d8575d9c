/*
 * Runs the messenger data provider against a fake platform that answers its RPC calls from a JSON
 * scenario. Calls go out under two roles, the messenger service and the back end, and the tests
 * check both what was sent and what was read back. One table-driven test covers the normal
 * answers, and the others cover malformed answers, service errors, a provider destroyed in
 * mid-call and what the log may contain. Each test has its own fixture, so changes made to the
 * scenario's state last for one test only.
 */
#include "data_providers/api_data_providers/messenger_api_data_provider.h"

#include "base/app_logs.h"
#include "base/log_options.h"

#include "support/event_loop.h"
#include "support/fake_platform/fake_messenger.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

using namespace tvy;
using tvy::test::FakeMessenger;
using tvy::test::FakePlatform;
using json = nlohmann::ordered_json;
using Channel = MessengerProjectDialogChannel;

namespace {

// The starting state behind the numbers expected below. Dialogs d-1 and d-2 name no state and
// count as open for manager k-1, d-3 is closed and q-1 waits without a manager. Adding or changing
// a dialog here shifts the counts and totals in the rows.
const char* kScenario = R"({
  "projectId": 77,
  "managers": [{"ketuId": "k-1", "name": "Ada Lovelace"}, {"ketuId": "k-2", "name": "Olena Koval"}],
  "dialogs": [
    {"id": "d-1", "channel": "telegram", "manager": "k-1", "userName": "anna_k", "fio": "Anna Kovalenko",
     "phone": "+380441112233", "draft": "see you", "messages": [
       {"from": "client", "text": "Hi"}, {"event": "take_from_queue", "manager": "k-1"},
       {"from": "manager", "text": "Hello, Anna"}]},
    {"id": "d-2", "channel": "telnyx", "manager": "k-1", "phone": "+44 20 7946 0011", "smsNumber": "+4420",
     "messages": [{"from": "client", "text": "Stop"}]},
    {"id": "d-3", "channel": "viber", "state": "closed", "manager": "k-2", "userName": "ivan",
     "messages": [{"from": "client", "text": "one"}, {"from": "manager", "text": "two"}]},
    {"id": "q-1", "channel": "chat", "state": "queued", "userName": "Unknown User",
     "messages": [{"from": "client", "text": "Anyone?"}]}
  ],
  "templates": {"templates": [{"id": "t1", "texts": [{"language": "en", "text": "Hello", "default": true}]}],
                "languagesList": ["en"]},
  "integrations": [{"integrationName": "telnyx", "botName": "T", "isEnabled": true},
                   {"integrationName": "whatsapp", "botName": "W"},
                   {"integrationName": "didww", "botName": "D", "isEnabled": false}],
  "smsNumbers": [{"n_alias": "+4420", "integration": "telnyx", "is_own_number": true, "is_free_number": false}]
})";

class MessengerProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        messenger.install(fake);
    }
    std::unique_ptr<MessengerAPIDataProvider> newProvider()
    {
        // The URLs are passed as functions because the provider is built together with the
        // fixture, before SetUp() has started the listener. Reading them at this point would be
        // too early.
        return std::make_unique<MessengerAPIDataProvider>([this] { return fake.rpcUrl("ketu"); },
                                                          [this] { return fake.rpcUrl("tvyBackendApi"); });
    }
    // Runs the task to its end and hands back what it threw, or null if it succeeded. The result
    // is dropped. The exception is returned as a pointer so that a test can look at both its type
    // and its text.
    template <class T>
    std::exception_ptr failureOf(Task<T> task)
    {
        try {
            test::await(task);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // The order of these members matters: the provider is declared last and so destroyed first,
    // while the fake platform its URL functions refer to still exists.
    FakePlatform fake;
    FakeMessenger messenger{json::parse(kScenario)};
    std::unique_ptr<MessengerAPIDataProvider> provider = newProvider();
};

TEST_F(MessengerProviderTest, EveryMethodSendsItsParametersInOrderAndReadsTheServiceState)
{
    auto& p = *provider;
    const std::string key = "key-1";
    struct Row {
        const char* role;
        const char* method;
        const char* params;
        std::function<void()> call; // awaits the operation and checks what it read
    };
    // The rows run from top to bottom on one shared state, so their order is part of the test. The
    // closed list is read before d-3 is reopened, the draft "see you" before it is overwritten,
    // the waiting dialog is counted before it is assigned, and d-2 is found by phone before it is
    // closed.
    const Row rows[] = {
        {"ketu", "getOpenedDialogsByManagerPaginated", R"({"managerId":"k-1","limit":50})",
         [&] {
             // Channel::all and an absent offset are left out of the parameters altogether. The
             // next row passes both and expects both to be sent.
             const auto page = test::await(p.getOpenedDialogsByManager(key, "k-1", Channel::all, std::nullopt));
             ASSERT_EQ(page.dialogs.size(), 2u);
             EXPECT_EQ(page.smsTotal, 1);
             // Picks d-1 by id, so the test does not depend on the order of the two dialogs.
             const auto& d1 = page.dialogs[0].id == "d-1" ? page.dialogs[0] : page.dialogs[1];
             EXPECT_EQ(d1.lastMessage, "Hello, Anna");
             EXPECT_EQ(d1.direction, MessengerDialogChatMessageDirection::fromManager);
             EXPECT_EQ(d1.draftText, "see you");
             EXPECT_EQ(d1.assignedManager->name, "Ada Lovelace");
         }},
        {"ketu", "getOpenedDialogsByManagerPaginated", R"({"managerId":"k-1","limit":50,"offset":100,"channel":"sms"})",
         [&] {
             const auto page = test::await(p.getOpenedDialogsByManager(key, "k-1", Channel::sms, 100));
             // Offset 100 lies past the single SMS dialog, so the page is empty while the total
             // still says 1.
             EXPECT_TRUE(page.dialogs.empty());
             EXPECT_EQ(page.total, 1);
         }},
        {"ketu", "getDialogsWithOutManager", R"({"managerId":"k-1"})",
         [&] { EXPECT_EQ(test::await(p.getDialogsWithoutManager(key, "k-1")), 1); }},
        {"ketu", "getProjectDialogs", R"({"projectId":77,"channel":"chat","limit":50,"offset":0})",
         [&] {
             const auto page = test::await(p.getProjectDialogs(Channel::chat, key, 0, 77));
             ASSERT_EQ(page.dialogs.size(), 2u); // d-1 and the queued one
             // The stored userName "Unknown User" is not shown as the dialog's name; a general
             // title takes its place.
             EXPECT_EQ(page.dialogs[1].dialogName(), "Kelvora Chat");
         }},
        {"ketu", "getClosedDialogs", R"({"projectId":77,"limit":50,"offset":0})",
         [&] {
             const auto page = test::await(p.getClosedDialogs(Channel::all, key, 0, 77));
             ASSERT_EQ(page.dialogs.size(), 1u);
             EXPECT_TRUE(page.dialogs[0].closedAt);
         }},
        {"ketu", "getClientHistoryMessages", R"({"dialogId":"d-1","messageId":null,"limit":25})",
         [&] {
             // An absent message id is sent as an explicit null, unlike the absent offset above,
             // which is omitted. The event between the two texts counts as a message, which makes
             // three.
             const auto chat = test::await(p.getMessages(key, "d-1", std::nullopt));
             ASSERT_EQ(chat.messages.size(), 3u);
             EXPECT_TRUE(chat.messages[1].dialogEvent);
             EXPECT_EQ(chat.draftMessage, "see you");
             EXPECT_TRUE(chat.isLastMessages);
         }},
        {"ketu", "getDialogMessages", R"({"dialogId":"d-3"})",
         [&] {
             const auto chat = test::await(p.getClosedDialogMessages(key, "d-3"));
             ASSERT_EQ(chat.messages.size(), 2u);
             EXPECT_EQ(chat.messages[0].text, "one"); // the service answers newest first
         }},
        {"ketu", "sendMessage", R"({"managerId":"k-1","dialogId":"d-1","msg":"On my way","dialogSessionId":"s-d-1"})",
         [&] { EXPECT_TRUE(test::await(p.sendMessage(key, "k-1", "d-1", "On my way", "s-d-1"))); }},
        {"ketu", "saveDraft", R"({"managerId":"k-1","dialogId":"d-1","text":"later"})",
         [&] {
             EXPECT_TRUE(test::await(p.saveDraft(key, "k-1", "d-1", "later")));
             EXPECT_EQ(messenger.dialog("d-1")->draft, "later");
         }},
        {"ketu", "assignFreeDialogToManager", R"({"managerId":"k-1"})",
         [&] { EXPECT_EQ(test::await(p.assignFreeDialogToManager(key, "k-1")), "q-1"); }},
        {"ketu", "initiateNewDialogByManager", R"({"managerId":"k-1","externalClientId":"ext-d-3","text":"Back"})",
         [&] {
             // The client id comes before the key here, and transferDialog() below takes the key
             // third, while the other keyed calls with text arguments put it first. Arguments of
             // the same type can be swapped without a compile error; the parameter and header
             // checks would catch it.
             EXPECT_TRUE(test::await(p.initiateNewDialogByManager("ext-d-3", key, "k-1", "Back")));
             EXPECT_EQ(messenger.dialog("d-3")->state, FakeMessenger::State::open);
         }},
        {"ketu", "getExternalClientIdByDialogId", R"({"dialogId":"d-1"})",
         [&] { EXPECT_EQ(test::await(p.getExternalClientIdByDialogId(key, "d-1")), "ext-d-1"); }},
        {"ketu", "findOpenDialogByExternalClientId", R"({"managerId":"k-1","externalClientId":"ext-d-1"})",
         [&] { EXPECT_EQ(test::await(p.findOpenDialogByExternalClientId(key, "k-1", "ext-d-1")).id, "d-1"); }},
        {"ketu", "requestPhoneNumber", R"({"managerId":"k-1","dialogId":"d-1","text":"Your number?"})",
         [&] { EXPECT_TRUE(test::await(p.requestPhoneNumber(key, "k-1", "d-1", "Your number?"))); }},
        {"ketu", "requestNeedIntroduce", R"({"managerId":"k-1","dialogId":"d-1"})",
         [&] {
             EXPECT_TRUE(test::await(p.requestContactDetails(key, "k-1", "d-1")));
             EXPECT_TRUE(messenger.dialog("d-1")->needIntroduce);
         }},
        {"ketu", "getProjectTemplates",
         R"({"projectId":77,"employeeId":5150,"departmentId":[1,2],"autoresponse":false,"activeOnly":true})",
         [&] {
             // The caller passes only the ids. The provider adds "autoresponse" and "activeOnly"
             // itself.
             const auto t = test::await(p.getTemplates(key, 77, 5150, {1, 2}));
             EXPECT_EQ(t.templates.at(0).id, "t1");
             EXPECT_EQ(t.languagesList, std::vector<std::string>{"en"});
         }},
        {"ketu", "getMediaUploadUrl", R"({"managerId":"k-1","dialogId":"d-1"})",
         [&] {
             // Only the start of the address is compared, since the part after the dialog id is
             // chosen by the fake.
             const QString url = QString::fromStdString(test::await(p.getMediaUploadUrl(key, "k-1", "d-1")));
             EXPECT_TRUE(url.startsWith(fake.restUrl("/media/upload/d-1/"))) << url.toStdString();
         }},
        {"ketu", "getActiveIntegrations", R"({"projectId":77})",
         [&] {
             // Of the three integrations in the scenario just the enabled telnyx one is returned.
             // The disabled one and the one without an "isEnabled" field are left out.
             EXPECT_EQ(test::await(p.getActiveSMSIntegrations(key, 77)),
                       (std::vector<SMSMessengerIntegration>{{"telnyx", "T"}}));
         }},
        {"ketu", "findOpenSmsDialogsByPhone", R"({"managerId":"k-1","phone":"+442079460011"})",
         [&] {
             // The scenario stores this number with spaces, "+44 20 7946 0011", and it must still
             // be found by its compact form.
             const auto found = test::await(p.findOpenSmsDialogsByPhone(key, "k-1", "+442079460011"));
             ASSERT_EQ(found.size(), 1u);
             EXPECT_EQ(found[0].id, "d-2");
         }},
        {"ketu", "initiateNewSmsDialogByManager",
         R"({"projectId":77,"managerId":"k-1","from":"+4420","to":"+447700900123","text":"Hi","transport":"telnyx"})",
         [&] {
             // The id of the new dialog is not known beforehand, so the returned one is used to
             // look the dialog up in the fake.
             const std::string id = test::await(p.initiateSmsDialog(key, 77, "k-1", "+4420", "+447700900123", "Hi", "telnyx"));
             EXPECT_EQ(messenger.dialog(id)->phone, "+447700900123");
         }},
        {"ketu", "closeDialog", R"({"managerId":"k-1","dialogId":"d-2"})",
         [&] { EXPECT_TRUE(test::await(p.closeDialog(key, "k-1", "d-2"))); }},
        {"ketu", "transferDialog", R"({"projectId":77,"dialogId":"d-1","fromManagerId":"k-1","toManagerId":"k-2"})",
         [&] {
             // With no message given, the parameters have no "message" key. The failed transfer in
             // the next test passes a text and expects the key.
             EXPECT_TRUE(test::await(p.transferDialog("d-1", "k-1", key, std::nullopt, 77, "k-2")));
             EXPECT_EQ(messenger.dialog("d-1")->manager, "k-2");
         }},
        // The back end's two methods never carry the messenger service's key.
        {"tvyBackendApi", "fillUpMessengerData",
         R"({"fio":"Anna","userName":"anna_k","phone":"+380","type":"messenger","projectId":77,)"
         R"("messengerName":"telegram","staffId":11,"clientId":"ga-1"})",
         [&] {
             EXPECT_EQ(test::await(p.fillUpMessengerData("Anna", "anna_k", "+380", "telegram", 77, 11, "ga-1")),
                       "Client saved");
         }},
        {"tvyBackendApi", "getNumbersForSms", R"({"projectId":77,"managerId":"k-1"})",
         [&] {
             EXPECT_EQ(test::await(p.getNumbersForSms(77, "k-1")),
                       (std::vector<SMSMessengerNumber>{{"+4420", "telnyx", true, false}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        const std::size_t before = fake.requests().size();
        // A failed ASSERT inside a row leaves only that row's lambda, so the checks below and the
        // remaining rows still run.
        row.call();
        // Exactly one more request: an operation that asked twice, or answered without asking,
        // fails here.
        ASSERT_EQ(fake.requests().size(), before + 1);
        const auto& request = fake.requests().back();
        EXPECT_EQ(request.role, row.role);
        EXPECT_EQ(request.rpcMethod, row.method);
        // Compared as text. ordered_json keeps keys in the order they were inserted, so a changed
        // order of parameters fails as well as a changed value.
        EXPECT_EQ(request.data["params"].dump(), json::parse(row.params).dump());
        // The role is a C string; turning it into std::string makes this compare the characters
        // and not the pointers.
        if (std::string(row.role) == "ketu")
            EXPECT_EQ(request.header("auth-key"), QByteArray("key-1"));
        else
            EXPECT_FALSE(request.header("auth-key"));
    }
}

TEST_F(MessengerProviderTest, AnswersOfTheWrongShapeAndServiceErrors)
{
    // Rethrowing is how the text behind an exception_ptr is reached. The pointer must not be null,
    // which is what failureOf() returns for a task that succeeded.
    auto messageOf = [](const std::exception_ptr& e) -> std::string {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            return x.what();
        }
    };
    // The string "ok" in place of the expected answer reads as false for saveDraft, but the same
    // answer makes closeDialog fail with an exception.
    fake.rpc("ketu", "saveDraft", [](const json&) { return json("ok"); });
    EXPECT_FALSE(test::await(provider->saveDraft("k", "k-1", "d-1", "x")));

    fake.rpc("ketu", "closeDialog", [](const json&) { return json("ok"); });
    auto failure = failureOf(provider->closeDialog("k", "k-1", "d-1"));
    EXPECT_TRUE(dynamic_cast<const UnableToProcess*>(ApiException::get(failure)));
    EXPECT_EQ(messageOf(failure), "Unable to process the data");

    messenger.failWith("getDialogsWithOutManager", -1013, "Too many requests from this manager");
    failure = failureOf(provider->getDialogsWithoutManager("k", "k-1"));
    // The code and text sent by the service must arrive unchanged, in an exception type of their
    // own, not as one of the general errors.
    const auto* server = dynamic_cast<const ErrorResponse*>(ApiException::get(failure));
    ASSERT_TRUE(server);
    EXPECT_EQ(server->code(), -1013);
    EXPECT_EQ(server->message(), "Too many requests from this manager");

    // A strict dialog without "fio" is unprocessable; a missing client id is unexpected.
    fake.rpc("ketu", "findOpenDialogByExternalClientId", [](const json&) { return json{{"id", "d-1"}}; });
    EXPECT_TRUE(dynamic_cast<const UnableToProcess*>(
        ApiException::get(failureOf(provider->findOpenDialogByExternalClientId("k", "k-1", "e")))));
    // The client id is accepted in two shapes: an object whose value may even be a number, so that
    // 42 becomes "42", and a bare string.
    struct ClientId {
        json result;
        const char* expected;
    };
    for (const ClientId& row : {ClientId{json{{"externalClientId", 42}}, "42"}, ClientId{json("abc"), "abc"}}) {
        fake.rpc("ketu", "getExternalClientIdByDialogId", [row](const json&) { return row.result; });
        EXPECT_EQ(test::await(provider->getExternalClientIdByDialogId("k", "d")), row.expected);
    }
    // A null result fits neither shape and must raise an error rather than give an empty id.
    fake.rpc("ketu", "getExternalClientIdByDialogId", [](const json&) { return json(nullptr); });
    EXPECT_TRUE(dynamic_cast<const UnexpectedError*>(
        ApiException::get(failureOf(provider->getExternalClientIdByDialogId("k", "d")))));
    // An empty array and an empty object both mean that there are no templates; neither is an
    // error.
    for (const json& empty : {json::array(), json::object()}) {
        fake.rpc("ketu", "getProjectTemplates", [empty](const json&) { return empty; });
        EXPECT_EQ(test::await(provider->getTemplates("k", 1, 2, {})), DialogTemplateResponse::empty());
    }

    // A failed transfer reaches the caller as a plain error with the translated text.
    fake.scriptNext(FakePlatform::Reply::withStatus(500));
    failure = failureOf(provider->transferDialog("d-1", "k-1", "k", "please", 77, "k-2"));
    // Null here means that the failure is not an ApiException, so callers of transferDialog() have
    // only the text of the exception to go by.
    EXPECT_FALSE(ApiException::get(failure));
    EXPECT_EQ(messageOf(failure), "Internal Server Error");
    EXPECT_EQ(fake.requests().back().data["params"]["message"], "please");
}

// A provider dropped while its request is still out (the program closing
// under a draft being saved): the call ends as cancelled, touching nothing of
// the provider.
TEST_F(MessengerProviderTest, ACallOutWhenItsProviderGoesEndsCancelled)
{
    // The reply never comes, so the save cannot finish before the provider is destroyed.
    fake.rpcReply("saveDraft", FakePlatform::Reply::never());
    Task<bool> save = provider->saveDraft("k", "k-1", "d-1", "later");
    // Waits until the request has reached the fake. Destroying the provider earlier would test a
    // call that had not gone out yet.
    ASSERT_TRUE(test::spinUntil([&] { return !fake.rpcCalls("saveDraft").empty(); }));
    provider.reset();
    // The task belongs to the test, not to the provider, so it can still be watched after the
    // reset. It has to finish although no reply arrived, and result() then throws Cancelled.
    ASSERT_TRUE(test::spinUntil([&] { return save.isDone(); }));
    EXPECT_THROW(save.result(), Cancelled);
}

TEST_F(MessengerProviderTest, PersonalDataReachesTheLogAsSizesOnly)
{
    // Log files go to a temporary folder that is deleted with this object, while the console hook
    // collects the same run's lines in memory.
    QTemporaryDir folder;
    std::vector<std::string> lines;
    LogOptions options;
    options.folderRoot = folder.path();
    options.console = [&](std::string_view line) { lines.emplace_back(line); };
    AppLogs::instance().setOptions(options);
    // Debug logging is switched on so that the details of requests, where personal data could
    // appear, are part of what is searched.
    AppLogs::instance().enableDebugLogging();
    test::await(provider->sendMessage("secret-key", "k-1", "d-1", "My card is 4111", "s-d-1"));
    test::await(provider->findOpenSmsDialogsByPhone("secret-key", "k-1", "+442079460011"));
    test::await(provider->fillUpMessengerData("Anna Kovalenko", "anna_k", "+380441112233", "telegram", 77, 11, "g"));
    AppLogs::instance().dispose();
    // The log is shared by the whole program, and the console hook refers to the local lines.
    // Default options are put back before that vector goes out of scope; otherwise later log lines
    // would be written through a dangling reference.
    AppLogs::instance().setOptions(LogOptions{});

    bool sawSize = false;
    for (const std::string& line : lines) {
        // The phone numbers are given without their plus sign, so they are found whether or not
        // the log prints it.
        for (const char* personal : {"My card is 4111", "442079460011", "Anna Kovalenko", "anna_k", "380441112233",
                                     "secret-key"})
            EXPECT_EQ(line.find(personal), std::string::npos) << line;
        // "My card is 4111" has 15 characters, so its size must appear in place of the text.
        // Without this check the test would also pass if nothing had been logged at all.
        sawSize |= line.find("<15 chars>") != std::string::npos;
    }
    EXPECT_TRUE(sawSize);
}

} // namespace
