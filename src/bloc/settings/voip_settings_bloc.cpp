#include "bloc/settings/voip_settings_bloc.h"

#include "base/app_logs.h"
#include "bloc/voip/mobile_call_screen.h"
#include "repositories/auth/authentication_repository.h"
#include "repositories/settings/settings_repository.h"
#include "repositories/user/user_repository.h"
#include "repositories/turn/turn_credentials_dispatcher.h"

#include <QVariantMap>

#include <cctype>

namespace tvy {

namespace {

VoIPSettingsState initialState(SettingsRepository& settings)
{
    VoIPSettingsState s = VoIPSettingsState::fromSettings(settings.getSettings().voIPSettings);
    s.mobileNumber = s.mobileNumberInput = settings.getMobileNumber();
    return s;
}

} // namespace

VoIPSettingsBloc::VoIPSettingsBloc(Deps deps, QObject* parent)
    : Bloc(initialState(deps.settings), parent), deps_(std::move(deps))
{
    log.d(this, "constructor");
    track(QObject::connect(&deps_.authentication, &AuthenticationRepository::remoteVoIPSettingsChanged, this,
                           [this, guard = guard()] {
                               if (guard.isOpen())
                                   add(VoIPSettingsRemoteSettingsChangedEvent{});
                           }));
    on<VoIPSettingsRemoteSettingsChangedEvent>(&VoIPSettingsBloc::_onRemoteSettingsChanged);
    on<VoIPSettingsUpdateDeclineInboundEvent>(&VoIPSettingsBloc::_onDeclineInbound);
    on<VoIPSettingsMobileNumberChangedEvent>(&VoIPSettingsBloc::_onMobileNumberChanged);
    on<VoIPSettingsMobileNumberSubmittedEvent>(&VoIPSettingsBloc::_onMobileNumberSubmitted);
    on<VoIPSettingsUpdateAcceptCallbackInDndEvent>(&VoIPSettingsBloc::_onAcceptCallbackInDnd);
    on<VoIPSettingsUpdateUserSTUNServerEvent>(&VoIPSettingsBloc::_onUserSTUNServer);
    on<ResetUserSTUNServerFormEvent>(&VoIPSettingsBloc::_onResetUserSTUNServerForm);
    on<VoIPSettingsUpdateUseTurnEvent>(&VoIPSettingsBloc::_onUseTurn, droppable());
    on<VoIPSettingsUpdateTurnModeEvent>(&VoIPSettingsBloc::_onTurnMode);
    on<VoIPSettingsLoadTurnCountriesEvent>(&VoIPSettingsBloc::_onLoadTurnCountries, droppable());
    on<VoIPSettingsUpdateTurnCountryEvent>(&VoIPSettingsBloc::_onTurnCountry, restartable());
    on<VoIPSettingsUpdateUseCustomTurnRegionEvent>(&VoIPSettingsBloc::_onUseCustomTurnRegion, restartable());
    on<VoIPSettingsUpdateAudioProcessingEvent>(&VoIPSettingsBloc::_onAudioProcessing);
    on<VoIPSettingsUpdateKeepConnectionAliveInBackgroundEvent>(&VoIPSettingsBloc::_onKeepConnectionAlive, sequential());
}

VoIPSettingsBloc::~VoIPSettingsBloc() = default;

Task<void> VoIPSettingsBloc::close()
{
    if (isClosed())
        co_return;
    // A valid number entered but never submitted is kept; an invalid one is
    // dropped without a word.
    const std::string cleaned = cleanedMobileNumber(state().mobileNumberInput);
    Task<void> saved;
    if (cleaned != state().mobileNumber && isMobileNumberValid(cleaned)) {
        log.d(this, "_saveUnsubmittedMobileNumber");
        saved = deps_.settings.setMobileNumber(cleaned);
    }
    co_await Bloc::close();
    if (saved.isValid())
        co_await saved;
}

// ---- the QML face ---------------------------------------------------------

VoIPSettingsBloc::FormStatusKind VoIPSettingsBloc::formStatus() const
{
    switch (state().formStatus) {
    case FormStatus::success:
        return FormStatusKind::Success;
    case FormStatus::canceled:
        return FormStatusKind::Canceled;
    case FormStatus::initial:
        break;
    }
    return FormStatusKind::Initial;
}

VoIPSettingsBloc::StunError VoIPSettingsBloc::stunError() const
{
    const auto error = state().stunServer.error();
    if (!error)
        return StunError::None;
    switch (*error) {
    case STUNServerValidationError::min:
        return StunError::TooShort;
    case STUNServerValidationError::max:
        return StunError::TooLong;
    case STUNServerValidationError::invalid:
        break;
    }
    return StunError::WrongFormat;
}

qint64 VoIPSettingsBloc::shownTurnRegionId() const
{
    if (state().turnRegionId)
        return *state().turnRegionId;
    return state().turnCountries.empty() ? -1 : state().turnCountries.front().id;
}

QVariantList VoIPSettingsBloc::turnCountries() const
{
    QVariantList list;
    for (const TurnCountry& c : state().turnCountries)
        list.push_back(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(c.id)},
                                   {QStringLiteral("name"), QString::fromStdString(c.name)}});
    return list;
}

