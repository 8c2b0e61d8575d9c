// The settings sections' controllers over the real settings repository:
// each change reads the document afresh and stores one field (a change
// made elsewhere survives), the application section's window effects and
// language order, the fixed-choice sections, the hotkey capture rules and
// keys, the media cache lines and the debug log actions.
#include "settings_world.h"

#include "base/error_reporter.h"
#include "support/captured_log.h"
#include "bloc/settings/licences.h"
#include "bloc/settings/mic_level_test.h"
#include "platform/async/completer.h"
#include "services/hotkeys/hotkey_utils.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

// Base for the tests that need a store. It owns the blocs a test opens, so a test works with plain
// references and does not close them itself. The blocs are declared after the world, so they are
// destroyed before the settings they use.
struct SectionsTest : ::testing::Test {
    template <class B, class... A> B& open(A&&... args)
    {
        // The vector holds owning pointers, so when it grows the blocs stay where they are, and a
        // reference returned earlier remains valid until the fixture is destroyed.
        auto bloc = makeBloc<B>(std::forward<A>(args)...);
        B* raw = bloc.get();
        blocs.push_back(std::move(bloc));
        return *raw;
    }
    ~SectionsTest() override
    {
        // Awaits each close() while the world still exists; members are destroyed only after this
        // body has run.
        for (auto& b : blocs)
            test::await(b->close());
    }
    // Returns the outcome instead of asserting, so the caller can wrap it in ASSERT_TRUE and stop
    // the test when the condition is not met.
    bool until(const std::function<bool()>& done) { return test::spinUntil(done); }
    // Reads the repository, not a bloc's state, so a check through it proves that a change was
    // really stored.
    Settings doc() { return w.settings.getSettings(); }

    SettingsWorld w;
    std::vector<std::unique_ptr<BlocBase>> blocs;
};

TEST(LicenceTitle, FirstLetterUpperOtherFirstCharactersKept)
{
    // Names go through UTF-8 because one case starts with a letter outside ASCII. A digit or "@"
    // in front has no upper case, so the letters behind it stay as they are, and an empty name
    // gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"qt", "Qt"}, {"Opus", "Opus"}, {"9p-lib", "9p-lib"}, {"@scope/pkg", "@scope/pkg"}, {"", ""}, {"élan", "Élan"}};
    for (const auto& [name, title] : cases)
        EXPECT_EQ(licenceTitle(QString::fromUtf8(name)), QString::fromUtf8(title)) << name;
}

TEST_F(SectionsTest, ApplicationSectionStoresEachChangeAndKeepsWhatOthersStored)
{
    // These two lists record the window callbacks in order, so a missing, repeated or swapped call
    // shows up in the comparisons below.
    std::vector<bool> onTop;
    std::vector<ThemeMode> frames;
    auto& b = open<ApplicationSettingsBloc>(
        w.settings, ApplicationSettingsBloc::Window{.setAlwaysOnTop = [&](bool f) { onTop.push_back(f); },
                                                    .setThemeMode = [&](ThemeMode m) { frames.push_back(m); }});
    EXPECT_TRUE(b.alwaysOnTop());
    EXPECT_EQ(b.lang(), "en");

    // Another page stores a change while this one is open.
    w.store([](Settings& s) { s.vistrelSettings.periodInDays = "60"; });

    b.setAlwaysOnTop(false);
    // The change is handled asynchronously: the test waits for the bloc's state first and looks at
    // the store and the window after that.
    ASSERT_TRUE(until([&] { return !b.alwaysOnTop(); }));
    EXPECT_FALSE(doc().applicationSettings.alwaysOnTop);
    EXPECT_EQ(onTop, std::vector<bool>{false}) << "the window follows at once";

    b.setExpandCallView(false);
    ASSERT_TRUE(until([&] { return !b.expandCallView(); }));
    EXPECT_FALSE(doc().applicationSettings.expandCallView);

    // The window size: both values in one write.
    const int before = w.settings.settingsChanges();
    // The counter may rise by one only. Storing width and height separately would raise it by two
    // and leave a moment with the new width beside the old height.
    b.resized(520, 760);
    ASSERT_TRUE(until([&] { return b.state().appWidth == 520; }));
    EXPECT_EQ(w.settings.settingsChanges(), before + 1);
    EXPECT_EQ(doc().applicationSettings.appWidth, 520);
    EXPECT_EQ(doc().applicationSettings.appHeight, 760);

    // Checked after three edits by this bloc. A handler that wrote back the document it had read
    // on opening would have restored the default "7" here.
    EXPECT_EQ(doc().vistrelSettings.periodInDays, "60") << "a handler overwrote another page's change";

    // Themes: the mode is kept beside the document, the frame follows; the
    // dark desktop picks dark when "system" is left.
    b.leaveSystemTheme(true);
    // The argument says whether the desktop is dark: true leads to Dark and false to Light, so
    // neither call leaves the mode on "system".
    ASSERT_TRUE(until([&] { return b.themeMode() == ApplicationSettingsBloc::Mode::Dark; }));
    b.leaveSystemTheme(false);
    ASSERT_TRUE(until([&] { return b.themeMode() == ApplicationSettingsBloc::Mode::Light; }));
    EXPECT_EQ(w.settings.themeMode(), ThemeMode::light);
    // Exactly one frame call per change, in the order of the changes.
    EXPECT_EQ(frames, (std::vector<ThemeMode>{ThemeMode::dark, ThemeMode::light}));
}

