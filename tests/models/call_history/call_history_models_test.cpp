// The history's rows read from the backend's JSON, their display helpers,
// the day groups with their titles, the AI voice agent's pages and details,
// and the naming rule shared with the call screen.
#include "models/call_history/ai_voice_agent_call.h"
#include "models/call_history/calls_day_group.h"

#include "base/api_exception.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

// The program clock at a local wall time.
class AtLocalTime {
public:
    // Goes through the epoch, so a test names its "now" in local time and gets the same wall time
    // in whichever zone the machine runs.
    explicit AtLocalTime(const QDateTime& local)
    {
        clock_.setSystemTime(SystemTime{std::chrono::milliseconds(local.toMSecsSinceEpoch())});
        setClock(&clock_);
    }
    // The destructor body runs before clock_ is destroyed, so the global pointer never outlives
    // the clock. The reset is to null and not to an earlier clock, so two of these must not
    // overlap.
    ~AtLocalTime() { setClock(nullptr); }

private:
    FakeClock clock_;
};

// A complete row that MyCall can read. The extra members replace or add keys but cannot remove
// one, so a test of a missing key erases it from the result.
json myRow(json extra = json::object())
{
    json row{{"client_id", "c-1"}, {"calldate", "2024-03-03 17:40:00"}, {"caller", "+380501112233"},
             {"dst", "1001"},     {"disposition", "ANSWERED"},          {"billsec", 65},
             {"call_type", "in"}, {"client_name", ""},                  {"klvr_contact_id", 7},
             {"uniqueid", "u-1"}};
    row.update(extra);
    return row;
}

// The missed list names its fields differently: the caller's number stands under "client", and the
// contact id is text where myRow has a number.
json missedRow(json extra = json::object())
{
    json row{{"client_id", ""},         {"calldate", "2024-03-03 17:40:00"}, {"client", "+380501112233"},
             {"dst", "1001"},           {"call_type", "in"},                 {"scheme_name", "Main"},
             {"disposition", "NO ANSWER"}, {"client_name", ""},              {"klvr_contact_id", "7"},
             {"uniqueid", "m-1"}};
    row.update(extra);
    return row;
}

TEST(CallRows, ContactIdsAndLenientFieldsOfBothLists)
{
    struct Case {
        const char* name;
        json value;
        std::optional<std::int64_t> myId;     // none also for "unreadable" below
        bool myReadable;
        std::optional<std::int64_t> missedId;
        bool missedReadable;
    };
    // The same value goes to both readers. MyCall takes a number or null and throws on text, while
    // MissedCall takes text and throws on a number or null. Zero means no contact in either form,
    // and "12a" is read as no contact, neither as 12 nor as an error.
    const std::vector<Case> cases{
        {"number 0", 0, std::nullopt, true, std::nullopt, false},
        {"number 12", 12, 12, true, std::nullopt, false},
        {"text 0", "0", std::nullopt, false, std::nullopt, true},
        {"text 12", "12", std::nullopt, false, 12, true},
        {"text 12a", "12a", std::nullopt, false, std::nullopt, true},
        {"null", nullptr, std::nullopt, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.myReadable)
            EXPECT_EQ(MyCall::fromJson(myRow({{"klvr_contact_id", c.value}})).klvrContactId, c.myId);
        else
            EXPECT_THROW(MyCall::fromJson(myRow({{"klvr_contact_id", c.value}})), UnableToProcess);
        if (c.missedReadable)
            EXPECT_EQ(MissedCall::fromJson(missedRow({{"klvr_contact_id", c.value}})).klvrContactId, c.missedId);
        else
            EXPECT_THROW(MissedCall::fromJson(missedRow({{"klvr_contact_id", c.value}})), UnableToProcess);
    }

    // Absent and null members have defaults here: no billsec gives 0, a null name gives empty
    // text, and a numeric client id becomes "77". A billsec of the wrong type, the text "65", is
    // still refused.
    json noBillsec = myRow();
    noBillsec.erase("billsec");
    noBillsec["client_name"] = nullptr;
    noBillsec["client_id"] = 77;
    const MyCall my = MyCall::fromJson(noBillsec);
    EXPECT_EQ(my.billsec, 0);
    EXPECT_EQ(my.clientName, "");
    EXPECT_EQ(my.clientId, "77");
    EXPECT_THROW(MyCall::fromJson(myRow({{"billsec", "65"}})), UnableToProcess);

    // The date is required and has to be text. Leaving it out is refused, and so is the number
    // 20240303, which is not taken for a date.
    json noDate = missedRow();
    noDate.erase("calldate");
    EXPECT_THROW(MissedCall::fromJson(noDate), UnableToProcess);
    EXPECT_THROW(MyCall::fromJson(myRow({{"calldate", 20240303}})), UnableToProcess);
    // Leaving the contact id out is an error, unlike the text "0", which reads as no contact.
    json noContact = missedRow();
    noContact.erase("klvr_contact_id");
    EXPECT_THROW(MissedCall::fromJson(noContact), UnableToProcess);

    const MissedCall missed = MissedCall::fromJson(missedRow());
    EXPECT_EQ(missed.clientNumber, "+380501112233");
    EXPECT_EQ(missed.schemeName, "Main");
    // The contact id takes no part in equality; the kind does.
    EXPECT_EQ(MissedCall::fromJson(missedRow({{"klvr_contact_id", "9"}})), missed);
    // A different uniqueid is enough to make two otherwise identical rows unequal.
    EXPECT_NE(MissedCall::fromJson(missedRow({{"uniqueid", "m-2"}})), missed);
}

