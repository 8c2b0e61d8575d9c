// The whole-program fixture: the real telvoy binary in a window on a private
// X server against the local stack. The program keeps running from one case to
// the next, as a user's session goes on; the cases of every file of the suite
// share it and run in the order the files are linked.
#pragma once

#include "support/program/program_harness.h"

#include "data_providers/store/local_storage_factory.h"
#include "data_providers/store/settings_data_provider.h"
#include "support/event_loop.h"
#include "support/update_signing/test_signing.h"

#include <QDBusConnection>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace tvy::test::program {

// The counts the program puts on its taskbar button (the launcher entry's
// "count" on the session bus).
class LauncherBadge : public QObject {
    Q_OBJECT
public:
    explicit LauncherBadge(QDBusConnection bus) : bus_(std::move(bus))
    {
        bus_.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                     QStringLiteral("Update"), this, SLOT(update(QString, QVariantMap)));
    }
    std::vector<qint64> counts;
public Q_SLOTS:
    void update(const QString&, const QVariantMap& properties)
    {
        counts.push_back(properties.value(QStringLiteral("count-visible")).toBool()
                             ? properties.value(QStringLiteral("count")).toLongLong()
                             : 0);
    }

private:
    QDBusConnection bus_;
};

inline constexpr int kProgramTone = 440; // the program's microphone
// The build the platform offers: a signed script that leaves a mark beside
// itself when it runs.
inline const char* kOfferedVersion = "9.9.1";
inline const QByteArray kOfferedBuild = "#!/bin/sh\ntouch \"$0.started\"\n";
inline constexpr int kPageTone = 660;    // the JsSIP page's
inline const char* kGoogleCode = "4/0Ab-local-google-code";
// The demo scenario's project, and two numbers that are SIP names of the
// stack's Kamailio: Pavlo Demchenko's work phone in the demo mini-CRM, and
// one that no demo client holds.
inline constexpr qint64 kDemoProject = 1001;
inline const QString kPavloPhone = QStringLiteral("380671234567");
inline const QString kUnknownPhone = QStringLiteral("380939990011");
// The name of the second TURN region the platform offers.
inline const char* kMarkupRegion = R"(<img src="x.png"><b>x</b>)";

// What every test of the suite shares: the program keeps running from one
// test to the next, as a user's session goes on.
struct Session {
    std::string failure;
    QTemporaryDir dir;
    std::unique_ptr<LocalStack> stack;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Program> telvoy;
    std::unique_ptr<ToneSource> microphone;
    // The log tag of the main window's controller closed at a logout and
    // the log line after its close.
    std::string closedCore;
    std::size_t closedAt = 0;
};
inline Session* session = nullptr;

// The demo scenario of the local stack, with a Google identity for the demo
// agent.
inline QString writeScenario(const QString& folder)
{
    QFile demo(QStringLiteral(TELVOY_SOURCE_DIR "/scripts/local-stack/demo_scenario.json"));
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    auto scenario = nlohmann::ordered_json::parse(demo.readAll().toStdString());
    for (auto& rpc : scenario["rpc"]) {
        if (rpc.value("method", "") == "checkVersion")
            rpc["result"] = {{"severity", "minor"}, {"version", kOfferedVersion}};
        // A region whose name holds markup, which the settings show as
        // written.
        if (rpc.value("method", "") == "getTurnRegions")
            rpc["result"].push_back({{"id", 2}, {"name", kMarkupRegion}});
    }
    auto& agent = scenario["signIn"]["agents"][0];
    agent["google"] = {{"codes", nlohmann::ordered_json::array({kGoogleCode})},
                       {"userSocialNetworkId", "google-uid-7001"}};
    // The agent's accounts are at the admin debug level, as the program's
    // "debug.env" is: the log stays on and the settings offer the debug
    // screen over every restart (which reads the level of the account).
    for (auto& account : agent["accounts"])
        account["debugLevel"] = 1;
    const QString path = folder + "/scenario.json";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(QByteArray::fromStdString(scenario.dump(2)));
    return path;
}

