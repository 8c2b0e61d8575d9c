// The main window's call hotkeys: the controller over the real hotkey
// service, a fake desktop facility and a fake call engine.

#include "bloc/core/core_bloc.h"
#include "bloc/core/core_hotkey_ports.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "services/hotkeys/hotkey_service.h"

#include "../../services/hotkeys/fake_global_hotkeys.h"
#include "core_bloc_fakes.h"
#include "support/captured_log.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <variant>

namespace tvy::test {
namespace {

constexpr std::uint32_t kA = 0x70004, kD = 0x70007, kK = 0x7000E;

using CallEvent = std::variant<AcceptCallControlVoIPEvent, DeclineCallControlVoIPEvent, EndCallControlVoIPEvent>;

struct Calls : CoreHotkeyCalls {
    VoIPState voip;
    bool closed = false;
    std::vector<CallEvent> added;
    bool isClosed() const override { return closed; }
    const VoIPState& state() const override { return voip; }
    void add(const AcceptCallControlVoIPEvent& e) override { added.emplace_back(e); }
    void add(const DeclineCallControlVoIPEvent& e) override { added.emplace_back(e); }
    void add(const EndCallControlVoIPEvent& e) override { added.emplace_back(e); }
};

ExtendedCall call(const char* id, ExtendedCallTypes type, ExtendedCallStatuses status)
{
    ExtendedCall c;
    c.id = id;
    c.extendedType = type;
    c.extendedStatus = status;
    return c;
}

// What a press made of the call engine: "accept c1", "decline c2",
// "end c3" with the event's flag as "+" or "-".
std::vector<std::string> describe(const std::vector<CallEvent>& events)
{
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(std::visit(
            [](const auto& ev) {
                using T = std::decay_t<decltype(ev)>;
                if constexpr (std::is_same_v<T, AcceptCallControlVoIPEvent>)
                    return std::string("accept ") + ev.id + (ev.userInitiated ? "+" : "-");
                else if constexpr (std::is_same_v<T, DeclineCallControlVoIPEvent>)
                    return std::string("decline ") + ev.id + (ev.userInitiated ? "+" : "-");
                else
                    return std::string("end ") + ev.id + (ev.fromPlatformScreen ? "+" : "-");
            },
            e));
    return out;
}

using Strings = std::vector<std::string>;
using Incoming = ExtendedCallStatuses;
constexpr auto in = ExtendedCallTypes::incoming;
constexpr auto out = ExtendedCallTypes::outgoing;

class CoreBlocHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        User u;
        u.id = 1001;
        u.tvySip = "1001";
        users.user = u;
        settings.value.hotkeysSettings.isAcceptCallEnabled = true;
        settings.value.hotkeysSettings.isDeclineEndCallEnabled = true;
    }
    void TearDown() override
    {
        if (bloc && !bloc->isClosed()) {
            auto done = bloc->close();
            settle();
        }
        bloc.reset();
        service.reset();
        setClock(nullptr);
    }
    void make(bool withDesktopFacility = true)
    {
        std::unique_ptr<FakeGlobalHotkeys> fake;
        if (withDesktopFacility) {
            fake = std::make_unique<FakeGlobalHotkeys>();
            platform = fake.get();
        }
        service = std::make_unique<HotkeyService>([this] { return settings.value.hotkeysSettings; }, std::move(fake),
                                                  "no system-wide keys on the \"offscreen\" platform");
        hotkeys = std::make_unique<CoreHotkeyDeps>(CoreHotkeyDeps{*service, calls});
        CoreBlocDeps deps{users, engine, settings, desktop, nullptr};
        deps.hotkeys = hotkeys.get();
        bloc = makeBloc<CoreBloc>(deps, events);
        QObject::connect(bloc.get(), &CoreBloc::presented, [this](CoreBloc::Prompt p, const QString& t) {
            if (p == CoreBloc::Prompt::HotkeyAction)
                bars.push_back(t.toStdString());
        });
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock.runDue();
            processEvents();
        }
    }
    void press(std::uint32_t usage)
    {
        ASSERT_TRUE(platform->press(usage)) << std::hex << usage << " is not registered";
        settle();
    }
    void ringing(std::initializer_list<ExtendedCall> list)
    {
        calls.voip.callingCalls = {};
        for (const auto& c : list)
            calls.voip.callingCalls.put(c);
    }

    FakeClock clock;
    FakeUsers users;
    FakeEngine engine;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEvents events;
    Calls calls;
    FakeGlobalHotkeys* platform = nullptr;
    std::unique_ptr<HotkeyService> service;
    std::unique_ptr<CoreHotkeyDeps> hotkeys;
    std::unique_ptr<CoreBloc> bloc;
    Strings bars;
};

TEST_F(CoreBlocHotkeysTest, TheMainWindowHoldsBothCombinationsWhileOpen)
{
    make();
    EXPECT_EQ(platform->clears, 1);
    EXPECT_EQ(platform->usages(), (std::vector<std::uint32_t>{kA, kD}));

    // The hotkeys section changed the answer key to K.
    settings.value.hotkeysSettings.acceptCallKeyCode = kK;
    bloc->reRegisterHotkeys();
    settle();
    EXPECT_EQ(platform->usages(), (std::vector<std::uint32_t>{kD, kK}));

    auto done = bloc->close();
    settle();
    EXPECT_TRUE(platform->registered.empty());
}

