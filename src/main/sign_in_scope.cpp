#include "main/sign_in_scope.h"

#include "app/app_logs.h"
#include "app/shell/app_deep_linking.h"
#include "main/root_listener.h"

#if __has_include("bloc/login/login_bloc.h") && __has_include("bloc/authentication/authentication_bloc.h")
#define TVY_SIGN_IN 1
#include "bloc/authentication/authentication_bloc.h"
#include "bloc/login/login_bloc.h"
#include "repositories/repository_scope.h"
#include "repositories/user/user_repository.h"
#endif

namespace tvy {

#ifdef TVY_SIGN_IN

bool SignInScope::available() { return true; }

namespace {
int rootStatus(const QString& name)
{
    if (name == QLatin1String("progress"))
        return RootListener::Progress;
    if (name == QLatin1String("authenticated"))
        return RootListener::Authenticated;
    if (name == QLatin1String("unauthenticated"))
        return RootListener::Unauthenticated;
    if (name == QLatin1String("conflictUnauthenticated"))
        return RootListener::ConflictUnauthenticated;
    return RootListener::Unknown;
}
} // namespace

SignInScope::SignInScope(LocalStorage& storage, RootListener& root, QObject* parent)
    : QObject(parent), repositories_(getRepositoryProviders(storage))
{
    auth_ = new AuthenticationBloc(repositories_->get<AuthenticationRepository>(), this);
    connect(auth_, &BlocBase::stateChanged, &root, [this, &root] { root.onStatus(rootStatus(auth_->statusName())); });
    // Messenger dialog links open only for the project signed in to.
    appDeepLinking().setSignedInProject([this]() -> std::optional<std::string> {
        auto* users = repositories_ ? repositories_->find<UserRepository>() : nullptr;
        if (!users)
            return std::nullopt;
        const auto user = users->getUser();
        if (!user)
            return std::nullopt;
        return std::to_string(user->id);
    });
    auth_->start();
}

SignInScope::~SignInScope()
{
    appDeepLinking().setSignedInProject({});
}

QObject* SignInScope::authentication() const { return auth_; }

QObject* SignInScope::createLoginController()
{
    auto* bloc = new LoginBloc(repositories_->get<AuthenticationRepository>(), this);
    bloc->start();
    return bloc;
}

void SignInScope::releaseLoginController(QObject* controller)
{
    auto* bloc = qobject_cast<LoginBloc*>(controller);
    if (!bloc)
        return;
    QPointer<LoginBloc> guard(bloc);
    detach(bloc->close(), [guard](std::exception_ptr) {
        if (guard)
            guard->deleteLater();
    });
}

void SignInScope::logout()
{
    if (auth_)
        auth_->requestLogout();
}

#else

bool SignInScope::available() { return false; }

SignInScope::SignInScope(LocalStorage&, RootListener& root, QObject* parent) : QObject(parent)
{
    root.onStatus(RootListener::Unauthenticated);
}

SignInScope::~SignInScope() = default;
QObject* SignInScope::authentication() const { return nullptr; }
QObject* SignInScope::createLoginController() { return nullptr; }
void SignInScope::releaseLoginController(QObject*) {}
void SignInScope::logout() {}

#endif

} // namespace tvy
