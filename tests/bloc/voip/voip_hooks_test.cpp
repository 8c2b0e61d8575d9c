// Caller data, SIP MESSAGE bodies, listen-in calls, the power-dialer hook,
// remote settings, relay switches and the engine's SIP callback edge cases:
// the engine driven by fakes on a fake clock, and the listen-in call through
// the real SIP user agent over a scripted transport.

#include "app/shell/app_deep_linking.h"
#include "bloc/voip/mobile_call_screen.h"
#include "main/voip/sip_ua_gateway.h"
#include "bloc/voip/voip_bloc.h"
#include "main/voip/voip_hook_adapters.h"
#include "platform/sip/fake_sip.h"
#include "data_providers/sip/sip_call_session.h"
#include "repositories/sip/sip_ua_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "support/captured_log.h"
#include "support/event_loop.h"
#include "fake_engine_fixture.h"
#include "voip_fakes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

namespace tvy::test {
namespace {

using namespace std::chrono_literals;
using calls::CallState;

// Stands in for the contact book. The telephony store gets a pointer to it, so a test may fill the
// maps after the engine is made and the next lookup sees the new entries.
class FakeDirectory final : public EmployeeDirectory {
public:
    std::map<QString, QString> byExtension, bySipName;
    std::optional<QString> employeeNameBySipName(const QString& n) override { return find(bySipName, n); }
    std::optional<QString> employeeNameByExtension(const QString& e) override { return find(byExtension, e); }

private:
    // A key that is missing gives an empty optional, while a stored value comes back as it is,
    // even when it equals the key. The "102" row of the lookup table relies on that.
    static std::optional<QString> find(const std::map<QString, QString>& m, const QString& k)
    {
        auto it = m.find(k);
        return it == m.end() ? std::nullopt : std::optional(it->second);
    }
};

// Builds a CRM answer that is marked as present whatever its names are. With empty names and a
// lead link it stands for a record that exists but cannot name the caller.
CRMCallData crm(std::optional<std::int64_t> id, std::string first, std::string last, std::string lead = "")
{
    CRMCallData d;
    d.id = id;
    d.firstName = std::move(first);
    d.lastName = std::move(last);
    d.lead = std::move(lead);
    d.crmDataIsPresent = true;
    return d;
}

// Drives the engine with a fake behind each collaborator handed to it here. Tests push input
// through sessions, events or the fakes' notices, call settle(), then read the engine's state and
// what the fakes recorded. The engine's id for a call is the session's call id plus "-tag", so
// session "in" is read back with call("in-tag").
class VoIPHooksTest : public FakeEngineTest {
protected:
    void SetUp() override
    {
        // The base goes first so that the round count set next is the one that stays. Table tests
        // call TearDown() and SetUp() again for each row, and the count is then set anew.
        FakeEngineTest::SetUp();
        settleRounds = 6;
    }

    void make()
    {
        // The dependencies are given by position, so a new one must keep this order. The fakes go
        // in by address: a test can change an answer or a result while the engine runs, but must
        // assign to the fake in place and not swap it for another object.
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, &dialer, nullptr,
                                               std::make_unique<FakeSoundOutput>(sounds), &monitor, &lookup,
                                               &updater, &contactBook, &remote, &links, &sipCalls, &control});
        // Keeps the errors in the order they are shown, so a test can check both which error came
        // and that no second one followed.
        bloc->onPresentation(&context, [this](const VoIPPresentationEvent& e) { presented.push_back(e.error); });
    }
    // Makes the session without reporting it. INVITE headers have to be added between this call
    // and the Initiation report, since that report is what brings the call into the engine; ring()
    // is for calls that need no headers.
    std::shared_ptr<FakeSession> incoming(const std::string& callId, const std::string& from)
    {
        auto s = std::make_shared<FakeSession>(calls::Direction::Incoming, callId, from);
        s->news = &gateway.agentNews;
        return s;
    }
    std::shared_ptr<FakeSession> ring(const std::string& callId, const std::string& from)
    {
        auto s = incoming(callId, from);
        s->report(CallState::Initiation);
        settle();
        return s;
    }
    // Plays an outgoing call in two steps: the dial event tells the engine the number, type and
    // campaign row, then a session reports Initiation as the SIP side would. The session carries
    // neither type nor row, so the engine has to match them to it.
    std::shared_ptr<FakeSession> dial(const std::string& callId, const std::string& number,
                                      ExtendedCallTypes type = ExtendedCallTypes::outgoing,
                                      std::optional<std::int64_t> row = std::nullopt)
    {
        // A power-dialer call without a given row gets 41, the row the hook table expects back. A
        // row passed in, such as 7, is kept, and other call types stay without one.
        if (type == ExtendedCallTypes::powerDialer && !row)
            row = 41;
        bloc->add(CallTheNumberVoipEvent{{}, number, "", type, row});
        // The dial event must be handled before the session shows up; otherwise the engine would
        // meet an outgoing call it has not yet noted type and row for.
        settle();
        auto s = std::make_shared<FakeSession>(calls::Direction::Outgoing, callId, number);
        s->news = &gateway.agentNews;
        s->report(CallState::Initiation);
        settle();
        return s;
    }

    // Declared before the telephony store because the store is built with its address. Members are
    // made in this order and destroyed in reverse, so the directory outlives the store.
    FakeDirectory directory;
    TelephonyDataStoreRepository telephony{&directory};
    FakeRelayMonitor monitor;
    FakeCallerLookup lookup;
    FakeNotificationUpdater updater;
    FakeContactBookEvents contactBook;
    FakeRemoteSettings remote;
    FakeListenInLinks links;
    FakeSipCalls sipCalls;
    FakePowerDialerControl control;
    QObject context;
    std::vector<VoIPError> presented;
};

// ---- Caller lookup -----------------------------------------------------------

