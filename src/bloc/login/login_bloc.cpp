/*
 * Signs the agent in by typed credentials or Google, then authorises the SIP account picked from
 * the accounts found. Both ways call the repository's login and show its accounts; the login type
 * kept in the state decides how the later SIP choice authenticates. For Google, a request
 * registers a redirect handler, and a matching redirect feeds its code and the attempt's nonce
 * through the username and password fields before the login event. Failures end in show(), which
 * emits the state and then the prompt for the views.
 */
#include "bloc/login/login_bloc.h"

#include "base/app_config.h"
#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "base/helpers/crypto_helper.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace tvy {

namespace {

std::string translated(const char* text) { return QCoreApplication::translate("LoginBloc", text).toStdString(); }

// Only marks the text for the translation tools; translated() looks it up when it is needed, in
// the language installed by then.
const char* kProvideCorrectAccount = QT_TRANSLATE_NOOP("LoginBloc", "Please provide correct account");

std::string userMessageOf(const std::exception_ptr& error)
{
    return ApiException::getUserMessage(error);
}

// The Google sign-in parameters of the stage in force; each must be present.
GoogleSignInArgs googleArgs(const std::string& nonce, const std::string& state)
{
    const auto credentials = appConfig().stage().googleOauthWebAppCredentials();
    // A missing, non-string or empty parameter throws, so the sign-in stops before a request with
    // a gap in it goes out.
    auto field = [&](const char* name) {
        const auto it = credentials.find(name);
        if (it == credentials.end() || !it->is_string() || it->get<std::string>().empty())
            throw UnexpectedError();
        return it->get<std::string>();
    };
    GoogleSignInArgs args;
    args.clientId = field("clientId");
    args.redirectUri = field("redirectUri");
    args.scope = field("scope");
    args.responseType = field("responseType");
    args.prompt = field("prompt");
    args.nonce = nonce;
    args.state = state;
    return args;
}

} // namespace

LoginBloc::LoginBloc(AuthenticationRepository& repository, QObject* parent)
    : AbstractLifecycleBloc(LoginState{}, parent), repository_(repository)
{
    on<LoginUsernameChanged>(&LoginBloc::onUsernameChanged);
    on<LoginPasswordChanged>(&LoginBloc::onPasswordChanged);
    on<LoginSubmitted>(&LoginBloc::onSubmitted);
    on<LoginSipSelectionConfirmed>(&LoginBloc::onSipSelectionConfirmed);
    on<LoginReset>(&LoginBloc::onReset);
    on<RequestToGoogleSignIn>(&LoginBloc::onRequestToGoogleSignIn);
    on<GoogleSignInLogin>(&LoginBloc::onGoogleSignInLogin);
    on<RequestToAppleSignIn>(&LoginBloc::onRequestToAppleSignIn);
    on<AppleSignInLogin>(&LoginBloc::onAppleSignInLogin);
}

LoginBloc::~LoginBloc()
{
    // Covers a bloc destroyed without close(); after close() the attempt is already reset and this
    // does nothing.
    forgetOauthHandler();
}

// The accounts of a successful sign-in, ready for the SIP-account choice.
LoginState LoginBloc::accountsShown(std::vector<Account> accounts, LoginType loginType) const
{
    LoginState next = state();
    next.formStatus = SubmissionStatus::success;
    next.status = LoginStatus::accounts;
    next.accounts = std::move(accounts);
    // Kept for onSipSelectionConfirmed, which picks its way of authorising by it.
    next.loginType = loginType;
    // A set option makes onSipSelectionConfirmed return at once, so a new list has to start
    // without one.
    next.loginAccountOption.reset();
    return next;
}

// Back to the form with the failure's user message, and an alert with it.
void LoginBloc::showSignInFailed(Emitter<LoginState>& emitter, const std::exception_ptr& failure)
{
    // Starting from the current state keeps the username and password that were entered.
    LoginState next = state();
    next.status = LoginStatus::form;
    next.formStatus = SubmissionStatus::failure;
    next.error = userMessageOf(failure);
    // Taken before next is moved into show().
    const QString text = QString::fromStdString(*next.error);
    show(emitter, std::move(next), {{Prompt::SignInFailed, text}});
}

Task<void> LoginBloc::close()
{
    // The handler goes before the wait, so no redirect is taken while the base class closes.
    forgetOauthHandler();
    co_await AbstractLifecycleBloc::close();
}

void LoginBloc::forgetOauthHandler()
{
    // The handler and the attempt go together, so a second call finds no attempt and does nothing.
    if (oauthAttempt_) {
        oauthRedirectHandlers().removeOauthHandler(oauthAttempt_->handler);
        oauthAttempt_.reset();
    }
}

