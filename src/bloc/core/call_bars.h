#pragma once

// The call bars' face for QML: which bars show for the engine's state, the
// texts they derive from a call, and the call events they add. Each bar
// view owns one; they share the process-wide guard of the automatic route
// to the call screen.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

Q_MOC_INCLUDE("bloc/core/voip_state_view.h")

namespace tvy {

class VoIPBloc;
class VoIPStateView;
struct ExtendedCall;

// The call engine as the main page's bars and strip reach it: the events
// they add, the agent's setting they read, and the engine's messages for
// the agent. Made by the main window's scope.
class CoreCallControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
public:
    enum class Error { ConnectToSpy, SpyCallExists, TransferFailed, CallsLostWithLink };
    Q_ENUM(Error)

    // `telephonyName`: the name the telephony data holds for a number (the
    // number itself where it holds none); none: the number.
    CoreCallControls(VoIPBloc& engine, std::function<bool()> expandCallView,
                     std::function<QString(const QString& number)> telephonyName = {}, QObject* parent = nullptr);
    VoIPBloc& engine() const { return engine_; }
    bool expandCallView() const { return expandCallView_(); }
    QString telephonyName(const QString& number) const { return telephonyName_ ? telephonyName_(number) : number; }

Q_SIGNALS:
    void errorPresented(tvy::CoreCallControls::Error error);

private:
    VoIPBloc& engine_;
    std::function<bool()> expandCallView_;
    std::function<QString(const QString&)> telephonyName_;
};

class CallBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::VoIPStateView* voipState READ voipState WRITE setVoipState NOTIFY voipStateChanged)
    // Advances with every state of the engine except auto-answer ticks: the
    // bars' bindings read it to follow the calls and their durations.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // One flag for the whole process: set from the moment a bar view decides
    // to open the call screen until it has opened it, so that two views on
    // the same state do not both open one.
    Q_PROPERTY(bool autoRoutePending READ autoRoutePending WRITE setAutoRoutePending NOTIFY autoRoutePendingChanged)
    // The agent's "open the call screen for incoming calls" setting, used
    // when no settings source is attached (tests).
    // None in view tests: the events are only signalled.
    Q_PROPERTY(tvy::CoreCallControls* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool expandCallView READ expandCallView WRITE setExpandCallView NOTIFY expandCallViewChanged)

public:
    enum class RowPhase { Duration, Incoming, Calling, None };
    Q_ENUM(RowPhase)
    // Where a call is named (see callName).
    enum class Place { ActiveBar, CallingBar, Row };
    Q_ENUM(Place)

    explicit CallBars(QObject* parent = nullptr);
    ~CallBars() override;

    VoIPStateView* voipState() const { return state_; }
    void setVoipState(VoIPStateView* state);
    int revision() const { return revision_; }
    bool autoRoutePending() const;
    void setAutoRoutePending(bool pending);
    bool expandCallView() const;
    void setExpandCallView(bool on);

    CoreCallControls* engine() const { return engine_; }
    void setEngine(CoreCallControls* engine);

    // {activeBar, callingBar, waitingBar, singleRow, rowCallId, height,
    // waitingCount} for the state shown.
    Q_INVOKABLE QVariantMap layout(bool showActiveCallBar) const;
    Q_INVOKABLE bool autoRouteDue() const;

    // The first call ringing in or being placed ("" when none).
    Q_INVOKABLE QString callingCallId() const;
    // The active call is talking and nothing else is being set up: a held
    // call can be joined with it.
    Q_INVOKABLE bool transferAllowed() const;
    // {callId} of every call in the table, in order.
    Q_INVOKABLE QStringList callIds() const;
    // A call by the role names of CallListModel (empty when gone).
    Q_INVOKABLE QVariantMap call(const QString& id) const;
    Q_INVOKABLE tvy::CallBars::RowPhase rowPhase(const QString& id) const;
    Q_INVOKABLE bool held(const QString& id) const;
    // The call's client name, else its CRM data's, else what the place
    // falls back on: the number for the calling bar, the telephony data's
    // name for the active bar and the rows.
    Q_INVOKABLE QString callName(const QString& id, tvy::CallBars::Place place) const;
    Q_INVOKABLE QString durationText(const QString& id, bool compact = false) const;
    Q_INVOKABLE QString prettyNumber(const QString& number) const;

    Q_INVOKABLE void accept(const QString& id);
    Q_INVOKABLE void decline(const QString& id);
    Q_INVOKABLE void end(const QString& id);
    // Ends a listed call the way its kind asks: a call ringing in is
    // declined, any other is hung up.
    Q_INVOKABLE void hangUpRow(const QString& id);
    Q_INVOKABLE void makeActive(const QString& id);
    Q_INVOKABLE void transfer(const QString& heldId);
    // The call screen was opened by the automatic route.
    Q_INVOKABLE void autoRouteOpened();

Q_SIGNALS:
    void voipStateChanged();
    void revisionChanged();
    void autoRoutePendingChanged();
    void expandCallViewChanged();
    void engineChanged();
    // Every event added to the engine: its name, the call and its flag.
    void sent(const QString& event, const QString& id, bool flag);

private:
    const ExtendedCall* find(const QString& id) const;
    template <class E>
    void send(E event, const char* name, const QString& id, bool flag);

    QPointer<VoIPStateView> state_;
    QMetaObject::Connection stateChanged_;
    QPointer<CoreCallControls> engine_;
    bool expandCallView_ = true;
    int revision_ = 0;
};

} // namespace tvy
