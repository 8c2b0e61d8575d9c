// The dispatcher of the event channel: every event name with a real frame,
// and how failures stay contained.

#include "data_providers/events/desktop_events_data_provider.h"

#include "base/logs/log_fixture.h"
#include "models/account/app_status.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using Json = nlohmann::ordered_json;

// Writes an optional as text for the expected strings below, with "none" for an absent value. The
// second overload does the same for numbers, so 5 becomes "5".
std::string opt(const std::optional<std::string>& s) { return s ? *s : "none"; }
std::string opt(const std::optional<std::int64_t>& s) { return s ? std::to_string(*s) : "none"; }

// A record whose every callback writes "name(args)" into `calls`.
std::shared_ptr<EventsListener> recorder(std::vector<std::string>& calls)
{
    auto l = std::make_shared<EventsListener>();
    // The callbacks copy this helper, but it refers to the caller's vector, so that vector must
    // outlive any frame or notice delivered to the record.
    auto add = [&calls](std::string s) { calls.push_back(std::move(s)); };
    l->onNewDialogEvent = [add] { add("newDialog()"); };
    l->onDialogTakenEvent = [add] { add("dialogTaken()"); };
    // The flag is spelled out as "auto" or "manual", so a swapped or lost value shows up in the
    // failure text.
    l->onDialogClosedEvent = [add](const std::string& d, bool a) { add("dialogClosed(" + d + "," + (a ? "auto" : "manual") + ")"); };
    l->onOutBoundCallEvent = [add](const std::string& to, const std::string& from) { add("outbound(" + to + "," + from + ")"); };
    // The client id is looked for in the frame's "text", then its "data", then the frame itself.
    // An object in "text" must carry it under "data": {"data":{"clientId":"c1"}} gives c1, while
    // {"clientId":"c1"} there gives no call. A plain text is the id itself, so "text":"c2" wins
    // over "data":"x". A "text" of 5 is passed over and the frame's own clientId is used.
    l->onLiveEvent = [add](const std::string& c) { add("live(" + c + ")"); };
    // The second argument is the whole "text" object, caller included. Json keeps insertion order,
    // so the dump follows the order of the frame and can be compared as text.
    l->onCrmData = [add](const std::string& c, const Json& t) { add("crmData(" + c + "," + t.dump() + ")"); };
    // The client id is optional: a frame without it still makes the call, which is then written
    // with "none" in the last place.
    l->onTransferCall = [add](const std::string& o, const std::string& c, const std::string& to,
                              const std::optional<std::string>& id) { add("transfer(" + o + "," + c + "," + to + "," + opt(id) + ")"); };
    l->onContactsSyncedMiniCrm = [add] { add("contactsSynced()"); };
    l->onAutoDndNotification = [add] { add("autoDnd()"); };
    // The initiator is written as its enum number: manager 0, app 1, auto 2 and cci 3. A name
    // outside these, such as "boss", or a missing sipname means no call. The custom status id is
    // more lenient: 5 and "12" are read as numbers, while true, "1x" or a number beyond the signed
    // 64-bit range becomes none and the call still happens.
    l->onStatusChanged = [add](const std::string& s, const std::string& st, ChangeStatusInitiator i,
                               std::optional<std::int64_t> id) {
        add("status(" + s + "," + st + "," + std::to_string(int(i)) + "," + opt(id) + ")");
    };
    l->onChatMessage = [add](const MessengerWSSDialogChat& c) {
        // Builds the optional list part. The first message adds ",[" and later ones a space, and
        // the closing bracket is added at the end: one message 15 with text "Hi" gives ",[15:Hi]",
        // and the whole call reads chat(d2,,0,[15:Hi]). With no messages the part is left out.
        // System messages are dropped before the record is called, so message 14 in the table does
        // not appear.
        std::string last;
        for (const auto& m : c.lastMessages)
            last += (last.empty() ? ",[" : " ") + m.id + ":" + m.text;
        add("chat(" + c.dialogId + "," + c.client + "," + std::to_string(c.unreadCount) + (last.empty() ? "" : last + "]") +
            ")");
    };
    // A frame for this callback needs all its members: the table's second download failure has no
    // file_name and makes no call.
    l->onChatMediaMessageError = [add](const MessengerWSSMediaError& e) {
        add("mediaError(" + e.id + "," + e.dialogId + "," + e.eventid + "," + e.type + "," + e.fileName + ")");
    };
    // An error code outside the signed range stops this call altogether, unlike the status id
    // above, which turns into none.
    l->onChatMessageDeliveryError = [add](const std::string& d, std::optional<std::int64_t> c) { add("deliveryError(" + d + "," + opt(c) + ")"); };
    // The file name arrives percent-encoded: "r%C3%A9sum%C3%A9.pdf" is delivered as "résumé.pdf",
    // while "100%", which is not a complete escape, is delivered unchanged. Without file_name and
    // size in "meta" there is no call.
    l->onChatMediaUploaded = [add](const MessengerWSSMediaUploaded& u) {
        add("uploaded(" + u.id + "," + u.dialogId + "," + u.eventid + "," + u.type + "," + u.fileName + "," +
            std::to_string(u.size) + "," + u.mimeType + "," + (u.thumbnail ? "thumb" : "full") + ")");
    };
    l->onReceivedPhoneNumber = [add](const std::string& d, const std::string& p) { add("phone(" + d + "," + p + ")"); };
    // This event spells its key dialogId, where the phone number event uses dialog_id. A missing
    // phone is passed on as an absent value instead of stopping the call.
    l->onReceivedClientData = [add](const std::string& d, const std::optional<std::string>& p) { add("clientData(" + d + "," + opt(p) + ")"); };
    l->onDialogTransferKetu = [add](const std::string& n) { add("dialogTransfer(" + n + ")"); };
    l->onDialogCounterCleared = [add](const std::string& d) { add("counterCleared(" + d + ")"); };
    // The dialog id may come as a number, so 77 is delivered as the text "77". A blank id such as
    // " " makes no call.
    l->onFrozenDialogReturned = [add](const std::string& d) { add("frozenReturned(" + d + ")"); };
    // The flag is read from "text" or from the frame itself, and a frame with neither means no
    // access.
    l->onProjectDialogsAccessChanged = [add](bool a) { add(std::string("access(") + (a ? "yes" : "no") + ")"); };
    l->onStaffWasRemovedFromPowerDialer = [add](const std::string& s) { add("pdRemoved(" + s + ")"); };
    l->onStaffWasAddedToPowerDialer = [add](const std::string& s) { add("pdAdded(" + s + ")"); };
    l->onPowerDialerHasNewNumbers = [add](const std::string& s) { add("pdNumbers(" + s + ")"); };
    l->onAiVoiceAgentCheckedCall = [add] { add("aiChecked()"); };
    l->onAiVoiceAgentProcessedCall = [add] { add("aiProcessed()"); };
    // The settings callbacks receive JSON instead of decoded fields. The test's marker "v" sits
    // beside the event name in the frame, so reading it back shows that this level is what is
    // passed on.
    l->onWrapUpTimeSettingsUpdated = [add](const Json& m) { add("wrapUp(" + m.value("v", "") + ")"); };
    l->onAutoAnswerSettingsUpdated = [add](const Json& m) { add("autoAnswer(" + m.value("v", "") + ")"); };
    l->onAppSettingsUpdated = [add] { add("appSettings()"); };
    // Unlike the callbacks above, this one is not caused by a frame: it reports that a channel has
    // connected again.
    l->onEventsReconnected = [add] { add("reconnected()"); };
    return l;
}