LoginBloc::Status LoginBloc::status() const
{
    return state().status == LoginStatus::form ? Status::Form : Status::Accounts;
}

LoginBloc::FormStatus LoginBloc::formStatus() const
{
    switch (state().formStatus) {
    case SubmissionStatus::initial: return FormStatus::Initial;
    case SubmissionStatus::inProgress: return FormStatus::InProgress;
    case SubmissionStatus::success: return FormStatus::Success;
    case SubmissionStatus::failure: return FormStatus::Failure;
    case SubmissionStatus::canceled: return FormStatus::Canceled;
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return FormStatus::Initial;
}

void LoginBloc::presentToViews(const LoginPresentation& event) { Q_EMIT presented(event.prompt, event.text); }

void LoginBloc::show(Emitter<LoginState>& emitter, LoginState next, std::optional<LoginPresentation> prompt)
{
    // Worked out before anything is emitted, because emitting replaces state(). Going from the
    // accounts back to the form sends FormCleared along with the new state; a failed SIP choice
    // stays on the accounts and sends only its own prompt.
    const bool formAgain = state().status == LoginStatus::accounts && next.status == LoginStatus::form;
    if (formAgain)
        present(emitter, std::move(next), {Prompt::FormCleared, {}});
    else
        emitter(std::move(next));
    if (prompt)
        present(emitter, *prompt);
}

QString LoginBloc::usernameError() const
{
    const auto& s = state();
    // In a Google sign-in the username holds the redirect's code, which the rules for a typed
    // login do not fit. An untouched field shows no error either.
    if (s.loginType != LoginType::credentials || s.username.pure)
        return {};
    const auto error = s.username.error();
    return error ? usernameErrorText(*error) : QString();
}

QString LoginBloc::passwordError() const
{
    if (state().password.pure)
        return {};
    const auto error = state().password.error();
    return error ? passwordErrorText(*error) : QString();
}

bool LoginBloc::canSubmit() const
{
    return !inProgress() && state().username.isValid() && state().password.isValid();
}

QVariantList LoginBloc::accountsModel() const
{
    QVariantList list;
    if (!state().accounts)
        return list;
    for (const auto& account : *state().accounts) {
        QStringList departments;
        for (const auto& d : account.departments)
            departments << QString::fromStdString(d.name);
        QStringList sips;
        for (const auto& sip : account.sipForTvy)
            sips << QString::fromStdString(sip);
        QVariantMap entry;
        // Comes back as the projectId of selectSip and is matched against the account's id there,
        // so it must stay the account's own id.
        entry["id"] = QVariant::fromValue<qint64>(account.id);
        entry["host"] = QString::fromStdString(account.host);
        entry["departments"] = departments.join(", ");
        entry["sips"] = sips;
        list << entry;
    }
    return list;
}

void LoginBloc::selectSip(qint64 projectId, const QString& sipName)
{
    if (choosingAccount())
        return;
    add(LoginSipSelectionConfirmed{{projectId, sipName.toStdString()}});
}

void LoginBloc::onUsernameChanged(const LoginUsernameChanged& event, Emitter<LoginState>& emitter)
{
    log.d(this, "_onUsernameChanged");
    // The SIP choice by credentials sends the username and password again, so they must not change
    // once the accounts are shown.
    if (state().status == LoginStatus::accounts)
        return;
    const Username input = Username::dirty(event.text);
    // An equal input emits nothing, so a failure status stays until the input really differs.
    if (input == state().username)
        return;
    LoginState next = state();
    next.username = input;
    next.status = LoginStatus::form;
    next.formStatus = SubmissionStatus::initial;
    emitter(std::move(next));
}

void LoginBloc::onPasswordChanged(const LoginPasswordChanged& event, Emitter<LoginState>& emitter)
{
    log.d(this, "_onPasswordChanged");
    // The same lock as for the username: the password is needed again for the SIP choice.
    if (state().status == LoginStatus::accounts)
        return;
    const Password input = Password::dirty(event.text);
    if (input == state().password)
        return;
    LoginState next = state();
    next.password = input;
    next.status = LoginStatus::form;
    next.formStatus = SubmissionStatus::initial;
    emitter(std::move(next));
}

Task<void> LoginBloc::onSubmitted(const LoginSubmitted&, Emitter<LoginState>& emitter)
{
    log.d(this, "_onSubmitted");
    // The event can be added without asking canSubmit, so validity is checked here as well.
    if (!state().username.isValid() || !state().password.isValid())
        co_return;
    {
        LoginState next = state();
        next.formStatus = SubmissionStatus::inProgress;
        emitter(std::move(next));
    }
    // The password goes exactly as typed and validated; only the login name
    // is trimmed (its validation is of the trimmed text).
    const std::string username = state().username.trimmed();
    // Both are local copies, because state() may have changed by the time the login answers.
    const std::string password = state().password.value;
    std::exception_ptr failure;
    try {
        auto accounts = co_await repository_.login(username, password, LoginType::credentials);
        show(emitter, accountsShown(std::move(accounts), LoginType::credentials), {{Prompt::AccountsFetched, {}}});
        co_return;
    } catch (const Cancelled&) {
        // A cancelled task is not a failed sign-in: rethrown ahead of the catch-all, it brings up
        // no alert.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "_onSubmitted", failure);
    showSignInFailed(emitter, failure);
}

// Finds the chosen account, obtains the SIP password for it and hands the finished user to the
// repository. Success emits no further state, so the option stays set and later choices are
// dropped; a failure clears it so that another can be made.
Task<void> LoginBloc::onSipSelectionConfirmed(const LoginSipSelectionConfirmed& event, Emitter<LoginState>& emitter)
{
    log.d(this, "_onLoginSipSelectionConfirmed");
    if (state().loginAccountOption)
        co_return; // a choice is being authorised
    {
        LoginState next = state();
        next.status = LoginStatus::accounts;
        // Emitted before the first wait, so a second choice finds the option set and stops above.
        next.loginAccountOption = event.option;
        emitter(std::move(next));
    }
    const auto& option = event.option;
    std::exception_ptr failure;
    try {
        // Copied, since the state may change during the wait and the whole list is needed again
        // for authorization.
        const std::vector<Account> accounts = state().accounts.value_or(std::vector<Account>{});
        const auto it = std::find_if(accounts.begin(), accounts.end(),
                                     [&](const Account& a) { return a.id == option.projectId; });
        // An id that is not in the list, or a state without accounts, ends as a failed
        // authorisation.
        if (it == accounts.end())
            throw UnexpectedError();
        const Account account = *it;
        const LoginType loginType = state().loginType;
        User user;
        if (loginType == LoginType::credentials) {
            const std::string username = state().username.trimmed();
            const std::string password = state().password.value;
            const std::string sipPassword = co_await repository_.authSips(
                username, password, {option.sipName}, LoginType::credentials, account.id, account.ketuId);
            user = User::fromAccount(account, AppStatus::online(), username, password, sipPassword, option.sipName,
                                     std::nullopt, std::nullopt, LoginType::credentials);
        } else {
            // This id serves as the password below, so without it there is nothing to sign in with
            // and the optional must not be read.
            if (!account.userSocialNetworkId)
                throw UnexpectedError();
            // An OAuth account has no typed login, so its numeric user id takes that place.
            const std::string login = std::to_string(account.userId);
            const std::string password = *account.userSocialNetworkId;
            const std::string sipPassword = co_await repository_.authSips(login, password, {option.sipName},
                                                                          loginType, account.id, account.ketuId);
            // The SIP name also stands where the credentials branch passes the username.
            user = User::fromAccount(account, AppStatus::online(), option.sipName, password, sipPassword,
                                     option.sipName, std::nullopt, std::nullopt, loginType);
        }
        repository_.authorization(user, accounts);
        // Level none leaves the debug mode and logging as they are; nothing is switched off here.
        if (account.debugLevel() != DebugLevel::none) {
            appDebug().setDebugMode(account.debugLevel());
            AppLogs::instance().enableDebugLogging();
        }
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "_onLoginSipSelectionConfirmed", failure);
    LoginState next = state();
    // The prompt has one fixed text; the cause itself goes only to the log.
    next.error = translated(kProvideCorrectAccount);
    // Frees the choice again; the status stays on the accounts, so another SIP name can be picked
    // at once.
    next.loginAccountOption.reset();
    next.formStatus = SubmissionStatus::failure;
    const QString text = QString::fromStdString(*next.error);
    show(emitter, std::move(next), {{Prompt::SipAuthorisationFailed, text}});
}

void LoginBloc::onReset(const LoginReset&, Emitter<LoginState>& emitter)
{
    log.d(this, "_loginReset");
    // Goes through show(), not a plain emit, so that leaving the accounts for the form also sends
    // FormCleared.
    show(emitter, LoginState{}, std::nullopt);
}

void LoginBloc::onRequestToGoogleSignIn(const RequestToGoogleSignIn&, Emitter<LoginState>& emitter)
{
    log.d(this, "_requestToGoogleSignIn");
    try {
        // An earlier attempt is dropped first, so only the latest one can be answered.
        forgetOauthHandler();
        OauthAttempt attempt;
        // Two separate values: the state must come back with the redirect, while the nonce is kept
        // and later handed to the login as its password.
        attempt.nonce = crypto_helper::getNonce();
        attempt.state = crypto_helper::getNonce();
        attempt.expiresAt = clock().steadyNow() + kOauthAttemptLifetime;
        attempt.handler = oauthRedirectHandlers().addOauthHandler(
            [this, guard = guard()](const std::string& code, const std::string& state) {
                // The handler runs long after this method has returned, so the guard is asked
                // before the bloc is touched.
                if (guard.isOpen())
                    onOauthRedirect(code, state);
            });
        // Stored before the request goes out, so a redirect finds the attempt it belongs to.
        oauthAttempt_ = attempt;
        const GoogleSignInArgs args = googleArgs(attempt.nonce, attempt.state);
        if (!repository_.requestToGoogleSignIn(args))
            throw NotFound();
    } catch (const std::exception& e) {
        log.e(this, "_requestToGoogleSignIn", e);
        showSignInFailed(emitter, std::current_exception());
    }
}

void LoginBloc::onOauthRedirect(const std::string& code, const std::string& state)
{
    // A redirect is taken once per attempt; a repeated one stops at the used flag.
    if (!oauthAttempt_ || oauthAttempt_->used) {
        log.w(this, "_oauthRedirect: no sign-in attempt is waiting; refused");
        return;
    }
    // A redirect exactly at expiresAt is still taken; a later one also removes the handler, so the
    // agent has to start again.
    if (clock().steadyNow() > oauthAttempt_->expiresAt) {
        log.w(this, "_oauthRedirect: the sign-in attempt expired; refused");
        forgetOauthHandler();
        return;
    }
    // A mismatch leaves the attempt waiting, so a stray redirect does not spoil the right one that
    // may follow.
    if (state.empty() || state != oauthAttempt_->state) {
        log.w(this, "_oauthRedirect: state does not match the attempt; refused");
        return;
    }
    // The handler stays until onGoogleSignInLogin removes it, and this flag turns away repeats in
    // the meantime.
    oauthAttempt_->used = true;
    // The order matters: the login reads the code and the nonce from the state, so both must be
    // queued ahead of it.
    add(LoginUsernameChanged{code});
    add(LoginPasswordChanged{oauthAttempt_->nonce});
    add(GoogleSignInLogin{});
}

Task<void> LoginBloc::onGoogleSignInLogin(const GoogleSignInLogin&, Emitter<LoginState>& emitter)
{
    log.d(this, "_onGoogleSignInLogin");
    // The attempt has done its work; its nonce already travels as the password.
    forgetOauthHandler();
    co_await oauthLogin(LoginType::googleOauth, emitter);
}

void LoginBloc::onRequestToAppleSignIn(const RequestToAppleSignIn&, Emitter<LoginState>& emitter)
{
    log.d(this, "_requestToAppleSignIn");
    // No Apple ID service on the desktop.
    showSignInFailed(emitter, std::make_exception_ptr(UnexpectedError()));
}

Task<void> LoginBloc::onAppleSignInLogin(const AppleSignInLogin&, Emitter<LoginState>& emitter)
{
    log.d(this, "_appleSignInLogin");
    co_await oauthLogin(LoginType::appleOauth, emitter);
}

Task<void> LoginBloc::oauthLogin(LoginType loginType, Emitter<LoginState>& emitter)
{
    {
        LoginState next = state();
        next.formStatus = SubmissionStatus::inProgress;
        next.loginType = loginType;
        // An accounts list already on show stays there while the login runs.
        if (next.status != LoginStatus::accounts)
            next.status = LoginStatus::form;
        emitter(std::move(next));
    }
    const std::string login = state().username.trimmed();
    // Trimmed here, unlike a typed password in onSubmitted, where blanks at the ends may belong to
    // it.
    const std::string password = QString::fromStdString(state().password.value).trimmed().toStdString();
    std::exception_ptr failure;
    try {
        auto accounts = co_await repository_.login(login, password, loginType);
        // Storing the OAuth type sends the later SIP choice down the branch that uses the
        // account's own ids.
        show(emitter, accountsShown(std::move(accounts), loginType), {{Prompt::AccountsFetched, {}}});
        co_return;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    log.e(this, "_onOauthSignInLogin", failure);
    showSignInFailed(emitter, failure);
}

} // namespace tvy

#include "moc_login_bloc.cpp"
