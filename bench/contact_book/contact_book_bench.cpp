// The contact book over 10,000 employees and 10,000 clients (200 pages of 50)
// served by the in-process fake platform, through the real repository,
// controller, list models and view, beside a bare reference in the same run:
//  1. load: the controller's first load, beside the same requests sent again
//     by a bare QNetworkAccessManager, read with nlohmann and shown as names
//     in a QStringListModel;
//  2. search as you type ("a", "an", "ann", "anna"): the controller's search
//     (the repository's round trip alone also shown), beside a
//     QSortFilterProxyModel with setFilterFixedString over the 20,000 names;
//  3. paging: pages 2 to 199 one after another, then page 200 appended,
//     beside the bare replay of page 200 appended to a QStringListModel;
//  4. scrolling end to end: the contact book view of the main page (clients
//     tab, then staff tab) beside a plain ListView over a plain model of
//     the same rows (name and second line in plain texts) and a bare
//     ListView of Text rows over a QStringListModel of the same names, all
//     at the same row height, offscreen, contentY moved by one and a half
//     views a frame so that every frame makes new rows; frame times at the
//     50th, 95th and 99th percentiles.
// The fake platform serves from the main thread: its work counts in both
// sides of the network figures.
//
//   QT_QPA_PLATFORM=offscreen build/default/bench/contact_book/contact_book_bench [rounds=3] [data]
// ("data": steps 1 to 3 only.)

#include "../common/measure.h"
#include "../common/quick_screen.h"
#include "base/app_logs.h"
#include "support/contact_book_bloc_fixture.h"
#include "ui/setup/ui_setup.h"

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
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;
using test::ContactBookBlocFixture;
using test::FakeDirectory;
using test::FakeMiniCrm;
using test::FakePlatform;

// kClients has to be a whole multiple of kPageSize, with at least three pages. The paging step
// counts full pages (10,000 / 50 = 200) and waits for exact row counts, so a partly filled last
// page would end the bench with a timeout.
constexpr int kEmployees = 10000;
constexpr int kClients = 10000;
constexpr int kPageSize = 50;
// Each round pushes one search figure per text in this order, and report() reads them back by the
// same index. Neighbouring texts must differ, or the wait for a new search text would pass on the
// previous one.
const std::vector<QString> kTyped = {"a", "an", "ann", "anna"};

using bench::Sample;
using bench::Stopwatch;
using bench::threadCpuMs;
using bench::waitFor;
// The platform with the whole directory, a signed-in agent and a started
// controller (no load yet).
std::unique_ptr<ContactBookBlocFixture> makeFixture()
{
    // Staff and clients are put into the fakes before makeBloc(), so the controller starts on the
    // full directory. addStaff() brings five employees and the generator the other 9,995, which
    // makes kEmployees in all.
    auto fixture = std::make_unique<ContactBookBlocFixture>();
    fixture->addStaff(); // five, the agent among them
    for (auto& e : FakeDirectory::generateEmployees(kEmployees - 5, 9000))
        fixture->project().employees.push_back(std::move(e));
    for (auto& c : FakeMiniCrm::generateClients(kClients, ContactBookBlocFixture::kProjectId, 1))
        fixture->miniCrm.addClient(ContactBookBlocFixture::kProjectId, std::move(c));
    fixture->makeBloc();
    return fixture;
}

// The names a bare client shows from one answer: staff "fio", departments
// "name", clients "fullName".
void collectNames(const json& answer, QStringList& out)
{
    // The checks come before record[key] because operator[] on a const json must not be asked for
    // a missing key. A record without a string there is left out, so it shows up as a lower count.
    auto add = [&](const json& record, const char* key) {
        if (record.is_object() && record.contains(key) && record[key].is_string())
            out << QString::fromStdString(record[key].get<std::string>());
    };
    // The shape of the answer tells its kind: an object under "result" is staff keyed by id, an
    // array there is departments, and "hydra:member" is a page of clients. A body that did not
    // parse has neither key and adds nothing.
    if (const auto result = answer.find("result"); result != answer.end()) {
        if (result->is_object())
            for (const auto& [id, e] : result->items())
                add(e, "fio");
        else if (result->is_array())
            for (const json& d : *result)
                add(d, "name");
    } else if (const auto members = answer.find("hydra:member"); members != answer.end()) {
        for (const json& c : *members)
            add(c, "fullName");
    }
}

