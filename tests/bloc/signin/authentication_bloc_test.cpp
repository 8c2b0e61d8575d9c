/*
 * Runs the authentication controller over the real repository and a fake platform, and checks
 * which status it ends in, which prompts it raises and which logout causes reach the backend.
 * start() creates the controller and records its states in seen and its prompts in errors, while
 * logoutCauses() reads the requests the fake kept. Tests that begin signed in store the user
 * before start(). They wait for an expected change, and call settle() where a late extra change
 * would be the failure.
 */
#include "../../repositories/auth/sign_in_fixture.h"

#include "bloc/authentication/authentication_bloc.h"

#include <gtest/gtest.h>

namespace tvy {
namespace {

using test::FakePlatform;
using json = nlohmann::ordered_json;

class AuthenticationBlocTest : public ::testing::Test {
protected:
    // Subscribes right after construction and before events are processed, so the starting status,
    // which arrives through the event loop, is recorded too.
    void start()
    {
        bloc = makeBloc<AuthenticationBloc>(*f.repo);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { seen.push_back(bloc->state().status); });
        // What the views are told.
        QObject::connect(bloc.get(), &AuthenticationBloc::presented, [this](AuthenticationBloc::Prompt p, const QString& text) {
            // Prompts of another kind are kept as "?", so an unexpected one also breaks the checks
            // that errors is empty.
            errors.push_back(p == AuthenticationBloc::Prompt::Error ? text.toStdString() : "?");
        });
    }
    void TearDown() override
    {
        if (bloc)
            test::await(bloc->close());
    }
    // Waits until nothing moves: the start's refresh and any logout are over.
    void settle()
    {
        // The condition cannot become true, so each round handles events for its full 10 ms, about
        // 200 ms in all.
        for (int i = 0; i < 20; ++i)
            test::spinUntil([] { return false; }, std::chrono::milliseconds(10));
    }
    std::vector<std::string> logoutCauses()
    {
        std::vector<std::string> causes;
        for (const auto& call : f.fake.rpcCalls("tvyApplicationLogout"))
            causes.push_back(call.data["params"]["logoutInitiator"]);
        return causes;
    }

    test::SignInFixture f;
    std::unique_ptr<AuthenticationBloc> bloc;
    std::vector<AuthenticationStatus> seen;
    std::vector<std::string> errors;
};

TEST_F(AuthenticationBlocTest, StartWithoutUserSignsOutOnce)
{
    start();
    ASSERT_TRUE(test::spinUntil([&] { return !seen.empty(); }));
    settle();
    // Comparing the whole list, not just the last status, also catches a second sign-out.
    EXPECT_EQ(seen, std::vector<AuthenticationStatus>{AuthenticationStatus::unauthenticated});
    EXPECT_EQ(bloc->status(), AuthenticationBloc::Status::Unauthenticated);
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationGetSips").empty()); // nobody to refresh
    EXPECT_TRUE(errors.empty());
}

TEST_F(AuthenticationBlocTest, StartWithUserRefreshesAndStaysSignedIn)
{
    f.signInAs(101, "ada_101");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return f.fake.rpcCalls("tvyApplicationGetSips").size() == 2; }));
    settle();
    EXPECT_EQ(seen, std::vector<AuthenticationStatus>{AuthenticationStatus::authenticated});
    EXPECT_TRUE(logoutCauses().empty());

    // Network down while signed in: nothing changes, nothing is shown.
    f.fake.scriptNext(FakePlatform::Reply::drop()); // sent again once by the transport
    // With one dropped reply the transport's repeat would be answered and the refresh would
    // succeed; dropping both makes the refresh itself fail.
    f.fake.scriptNext(FakePlatform::Reply::drop());
    bloc->refreshUser();
    settle();
    EXPECT_TRUE(bloc->isAuthenticated());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(logoutCauses().empty());
}

TEST_F(AuthenticationBlocTest, RefreshBeforeStatusKeepsValidUser)
{
    // The refresh succeeds at once, while the stored-user status is still on
    // its way: the agent must stay signed in.
    f.signInAs(101, "ada_101");
    start();
    // Called before any event is processed, so the refresh overtakes the status that start() has
    // still to deliver.
    bloc->refreshUser();
    ASSERT_TRUE(test::spinUntil([&] { return f.fake.rpcCalls("tvyApplicationGetSips").size() >= 2; }));
    settle();
    EXPECT_TRUE(bloc->isAuthenticated());
    EXPECT_TRUE(logoutCauses().empty());
    EXPECT_TRUE(f.user->getUser());
}