TEST_F(VoIPHooksTest, CallerLookupByContactBookForInternalNumbersAndCrmForOthers)
{
    // Each row gives a number and what must follow from it. The border lies between five and six
    // characters: "12345" is looked up in the contact book and "123456" in the CRM. Length does
    // not decide alone, as "olga.sip" has eight characters but its letters make it internal.
    struct Case {
        const char* name;
        const char* number;
        bool crmAsked;
        std::optional<std::string> clientName;
        bool crmDataSet;
        bool notificationUpdated;
    } cases[] = {
        {"extension", "101", false, "Ivan Petrov", false, false},
        {"five characters are internal", "12345", false, "Five Digits", false, false},
        {"six characters go to the CRM", "123456", true, "Anna Maria Petrova", true, true},
        {"a letter makes it internal", "olga.sip", false, "Olga", false, false},
        {"employee name equal to the number", "102", false, std::nullopt, false, false},
        {"external number", "79001112233", true, "Anna Maria Petrova", true, true},
        {"CRM data with a lead link only", "79004445566", true, std::nullopt, false, false},
        {"CRM failure", "79007778899", true, std::nullopt, false, false},
    };
    directory.byExtension = {{"101", "Ivan Petrov"}, {"12345", "Five Digits"}, {"102", "102"}};
    directory.bySipName = {{"olga.sip", "Olga"}};
    auto anna = crm(42, "Anna", "Petrova");
    // The spaces around the middle name are there on purpose: the expected full name has single
    // spaces, so the parts must be trimmed before they are joined.
    anna.patronymic = " Maria ";
    lookup.answers = {{"123456", anna}, {"79001112233", anna}, {"79004445566", crm(7, "", "", "https://crm/lead/7")}};
    lookup.failing = {"79007778899"};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once and will run TearDown() once more after the
        // body, so each row tears down first and sets up second to keep the pairs matched.
        TearDown();
        SetUp();
        // The fakes are members of the fixture and live through TearDown() and SetUp(), so what
        // they recorded for the last row has to be cleared by hand.
        lookup.asked.clear();
        updater.bodies.clear();
        make();
        ring("in", c.number);
        const auto* got = call("in-tag");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(!lookup.asked.empty(), c.crmAsked);
        EXPECT_EQ(got->clientName, c.clientName);
        EXPECT_EQ(got->crmCallData.has_value(), c.crmDataSet);
        // The id 42 of the CRM record becomes the call's contact id. Rows without usable CRM data
        // skip this, as there is no record to read.
        if (c.crmDataSet) {
            EXPECT_EQ(got->contactId, 42);
            EXPECT_EQ(got->crmCallData->getClientName(), "Anna Maria Petrova");
        }
        // The active call shows the same name as the table.
        EXPECT_EQ(bloc->state().activeCall->clientName, c.clientName);
        // The state holds the call in more than one place, and a name that reaches just one of
        // them would leave two views of the same call showing different callers.
        EXPECT_EQ(bloc->state().callingCalls.find("in-tag")->clientName, c.clientName);
        if (c.notificationUpdated) {
            // One CRM answer gives exactly one notification change, keyed by the engine's call id.
            // Names from the contact book cause none, which the other branch checks.
            ASSERT_EQ(updater.bodies.size(), 1u);
            EXPECT_EQ(updater.bodies[0], std::make_pair(std::string("in-tag"),
                                                        std::string("Incoming call from Anna Maria Petrova")));
        } else {
            EXPECT_TRUE(updater.bodies.empty());
        }
    }
}

// The lookup takes two seconds and the call fails before that. When the answer comes, the engine
// has to look the call up again by id, find it gone and stop before it sends the event that would
// set the CRM data.
TEST_F(VoIPHooksTest, CallThatEndsBeforeTheCrmAnswersGetsNothing)
{
    CapturedLog logs;
    lookup.delay = 2s;
    lookup.answers = {{"79001112233", crm(42, "Anna", "Petrova")}};
    make();
    auto s = ring("gone", "79001112233");
    // Makes sure the question was really asked while the call rang. Without it the checks below
    // would also pass if no lookup had started.
    ASSERT_EQ(lookup.asked.size(), 1u);
    s->report(CallState::Failed, 487);
    settle();
    // Moves the fake clock to the moment of the answer, which now arrives for a call that is no
    // longer in the table.
    clock.advance(2s);
    settle();
    EXPECT_TRUE(updater.bodies.empty());
    // The active call can still be read after the failure, so it is checked as well: the late
    // answer must not name it.
    EXPECT_FALSE(bloc->state().activeCall->clientName);
    EXPECT_EQ(logs.containing("_getCrmDataByNumberVoIPEvent id:gone-tag doesn't exist in calls").size(), 1u);
    EXPECT_TRUE(logs.containing("_setCrmDataToCallVoIPEvent").empty());
}

// Calls may ring before the contact book is there. The engine then leaves them without a name and
// tries again when the book reports that it has loaded.
TEST_F(VoIPHooksTest, ContactBookLoadingNamesExtensionCallsThatRangBefore)
{
    make();
    ring("ext", "101");
    ring("ext-named", "103");
    EXPECT_FALSE(call("ext-tag")->clientName);
    // The book arrives: only calls without a name and with an internal
    // number are looked up again.
    directory.byExtension = {{"101", "Ivan Petrov"}};
    // Gives the second call a name by its number before the book reports, so the later pass has to
    // leave that call as it is.
    bloc->add(SetClientNameToCallVoIPEvent{{}, "103", "Already Named"});
    settle();
    contactBook.loaded.fire();
    settle();
    EXPECT_EQ(call("ext-tag")->clientName, "Ivan Petrov");
    EXPECT_EQ(call("ext-named-tag")->clientName, "Already Named");
    // Neither the first try nor the one after loading may fall back to the CRM for internal
    // numbers, even when the book had no name to give.
    EXPECT_TRUE(lookup.asked.empty());
}