// Feeds frames straight into the dispatcher, without a socket, and collects what one record was
// told. The log fixture underneath supplies the captured console lines and the clock that the
// tests use.
class Dispatch : public test::LogFixture {
protected:
    void SetUp() override
    {
        // The base must be set up before logging is started, and both come before the first frame
        // because several tests count the lines that a frame leaves in the console.
        LogFixture::SetUp();
        start(DebugLevel::admin);
        provider.addListener(recorder(calls));
    }
    void send(const std::string& frame) { provider.onData(QString::fromStdString(frame), true); }
    // Hands over the calls so far and leaves the list empty, so the next comparison sees just what
    // came after it.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    // Counts lines, not occurrences: a line containing the text twice counts once.
    std::size_t consoleCount(const std::string& needle) const
    {
        return std::count_if(console.begin(), console.end(),
                             [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    }

    // The addresses are empty because nothing connects through this provider; the socket test
    // builds its own.
    DesktopEventsDataProvider provider{DesktopEventsDataProvider::Addresses{}};
    std::vector<std::string> calls;
};

// One frame and the single call it should cause. A plain string is enough because the recorder
// writes the callback's name and its arguments together.
struct Row {
    std::string frame;
    std::string call; // "" when no record is called
};

class DispatchTable : public Dispatch, public testing::WithParamInterface<Row> {};

TEST_P(DispatchTable, CallsTheNamedCallbackWithTheFramesValues)
{
    send(GetParam().frame);
    // The whole list is compared, so a frame that reached a second callback, or the same one
    // twice, would fail as well.
    if (GetParam().call.empty())
        EXPECT_TRUE(take().empty());
    else
        EXPECT_EQ(take(), std::vector<std::string>{GetParam().call});
}

// The rows go beyond one frame per event name: they also fix which members are required, where a
// value may sit in the frame and which types are accepted. Rows with an empty call are frames that
// must pass quietly: broken JSON, a list, a name that is not text, or a member of the wrong type.
// A null "eventid" counts as absent, so "event" is used instead.
INSTANTIATE_TEST_SUITE_P(
    EveryEvent, DispatchTable,
    testing::Values(
        Row{R"({"event":"new_dialog_ketu"})", "newDialog()"},
        Row{R"({"event":"dialog_taken_ketu","text":{}})", "dialogTaken()"},
        Row{R"({"event":"dialog_closed_ketu","text":{"dialog_id":"d1","isAutoClosedByTimeout":true}})", "dialogClosed(d1,auto)"},
        Row{R"({"event":"outboundCall","text":{"to":"100","from":"200"}})", "outbound(100,200)"},
        Row{R"({"event":"live","text":{"data":{"clientId":"c1"}}})", "live(c1)"},
        Row{R"({"event":"live","text":"c2","data":"x"})", "live(c2)"},
        Row{R"({"event":"live","data":"c3","clientId":"x"})", "live(c3)"},
        Row{R"({"event":"live","text":5,"clientId":"c4"})", "live(c4)"},
        Row{R"({"event":"crmData","text":{"caller":"555","deal":7}})", R"(crmData(555,{"caller":"555","deal":7}))"},
        Row{R"({"event":"transferCall","text":{"originClid":"o","caller":"c","to":"t","clientId":"k"}})", "transfer(o,c,t,k)"},
        Row{R"({"event":"transferCall","text":{"originClid":"o","caller":"c","to":"t"}})", "transfer(o,c,t,none)"},
        Row{R"({"event":"contactsSyncedMiniCrm"})", "contactsSynced()"},
        Row{R"({"event":"autoDndNotification"})", "autoDnd()"},
        Row{R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"manager","customStatusId":5})", "status(s1,dnd,0,5)"},
        Row{R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"auto","customStatusId":"12"})", "status(s1,dnd,2,12)"},
        Row{R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"cci","customStatusId":true})", "status(s1,dnd,3,none)"},
        Row{R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"app","customStatusId":"1x"})", "status(s1,dnd,1,none)"},
        Row{R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"boss"})", ""},
        Row{R"({"event":"statusChanged","status":"dnd","changeStatusInitiator":"app"})", ""},
        Row{R"({"event":"message_from_ketu","text":{"dialog_id":"d2","client":"Ann","unread_count":3}})", "chat(d2,Ann,3)"},
        Row{R"({"event":"message_from_ketu","text":{"dialog_id":"d2"}})", "chat(d2,,0)"},
        Row{R"({"event":"message_from_ketu","text":{"dialog_id":"d2","lastMessage":[)"
            R"({"message_id":14,"text":"x","system":true,"timestamp":{"date":"d","timezone_type":3,"timezone":"UTC"}},)"
            R"({"message_id":15,"text":"Hi","system":false,"timestamp":{"date":"d","timezone_type":3,"timezone":"UTC"}}]}})",
            "chat(d2,,0,[15:Hi])"},
        Row{R"({"event":"message_from_ketu","text":{"dialog_id":"d2","lastMessage":[{"message_id":16,"text":"no flags"}]}})",
            ""},
        Row{R"({"eventid":"message_media_download_fail","id":"m","dialog_id":"d","type":"image","file_name":"a.png"})", "mediaError(m,d,message_media_download_fail,image,a.png)"},
        Row{R"({"eventid":"message_media_download_fail","id":"m","dialog_id":"d","type":"image"})", ""},
        Row{R"({"event":"message_delivery_error","dialog_id":"d3","error_code":470})", "deliveryError(d3,470)"},
        Row{R"({"eventid":"message_media_uploaded","id":"m","dialog_id":"d","type":"file","meta":{"file_name":"r%C3%A9sum%C3%A9.pdf","size":2048,"mime_type":"application/pdf","thumbnail":false}})", "uploaded(m,d,message_media_uploaded,file,résumé.pdf,2048,application/pdf,full)"},
        Row{R"({"eventid":"message_media_uploaded","id":"m","dialog_id":"d","type":"file","meta":{"file_name":"100%","size":1,"mime_type":"x/y","thumbnail":true}})", "uploaded(m,d,message_media_uploaded,file,100%,1,x/y,thumb)"},
        Row{R"({"eventid":"message_media_uploaded","id":"m","dialog_id":"d","type":"file","meta":{"mime_type":"x/y","thumbnail":true}})", ""},
        Row{R"({"event":"receivedPhoneNumber","text":{"dialog_id":"d4","phone":"+100"}})", "phone(d4,+100)"},
        Row{R"({"event":"receivedClientData","text":{"dialogId":"d5"}})", "clientData(d5,none)"},
        Row{R"({"event":"dialog_transfer_ketu","text":{"from_manager_fio":"Bo"}})", "dialogTransfer(Bo)"},
        Row{R"({"event":"dialog_counter_cleared_ketu","text":{"dialog_id":"d6"}})", "counterCleared(d6)"},
        Row{R"({"event":"frozen_dialog_returned_ketu","data":{"dialog_id":77}})", "frozenReturned(77)"},
        Row{R"({"event":"frozen_dialog_returned_ketu","text":{"dialog_id":" "}})", ""},
        Row{R"({"event":"projectDialogsAccessChanged","text":{"isHasAccessToProjectDialogs":true}})", "access(yes)"},
        Row{R"({"event":"projectDialogsAccessChanged","isHasAccessToProjectDialogs":true})", "access(yes)"},
        Row{R"({"event":"projectDialogsAccessChanged"})", "access(no)"},
        Row{R"({"event":"staffWasRemovedFromPowerDialer","sipname":"s2"})", "pdRemoved(s2)"},
        Row{R"({"event":"staffWasAddedToPowerDialer","sipname":"s2"})", "pdAdded(s2)"},
        Row{R"({"event":"powerDialerHasNewNumbers","sipname":"s2"})", "pdNumbers(s2)"},
        Row{R"({"event":"voiceBotCheckedCall"})", "aiChecked()"},
        Row{R"({"event":"voiceBotProcessedCall"})", "aiProcessed()"},
        Row{R"({"event":"wrapup_time_settings_updated","v":"w"})", "wrapUp(w)"},
        Row{R"({"event":"auto_answer_settings_updated","v":"a"})", "autoAnswer(a)"},
        Row{R"({"event":"app_settings_updated"})", "appSettings()"},
        // "eventid" wins over "event".
        Row{R"({"eventid":"crmData","event":"live","text":{"caller":"9","data":{"clientId":"c1"}}})", R"(crmData(9,{"caller":"9","data":{"clientId":"c1"}}))"},
        Row{R"({"eventid":null,"event":"live","text":{"data":{"clientId":"c1"}}})", "live(c1)"},
        // Frames that are not events.
        Row{R"(not json)", ""}, Row{R"([1,2])", ""}, Row{R"({"event":7})", ""}, Row{R"({"text":{}})", ""},
        // A member of the wrong type fails the record.
        Row{R"({"event":"live","text":{"data":{"clientId":5}}})", ""},
        Row{R"({"event":"live","text":{"clientId":"c1"}})", ""},
        Row{R"({"event":"live","clientId":7})", ""}));

