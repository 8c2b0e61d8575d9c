/*
 * Runs the dialer as a chain of events whose handlers read the current state, change a copy and
 * emit it. A start event fetches and dials a row; the end of its call starts a one-second
 * countdown, whose last tick adds the next start event. The chain ends at a row marked as the last
 * number, at a full call table, on a pause during the countdown, or on an error. Access and number
 * flags live in the stored user as well as in the state, so live events write the user first and
 * then add the event that refreshes the state.
 */
#include "bloc/power_dialer/power_dialer_bloc.h"

#include "base/app_logs.h"
#include "repositories/power_dialer/power_dialer_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "base/helpers/transformer_helper.h"

#include <stdexcept>

namespace tvy {

// The cases follow the order of the alternatives in the state variant, the same order status()
// relies on.
const char* stateName(const PowerDialerState& state)
{
    switch (state.index()) {
    case 0: return "PowerDialerLoadingState";
    case 1: return "PowerDialerLoadedState";
    default: return "PowerDialerErrorState";
    }
}

namespace {

// Rethrows the error to get at its type, so the pointer must not be null; failed() takes it from
// the exception being handled.
std::string textOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Stores the user, then (while the controller is open) goes on.
Task<void> storeThen(UserRepository& users, User user, CallbackGuard alive, std::function<void()> then)
{
    // Storing may take a while and the bloc may be closed by then, so the guard is asked only
    // after the wait. The user is taken by value because the coroutine outlives the call that
    // started it.
    co_await users.setUser(user);
    if (alive.isOpen())
        then();
}

} // namespace

// Starts in the loaded state with neither numbers nor access; the stored user's flags come in with
// the first load event. The repositories and the call port are kept as references and must outlive
// the bloc.
PowerDialerBloc::PowerDialerBloc(PowerDialerRepository& repository, UserRepository& users,
                                 TelephonyDataStoreRepository& telephony, SettingsRepository& settings,
                                 EventsListenerRegistrar& events, PowerDialerCalls& calls, QObject* parent)
    : AbstractEventsBloc(events, PowerDialerLoadedState::fresh(false, false), parent), repository_(repository),
      users_(users), telephony_(telephony), settings_(settings), calls_(calls),
      acks_(std::make_unique<CampaignAcks>([&repository](std::int64_t row, PowerDialerCallCompletionStatus status) {
          // Captures the repository rather than the bloc, so sending an acknowledgement does not
          // depend on the dialer's state.
          return repository.updateCallCompletionStatus(row, status);
      })),
      countdownTimer_(addTimer())
{
    on<PowerDialerLoadEvent>(&PowerDialerBloc::onLoad);
    on<PowerDialerStartEvent>(&PowerDialerBloc::onStart);
    on<PowerDialerHasNewNumbersEvent>(&PowerDialerBloc::onHasNewNumbers);
    on<PowerDialerStaffWasAddedToPowerDialerEvent>(&PowerDialerBloc::onStaffWasAdded);
    on<PowerDialerCallEndedEvent>(&PowerDialerBloc::onCallEnded);
    on<PowerDialerSetTimeForTimerEvent>(&PowerDialerBloc::onSetTimeForTimer);
    on<PowerDialerSetTimerValueEvent>(&PowerDialerBloc::onSetTimerValue);
    on<PowerDialerSetPauseEvent>(&PowerDialerBloc::onSetPause);
    on<PowerDialerSendCallStatusEvent>(&PowerDialerBloc::onSendCallStatus);
}

PowerDialerBloc::~PowerDialerBloc() = default;

Task<void> PowerDialerBloc::close()
{
    // The countdown goes first, so no further tick adds events while the base class closes;
    // acknowledgements not yet delivered are dropped next.
    stopCountdown();
    acks_->close();
    co_await AbstractEventsBloc::close();
}

// ---- The QML face -------------------------------------------------------------

PowerDialerBloc::Status PowerDialerBloc::status() const
{
    // Casts the variant index, so Status must list its values in the order of the state's
    // alternatives: 0 Loading, 1 Loaded, 2 Error.
    return static_cast<Status>(state().index());
}

// Returns a copy. Handlers change it freely, and nothing is visible to the panel until they emit
// it.
std::optional<PowerDialerLoadedState> PowerDialerBloc::loadedState() const
{
    if (const auto* loaded = std::get_if<PowerDialerLoadedState>(&state()))
        return *loaded;
    return std::nullopt;
}

// While loading or after an error there is no loaded state, so these getters answer with the
// values of a default-constructed one.
bool PowerDialerBloc::isPaused() const { return loadedState().value_or(PowerDialerLoadedState{}).isPaused; }
bool PowerDialerBloc::isTimer() const { return loadedState().value_or(PowerDialerLoadedState{}).isTimer; }
int PowerDialerBloc::timeToCall() const { return loadedState().value_or(PowerDialerLoadedState{}).timeToCall; }
bool PowerDialerBloc::isStarted() const { return loadedState().value_or(PowerDialerLoadedState{}).isStarted; }

bool PowerDialerBloc::campaignsHasNumbers() const
{
    return loadedState().value_or(PowerDialerLoadedState{}).campaignsHasNumbersForPowerDialer;
}

bool PowerDialerBloc::hasAccess() const
{
    return loadedState().value_or(PowerDialerLoadedState{}).hasAccessToPowerDialer;
}

QString PowerDialerBloc::timeToCallText() const
{
    return TransformerHelper::getTimeFormatFromSeconds(timeToCall());
}

QString PowerDialerBloc::phoneNumber() const
{
    const auto loaded = loadedState();
    return loaded && loaded->powerDialerData ? QString::fromStdString(loaded->powerDialerData->phoneNumber) : QString();
}

bool PowerDialerBloc::isPowerDialerStarted() const
{
    if (std::holds_alternative<PowerDialerLoadingState>(state()))
        return true;
    const auto loaded = loadedState();
    return loaded && loaded->runs();
}

void PowerDialerBloc::sendCallStatus(std::optional<std::int64_t> campaignRowId, PowerDialerCallCompletionStatus status)
{
    if (!campaignRowId) {
        log.w(this, "sendCallStatus: the call carried no campaign row");
        return;
    }
    // Goes through the event queue like the other inputs; the acknowledgement is owed only once
    // onSendCallStatus() has run.
    add(PowerDialerSendCallStatusEvent{*campaignRowId, status});
}

// ---- Listener records -----------------------------------------------------------

void PowerDialerBloc::onResumedLifecycle()
{
    AbstractEventsBloc::onResumedLifecycle();
    // Coming back to the foreground reloads only to recover from an error, whereas regained
    // internet access reloads in whatever state the dialer is.
    if (std::holds_alternative<PowerDialerErrorState>(state()))
        add(PowerDialerLoadEvent{});
}

void PowerDialerBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    add(PowerDialerLoadEvent{});
}

