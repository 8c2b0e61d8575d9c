#pragma once

// Drives the sign-in screens: the typed login name and password, the sign-in
// (credentials or Google), the returned project accounts, and the
// authorisation of the chosen SIP name. The screens bind to the properties and
// call the invokables below.

#include <QObject>
#include <QString>
#include <QVariantList>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_lifecycle_bloc.h"
#include "bloc/login/login_inputs.h"
#include "repositories/auth/authentication_repository.h"

#include <chrono>
#include <optional>
#include <vector>
#endif

namespace tvy {

enum class LoginStatus { form, accounts };
enum class SubmissionStatus { initial, inProgress, success, failure, canceled };

struct LoginAccountOption {
    std::int64_t projectId = 0;
    std::string sipName;
    bool operator==(const LoginAccountOption&) const = default;
};

struct LoginState {
    LoginStatus status = LoginStatus::form;
    SubmissionStatus formStatus = SubmissionStatus::initial;
    Username username;
    Password password;
    LoginType loginType = LoginType::credentials;
    std::optional<std::string> error;
    std::optional<std::vector<Account>> accounts;
    std::optional<LoginAccountOption> loginAccountOption;

    // The sign-in kind takes no part: a change of it alone is not a new state.
    bool operator==(const LoginState& o) const
    {
        return status == o.status && formStatus == o.formStatus && username == o.username &&
               password == o.password && error == o.error && accounts == o.accounts &&
               loginAccountOption == o.loginAccountOption;
    }
};

struct LoginUsernameChanged {
    std::string text;
};
struct LoginPasswordChanged {
    std::string text;
};
struct LoginSubmitted {};
struct LoginSipSelectionConfirmed {
    LoginAccountOption option;
};
struct LoginReset {};
struct RequestToGoogleSignIn {};
struct GoogleSignInLogin {};
struct RequestToAppleSignIn {};
struct AppleSignInLogin {};

class LoginBloc : public AbstractLifecycleBloc<LoginState> {
    Q_OBJECT
    Q_PROPERTY(QString status READ statusName NOTIFY stateChanged)         // "form", "accounts"
    Q_PROPERTY(QString formStatus READ formStatusName NOTIFY stateChanged) // "initial", "inProgress", ...
    Q_PROPERTY(QString username READ username NOTIFY stateChanged)
    Q_PROPERTY(QString password READ password NOTIFY stateChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY stateChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY stateChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY stateChanged)
    Q_PROPERTY(bool choosingAccount READ choosingAccount NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // One map per account: "id", "host", "departments" (joined by ", "),
    // "sips" (list of SIP names).
    Q_PROPERTY(QVariantList accounts READ accountsModel NOTIFY stateChanged)

public:
    // How long a Google sign-in attempt accepts its return.
    static constexpr std::chrono::minutes kOauthAttemptLifetime{10};

    explicit LoginBloc(AuthenticationRepository& repository, QObject* parent = nullptr);
    ~LoginBloc() override;

    Task<void> close() override;

    QString statusName() const;
    QString formStatusName() const;
    QString username() const { return QString::fromStdString(state().username.value); }
    QString password() const { return QString::fromStdString(state().password.value); }
    // The texts shown under the fields: none while a field is pure or valid;
    // the login name's only for a credentials sign-in.
    QString usernameError() const;
    QString passwordError() const;
    bool canSubmit() const;
    bool inProgress() const { return state().formStatus == SubmissionStatus::inProgress; }
    bool choosingAccount() const { return state().loginAccountOption.has_value(); }
    QString error() const { return state().error ? QString::fromStdString(*state().error) : QString(); }
    QVariantList accountsModel() const;

    // The login screen sends the login name trimmed and the password as typed.
    Q_INVOKABLE void changeUsername(const QString& text) { add(LoginUsernameChanged{text.trimmed().toStdString()}); }
    Q_INVOKABLE void changePassword(const QString& text) { add(LoginPasswordChanged{text.toStdString()}); }
    Q_INVOKABLE void submit() { add(LoginSubmitted{}); }
    // Ignored while a choice is being authorised.
    Q_INVOKABLE void selectSip(qint64 projectId, const QString& sipName);
    Q_INVOKABLE void reset() { add(LoginReset{}); }
    Q_INVOKABLE void requestGoogleSignIn() { add(RequestToGoogleSignIn{}); }

    // The pending Google attempt (tests).
    struct OauthAttempt {
        OauthRedirectHandlers::Id handler = 0;
        std::string nonce;
        std::string state;
        SteadyTime expiresAt;
        bool used = false;
    };
    const std::optional<OauthAttempt>& oauthAttempt() const { return oauthAttempt_; }

private:
    LoginState accountsShown(std::vector<Account> accounts, LoginType loginType) const;
    LoginState signInFailed(const std::exception_ptr& failure) const;
    void onUsernameChanged(const LoginUsernameChanged& event, Emitter<LoginState>& emitter);
    void onPasswordChanged(const LoginPasswordChanged& event, Emitter<LoginState>& emitter);
    Task<void> onSubmitted(const LoginSubmitted& event, Emitter<LoginState>& emitter);
    Task<void> onSipSelectionConfirmed(const LoginSipSelectionConfirmed& event, Emitter<LoginState>& emitter);
    void onReset(const LoginReset& event, Emitter<LoginState>& emitter);
    void onRequestToGoogleSignIn(const RequestToGoogleSignIn& event, Emitter<LoginState>& emitter);
    Task<void> onGoogleSignInLogin(const GoogleSignInLogin& event, Emitter<LoginState>& emitter);
    void onRequestToAppleSignIn(const RequestToAppleSignIn& event, Emitter<LoginState>& emitter);
    Task<void> onAppleSignInLogin(const AppleSignInLogin& event, Emitter<LoginState>& emitter);

    Task<void> oauthLogin(LoginType loginType, Emitter<LoginState>& emitter);
    void onOauthRedirect(const std::string& code, const std::string& state);
    void forgetOauthHandler();

    AuthenticationRepository& repository_;
    std::optional<OauthAttempt> oauthAttempt_;
};

} // namespace tvy