TEST_F(SectionsTest, LanguageIsStoredBeforeTheMainWindowIsAskedEvenWhenUnchanged)
{
    auto& b = open<ApplicationSettingsBloc>(w.settings, ApplicationSettingsBloc::Window{});
    // The slot reads the repository while the signal is being delivered. If the signal came before
    // the write, the list would hold the previous language.
    std::vector<std::string> storedAtSignal;
    QObject::connect(&b, &ApplicationSettingsBloc::langStored,
                     [&] { storedAtSignal.push_back(w.settings.getSettings().applicationSettings.lang); });
    for (const char* code : {"uk", "uk", "pl"}) {
        // Counting signals is what makes the second "uk" testable: the language does not change
        // then, so waiting for the value would succeed at once and prove nothing.
        const size_t n = storedAtSignal.size();
        b.chooseLang(code);
        ASSERT_TRUE(until([&] { return storedAtSignal.size() == n + 1; })) << code;
        EXPECT_EQ(storedAtSignal.back(), code);
        EXPECT_EQ(b.lang().toStdString(), code);
    }
    std::vector<std::string> codes;
    for (const Language& l : languages())
        codes.push_back(l.code);
    // The sequence is compared as well as the content, so a language added or moved in the list
    // has to be changed here too.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "uk", "bg", "ru", "pl"}));
}

TEST_F(SectionsTest, HistoryAndVisitorSectionsStoreTextsAsTheyCome)
{
    auto& history = open<CallHistorySettingsBloc>(w.settings);
    EXPECT_EQ(history.periodInDays(), "7");
    EXPECT_EQ(history.callsLimit(), "25");
    history.choosePeriod("60");
    history.chooseLimit("100");
    // The two choices are separate edits, so both values are awaited before the document is read.
    ASSERT_TRUE(until([&] { return history.callsLimit() == "100" && history.periodInDays() == "60"; }));
    EXPECT_EQ(doc().callHistorySettings.periodInDays, "60");
    EXPECT_EQ(doc().callHistorySettings.callsLimit, "100");

    // A value from elsewhere that no choice offers stays until another is chosen.
    w.store([](Settings& s) { s.vistrelSettings.sessionsLimit = "33"; });
    // Opened after the store above, so the bloc starts from "33" and shows it although the value
    // was not chosen on the page.
    auto& vistrel = open<VistrelSettingsBloc>(w.settings);
    EXPECT_EQ(vistrel.sessionsLimit(), "33");
    EXPECT_EQ(vistrel.periodInDays(), "7");
    vistrel.setTopPages(false);
    ASSERT_TRUE(until([&] { return !vistrel.enabledTopPagesForPeriod(); }));
    // One switch was turned, so the other two flags and the odd limit must come through the write
    // unchanged.
    const VistrelSettings v = doc().vistrelSettings;
    EXPECT_FALSE(v.enabledTopPagesForPeriod);
    EXPECT_TRUE(v.enabledGeneralInfo);
    EXPECT_TRUE(v.enabledAllSessionsForPeriod);
    EXPECT_EQ(v.sessionsLimit, "33");
    // The history bloc stored this before the visitor bloc wrote; it is still there because that
    // write touched its own field only.
    EXPECT_EQ(doc().callHistorySettings.periodInDays, "60");
}

