/*
 * Turns repository callbacks, internet signals and calls from views into queued events, so the
 * work is done by handlers run from the event loop. start() subscribes to the stored-user check
 * and queues a first refresh. onStatusChanged is the only handler that emits a state; the refresh
 * and logout handlers act on the repository instead. subscribed_ links start() with close() and
 * the destructor, so the check is cancelled once, by whichever of the two comes first.
 */
#include "bloc/authentication/authentication_bloc.h"

#include "base/app_logs.h"

namespace tvy {

AuthenticationBloc::AuthenticationBloc(AuthenticationRepository& repository, QObject* parent)
    : AbstractInternetBloc(AuthenticationState{}, parent), repository_(repository)
{
    // Each registration has its own queue: events of one type run one at a time, yet a status
    // change can still be handled while a refresh waits on the repository.
    on<AuthenticationStatusChanged>(&AuthenticationBloc::onStatusChanged, sequential());
    on<AuthenticationLogoutRequested>(&AuthenticationBloc::onLogoutRequested, sequential());
    on<AuthenticationRefreshUser>(&AuthenticationBloc::onRefreshUser, sequential());
}

AuthenticationBloc::~AuthenticationBloc()
{
    if (subscribed_)
        repository_.cancelCheckUser();
}

void AuthenticationBloc::start()
{
    if (isStarted())
        return;
    AbstractInternetBloc::start();
    subscribed_ = true;
    // The guard is tested before the controller is touched, as the callback may come after it was
    // closed or destroyed.
    repository_.checkUser([this, guard = guard()](AuthenticationStatus status) {
        if (guard.isOpen())
            add(AuthenticationStatusChanged{status});
    });
    add(AuthenticationRefreshUser{});
}

Task<void> AuthenticationBloc::close()
{
    if (subscribed_) {
        subscribed_ = false;
        repository_.cancelCheckUser();
    }
    co_await repository_.dispose();
    co_await AbstractInternetBloc::close();
}

AuthenticationBloc::Status AuthenticationBloc::status() const
{
    switch (state().status) {
    case AuthenticationStatus::unknown: return Status::Unknown;
    case AuthenticationStatus::progress: return Status::Progress;
    case AuthenticationStatus::authenticated: return Status::Authenticated;
    case AuthenticationStatus::unauthenticated: return Status::Unauthenticated;
    case AuthenticationStatus::conflictUnauthenticated: return Status::ConflictUnauthenticated;
    }
    return Status::Unknown;
}

void AuthenticationBloc::presentToViews(const AuthenticationPresentationError& event)
{
    Q_EMIT presented(Prompt::Error, QString::fromStdString(event.message));
}

void AuthenticationBloc::onInternetOnline()
{
    AbstractInternetBloc::onInternetOnline();
    add(AuthenticationRefreshUser{});
}

Task<void> AuthenticationBloc::onStatusChanged(const AuthenticationStatusChanged& event,
                                               Emitter<AuthenticationState>& emitter)
{
    log.d(this, "_authenticationStatusChanged: state.status:" + std::string(authenticationStatusName(state().status)) +
                    " event.status:" + std::string(authenticationStatusName(event.status)));
    if (event.status != state().status)
        emitter(AuthenticationState{event.status});
    co_return;
}

Task<void> AuthenticationBloc::onLogoutRequested(const AuthenticationLogoutRequested&, Emitter<AuthenticationState>&)
{
    log.d(this, "_authenticationLogoutRequested");
    // The empty stop token and detach() let the logout outlive this handler: closing the
    // controller does not cancel it, and the handler ends without waiting for it.
    withStopToken({}, [&] { detach(repository_.logout(LogoutInitiator::user)); });
    co_return;
}

Task<void> AuthenticationBloc::onRefreshUser(const AuthenticationRefreshUser&, Emitter<AuthenticationState>&)
{
    log.d(this, "_authenticationRefreshUser: state.status:" + std::string(authenticationStatusName(state().status)));
    // The exception is kept for later because co_await is not allowed inside a catch block, and a
    // logout may have to be awaited below.
    std::exception_ptr failure;
    bool refreshed = false;
    try {
        refreshed = co_await repository_.refreshUser();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Read after the await, since a status event may have been handled meanwhile. With status
    // unknown, a stored user and a refresh that gave false, a logout follows; with status
    // authenticated it does not.
    const bool authenticated = state().status == AuthenticationStatus::authenticated;
    if (!failure) {
        // A refreshed user is a valid user, even when the status of the
        // stored-user check has not reached this controller yet. Without a
        // stored user the agent is already signed out, with its own reason.
        if (!refreshed && !authenticated && repository_.hasStoredUser())
            co_await repository_.logout(LogoutInitiator::refreshFailed);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const UserDataNotFoundException& e) {
        log.e(this, "_authenticationRefreshUser: UserDataNotFoundException", e);
        // Missing user data is only shown to the user; this path does not log out.
        present(AuthenticationPresentationError{e.message()});
        co_return;
    } catch (...) {
    }
    log.e(this, "_authenticationRefreshUser: unexpected error", failure);
    // Keep a stored user signed in (a network failure must not sign out an
    // agent whose stored-user check has simply not been handled yet).
    if (!authenticated && !repository_.hasStoredUser())
        co_await repository_.logout(LogoutInitiator::refreshFailed);
}

} // namespace tvy

#include "moc_authentication_bloc.cpp"