// Builds balanced nested lists: a depth of 2 gives "[[]]". The text is twice as long as the depth,
// hence 200 KB for 100,000 levels.
std::string deepArrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Frames a broken or hostile server may send: each is dropped (logged) or
// read with the field's rule, and never brings the program down.
TEST_F(Dispatch, HostileFramesAreDroppedOrReadWithinRange)
{
    // As long as the cap by itself, so any JSON around it goes over. The wrapping used below is 59
    // bytes, which puts the large frame 59 bytes above the cap; with 100 bytes cut from the
    // padding, the other frame ends 41 bytes below it.
    const std::string big(DesktopEventsDataProvider::kMaxFrameBytes, 'x');
    struct HostileRow {
        const char* name;
        std::string frame;
        std::vector<std::string> calls;
        // Separates two ways of getting no call: the frame could not be read at all, or it was
        // read and then a field was refused.
        bool droppedWhole; // logged as a frame that could not be read at all
    };
    const std::string chatItem =
        R"({"message_id":1,"text":"t","system":false,"timestamp":{"date":"d","timezone_type":3,"timezone":"UTC"}})";
    // Builds 5,000 equal messages together with the text that the recorder should make of them,
    // "1:t 1:t" and so on. The list is expected to arrive complete, without being shortened.
    std::string manyItems, manyRead;
    for (int i = 0; i < 5000; ++i) {
        manyItems += (i ? "," : "") + chatItem;
        manyRead += (i ? " " : "") + std::string("1:t");
    }
    // With the frame and its "text" counted, 254 lists make 256 levels and pass, while 255 make
    // 257 and are dropped. The large integers are 2^64-1 and 2^63, both above the signed 64-bit
    // maximum of 2^63-1, and 1e300 fits no integer type. Out-of-range numbers stop the call,
    // except for a status id, which becomes none. Nulls in a chat frame read as defaults: empty
    // texts, a count of 0 and no messages, giving chat(,,0).
    const HostileRow rows[] = {
        {"100,000 nested arrays in 200 KB", R"({"event":"crmData","text":{"caller":"1","x":)" + deepArrays(100000) + "}}",
         {}, true},
        // The frame and its "text" are two levels of their own.
        {"nested one level too deep", R"({"event":"crmData","text":{"caller":"1","x":)" + deepArrays(255) + "}}", {},
         true},
        {"nested as deep as allowed", R"({"event":"crmData","text":{"caller":"1","x":)" + deepArrays(254) + "}}",
         {R"(crmData(1,{"caller":"1","x":)" + deepArrays(254) + "})"}, false},
        {"a frame over the cap", R"({"event":"live","text":{"data":{"clientId":"c1"}},"pad":")" + big + "\"}", {},
         true},
        {"a frame within the cap", R"({"event":"live","text":{"data":{"clientId":"c1"}},"pad":")" +
                                        big.substr(0, big.size() - 100) + "\"}",
         {"live(c1)"}, false},
        {"an error code past the signed range",
         R"({"event":"message_delivery_error","dialog_id":"d3","error_code":18446744073709551615})", {}, false},
        {"an error code of 1e300", R"({"event":"message_delivery_error","dialog_id":"d3","error_code":1e300})", {},
         false},
        {"a status id past the signed range",
         R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"app","customStatusId":18446744073709551615})",
         {"status(s1,dnd,1,none)"}, false},
        {"a status id text past the signed range",
         R"({"event":"statusChanged","sipname":"s1","status":"dnd","changeStatusInitiator":"app","customStatusId":"99999999999999999999"})",
         {"status(s1,dnd,1,none)"}, false},
        {"an unread count past the signed range",
         R"({"event":"message_from_ketu","text":{"dialog_id":"d","unread_count":9223372036854775808}})", {}, false},
        {"a media size of 1e300 in the last messages",
         R"({"event":"message_from_ketu","text":{"dialog_id":"d","lastMessage":[{"message_id":1,"system":false,)"
         R"("timestamp":{"date":"d","timezone_type":3,"timezone":"UTC"},"media":[{"size":1e300}]}]}})",
         {}, false},
        {"an uploaded size past the signed range",
         R"({"eventid":"message_media_uploaded","id":"m","dialog_id":"d","type":"file","meta":{"size":18446744073709551615,"mime_type":"x/y","thumbnail":true}})",
         {}, false},
        {"a timezone type of 1e300",
         R"({"event":"message_from_ketu","text":{"dialog_id":"d","lastMessage":[{"message_id":1,"system":false,)"
         R"("timestamp":{"date":"d","timezone_type":1e300,"timezone":"UTC"}}]}})",
         {}, false},
        {"wrong types everywhere", R"({"event":"dialog_closed_ketu","text":{"dialog_id":[],"isAutoClosedByTimeout":"yes"}})",
         {}, false},
        {"nulls everywhere", R"({"event":"message_from_ketu","text":{"dialog_id":null,"client":null,"unread_count":null,"lastMessage":null}})",
         {"chat(,,0)"}, false},
        {"a null text", R"({"event":"receivedPhoneNumber","text":null})", {}, false},
        {"a huge list of last messages",
         R"({"event":"message_from_ketu","text":{"dialog_id":"d","lastMessage":[)" + manyItems + "]}}",
         {"chat(d,,0,[" + manyRead + "])"}, false},
    };
    for (const auto& r : rows) {
        // Console lines pile up over the rows, so they are cleared before each frame; otherwise an
        // earlier drop would be counted again.
        console.clear();
        send(r.frame);
        EXPECT_EQ(take(), r.calls) << r.name;
        // Checking for zero matters as much as checking for one: a frame refused over a single
        // field must not be logged as unreadable.
        EXPECT_EQ(consoleCount("onData: data:size:"), r.droppedWhole ? 1u : 0u) << r.name;
    }
}