TEST(HotkeyCapture, KeysMapToUsagesAndAreJudgedAgainstTheOtherHotkey)
{
    // One row is one key press: what the platform reports, the usage code it must map to, and how
    // that code is judged.
    struct Case {
        const char* what;
        quint32 scanCode;
        int key;
        std::uint32_t usage;
        HotkeysSettingsBloc::Capture verdict; // with D (0x70007) as the other key
    };
    using C = HotkeysSettingsBloc::Capture;
    // The native scan code is the Linux event code plus 8, as X11 and Wayland keymaps number keys.
    // It wins over the Qt key: the Cyrillic row has a different Qt key but the same scan code and
    // still gives 0x7000E. With scan code 0 the Qt key decides. Letters and digits are accepted;
    // F5, Space, Enter and Esc have a usage code but are refused.
    const std::vector<Case> cases = {
        {"K by scan code", KEY_K + 8, Qt::Key_K, 0x7000E, C::Accepted},
        {"K on a Cyrillic layout", KEY_K + 8, 0x41b, 0x7000E, C::Accepted},
        {"K without a scan code", 0, Qt::Key_K, 0x7000E, C::Accepted},
        {"0", 0, Qt::Key_0, 0x70027, C::Accepted},
        {"9", KEY_9 + 8, Qt::Key_9, 0x70026, C::Accepted},
        {"F5", KEY_F5 + 8, Qt::Key_F5, 0x7003E, C::Invalid},
        {"Space", 0, Qt::Key_Space, 0x7002C, C::Invalid},
        {"Enter", 0, Qt::Key_Return, 0x70028, C::Invalid},
        {"Esc", 0, Qt::Key_Escape, 0x70029, C::Invalid},
        {"the other hotkey's key", KEY_D + 8, Qt::Key_D, 0x70007, C::Duplicate},
        {"a key of no table", 0, Qt::Key_Launch0, 0, C::Invalid},
    };
    for (const Case& c : cases) {
        const std::uint32_t usage = HotkeyUtils::usageOfKeyEvent(c.scanCode, c.key);
        EXPECT_EQ(usage, c.usage) << c.what;
        // The verdict uses the usage computed above, so the table tests both steps together. The
        // last argument is the other hotkey's key, which is why D comes out as Duplicate and not
        // as Accepted.
        EXPECT_EQ(HotkeysSettingsBloc::judge(usage, HotkeyUtils::isModifierKey(c.key), 0x70007), c.verdict) << c.what;
    }
    // Usage 0 alone is Invalid, as the last row of the table shows. With the modifier flag it is
    // Ignored instead, so pressing Ctrl on its own is no error.
    for (int modifier : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L})
        EXPECT_EQ(HotkeysSettingsBloc::judge(0, HotkeyUtils::isModifierKey(modifier), 0x70007), C::Ignored);
}

TEST_F(SectionsTest, HotkeysStoreKeysAndFlagsAndRestoreBothKeysInOneWrite)
{
    auto& b = open<HotkeysSettingsBloc>(w.settings);
    // Waits for the stored values to arrive before the first edit, so that loading cannot be
    // mistaken for the effect of a change.
    ASSERT_TRUE(until([&] { return b.loaded(); }));
    // The first argument picks the hotkey, true for accepting a call and false for declining or
    // ending one; setError() and keyChanged() follow the same convention.
    b.toggle(true, true);
    ASSERT_TRUE(until([&] { return b.isAcceptCallEnabled(); }));
    // Puts an error in place so that the key change below has something to clear.
    b.setError(true, "Use A-Z or 0-9");
    ASSERT_TRUE(until([&] { return !b.acceptCallError().isEmpty(); }));
    b.keyChanged(true, 0x7000E);
    b.keyChanged(false, 0x70027);
    ASSERT_TRUE(until([&] { return b.acceptCallKeyCode() == 0x7000E && b.declineEndCallKeyCode() == 0x70027; }));
    EXPECT_TRUE(b.acceptCallError().isEmpty()) << "a new key clears its error";
    EXPECT_EQ(doc().hotkeysSettings.acceptCallKeyCode, 0x7000E);
    EXPECT_EQ(doc().hotkeysSettings.declineEndCallKeyCode, 0x70027);

    const int before = w.settings.settingsChanges();
    b.restoreDefaults();
    ASSERT_TRUE(until([&] { return b.acceptCallKeyCode() == 0x70004 && b.declineEndCallKeyCode() == 0x70007; }));
    // One write for both keys. Two writes would leave a moment when a restored key stands beside
    // the other hotkey's custom key.
    EXPECT_EQ(w.settings.settingsChanges(), before + 1);
    const HotkeysSettings h = doc().hotkeysSettings;
    EXPECT_EQ(h.acceptCallKeyCode, 0x70004);
    EXPECT_EQ(h.declineEndCallKeyCode, 0x70007);
    EXPECT_TRUE(h.isAcceptCallEnabled) << "restoring keys keeps the flags";
    // This flag was not switched on above, so it shows that the restore does not turn flags on
    // either.
    EXPECT_FALSE(h.isDeclineEndCallEnabled);
}

