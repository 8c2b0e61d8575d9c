// What a broken or hostile server may send, run through every reader of the
// backend's answers and of the event channel: each member of a well-formed
// sample in turn replaced by a hostile value (huge and fractional numbers,
// wrong types, nulls, huge lists, nesting up to the cap), and bodies past the
// limits. Each is read or refused with a clear error; none crashes (the
// sanitizer build also holds every read free of undefined behaviour).

#include "json_readers.h"

#include "api/api_client.h"
#include "base/api_exception.h"
#include "base/helpers/json_input.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "data_providers/backend/mini_crm_api_data_provider.h"
#include "data_providers/events/event_payload_readers.h"
#include "models/account/account.h"
#include "models/auth/turn_country.h"
#include "models/call_history/ai_voice_agent_call.h"
#include "models/call_history/call_abstract.h"
#include "models/crm/client.h"
#include "models/crm/crm_json.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "models/messenger/messenger_json.h"
#include "models/settings/json_fields.h"
#include "models/vistrel_info/client_on_site.h"
#include "repositories/turn/turn_credentials_dispatcher.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <functional>
#include <string>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tvy::fuzz {
namespace {

// Paths of every member and item of `value`, the value itself first.
void pathsOf(const Json& value, const Json::json_pointer& at, std::vector<Json::json_pointer>& out)
{
    out.push_back(at);
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            pathsOf(member, at / key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            pathsOf(value[i], at / i, out);
    }
}

std::vector<Json::json_pointer> pathsOf(const Json& value)
{
    std::vector<Json::json_pointer> out;
    pathsOf(value, Json::json_pointer(), out);
    return out;
}

std::size_t depthOf(const Json::json_pointer& path)
{
    std::size_t n = 0;
    for (auto p = path; !p.empty(); p = p.parent_pointer())
        ++n;
    return n;
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The hostile values put in place of one member. "deep" is nesting that
// brings the body to the cap exactly.
const std::vector<std::string>& hostileValues()
{
    static const std::vector<std::string> values = {
        "1e300",        "-1e300",        "18446744073709551615", "-9223372036854775808", "9223372036854775807",
        "4294967296",   "-2147483649",   "0.5",                  "-1",                   "\"x\"",
        "\"\"",         "\"99999999999999999999\"",               "true",                 "null",
        "[]",           "{}",            "deep",                 "huge list",
    };
    return values;
}

std::string hostileText(const std::string& value, std::size_t depthOfMember)
{
    if (value == "deep")
        return nested(json_input::kMaxDepth - depthOfMember);
    if (value == "huge list") {
        std::string list = "[";
        for (int i = 0; i < 2000; ++i)
            list += i ? ",{}" : "{}";
        return list + "]";
    }
    return value;
}

// The body as the program meets it: written, then parsed within the limits.
Json withMember(const Json& sample, const Json::json_pointer& path, const std::string& value)
{
    Json body = sample;
    const std::string marker = "\"@@hostile@@\"";
    body[path] = "@@hostile@@";
    std::string text = body.dump();
    text.replace(text.find(marker), marker.size(), hostileText(value, depthOf(path)));
    return json_input::parse(text, std::size_t(ApiClient::kMaxAnswerBytes));
}

// Empty when `failure` is a clear refusal of the data by its reader: a JSON
// value of the wrong kind, a record the reader cannot use, a body past the
// limits. Otherwise what it was.
std::string unclearFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Json::exception&) {
    } catch (const JsonFormatError&) {
    } catch (const ApiException&) {
    } catch (const EventFrameError&) {
    } catch (const json_input::JsonLimitError&) {
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "not an exception";
    }
    return {};
}

const Json& sampleOf(const std::string& name)
{
    for (const auto& r : answerReaders())
        if (r.name == name)
            return r.sample;
    throw std::logic_error("no reader " + name);
}

class HostileBodies : public testing::Test {
protected:
    void SetUp() override { previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); }
    void TearDown() override { qInstallMessageHandler(previous_); }

private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(HostileBodies, SamplesAreReadAndEveryEventIsDelivered)
{
    for (const auto& reader : answerReaders())
        EXPECT_NO_THROW(reader.read(reader.sample)) << reader.name;
    for (const auto& frame : eventFrames())
        EXPECT_EQ(dispatchFrame(frame.dump()), 1) << frame.dump();
}

TEST_F(HostileBodies, EveryMemberOfEveryAnswerReadOrRefusedClearly)
{
    int reads = 0;
    for (const auto& reader : answerReaders()) {
        for (const auto& path : pathsOf(reader.sample)) {
            for (const auto& value : hostileValues()) {
                const Json body = withMember(reader.sample, path, value);
                try {
                    reader.read(body);
                } catch (...) {
                    EXPECT_EQ(unclearFailure(std::current_exception()), "")
                        << reader.name << " with " << path.to_string() << " = " << value;
                }
                ++reads;
            }
        }
    }
    EXPECT_GT(reads, 5000);
}

TEST_F(HostileBodies, EveryMemberOfEveryEventFrameDeliveredOrDropped)
{
    for (const auto& frame : eventFrames()) {
        for (const auto& path : pathsOf(frame)) {
            for (const auto& value : hostileValues()) {
                const std::string text = withMember(frame, path, value).dump();
                EXPECT_LE(dispatchFrame(text), 1) << frame.dump() << " with " << path.to_string() << " = " << value;
            }
        }
    }
}

