#pragma once

#include "repositories/repository_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/authentication/authentication_bloc.h")
Q_MOC_INCLUDE("bloc/login/login_bloc.h")

namespace tvy {

class LocalStorage;
class RootListener;
class AuthenticationBloc;
class LoginBloc;

// The repositories of the run and the authentication controller, whose
// status drives the root listener; it makes the sign-in controller of each
// login screen.
class SignInScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(tvy::AuthenticationBloc* authentication READ authentication CONSTANT)
public:
    // `repositories`: what the repository scope needs of the running process.
    SignInScope(LocalStorage& storage, RootListener& root, RepositoryScope::Options repositories,
                QObject* parent = nullptr);
    ~SignInScope() override;

    AuthenticationBloc* authentication() const { return auth_; }
    RepositoryScope* repositories() const { return repositories_.get(); }

    // A new sign-in controller for the login screen `page`, closed and freed
    // when the page goes.
    Q_INVOKABLE tvy::LoginBloc* createLoginController(QObject* page);

private:
    std::unique_ptr<RepositoryScope> repositories_;
    AuthenticationBloc* auth_ = nullptr;
};

} // namespace tvy