TEST_F(SectionsTest, MediaCacheLinesFollowTheSizeAndAFailureOffersAReload)
{
    std::int64_t size = 0;
    bool fail = false;
    int clears = 0;
    // A cache held in two locals: size is what the bloc reads, and fail makes that read throw.
    // Clearing sets size to 0, so a later read sees an empty cache.
    MediaSettingsBloc::Cache cache{.size = [&]() -> Task<std::int64_t> {
                                       if (fail)
                                           throw std::runtime_error("disk gone");
                                       co_return size;
                                   },
                                   .clear = [&]() -> Task<void> {
                                       ++clears;
                                       size = 0;
                                       co_return;
                                   }};
    struct Case {
        std::int64_t bytes;
        const char* shown; // "" reads "No cached files"
        bool canClear;
    };
    // Text and button follow different rules. A single byte can already be cleared, but up to and
    // including 1024 bytes no size is shown; 1025 is the first to read "1 KB". Units step by 1024:
    // 5242880 is 5 x 1024 x 1024, and 1610612736 is 1.5 x 1024 x 1024 x 1024.
    const std::vector<Case> cases = {{0, "", false},          {1, "", true},
                                     {1024, "", true},        {1025, "1 KB", true},
                                     {5242880, "5 MB", true}, {1610612736, "1.5 GB", true}};
    for (const Case& c : cases) {
        size = c.bytes;
        // A new bloc for each size, because a reused one would still be Loaded from the previous
        // row and the wait below would end too early.
        auto& b = open<MediaSettingsBloc>(cache, w.settings);
        b.load();
        ASSERT_TRUE(until([&] { return b.kind() == MediaSettingsBloc::Kind::Loaded; })) << c.bytes;
        EXPECT_EQ(b.readableSize().toStdString(), c.shown) << c.bytes;
        EXPECT_EQ(b.canClear(), c.canClear) << c.bytes;
    }

    auto& b = open<MediaSettingsBloc>(cache, w.settings);
    fail = true;
    b.load();
    // The exception thrown by the size callback must end as the Error state, from which the same
    // load() recovers once the cause is gone.
    ASSERT_TRUE(until([&] { return b.kind() == MediaSettingsBloc::Kind::Error; }));
    fail = false;
    size = 4096;
    b.load();
    ASSERT_TRUE(until([&] { return b.kind() == MediaSettingsBloc::Kind::Loaded; }));
    b.clearCache();
    // The state is already Loaded before clearCache(), so the wait also needs the clear counter to
    // know that the callback ran.
    ASSERT_TRUE(until([&] { return clears == 1 && b.kind() == MediaSettingsBloc::Kind::Loaded; }));
    EXPECT_EQ(b.cacheSize(), 0);
    EXPECT_FALSE(b.canClear());
}

TEST_F(SectionsTest, DebugLogShowsTheFolderOrSaysWhyAndErases)
{
    QTemporaryDir dir;
    // The callbacks capture these locals by reference, so the test changes the bloc's surroundings
    // between calls without building a new bloc.
    std::optional<QString> folder;
    bool opens = true;
    QStringList opened;
    int erased = 0;
    auto& b = open<SettingsDebugBloc>(SettingsDebugBloc::Logs{
        .folder = [&] { return folder; },
        .openFolder = [&](const QString& f) {
            opened << f;
            return opens;
        },
        .erase = [&]() -> Task<void> {
            ++erased;
            co_return;
        }});
    QSignalSpy messages(&b, &SettingsDebugBloc::message);
    // The signal carries the text first and a flag second. The flag is true when no log file was
    // found and false when the location is merely shown.
    auto last = [&] { return messages.last().at(0).toString().toStdString(); };

    b.showLogs(); // no folder at all
    ASSERT_TRUE(until([&] { return messages.size() == 1; }));
    EXPECT_EQ(last(), "No log file found");
    EXPECT_TRUE(messages.last().at(1).toBool());

    folder = dir.path();
    QFile f(dir.filePath("appLogs-latest.log"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    b.showLogs();
    ASSERT_TRUE(until([&] { return messages.size() == 2; }));
    EXPECT_EQ(last(), "Opened folder containing log file");
    // One entry in the list means that the first call, which had no folder, did not try to open
    // anything. The path is handed over in absolute form.
    EXPECT_EQ(opened, QStringList{QDir(dir.path()).absolutePath()});

    opens = false;
    b.showLogs();
    ASSERT_TRUE(until([&] { return messages.size() == 3; }));
    // When the folder cannot be opened, the message carries its path, so the user can still find
    // the log.
    EXPECT_EQ(last(), "Log file location: " + QDir(dir.path()).absolutePath().toStdString());
    EXPECT_FALSE(messages.last().at(1).toBool());

    b.eraseLogs();
    ASSERT_TRUE(until([&] { return messages.size() == 4; }));
    EXPECT_EQ(erased, 1);
    EXPECT_EQ(last(), "Log file erased successfully");
}

} // namespace
} // namespace tvy::test

