#include "../../repositories/auth/sign_in_fixture.h"

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/login/login_bloc.h"
#include "platform/async/clock.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using test::FakeSignIn;
using json = nlohmann::ordered_json;

TEST(LoginInputs, ValidationTable)
{
    using U = UsernameValidationError;
    struct URow {
        std::string value;
        std::optional<U> error;
    };
    const URow users[] = {
        {"", U::empty},
        {"abcde", U::min},
        {"  abcde  ", U::min},
        {"  abcdef  ", std::nullopt},
        {"ada.lovelace", std::nullopt},
        {"ada.lovelace@northwind.example", std::nullopt},
        {"ada.lovelace@mail.co.uk", std::nullopt},
        {"-ada.lovelace", U::invalid},
        {"ada lovelace", U::invalid},
        {"ada.lovelace@", U::invalid},
        {std::string(121, 'a'), U::max},
        {std::string(120, 'a'), std::nullopt},
    };
    for (const auto& r : users)
        EXPECT_EQ(Username::dirty(r.value).error(), r.error) << r.value;
    EXPECT_EQ(Username::dirty("  abcdef  ").trimmed(), "abcdef");

    using P = PasswordValidationError;
    struct PRow {
        std::string value;
        std::optional<P> error;
    };
    const PRow passwords[] = {
        {"", P::empty},
        {"1234567", P::min},
        {"        ", std::nullopt}, // eight blanks count as typed
        {" 123456 ", std::nullopt},
        {std::string(120, 'x'), std::nullopt},
        {std::string(121, 'x'), P::max},
        {"пароль12", std::nullopt}, // UTF-16 units, not bytes
    };
    for (const auto& r : passwords)
        EXPECT_EQ(Password::dirty(r.value).error(), r.error) << r.value;
    EXPECT_EQ(passwordErrorText(P::max).toStdString(), "Password too long");
    EXPECT_EQ(usernameErrorText(U::invalid).toStdString(), "Username contains invalid characters");
}

class LoginBlocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        appConfig().ensureInitialized(std::make_shared<ProdStage>(ProdStage::defaults()));
        bloc = makeBloc<LoginBloc>(*f.repo);
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { ++changes; });
    }
    void TearDown() override
    {
        f.repo->cancelCheckUser();
        test::await(bloc->close());
    }

    void settle() { test::processEvents(); }
    bool waitFor(const std::function<bool()>& done) { return test::spinUntil(done); }
    json lastParams(const char* method)
    {
        const auto calls = f.fake.rpcCalls(method);
        return calls.empty() ? json() : calls.back().data["params"];
    }
    void typeAndSubmit(const QString& username, const QString& password)
    {
        const auto before = f.fake.rpcCalls("tvyApplicationGetSips").size();
        bloc->changeUsername(username);
        bloc->changePassword(password);
        bloc->submit();
        ASSERT_TRUE(waitFor([&] {
            return f.fake.rpcCalls("tvyApplicationGetSips").size() > before && !bloc->inProgress() &&
                   bloc->formStatus() != LoginBloc::FormStatus::Initial;
        }));
    }

    // The repository's status listener writes here: it outlives the repository.
    std::vector<AuthenticationStatus> statuses;
    test::SignInFixture f;
    std::unique_ptr<LoginBloc> bloc;
    int changes = 0;
};

TEST_F(LoginBlocTest, FieldEditsAndInvalidSubmit)
{
    bloc->changeUsername("abcde");
    settle();
    EXPECT_EQ(bloc->usernameError().toStdString(), "Username too short");
    EXPECT_EQ(bloc->passwordError().toStdString(), ""); // still pure
    EXPECT_FALSE(bloc->canSubmit());
    const int before = changes;
    bloc->changeUsername("abcde"); // the same text again
    settle();
    EXPECT_EQ(changes, before);
    bloc->submit(); // invalid: nothing reaches the backend
    settle();
    EXPECT_EQ(bloc->formStatus(), LoginBloc::FormStatus::Initial);
    EXPECT_TRUE(f.fake.requests().empty());
}