// The setters find their call by number, not by id. Two calls share one number here to show that
// the change goes to the first one in the table and leaves the second alone.
TEST_F(VoIPHooksTest, SettersChangeTheFirstCallWithTheNumberAndMergeCrmLinks)
{
    make();
    auto first = dial("a", "79001112233");
    auto second = ring("b", "79001112233");
    ASSERT_TRUE(call("a-tag") && call("b-tag"));
    lookup.asked.clear();

    bloc->add(SetClientNameToCallVoIPEvent{{}, "79001112233", "Anna"});
    auto firstData = crm(5, "Anna", "Petrova");
    firstData.contact = "https://crm/contact/5";
    firstData.deal = "https://crm/deal/1";
    bloc->add(SetCrmDataToCallVoIPEvent{{}, "79001112233", firstData});
    settle();
    EXPECT_EQ(call("a-tag")->clientName, "Anna");
    EXPECT_FALSE(call("b-tag")->clientName);
    EXPECT_EQ(call("a-tag")->contactId, 5);

    // A second answer keeps names and flags, takes only its non-empty links,
    // and the contact id stays.
    CRMCallData later;
    // Carries no id, another first name, a changed deal and a new lead. Merged into the first
    // answer it must replace the deal, add the lead and leave the first name and the contact link
    // alone.
    later.firstName = "Other";
    later.deal = "https://crm/deal/2";
    later.lead = "https://crm/lead/3";
    bloc->add(SetCrmDataToCallVoIPEvent{{}, "79001112233", later});
    settle();
    const auto& merged = *call("a-tag")->crmCallData;
    EXPECT_EQ(merged.firstName, "Anna");
    EXPECT_EQ(merged.contact, "https://crm/contact/5");
    EXPECT_EQ(merged.deal, "https://crm/deal/2");
    EXPECT_EQ(merged.lead, "https://crm/lead/3");
    EXPECT_TRUE(merged.crmDataIsPresent);
    // The id inside the merged record follows the later answer, which has none, while the call's
    // own contact id keeps the 5 from the first one. Code that needs the contact should therefore
    // read it from the call.
    EXPECT_FALSE(merged.id);
    EXPECT_EQ(call("a-tag")->contactId, 5);

    // Client data: an empty value keeps the call's; the store keeps all.
    bloc->add(SetClientDataFromTelephonyEvent{{}, "79001112233", "client-1", "74950000001", ""});
    settle();
    bloc->add(SetClientDataFromTelephonyEvent{{}, "79001112233", "", "", "74950000002"});
    settle();
    EXPECT_EQ(call("a-tag")->clientId, "client-1");
    EXPECT_EQ(call("a-tag")->from, "74950000001");
    EXPECT_EQ(call("a-tag")->to, "74950000002");
    EXPECT_FALSE(call("b-tag")->clientId);
    // The engine and the test share this store, so it shows what the second event wrote: its empty
    // client id replaced "client-1" here, although the call itself still has it.
    const auto stored = telephony.getTelephonyData(QString("79001112233"));
    EXPECT_EQ(stored.clientId, "");
    EXPECT_EQ(stored.to, "74950000002");

    // A number no call has changes nothing.
    const auto before = bloc->state();
    bloc->add(SetClientNameToCallVoIPEvent{{}, "70000000000", "Nobody"});
    bloc->add(SetCrmDataToCallVoIPEvent{{}, "70000000000", firstData});
    settle();
    // Compares the whole state with a copy taken before the events, so a change in any compared
    // field would show, not just one in names or CRM data.
    EXPECT_EQ(bloc->state(), before);
}

// The headers are set before Initiation is reported, as they belong to the INVITE that opens the
// call.
TEST_F(VoIPHooksTest, InviteHeadersGiveClientIdAndDivertingNumber)
{
    make();
    auto s = incoming("h", "79001112233");
    s->header("X-G-Clientid", "GA1.2.345");
    s->header("Diversion", "<sip:74951234567@pbx.example>;reason=unconditional");
    s->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("h-tag"));
    EXPECT_EQ(call("h-tag")->clientId, "GA1.2.345");
    EXPECT_EQ(call("h-tag")->to, "74951234567");
    EXPECT_EQ(call("h-tag")->from, "");

    // A header that cannot be a client id is dropped.
    auto bad = incoming("bad", "79005556677");
    // The space makes the value unusable as a client id. The call itself still comes in; it simply
    // has no client id.
    bad->header("X-G-Clientid", "a b");
    bad->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("bad-tag"));
    EXPECT_FALSE(call("bad-tag")->clientId);
}

// ---- SIP MESSAGE -----------------------------------------------------------------

sip::Message message(const std::string& body, const std::string& callId = "platform-msg-1",
                     const std::string& toTag = "", const std::string& fromTag = "pbx")
{
    // Builds a MESSAGE as the platform would send it. With the default empty To tag it lies
    // outside any dialog; with a To tag it claims to belong to the dialog named by Call-ID and the
    // two tags.
    sip::Message m;
    m.method = "MESSAGE";
    m.uri = "sip:1001@10.0.0.1;transport=ws";
    m.addHeader("From", "<sip:pbx@pbx.test>;tag=" + fromTag);
    m.addHeader("To", "<sip:1001@pbx.test>" + (toTag.empty() ? "" : ";tag=" + toTag));
    // An empty Call-ID leaves the header out altogether, which is how the "scheme without Call-ID"
    // row gets its message.
    if (!callId.empty())
        m.addHeader("Call-ID", callId);
    m.addHeader("CSeq", "1 MESSAGE");
    m.body = body;
    return m;
}