// Shared path of the three live events. The change is applied to a copy of the user, and the
// follow-up runs only after that copy is stored, because a handler such as onLoad() reads the
// flags back from the repository and would otherwise show the old ones. Without a signed-in user,
// requireUser() throws to the caller.
void PowerDialerBloc::onOwnLiveEvent(const char* name, const Text& sipName, void (*change)(User&),
                                     std::function<void()> then)
{
    log.d(this, name);
    User user = requireUser();
    if (sipName != user.tvySip)
        return;
    change(user);
    // Not stopped with whatever handler runs now.
    withStopToken({}, [&] { (void)storeThen(users_, std::move(user), guard(), std::move(then)); });
}

void PowerDialerBloc::onStaffWasAddedToPowerDialer(const Text& sipName)
{
    onOwnLiveEvent(
        "onStaffWasAddedToPowerDialer", sipName, [](User& u) { u.hasAccessToPowerDialer = true; },
        [this] { add(PowerDialerStaffWasAddedToPowerDialerEvent{}); });
}

void PowerDialerBloc::onStaffWasRemovedFromPowerDialer(const Text& sipName)
{
    // A plain reload is enough here: onLoad() copies the withdrawn access into the state and
    // leaves the current row and the other fields as they are.
    onOwnLiveEvent(
        "onStaffWasRemovedFromPowerDialer", sipName, [](User& u) { u.hasAccessToPowerDialer = false; },
        [this] { add(PowerDialerLoadEvent{}); });
}

void PowerDialerBloc::onPowerDialerHasNewNumbers(const Text& sipName)
{
    onOwnLiveEvent(
        "onPowerDialerHasNewNumbers", sipName, [](User& u) { u.campaignsHasNumbersForPowerDialer = true; },
        [this] { add(PowerDialerHasNewNumbersEvent{true}); });
}

// ---- Handlers -------------------------------------------------------------------

User PowerDialerBloc::requireUser() const
{
    auto user = users_.getUser();
    if (!user)
        throw std::runtime_error("no signed-in user");
    return std::move(*user);
}

// Must be called from inside a catch block, since it reads the exception being handled. The error
// state replaces the loaded one, so the current row and the pause flag are gone afterwards.
void PowerDialerBloc::failed(const char* handler, Emitter<PowerDialerState>& emitter)
{
    const auto error = std::current_exception();
    log.e(this, handler, LogError(error));
    emitter(PowerDialerErrorState{textOf(error)});
}

