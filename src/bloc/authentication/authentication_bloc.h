#pragma once

// The root controller of being signed in: relays the statuses the
// authentication service publishes, refreshes the signed-in user at start and
// whenever the internet comes back, and turns a logout request into a logout.

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_internet_bloc.h"
#include "models/auth/authentication_status.h"
#include "repositories/auth/authentication_repository.h"
#endif

namespace tvy {

struct AuthenticationState {
    AuthenticationStatus status = AuthenticationStatus::unknown;
    bool operator==(const AuthenticationState&) const = default;
};

struct AuthenticationStatusChanged {
    AuthenticationStatus status;
};
struct AuthenticationLogoutRequested {};
struct AuthenticationRefreshUser {};

// A text for the user (the main window shows it with a "Retry" action).
struct AuthenticationPresentationError {
    std::string message;
};

class AuthenticationBloc : public AbstractInternetBloc<AuthenticationState, AuthenticationPresentationError> {
    Q_OBJECT
    // The status's name: "unknown", "authenticated", "unauthenticated", ...
    Q_PROPERTY(QString status READ statusName NOTIFY stateChanged)
    Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY stateChanged)

public:
    explicit AuthenticationBloc(AuthenticationRepository& repository, QObject* parent = nullptr);
    ~AuthenticationBloc() override;

    void start() override;
    Task<void> close() override;

    QString statusName() const;
    bool isAuthenticated() const { return state().status == AuthenticationStatus::authenticated; }

    Q_INVOKABLE void requestLogout() { add(AuthenticationLogoutRequested{}); }
    Q_INVOKABLE void refreshUser() { add(AuthenticationRefreshUser{}); }

protected:
    void onInternetOnline() override;

private:
    Task<void> onStatusChanged(const AuthenticationStatusChanged& event, Emitter<AuthenticationState>& emitter);
    Task<void> onLogoutRequested(const AuthenticationLogoutRequested& event, Emitter<AuthenticationState>& emitter);
    Task<void> onRefreshUser(const AuthenticationRefreshUser& event, Emitter<AuthenticationState>& emitter);

    AuthenticationRepository& repository_;
    bool subscribed_ = false;
};

} // namespace tvy