void VoIPSettingsBloc::applyChangesNow()
{
    log.d(this, "applyChangesNow");
    if (deps_.reconnectVoIP)
        deps_.reconnectVoIP();
    add(ResetUserSTUNServerFormEvent{});
}

void VoIPSettingsBloc::setTurnMode(TurnModeKind mode)
{
    add(VoIPSettingsUpdateTurnModeEvent{mode == TurnModeKind::Relay ? TurnMode::relay : TurnMode::all});
}

void VoIPSettingsBloc::setAutoGainControl(bool value)
{
    add(VoIPSettingsUpdateAudioProcessingEvent{.autoGainControl = value});
}

void VoIPSettingsBloc::setNoiseSuppression(bool value)
{
    add(VoIPSettingsUpdateAudioProcessingEvent{.noiseSuppression = value});
}

void VoIPSettingsBloc::setEchoCancellation(bool value)
{
    add(VoIPSettingsUpdateAudioProcessingEvent{.echoCancellation = value});
}

std::string VoIPSettingsBloc::cleanedMobileNumber(const std::string& input)
{
    std::string out;
    for (char c : input)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '-' && c != '(' && c != ')')
            out.push_back(c);
    return out;
}

bool VoIPSettingsBloc::isMobileNumberValid(const std::string& text)
{
    if (text.empty())
        return true;
    if (text.size() < 3 || text.size() > 16 || text[0] != '+' || text[1] < '1' || text[1] > '9')
        return false;
    for (std::size_t i = 2; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// ---- handlers -------------------------------------------------------------

Task<void> VoIPSettingsBloc::storeVoIP(const std::function<void(VoIPSettings&)>& change)
{
    Settings s = deps_.settings.getSettings();
    change(s.voIPSettings);
    co_await deps_.settings.setSettings(s);
}

VoIPSettingsState VoIPSettingsBloc::rebuiltFromStore() const
{
    return VoIPSettingsState::fromSettings(deps_.settings.getSettings().voIPSettings);
}

Task<void> VoIPSettingsBloc::refreshTurnCredentials()
{
    try {
        // The one refresher of the process: (re)started, then asked for
        // credentials of the stored region at once.
        auto& dispatcher = getTurnCredentialsDispatcher(deps_.users, deps_.authentication);
        if (startedRefresher_)
            dispatcher.stop();
        startedRefresher_ = true;
        dispatcher.start();
        co_await dispatcher.refreshNowIfNeeded(true);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_refreshTurnCredentials", e);
    }
}

Task<void> VoIPSettingsBloc::storeAndShow(const char* name, Emitter<VoIPSettingsState>& emitter,
                                          std::function<void(VoIPSettings&)> store,
                                          std::function<void(VoIPSettingsState&)> show)
{
    log.d(this, name);
    try {
        co_await storeVoIP(store);
        VoIPSettingsState next = state();
        show(next);
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, name, e);
    }
}

void VoIPSettingsBloc::endRefreshing(Emitter<VoIPSettingsState>& emitter)
{
    if (emitter.isDone())
        return;
    VoIPSettingsState next = state();
    next.isRefreshingTurnCredentials = false;
    emitter(std::move(next));
}

Task<void> VoIPSettingsBloc::saveRegionAndRefresh(std::optional<std::int64_t> region,
                                                  Emitter<VoIPSettingsState>& emitter)
{
    if (emitter.isDone())
        co_return;
    co_await deps_.settings.saveSettingsToCloud(region);
    if (emitter.isDone())
        co_return;
    co_await refreshTurnCredentials();
    endRefreshing(emitter);
}

Task<void> VoIPSettingsBloc::_onRemoteSettingsChanged(const VoIPSettingsRemoteSettingsChangedEvent&,
                                                      Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsRemoteSettingsChangedEvent");
    const VoIPSettingsState& now = state();
    VoIPSettingsState next = rebuiltFromStore();
    next.turnCountries = now.turnCountries;
    next.isLoadingCountries = now.isLoadingCountries;
    next.isRefreshingTurnCredentials = now.isRefreshingTurnCredentials;
    next.showBatteryOptimizationWarning = now.showBatteryOptimizationWarning;
    next.showServiceStartFailedWarning = now.showServiceStartFailedWarning;
    next.mobileNumber = now.mobileNumber;
    next.mobileNumberInput = now.mobileNumberInput;
    next.isMobileNumberInvalid = now.isMobileNumberInvalid;
    next.remoteSettingsRevision = now.remoteSettingsRevision + 1;
    emitter(std::move(next));
    co_return;
}

Task<void> VoIPSettingsBloc::_onDeclineInbound(const VoIPSettingsUpdateDeclineInboundEvent& event,
                                               Emitter<VoIPSettingsState>& emitter)
{
    return storeAndShow(
        "_voIPSettingsUpdateDeclineInboundEvent", emitter,
        [value = event.value](VoIPSettings& v) { v.declineInbound = value; },
        [value = event.value](VoIPSettingsState& st) { st.declineInbound = value; });
}

void VoIPSettingsBloc::_onMobileNumberChanged(const VoIPSettingsMobileNumberChangedEvent&, Emitter<VoIPSettingsState>&)
{
    // The phone editions edit the number; the desktop shows no such field.
    log.d(this, "_voIPSettingsMobileNumberChangedEvent");
}

Task<void> VoIPSettingsBloc::_onMobileNumberSubmitted(const VoIPSettingsMobileNumberSubmittedEvent&,
                                                      Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsMobileNumberSubmittedEvent");
    try {
        const std::string cleaned = cleanedMobileNumber(state().mobileNumberInput);
        if (cleaned == state().mobileNumber && !state().isMobileNumberInvalid)
            co_return;
        VoIPSettingsState next = state();
        if (isMobileNumberValid(cleaned)) {
            co_await deps_.settings.setMobileNumber(cleaned);
            next = state();
            next.mobileNumber = next.mobileNumberInput = cleaned;
            next.isMobileNumberInvalid = false;
        } else {
            next.isMobileNumberInvalid = true;
        }
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsMobileNumberSubmittedEvent", e);
    }
}

Task<void> VoIPSettingsBloc::_onAcceptCallbackInDnd(const VoIPSettingsUpdateAcceptCallbackInDndEvent& event,
                                                    Emitter<VoIPSettingsState>& emitter)
{
    return storeAndShow(
        "_voIPSettingsUpdateAcceptCallbackInDndEvent", emitter,
        [value = event.value](VoIPSettings& v) { v.acceptCallbackInDnd = value; },
        [value = event.value](VoIPSettingsState& st) { st.acceptCallbackInDnd = value; });
}

Task<void> VoIPSettingsBloc::_onUserSTUNServer(const VoIPSettingsUpdateUserSTUNServerEvent& event,
                                               Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateUserSTUNServerEvent");
    const STUNServer input = STUNServer::dirty(event.text);
    const bool valid = input.isValid();
    if (valid)
        co_await storeVoIP([&](VoIPSettings& v) { v.userSTUNServer = event.text; });
    VoIPSettingsState next = state();
    next.stunServer = input;
    next.formStatus = valid ? FormStatus::success : FormStatus::canceled;
    emitter(std::move(next));
}

void VoIPSettingsBloc::_onResetUserSTUNServerForm(const ResetUserSTUNServerFormEvent&,
                                                  Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_resetUserSTUNServerFormEvent");
    const VoIPSettingsState& now = state();
    VoIPSettingsState next = rebuiltFromStore();
    next.mobileNumber = now.mobileNumber;
    next.mobileNumberInput = now.mobileNumberInput;
    next.isMobileNumberInvalid = now.isMobileNumberInvalid;
    // Nothing loads the region list again while the screen stays open, and
    // a TURN change may still be under way: both survive the reset, as they
    // survive a cloud replacement.
    next.turnCountries = now.turnCountries;
    next.isLoadingCountries = now.isLoadingCountries;
    next.isRefreshingTurnCredentials = now.isRefreshingTurnCredentials;
    next.remoteSettingsRevision = now.remoteSettingsRevision;
    emitter(std::move(next));
}

Task<void> VoIPSettingsBloc::_onUseTurn(const VoIPSettingsUpdateUseTurnEvent& event,
                                        Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateUseTurnEvent");
    const bool value = event.value;
    try {
        co_await storeVoIP([&](VoIPSettings& v) {
            v.useTurn = value;
            if (!value) {
                v.useCustomTurnRegion = false;
                v.turnRegionId.reset();
            }
        });
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsUpdateUseTurnEvent", e);
        endRefreshing(emitter);
        co_return;
    }
    try {
        if (value) {
            log.d(this, "_voIPSettingsUpdateUseTurnEvent: Starting "
                        "TurnCredentialsDispatcher and fetching fresh "
                        "credentials");
            VoIPSettingsState next = state();
            next.useTurn = true;
            next.isRefreshingTurnCredentials = true;
            emitter(std::move(next));
            co_await deps_.settings.saveSettingsToCloud();
            if (emitter.isDone())
                co_return;
            co_await refreshTurnCredentials();
            if (emitter.isDone())
                co_return;
            next = state();
            next.useTurn = true;
            next.isRefreshingTurnCredentials = false;
            emitter(std::move(next));
        } else {
            log.d(this, "_voIPSettingsUpdateUseTurnEvent: Disposing "
                        "TurnCredentialsDispatcher");
            // Stopped rather than destroyed: a refresh of another handler may
            // still be under way on it.
            if (startedRefresher_)
                getTurnCredentialsDispatcher(deps_.users, deps_.authentication).stop();
            startedRefresher_ = false;
            deps_.users.clearTurnCredentials();
            VoIPSettingsState next = state();
            next.useTurn = false;
            next.useCustomTurnRegion = false;
            next.turnRegionId.reset();
            emitter(std::move(next));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.w(this,
              "_voIPSettingsUpdateUseTurnEvent: Failed to start/stop "
              "TurnCredentialsDispatcher",
              e);
        if (emitter.isDone())
            co_return;
        VoIPSettingsState next = state();
        next.useTurn = value;
        next.isRefreshingTurnCredentials = false;
        emitter(std::move(next));
    }
}

Task<void> VoIPSettingsBloc::_onTurnMode(const VoIPSettingsUpdateTurnModeEvent& event,
                                         Emitter<VoIPSettingsState>& emitter)
{
    return storeAndShow(
        "_voIPSettingsUpdateTurnModeEvent", emitter, [value = event.mode](VoIPSettings& v) { v.turnMode = value; },
        [value = event.mode](VoIPSettingsState& st) { st.turnMode = value; });
}

Task<void> VoIPSettingsBloc::_onLoadTurnCountries(const VoIPSettingsLoadTurnCountriesEvent&,
                                                  Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsLoadTurnCountriesEvent");
    try {
        VoIPSettingsState next = state();
        next.isLoadingCountries = true;
        emitter(std::move(next));
        auto countries = co_await deps_.authentication.getTurnRegions();
        if (emitter.isDone())
            co_return;
        next = state();
        next.turnCountries = std::move(countries);
        next.isLoadingCountries = false;
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsLoadTurnCountriesEvent", e);
        if (emitter.isDone())
            co_return;
        VoIPSettingsState next = state();
        next.isLoadingCountries = false;
        emitter(std::move(next));
    }
}

Task<void> VoIPSettingsBloc::_onTurnCountry(const VoIPSettingsUpdateTurnCountryEvent& event,
                                            Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateTurnCountryEvent");
    try {
        co_await storeVoIP([&](VoIPSettings& v) { v.turnRegionId = event.id; });
        VoIPSettingsState next = state();
        next.turnRegionId = event.id;
        next.isRefreshingTurnCredentials = true;
        emitter(std::move(next));
        co_await saveRegionAndRefresh(event.id, emitter);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsUpdateTurnCountryEvent", e);
        endRefreshing(emitter);
    }
}

Task<void> VoIPSettingsBloc::_onUseCustomTurnRegion(const VoIPSettingsUpdateUseCustomTurnRegionEvent& event,
                                                    Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateUseCustomTurnRegionEvent");
    try {
        // On: the stored region, else the first offered, else none (the
        // list has not arrived); off: none.
        std::optional<std::int64_t> region;
        if (event.value) {
            region = deps_.settings.getSettings().voIPSettings.turnRegionId;
            if (!region && !state().turnCountries.empty())
                region = state().turnCountries.front().id;
        }
        co_await storeVoIP([&](VoIPSettings& v) {
            v.useCustomTurnRegion = event.value;
            v.turnRegionId = region;
        });
        VoIPSettingsState next = state();
        next.useCustomTurnRegion = event.value;
        next.turnRegionId = region;
        next.isRefreshingTurnCredentials = true;
        emitter(std::move(next));
        co_await saveRegionAndRefresh(region, emitter);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsUpdateUseCustomTurnRegionEvent", e);
        endRefreshing(emitter);
    }
}

Task<void> VoIPSettingsBloc::_onAudioProcessing(const VoIPSettingsUpdateAudioProcessingEvent& event,
                                                Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateAudioProcessingEvent");
    try {
        co_await storeVoIP([&](VoIPSettings& v) {
            v.autoGainControl = event.autoGainControl.value_or(v.autoGainControl);
            v.noiseSuppression = event.noiseSuppression.value_or(v.noiseSuppression);
            v.echoCancellation = event.echoCancellation.value_or(v.echoCancellation);
        });
        co_await deps_.settings.saveSettingsToCloud();
        if (emitter.isDone())
            co_return;
        VoIPSettingsState next = state();
        next.autoGainControl = event.autoGainControl.value_or(next.autoGainControl);
        next.noiseSuppression = event.noiseSuppression.value_or(next.noiseSuppression);
        next.echoCancellation = event.echoCancellation.value_or(next.echoCancellation);
        emitter(std::move(next));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsUpdateAudioProcessingEvent", e);
    }
}

Task<void> VoIPSettingsBloc::_onKeepConnectionAlive(const VoIPSettingsUpdateKeepConnectionAliveInBackgroundEvent& event,
                                                    Emitter<VoIPSettingsState>& emitter)
{
    log.d(this, "_voIPSettingsUpdateKeepConnectionAliveInBackgroundEvent");
    try {
        const Settings before = deps_.settings.getSettings();
        co_await storeVoIP([&](VoIPSettings& v) { v.keepConnectionAliveInBackground = event.value; });
        VoIPSettingsState next = state();
        next.keepConnectionAliveInBackground = event.value;
        next.showBatteryOptimizationWarning = false;
        next.showServiceStartFailedWarning = false;
        emitter(std::move(next));
        const bool kept = co_await deps_.mobileCallScreen.setBackgroundKeepAlive();
        if (emitter.isDone())
            co_return;
        if (!kept) {
            log.w(this, "_voIPSettingsUpdateKeepConnectionAliveInBackgroundEvent: "
                        "service failed to start, reverting");
            co_await deps_.settings.setSettings(before);
            next = state();
            next.keepConnectionAliveInBackground = false;
            next.showServiceStartFailedWarning = true;
            emitter(std::move(next));
            co_return;
        }
        co_await deps_.settings.saveSettingsToCloud();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_voIPSettingsUpdateKeepConnectionAliveInBackgroundEvent", e);
    }
}

} // namespace tvy

#include "moc_voip_settings_bloc.cpp"