// Turns the mouse wheel over the item `over`, a notch at a time, until the
// item `objectName` shows inside it: `notches` up first (or down), then as
// many the other way. A list may hold more rows than the window shows (and
// makes some beyond its edges ahead of time), and rows an earlier case added
// move the others.
inline bool wheelIntoView(Program& telvoy, Desktop& desktop, const QString& objectName, const QString& over,
                          bool upFirst, int notches = 12)
{
    const auto inside = [&] {
        const auto item = telvoy.locate(objectName);
        const auto area = telvoy.locate(over);
        return item && (!area || area->contains(item->center()));
    };
    for (int i = 0; i < 2 * notches; ++i) {
        if (spinUntil(inside, 1s))
            return true;
        const auto area = telvoy.locate(over);
        if (!area)
            continue;
        const bool up = (i < notches) == upFirst;
        desktop.xdotool({"mousemove", QString::number(area->center().x()), QString::number(area->center().y()),
                         "click", up ? "4" : "5"});
    }
    return inside();
}

// `page` calls the agent; true once the call rings: the desktop shows a new
// notification of it.
inline bool ringsIn(Desktop& desktop, JsSipPage& page)
{
    const auto& notifications = desktop.notifications();
    const std::size_t before = notifications.shown().size();
    page.send("call 1001");
    return spinUntil([&] {
        const auto& shown = notifications.shown();
        return std::any_of(shown.begin() + std::ptrdiff_t(std::min(before, shown.size())), shown.end(),
                           [](const auto& n) { return n.summary.startsWith("Incoming call from"); });
    }, 20s);
}

// A POSIX time zone whose local time is now between 13:00 and 14:00.
inline QByteArray middayZone()
{
    const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
    const int ahead = 13 - utcHour; // hours east of UTC, -10 .. 13
    // POSIX counts the other way: "TVY-3" is three hours ahead of UTC.
    return QByteArray("TVY") + (ahead > 0 ? "-" : "+") + QByteArray::number(std::abs(ahead));
}

class WholeProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new Session;
        Session& s = *session;
        s.failure = missingTools();
        if (!s.failure.empty())
            return;
        if (qEnvironmentVariable("TELVOY_TEST_PULSE") != "1") {
            s.failure = "no private PulseAudio (run through run_program_tests.sh)";
            return;
        }
        // The demo data lies minutes and hours before now, and the cases read
        // its days ("Today", "Yesterday"): the program and the local stack run
        // where it is early afternoon, whenever the suite runs.
        qputenv("TZ", middayZone());
        // The program hears sink b (where the test plays its microphone) and
        // plays on sink a (which the test listens to).
        QProcess::execute("pactl", {"set-default-source", "telvoy_sink_b.monitor"});
        QProcess::execute("pactl", {"set-default-sink", "telvoy_sink_a"});
        s.stack = std::make_unique<LocalStack>(writeScenario(s.dir.path()));
        if (!(s.failure = s.stack->failure()).empty())
            return;
        // The download site serves the offered build and its signature.
        const QString updates = s.stack->stateDir() + "/stack/updates/Telvoy-" + kOfferedVersion + "-x86_64.AppImage";
        for (const auto& [path, bytes] : {std::pair{updates, kOfferedBuild},
                                          std::pair{updates + ".sig", test::signWithTestKey(TELVOY_SOURCE_DIR, kOfferedBuild)}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
                s.failure = "cannot write " + path.toStdString();
                return;
            }
        }
        s.desktop = std::make_unique<Desktop>();
        if (!(s.failure = s.desktop->failure()).empty())
            return;
        s.microphone = std::make_unique<ToneSource>("telvoy_sink_b", kProgramTone);
        s.telvoy = std::make_unique<Program>(*s.desktop, *s.stack);
        if (!s.telvoy->start())
            s.failure = "telvoy did not start";
    }
    static void TearDownTestSuite()
    {
        if (session && session->telvoy)
            session->telvoy->stop();
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        if (session->failure.empty()) {
            // A case before may have ended the program (an installed update
            // exits it): each case starts on a running program.
            if (!telvoy().isRunning())
                ASSERT_NO_FATAL_FAILURE(restart());
            return;
        }
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << session->failure;
        GTEST_SKIP() << session->failure;
    }
    void TearDown() override
    {
        if (!HasFailure() || !session->telvoy)
            return;
        const QString shot = QString(TELVOY_BINARY_DIR "/program-%1.png")
                                 .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (desktop().screenshot(shot))
            std::fprintf(stderr, "--- screen: %s\n", qPrintable(shot));
        // The whole log beside the picture; its tail here.
        QFile whole(QString(shot).replace(".png", ".log"));
        if (whole.open(QIODevice::WriteOnly))
            for (const auto& line : telvoy().log())
                whole.write(QByteArray::fromStdString(line) + '\n');
        if (telvoy().log().empty() && telvoy().isRunning())
            std::fprintf(stderr, "--- telvoy printed nothing; its stacks and the X server's:\n%s\n%s\n",
                         qPrintable(telvoy().stacks()), qPrintable(desktop().serverStacks()));
        if (telvoy().log().size()) {
            std::fprintf(stderr, "--- telvoy log (tail; all of it in %s)\n", qPrintable(whole.fileName()));
            const auto& log = telvoy().log();
            for (std::size_t i = log.size() > 60 ? log.size() - 60 : 0; i < log.size(); ++i)
                std::fprintf(stderr, "%s\n", log[i].c_str());
        }
    }

    Program& telvoy() { return *session->telvoy; }
    Desktop& desktop() { return *session->desktop; }
    LocalStack& stack() { return *session->stack; }

    // The bodies of the calls of the JSON-RPC method `method` the fake
    // platform answered, in order.
    std::vector<QJsonObject> rpcCalls(const QString& method)
    {
        std::vector<QJsonObject> out;
        for (const QString& request : stack().requests()) {
            const QJsonObject body = QJsonDocument::fromJson(request.section(' ', 2).toUtf8()).object();
            if (body.value("method") == method)
                out.push_back(body);
        }
        return out;
    }
    // How many requests the fake platform answered that match `pattern` (see
    // LocalStack::requests for their form).
    int requestsMatching(const QString& pattern)
    {
        const QRegularExpression re(pattern);
        const QStringList requests = stack().requests();
        return int(std::count_if(requests.begin(), requests.end(), [&](const QString& r) { return re.match(r).hasMatch(); }));
    }
    // Whether the platform's event channel to the program is open: a frame
    // pushed on it reaches a socket.
    bool eventChannelOpen() { return stack().pushEvent("wssMessageNotify", R"({"eventid":"ping"})") > 0; }
    // Whether the open chat shows `text` in one message, and still in one a
    // few seconds later: time enough for an echo the platform sent as it took
    // the message to come and (wrongly) show it twice.
    bool showsOnceInTheChat(const QString& text)
    {
        const auto shown = [&] { return telvoy().textsOf("messageText").count(text); };
        return spinUntil([&] { return shown() == 1; }, 10s) && !spinUntil([&] { return shown() != 1; }, 3s);
    }
    // No call of the agent shows: no call screen, no bar of a call ringing
    // or in conversation on the main page (the call table is empty).
    bool noCallShows(std::chrono::milliseconds timeout = 20s)
    {
        return spinUntil([&] {
            return !telvoy().locate("callView") && !telvoy().locate("activeCallBar") &&
                   !telvoy().locate("callingCallBar");
        }, timeout);
    }
    // How many requests (INVITEs) the stack's Kamailio refused so far
    // because no one is registered under a name of these digits (with or
    // without a "+"): its log names whom; -1 without a log.
    int kamailioRefusalsOf(const QString& digits)
    {
        QFile log(stack().stateDir() + "/stack/kamailio/kamailio.log");
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression refused("404 no contact for INVITE to \\+?" + QRegularExpression::escape(digits) + "\\b");
        int n = 0;
        for (auto it = refused.globalMatch(QString::fromUtf8(log.readAll())); it.hasNext(); it.next())
            ++n;
        return n;
    }
    // How many calls of `method` hold every one of `parts` somewhere in
    // their text.
    int rpcCallsWith(const QString& method, const QStringList& parts)
    {
        int n = 0;
        for (const QJsonObject& body : rpcCalls(method)) {
            const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
            n += std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return text.contains(p); });
        }
        return n;
    }
    // The keyboard goes to the program's window.
    void focusWindow()
    {
        const auto window = desktop().windowNamed("Telvoy");
        ASSERT_TRUE(window) << "no window titled Telvoy";
        ASSERT_TRUE(desktop().focus(*window));
    }
    // The window manager's close request on the main page: the program
    // asks first. Where the question does not come, what the program made
    // of the request tells where it stopped: the window never got it, the
    // guard let it through, or the question was not opened.
    void requestCloseAndSeeTheQuestion()
    {
        ASSERT_TRUE(telvoy().waitReady("corePage")) << "no main page";
        const auto window = desktop().windowNamed("Telvoy");
        ASSERT_TRUE(window);
        const std::size_t from = telvoy().log().size();
        ASSERT_TRUE(desktop().requestClose(*window));
        // A busy machine may answer late; a late answer is no lost one.
        if (telvoy().waitReady("closeAppYes", 20s))
            return;
        QString all;
        desktop().xdotool({"search", "--name", "^Telvoy$"}, &all, 3s);
        std::string seen;
        const auto& log = telvoy().log();
        for (std::size_t i = from; i < log.size(); ++i)
            for (const char* step : {"close request", "onWindowClose", "_closeAppHandler", "setPreventClose"})
                if (log[i].find(step) != std::string::npos) {
                    seen += "\n  " + log[i];
                    break;
                }
        FAIL() << "the close request to window " << window->toStdString()
               << " went unanswered; windows named Telvoy: " << QString(all).replace('\n', ' ').toStdString()
               << "; what the program logged of it:" << (seen.empty() ? std::string(" nothing") : seen);
    }
    // A new start of the program, up to its main page.
    void restart()
    {
        ASSERT_TRUE(telvoy().stop());
        ASSERT_NO_FATAL_FAILURE(startToMainPage());
    }
    // Starts the stopped program up to its main page. On a loaded machine the
    // display has been seen to keep a new client waiting for a minute: a
    // start that printed nothing at all by then is ended and made once more.
    void startToMainPage()
    {
        startUntilReady("corePage");
        if (!HasFatalFailure())
            awaitTheOfferedBuildsBanner();
    }
    // The local stack offers a newer build, and the main window's check finds
    // it some moments after the main page is shown: the banner then comes in
    // above the lists and pushes every row and tab down by its height, under
    // a pointer already on its way. A case begins once it is in.
    void awaitTheOfferedBuildsBanner()
    {
        if (!waitForItemShown("versionBanner", 20s))
            std::fprintf(stderr, "--- no new-version banner 20 s after the main page\n");
    }
    // The same, up to the item of that name (the login screen's field after
    // a logout).
    void startUntilReady(const char* item)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(telvoy().start());
            if (telvoy().waitReady(item, 30s))
                return;
            // A start under way, on a slow machine: more time.
            if (!telvoy().log().empty()) {
                if (telvoy().waitReady(item, 60s))
                    return;
                break;
            }
            std::fprintf(stderr, "--- the program printed nothing in 30 s: its stacks and the X server's, then started "
                                 "again\n%s\n%s\n",
                         qPrintable(telvoy().stacks()), qPrintable(desktop().serverStacks()));
            telvoy().stop();
        }
        // A start that ends at once without a line has handed its activation
        // over to an instance it still found running.
        FAIL() << (telvoy().isRunning() ? std::string("the new start shows no ") + item
                                        : "the new start ended at once, exit code " +
                                              std::to_string(telvoy().exitCode()) + ", " +
                                              std::to_string(telvoy().log().size()) + " log lines");
    }
    // A new start with the stored settings changed first: a case puts in
    // place the settings it needs, whatever an earlier case left.
    void restartWith(const std::function<void(Settings&)>& change)
    {
        ASSERT_TRUE(telvoy().stop());
        ASSERT_NO_FATAL_FAILURE(editStoredSettings(change));
        ASSERT_NO_FATAL_FAILURE(startToMainPage());
    }
    // Chooses `category` in the open call card's menu, closes the menu and
    // saves the card's categories: the platform is asked to set them.
    void saveCategoryOnTheCard(const QString& category)
    {
        const QString item = "categoryItem_" + category;
        if (!telvoy().locate(item))
            ASSERT_TRUE(clickItem("categoryField"));
        ASSERT_TRUE(clickItem(item));
        ASSERT_TRUE(waitForItemShown("categoryChip_" + category)) // the open menu shows every chip
            << category.toStdString() << " was not chosen from the menu";
        ASSERT_TRUE(clickItem("categoryField")); // closes the menu
        ASSERT_TRUE(waitForItemGone(item)) << "the menu did not close";
        const qsizetype saves = stack().rpcMethods().count("setCategoryToCallForTVY");
        ASSERT_TRUE(clickItem("saveCategoriesButton"));
        ASSERT_TRUE(spinUntil([&] { return stack().rpcMethods().count("setCategoryToCallForTVY") > saves; }, 20s))
            << "Save categories did not save";
    }
    // The pad's field, which takes the keyboard on the Dialer tab, then the
    // first digit, "1", typed there.
    void focusThePad()
    {
        focusWindow();
        ASSERT_TRUE(telvoy().waitReady("dialerField")) << "no pad on the screen";
        if (!telvoy().hasFocus("dialerField").value_or(false))
            ASSERT_TRUE(clickItem("dialerField"));
        ASSERT_TRUE(telvoy().waitForFocus("dialerField")) << "the keyboard does not reach the pad";
        ASSERT_NO_FATAL_FAILURE(typeInto("dialerField", "1"));
    }
    // Types `text` at the end of the field `field`, which has the keyboard,
    // as a person does; the field then reads what it read and `text`.
    void typeInto(const QString& field, const QString& text)
    {
        ASSERT_TRUE(telvoy().waitForFocus(field)) << field.toStdString() << " does not have the keyboard";
        const QString before = telvoy().textOf(field).value_or("");
        ASSERT_TRUE(desktop().type(text));
        ASSERT_TRUE(spinUntil([&] { return telvoy().textOf(field) == before + text; }, 10s))
            << field.toStdString() << " reads " << telvoy().textOf(field).value_or("").toStdString();
    }
    // Whether the window that shows `item` comes to be painted in the canvas
    // of the theme `mode` ("dark" or "light").
    bool themed(const std::string& mode, const QString& item)
    {
        return spinUntil([&] {
            const auto canvas = telvoy().windowColorOf(item);
            return canvas && (canvas->lightnessF() < 0.5) == (mode == "dark");
        }, 10s);
    }
    // On the open "Application settings": the card of the theme `mode`
    // ("dark" or "light") chosen, off the system's theme first (where the
    // cards take no click), and the window painted in that theme.
    void chooseThemeCard(const std::string& mode)
    {
        const QString card = QString::fromStdString(mode) + "ThemeCard";
        ASSERT_TRUE(waitForItemShown(card));
        if (!telvoy().isEnabled(card).value_or(false))
            ASSERT_TRUE(clickItem("systemThemeBox"));
        ASSERT_TRUE(clickItem(card));
        ASSERT_TRUE(themed(mode, card)) << "the " << mode << " theme was not chosen: the window is painted "
                                        << telvoy().windowColorOf(card).value_or(QColor()).name().toStdString();
    }
    // The contrast of the text of that item (or of the label inside it)
    // against the pixels behind it on the screen: its colour, with its
    // alpha and the opacity it shows with, laid over the colour most of its
    // box shows, against that colour (WCAG's ratio, 1 to 21). Nothing while
    // it does not show or the screen cannot be read.
    std::optional<double> contrastOf(const QString& objectName)
    {
        const std::optional<ShownText> shown = telvoy().reading(objectName);
        if (!shown || shown->rect.isEmpty() || shown->text.trimmed().isEmpty())
            return std::nullopt;
        const QImage pixels = desktop().grab(shown->rect);
        if (pixels.isNull())
            return std::nullopt;
        const QColor behind = dominantColor(pixels);
        return contrastRatio(blend(shown->color, shown->color.alphaF() * shown->opacity, behind), behind);
    }
    // Whether the text of that item comes to read with a contrast of at
    // least `ratio` (4.5:1, the least for body text; 3:1 for large text)
    // against what lies behind it, once a theme's colours have settled;
    // `seen` gets the last contrast measured (0 when none).
    bool readsClearly(const QString& objectName, double* seen = nullptr, double ratio = 4.5)
    {
        double last = 0;
        const bool clear = spinUntil([&] {
            last = contrastOf(objectName).value_or(0);
            return last >= ratio;
        }, 5s);
        if (seen)
            *seen = last;
        return clear;
    }
    // The share of the box of that item drawn in something other than its
    // background (an icon's ink); nothing while it does not show.
    std::optional<double> inkOf(const QString& objectName)
    {
        const std::optional<QRect> at = telvoy().locate(objectName);
        if (!at || at->isEmpty())
            return std::nullopt;
        const QImage pixels = desktop().grab(*at);
        return pixels.isNull() ? std::nullopt : std::optional<double>(inkShare(pixels));
    }
    // Opens the drop-down `box` (a DropDown, whose rows are named
    // "<box>Row_<index>") and gives the names of the rows its list shows.
    QStringList openDropDown(const QString& box)
    {
        const QString first = box + "Row_0";
        if (!clickItem(box) || !telvoy().waitReady(first))
            return {};
        QStringList rows;
        for (int i = 0; telvoy().locate(box + "Row_" + QString::number(i)); ++i)
            rows << box + "Row_" + QString::number(i);
        return rows;
    }
    // Escape closes the open list of the drop-down `box`.
    void closeDropDown(const QString& box)
    {
        ASSERT_TRUE(desktop().keys({"Escape"}));
        ASSERT_TRUE(waitForItemGone(box + "Row_0")) << "Escape did not close the list of " << box.toStdString();
    }
    // Where the item of that objectName lies once it shows.
    std::optional<QRect> waitForItem(const QString& objectName, std::chrono::milliseconds timeout = 10s)
    {
        std::optional<QRect> at;
        spinUntil([&] { return (at = telvoy().locate(objectName)).has_value(); }, timeout);
        return at;
    }
    bool waitForItemShown(const QString& objectName, std::chrono::milliseconds timeout = 10s)
    {
        return waitForItem(objectName, timeout).has_value();
    }
    bool waitForItemGone(const QString& objectName, std::chrono::milliseconds timeout = 10s)
    {
        return spinUntil([&] { return !telvoy().locate(objectName).has_value(); }, timeout);
    }
    // A click in the middle of the item of that objectName, once it shows.
    bool clickItem(const QString& objectName, std::chrono::milliseconds timeout = 10s)
    {
        return telvoy().click(objectName, timeout);
    }
    // Types `text` over what the field holds.
    void retype(const QString& field, const QString& text)
    {
        ASSERT_TRUE(clickItem(field));
        ASSERT_TRUE(telvoy().waitForFocus(field)) << field.toStdString() << " does not take the keyboard";
        ASSERT_TRUE(desktop().keys({"ctrl+a", "BackSpace"}));
        ASSERT_TRUE(spinUntil([&] { return telvoy().textOf(field) == QString(); }, 10s));
        ASSERT_NO_FATAL_FAILURE(typeInto(field, text));
    }
    // Opens the menu behind `button` and chooses its `entry`.
    void chooseFromMenu(const QString& button, const QString& entry)
    {
        ASSERT_TRUE(clickItem(button));
        ASSERT_TRUE(clickItem(entry)) << "the menu shows no " << entry.toStdString();
    }
    // The main page's drawer, opened from the avatar at the start of the
    // app bar; it loads the reasons for absence each time, and shows the
    // status entries once it has them.
    void openDrawer()
    {
        ASSERT_TRUE(clickItem("userAvatar"));
        ASSERT_TRUE(telvoy().waitReady("logoutEntry")) << "the avatar did not open the drawer";
    }
    // The drawer's Logout, by pointer, up to the login page with the main
    // window's scope closed.
    void logOut()
    {
        ASSERT_NO_FATAL_FAILURE(openDrawer());
        ASSERT_TRUE(clickItem("logoutEntry"));
        ASSERT_TRUE(telvoy().waitReady("usernameField", 20s)) << "the drawer's Logout did not reach the login page";
        // A wait, not a check: nothing on the screen or on the wire tells when
        // the main window's controllers are gone (the login page shows
        // before they are), and the steps after a logout need them gone.
        // Their last word does.
        ASSERT_TRUE(telvoy().waitForLog({"core scope closed"}));
    }
    // Escape on the page `from` (a shortcut of the window), once the page
    // is in place, which leaves it.
    void escapeFrom(const QString& from)
    {
        ASSERT_TRUE(telvoy().waitReady(from)) << from.toStdString() << " is not in place";
        ASSERT_TRUE(desktop().keys({"Escape"}));
        ASSERT_TRUE(waitForItemGone(from)) << "Escape did not leave " << from.toStdString();
    }
    // The text from `marker` on in the program's last log line (from line
    // `from` on) that holds it and `also`; empty while there is none.
    std::string lastLogged(const std::string& marker, std::size_t from = 0, const std::string& also = {})
    {
        const auto& log = telvoy().log();
        for (std::size_t i = log.size(); i > from; --i)
            if (const auto at = log[i - 1].find(marker);
                at != std::string::npos && log[i - 1].find(also) != std::string::npos)
                return log[i - 1].substr(at);
        return {};
    }
    // The number right after `marker` in that line; -1 while there is none.
    int lastLoggedNumber(const std::string& marker, std::size_t from = 0, const std::string& also = {})
    {
        const std::string text = lastLogged(marker, from, also);
        return text.empty() ? -1 : std::atoi(text.c_str() + marker.size());
    }
    // The clients the contact book shows, from the controller's last word on
    // them in the log from line `from` on (-1 before any).
    int clientsShown(std::size_t from = 0) { return lastLoggedNumber("rows shown: clients ", from); }
    // `text` typed into the search field of whichever contact book shows;
    // `from`: the log line from which its answer counts (a list shown
    // before may look the same).
    void searchClients(const QString& text, std::size_t& from)
    {
        from = telvoy().log().size();
        if (!telvoy().locate("clientsSearch") && telvoy().locate("tab_clients"))
            ASSERT_TRUE(clickItem("tab_clients"));
        ASSERT_NO_FATAL_FAILURE(retype("clientsSearch", text));
    }
    // The search holding `text` (one word) once the platform answered with
    // one client. The book tells its counts only when they change: after the
    // platform's answer, the last count told is the one shown.
    void findOneClient(const QString& text)
    {
        std::size_t from = 0;
        ASSERT_NO_FATAL_FAILURE(searchClients(text, from));
        const std::string answer = "search=" + text.toStdString() + " time:";
        ASSERT_TRUE(spinUntil([&] {
            const auto& log = telvoy().log();
            const bool answered = std::any_of(log.begin() + std::ptrdiff_t(std::min(from, log.size())), log.end(),
                                              [&](const std::string& line) {
                                                  return line.find("ApiClient:get <<") != std::string::npos &&
                                                         line.find(answer) != std::string::npos;
                                              });
            return answered && clientsShown() == 1;
        }, 20s)) << "the platform did not find " << text.toStdString();
    }
    // The one demo client `search` finds, its page opened from the Contact
    // book tab of the main page.
    void openClientPage(const QString& search)
    {
        ASSERT_TRUE(clickItem("tabContacts"));
        ASSERT_NO_FATAL_FAILURE(findOneClient(search));
        ASSERT_TRUE(clickItem("clientAvatar"));
        ASSERT_TRUE(waitForItemShown("ContactPageClientView")) << "the client page did not open";
    }
    // Whether the open client page comes to list a phone of these digits,
    // however it is written; the digits its rows read in `shown`.
    bool clientPageLists(const QString& digits, QStringList& shown)
    {
        return spinUntil([&] {
            shown.clear();
            for (int i = 0; i < 8; ++i)
                if (const auto value = telvoy().textOf(QString("clientDirection_%1").arg(i)))
                    shown << QString(*value).remove(QRegularExpression("[^0-9]"));
            return shown.contains(digits);
        }, 10s);
    }
    // The settings menu, from the drawer's "Settings".
    void openSettingsMenu()
    {
        ASSERT_NO_FATAL_FAILURE(openDrawer());
        ASSERT_TRUE(clickItem("settingsEntry"));
        ASSERT_TRUE(telvoy().waitReady("settingsMenu")) << "the settings menu did not open";
    }
    // Changes the settings in the store of the stopped program.
    void editStoredSettings(const std::function<void(Settings&)>& change)
    {
        LocalStorageOptions where;
        where.folder = telvoy().dataFolder().toStdString();
        auto store = createLocalStorage(true, where);
        test::await(store->init());
        SettingsDataProvider settings(*store);
        auto s = settings.getSettings();
        ASSERT_TRUE(s) << "no settings stored";
        change(*s);
        test::await(settings.setSettings(*s));
    }
    // The login page's form filled by keyboard as the demo agent, then the
    // first SIP name.
    void signInByKeyboard()
    {
        ASSERT_TRUE(telvoy().waitReady("usernameField", 30s)) << "no login screen";
        focusWindow();
        // Tab into the first field.
        if (!telvoy().hasFocus("usernameField").value_or(false))
            ASSERT_TRUE(desktop().keys({"Tab"}));
        ASSERT_TRUE(telvoy().waitForFocus("usernameField")) << "the keyboard does not reach the login form";
        ASSERT_NO_FATAL_FAILURE(typeInto("usernameField", "demo.agent"));
        ASSERT_TRUE(desktop().keys({"Return"})); // on to the password
        ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", "Demo-agent-2024"));
        ASSERT_TRUE(desktop().keys({"Return"}));
        chooseFirstSipName();
    }
    // The accounts came back: the account page opens with the first SIP
    // name (1001) under the keyboard; Enter chooses it and the program
    // registers it.
    void chooseFirstSipName()
    {
        ASSERT_TRUE(telvoy().waitReady("sip_1001", 30s)) << "no accounts";
        ASSERT_TRUE(telvoy().waitForFocus("sip_1001")) << "the first SIP name does not have the keyboard";
        ASSERT_TRUE(desktop().keys({"Return"}));
        ASSERT_TRUE(spinUntil([&] { return stack().registration("1001").contains("1001"); }, 30s))
            << "Kamailio shows no registration of 1001";
        ASSERT_TRUE(telvoy().waitReady("corePage", 30s)) << "no main page after the sign-in";
        awaitTheOfferedBuildsBanner();
    }
};

} // namespace tvy::test::program
