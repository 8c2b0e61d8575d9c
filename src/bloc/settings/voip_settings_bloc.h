#pragma once

// The controller of the VoIP settings screen: call control, the agent's own
// STUN server, TURN use, region and mode, and the three audio-processing
// switches. Every change goes to the local settings document at once; the
// TURN and audio-processing changes also go to the cloud at once, the others
// with the settings menu's save. The call engine reads the document when it
// next needs it, so a change applies from the next call; a new STUN server
// applies to calls without TURN once the SIP user agent starts again
// (applyChangesNow).

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#include "bloc/settings/voip_settings_state.h"
#endif

#include <functional>

namespace tvy {

class AuthenticationRepository;
class MobileCallScreen;
class SettingsRepository;
class UserRepository;

class VoIPSettingsBloc : public Bloc<VoIPSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the VoIP settings page")
    Q_PROPERTY(FormStatusKind formStatus READ formStatus NOTIFY stateChanged)
    Q_PROPERTY(QString stunServer READ stunServer NOTIFY stateChanged)
    Q_PROPERTY(StunError stunError READ stunError NOTIFY stateChanged)
    Q_PROPERTY(bool declineInbound READ declineInbound NOTIFY stateChanged)
    Q_PROPERTY(bool acceptCallbackInDnd READ acceptCallbackInDnd NOTIFY stateChanged)
    Q_PROPERTY(bool useTurn READ useTurn NOTIFY stateChanged)
    Q_PROPERTY(bool useCustomTurnRegion READ useCustomTurnRegion NOTIFY stateChanged)
    Q_PROPERTY(TurnModeKind turnMode READ turnMode NOTIFY stateChanged)
    // The region the drop-down shows: the chosen one, else the first of the
    // list; -1 without either.
    Q_PROPERTY(qint64 shownTurnRegionId READ shownTurnRegionId NOTIFY stateChanged)
    // The offered regions, in the backend's order: {id, name} maps.
    Q_PROPERTY(QVariantList turnCountries READ turnCountries NOTIFY stateChanged)
    Q_PROPERTY(bool isLoadingCountries READ isLoadingCountries NOTIFY stateChanged)
    Q_PROPERTY(bool isRefreshingTurnCredentials READ isRefreshingTurnCredentials NOTIFY stateChanged)
    Q_PROPERTY(bool autoGainControl READ autoGainControl NOTIFY stateChanged)
    Q_PROPERTY(bool noiseSuppression READ noiseSuppression NOTIFY stateChanged)
    Q_PROPERTY(bool echoCancellation READ echoCancellation NOTIFY stateChanged)
    Q_PROPERTY(int remoteSettingsRevision READ remoteSettingsRevision NOTIFY stateChanged)

public:
    enum class FormStatusKind { Initial, Success, Canceled };
    Q_ENUM(FormStatusKind)
    enum class StunError { None, TooShort, TooLong, WrongFormat };
    Q_ENUM(StunError)
    enum class TurnModeKind { All, Relay };
    Q_ENUM(TurnModeKind)

    struct Deps {
        SettingsRepository& settings;
        UserRepository& users;
        AuthenticationRepository& authentication;
        MobileCallScreen& mobileCallScreen;
        // Stops and starts the SIP user agent again (the engine's reconnect).
        std::function<void()> reconnectVoIP;
    };

    explicit VoIPSettingsBloc(Deps deps, QObject* parent = nullptr);
    ~VoIPSettingsBloc() override;

    // Stores a valid mobile number that was entered but not submitted.
    Task<void> close() override;

    FormStatusKind formStatus() const;
    QString stunServer() const { return QString::fromStdString(state().stunServer.value()); }
    StunError stunError() const;
    bool declineInbound() const { return state().declineInbound; }
    bool acceptCallbackInDnd() const { return state().acceptCallbackInDnd; }
    bool useTurn() const { return state().useTurn; }
    bool useCustomTurnRegion() const { return state().useCustomTurnRegion; }
    TurnModeKind turnMode() const
    {
        return state().turnMode == TurnMode::relay ? TurnModeKind::Relay : TurnModeKind::All;
    }
    qint64 shownTurnRegionId() const;
    QVariantList turnCountries() const;
    bool isLoadingCountries() const { return state().isLoadingCountries; }
    bool isRefreshingTurnCredentials() const { return state().isRefreshingTurnCredentials; }
    bool autoGainControl() const { return state().autoGainControl; }
    bool noiseSuppression() const { return state().noiseSuppression; }
    bool echoCancellation() const { return state().echoCancellation; }
    int remoteSettingsRevision() const { return state().remoteSettingsRevision; }