// Sends the recorded requests again, all at once, with their own headers and
// bodies, and reads every answer; the names they hold, in order.
QStringList replay(QNetworkAccessManager& nam, const FakePlatform& fake, const std::vector<FakePlatform::Request>& sent)
{
    // Headers the network manager fills in itself. Setting accept-encoding by hand would also turn
    // off Qt's own decompression, and json::parse would then get compressed bytes.
    static const std::vector<QByteArray> kSkipped = {"host", "content-length", "connection", "accept-encoding",
                                                     "accept-language"};
    // Owns the replies: the manager does not delete them by itself, and they must live until their
    // bodies are read below.
    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (const FakePlatform::Request& r : sent) {
        QUrl url = fake.baseUrl();
        url.setPath(r.path);
        if (!r.query.isEmpty())
            url.setQuery(r.query);
        QNetworkRequest request(url);
        // Header names are case-insensitive, so they are lowered before the lookup in the
        // lower-case list.
        for (const auto& [name, value] : r.headers)
            if (std::find(kSkipped.begin(), kSkipped.end(), name.toLower()) == kSkipped.end())
                request.setRawHeader(name, value);
        // Returns at once without waiting for the answer, so the requests overlap instead of each
        // paying for a full round trip in turn.
        replies.emplace_back(nam.sendCustomRequest(request, r.verb, r.body));
    }
    // The fake platform answers from this same thread, so the wait has to keep the event loop
    // turning; a blocking wait would never see a reply. With no requests the condition holds at
    // once and the result is empty.
    waitFor([&] { return std::all_of(replies.begin(), replies.end(), [](auto& r) { return r->isFinished(); }); },
            "the bare replies");
    QStringList names;
    // Reads in the order of sending, not of arrival, so the names come out in the same order on
    // each run. The last argument of parse() turns exceptions off: a malformed body becomes a
    // discarded value.
    for (auto& reply : replies) {
        const QByteArray body = reply->readAll();
        collectNames(json::parse(body.begin(), body.end(), nullptr, false), names);
    }
    return names;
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
    std::vector<Sample> search, repositorySearch, proxySearch; // by typed text
    // Kept as a check on the proxy's result beside its time; one entry per typed text, like the
    // vectors above.
    std::vector<int> searchRows;                                // rows the proxy kept
    Sample pages2to199;
    // Wall time of each page from 2 to 199 in loading order, 198 entries; report() takes the front
    // as page 2 and the back as page 199.
    std::vector<double> pageMs;
    Sample page200, barePage200;
    // The bare figure comes from the clients list only, the one the contact book is compared with
    // on its first frame.
    double viewFirstFrameMs = 0, bareFirstFrameMs = 0;
    Frames clientsScroll, plainClientsScroll, bareClientsScroll, staffScroll, plainStaffScroll, bareStaffScroll;
    // Row counts the view's lists reported. They stay 0 when the views are not run, and report()
    // takes a zero clientsShown as the sign to leave out the scroll tables.
    int clientsShown = 0, staffShown = 0;
};

