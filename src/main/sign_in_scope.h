#pragma once

#include <QObject>

#include <memory>

namespace tvy {

class LocalStorage;
class RepositoryScope;
class RootListener;
class AuthenticationBloc;

// The repositories of the run and the authentication controller, whose
// status drives the root listener; it makes the sign-in controller of each
// login screen.
class SignInScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* authentication READ authentication CONSTANT)
public:
    SignInScope(LocalStorage& storage, RootListener& root, QObject* parent = nullptr);
    ~SignInScope() override;

    QObject* authentication() const;
    RepositoryScope* repositories() const { return repositories_.get(); }

    // A new sign-in controller for a login screen; closed and freed by
    // releaseLoginController().
    Q_INVOKABLE QObject* createLoginController();
    Q_INVOKABLE void releaseLoginController(QObject* controller);
    Q_INVOKABLE void logout();

private:
    std::unique_ptr<RepositoryScope> repositories_;
    AuthenticationBloc* auth_ = nullptr;
};

} // namespace tvy