namespace tvy::test {
namespace {

// Builds a call record. The default address is the one the tests probe, so a record without an
// address counts as a probe; ordinary calls need their own.
ApiCallRecord record(int ms, bool failed = false, const std::string& url = "https://ping.example.org/")
{
    ApiCallRecord r;
    r.durationMs = ms;
    r.isError = failed;
    r.url = url;
    return r;
}

TEST(NetworkQuality, LinkKindsReadInTheirFixedOrder)
{
    using R = ConnectivityResult;
    // The kinds come out in a fixed order whatever the input order, so a label does not flicker
    // when the platform lists links differently. Repeats collapse, and "none" counts only when it
    // stands alone: satellite, VPN, mobile and VPN again read "Cellular · VPN · Satellite".
    const std::vector<std::pair<ConnectivityResults, std::string>> cases = {
        {{R::wifi, R::ethernet}, "LAN (Ethernet) · Wi-Fi"},
        {{R::ethernet, R::wifi}, "LAN (Ethernet) · Wi-Fi"},
        {{}, "No interface"},
        {{R::none}, "No interface"},
        {{R::none, R::wifi}, "Wi-Fi"},
        {{R::satellite, R::vpn, R::mobile, R::vpn}, "Cellular · VPN · Satellite"},
    };
    for (const auto& [links, text] : cases)
        EXPECT_EQ(NetworkQualityBloc::linkText(links), text);
}

TEST(NetworkQuality, GradesTheRecentRecords)
{
    const std::string ping = "https://ping.example.org/";
    using Q = NetworkQualityType;
    // The grade judges failures over recent calls to whatever address, but lastMs comes from
    // probes alone and stays empty without one.
    struct Case {
        const char* what;
        std::vector<ApiCallRecord> records;
        bool linkUp;
        Q grade;
        std::optional<int> lastMs;
    };
    // Eight successes and two failures fill the window of ten exactly. They go to another address
    // than the probe, so no response time is expected.
    std::vector<ApiCallRecord> twoFailed(8, record(100, false, "https://api.example.org/rpc"));
    twoFailed.push_back(record(100, true, "https://api.example.org/rpc"));
    twoFailed.push_back(record(100, true, "https://api.example.org/rpc"));
    // With the failed probe added there are eleven records. The oldest success drops out of the
    // window, which leaves seven successes and three failures, enough for unstable.
    std::vector<ApiCallRecord> threeFailed = twoFailed;
    threeFailed.push_back(record(2000, true)); // also a slow probe: unstable wins
    // Three failures followed by ten successes: the last ten records are clean of failures, so the
    // old ones no longer count.
    std::vector<ApiCallRecord> oldFailures(3, record(100, true));
    for (int i = 0; i < 10; ++i)
        oldFailures.push_back(record(100));
    // The limit for slow is exclusive, as 1500 ms is still good and 1501 ms is slow. In the row on
    // the newest probe, 200 replaces the earlier 3000, and the later 9000 belongs to another
    // address. A link that is down wins over good records, though the last time is still reported.
    const std::vector<Case> cases = {
        {"nothing yet", {}, true, Q::good, std::nullopt},
        {"1500 ms", {record(1500)}, true, Q::good, 1500},
        {"1501 ms", {record(1501)}, true, Q::slow, 1501},
        {"the newest probe counts", {record(3000), record(200), record(9000, false, "https://api.example.org/")}, true,
         Q::good, 200},
        {"2 of 10 failed", twoFailed, true, Q::good, std::nullopt},
        {"3 of 10 failed", threeFailed, true, Q::unstable, 2000},
        {"failures older than the last 10", oldFailures, true, Q::good, 100},
        {"link down", {record(100)}, false, Q::absent, 100},
    };
    for (const Case& c : cases) {
        const NetworkQualityState s = NetworkQualityBloc::grade({}, c.records, c.linkUp, ping);
        EXPECT_EQ(s.currentQuality, c.grade) << c.what;
        EXPECT_EQ(s.lastResponseMs, c.lastMs) << c.what;
    }
}

// Probes every 5 s while the link is up, one at a time; none after the
// internet went offline, also when links change, until it is online again.
TEST(NetworkQuality, ProbesOnlyWhileUpAndOneAtATime)
{
    FakeClock clock;
    // The fake clock is put in place before the bloc is made and taken away after it has closed,
    // so the probe timer runs on test time for the bloc's whole life.
    setClock(&clock);
    bool up = true;
    int probes = 0;
    std::vector<ApiCallRecord> records;
    // The gate that holds the current probe open until the test calls complete(), which makes
    // overlapping triggers possible to arrange.
    std::optional<Completer<>> pending;
    auto bloc = makeBloc<NetworkQualityBloc>(NetworkQualityBloc::Sources{
        .recentCalls = [&] { return records; },
        .linkUp = [&] { return up; },
        .links = [] { return ConnectivityResults{ConnectivityResult::ethernet}; },
        .probe = [&]() -> Task<void> {
            ++probes;
            pending.emplace();
            // The coroutine waits on its own copy, since pending is replaced when the next probe
            // starts.
            Completer<> done = *pending;
            co_await done;
            // Recorded only after the gate opens, as a real call is logged once answered. 1600 ms
            // lies above the limit of 1500, so the bloc must turn Slow.
            records.push_back(record(1600));
        },
        .pingUrl = "https://ping.example.org/"});
    auto settle = [] { test::processEvents(); };
    bloc->internetOnline();
    settle();
    // Going online probes at once, without waiting for the first 5 s to pass.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(bloc->connectionTypeLabel(), "LAN (Ethernet)");
    // Timer ticks and link changes while the probe is under way are dropped.
    clock.advance(Millis{5000});
    bloc->linksChanged({ConnectivityResult::wifi});
    settle();
    EXPECT_EQ(probes, 1);
    pending->complete();
    settle();
    EXPECT_EQ(bloc->grade(), NetworkQualityBloc::Grade::Slow);
    EXPECT_EQ(bloc->lastResponseMs(), 1600);
    // With the first probe answered, the next interval is free to start another.
    clock.advance(Millis{5000});
    settle();
    EXPECT_EQ(probes, 2);
    pending->complete();
    settle();

    bloc->internetOffline();
    up = false;
    settle();
    EXPECT_EQ(bloc->grade(), NetworkQualityBloc::Grade::Absent);
    // Taken after the offline step, so the later counts are relative and do not depend on the
    // probes made so far.
    const int before = probes;
    up = true; // the link comes back before the internet does
    bloc->linksChanged({ConnectivityResult::ethernet});
    settle();
    clock.advance(Millis{20000});
    settle();
    EXPECT_EQ(probes, before + 1) << "the link change probes once, the timer stays stopped";
    pending->complete();
    settle();
    bloc->internetOnline();
    settle();
    clock.advance(Millis{5000});
    settle();
    // A lower bound, because going online probes at once and the tick 5 s later may fall while
    // that probe is still waiting.
    EXPECT_GE(probes, before + 2);
    // Lets a waiting probe run to its end before the bloc is closed.
    if (pending)
        pending->complete();
    test::await(bloc->close());
    setClock(nullptr);
}

} // namespace
} // namespace tvy::test