// Runs the four steps on a fresh fixture, each starting from the state the one before left: the
// load leaves page 1, the cleared search brings page 1 back, paging grows the list to all 10,000
// clients, and the views then show that full list. Changing the order of the steps breaks the row
// counts they wait for.
Round runRound(QQmlEngine& engine, bool withViews)
{
    Round r;
    auto fixture = makeFixture();
    ContactBookBloc& bloc = *fixture->bloc;
    QNetworkAccessManager nam;

    // 1. Load.
    fixture->fake.clearRequests();
    // Empties the record so that what is read back after the load is just what the controller sent
    // for it, ready for replay().
    Stopwatch watch;
    bloc.load();
    waitFor([&] { return bloc.status() == ContactBookBloc::Status::Loaded && bloc.clients()->rowCount() == kPageSize; },
            "the first load");
    // Read before the requests are copied and the model is made, so neither counts as load time.
    r.load = watch.read();
    const std::vector<FakePlatform::Request> loadRequests = fixture->fake.requests();
    QStringListModel bareModel;
    watch.restart();
    // The time covers sending, parsing and handing the names to the model, the bare counterpart of
    // what the controller does.
    bareModel.setStringList(replay(nam, fixture->fake, loadRequests));
    r.bareLoad = watch.read();
    // 10,000 staff, two more names and the 50 clients of page 1 make 10,052. A different count
    // only prints a note; the round goes on.
    if (bareModel.rowCount() != kEmployees + 2 + kPageSize)
        std::fprintf(stderr, "bare load read %d names\n", bareModel.rowCount());

    // 2. Search as you type.
    QStringList everyName;
    // Names are taken from the fakes' own data, staff first and then clients, because the
    // controller holds only the first page of clients at this point.
    for (const json& e : fixture->project().employees)
        everyName << QString::fromStdString(e["fio"].get<std::string>());
    for (const json& c : fixture->miniCrm.project(ContactBookBlocFixture::kProjectId)->clients)
        everyName << QString::fromStdString(c["fullName"].get<std::string>());
    QStringListModel names(everyName);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&names);
    // The rowCount() call after this makes the proxy build its row mapping now, so the first typed
    // text is not charged for it.
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    (void)proxy.rowCount();
    for (const QString& text : kTyped) {
        watch.restart();
        bloc.searchClients(text);
        // The match count is not known here, so the end of a search is told by the text in the
        // controller's state and not by the number of rows.
        waitFor([&] { return bloc.search() == text; }, "a search");
        r.search.push_back(watch.read());

        // Asks the repository for the same text again, as a separate request after the
        // controller's. The figure stands beside the controller's time and is not subtracted from
        // it.
        watch.restart();
        (void)test::await(fixture->contactBook->getContactBookData({text.toStdString(), 1, {}, {}, {}}),
                          std::chrono::seconds(60));
        r.repositorySearch.push_back(watch.read());

        watch.restart();
        proxy.setFilterFixedString(text);
        // The row count is read before the clock, so any filtering the proxy leaves until it is
        // asked also counts.
        r.searchRows.push_back(proxy.rowCount());
        r.proxySearch.push_back(watch.read());
    }
    // Counts state changes from here on, so that the wait below cannot end before the controller
    // has reacted to the cleared text. The 50 rows it also asks for are the starting point of the
    // paging step.
    int changes = 0;
    auto counter = QObject::connect(&bloc, &BlocBase::stateChanged, [&] { ++changes; });
    bloc.searchClients("");
    waitFor([&] { return changes > 0 && bloc.search().isEmpty() && bloc.clients()->rowCount() == kPageSize; },
            "the cleared search");
    // The lambda refers to a local that is gone before the fixture is destroyed, so it must not
    // stay connected to the controller.
    QObject::disconnect(counter);

    // 3. Pages 2 to 199, then page 200.
    watch.restart();
    // Stops before 200, so the last page is left for its own measurement. Each page is asked for
    // only when the rows of the one before have arrived.
    for (int page = 2; page < kClients / kPageSize; ++page) {
        Stopwatch one;
        bloc.loadNextPage();
        // The count must match exactly: after page 3 it is 150, after page 199 it is 9,950. A page
        // with a missing or doubled row runs into the timeout.
        waitFor([&] { return bloc.clients()->rowCount() == page * kPageSize; }, "a page");
        r.pageMs.push_back(one.read().wallMs);
    }
    r.pages2to199 = watch.read();
    // Leaves only the requests for page 200 in the record for the replay below.
    fixture->fake.clearRequests();
    watch.restart();
    bloc.loadNextPage();
    waitFor([&] { return bloc.clients()->rowCount() == kClients; }, "page 200");
    r.page200 = watch.read();
    const std::vector<FakePlatform::Request> pageRequests = fixture->fake.requests();
    // The bare model starts with the 9,950 names the controller had before page 200, so both sides
    // append to a list of the same length. It is filled before the clock restarts.
    QStringList shownClients;
    for (int i = 0; i < kClients - kPageSize; ++i)
        shownClients << bloc.clients()->valueAt(i, "name").toString();
    QStringListModel bareClients(shownClients);
    watch.restart();
    const QStringList page = replay(nam, fixture->fake, pageRequests);
    // insertRows() adds empty rows at the end and setData() then fills them from row 9,950 on. The
    // rows already there are left alone, as when a page is appended.
    bareClients.insertRows(bareClients.rowCount(), int(page.size()));
    for (int i = 0; i < page.size(); ++i)
        bareClients.setData(bareClients.index(kClients - kPageSize + i), page[i]);
    r.barePage200 = watch.read();

    // 4. Scrolling: the contact book of the main page, clients then staff.
    if (withViews) {
        // The view is bound to the controller the steps above have filled, so it opens with all
        // clients loaded. The root item is declared before its Screen and so outlives it: the
        // window is only its visual parent and does not own it.
        auto root = create(engine, QUrl("qrc:/bench/ContactBookBench.qml"),
                           "import QtQuick\nimport Telvoy.ContactBook\n"
                           "Item { id: root; required property var book; required property var bookCalls\n"
                           "ContactBookView { anchors.fill: parent; bloc: root.book; calls: root.bookCalls;"
                           " isMainPage: true } }",
                           {{"book", QVariant::fromValue(&bloc)}, {"bookCalls", QVariant::fromValue(&fixture->calls)}});
        Screen screen(root.get());
        r.viewFirstFrameMs = screen.show();
        // Lets a few more frames pass before the list is looked up and scrolled, so that start-up
        // work does not fall into the scroll figures.
        screen.settle(5);
        QQuickItem* clients = findItem(root.get(), "clientsList");
        if (!clients) {
            std::fprintf(stderr, "no clients list\n");
            std::exit(1);
        }
        r.clientsShown = clients->property("count").toInt();
        r.clientsScroll = screen.scroll(clients);
        // Switches to the staff tab; the frames that follow give its list time to appear before it
        // is looked up by name.
        findItem(root.get(), "contactBookTabs")->setProperty("currentIndex", 1);
        screen.settle(5);
        QQuickItem* staff = findItem(root.get(), "employeesList");
        r.staffShown = staff->property("count").toInt();
        r.staffScroll = screen.scroll(staff);
        // Average row height, so that the reference lists are as long as the real ones: a
        // contentHeight of 720,000 over 10,000 rows would give 72. Anything else the list counts
        // in its height is spread over the rows. The max() keeps an empty list from dividing by
        // zero.
        const double clientRow = clients->property("contentHeight").toDouble() / std::max(1, r.clientsShown);
        const double staffRow = staff->property("contentHeight").toDouble() / std::max(1, r.staffShown);

        // The plain lists: a plain model of the same rows (name and the
        // second line: the client's main contact, the colleague's
        // extension), drawn with plain texts at the same heights.
        for (int pass = 0; pass < 2; ++pass) {
            // The casts give both branches of the conditional one type.
            QAbstractItemModel* source = pass == 0 ? static_cast<QAbstractItemModel*>(bloc.clients())
                                                   : static_cast<QAbstractItemModel*>(bloc.employees());
            // Serves twice: as the role to copy and as the name of the delegate's required
            // property, which the view fills from the role of that name. In the first pass the
            // delegate gets "required property string mainContact" and shows it through "second".
            const QByteArray second = pass == 0 ? "mainContact" : "extension";
            // Declared before the item and its window, so the model is destroyed after the view
            // that reads it.
            std::unique_ptr<QStandardItemModel> rows = bench::plainCopy(*source, {"name", second});
            auto plain = create(engine, QUrl("qrc:/bench/ContactBookBench.qml"),
                                "import QtQuick\nimport Telvoy.Ui\n"
                                "Item { required property var rows; required property real rowHeight\n"
                                "ListView { objectName: 'list'; anchors.fill: parent; model: rows; clip: true\n"
                                "delegate: Item { id: row; required property string name; required property string " +
                                    second + "\n readonly property string second: " + second +
                                    "\n width: ListView.view.width; height: rowHeight\n"
                                    " Column { x: 64; width: parent.width - 120; anchors.verticalCenter: parent.verticalCenter\n"
                                    "  Text { width: parent.width; text: row.name; font.pixelSize: 16; elide: Text.ElideRight;"
                                    " color: Theme.textPrimary }\n"
                                    "  Text { width: parent.width; text: row.second; font.pixelSize: 14; elide: Text.ElideRight;"
                                    " color: Theme.textSecondary } } } } }",
                                {{"rows", QVariant::fromValue(rows.get())},
                                 {"rowHeight", pass == 0 ? clientRow : staffRow}});
            Screen plainScreen(plain.get());
            // The time to the first frame is dropped here; only the bare list's is reported.
            plainScreen.show();
            plainScreen.settle(5);
            (pass == 0 ? r.plainClientsScroll : r.plainStaffScroll) = plainScreen.scroll(findItem(plain.get(), "list"));
        }

        // The bare lists: rows of the same height over the same names.
        QStringList staffNames;
        // Takes as many names as the view's list had rows, so the lists scroll over equally many.
        for (int i = 0; i < r.staffShown; ++i)
            staffNames << bloc.employees()->valueAt(i, "name").toString();
        QStringList clientNames;
        for (int i = 0; i < r.clientsShown; ++i)
            clientNames << bloc.clients()->valueAt(i, "name").toString();
        for (int pass = 0; pass < 2; ++pass) {
            // Lives on the stack but outlasts the item and window below, which are destroyed
            // first. Its display role fills the delegate's "display" property.
            QStringListModel model(pass == 0 ? clientNames : staffNames);
            auto bare = create(engine, QUrl("qrc:/bench/ContactBookBench.qml"),
                               "import QtQuick\nItem { required property var rows; required property real rowHeight\n"
                               "ListView { objectName: 'list'; anchors.fill: parent; model: rows; clip: true\n"
                               "delegate: Text { required property string display; text: display;"
                               " width: ListView.view.width; height: rowHeight; padding: 8 } } }",
                               {{"rows", QVariant::fromValue(&model)}, {"rowHeight", pass == 0 ? clientRow : staffRow}});
            Screen bareScreen(bare.get());
            const double first = bareScreen.show();
            if (pass == 0)
                r.bareFirstFrameMs = first;
            bareScreen.settle(5);
            (pass == 0 ? r.bareClientsScroll : r.bareStaffScroll) = bareScreen.scroll(findItem(bare.get(), "list"));
        }
    }
    return r;
}