TEST_F(Dispatch, AnUnknownNameIsWarnedOncePerRecord)
{
    std::vector<std::string> other;
    // With the record added in SetUp this makes three, which is where the three warnings below
    // come from.
    provider.addListener(recorder(other));
    provider.addListener(recorder(other));
    send(R"({"event":"brand_new"})");
    EXPECT_EQ(consoleCount("onData: Unknown event:brand_new"), 3u);

    // With no records left the same frame gives no warning, because the warning belongs to the
    // walk over the records and not to reading the frame.
    provider.removeAllListeners();
    console.clear();
    send(R"({"event":"brand_new"})");
    EXPECT_EQ(consoleCount("Unknown event"), 0u);
}

TEST_F(Dispatch, AFailingRecordDoesNotKeepTheFrameFromTheOthers)
{
    // Has just the live callback, so it fails in two ways: by throwing on the first frame and by
    // lacking the required callback on the second.
    auto throwing = std::make_shared<EventsListener>();
    throwing->onLiveEvent = [](const std::string&) { throw std::runtime_error("listener failed"); };
    auto silent = std::make_shared<EventsListener>(); // has no callback where one is required
    std::vector<std::string> last;
    // Removes the record from SetUp, so the list is exactly the two failing records followed by
    // the one that must still be reached. The order matters: a healthy record placed first would
    // be called even if a failure ended the walk.
    provider.removeAllListeners();
    provider.addListener(throwing);
    provider.addListener(silent);
    provider.addListener(recorder(last));

    // A missing live callback is passed over without a log line, so this frame adds one failure,
    // from the throwing record. The new dialog callback is required, so the next frame adds two,
    // which makes three.
    send(R"({"event":"live","text":{"data":{"clientId":"c1"}}})");
    send(R"({"event":"new_dialog_ketu"})");
    EXPECT_EQ(last, (std::vector<std::string>{"live(c1)", "newDialog()"}));
    // The throwing callback, then both records without the required callback
    // of the second frame.
    EXPECT_EQ(consoleCount("onData:listeners data:"), 3u);
}