TEST(CallRows, TypeCallerNumberAndSuccess)
{
    // Each entry holds the raw call_type, the type shown and the number shown. The two outgoing
    // kinds show dst, the rest show caller. The match is case-sensitive, so "IN" ends as internal,
    // just as an empty type does.
    const std::vector<std::tuple<const char*, const char*, const char*>> types{
        {"in", "incoming", "+380501112233"},     {"transitin", "incoming", "+380501112233"},
        {"out", "outgoing", "1001"},             {"transitout", "outgoing", "1001"},
        {"callback", "callback", "+380501112233"}, {"internal", "internal", "+380501112233"},
        {"", "internal", "+380501112233"},       {"IN", "internal", "+380501112233"},
    };
    for (const auto& [callType, type, caller] : types) {
        SCOPED_TRACE(callType);
        const MyCall c = MyCall::fromJson(myRow({{"call_type", callType}}));
        EXPECT_EQ(c.getCallType(), type);
        EXPECT_EQ(c.getCallerNumber(), caller);
    }
    // isInternal asks for the raw type, so a row with an empty type is shown as "internal" by
    // getCallType and yet is not isInternal.
    EXPECT_FALSE(MyCall::fromJson(myRow({{"call_type", ""}})).isInternal());
    EXPECT_TRUE(MyCall::fromJson(myRow({{"call_type", "internal"}})).isInternal());

    // Success is an exact match with one of three upper-case words; "answered" in lower case and
    // an empty disposition count as failed.
    const std::vector<std::pair<const char*, bool>> outcomes{
        {"ANSWERED", false}, {"PROPER", false}, {"REPEATED", false},
        {"answered", true},  {"FAILED", true},  {"", true}};
    for (const auto& [disposition, failed] : outcomes) {
        SCOPED_TRACE(disposition);
        EXPECT_EQ(MyCall::fromJson(myRow({{"disposition", disposition}})).isNotSuccessFullCall(), failed);
    }
}

TEST(CallRows, CallTimeAndDayGroupsWithTitles)
{
    // Day titles take their words and order from the default QLocale, which is shared by the whole
    // process, so it is fixed here and put back to C at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const AtLocalTime now(QDateTime(QDate(2024, 3, 12), QTime(11, 0)));
    auto at = [](const char* calldate) { return MyCall::fromJson(myRow({{"calldate", calldate}})); };

    // A call of today, 12 March, shows only its time, and an older one has its date in front. A
    // blank or a "T" may part date and time, and a text that does not read gives an empty string
    // instead of an error.
    const std::vector<std::pair<const char*, const char*>> times{
        {"2024-03-12 09:05:00", "09:05"},
        {"2024-03-03 17:40:00", "2024-03-03 17:40"},
        {"2024-03-12T09:05:00", "09:05"},
        {"not a date", ""},
        {"", ""},
    };
    for (const auto& [calldate, text] : times) {
        SCOPED_TRACE(calldate);
        EXPECT_EQ(at(calldate).getCallTime(), text);
    }
    // A text with a zone is converted to local time.
    const QDateTime zoned = QDateTime(QDate(2024, 3, 12), QTime(9, 5), Qt::UTC).toLocalTime();
    // The expected text is computed because it depends on the machine's zone. The time alone is
    // compared since the local day may differ: ten hours behind UTC this call falls at 23:05 on 11
    // March, and getCallTime would add the date.
    EXPECT_EQ(at("2024-03-12T09:05:00Z").getCallTimeOnly(), zoned.toString("HH:mm"));

    const std::vector<MyCall> calls{at("2024-03-12 10:00:00"), at("2024-03-12 09:00:00"),
                                    at("2024-03-11 18:00:00"), at("2024-03-12 08:00:00"),
                                    at("bad"),                 at("2024-03-03 17:40:00")};
    // Rows are compared with the group before them and are not sorted first. The days 12, 12, 11,
    // 12, unreadable, 3 therefore give four groups of 2, 1, 2 and 1 rows, and 12 March appears
    // twice.
    const auto groups = CallsGroupingHelper::groupByDay(calls);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].calls.size(), 2u);
    EXPECT_EQ(groups[1].calls.size(), 1u);
    EXPECT_EQ(groups[2].calls.size(), 2u); // the unreadable row joins the group before it
    EXPECT_EQ(groups[2].date, groups[0].date);
    EXPECT_EQ(CallsGroupingHelper::dayTitle(groups[0].date), "");
    EXPECT_EQ(CallsGroupingHelper::dayTitle(groups[1].date), "Yesterday");
    EXPECT_EQ(CallsGroupingHelper::dayTitle(groups[3].date), "Sunday, 3 March 2024");
    // A day still to come, 20 March against 12 March, gets the same empty title as today, not a
    // full date.
    EXPECT_EQ(CallsGroupingHelper::dayTitle(QDate(2024, 3, 20).startOfDay()), "");

    // A first row that does not read opens today's group.
    const auto first = CallsGroupingHelper::groupByDay(std::vector<MyCall>{at("bad"), at("2024-03-11 18:00:00")});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].date, QDate(2024, 3, 12).startOfDay());
    QLocale::setDefault(QLocale::c());
}