TEST_F(AuthenticationBlocTest, ErrorMemberAndLogoutRequest)
{
    f.signInAs(202, "ada_202");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->isAuthenticated(); }));
    // Lets the refresh begun by start() finish with a normal answer, so the error scripted next
    // meets the explicit refresh.
    settle();
    f.fake.rpcError("tvyApplicationGetSips", -32000, "Session revoked");
    bloc->refreshUser();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->status() == AuthenticationBloc::Status::Unauthenticated; }));
    EXPECT_EQ(logoutCauses(), std::vector<std::string>{"authError"});

    // Puts the normal sign-in answers back after the scripted error. The same controller then
    // follows the new sign-in without another start().
    f.signIn.install(f.fake);
    f.signInAs(202, "ada_202");
    ASSERT_TRUE(test::spinUntil([&] { return bloc->isAuthenticated(); }));
    bloc->requestLogout();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->status() == AuthenticationBloc::Status::Unauthenticated; }));
    // The fake keeps its requests over both sign-ins, so the first cause is still listed ahead of
    // the second.
    EXPECT_EQ(logoutCauses(), (std::vector<std::string>{"authError", "user"}));
    EXPECT_FALSE(f.user->getUser());
}

TEST_F(AuthenticationBlocTest, SipConflictStatus)
{
    f.signInAs(101, "7001");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->isAuthenticated(); }));
    // The logout goes to the repository directly, so the controller has to learn of it and of its
    // cause from there.
    test::await(f.repo->logout(LogoutInitiator::sipConflict));
    ASSERT_TRUE(test::spinUntil([&] { return bloc->status() == AuthenticationBloc::Status::ConflictUnauthenticated; }));
    const auto calls = f.fake.rpcCalls("tvyApplicationLogout");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data["params"]["isForcedLogout"], true);
    EXPECT_EQ(calls[0].data["params"]["sips"], json::array({"7001"}));
}

TEST_F(AuthenticationBlocTest, SignOutDuringRefreshKeepsItsReasonAndStoresNothing)
{
    f.signInAs(101, "7001");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->isAuthenticated(); }));
    settle();
    // Another device takes the registration while the refresh is answered.
    f.fake.rpc("tvyApplicationGetSips", [this](const json&) -> json {
        // The logout is started without waiting, because this handler must still return the
        // accounts. The refresh thus gets a successful answer for an agent who is being signed
        // out.
        detach(f.repo->logout(LogoutInitiator::sipConflict));
        return test::FakeSignIn::accounts();
    });
    bloc->refreshUser();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->status() == AuthenticationBloc::Status::ConflictUnauthenticated; }));
    // Gives the late refresh answer time to arrive, since it could replace the conflict status or
    // write the user and settings back.
    settle();
    EXPECT_EQ(bloc->status(), AuthenticationBloc::Status::ConflictUnauthenticated);
    EXPECT_EQ(logoutCauses(), std::vector<std::string>{"sipConflict"});
    EXPECT_FALSE(f.user->getUser());
    EXPECT_FALSE(f.settings->getSettings()); // the refresh wrote nothing back
    EXPECT_TRUE(errors.empty());
}

TEST_F(AuthenticationBlocTest, UserClearedDuringRefreshIsShown)
{
    f.signInAs(101, "ada_101");
    start();
    ASSERT_TRUE(test::spinUntil([&] { return bloc->isAuthenticated(); }));
    settle();
    // The stored user disappears while the backend answers.
    f.fake.rpc("tvyApplicationGetSips", [this](const json&) -> json {
        (void)f.user->clear();
        return test::FakeSignIn::accounts();
    });
    bloc->refreshUser();
    // The backend's answer is good but there is no stored user to apply it to, so the refresh ends
    // in a prompt, and the signed-out status is waited for separately.
    ASSERT_TRUE(test::spinUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"User data not found. Please log in again."});
    ASSERT_TRUE(test::spinUntil([&] { return bloc->status() == AuthenticationBloc::Status::Unauthenticated; }));
    EXPECT_EQ(logoutCauses(), std::vector<std::string>{}); // no user left to tell the backend about
}

} // namespace
} // namespace tvy
