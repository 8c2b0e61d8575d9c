// The call history over 5,000 own calls (callers from a 10,000-employee
// contact book and outside numbers, spread over the last week) and 100 pages
// of the AI voice agent's calls, served by the in-process fake platform,
// through the real repository, controller, entries model and list view,
// beside a bare reference in the same run:
//  1. the own list: the controller's first load until the 5,000 rows are in
//     its entries model, and its parts one by one (the repository's answer to
//     rows with the colleagues' names, grouping by day, the entries), beside
//     the same request sent again by a bare QNetworkAccessManager, parsed
//     with nlohmann::ordered_json into a vector and shown as names in a
//     QStringListModel;
//  2. scrolling the grouped own list end to end offscreen, contentY moved
//     by one and a half views a frame, beside a plain ListView over a plain
//     model of the same rows (the day headers, and the calls' icon, name,
//     number, detail and time drawn with plain items at the same heights)
//     and a bare ListView of Text rows of the same height over a
//     QStringListModel of the same names; frame times at the 50th, 95th and
//     99th percentiles;
//  3. the AI voice agent's tab: pages 2 to 99 one after another, then the
//     100th merged, beside the bare replay of that page appended to a
//     QStringListModel.
// The fake platform serves from the main thread: its work counts in both
// sides of the network figures.
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/call_history/call_history_bench [rounds=3] [data]
// ("data": without the views.)

#include "../common/measure.h"
#include "../common/quick_screen.h"
#include "base/app_logs.h"
#include "support/call_history_bloc_fixture.h"
#include "ui/setup/ui_setup.h"

#include "models/call_history/calls_day_group.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using test::CallHistoryBlocFixture;
using test::CallHistoryFixture;
using test::FakeDirectory;
using test::FakePlatform;

constexpr int kEmployees = 10000;
constexpr int kMyCalls = 5000;
constexpr int kMissedCalls = 200;
constexpr int kAiPageSize = 100; // the bridge's largest page, asked for by a calls limit of 5,000
constexpr int kAiPages = 100;

using bench::Sample;
using bench::Stopwatch;
using bench::threadCpuMs;
using bench::waitFor;
// The platform with the whole book (cached, so colleagues get names), the
// own, missed and AI calls, and a controller (no load yet).
std::unique_ptr<CallHistoryBlocFixture> makeFixture()
{
    auto fixture = std::make_unique<CallHistoryBlocFixture>();
    fixture->addStaff();
    for (auto& e : FakeDirectory::generateEmployees(kEmployees - 5, 9000))
        fixture->project().employees.push_back(std::move(e));
    fixture->setCallsLimit(std::to_string(kMyCalls));
    auto& calls = fixture->calls();
    const char* outcomes[] = {"ANSWERED", "ANSWERED", "NO ANSWER", "BUSY", "FAILED", "PROPER"};
    for (int i = 0; i < kMyCalls; ++i) {
        // Two calls in three with a colleague (an extension of the book), the
        // rest with outside numbers; one every two minutes, a week back.
        const std::string caller = i % 3 != 2 ? std::to_string(3000 + (i * 7) % (kEmployees - 5))
                                              : "+38050" + std::to_string(1000000 + i);
        calls.myCalls.push_back(CallHistoryFixture::myCall(i * 2, caller, outcomes[i % 6], i % 2 ? "out" : "in",
                                                           "u-" + std::to_string(i)));
    }
    for (int i = 0; i < kMissedCalls; ++i)
        calls.missedCalls.push_back(CallHistoryFixture::missedCall(i * 40, "+38067" + std::to_string(2000000 + i),
                                                                   "m-" + std::to_string(i), i % 2 == 0));
    const char* statuses[] = {"SUCCESS", "FAIL", "IN_PROGRESS"};
    for (int i = 0; i < kAiPageSize * kAiPages; ++i)
        calls.aiCalls.push_back(CallHistoryFixture::aiCall(i, "vb-" + std::to_string(i), statuses[i % 3],
                                                           "+38063" + std::to_string(3000000 + i)));
    fixture->setVoiceBotEnabled(true);
    (void)test::await(fixture->contactBook->getCachedContactBookData(), std::chrono::seconds(60));
    fixture->makeBloc();
    return fixture;
}