std::string base64(const std::string& text)
{
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

// A reports id names its call in the body through "callid", while a forwarding scheme belongs to
// the call whose Call-ID the MESSAGE carries. Both kinds are tried with valid and refused input,
// and a second call stands by to show that nothing reaches the wrong one.
TEST_F(VoIPHooksTest, MessageBodiesSetReportsIdAndForwardingSchemeOnlyOnTheirCall)
{
    // The bodies are JSON members without the outer braces, and one that brings its own braces
    // fails to parse. An empty optional means the field must stay unset, and a null log text means
    // no line is checked. In the dialog rows "tag" and "rtag" are the tags accepted for call
    // "out"; "forged" in place of the first is refused although "rtag" still fits.
    struct Case {
        const char* name;
        sip::Message msg;
        std::optional<std::string> outUniqueId; // of call "out" (Call-ID "out")
        std::optional<std::string> outScheme;
        std::optional<std::string> otherUniqueId; // of call "other"
        const char* logged;
    } cases[] = {
        {"reports id", message(R"("uniqueid": "7001.5", "callid": "out")"), "7001.5", {}, {}, nullptr},
        {"reports id in the call's own dialog", message(R"("uniqueid": "7001.6", "callid": "out")", "out", "tag", "rtag"),
         "7001.6", {}, {}, nullptr},
        {"forwarding scheme", message(R"("scheme": ")" + base64("office → mobile") + R"(")", "out"), {},
         "office → mobile", {}, nullptr},
        {"body with braces", message(R"({"uniqueid": "1", "callid": "out"})"), {}, {}, {},
         "onNewMessage: error parsing message"},
        {"empty callid is a scheme message", message(R"("uniqueid": "1", "callid": "")"), {}, {}, {},
         "onNewMessage: no scheme field found"},
        {"numeric uniqueid is no reports id", message(R"("uniqueid": 7001, "callid": "out")"), {}, {}, {},
         "onNewMessage: no scheme field found"},
        {"scheme without Call-ID", message(R"("scheme": ")" + base64("x") + R"(")", ""), {}, {}, {},
         "onNewMessage: no Call-ID in message, ignoring"},
        {"unknown call", message(R"("uniqueid": "9", "callid": "nobody")"), {}, {}, {}, "no call found for sipCallId"},
        {"empty body", message(""), {}, {}, {}, "onNewMessage: empty body"},
        // A MESSAGE within one call's dialog does not speak for another call.
        {"other call's dialog", message(R"("uniqueid": "9", "callid": "other")", "out", "tag", "rtag"), {}, {}, {},
         "names another call"},
        {"wrong dialog tags", message(R"("uniqueid": "9", "callid": "out")", "out", "forged", "rtag"), {}, {}, {},
         "outside the dialog"},
        {"uniqueid with a line break", message(R"("uniqueid": "9\r\nX: 1", "callid": "out")"), {}, {}, {},
         "onNewMessage: error parsing message"},
        {"uniqueid too long", message(R"("uniqueid": ")" + std::string(65, '7') + R"(", "callid": "out")"), {}, {}, {},
         "onNewMessage: error parsing message"},
        {"scheme not a text", message(R"("scheme": 5)", "out"), {}, {}, {}, "onNewMessage: error parsing message"},
        {"scheme not base64", message(R"("scheme": "@@@")", "out"), {}, {}, {}, "onNewMessage: error parsing message"},
        {"scheme not UTF-8", message(R"("scheme": ")" + base64("\xff\xfe") + R"(")", "out"), {}, {}, {},
         "onNewMessage: error parsing message"},
        {"body too large", message(R"("scheme": ")" + std::string(20000, 'A') + R"(")", "out"), {}, {}, {},
         "body too large"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Made inside the loop so that it starts empty for each row; a refusal logged for an
        // earlier row cannot satisfy this one.
        CapturedLog logs;
        make();
        auto out = dial("out", "79001112233");
        auto other = ring("other", "79005556677");
        ASSERT_TRUE(call("out-tag") && call("other-tag"));
        ASSERT_FALSE(call("out-tag")->reportsUniqueId);
        // The value is remembered and compared afterwards, so the check holds whether or not the
        // incoming call already had a reports id.
        const auto otherBefore = call("other-tag")->reportsUniqueId;
        // Sends the message through the agent's signal in the form the real adapter produces, so
        // the engine's own parsing and checks are what decides.
        emit gateway.agentNews.newMessage(SipCallEvents::messageOf(c.msg));
        settle();
        EXPECT_EQ(call("out-tag")->reportsUniqueId, c.outUniqueId);
        EXPECT_EQ(call("out-tag")->forwardingScheme, c.outScheme);
        EXPECT_EQ(call("other-tag")->reportsUniqueId, otherBefore);
        EXPECT_FALSE(call("other-tag")->forwardingScheme);
        if (c.logged)
            EXPECT_FALSE(logs.containing(c.logged).empty()) << c.logged;
    }
}

// ---- Listen-in -------------------------------------------------------------------

TEST_F(VoIPHooksTest, ListenInLinkPlacesOneListenInCall)
{
    make();
    // The link gives three things that go separate ways: the id is what gets dialled, while the
    // number and the client id are kept in the state until the call appears.
    links.links.fire(ListenInLink{"79001112233", "spy-42", std::string("client-9")});
    settle();
    EXPECT_EQ(sipCalls.spies, std::vector<std::string>{"spy-42"});
    EXPECT_EQ(bloc->state().extendedType, ExtendedCallTypes::deepLinkSpy);
    EXPECT_EQ(bloc->state().spyClientId, "client-9");
    EXPECT_EQ(bloc->state().spyClientNumber, "79001112233");
    EXPECT_TRUE(bloc->state().isAutoRouteToCallView);
    EXPECT_FALSE(bloc->state().isCloseCallView);

    // On the SIP side the call goes to "spychannel". The table must show the number from the link
    // instead, since that is the conversation the agent listens to.
    auto s = std::make_shared<FakeSession>(calls::Direction::Outgoing, "spy", "spychannel");
    s->news = &gateway.agentNews;
    s->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("spy-tag"));
    EXPECT_EQ(call("spy-tag")->extendedType, ExtendedCallTypes::deepLinkSpy);
    EXPECT_EQ(call("spy-tag")->number, "79001112233");
    EXPECT_EQ(call("spy-tag")->clientId, "client-9");
    // Once it talks, the agent's microphone stays muted for it.
    s->report(CallState::Confirmed);
    settle();
    ASSERT_TRUE(call("spy-tag"));
    EXPECT_TRUE(call("spy-tag")->isNativeMuted);
    // Exactly one mute, for this call, is reported to the monitor.
    EXPECT_EQ(monitor.micMuted, (std::vector<std::pair<std::string, bool>>{{"spy-tag", true}}));

    // A second link while listening, and ids that cannot be used: refused,
    // nothing dialled.
    bloc->add(_SpyCallTheNumberVoipEvent{{}, "79001112234", "spy-43", ExtendedCallTypes::deepLinkSpy, std::nullopt});
    settle();
    EXPECT_EQ(presented, std::vector<VoIPError>{VoIPError::spyCallExistError});
    // Letters alone, a line break, an empty text and 65 digits are all refused. The listen-in call
    // is still up here, yet the error is the one for an unusable id and not the one for a second
    // call: the id is checked first.
    for (const char* id : {"abc", "1\r\nX-Evil: yes", "", "12345678901234567890123456789012345678901234567890123456789012345"}) {
        presented.clear();
        bloc->add(_SpyCallTheNumberVoipEvent{{}, "7900", id, ExtendedCallTypes::deepLinkSpy, std::nullopt});
        settle();
        EXPECT_EQ(presented, std::vector<VoIPError>{VoIPError::connectToSpyError}) << id;
    }
    // Still the one call from the first link, so neither the second link nor the bad ids reached
    // the SIP side.
    EXPECT_EQ(sipCalls.spies.size(), 1u);

    // Dialling a number ends the listen-in call first (it talks: a BYE).
    bloc->add(EndSpyCallEvent{});
    settle();
    EXPECT_EQ(s->hangups, 1);
    EXPECT_FALSE(call("spy-tag"));
}

// Uses the app's own deep-link object in place of the fake source, so the path runs from the link
// text through the agent's answer to the SIP call.
TEST_F(VoIPHooksTest, ConfirmedKvspyLinkOfTheAppStartsListeningUntilClose)
{
    // The object is shared by the whole process. It is reset before and after, so that a link left
    // by another test cannot start a call here and none is left behind.
    appDeepLinking().reset();
    // Lives on this function's stack while the engine holds its address. The engine therefore has
    // to be closed inside the test body, as TearDown() runs after this object is gone.
    DeepLinkListenInLinks appLinks(appDeepLinking());
    bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, &dialer, nullptr,
                                           std::make_unique<FakeSoundOutput>(sounds), &monitor, &lookup, &updater,
                                           &contactBook, &remote, &appLinks, &sipCalls, &control});
    // A link alone starts nothing: the agent confirms first.
    appDeepLinking().onLink("kvspy://x?number=79001112233&spyId=77&clientId=c9");
    settle();
    EXPECT_TRUE(sipCalls.spies.empty());
    appDeepLinking().answerListenIn(true);
    settle();
    EXPECT_EQ(sipCalls.spies, std::vector<std::string>{"77"});
    EXPECT_EQ(bloc->state().spyClientId, "c9");

    // After close a new link may still be confirmed in the app, but the engine no longer listens:
    // the count of listen-in calls stays at one.
    auto done = bloc->close();
    processEvents();
    appDeepLinking().onLink("kvspy://x?number=79001112233&spyId=78");
    appDeepLinking().answerListenIn(true);
    settle();
    EXPECT_EQ(sipCalls.spies.size(), 1u);
    appDeepLinking().reset();
}