TEST_F(CoreBlocHotkeysTest, TheAnswerKeyAcceptsTheFirstRingingIncomingCall)
{
    struct Case {
        const char* name;
        std::vector<ExtendedCall> calling;
        Strings added;
        const char* logged;
    };
    const Case cases[] = {
        {"nothing ringing", {}, {}, "_handleCallPickupHotkey: no incoming calls"},
        {"two ringing: the first",
         {call("c1", in, Incoming::progress), call("c2", in, Incoming::init)},
         {"accept c1+"},
         nullptr},
        {"the first one over",
         {call("c1", in, Incoming::ended), call("c2", in, Incoming::connecting)},
         {"accept c2+"},
         nullptr},
        {"only an outgoing call",
         {call("c3", out, Incoming::progress)},
         {},
         "_handleCallPickupHotkey: no active incoming call found in callingCalls"},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.voip.callingCalls = {};
        for (const auto& x : c.calling)
            calls.voip.callingCalls.put(x);
        calls.added.clear();
        bars.clear();
        CapturedLog log;
        press(kA);
        EXPECT_EQ(describe(calls.added), c.added);
        EXPECT_EQ(bars, c.added.empty() ? Strings{} : Strings{"Call answered"});
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(CoreBlocHotkeysTest, TheDeclineKeyDeclinesARingingCallBeforeItEndsTheConversation)
{
    struct Case {
        const char* name;
        std::vector<ExtendedCall> calling;
        std::optional<ExtendedCall> active;
        Strings added;
    };
    const Case cases[] = {
        {"ringing beside a conversation",
         {call("c1", in, Incoming::progress), call("c2", in, Incoming::progress)},
         call("c1", in, Incoming::progress),
         {"decline c1+"}},
        {"the conversation alone", {}, call("c1", in, Incoming::progress), {"end c1-"}},
        {"an outgoing call being set up", {}, call("c4", out, Incoming::connecting), {"end c4-"}},
        {"an outgoing ringing call is not declined",
         {call("c5", out, Incoming::init)},
         call("c5", out, Incoming::init),
         {"end c5-"}},
        {"an active call that is over", {}, call("c1", in, Incoming::ended), {}},
        {"nothing at all", {}, std::nullopt, {}},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.voip.callingCalls = {};
        for (const auto& x : c.calling)
            calls.voip.callingCalls.put(x);
        calls.voip.activeCall = c.active;
        calls.added.clear();
        bars.clear();
        CapturedLog log;
        press(kD);
        EXPECT_EQ(describe(calls.added), c.added);
        EXPECT_EQ(bars, c.added.empty() ? Strings{} : Strings{"Call ended"});
        if (c.added.empty())
            EXPECT_TRUE(log.contains("_handleCallDeclineEndHotkey: no incoming or active calls"));
    }
}

TEST_F(CoreBlocHotkeysTest, PressesThatDoNothing)
{
    make();
    ringing({call("c1", in, Incoming::progress)});
    {
        // Switched off in the settings: only logged.
        settings.value.hotkeysSettings.isAcceptCallEnabled = false;
        CapturedLog log;
        press(kA);
        EXPECT_TRUE(log.contains("Call pickup hotkey is disabled in settings"));
        EXPECT_FALSE(log.contains("_handleCallPickupHotkey"));
        settings.value.hotkeysSettings.isAcceptCallEnabled = true;
    }
    {
        calls.closed = true;
        CapturedLog log;
        press(kA);
        press(kD);
        EXPECT_TRUE(log.contains("_handleCallPickupHotkey: VoIPBloc is closed"));
        EXPECT_TRUE(log.contains("_handleCallDeclineEndHotkey: VoIPBloc is closed"));
    }
    EXPECT_TRUE(calls.added.empty());
    EXPECT_TRUE(bars.empty());
}

TEST_F(CoreBlocHotkeysTest, WithoutSystemWideKeysOneLineIsLogged)
{
    CapturedLog log;
    make(false);
    bloc->reRegisterHotkeys();
    settle();
    auto done = bloc->close();
    settle();
    log.stop();
    Strings hotkeyLines;
    for (const auto& line : log.lines)
        if (line.find("otkey") != std::string::npos || line.find("platform compliant") != std::string::npos)
            hotkeyLines.push_back(line);
    // The re-registration event itself is the controller's own line.
    ASSERT_EQ(hotkeyLines.size(), 2u) << ::testing::PrintToString(hotkeyLines);
    EXPECT_NE(hotkeyLines[0].find("ensureInitialized: is not current platform compliant"), std::string::npos);
    EXPECT_NE(hotkeyLines[1].find("_coreReRegisterHotkeysEvent"), std::string::npos);
}

} // namespace
} // namespace tvy::test