// Sends the recorded requests again, all at once, with their own headers and
// bodies; the answers' bodies in order.
std::vector<QByteArray> replay(QNetworkAccessManager& nam, const FakePlatform& fake,
                               const std::vector<FakePlatform::Request>& sent)
{
    static const std::vector<QByteArray> kSkipped = {"host", "content-length", "connection", "accept-encoding",
                                                     "accept-language"};
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (const FakePlatform::Request& r : sent) {
        QUrl url = fake.baseUrl();
        url.setPath(r.path);
        if (!r.query.isEmpty())
            url.setQuery(r.query);
        QNetworkRequest request(url);
        for (const auto& [name, value] : r.headers)
            if (std::find(kSkipped.begin(), kSkipped.end(), name.toLower()) == kSkipped.end())
                request.setRawHeader(name, value);
        replies.emplace_back(nam.sendCustomRequest(request, r.verb, r.body));
    }
    waitFor([&] { return std::all_of(replies.begin(), replies.end(), [](auto& r) { return r->isFinished(); }); },
            "the bare replies");
    std::vector<QByteArray> bodies;
    for (auto& reply : replies)
        bodies.push_back(reply->readAll());
    return bodies;
}

// What a bare client keeps of a call.
struct BareCall {
    std::string caller;
    std::string calldate;
    std::string disposition;
};

std::vector<BareCall> parseCalls(const QByteArray& body, const char* callerKey, const char* dateKey,
                                 const char* statusKey)
{
    std::vector<BareCall> out;
    const json rows = json::parse(body.begin(), body.end(), nullptr, false);
    const json* list = &rows;
    if (rows.is_object() && rows.contains("calls"))
        list = &rows["calls"];
    if (!list->is_array())
        return out;
    out.reserve(list->size());
    for (const json& r : *list)
        out.push_back({r.value(callerKey, ""), r.value(dateKey, ""), r.value(statusKey, "")});
    return out;
}

using bench::create;
using bench::findItem;
using bench::Frames;
using bench::Screen;
using bench::percentile;
using bench::spinFrames;

// ---- One round -----------------------------------------------------------------

struct Round {
    Sample load, bareLoad;
    Sample repository, grouping, entries;
    int shownCalls = 0, entryCount = 0, groups = 0;
    Sample pages2to99;
    std::vector<double> pageMs;
    Sample page100, barePage100;
    double viewFirstFrameMs = 0, bareFirstFrameMs = 0;
    Frames scroll, plainScroll, bareScroll;
};

template <class Call>
std::vector<CallAbstract> rowsOf(const std::vector<Call>& calls)
{
    return std::vector<CallAbstract>(calls.begin(), calls.end());
}