namespace tvy::test {
namespace {

// Adds to the base fixture a ringtone folder, a second folder to pick files from, and fake audio
// devices whose choices are recorded by id.
struct SoundsTest : SectionsTest {
    NotificationsAndSoundsSettingsBloc& openSounds()
    {
        // The device list and the voice agent flag are passed as callbacks that read the members
        // when called, so a test can change them after the bloc is open. The ringtones folder is
        // only named here, not created.
        return open<NotificationsAndSoundsSettingsBloc>(NotificationsAndSoundsSettingsBloc::Deps{
            .settings = w.settings,
            .aiVoiceAgentEnabled = [this] { return aiAgent; },
            .devices = [this] { return devices; },
            .chooseInput = [this](const AudioDevice& d) { chosen.push_back(d.id); },
            .chooseOutput = [this](const AudioDevice& d) { chosen.push_back(d.id); },
            .makePlayer = nullptr,
            .ringtonesDir = rings.filePath("ringtones")});
    }
    QString write(const QString& dir, const QString& name)
    {
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(name));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3");
        return f.fileName();
    }
    std::string storedName() { return doc().notificationsAndSoundsSettings.ringtoneFileName; }

    QTemporaryDir rings, picked;
    bool aiAgent = false;
    SoundDevices devices;
    std::vector<std::string> chosen;
};

TEST_F(SoundsTest, RingtoneIsCopiedIntoItsOwnFolderBeforeItsNameIsStored)
{
    auto& b = openSounds();
    QSignalSpy failures(&b, &NotificationsAndSoundsSettingsBloc::failed);
    const QString folder = rings.filePath("ringtones");

    b.uploadRingtone(""); // cancelled
    b.uploadRingtone(QUrl::fromLocalFile(write(picked.path(), "song.mp3")).toString());
    // The name is awaited first and the file checked after it: once the name shows, the copy must
    // already be in the folder.
    ASSERT_TRUE(until([&] { return b.ringtoneFileName() == "song.mp3"; }));
    EXPECT_EQ(storedName(), "song.mp3");
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("song.mp3")).isFile());

    // A source that cannot be read: the old name stays and the error shows.
    b.uploadRingtone(picked.filePath("missing.mp3"));
    // Exactly one failure also shows that the empty path above was treated as a cancelled dialog
    // and not as an error.
    ASSERT_TRUE(until([&] { return failures.size() == 1; }));
    EXPECT_EQ(storedName(), "song.mp3");
    EXPECT_EQ(b.ringtoneFileName(), "song.mp3");

    // A name that climbs out lands inside under its base name.
    QDir(picked.path()).mkpath("sub");
    write(picked.path(), "x.mp3");
    // The sub folder was created because the file system resolves ".." only through a folder that
    // exists.
    b.uploadRingtone(picked.filePath("sub/../x.mp3"));
    ASSERT_TRUE(until([&] { return b.ringtoneFileName() == "x.mp3"; }));
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("x.mp3")).isFile());
    // Only the last path part is kept and its leading dots are removed, so "..." leaves nothing
    // and ".bashrc" becomes "bashrc".
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::sanitizedName("../x.mp3"), "x.mp3");
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::sanitizedName("/tmp/..."), "");
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::sanitizedName("/tmp/.bashrc"), "bashrc");

    b.useDefaultRingtone();
    ASSERT_TRUE(until([&] { return b.ringtoneFileName() == "ringtone.mp3"; }));
    EXPECT_EQ(storedName(), "ringtone.mp3");
    // The reset deletes the ringtone that was in use, x.mp3. The earlier song.mp3 was no longer
    // the stored name, so it stays.
    EXPECT_FALSE(QFileInfo(QDir(folder).filePath("x.mp3")).exists()) << "the reset keeps the uploaded file";
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath("song.mp3")).exists());
}