TEST(MobileCallScreen, DesktopBridgeOnlyLogs)
{
    CapturedLog logs;
    auto& screen = appMobileCallScreen();
    EXPECT_EQ(&screen, &appMobileCallScreen());
    processEvents();
    // Holds a function and not a finished task, so that the call is made inside the loop, between
    // the two counts of log lines.
    struct Row {
        std::function<Task<void>()> call;
        const char* line;
    };
    // Empty ids still give their one line each.
    const std::vector<Row> rows = {
        {[&] { return screen.startCall("n1", "c1", "101", "Ivan"); },
         "startCall nativeCallId:n1 callId:c1 number:101 name:Ivan"},
        {[&] { return screen.acceptIncomingCall("c1", "101"); }, "acceptIncomingCall  callId:c1, number:101"},
        {[&] { return screen.rejectIncomingCall("c1"); }, "rejectIncomingCall callId:c1"},
        {[&] { return screen.rejectIncomingCall(""); }, "rejectIncomingCall callId:"},
        {[&] { return screen.endCall("c1"); }, "endCall callId:c1"},
        {[&] { return screen.endCall(""); }, "endCall callId:"},
        {[&] { return screen.setMuted("c1", true); }, "setMuted callId:c1 shouldMute:true"},
        {[&] { return screen.setMuted("", false); }, "setMuted callId: shouldMute:false"},
        {[&] { return screen.endAllCalls(); }, "endAllCalls"},
    };
    for (const Row& row : rows) {
        const std::size_t before = logs.containing("UnsupportedMobileCallScreen").size();
        auto done = row.call();
        // The task must be finished on return, without a turn of the event loop. Callers that
        // await it are then not held up on desktop.
        EXPECT_TRUE(done.isDone()) << row.line;
        const auto lines = logs.containing("UnsupportedMobileCallScreen");
        // Exactly one line more than before: a silent call and a call that logs twice would both
        // fail.
        ASSERT_EQ(lines.size(), before + 1) << row.line;
        EXPECT_NE(lines.back().find(row.line), std::string::npos) << lines.back();
    }
    // The keep-alive answers true at once and leaves no line.
    const std::size_t before = logs.containing("UnsupportedMobileCallScreen").size();
    auto kept = screen.setBackgroundKeepAlive();
    ASSERT_TRUE(kept.isDone());
    EXPECT_TRUE(kept.result());
    EXPECT_EQ(logs.containing("UnsupportedMobileCallScreen").size(), before);
}

// ---- Power-dialer hook -------------------------------------------------------------

