#include "main/sign_in_scope.h"

#include "app/shell/app_deep_linking.h"
#include "app/shell/desktop_sleep_helper.h"
#include "base/app_logs.h"
#include "main/root_listener.h"

#include "bloc/authentication/authentication_bloc.h"
#include "bloc/login/login_bloc.h"
#include "repositories/repository_scope.h"
#include "repositories/user/user_repository.h"

#include <QQmlEngine>

namespace tvy {

SignInScope::SignInScope(LocalStorage& storage, RootListener& root, RepositoryScope::Options repositories,
                         QObject* parent)
    : QObject(parent), repositories_(getRepositoryProviders(storage, std::move(repositories)))
{
    auth_ = new AuthenticationBloc(repositories_->get<AuthenticationRepository>(), this);
    connect(auth_, &BlocBase::stateChanged, &root, [this, &root] { root.onStatus(auth_->state().status); });
    auth_->start();
}

SignInScope::~SignInScope()
{
    // The controllers use the repositories: they go first.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
    auth_ = nullptr;
    repositories_.reset();
}

LoginBloc* SignInScope::createLoginController(QObject* page)
{
    auto* bloc = new LoginBloc(repositories_->get<AuthenticationRepository>(), this);
    QQmlEngine::setObjectOwnership(bloc, QQmlEngine::CppOwnership);
    // While the login screen is shown, a shutdown of the system ends the
    // program; it lives and goes with the controller.
    new DesktopSleepHelper({}, {}, bloc);
    bloc->start();
    closeWithPage(bloc, page);
    return bloc;
}


} // namespace tvy

#include "moc_sign_in_scope.cpp"