Round runRound(QQmlEngine& engine, bool withViews)
{
    Round r;
    auto fixture = makeFixture();
    CallHistoryBloc& bloc = *fixture->bloc;
    QNetworkAccessManager nam;

    // 1. The own list through the controller.
    fixture->fake.clearRequests();
    Stopwatch watch;
    bloc.load();
    waitFor([&] { return bloc.status() == CallHistoryBloc::Status::Loaded && bloc.myCalls()->callCount() == kMyCalls; },
            "the first load");
    r.load = watch.read();
    r.shownCalls = bloc.myCalls()->callCount();
    r.entryCount = bloc.myCalls()->rowCount();
    std::vector<FakePlatform::Request> listRequest;
    for (const auto& q : fixture->fake.requests())
        if (q.path.endsWith(QStringLiteral("/calls/list")))
            listRequest.push_back(q);
    waitFor([&] { return !bloc.isRefreshing(); }, "the end of the refresh");

    // Its parts one by one.
    (void)test::await(fixture->callHistory->refreshCallHistoryCaches());
    watch.restart();
    const std::vector<MyCall> my = test::await(fixture->callHistory->getMyCallsList(), std::chrono::seconds(60));
    r.repository = watch.read();
    const std::vector<CallAbstract> rows = rowsOf(my);
    watch.restart();
    r.groups = int(CallsGroupingHelper::groupByDay(rows).size());
    r.grouping = watch.read();
    auto& telephony = fixture->telephony;
    const StoredPartyLookup stored = [&telephony](const QString& number) {
        const TelephonyData data = telephony.getTelephonyData(number);
        return StoredParty{data.name, data.contactId};
    };
    CallHistoryEntriesModel model;
    watch.restart();
    model.setEntries(buildCallHistoryEntries(CallsListType::my, rows, stored));
    r.entries = watch.read();

    // The bare reference: the same request, parsed into a vector, names shown.
    QStringListModel bareModel;
    watch.restart();
    {
        const std::vector<QByteArray> bodies = replay(nam, fixture->fake, listRequest);
        const std::vector<BareCall> bare = parseCalls(bodies.front(), "caller", "calldate", "disposition");
        QStringList names;
        names.reserve(qsizetype(bare.size()));
        for (const BareCall& c : bare)
            names << QString::fromStdString(c.caller);
        bareModel.setStringList(names);
    }
    r.bareLoad = watch.read();
    if (bareModel.rowCount() != kMyCalls)
        std::fprintf(stderr, "bare load read %d calls\n", bareModel.rowCount());

    // 2. Scrolling the grouped own list.
    if (withViews) {
        auto root = create(engine, QUrl("qrc:/bench/CallHistoryBench.qml"),
                           "import QtQuick\nimport Telvoy.CallHistory\n"
                           "Item { id: root; required property var history\n"
                           "CallHistoryList { objectName: 'list'; anchors.fill: parent;"
                           " entries: root.history.myCalls } }",
                           {{"history", QVariant::fromValue(&bloc)}});
        Screen screen(root.get());
        r.viewFirstFrameMs = screen.show();
        screen.settle(5);
        QQuickItem* list = findItem(root.get(), "list");
        const int shown = list->property("count").toInt();
        r.scroll = screen.scroll(list);
        const double rowHeight = list->property("contentHeight").toDouble() / std::max(1, shown);

        // The heights of a day's header and of a call's row as the list drew them.
        double headerHeight = 0, callHeight = 0;
        for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (!row->property("rowKey").isValid())
                continue;
            (row->property("isHeader").toBool() ? headerHeight : callHeight) = row->height();
        }
        std::unique_ptr<QStandardItemModel> plainRows = bench::plainCopy(
            *bloc.myCalls(), {"isHeader", "title", "name", "number", "failed", "detail", "time", "typeIcon"});
        auto plain = create(
            engine, QUrl("qrc:/bench/CallHistoryBench.qml"),
            "import QtQuick\nimport Telvoy.Ui\n"
            "Item { required property var rows; required property real headerHeight; required property real callHeight\n"
            "ListView { objectName: 'list'; anchors.fill: parent; model: rows; clip: true\n"
            "delegate: Item { id: row; required property bool isHeader; required property string title;"
            " required property string name; required property string number; required property bool failed;"
            " required property string detail; required property string time; required property string typeIcon\n"
            " width: ListView.view.width; height: isHeader ? headerHeight : callHeight\n"
            " Text { visible: row.isHeader; anchors.centerIn: parent; text: row.title; font.pixelSize: 12;"
            " color: Theme.textHint }\n"
            " Image { visible: !row.isHeader; x: 18; anchors.verticalCenter: parent.verticalCenter; width: 22; height: 22;"
            " sourceSize.width: 22; sourceSize.height: 22;"
            " source: row.typeIcon.length > 0 ? 'image://svg/assets/images/call_statuses_and_types/' + row.typeIcon + '.svg' : '' }\n"
            " Column { visible: !row.isHeader; x: 52; width: parent.width - 110; anchors.verticalCenter: parent.verticalCenter\n"
            "  Text { width: parent.width; text: row.name; font.pixelSize: 16; elide: Text.ElideRight;"
            " color: row.failed ? Theme.error : Theme.textPrimary }\n"
            "  Text { width: parent.width; visible: row.number.length > 0; text: row.number; font.pixelSize: 14;"
            " elide: Text.ElideRight; color: row.failed ? Theme.error : Theme.textPrimary }\n"
            "  Text { width: parent.width; text: row.detail + '  ' + row.time; font.pixelSize: 12; elide: Text.ElideRight;"
            " color: Theme.textHint } } } } }",
            {{"rows", QVariant::fromValue(plainRows.get())}, {"headerHeight", headerHeight}, {"callHeight", callHeight}});
        Screen plainScreen(plain.get());
        plainScreen.show();
        plainScreen.settle(5);
        r.plainScroll = plainScreen.scroll(findItem(plain.get(), "list"));

        QStringList names;
        for (const CallHistoryEntry& e : bloc.myCalls()->entries())
            names << (e.isHeader ? e.title : e.name);
        QStringListModel names_(names);
        auto bare = create(engine, QUrl("qrc:/bench/CallHistoryBench.qml"),
                           "import QtQuick\nItem { required property var rows; required property real rowHeight\n"
                           "ListView { objectName: 'list'; anchors.fill: parent; model: rows; clip: true\n"
                           "delegate: Text { required property string display; text: display;"
                           " width: ListView.view.width; height: rowHeight; padding: 8 } } }",
                           {{"rows", QVariant::fromValue(&names_)}, {"rowHeight", rowHeight}});
        Screen bareScreen(bare.get());
        r.bareFirstFrameMs = bareScreen.show();
        bareScreen.settle(5);
        r.bareScroll = bareScreen.scroll(findItem(bare.get(), "list"));
    }

    // 3. The AI voice agent's tab: the first page, pages 2 to 99, page 100.
    bloc.tabChanged(2);
    waitFor([&] { return bloc.aiCalls()->callCount() == kAiPageSize && !bloc.isAiLoading(); }, "the first AI page");
    watch.restart();
    for (int page = 2; page < kAiPages; ++page) {
        Stopwatch one;
        bloc.loadMoreAiVoiceAgent();
        waitFor([&] { return bloc.aiCalls()->callCount() == page * kAiPageSize && !bloc.isAiLoadingMore(); },
                "an AI page");
        r.pageMs.push_back(one.read().wallMs);
    }
    r.pages2to99 = watch.read();
    fixture->fake.clearRequests();
    watch.restart();
    bloc.loadMoreAiVoiceAgent();
    waitFor([&] { return bloc.aiCalls()->callCount() == kAiPages * kAiPageSize && !bloc.isAiLoadingMore(); },
            "AI page 100");
    r.page100 = watch.read();
    std::vector<FakePlatform::Request> pageRequest;
    for (const auto& q : fixture->fake.requests())
        if (q.path.endsWith(QStringLiteral("/calls")))
            pageRequest.push_back(q);
    QStringList shown;
    for (const CallHistoryEntry& e : bloc.aiCalls()->entries())
        if (!e.isHeader && shown.size() < (kAiPages - 1) * kAiPageSize)
            shown << e.name;
    QStringListModel bareAi(shown);
    watch.restart();
    {
        const std::vector<QByteArray> bodies = replay(nam, fixture->fake, pageRequest);
        const std::vector<BareCall> page = parseCalls(bodies.front(), "clientNumber", "createdAt", "status");
        const int at = bareAi.rowCount();
        bareAi.insertRows(at, int(page.size()));
        for (std::size_t i = 0; i < page.size(); ++i)
            bareAi.setData(bareAi.index(at + int(i)), QString::fromStdString(page[i].caller));
    }
    r.barePage100 = watch.read();
    if (bareAi.rowCount() != kAiPages * kAiPageSize)
        std::fprintf(stderr, "bare AI list holds %d calls\n", bareAi.rowCount());
    return r;
}

