#include "repositories/turn/turn_credentials_dispatcher.h"
#include "repositories/user/user_repository.h"
#include "services/turn/turn_types.h"

#include "../../repositories/auth/sign_in_fixture.h"

#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tvy;
using namespace std::chrono_literals;

TEST(TurnSwitchPolicy, SwitchesAfterThreeBadChecksAtMostTwiceSixChecksApart)
{
    TurnSwitchPolicy p;
    std::vector<bool> got;
    for (int i = 0; i < 3; ++i)
        got.push_back(p.registerCheck(true));
    EXPECT_EQ(got, (std::vector<bool>{false, false, true}));
    // Three more bad checks: fewer than six since the switch.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(p.registerCheck(true)) << i;
    EXPECT_TRUE(p.registerCheck(true)); // the sixth since the switch
    EXPECT_EQ(p.switchCount(), 2);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(p.registerCheck(true)) << "no third switch";
    p.undoLastSwitch();
    EXPECT_TRUE(p.registerCheck(true)) << "the budget is back";

    // A good check restarts the bad streak.
    TurnSwitchPolicy q;
    q.registerCheck(true);
    q.registerCheck(true);
    EXPECT_FALSE(q.registerCheck(false));
    EXPECT_FALSE(q.registerCheck(true));
    EXPECT_FALSE(q.registerCheck(true));
    EXPECT_TRUE(q.registerCheck(true));
    q.undoLastSwitch();
    q.undoLastSwitch();
    EXPECT_EQ(q.switchCount(), 0);
}

TEST(TurnTypes, ModeAndCountry)
{
    EXPECT_EQ(turnModeFromName("relay"), TurnMode::relay);
    EXPECT_EQ(turnModeFromName("RELAY"), TurnMode::all);
    EXPECT_EQ(turnModeFromName(std::nullopt), TurnMode::all);
    EXPECT_EQ(turnModeText(TurnMode::relay), "TurnMode.relay");
    auto c = TurnCountry::fromJson({{"id", 7.9}, {"name", nullptr}});
    EXPECT_EQ(c, (TurnCountry{7, ""}));
    // An id that no whole number holds is the field's default.
    for (const char* id : {"1e300", "-1e300", "18446744073709551615", "\"7\""})
        EXPECT_EQ(TurnCountry::fromJson({{"id", nlohmann::ordered_json::parse(id)}, {"name", "EU"}}), (TurnCountry{0, "EU"}))
            << id;
    EXPECT_EQ(TurnCountry::fromJson({{"id", 3}, {"name", "EU"}}).toJson().dump(), R"({"id":3,"name":"EU"})");
}

struct InputCase {
    const char* text;
    std::optional<STUNServerValidationError> stun;
    std::optional<RegistrationServerValidationError> reg;
};

