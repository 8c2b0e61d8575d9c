#pragma once

// Drives the sign-in screens: the typed login name and password, the sign-in
// (credentials or Google), the returned project accounts, and the
// authorisation of the chosen SIP name. The screens bind to the properties,
// call the invokables below and take the one-shot events (alerts, the account
// step, the cleared form) from `presented`.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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

struct LoginPresentation;

class LoginBloc : public AbstractLifecycleBloc<LoginState, LoginPresentation> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SignInScope for each login screen")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(FormStatus formStatus READ formStatus NOTIFY stateChanged)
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
    // The step shown (the state's `LoginStatus`).
    enum class Status { Form, Accounts };
    Q_ENUM(Status)
    // The state's `SubmissionStatus`.
    enum class FormStatus { Initial, InProgress, Success, Failure, Canceled };
    Q_ENUM(FormStatus)
    // The one-shot events of `presented`, each after the state it goes with:
    //   SignInFailed            a sign-in failed: alert with the text (empty:
    //                           the view's generic failure text);
    //   AccountsFetched         the accounts came: open the account step;
    //   SipAuthorisationFailed  the chosen SIP name was refused: alert;
    //   FormCleared             the account step was left for the form: its
    //                           fields start empty again.
    enum class Prompt { SignInFailed, AccountsFetched, SipAuthorisationFailed, FormCleared };
    Q_ENUM(Prompt)

    // How long a Google sign-in attempt accepts its return.
    static constexpr std::chrono::minutes kOauthAttemptLifetime{10};

    explicit LoginBloc(AuthenticationRepository& repository, QObject* parent = nullptr);
    ~LoginBloc() override;

    Task<void> close() override;

    Status status() const;
    FormStatus formStatus() const;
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

Q_SIGNALS:
    void presented(tvy::LoginBloc::Prompt prompt, const QString& text);

protected:
    void presentToViews(const LoginPresentation& event) override;

private:
    // Emits `next`, then `prompt` when given; leaving the account step for
    // the form tells the views to clear the form first.
    void show(Emitter<LoginState>& emitter, LoginState next, std::optional<LoginPresentation> prompt);
    LoginState accountsShown(std::vector<Account> accounts, LoginType loginType) const;
    void showSignInFailed(Emitter<LoginState>& emitter, const std::exception_ptr& failure);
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

// A one-shot event of the sign-in screens.
struct LoginPresentation {
    LoginBloc::Prompt prompt;
    QString text;
    bool operator==(const LoginPresentation&) const = default;
};

} // namespace tvy