// ---- Report ----------------------------------------------------------------------

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The upper of the two middle values when the count is even: 1, 2, 3, 4 gives 3. This is the
    // element percentile(v, 0.5) picks too.
    return v[v.size() / 2];
}

// Takes one figure from each round with `f` and returns their median. A ratio is therefore formed
// within each round first, so a slow round weighs on both of its sides: ratios of 2, 4 and 3 give
// 3, whatever the times behind them.
template <class F>
double medianOf(const std::vector<Round>& rounds, F&& f)
{
    std::vector<double> v;
    for (const Round& r : rounds)
        v.push_back(f(r));
    return median(v);
}

// Prints each figure as the median over the rounds. `rounds` must not be empty, as its first entry
// decides whether the scroll tables are printed and gives their row counts.
void report(const std::vector<Round>& rounds)
{
    std::printf("%d employees, %d clients (%d pages of %d); medians of %zu rounds\n", kEmployees, kClients,
                kClients / kPageSize, kPageSize, rounds.size());
    std::printf("wall time (main-thread CPU in brackets)\n");
    std::printf("load: controller %.1f ms (%.1f) | bare replay %.1f ms (%.1f) | ratio %.2f\n",
                medianOf(rounds, [](auto& r) { return r.load.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.load.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.bareLoad.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.bareLoad.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.load.wallMs / r.bareLoad.wallMs; }));
    std::printf("search as you type (controller | of which the repository's round trip | proxy filter over %d names)\n",
                kEmployees + kClients);
    // The row count passes through double and back without loss, since the median is one of the
    // values and not an average.
    for (std::size_t i = 0; i < kTyped.size(); ++i)
        std::printf("  %-5s controller %7.1f ms (%.1f) | repository %7.1f ms | proxy %6.2f ms, %5d rows | ratio %6.0f\n",
                    qPrintable("\"" + kTyped[i] + "\""),
                    medianOf(rounds, [&](auto& r) { return r.search[i].wallMs; }),
                    medianOf(rounds, [&](auto& r) { return r.search[i].cpuMs; }),
                    medianOf(rounds, [&](auto& r) { return r.repositorySearch[i].wallMs; }),
                    medianOf(rounds, [&](auto& r) { return r.proxySearch[i].wallMs; }),
                    int(medianOf(rounds, [&](auto& r) { return double(r.searchRows[i]); })),
                    medianOf(rounds, [&](auto& r) { return r.search[i].wallMs / r.proxySearch[i].wallMs; }));
    // The per-page figure is a median of medians: over the 198 pages of a round, then over the
    // rounds. First beside last shows whether a page costs more as the list grows.
    std::printf("pages 2-199: %.0f ms (%.0f), per page median %.1f ms, first %.1f, last %.1f\n",
                medianOf(rounds, [](auto& r) { return r.pages2to199.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.pages2to199.cpuMs; }),
                medianOf(rounds, [](auto& r) { return median(r.pageMs); }),
                medianOf(rounds, [](auto& r) { return r.pageMs.front(); }),
                medianOf(rounds, [](auto& r) { return r.pageMs.back(); }));
    std::printf("page 200 appended: controller %.1f ms (%.1f) | bare replay %.1f ms (%.1f) | ratio %.1f\n",
                medianOf(rounds, [](auto& r) { return r.page200.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.page200.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.barePage200.wallMs; }),
                medianOf(rounds, [](auto& r) { return r.barePage200.cpuMs; }),
                medianOf(rounds, [](auto& r) { return r.page200.wallMs / r.barePage200.wallMs; }));
    // Both figures print as 0.0 when the views were not run.
    std::printf("first frame: contact book %.1f ms | bare %.1f ms\n",
                medianOf(rounds, [](auto& r) { return r.viewFirstFrameMs; }),
                medianOf(rounds, [](auto& r) { return r.bareFirstFrameMs; }));
    // Prints the table for one list; the three function arguments pick its Frames for each side
    // out of a round. The "frames" column counts the gaps between swapped frames, one fewer than
    // the frames themselves.
    auto scroll = [&](const char* name, int shown, auto ours, auto plain, auto bare) {
        std::printf("scroll %s (%d rows): frames | p50 | p95 | p99 | max | end to end\n", name, shown);
        for (int side = 0; side < 3; ++side) {
            // The reference return type matters: returned by value, the two pick(r) calls in the
            // maximum below would give begin() and end() of different vectors.
            auto pick = [&](const Round& r) -> const Frames& {
                return side == 0 ? ours(r) : side == 1 ? plain(r) : bare(r);
            };
            std::printf("  %-13s %5.0f | %6.2f ms | %6.2f ms | %6.2f ms | %7.2f ms | %7.0f ms\n",
                        side == 0 ? "contact book" : side == 1 ? "plain" : "bare",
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
        std::printf("  contact book / plain: p50 %.2f, p99 %.2f, end to end %.2f | / bare: p50 %.2f, end to end %.2f\n",
                    medianOf(rounds, [&](auto& r) { return median(ours(r).frames) / median(plain(r).frames); }),
                    medianOf(rounds, [&](auto& r) {
                        return percentile(ours(r).frames, 0.99) / percentile(plain(r).frames, 0.99);
                    }),
                    medianOf(rounds, [&](auto& r) { return ours(r).endToEndMs / plain(r).endToEndMs; }),
                    medianOf(rounds, [&](auto& r) { return median(ours(r).frames) / median(bare(r).frames); }),
                    medianOf(rounds, [&](auto& r) { return ours(r).endToEndMs / bare(r).endToEndMs; }));
    };
    // Data-only runs end here. The first round speaks for the others, since the whole run shares
    // one setting.
    if (rounds.front().clientsShown == 0)
        return;
    scroll("clients", rounds.front().clientsShown, [](const Round& r) -> const Frames& { return r.clientsScroll; },
           [](const Round& r) -> const Frames& { return r.plainClientsScroll; },
           [](const Round& r) -> const Frames& { return r.bareClientsScroll; });
    scroll("staff", rounds.front().staffShown, [](const Round& r) -> const Frames& { return r.staffScroll; },
           [](const Round& r) -> const Frames& { return r.plainStaffScroll; },
           [](const Round& r) -> const Frames& { return r.bareStaffScroll; });
}

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    // Must exist before the engine and any window, and be destroyed after them; the order of
    // declaration sees to both.
    QGuiApplication app(argc, argv);
    // Has to come before any QML that imports Qt Quick Controls is loaded, as the style cannot be
    // changed afterwards.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // A word or a zero reads as 0 and is raised to 1, so `all` is never empty when it reaches
    // report().
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // "data" counts only as the second argument, so the number of rounds has to be given with it.
    const bool withViews = !(argc > 2 && std::string(argv[2]) == "data");
    // As in a run without debugging: the logger is silent.
    tvy::Task<void> logs = tvy::AppLogs::instance().ensureInitialized();
    // The task needs the event loop to get on, and app.exec() is never called, so the loop is
    // turned by hand until it is done.
    while (!logs.isDone())
        QCoreApplication::processEvents();
    logs.result();
    // One engine serves all the rounds, so QML types loaded in the first round need not be loaded
    // again in later ones.
    QQmlEngine engine;
    tvy::ui::installUi(engine);
    std::vector<tvy::Round> all;
    for (int i = 0; i < rounds; ++i) {
        all.push_back(tvy::runRound(engine, withViews));
        // Progress goes to stderr, which leaves stdout to the report alone.
        std::fprintf(stderr, "round %d done\n", i + 1);
    }
    tvy::report(all);
    return 0;
}