TEST_F(SoundsTest, AStoredNameOutsideTheFolderIsNeverRemoved)
{
    QTemporaryDir home;
    const QString bashrc = write(home.path(), ".bashrc");
    // Joined to the ringtones folder, this relative path leads to the file in the other temporary
    // folder. It is written straight into the store, so the cleaning done on upload does not apply
    // to it.
    const QString relative = QDir(rings.filePath("ringtones")).relativeFilePath(bashrc);
    w.store([&](Settings& s) { s.notificationsAndSoundsSettings.ringtoneFileName = relative.toStdString(); });
    auto& b = openSounds();
    b.useDefaultRingtone();
    ASSERT_TRUE(until([&] { return b.ringtoneFileName() == "ringtone.mp3"; }));
    // The reset deletes the stored file when it lies in the ringtones folder; here it must still
    // switch to the default name but leave the outside file alone.
    EXPECT_TRUE(QFileInfo(bashrc).isFile());
}

TEST_F(SoundsTest, SwitchesAndDevices)
{
    auto& b = openSounds();
    b.setMessengerPush(false);
    ASSERT_TRUE(until([&] { return !b.messengerPush(); }));
    NotificationsAndSoundsSettings n = doc().notificationsAndSoundsSettings;
    // Push has no flag of its own in these checks: switching it off clears both sound flags, and
    // one of them is enough to show it as on again.
    EXPECT_FALSE(n.isMessengerSoundNotificationOnMessageEnabled);
    EXPECT_FALSE(n.isMessengerSoundNotificationOnDialogueEnabled);
    b.setMessengerSound(true, true); // a sound switches push on again
    ASSERT_TRUE(until([&] { return b.messengerPush(); }));
    n = doc().notificationsAndSoundsSettings;
    EXPECT_TRUE(n.isMessengerSoundNotificationOnMessageEnabled);
    EXPECT_FALSE(n.isMessengerSoundNotificationOnDialogueEnabled);
    for (int v : {90, 80, 70, 60, 50, 40, 30}) // a drag stores each step
        b.setVolume(v);
    // The seven steps are handled in order, so the last one, 30, is the value that must remain in
    // the store.
    ASSERT_TRUE(until([&] { return b.ringtoneVolumeLevel() == 30; }));
    EXPECT_EQ(doc().notificationsAndSoundsSettings.ringtoneVolumeLevel, 30);

    // Devices follow the main window; the voice agent block with the user's flag.
    EXPECT_FALSE(b.inputsKnown());
    EXPECT_FALSE(b.aiAgent());
    const AudioDevice mic{"m1", "Mic", AudioDeviceType::unknown};
    const AudioDevice headset{"h1", "Headset", AudioDeviceType::unknown};
    devices.inputs = {{mic, headset}};
    devices.selectedInput = headset;
    aiAgent = true;
    // The bloc does not notice the changed members by itself; this call makes it read the
    // callbacks again.
    b.coreChanged(1);
    ASSERT_TRUE(until([&] { return b.inputsKnown(); }));
    EXPECT_EQ(b.inputLabels(), (QStringList{"Mic", "Headset"}));
    // The headset is second in the list, hence index 1; chooseInput() goes the other way and turns
    // index 0 into the device "m1".
    EXPECT_EQ(b.selectedInput(), 1);
    EXPECT_TRUE(b.aiAgent());
    b.chooseInput(0);
    EXPECT_EQ(chosen, std::vector<std::string>{"m1"});

    using L = std::optional<std::vector<AudioDevice>>;
    // Two equal entries make the selection ambiguous, so no row is marked. A device missing from
    // the list and a list not yet known give -1 as well.
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::selectedIndex(L{{mic, headset, headset}}, headset), -1);
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::selectedIndex(L{{mic}}, headset), -1);
    EXPECT_EQ(NotificationsAndSoundsSettingsBloc::selectedIndex(std::nullopt, mic), -1);
    // The level must exceed 0.02; the limit itself still counts as silence.
    EXPECT_FALSE(MicLevelTest::isActive(0.02));
    EXPECT_TRUE(MicLevelTest::isActive(0.021));
}

} // namespace
} // namespace tvy::test

