// Reading the messenger service's two largest answers into records, beside
// nlohmann's bare parse of the same bytes: a history of 10,000 messages (text,
// media and dialog events) and a page of 2,000 opened dialogs.
#include "models/messenger/messenger_dialog_chat.h"

#include "base/app_logs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <string>

namespace {

using json = nlohmann::ordered_json;

// Entry i is dated i minutes after midnight of 1 May, so the history runs forward in time: i =
// 1500 gives 2024-05-02 01:00. The day wraps at i = 40320, beyond the 10,000 entries made here.
json timestamp(int i)
{
    const int minute = i % 60, hour = (i / 60) % 24;
    char date[40];
    std::snprintf(date, sizeof date, "2024-05-%02d %02d:%02d:00.000000", 1 + (i / 1440) % 28, hour, minute);
    return {{"date", date}, {"timezone_type", 3}, {"timezone", "Europe/Kyiv"}};
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The benchmarks call this before their timed loop, which keeps the building out of the figures.
const std::string& historyBytes()
{
    static const std::string bytes = [] {
        json messages = json::array();
        for (int i = 0; i < 10000; ++i) {
            // One entry in fifty is an event, 200 in all: i = 25 is a transfer, i = 75 a reopen,
            // and so on in turn.
            if (i % 50 == 25) {
                messages.push_back({{"type", "dialog_event"}, {"event_type", i % 100 == 25 ? "transfer" : "reopen"},
                                    {"manager_id", "k-1001"}, {"manager_name", "Olena Koval"},
                                    {"target_manager_id", "k-2001"}, {"target_manager_name", "Demo Agent"},
                                    {"timestamp", timestamp(i)}});
                continue;
            }
            // Two texts in three are Cyrillic, which dump() writes as raw UTF-8, so the parser
            // meets multi-byte text as well as ASCII. The session id changes every 500 entries,
            // which gives 20 sessions.
            json m = {{"message_id", 100000 + i},
                      {"text", i % 3 == 0 ? "Thank you, I have opened a claim for the damaged parcel."
                                          : "Когда будет доставка? Ми чекаємо на відповідь."},
                      {"system", false},
                      {"auto_closed", false},
                      {"timestamp", timestamp(i)},
                      {"direction", i % 2},
                      {"dialog_session_id", "0f5b8c1e-6f2a-4d7b-9d8e-" + std::to_string(1000 + i / 500)}};
            // True for i = 7, 27, 47 and so on, 500 messages; none of them is an event, as those
            // have an i ending in 5. The braces make one object inside the array; with one pair
            // fewer it would be an array of key and value pairs.
            if (i % 20 == 7)
                m["media"] = json::array({{{"id", "m-" + std::to_string(i)}, {"file_name", "photo%20" + std::to_string(i) + ".jpg"},
                                           {"file_type", "image"}, {"mime_type", "image/jpeg"}, {"size", 183244},
                                           {"status", 1}, {"thumbnail", true}}});
            messages.push_back(std::move(m));
        }
        return json{{"messages", std::move(messages)}, {"client", "oksana_m"}, {"fio", "Oksana Melnyk"},
                    {"phone", "+380501234567"}, {"smsNumber", nullptr}, {"needIntroduce", false},
                    {"isLastMessages", false}, {"draft_message", {{"text", "I will call you back"}}}}
            .dump();
    }();
    return bytes;
}

const std::string& dialogsBytes()
{
    static const std::string bytes = [] {
        const char* channels[] = {"telegram", "viber", "facebookMessenger", "whatsapp", "chat", "telnyx"};
        json dialogs = json::array();
        for (int i = 0; i < 2000; ++i) {
            // Where a field may be null, both sides of the choice are wrapped in json: a bare text
            // and nullptr would share the type const char*, and the null would be taken for a
            // string pointer instead of a JSON null. The direction is text here but a number in
            // the history.
            dialogs.push_back({{"id", "d-" + std::to_string(i)},
                               {"external_chat_id", std::to_string(700000000 + i)},
                               {"userName", "client_" + std::to_string(i)},
                               {"integrationName", channels[i % 6]},
                               {"googleClientId", i % 5 == 0 ? "GA1.2.1234567890.1714557600" : ""},
                               {"fio", i % 4 == 0 ? "" : "Оксана Мельник"},
                               {"phone", "+38050" + std::to_string(1000000 + i)},
                               {"crmName", i % 7 == 0 ? " Carter Logistics " : ""},
                               {"lastMessage", "Please call me back when you can"},
                               {"direction", i % 2 ? "0" : "1"},
                               {"lastMessageMediaType", nullptr},
                               {"transferredByFio", i % 9 == 0 ? json("Olena Koval") : json(nullptr)},
                               {"lastMessageTime", 1714557600 + i * 37},
                               {"unreadCount", i % 4},
                               {"draft_text", i % 11 == 0 ? json("later") : json(nullptr)},
                               {"assignedManager", {{"id", 1001}, {"name", "Demo Agent"}}}});
        }
        // The totals agree with the entries above: 333 have the channel telnyx (i % 6 == 5) and
        // 1667 another, and unreadCount repeats 0, 1, 2, 3 over 500 groups, 500 * 6 = 3000. A
        // different number of dialogs needs new totals.
        return json{{"dialogs", std::move(dialogs)}, {"total", 2000}, {"hasMore", false}, {"smsTotal", 333},
                    {"chatTotal", 1667}, {"totalUnreadCount", 3000}}
            .dump();
    }();
    return bytes;
}

// Called after the timed loop, when the iteration count is final: 10 iterations over 2,000,000
// bytes report 20,000,000, from which the library derives the bytes per second.
void setBytes(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The parsed tree is a temporary, so freeing it is timed along with the parse.
void BM_History_BareParse(benchmark::State& state)
{
    const std::string& bytes = historyBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(bytes));
    setBytes(state, bytes);
}

// Parses the same bytes inside the loop, so the cost of making the records is roughly this figure
// less that of the bare parse.
void BM_History_ReadIntoRecords(benchmark::State& state)
{
    const std::string& bytes = historyBytes();
    for (auto _ : state) {
        auto chat = tvy::MessengerDialogChat::fromJson(json::parse(bytes), "d-101");
        benchmark::DoNotOptimize(chat);
    }
    setBytes(state, bytes);
}

void BM_Dialogs_BareParse(benchmark::State& state)
{
    const std::string& bytes = dialogsBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(bytes));
    setBytes(state, bytes);
}

void BM_Dialogs_ReadIntoRecords(benchmark::State& state)
{
    const std::string& bytes = dialogsBytes();
    for (auto _ : state) {
        auto page = tvy::MessengerProjectDialogsResult::fromOpenedDialogsJson(json::parse(bytes));
        benchmark::DoNotOptimize(page);
    }
    setBytes(state, bytes);
}

BENCHMARK(BM_History_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History_ReadIntoRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialogs_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dialogs_ReadIntoRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in a run without debugging: the logger is silent.
    tvy::Task<void> logs = tvy::AppLogs::instance().ensureInitialized();
    // Events are processed by hand because app.exec() is never called. The result is asked for
    // only once the task is done, before the first benchmark runs.
    while (!logs.isDone())
        QCoreApplication::processEvents();
    logs.result();
    // Takes the flags it knows out of argv; an unknown one left over ends the program with 1
    // before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