TEST_F(VoIPHooksTest, PowerDialerHookTable)
{
    // Each row sets the campaign's condition and the way the call ends, then lists what the dialer
    // must hear. A status is true for a normal end and false for a failure. A running campaign
    // gets a call-end notice after a normal end, or a fresh start after a failure; a paused one
    // gets the status alone.
    struct Case {
        const char* name;
        bool loaded;
        bool runs;
        bool lastNumber;
        bool fails; // else ends normally
        ExtendedCallTypes type;
        std::vector<bool> statuses;
        int callEnds;
        int startsAfterRetry;
    } cases[] = {
        {"fails while running", true, true, false, true, ExtendedCallTypes::powerDialer, {false}, 0, 1},
        {"last number fails", true, true, true, true, ExtendedCallTypes::powerDialer, {false}, 0, 1},
        {"ends while running", true, true, false, false, ExtendedCallTypes::powerDialer, {true}, 1, 0},
        {"ends while paused", true, false, false, false, ExtendedCallTypes::powerDialer, {true}, 0, 0},
        {"fails while paused", true, false, false, true, ExtendedCallTypes::powerDialer, {false}, 0, 0},
        {"not loaded", false, false, false, false, ExtendedCallTypes::powerDialer, {}, 0, 0},
        {"not a power-dialer call", true, true, false, false, ExtendedCallTypes::outgoing, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Assigned in place, so the address given to the engine in make() stays valid while the
        // counters go back to zero.
        control = FakePowerDialerControl{};
        // The fourth value is the reverse of "runs", which makes a row with runs = false a loaded
        // but paused campaign. With "loaded" false there is no run state at all, and the engine
        // must report nothing.
        if (c.loaded)
            control.loaded = PowerDialerRunState{true, true, true, !c.runs, c.lastNumber};
        else
            control.loaded.reset();
        make();
        auto s = dial("pd", "79001112233", c.type);
        if (c.fails) {
            // A failure comes straight from ringing, while a normal end first needs Confirmed.
            // That difference is what turns the status from false to true.
            s->report(CallState::Failed, 480);
        } else {
            s->report(CallState::Confirmed);
            settle();
            s->report(CallState::Ended);
        }
        settle();
        EXPECT_TRUE(bloc->state().calls.empty());
        EXPECT_EQ(control.statuses, c.statuses);
        // The round brackets matter: they make as many entries of 41 as there are statuses. One
        // status expects {41}, none expects an empty list.
        EXPECT_EQ(control.rows, std::vector<std::optional<std::int64_t>>(c.statuses.size(), 41));
        EXPECT_EQ(control.callEnds, c.callEnds);
        EXPECT_EQ(control.starts, 0);
        // Checks both sides of the delay. At 1499 ms the dialer must not have started again, and
        // one millisecond later, at 1500 ms, it must have.
        clock.advance(1499ms);
        settle();
        EXPECT_EQ(control.starts, 0);
        clock.advance(1ms);
        settle();
        EXPECT_EQ(control.starts, c.startsAfterRetry);
        if (c.startsAfterRetry) {
            // The call screen closes after the campaign's last number only.
            clock.advance(3s);
            settle();
            EXPECT_EQ(bloc->state().isCloseCallView, c.lastNumber);
        }
    }
}

// However the call ends, the dialer gets one status and the call is removed once. Some endings can
// be noticed in more than one place, for instance by the agent's own event and by the session's
// report, and the hook must not run for both.
TEST_F(VoIPHooksTest, PowerDialerHookRunsOncePerCallWhateverEndsIt)
{
    struct Case {
        const char* name;
        // Gets the engine and the session, because some endings come from the far side as a
        // session report and others from the agent as an event.
        std::function<void(VoIPBloc&, const std::shared_ptr<FakeSession>&)> end;
    } cases[] = {
        {"remote end", [](VoIPBloc&, const auto& s) { s->report(CallState::Ended); }},
        {"agent end", [](VoIPBloc& b, const auto&) { b.add(EndCallControlVoIPEvent{{{}, "pd-tag"}, false}); }},
        {"decline", [](VoIPBloc& b, const auto&) { b.add(DeclineCallControlVoIPEvent{{{}, "pd-tag"}, true}); }},
        {"end all", [](VoIPBloc& b, const auto&) { b.add(EndAllCallsVoIPEvent{}); }},
        {"failure", [](VoIPBloc&, const auto& s) { s->report(CallState::Failed, 503); }},
        {"busy", [](VoIPBloc&, const auto& s) { s->report(CallState::Failed, 486); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        dialer.removed.clear();
        control = FakePowerDialerControl{};
        make();
        auto s = dial("pd", "79001112233", ExtendedCallTypes::powerDialer);
        c.end(*bloc, s);
        settle();
        // Two seconds go past the 1500 ms retry, so a second status sent late would be counted
        // too.
        clock.advance(2s);
        settle();
        EXPECT_TRUE(bloc->state().calls.empty());
        // Just the number of statuses is compared, as their value differs with the way the call
        // ended.
        EXPECT_EQ(control.statuses.size(), 1u);
        EXPECT_EQ(dialer.removed, std::vector<std::string>{"pd-tag"});
    }

    // A busy power-dialer call leaves while another call stays in the table
    // (and keeps the active call): the dialer still hears of it.
    TearDown();
    SetUp();
    dialer.removed.clear();
    control = FakePowerDialerControl{};
    make();
    auto other = ring("in", "79005556677");
    auto pd = dial("pd", "79001112233", ExtendedCallTypes::powerDialer);
    // Puts the other call back in front, and the check below makes sure of it. The failed call is
    // then not the active one, which is the case where the hook could be missed.
    bloc->add(ChangeActiveControlVoipEvent{{{}, "in-tag"}, false});
    settle();
    ASSERT_EQ(bloc->state().activeCall->id, "in-tag");
    pd->report(CallState::Failed, 486);
    settle();
    EXPECT_FALSE(call("pd-tag"));
    ASSERT_TRUE(call("in-tag"));
    EXPECT_EQ(bloc->state().activeCall->id, "in-tag");
    EXPECT_EQ(control.statuses, std::vector<bool>{false});
    EXPECT_EQ(dialer.removed, std::vector<std::string>{"pd-tag"});
}

// Each acknowledgement names the row of the call that ended, not the row the
// engine dials at that moment.
TEST_F(VoIPHooksTest, PowerDialerAcknowledgesTheRowOfTheEndedCall)
{
    // Two campaign calls with rows 7 and 8 and a plain one are up together. They end in another
    // order than they were dialled, so a row kept once for the whole engine could not give the
    // right answers.
    make();
    auto first = dial("pd1", "79001112233", ExtendedCallTypes::powerDialer, 7);
    auto second = dial("pd2", "79004445566", ExtendedCallTypes::powerDialer, 8);
    auto plain = dial("out", "79007778899");
    // The plain call has left the engine without a current row. The rows reported below can
    // therefore come just from the calls themselves.
    EXPECT_EQ(bloc->state().campaignRowId, std::nullopt);
    second->report(CallState::Failed, 486);
    settle();
    first->report(CallState::Confirmed);
    settle();
    first->report(CallState::Ended);
    settle();
    plain->report(CallState::Failed, 486);
    settle();
    // Row 8 comes first because its call ended first, with a failure; row 7 follows with a normal
    // end. The plain call fails too but adds no entry.
    EXPECT_EQ(control.rows, (std::vector<std::optional<std::int64_t>>{8, 7}));
    EXPECT_EQ(control.statuses, (std::vector<bool>{false, true}));
}

// ---- Remote settings, reconnect, relay switch ----------------------------------------

TEST_F(VoIPHooksTest, RemoteSettingsWaitForTheLastCallAndApplyOnce)
{
    // A settings notice does two things at different times: the TURN credentials are fetched at
    // once, and the reconnect waits until no call is left, as it would cut a running one.
    settings.change([](Settings& s) { s.voIPSettings.useTurn = true; });
    make();
    // No call: reconnected at once, after fresh TURN credentials.
    remote.changes.fire();
    settle();
    EXPECT_EQ(remote.refreshes, 1);
    EXPECT_EQ(gateway.reconnects, 1);

    auto a = ring("a", "79001112233");
    auto b = ring("b", "79005556677");
    remote.changes.fire();
    settle();
    remote.changes.fire(); // a second change while waiting: still one reconnect
    settle();
    // One refresh from the idle notice and one for each of the two during calls make three, while
    // the reconnect count has not moved.
    EXPECT_EQ(remote.refreshes, 3);
    EXPECT_EQ(gateway.reconnects, 1);
    a->report(CallState::Failed, 487);
    settle();
    // The first call is gone but the second still rings, so the reconnect has to wait on.
    EXPECT_EQ(gateway.reconnects, 1);
    b->report(CallState::Confirmed);
    settle();
    b->report(CallState::Ended);
    settle();
    // Two notices were waiting and one reconnect serves both.
    EXPECT_EQ(gateway.reconnects, 2);
    // Further states without calls apply nothing more.
    bloc->add(AutoRouteToCallViewEvent{{}, true});
    settle();
    clock.advance(5s);
    settle();
    EXPECT_EQ(gateway.reconnects, 2);

    // Without TURN the credentials are left alone.
    settings.change([](Settings& s) { s.voIPSettings.useTurn = false; });
    const int refreshes = remote.refreshes;
    remote.changes.fire();
    settle();
    // With TURN off nothing is fetched, but the reconnect still happens, since other settings may
    // have changed.
    EXPECT_EQ(remote.refreshes, refreshes);
    EXPECT_EQ(gateway.reconnects, 3);

    // After close a notice does nothing.
    auto done = bloc->close();
    processEvents();
    remote.changes.fire();
    settle();
    EXPECT_EQ(gateway.reconnects, 3);
}

// The monitor asks for other relays and the SIP side says whether it took them. After a refusal
// the monitor must be told, or it would go on as if the new relays were in use.
TEST_F(VoIPHooksTest, RefusedRelaySwitchIsUndoneInTheMonitor)
{
    make();
    auto s = ring("a", "79001112233");
    s->report(CallState::Confirmed);
    settle();
    monitor.requests.fire(TurnSwitchRequest{"a-tag", {"turn:r1:3478", "turn:r2:3478"}});
    settle();
    ASSERT_EQ(sipCalls.switches.size(), 1u);
    EXPECT_EQ(sipCalls.switches[0], (std::vector<std::string>{"turn:r1:3478", "turn:r2:3478"}));
    // The fake refuses until its result is set to true, so this first request has to be undone.
    EXPECT_EQ(monitor.undone, std::vector<std::string>{"a-tag"});

    sipCalls.switchResult = true;
    monitor.requests.fire(TurnSwitchRequest{"a-tag", {"turn:r1:3478"}});
    settle();
    EXPECT_EQ(sipCalls.switches.size(), 2u);
    // The accepted switch adds nothing, so the one entry is still the refusal from before.
    EXPECT_EQ(monitor.undone.size(), 1u);

    // A call that is gone is skipped.
    monitor.requests.fire(TurnSwitchRequest{"gone", {}});
    settle();
    EXPECT_EQ(sipCalls.switches.size(), 2u);
    EXPECT_EQ(monitor.undone.size(), 1u);
}

// The engine is given to sources that may outlive it, so close has to end each subscription once.
// A notice arriving later would otherwise reach a closed engine.
TEST_F(VoIPHooksTest, CloseDropsEverySubscription)
{
    make();
    // Confirms that all four were subscribed in the first place; a count after close would mean
    // little without that.
    ASSERT_TRUE(contactBook.loaded.subscriber && remote.changes.subscriber && links.links.subscriber &&
                monitor.requests.subscriber);
    auto done = bloc->close();
    processEvents();
    EXPECT_EQ(contactBook.loaded.unsubscribes, 1);
    EXPECT_EQ(remote.changes.unsubscribes, 1);
    EXPECT_EQ(links.links.unsubscribes, 1);
    EXPECT_EQ(monitor.requests.unsubscribes, 1);
    EXPECT_EQ(monitor.disposals, 1);
    EXPECT_FALSE(gateway.started);
}

TEST_F(VoIPHooksTest, SmallHooks)
{
    make();
    // A changed copy is sent as an event, so the new status has to reach the state through the
    // engine and not through the shared account.
    User user = *account.user;
    user.appStatus = AppStatus::dnd();
    bloc->add(UpdateUserVoIPEvent{{}, user});
    bloc->add(AutoRouteToCallViewEvent{{}, true});
    settle();
    EXPECT_EQ(bloc->state().user.appStatus, AppStatus::dnd());
    EXPECT_TRUE(bloc->state().isAutoRouteToCallView);

    // Without a connection the number is not dialled but kept as awaited, which gives the next
    // event something to clear.
    gateway.connected = false;
    bloc->add(CallTheNumberVoipEvent{{}, "79001112233", "", ExtendedCallTypes::outgoing, std::nullopt});
    settle();
    ASSERT_TRUE(bloc->state().awaitedNumber);
    bloc->add(_ClearPendingDeepLinkDialVoIPEvent{});
    settle();
    EXPECT_FALSE(bloc->state().awaitedNumber);
}

// ---- SIP callback edge cases ---------------------------------------------------------

TEST_F(VoIPHooksTest, SipCallbackEdgeCases)
{
    CapturedLog logs;
    make();
    // No "X-Uniqueid": keyed by the session, no reports id.
    auto plain = incoming("plain", "79001112233");
    // "1" turns the flag on, while the "true" on the second call below does not: the value is
    // compared and the mere presence of the header is not enough.
    plain->header("X-AUTOCALLBACK", "1");
    plain->report(CallState::Initiation);
    settle();
    ASSERT_TRUE(call("plain-tag"));
    EXPECT_FALSE(call("plain-tag")->reportsUniqueId);
    EXPECT_EQ(call("plain-tag")->sipCallId, "plain");
    EXPECT_TRUE(call("plain-tag")->isAutocallback);
    auto other = incoming("other", "79005556677");
    other->header("X-AUTOCALLBACK", "true");
    other->report(CallState::Initiation);
    settle();
    EXPECT_FALSE(call("other-tag")->isAutocallback);

    // A call that fails before it was confirmed leaves one "never confirmed"
    // line; a confirmed one none.
    clock.advance(1500ms);
    plain->report(CallState::Failed, 487);
    settle();
    EXPECT_EQ(logs.containing("ICE_TIMER[plain-tag]: FAILED (never confirmed) after 1500ms").size(), 1u);
    other->report(CallState::Confirmed);
    settle();
    other->report(CallState::Ended);
    settle();
    EXPECT_TRUE(logs.containing("ICE_TIMER[other-tag]: ENDED (never confirmed)").empty());
    // The confirmed call has its one line from the moment it was confirmed, and its end must not
    // be logged as a call that never got there.
    EXPECT_EQ(logs.containing("ICE_TIMER[other-tag]: CONFIRMED (established) after").size(), 1u);

    // Checked without settling, so the line has to be written while the signal is being delivered.
    emit gateway.agentNews.newReinvite(other);
    EXPECT_EQ(logs.containing("onNewReinvite").size(), 1u);

    // Reports of the agent after close are ignored with a warning.
    auto done = bloc->close();
    processEvents();
    // The agent can still report after the engine is closed. Each report gives one warning and
    // goes no further.
    emit gateway.agentNews.transportStateChanged(calls::TransportState::Disconnected, {0, "network"});
    emit gateway.agentNews.registrationStateChanged(calls::RegistrationState::Failed, {409, "Conflict"});
    settle();
    EXPECT_EQ(logs.containing("transportStateChanged: ignore sipua event due to bloc is closed").size(), 1u);
    EXPECT_EQ(logs.containing("registrationStateChanged: ignore sipua event due to bloc is closed").size(), 1u);
    // A 409 on registration is used because handling it would show in this count; after close it
    // has to stay at zero.
    EXPECT_EQ(account.conflictLogouts, 0);
}

// ---- With the real SIP user agent -------------------------------------------------------

struct AgentData : SipUaDataSource {
    // The account the real user agent registers with. Its domain comes back in the test, where the
    // INVITE goes to an address at pbx.test.
    std::optional<SipUserInfo> user() override
    {
        return SipUserInfo{"1001", "secret", "pbx.test", "agent@pbx.test", {}, {}, {}};
    }
    std::optional<SipSettingsInfo> settings() override { return SipSettingsInfo{}; }
    bool debugLevelIsNone() override { return true; }
    bool sipLogs() override { return false; }
    std::string userAgentText() override { return "Telvoy test"; }
};

// Runs the engine on the real gateway, repository and SIP user agent; just the transport and the
// media are fakes. The test plays the server: it reads what the agent sent with nextRequest() and
// answers with deliver(). It does not build on the other fixture, so it sets the clock and closes
// the engine itself.
class VoIPHooksAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TELVOY_ASSETS_DIR", QByteArray(TELVOY_SOURCE_DIR "/assets"));
        // The clock is set for the whole process and must be in place before the engine is made,
        // so that no timer starts on real time.
        setClock(&clock);
        settings.change([](Settings& s) { s.voIPSettings.declineInbound = false; });
        // Collaborators that this path does not need are null. The link source is a fake, but the
        // object that places listen-in calls is the real one on top of the user agent.
        bloc = makeBloc<VoIPBloc>(VoIPBlocDeps{gateway, account, settings, telephony, notifier, nullptr, nullptr,
                                               std::make_unique<FakeSoundOutput>(sounds), nullptr, nullptr, nullptr,
                                               nullptr, nullptr, &links, &calls, nullptr});
        bloc->onPresentation(&context, [this](const VoIPPresentationEvent& e) { presented.push_back(e.error); });
        server.connect();
        // The agent registers first.
        auto reg = server.nextRequest("REGISTER");
        // The reply is built from the REGISTER just read, so it matches that request. Calls are
        // tried once the agent counts as registered.
        server.deliver(sip::test::Server::reply(reg, 200, "OK", "r"));
        settle();
        // Drops the traffic of the sign-in, so that a test sees just what it caused itself.
        server.s->sent.clear();
    }
    void TearDown() override
    {
        // The engine closes and goes away while the fake clock is still set. The clock is taken
        // out last, since it is a member of this fixture and the global pointer must not outlive
        // it.
        auto done = bloc->close();
        processEvents();
        bloc.reset();
        setClock(nullptr);
    }
    // One pass is not enough, as a handled event may queue another or make a timer due. Six rounds
    // let such chains run out without waiting for real time.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock.runDue();
            processEvents();
        }
    }

    // The order of the members matters from here on: each is built from those above it and is
    // destroyed before them. The repository needs the account data, the gateway and the calls need
    // the repository, and the engine comes last.
    FakeClock clock;
    sip::test::Server server;
    std::shared_ptr<sip::test::FakeMedia::Log> media = std::make_shared<sip::test::FakeMedia::Log>();
    AgentData data;
    SIPUARepository repository{data,
                               std::make_unique<SipAgentDataProvider>([this](const sip::WebSocketSettings&) {
                                   // Made when the repository asks for an agent. Its transport
                                   // shares the server's record, which is how requests reach the
                                   // test and replies get back.
                                   return std::make_unique<sip::UserAgent>(
                                       std::make_unique<sip::test::FakeTransport>(server.s),
                                       [this](const sip::CallOptions&) {
                                           // Each call gets its own media object, and all of them
                                           // write to the one shared log.
                                           return std::make_unique<sip::test::FakeMedia>(media);
                                       });
                               }),
                               [](std::vector<std::string> urls) -> Task<std::vector<std::string>> { co_return urls; }};
    // The gateway and the listen-in calls below share one repository and so one agent. That is why
    // a call placed through one is reported to the engine through the other.
    SipUaGateway gateway{repository};
    SipUaCalls calls{repository};
    FakeListenInLinks links;
    FakeAccount account;
    test::StoredSettings settings;
    FakeNotifier notifier;
    TelephonyDataStoreRepository telephony;
    std::vector<std::string> sounds;
    QObject context;
    std::vector<VoIPError> presented;
    std::unique_ptr<VoIPBloc> bloc;
};