Task<void> PowerDialerBloc::onLoad(const PowerDialerLoadEvent&, Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerLoadEvent");
    const auto user = users_.getUser();
    if (!user)
        co_return;
    // A loaded state keeps its row, countdown and pause, and only the two flags are refreshed;
    // from loading or error a fresh state is built. Without a signed-in user the state stays as it
    // is.
    if (auto loaded = loadedState()) {
        loaded->campaignsHasNumbersForPowerDialer = user->campaignsHasNumbersForPowerDialer;
        loaded->hasAccessToPowerDialer = user->hasAccessToPowerDialer;
        emitter(*loaded);
    } else {
        emitter(PowerDialerLoadedState::fresh(user->campaignsHasNumbersForPowerDialer, user->hasAccessToPowerDialer));
    }
}

// Takes the next row in a fixed order: end a listen-in call, check for the last number and for
// room in the call table, show loading, wait for acknowledgements, fetch, dial, and emit the
// loaded state with the row.
Task<void> PowerDialerBloc::onStart(const PowerDialerStartEvent&, Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerStartEvent");
    try {
        calls_.endListenInCall();
        // The row at hand was the last, so nothing is fetched. The event with false records in the
        // user that the numbers are used up and resets the state.
        if (auto loaded = loadedState(); loaded && loaded->powerDialerData && loaded->powerDialerData->isLastNumber) {
            add(PowerDialerHasNewNumbersEvent{false});
            co_return;
        }
        // A row taken now could be neither dialled nor acknowledged: with a
        // full call table the dialer stops before it fetches.
        if (calls_.isAtCallLimit()) {
            log.w(this, "_onPowerDialerStartEvent: the call table is full, no row is taken");
            stopCountdown();
            PowerDialerLoadedState stopped;
            if (auto loaded = loadedState()) {
                stopped = *loaded;
            } else {
                const User user = requireUser();
                stopped = PowerDialerLoadedState::fresh(user.campaignsHasNumbersForPowerDialer,
                                                        user.hasAccessToPowerDialer);
            }
            // A state copied from the loaded one keeps its row and pause flag; only the started
            // and timer flags are cleared.
            stopped.isStarted = false;
            stopped.isTimer = false;
            emitter(stopped);
            co_return;
        }
        // Keeps isPowerDialerStarted() true throughout the fetch. It also discards the loaded
        // state, which is why the last-number check has to come earlier.
        emitter(PowerDialerLoadingState{});
        stopCountdown();
        // What the last calls owe the service goes out before the next row
        // is asked for.
        co_await acks_->flush();
        const PowerDialer row = co_await repository_.getPowerDialerData();
        const QString number = QString::fromStdString(row.phoneNumber);
        // Stored before the call is placed, so the name is already on record for this number when
        // the call begins. A row without a name leaves the stored data alone.
        if (!row.fio.empty())
            telephony_.setTelephonyData(number, TelephonyData{{}, {}, number, QString::fromStdString(row.fio), {}, {}});
        // Asked a second time because other calls may have taken the remaining room during the two
        // waits above.
        if (calls_.isAtCallLimit())
            log.w(this, "_onPowerDialerStartEvent: the call table filled up, row " + std::to_string(row.id) +
                            " is not dialled");
        else
            calls_.callCampaignRow(row.phoneNumber, row.id);
        PowerDialerLoadedState next;
        // The loading state emitted above holds no flags to carry on, so a loaded state is found
        // here only if one was emitted during the waits; otherwise the flags come from the stored
        // user.
        if (auto loaded = loadedState()) {
            next = *loaded;
        } else {
            const User user = requireUser();
            next = PowerDialerLoadedState::fresh(user.campaignsHasNumbersForPowerDialer, user.hasAccessToPowerDialer);
        }
        next.isStarted = true;
        next.isPaused = false;
        next.isTimer = false;
        // The row stays in the state because its isLastNumber flag is read when the call ends and
        // at the next start.
        next.powerDialerData = row;
        emitter(next);
    } catch (const Cancelled&) {
        // Passed on, so a handler that is being stopped does not show up as an error state.
        throw;
    } catch (...) {
        failed("_onPowerDialerStartEvent", emitter);
    }
}

// Serves both ways: true when new numbers arrive, false when the last row is done. Either way
// access is set to true, and the user is stored before the emit so that a later load finds the
// same flags. The fresh state carries no row over.
Task<void> PowerDialerBloc::onHasNewNumbers(const PowerDialerHasNewNumbersEvent& event,
                                            Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerHasNewNumbersEvent");
    try {
        User user = requireUser();
        user.campaignsHasNumbersForPowerDialer = event.hasNumbers;
        user.hasAccessToPowerDialer = true;
        co_await users_.setUser(user);
        emitter(PowerDialerLoadedState::fresh(event.hasNumbers, true));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onPowerDialerHasNewNumbersEvent", emitter);
    }
}

