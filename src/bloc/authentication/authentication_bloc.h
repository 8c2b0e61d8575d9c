#pragma once

// The root controller of being signed in: relays the statuses the
// authentication service publishes, refreshes the signed-in user at start and
// whenever the internet comes back, and turns a logout request into a logout.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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
    QML_ELEMENT
    QML_UNCREATABLE("made by SignInScope")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool authenticated READ isAuthenticated NOTIFY stateChanged)

public:
    // The state's `AuthenticationStatus`.
    enum class Status { Unknown, Progress, Authenticated, Unauthenticated, ConflictUnauthenticated };
    Q_ENUM(Status)
    // The one-shot events of `presented`: Error, a text for the user (shown
    // with a "Retry" action that calls refreshUser()).
    enum class Prompt { Error };
    Q_ENUM(Prompt)

    explicit AuthenticationBloc(AuthenticationRepository& repository, QObject* parent = nullptr);
    ~AuthenticationBloc() override;

    void start() override;
    Task<void> close() override;

    Status status() const;
    bool isAuthenticated() const { return state().status == AuthenticationStatus::authenticated; }

    Q_INVOKABLE void requestLogout() { add(AuthenticationLogoutRequested{}); }
    Q_INVOKABLE void refreshUser() { add(AuthenticationRefreshUser{}); }

Q_SIGNALS:
    void presented(tvy::AuthenticationBloc::Prompt prompt, const QString& text);

protected:
    void onInternetOnline() override;
    void presentToViews(const AuthenticationPresentationError& event) override;

private:
    Task<void> onStatusChanged(const AuthenticationStatusChanged& event, Emitter<AuthenticationState>& emitter);
    Task<void> onLogoutRequested(const AuthenticationLogoutRequested& event, Emitter<AuthenticationState>& emitter);
    Task<void> onRefreshUser(const AuthenticationRefreshUser& event, Emitter<AuthenticationState>& emitter);

    AuthenticationRepository& repository_;
    bool subscribed_ = false;
};

} // namespace tvy