// Follows one listen-in call through SIP: the INVITE, a MESSAGE that adds the reports id, and the
// refusal that ends it.
TEST_F(VoIPHooksAgentTest, ListenInInviteGoesToTheSpyChannelAndItsRefusalIsShown)
{
    links.links.fire(ListenInLink{"79001112233", "4711.5", std::string("client-9")});
    settle();
    auto invite = server.nextRequest("INVITE");
    // The address is the same channel whatever the link says. The conversation to listen to is
    // named by the header checked next, which carries the link's id.
    EXPECT_EQ(invite.uri, "sip:spychannel@pbx.test:5071");
    EXPECT_EQ(invite.headerOr("X-spy-unique"), "4711.5");
    // Chosen by the user agent, so the test has to read it from the INVITE before it can name the
    // call in the MESSAGE.
    const std::string callId = invite.headerOr("Call-ID");
    const ExtendedCall* spy = nullptr;
    for (const auto& [id, c] : bloc->state().calls)
        spy = &c;
    ASSERT_TRUE(spy);
    EXPECT_EQ(spy->extendedType, ExtendedCallTypes::deepLinkSpy);
    EXPECT_EQ(spy->number, "79001112233");

    // The platform's reports id arrives in a MESSAGE outside the dialog.
    sip::Message msg;
    msg.method = "MESSAGE";
    msg.uri = "sip:1001@pbx.test";
    msg.addHeader("Via", "SIP/2.0/WSS 10.0.0.9;branch=z9hG4bKmsg1");
    msg.addHeader("From", "<sip:pbx@pbx.test>;tag=p1");
    msg.addHeader("To", "<sip:1001@pbx.test>");
    msg.addHeader("Call-ID", "msg-1");
    msg.addHeader("CSeq", "1 MESSAGE");
    msg.addHeader("Content-Type", "text/plain");
    // The MESSAGE has a Call-ID of its own, "msg-1", so just this "callid" ties it to the
    // listen-in call.
    msg.body = R"("uniqueid": "1700000000.77", "callid": ")" + callId + R"(")";
    server.deliver(msg);
    settle();
    // The user agent has to answer the MESSAGE itself, and the Call-ID shows that the 200 belongs
    // to it and not to the INVITE, which is still open.
    EXPECT_EQ(server.nextResponse(200).headerOr("Call-ID"), "msg-1");
    ASSERT_EQ(bloc->state().calls.size(), 1u);
    EXPECT_EQ(bloc->state().calls.first()->reportsUniqueId, "1700000000.77");

    // The platform does not know the conversation: the agent is told.
    server.deliver(sip::test::Server::reply(invite, 404, "Not Found", "s1"));
    settle();
    // The 404 for the INVITE must give one error to show and also clear the call from the table,
    // so that no dead listen-in call blocks the next link.
    EXPECT_EQ(presented, std::vector<VoIPError>{VoIPError::connectToSpyError});
    EXPECT_TRUE(bloc->state().calls.empty());
}

} // namespace
} // namespace tvy::test