Task<void> PowerDialerBloc::onStaffWasAdded(const PowerDialerStaffWasAddedToPowerDialerEvent&,
                                            Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerStaffWasAddedToPowerDialerEvent");
    try {
        User user = requireUser();
        // Being added to the dialer is taken to mean that numbers are there too, so both flags are
        // set, whereas the live event itself stored only the access.
        user.campaignsHasNumbersForPowerDialer = true;
        user.hasAccessToPowerDialer = true;
        co_await users_.setUser(user);
        emitter(PowerDialerLoadedState::fresh(true, true));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failed("_onPowerDialerStaffWasAddedToPowerDialerEvent", emitter);
    }
}

void PowerDialerBloc::onCallEnded(const PowerDialerCallEndedEvent&, Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerCallEndedEvent");
    const auto loaded = loadedState();
    // A call ending while a row is being fetched, or after an error, starts no countdown.
    if (!loaded) {
        log.d(this, std::string("_onPowerDialerCallEndedEvent: skip, state is ") + stateName(state()));
        return;
    }
    try {
        if (loaded->powerDialerData && loaded->powerDialerData->isLastNumber) {
            add(PowerDialerHasNewNumbersEvent{false});
            return;
        }
        add(PowerDialerSetTimerValueEvent{true});
        const std::string text = settings_.getSettings().powerDialerSettings.timeoutBetweenCalls;
        bool ok = false;
        // Blanks around the number are accepted, so " 30 " gives 30, but an empty text or "30s" is
        // not an integer and leads to the error state instead of a guessed pause.
        const int seconds = QString::fromStdString(text).trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("timeoutBetweenCalls is not an integer: " + text);
        // Shows the full pause at once, since the first tick comes a second later.
        add(PowerDialerSetTimeForTimerEvent{seconds});
        startCountdown(seconds);
    } catch (...) {
        failed("_onPowerDialerCallEndedEvent", emitter);
    }
}

// With 3 seconds the ticks report 2, 1 and 0, and the third one starts the next row. With zero or
// a negative value the first tick already satisfies the condition, so the next row starts after
// one second and the shown time stays at 0.
void PowerDialerBloc::startCountdown(int seconds)
{
    stopCountdown();
    countdownTicks_ = 0;
    countdownTimer_.startPeriodic(std::chrono::seconds(1), [this, seconds] {
        const int n = ++countdownTicks_;
        add(PowerDialerSetTimeForTimerEvent{std::max(0, seconds - n)});
        if (n >= seconds) {
            // The timer is periodic and the condition stays true from here on, so without the stop
            // each further second would add another start event.
            stopCountdown();
            // Added ahead of the start event because onSetTimerValue() acts only on a loaded
            // state, and onStart() replaces that with the loading state.
            add(PowerDialerSetTimerValueEvent{false});
            add(PowerDialerStartEvent{});
        }
    });
}

void PowerDialerBloc::stopCountdown()
{
    countdownTimer_.stop();
}

void PowerDialerBloc::onSetTimeForTimer(const PowerDialerSetTimeForTimerEvent& event,
                                        Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerSetTimeForTimerEvent");
    // A tick handled once the dialer has left the loaded state is dropped, so it cannot bring back
    // a state that has been replaced.
    if (auto loaded = loadedState()) {
        loaded->timeToCall = event.timeToCall;
        emitter(*loaded);
    }
}

void PowerDialerBloc::onSetTimerValue(const PowerDialerSetTimerValueEvent& event, Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerSetTimerValueEvent");
    if (auto loaded = loadedState()) {
        loaded->isTimer = event.isTimer;
        emitter(*loaded);
    }
}

void PowerDialerBloc::onSetPause(const PowerDialerSetPauseEvent& event, Emitter<PowerDialerState>& emitter)
{
    log.d(this, "_onPowerDialerSetPauseEvent");
    if (auto loaded = loadedState()) {
        // Asked before the stop at the end of this handler, after which the timer would no longer
        // count as active.
        if (countdownTimer_.isActive())
            add(PowerDialerSetTimerValueEvent{false});
        loaded->isPaused = event.isPaused;
        emitter(*loaded);
    }
    // Outside the condition, so the countdown stops in any state. It also stops when the pause is
    // lifted: clearing the flag dials nothing, and the next row needs a start event.
    stopCountdown();
}

void PowerDialerBloc::onSendCallStatus(const PowerDialerSendCallStatusEvent& event, Emitter<PowerDialerState>&)
{
    log.d(this, "_onPowerDialerSendCallStatusEvent: campaign row " + std::to_string(event.campaignRowId) + ", " +
                    std::string(toString(event.status)));
    // Sends at once and emits no state. From here on the request counts as in flight, so the flush
    // in onStart() waits for it before fetching another row.
    acks_->add(event.campaignRowId, event.status);
}

} // namespace tvy

#include "moc_power_dialer_bloc.cpp"