TEST_F(Dispatch, RecordsChangedDuringAFrameDoNotCostTheOthersTheFrame)
{
    std::vector<std::string> second;
    auto late = std::make_shared<EventsListener>();
    late->onNewDialogEvent = [&] { second.push_back("late"); };
    auto first = std::make_shared<EventsListener>();
    // Changes the list of records while the dispatcher is walking it. The record added here must
    // not receive the current frame, and the one after this must still get it.
    first->onNewDialogEvent = [&] {
        provider.addListener(late);
        second.push_back("first");
    };
    provider.addListener(first);
    provider.addListener(recorder(second));
    send(R"({"event":"new_dialog_ketu"})");
    // The record from SetUp stands before the one that changes the list and is called exactly
    // once.
    EXPECT_EQ(take(), std::vector<std::string>{"newDialog()"});
    // "late" is absent, so a record added during a frame does not take part in that frame.
    EXPECT_EQ(second, (std::vector<std::string>{"first", "newDialog()"}));
}

TEST_F(Dispatch, BothConnectionsFeedTheDispatcherAndAReconnectionIsAnnounced)
{
    QWebSocketServer server("events", QWebSocketServer::NonSecureMode);
    // Port 0 lets the system choose a free port, which is read back for the addresses below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    std::vector<QWebSocket*> sockets;
    std::vector<std::string> paths;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QWebSocket* s = server.nextPendingConnection()) {
            s->setParent(&server); // the server hands its sockets over: they go with it
            sockets.push_back(s);
            paths.push_back(s->requestUrl().path().toStdString());
        }
    });
    const QString base = "ws://127.0.0.1:" + QString::number(server.serverPort());
    DesktopEventsDataProvider p{{base + "/notify/", base + "/chat/", "127.0.0.1"}};
    std::vector<std::string> a, b;
    // Placed between the two recorders to show where the reconnect notice stops. It has no live
    // callback, so it does not disturb the frames sent first.
    auto failing = std::make_shared<EventsListener>();
    failing->onEventsReconnected = [] { throw std::runtime_error("reconnect handler failed"); };
    p.addListener(std::make_shared<EventsListener>()); // without the callback: passed over
    p.addListener(recorder(a));
    p.addListener(failing);
    p.addListener(recorder(b));

    // The two values end up in different addresses: 7 closes the notification path and k1 the chat
    // path, as the sorted paths below show.
    p.setup(7, std::string("k1"));
    p.connect();
    ASSERT_TRUE(test::spinUntil([&] { return sockets.size() == 2; }));
    // The two connections may arrive in either order, so the paths are sorted before comparing.
    // After this a path no longer corresponds to the socket at the same index.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/chat/k1", "/notify/7"}));
    for (auto* s : sockets)
        s->sendTextMessage(R"({"event":"live","text":{"data":{"clientId":"c1"}}})");
    // The second recorder comes last in the list, so once it has both frames the first one has
    // them too.
    ASSERT_TRUE(test::spinUntil([&] { return b.size() == 2; }));
    EXPECT_EQ(a, (std::vector<std::string>{"live(c1)", "live(c1)"}));

    // The first connection only: the notice comes with its second handshake.
    a.clear();
    // Drops whichever connection arrived first, without a closing handshake. Which channel that is
    // depends on arrival order, so the wait below accepts a pending reconnection on either.
    sockets[0]->abort();
    ASSERT_TRUE(test::spinUntil([&] { return p.notificationsChannel()->pendingReconnect() ||
                                             p.messengerChannel()->pendingReconnect(); }));
    // The clock is moved after the reconnection is known to be pending. Moved earlier, it would
    // pass before there was a retry to trigger, and the wait that follows could run out.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return !a.empty(); }));
    // The notice has arrived once, and the first handshakes of the two channels caused none, or
    // the earlier comparison with two live calls would have failed.
    EXPECT_EQ(a, std::vector<std::string>{"reconnected()"});
    EXPECT_EQ(b, (std::vector<std::string>{"live(c1)", "live(c1)"})); // the walk ended at the failure
    EXPECT_EQ(consoleCount("_onChannelReconnected"), 2u);            // the walk and its failure
    // Done while the recorders' vectors still exist: they were declared after the provider, so
    // they are destroyed before it.
    p.dispose(true);
}

} // namespace
} // namespace tvy