TEST(AiVoiceAgentData, PagesDetailsAndCalls)
{
    // The limit arrives as text. Zero, negative, empty and non-numeric values fall back to 25, and
    // values above 100 are cut to 100.
    const std::vector<std::pair<const char*, int>> sizes{{"0", 25}, {"-3", 25}, {"abc", 25}, {"", 25},
                                                         {"50", 50}, {"100", 100}, {"250", 100}};
    for (const auto& [limit, size] : sizes)
        EXPECT_EQ(aiVoiceAgentPageSize(limit), size) << limit;

    // More pages exist while page times perPage is below the total: 2 * 25 = 50 is below 51 but
    // not below 50. The page and size in the JSON win over the arguments 9 and 9, whose product 81
    // would make the first check fail.
    const std::vector<AiVoiceAgentCall> three(3);
    EXPECT_TRUE(AiVoiceAgentCallsPageResult::fromBridgeJson({{"page", 2}, {"perPage", 25}, {"total", 51}}, three, 9, 9)
                    .hasMore);
    EXPECT_FALSE(
        AiVoiceAgentCallsPageResult::fromBridgeJson({{"page", 2}, {"perPage", 25}, {"total", 50}}, three, 9, 9)
            .hasMore);
    const auto noTotal = AiVoiceAgentCallsPageResult::fromBridgeJson(json::object(), three, 1, 3);
    EXPECT_EQ(noTotal.total, 3);
    EXPECT_FALSE(noTotal.hasMore);
    EXPECT_THROW(AiVoiceAgentCallsPageResult::fromBridgeJson({{"total", "51"}}, three, 1, 3), UnableToProcess);

    // Unlike the two lists above, this reader takes a contact id as a number or as text; zero,
    // null and "12a" all mean no contact.
    const std::vector<std::pair<json, std::optional<std::int64_t>>> ids{
        {0, std::nullopt}, {"0", std::nullopt}, {nullptr, std::nullopt}, {"123", 123}, {"12a", std::nullopt}, {45, 45}};
    for (const auto& [value, id] : ids)
        EXPECT_EQ(AiVoiceAgentCall::fromBridgeJson({{"contactId", value}}).klvrContactId, id) << value.dump();

    const auto call = AiVoiceAgentCall::fromBridgeJson(
        {{"client_id", 77}, {"clientNumber", "+380501112233"}, {"status", "success"}, {"uniqueId", "vb-1"}});
    EXPECT_EQ(call.clientId, "77");
    EXPECT_EQ(call.getCallType(), "incoming_success");
    EXPECT_EQ(call.getCallerNumber(), "+380501112233");
    EXPECT_TRUE(AiVoiceAgentCall::fromBridgeJson({{"status", "Fail"}}).isFailedCall());
    EXPECT_EQ(AiVoiceAgentCall::fromBridgeJson({{"status", "IN_PROGRESS"}}).getStatusIcon(), "incoming");

    // Empty steps are dropped and a number becomes text, so three entries give two. A single text
    // is taken as a list of one, and an empty text as no steps.
    const auto details = AiVoiceAgentCallDetails::fromJson({{"nextSteps", json::array({"Call back", "", 5})}});
    EXPECT_EQ(details.nextSteps, (QStringList{"Call back", "5"}));
    EXPECT_EQ(AiVoiceAgentCallDetails::fromJson({{"nextSteps", "One"}}).nextSteps, QStringList{"One"});
    EXPECT_TRUE(AiVoiceAgentCallDetails::fromJson({{"nextSteps", ""}}).nextSteps.isEmpty());
    EXPECT_FALSE(AiVoiceAgentCallDetails::fromJson({{"status", "in_progress"}}).canBeProcessed());

    auto withId = [](const char* id) { return AiVoiceAgentCall::fromBridgeJson({{"uniqueId", id}}); };
    // Held rows stay in front, and an incoming row is skipped if its id is already there, even
    // from the same batch. Rows without an id cannot be matched and are kept, so the result is a,
    // "", b, "".
    const auto merged = mergeAiVoiceAgentCalls({withId("a"), withId("")}, {withId("a"), withId("b"), withId(""),
                                                                           withId("b")});
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[2].uniqueId, "b");
    EXPECT_EQ(merged[3].uniqueId, "");
}

} // namespace
} // namespace tvy