TEST_F(LoginBlocTest, SubmitAccountsAndAuthorisedUser)
{
    f.repo->checkUser([this](AuthenticationStatus s) { statuses.push_back(s); });

    // A wrong password: the server's message, back on the form.
    typeAndSubmit(QString(" ") + FakeSignIn::kSipLogin + " ", "wrong-password");
    EXPECT_EQ(bloc->status(), LoginBloc::Status::Form);
    EXPECT_EQ(bloc->formStatus(), LoginBloc::FormStatus::Failure);
    EXPECT_EQ(bloc->error().toStdString(), "Invalid login or password");
    EXPECT_EQ(lastParams("tvyApplicationGetSips")["data"]["login"], FakeSignIn::kSipLogin); // trimmed

    typeAndSubmit(FakeSignIn::kSipLogin, FakeSignIn::kPassword);
    EXPECT_EQ(bloc->status(), LoginBloc::Status::Accounts);
    EXPECT_EQ(bloc->formStatus(), LoginBloc::FormStatus::Success);
    ASSERT_EQ(bloc->accountsModel().size(), 2);
    const auto first = bloc->accountsModel().at(0).toMap();
    EXPECT_EQ(first["host"].toString(), "Northwind Support");
    EXPECT_EQ(first["departments"].toString(), "Support");

    // Two quick choices: the second is ignored while the first is authorised.
    bloc->add(LoginSipSelectionConfirmed{{101, "ada_102"}});
    bloc->add(LoginSipSelectionConfirmed{{202, "ada_202"}});
    ASSERT_TRUE(waitFor([&] { return f.user->getUser().has_value(); }));
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationAuthSips").size(), 1u);
    const User u = *f.user->getUser();
    EXPECT_EQ(u.id, 101);
    EXPECT_EQ(u.tvySip, "ada_102");
    EXPECT_EQ(u.tvyPassword, FakeSignIn::sipPassword("ada_102"));
    EXPECT_EQ(u.username, FakeSignIn::kSipLogin);
    EXPECT_EQ(u.password, FakeSignIn::kPassword);
    EXPECT_EQ(u.loginType, LoginType::credentials);
    EXPECT_EQ(u.appStatus, AppStatus::online());
    ASSERT_TRUE(waitFor([&] { return !statuses.empty() && statuses.back() == AuthenticationStatus::authenticated; }))
        << testing::PrintToString(statuses);
}

// The views' one-shot events, each seen with the state it goes with.
TEST_F(LoginBlocTest, TellsTheViewsEachStepAfterItsState)
{
    std::vector<std::string> told;
    QObject::connect(bloc.get(), &LoginBloc::presented, [&](LoginBloc::Prompt prompt, const QString& text) {
        const char* names[] = {"SignInFailed", "AccountsFetched", "SipAuthorisationFailed", "FormCleared"};
        const char* forms[] = {"initial", "inProgress", "success", "failure", "canceled"};
        told.push_back(std::string(names[int(prompt)]) + (bloc->state().status == LoginStatus::accounts ? "@accounts/" : "@form/") +
                       forms[int(bloc->state().formStatus)] + (text.isEmpty() ? "" : ":" + text.toStdString()));
    });

    typeAndSubmit(FakeSignIn::kSipLogin, "wrong-password");
    typeAndSubmit(FakeSignIn::kSipLogin, FakeSignIn::kPassword);
    f.fake.rpcError("tvyApplicationAuthSips", -32000, "SIP busy");
    bloc->selectSip(202, "ada_202");
    ASSERT_TRUE(waitFor([&] { return told.size() == 3; }));
    bloc->reset();
    settle();

    EXPECT_EQ(told, (std::vector<std::string>{"SignInFailed@form/failure:Invalid login or password",
                                              "AccountsFetched@accounts/success",
                                              "SipAuthorisationFailed@accounts/failure:Please provide correct account",
                                              "FormCleared@form/initial"}));
}

TEST_F(LoginBlocTest, PasswordGoesExactlyAsTyped)
{
    // Blanks around the password are part of it: validated and sent as typed.
    const QString typed = QString(" ") + FakeSignIn::kPassword + " ";
    typeAndSubmit(FakeSignIn::kEmail, typed);
    const json p = lastParams("tvyApplicationGetSips");
    EXPECT_EQ(p["data"]["password"], FakeSignIn::expectedDigest(FakeSignIn::kEmail, typed.toStdString(),
                                                                 "credentials", p["timestamp"]));
    EXPECT_EQ(bloc->formStatus(), LoginBloc::FormStatus::Failure); // the fake knows the password without blanks
}

TEST_F(LoginBlocTest, FailedAuthorisationAsksForACorrectAccount)
{
    typeAndSubmit(FakeSignIn::kSipLogin, FakeSignIn::kPassword);
    f.fake.rpcError("tvyApplicationAuthSips", -32000, "SIP busy");
    bloc->selectSip(202, "ada_202");
    ASSERT_TRUE(waitFor([&] { return bloc->formStatus() == LoginBloc::FormStatus::Failure; }));
    EXPECT_EQ(bloc->error().toStdString(), "Please provide correct account");
    EXPECT_FALSE(bloc->choosingAccount()); // may choose again
    EXPECT_EQ(bloc->status(), LoginBloc::Status::Accounts);
    EXPECT_FALSE(f.user->getUser());

    bloc->reset();
    settle();
    EXPECT_EQ(bloc->state(), LoginState{});
}