    Q_INVOKABLE void setDeclineInbound(bool value) { add(VoIPSettingsUpdateDeclineInboundEvent{value}); }
    Q_INVOKABLE void setAcceptCallbackInDnd(bool value) { add(VoIPSettingsUpdateAcceptCallbackInDndEvent{value}); }
    Q_INVOKABLE void editStunServer(const QString& text)
    {
        add(VoIPSettingsUpdateUserSTUNServerEvent{text.toStdString()});
    }
    // "Apply changes now": the SIP user agent starts again with the stored
    // STUN server, and the form returns to its initial status.
    Q_INVOKABLE void applyChangesNow();
    Q_INVOKABLE void setUseTurn(bool value) { add(VoIPSettingsUpdateUseTurnEvent{value}); }
    Q_INVOKABLE void setTurnMode(tvy::VoIPSettingsBloc::TurnModeKind mode);
    Q_INVOKABLE void loadTurnCountries() { add(VoIPSettingsLoadTurnCountriesEvent{}); }
    Q_INVOKABLE void chooseTurnRegion(qint64 id) { add(VoIPSettingsUpdateTurnCountryEvent{id}); }
    Q_INVOKABLE void setUseCustomTurnRegion(bool value) { add(VoIPSettingsUpdateUseCustomTurnRegionEvent{value}); }
    Q_INVOKABLE void setAutoGainControl(bool value);
    Q_INVOKABLE void setNoiseSuppression(bool value);
    Q_INVOKABLE void setEchoCancellation(bool value);

    // A mobile number as stored: blanks, "-", "(" and ")" removed.
    static std::string cleanedMobileNumber(const std::string& input);
    // "" or "+", a digit 1-9 and 1 to 14 more digits.
    static bool isMobileNumberValid(const std::string& text);

private:
    Task<void> _onRemoteSettingsChanged(const VoIPSettingsRemoteSettingsChangedEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onDeclineInbound(const VoIPSettingsUpdateDeclineInboundEvent&, Emitter<VoIPSettingsState>&);
    void _onMobileNumberChanged(const VoIPSettingsMobileNumberChangedEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onMobileNumberSubmitted(const VoIPSettingsMobileNumberSubmittedEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onAcceptCallbackInDnd(const VoIPSettingsUpdateAcceptCallbackInDndEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onUserSTUNServer(const VoIPSettingsUpdateUserSTUNServerEvent&, Emitter<VoIPSettingsState>&);
    void _onResetUserSTUNServerForm(const ResetUserSTUNServerFormEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onUseTurn(const VoIPSettingsUpdateUseTurnEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onTurnMode(const VoIPSettingsUpdateTurnModeEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onLoadTurnCountries(const VoIPSettingsLoadTurnCountriesEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onTurnCountry(const VoIPSettingsUpdateTurnCountryEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onUseCustomTurnRegion(const VoIPSettingsUpdateUseCustomTurnRegionEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onAudioProcessing(const VoIPSettingsUpdateAudioProcessingEvent&, Emitter<VoIPSettingsState>&);
    Task<void> _onKeepConnectionAlive(const VoIPSettingsUpdateKeepConnectionAliveInBackgroundEvent&,
                                      Emitter<VoIPSettingsState>&);

    // Stores a field and shows it; a failure is logged under `name`.
    Task<void> storeAndShow(const char* name, Emitter<VoIPSettingsState>& emitter,
                            std::function<void(VoIPSettings&)> store, std::function<void(VoIPSettingsState&)> show);
    // A region change goes on: saved to the cloud with `region`, fresh
    // credentials, then the busy flag off.
    Task<void> saveRegionAndRefresh(std::optional<std::int64_t> region, Emitter<VoIPSettingsState>& emitter);
    void endRefreshing(Emitter<VoIPSettingsState>& emitter);
    // Reads the document, changes its VoIP part and stores it.
    Task<void> storeVoIP(const std::function<void(VoIPSettings&)>& change);
    Task<void> refreshTurnCredentials();
    // The state rebuilt from the stored VoIP settings.
    VoIPSettingsState rebuiltFromStore() const;

    Deps deps_;
    // Whether this screen started the process-wide TURN refresher.
    bool startedRefresher_ = false;
};

} // namespace tvy