namespace tvy::test {
namespace {

TEST(DebugScreen, SecretsReadAsStarsInAnyCaseAtAnyDepth)
{
    const auto lines = DebugBloc::lines(nlohmann::ordered_json::parse(R"({
        "login": "ada", "kongAuthKey": "k1", "Authorization": "Bearer x",
        "nested": {"deeper": {"PASSWORD": "p"}}, "sessions": [{"accessToken": "t"}], "author": "ada"})"));
    // Plain strings print without quotes, while objects and arrays print as compact JSON with
    // their inner secrets masked. "author" stays readable although it begins like "Authorization",
    // so a match on "auth" alone would be too wide. The ordered JSON type keeps the keys in
    // document order, which the list comparison needs.
    const QStringList expected = {"login: ada",
                                  "kongAuthKey: ***",
                                  "Authorization: ***",
                                  R"(nested: {"deeper":{"PASSWORD":"***"}})",
                                  R"(sessions: [{"accessToken":"***"}])",
                                  "author: ada"};
    EXPECT_EQ(lines, expected);
    // A JSON null gives no lines at all, not a line that reads "null".
    EXPECT_TRUE(DebugBloc::lines(nullptr).isEmpty());
}

TEST_F(SectionsTest, RegistrationServerOverrideIsStoredOnlyWhenValid)
{
    auto& b = open<DebugBloc>(DebugBloc::Sources{.settings = w.settings});
    struct Case {
        const char* text;
        const char* error;
        const char* stored;
    };
    // Row order matters: a refused text leaves the store as it was, so the first two rows expect
    // the initial empty value. Two characters are too short, three pass the length check and fail
    // on format. The empty text is valid and clears the override stored by the row before.
    const std::vector<Case> cases = {
        {"ab", "Registration server is too short", ""},
        {"abc", "Registration server is wrong format", ""},
        {"10.0.0.1", "", "10.0.0.1"},
        {"sip.example.org", "", "sip.example.org"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const int edits = w.settings.settingsChanges();
        b.editRegistrationServer(c.text);
        // Waits for the text and for a form status other than initial, so the checks below see an
        // edit that has been judged.
        ASSERT_TRUE(until([&] { return b.registrationServer() == c.text && b.state().formStatus != DebugState::FormStatus::initial; }))
            << c.text;
        EXPECT_EQ(b.registrationServerError().toStdString(), c.error) << c.text;
        EXPECT_EQ(b.canSave(), std::string(c.error).empty()) << c.text;
        EXPECT_EQ(doc().debugSettings.registrationServer, c.stored) << c.text;
        // A valid edit is stored straight away with one write, and a refused one must not write at
        // all, not even the old value again.
        if (std::string(c.error).empty())
            EXPECT_EQ(w.settings.settingsChanges(), edits + 1) << c.text;
        else
            EXPECT_EQ(w.settings.settingsChanges(), edits) << c.text;
    }
}

// "Throw test exception" fails like any handler would and the failure
// reaches the error reporter, also while the program's log runs (as it
// does from start-up on); the screen's controller goes on working.
TEST_F(SectionsTest, TestExceptionReachesTheErrorReporter)
{
    // Registers itself for as long as it lives, so the global reporter does not point at a
    // destroyed object after the test.
    struct Reporter : ErrorReporter {
        Reporter() { setErrorReporter(this); }
        ~Reporter() override { setErrorReporter(nullptr); }
        // The text arrives as a view and is copied into a string, because the test reads it after
        // the call has returned.
        void captureException(std::string_view error, std::string_view) override { errors.emplace_back(error); }
        std::vector<std::string> errors;
    } reporter;
    CapturedLog log;
    auto& b = open<DebugBloc>(DebugBloc::Sources{.settings = w.settings});
    b.throwTestException();
    ASSERT_TRUE(until([&] { return !reporter.errors.empty(); })) << "nothing reached the reporter";
    // Searches for the message instead of comparing it whole, so text around it does not matter.
    EXPECT_NE(reporter.errors.front().find("Test exception from debug"), std::string::npos) << reporter.errors.front();
    // One exception gives one report, even though the same message also reaches the log.
    EXPECT_EQ(reporter.errors.size(), 1u);
    EXPECT_TRUE(log.contains("Test exception from debug"));
    b.editRegistrationServer("10.0.0.2");
    EXPECT_TRUE(until([&] { return doc().debugSettings.registrationServer == "10.0.0.2"; }));
}

} // namespace
} // namespace tvy::test