// ---- Report ----------------------------------------------------------------------

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double medianOf(const std::vector<Round>& rounds, F&& f)
{
    std::vector<double> v;
    for (const Round& r : rounds)
        v.push_back(f(r));
    return median(v);
}

void report(const std::vector<Round>& rounds)
{
    const Round& first = rounds.front();
    std::printf("%d own calls (%d entries in %d days), %d employees, AI pages of %d; medians of %zu rounds\n",
                first.shownCalls, first.entryCount, first.groups, kEmployees, kAiPageSize, rounds.size());
    std::printf("wall time (main-thread CPU in brackets)\n");
    std::printf("own list: controller %.1f ms (%.1f) | bare replay %.1f ms (%.1f) | ratio %.2f\n",
                medianOf(rounds, [](auto& r) { return r.load.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.load.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.bareLoad.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.bareLoad.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.load.wallMs / r.bareLoad.wallMs; }));
    std::printf("  parts: answer to rows with names %.1f ms (%.1f) | grouping %.2f ms | entries model %.1f ms (%.1f)\n",
                medianOf(rounds, [](auto& r) { return r.repository.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.repository.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.grouping.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.entries.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.entries.cpuMs; }));
    std::printf("AI pages 2-99: %.0f ms (%.0f), per page median %.1f ms, first %.1f, last %.1f\n",
                medianOf(rounds, [](auto& r) { return r.pages2to99.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.pages2to99.cpuMs; }),
                medianOf(rounds, [](auto& r) { return median(r.pageMs); }),
                medianOf(rounds, [](auto& r) { return r.pageMs.front(); }),
                medianOf(rounds, [](auto& r) { return r.pageMs.back(); }));
    std::printf("AI page 100 merged: controller %.1f ms (%.1f) | bare replay %.1f ms (%.1f) | ratio %.1f\n",
                medianOf(rounds, [](auto& r) { return r.page100.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.page100.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.barePage100.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.barePage100.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.page100.wallMs / r.barePage100.wallMs; }));
    if (first.scroll.frames.empty())
        return;
    std::printf("first frame: history list %.1f ms | bare %.1f ms\n",
                medianOf(rounds, [](auto& r) { return r.viewFirstFrameMs; }),
                medianOf(rounds, [](auto& r) { return r.bareFirstFrameMs; }));
    std::printf("scroll own list (%d entries): frames | p50 | p95 | p99 | max | end to end\n", first.entryCount);
    for (int side = 0; side < 3; ++side) {
        auto pick = [&](const Round& r) -> const Frames& {
            return side == 0 ? r.scroll : side == 1 ? r.plainScroll : r.bareScroll;
        };
        std::printf("  %-13s %5.0f | %6.2f ms | %6.2f ms | %6.2f ms | %7.2f ms | %7.0f ms\n",
                    side == 0 ? "history" : side == 1 ? "plain" : "bare",
                    medianOf(rounds, [&](auto& r) { return double(pick(r).frames.size()); }),
                    medianOf(rounds, [&](auto& r) { return median(pick(r).frames); }),
                    medianOf(rounds, [&](auto& r) { return percentile(pick(r).frames, 0.95); }),
                    medianOf(rounds, [&](auto& r) { return percentile(pick(r).frames, 0.99); }),
                    medianOf(rounds, [&](auto& r) {
                        return pick(r).frames.empty() ? 0.0
                                                      : *std::max_element(pick(r).frames.begin(), pick(r).frames.end());
                    }),
                    medianOf(rounds, [&](auto& r) { return pick(r).endToEndMs; }));
    }
    std::printf("  history / plain: p50 %.2f, p99 %.2f, end to end %.2f | history / bare: p50 %.2f, end to end %.2f\n",
                medianOf(rounds, [](auto& r) { return median(r.scroll.frames) / median(r.plainScroll.frames); }),
                medianOf(rounds, [](auto& r) {
                    return percentile(r.scroll.frames, 0.99) / percentile(r.plainScroll.frames, 0.99);
                }),
                medianOf(rounds, [](auto& r) { return r.scroll.endToEndMs / r.plainScroll.endToEndMs; }),
                medianOf(rounds, [](auto& r) { return median(r.scroll.frames) / median(r.bareScroll.frames); }),
                medianOf(rounds, [](auto& r) { return r.scroll.endToEndMs / r.bareScroll.endToEndMs; }));
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool withViews = !(argc > 2 && std::string(argv[2]) == "data");
    // As in a run without debugging: the logger is silent.
    tvy::Task<void> logs = tvy::AppLogs::instance().ensureInitialized();
    while (!logs.isDone())
        QCoreApplication::processEvents();
    logs.result();
    QQmlEngine engine;
    tvy::ui::installUi(engine);
    std::vector<tvy::Round> all;
    for (int i = 0; i < rounds; ++i) {
        all.push_back(tvy::runRound(engine, withViews));
        std::fprintf(stderr, "round %d done\n", i + 1);
    }
    tvy::report(all);
    return 0;
}