TEST_F(LoginBlocTest, GoogleSignIn)
{
    test::ClockGuard guard;
    FakeClock& clock = guard.clock;

    bloc->requestGoogleSignIn();
    bloc->requestGoogleSignIn(); // the second attempt replaces the first
    settle();
    ASSERT_EQ(f.google.requests.size(), 2u);
    const GoogleSignInArgs args = f.google.requests.back();
    EXPECT_NE(args.state, f.google.requests.front().state);
    EXPECT_EQ(args.state.size(), 32u);
    EXPECT_NE(args.state, args.nonce);
    const QUrl url(args.urlToGoogleSignIn());
    EXPECT_EQ(url.host(), "accounts.google.com");
    EXPECT_EQ(url.path(), "/o/oauth2/v2/auth");
    QStringList keys;
    for (const auto& [k, v] : QUrlQuery(url).queryItems())
        keys << k;
    EXPECT_EQ(keys, (QStringList{"scope", "response_type", "redirect_uri", "client_id", "state", "nonce", "prompt"}));
    EXPECT_TRUE(args.urlToGoogleSignIn().endsWith("&prompt=select_account+consent"));
    EXPECT_EQ(oauthRedirectHandlers().size(), 1u);

    auto redirect = [](const std::string& code, const std::string& state) {
        oauthRedirectHandlers().dispatch(code, state);
    };
    // The state of the replaced attempt, or none at all: refused.
    redirect(FakeSignIn::kGoogleCode, f.google.requests.front().state);
    redirect(FakeSignIn::kGoogleCode, "");
    settle();
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationGetSips").empty());

    // The matching state: the code and the nonce sign in.
    redirect(FakeSignIn::kGoogleCode, args.state);
    ASSERT_TRUE(waitFor([&] { return bloc->status() == LoginBloc::Status::Accounts; }));
    EXPECT_EQ(bloc->state().loginType, LoginType::googleOauth);
    const json p = lastParams("tvyApplicationGetSips");
    EXPECT_EQ(p["loginType"], "googleOauth");
    EXPECT_EQ(p["data"]["login"], FakeSignIn::kGoogleCode);
    EXPECT_EQ(p["data"]["password"], FakeSignIn::expectedDigest(FakeSignIn::kGoogleCode, args.nonce, "googleOauth",
                                                                 p["timestamp"]));
    EXPECT_EQ(oauthRedirectHandlers().size(), 0u);

    // The same return again is refused (one use).
    EXPECT_FALSE(bloc->oauthAttempt());
    redirect(FakeSignIn::kGoogleCode, args.state);
    settle();
    EXPECT_EQ(f.fake.rpcCalls("tvyApplicationGetSips").size(), 1u);

    // The chosen SIP name is authorised with the user id and the social id.
    bloc->selectSip(202, "ada_202");
    ASSERT_TRUE(waitFor([&] { return f.user->getUser().has_value(); }));
    const json auth = lastParams("tvyApplicationAuthSips");
    EXPECT_EQ(auth["data"]["login"], std::to_string(FakeSignIn::kUserId));
    const User u = *f.user->getUser();
    EXPECT_EQ(u.username, "ada_202");
    EXPECT_EQ(u.password, FakeSignIn::kSocialId);
    EXPECT_EQ(u.loginType, LoginType::googleOauth);
}

TEST_F(LoginBlocTest, GoogleAttemptExpiresAndAccountNeedsSocialId)
{
    test::ClockGuard guard;
    FakeClock& clock = guard.clock;
    bloc->requestGoogleSignIn();
    settle();
    const std::string state = f.google.requests.back().state;
    clock.advance(LoginBloc::kOauthAttemptLifetime + std::chrono::seconds(1));
    oauthRedirectHandlers().dispatch("c", state);
    settle();
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationGetSips").empty());

    // A Google account without its social id cannot be chosen.
    f.fake.rpcResult("tvyApplicationGetSips", FakeSignIn::accounts(false));
    bloc->requestGoogleSignIn();
    settle();
    oauthRedirectHandlers().dispatch("c2", f.google.requests.back().state);
    ASSERT_TRUE(waitFor([&] { return bloc->status() == LoginBloc::Status::Accounts; }));
    bloc->selectSip(101, "ada_101");
    ASSERT_TRUE(waitFor([&] { return bloc->formStatus() == LoginBloc::FormStatus::Failure; }));
    EXPECT_EQ(bloc->error().toStdString(), "Please provide correct account");
    EXPECT_TRUE(f.fake.rpcCalls("tvyApplicationAuthSips").empty());

    // A browser that cannot be opened.
    f.google.opens = false;
    bloc->reset();
    settle();
    ASSERT_EQ(bloc->formStatus(), LoginBloc::FormStatus::Initial);
    bloc->requestGoogleSignIn();
    ASSERT_TRUE(waitFor([&] { return bloc->formStatus() == LoginBloc::FormStatus::Failure; }));
    EXPECT_EQ(bloc->error().toStdString(), "Not found request error occurred");
}

} // namespace
} // namespace tvy