TEST(ServerInputs, ValidationTable)
{
    using S = STUNServerValidationError;
    using R = RegistrationServerValidationError;
    const InputCase cases[] = {
        {"", std::nullopt, std::nullopt},
        {"ab", S::min, R::min},
        {"stun:192.168.1.10:65535", std::nullopt, R::invalid},
        {"stun:192.168.1.10:0", S::invalid, R::invalid},
        {"stun:192.168.1.10:70000", S::invalid, R::invalid},
        {"192.168.1.10", std::nullopt, std::nullopt},
        {"256.1.1.1", std::nullopt, R::invalid}, // a host name to the STUN pattern
        {"stun.example.com:3478", std::nullopt, R::invalid},
        {"PBX.EXAMPLE.COM", std::nullopt, std::nullopt},
        {"Stun:host.example.com", S::invalid, R::invalid},
        {"localhost", S::invalid, R::invalid},
        {"sip.example.c", std::nullopt, R::invalid},
        {"-bad.example.com", S::invalid, R::invalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(STUNServer::dirty(c.text).error(), c.stun) << c.text;
        EXPECT_EQ(RegistrationServer::dirty(c.text).error(), c.reg) << c.text;
    }
    std::string tooLong(254, 'a');
    EXPECT_EQ(STUNServer::dirty(tooLong).error(), S::max);
    EXPECT_EQ(RegistrationServer::dirty(tooLong).error(), R::max);
    EXPECT_EQ(text(S::invalid), "STUN server is wrong format");
    EXPECT_EQ(toString(R::min), "RegistrationServerValidationError.min");
    EXPECT_TRUE(STUNServer::pure().isPure());
}

namespace {
using test::ClockGuard;
using test::FakePlatform;
using Json = FakePlatform::json;

// The refresher's world: an agent signed in over a temporary store, the real
// user and authentication repositories over it, and the fake platform's
// "getTurnCreds", whose credential map (or failure) a test chooses.
struct TurnWorld {
    TurnWorld()
    {
        f.signInAs(101, "ada_101");
        f.fake.rpc("getTurnCreds", [this](const Json&) -> Json {
            if (fail)
                throw FakePlatform::RpcError{-32000, std::string("backend down")};
            return Json::array({answer});
        });
        f.fake.clearRequests();
    }
    TurnCredentialsDispatcher& dispatcher() { return getTurnCredentialsDispatcher(users, *f.repo); }
    User user() { return users.getUser().value(); }
    void storeTtl(std::optional<std::int64_t> ttl)
    {
        User u = user();
        u.turnTtl = ttl;
        test::await(users.setUser(u));
    }
    int requests() const { return int(f.fake.rpcCalls("getTurnCreds").size()); }
    // The sign-in name the last request carried.
    std::string loginSent() const
    {
        return f.fake.rpcCalls("getTurnCreds").back().data["params"]["data"]["login"].get<std::string>();
    }

    test::SignInFixture f;
    UserRepository users{*f.user, nullptr, nullptr, nullptr};
    Json answer = Json::object();
    bool fail = false;
};
} // namespace

TEST(TurnCredentialsDispatcher, RefreshesWithinTheHourAndOnEachTick)
{
    ClockGuard guard;
    FakeClock& clock = guard.clock;
    TurnWorld w;
    TurnCredentialsDispatcher d(w.users, *w.f.repo);
    std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(clock.systemNow().time_since_epoch()).count();

    // No ttl: fetch. A ttl in text digits is stored as a number.
    w.answer = {{"turnTtl", std::to_string(now + 3600)}, {"turnPassword", "tp"}, {"turnServers", {"turn:a:3478"}}};
    test::await(d.refreshNowIfNeeded());
    EXPECT_EQ(w.requests(), 1);
    EXPECT_EQ(w.loginSent(), w.user().getUserNameForLogin());
    EXPECT_EQ(w.user().turnTtl, now + 3600);
    EXPECT_EQ(w.user().turnPassword, "tp");
    EXPECT_EQ(w.user().turnServers, std::vector<std::string>{"turn:a:3478"});

    // Exactly an hour ahead: no refresh; 3599 s ahead: refresh.
    test::await(d.refreshNowIfNeeded());
    EXPECT_EQ(w.requests(), 1);
    w.storeTtl(now + 3599);
    w.answer = {{"turnTtl", "soon"}, {"turnPassword", "tp2"}};
    test::await(d.refreshNowIfNeeded());
    EXPECT_EQ(w.requests(), 2);
    EXPECT_EQ(w.user().turnTtl, std::nullopt) << "a ttl that is not a number is stored as none";
    EXPECT_EQ(w.user().turnServers, std::nullopt);

    // A failed request keeps what is stored; forced refreshes always ask.
    w.storeTtl(now + 100000);
    w.fail = true;
    test::await(d.refreshNowIfNeeded(true));
    EXPECT_EQ(w.requests(), 3);
    EXPECT_EQ(w.user().turnTtl, now + 100000);

    // The periodic check: no check at start, one per 600 s.
    w.fail = false;
    w.storeTtl(std::nullopt);
    w.answer = {{"turnTtl", now + 100000}};
    d.start();
    EXPECT_EQ(w.requests(), 3);
    clock.advance(600s);
    ASSERT_TRUE(test::spinUntil([&] { return w.user().turnTtl == now + 100000; }));
    EXPECT_EQ(w.requests(), 4);
    // Fresh credentials are kept at the next tick; the tick after an expiry
    // comes near asks once more.
    clock.advance(600s);
    w.storeTtl(now + 1300);
    w.answer = {{"turnTtl", now + 200000}};
    clock.advance(600s);
    ASSERT_TRUE(test::spinUntil([&] { return w.user().turnTtl == now + 200000; }));
    EXPECT_EQ(w.requests(), 5) << "fresh credentials are kept";
    d.stop();
    EXPECT_FALSE(d.isRunning());

    // Signed out: nothing to refresh.
    test::await(w.f.user->clear());
    test::await(d.refreshNowIfNeeded(true));
    EXPECT_EQ(w.requests(), 5);
}

TEST(TurnCredentialsDispatcher, ExpiriesOutOfRangeAreNoneAndNeverOverflow)
{
    ClockGuard guard;
    TurnWorld w;
    TurnCredentialsDispatcher d(w.users, *w.f.repo);
    // A ttl that no signed 64-bit number holds is stored as none, as one that
    // is no number is.
    for (const Json& ttl : {Json::parse("18446744073709551615"), Json::parse("1e300"), Json("99999999999999999999")}) {
        w.storeTtl(1);
        w.answer = {{"turnTtl", ttl}, {"turnPassword", "tp"}};
        test::await(d.refreshNowIfNeeded(true));
        EXPECT_EQ(w.user().turnTtl, std::nullopt) << ttl.dump();
    }
    // Expiries at the ends of the range: long past is refreshed, far ahead
    // is kept.
    const int asked = w.requests();
    w.storeTtl(std::numeric_limits<std::int64_t>::min());
    test::await(d.refreshNowIfNeeded());
    EXPECT_EQ(w.requests(), asked + 1);
    w.storeTtl(std::numeric_limits<std::int64_t>::max());
    test::await(d.refreshNowIfNeeded());
    EXPECT_EQ(w.requests(), asked + 1);
}

TEST(TurnCredentialsDispatcher, ProcessWideInstanceIsForgottenOnDispose)
{
    TurnWorld a, b;
    auto& first = a.dispatcher();
    EXPECT_EQ(&b.dispatcher(), &first);
    first.dispose();
    auto& second = b.dispatcher();
    test::await(second.refreshNowIfNeeded(true));
    EXPECT_EQ(b.requests(), 1);
    EXPECT_EQ(a.requests(), 0);
    second.dispose();
}