TEST_F(HostileBodies, BodiesPastTheLimitsAreRefusedBeforeAnyReader)
{
    const std::string deep = nested(100000); // 200 KB
    const std::string deepInAnAnswer = R"({"result":{"dialogs":)" + nested(json_input::kMaxDepth - 1) + "}}";
    const std::string huge = "[\"" + std::string(ApiClient::kMaxAnswerBytes, 'x') + "\"]";
    for (const std::string* body : {&deep, &deepInAnAnswer, &huge}) {
        try {
            (void)json_input::parse(*body, std::size_t(ApiClient::kMaxAnswerBytes));
            ADD_FAILURE() << "a body of " << body->size() << " bytes was parsed";
        } catch (...) {
            EXPECT_EQ(ApiException::getUserMessage(std::current_exception()), UnableToProcess().message());
        }
        EXPECT_EQ(dispatchFrame(*body), 0);
        readAsEverything(*body); // no reader is reached, nothing fails
    }
}

// The numbers that used to wrap or hit an undefined cast: each now reads as
// the field's rule says for a value of the wrong kind.
TEST_F(HostileBodies, NumbersOutOfRangeTakeTheFieldsRule)
{
    const auto j = [](const char* text) { return Json::parse(text); };
    const auto refused = [](const std::function<void()>& read) {
        try {
            read();
        } catch (...) {
            return unclearFailure(std::current_exception()).empty();
        }
        return false;
    };
    // Messenger: a media item's size and status, a dialog's counter and time.
    EXPECT_TRUE(refused([&] { MessengerDialogMedia::fromMap(j(R"({"size":1e300})")); }));
    EXPECT_TRUE(refused([&] { MessengerDialogMedia::fromMap(j(R"({"status":18446744073709551615})")); }));
    EXPECT_EQ(MessengerDialogMedia::fromMap(j(R"({"size":1024.9,"status":-3})")).size, 1024);
    EXPECT_TRUE(refused(
        [&] { MessengerDialog::fromProjectDialogJson(j(R"({"id":"d","unreadCount":18446744073709551615})")); }));
    EXPECT_EQ(
        MessengerDialog::fromProjectDialogJson(j(R"({"id":"d","lastMessageTime":9223372036854775807})")).lastMessageTime,
        std::nullopt);
    EXPECT_TRUE(refused([&] {
        MessengerDialogChatMessageTimestamp::fromJson(
            j(R"({"date":"d","timezone_type":18446744073709551615,"timezone":"UTC"})"));
    }));
    // TURN: a region's id takes its default; an expiry no number holds is none.
    EXPECT_EQ(TurnCountry::fromJson(j(R"({"id":1e300,"name":"EU"})")), (TurnCountry{0, "EU"}));
    EXPECT_EQ(TurnCountry::fromJson(j(R"({"id":18446744073709551615})")).id, 0);
    EXPECT_EQ(readTurnFields(j(R"({"turnTtl":18446744073709551615})")).ttl, std::nullopt);
    EXPECT_EQ(readTurnFields(j(R"({"turnTtl":"18446744073709551616"})")).ttl, std::nullopt);
    // Sign-in, statuses, call history, CRM, visitors.
    Json account = sampleOf("Account");
    account["turnTtl"] = j("18446744073709551615");
    EXPECT_TRUE(refused([&] { Account::fromJson(account); }));
    EXPECT_TRUE(refused([&] { CustomStatusData::fromJson(j(R"({"id":4294967296,"title":"Lunch"})")); }));
    EXPECT_TRUE(refused([&] { MyCall::fromJson(j(R"({"calldate":"2024-05-01 10:00:00","billsec":4294967296})")); }));
    EXPECT_TRUE(refused([&] { AiVoiceAgentCallsPageResult::fromBridgeJson(j(R"({"perPage":4294967297})"), {}, 1, 25); }));
    EXPECT_TRUE(refused([&] {
        MiniCrmAPIDataProvider::readClientsPage(j(R"({"hydra:member":[],"hydra:totalItems":18446744073709551615})"), 1);
    }));
    Json visitor = {{"fio", "Anna"},        {"userfield", "+100"}, {"pages", "3"},
                    {"current_page", "/a"}, {"calldate", "1"},     {"client_id", "c"},
                    {"session_duration", 60}, {"klvrContactId", j("18446744073709551615")}};
    EXPECT_EQ(ClientOnSite::fromJson(visitor).klvrContactId, std::nullopt);
}

// Every family reads with the one reader; a member it cannot read, missing or
// of the wrong type, fails with the family's own exception, the one its
// callers turn into their outcome.
TEST(JsonReaderFamilies, EachFailsWithItsOwnError)
{
    struct Family {
        const char* name;
        const JsonReader& reader;
        std::function<bool(std::exception_ptr)> isOwn;
    };
    const auto own = [](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        return [](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const T&) {
                return true;
            } catch (...) {
                return false;
            }
        };
    };
    const Family families[] = {
        {"models", modelJson, own(static_cast<JsonFormatError*>(nullptr))},
        {"CRM", crmJson, own(static_cast<UnableToProcess*>(nullptr))},
        {"messenger", messengerJson, own(static_cast<Json::type_error*>(nullptr))},
        {"events", eventJson, own(static_cast<EventFrameError*>(nullptr))},
    };
    for (const Family& f : families) {
        for (const char* record : {R"({})", R"({"k":null})", R"({"k":5})", R"([])"}) {
            std::exception_ptr failure;
            try {
                (void)f.reader.text(Json::parse(record), "k");
            } catch (...) {
                failure = std::current_exception();
            }
            ASSERT_TRUE(failure) << f.name << " " << record;
            EXPECT_TRUE(f.isOwn(failure)) << f.name << " " << record;
        }
        EXPECT_EQ(f.reader.text(Json{{"k", nullptr}}, "k", "default"), "default") << f.name;
        EXPECT_EQ(f.reader.optText(Json::object(), "k"), std::nullopt) << f.name;
    }
}

} // namespace
} // namespace tvy::fuzz
