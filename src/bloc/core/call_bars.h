#pragma once

// The call bars' face for QML: which bars show for the engine's state, the
// calls each bar lists (its delegates read them as roles), and the call
// events they add. Each bar view owns one; they share the process-wide guard
// of the automatic route to the call screen.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/core/call_bar_rules.h"
#endif

#include <functional>

Q_MOC_INCLUDE("bloc/core/voip_state_view.h")
Q_MOC_INCLUDE("bloc/core/call_list_model.h")

namespace tvy {

class CallListModel;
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
    // One flag for the whole process: set from the moment a bar view decides
    // to open the call screen until it has opened it, so that two views on
    // the same state do not both open one.
    Q_PROPERTY(bool autoRoutePending READ autoRoutePending WRITE setAutoRoutePending NOTIFY autoRoutePendingChanged)
    // None in view tests: the events are only signalled.
    Q_PROPERTY(tvy::CoreCallControls* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // The agent's "open the call screen for incoming calls" setting, used
    // when no engine is attached (tests).
    Q_PROPERTY(bool expandCallView READ expandCallView WRITE setExpandCallView NOTIFY expandCallViewChanged)
    // The main page shows the conversation's bar; the call screen only once
    // its content is scrolled.
    Q_PROPERTY(bool showActiveCallBar READ showActiveCallBar WRITE setShowActiveCallBar NOTIFY showActiveCallBarChanged)

    // Which bars show, the room they take (0, 60 or 120) and the count the
    // waiting bar gives.
    Q_PROPERTY(bool activeBar READ activeBar NOTIFY shownChanged)
    Q_PROPERTY(bool callingBar READ callingBar NOTIFY shownChanged)
    Q_PROPERTY(bool waitingBar READ waitingBar NOTIFY shownChanged)
    Q_PROPERTY(bool singleRow READ singleRow NOTIFY shownChanged)
    Q_PROPERTY(double height READ height NOTIFY shownChanged)
    Q_PROPERTY(int waitingCount READ waitingCount NOTIFY shownChanged)
    // The active call is talking and nothing else is being set up: a held
    // call can be joined with it.
    Q_PROPERTY(bool transferAllowed READ transferAllowed NOTIFY shownChanged)

    // The calls of each bar, as lists of none or one (the bar is shown while
    // its list holds the call), and the whole table for the call list. Each
    // names its calls as its place does (see callBarName).
    Q_PROPERTY(tvy::CallListModel* activeCall READ activeCall CONSTANT)
    Q_PROPERTY(tvy::CallListModel* callingCall READ callingCall CONSTANT)
    Q_PROPERTY(tvy::CallListModel* rowCall READ rowCall CONSTANT)
    Q_PROPERTY(tvy::CallListModel* calls READ calls CONSTANT)

public:
    // What a call row says besides the duration (the `phase` role).
    enum class RowPhase { Duration, Incoming, Calling, None };
    Q_ENUM(RowPhase)

    explicit CallBars(QObject* parent = nullptr);
    ~CallBars() override;

    VoIPStateView* voipState() const { return state_; }
    void setVoipState(VoIPStateView* state);
    bool autoRoutePending() const;
    void setAutoRoutePending(bool pending);
    bool expandCallView() const;
    void setExpandCallView(bool on);
    bool showActiveCallBar() const { return showActiveCallBar_; }
    void setShowActiveCallBar(bool on);

    CoreCallControls* engine() const { return engine_; }
    void setEngine(CoreCallControls* engine);

    bool activeBar() const { return shown_.activeBar; }
    bool callingBar() const { return shown_.callingBar; }
    bool waitingBar() const { return shown_.waitingBar; }
    bool singleRow() const { return shown_.singleRow; }
    double height() const { return height_; }
    int waitingCount() const { return waitingCount_; }
    bool transferAllowed() const { return transferAllowed_; }

    CallListModel* activeCall() const { return activeCall_; }
    CallListModel* callingCall() const { return callingCall_; }
    CallListModel* rowCall() const { return rowCall_; }
    CallListModel* calls() const { return calls_; }

    Q_INVOKABLE bool autoRouteDue() const;
    // A call's `duration` role as the bars write it.
    Q_INVOKABLE QString durationText(int seconds, bool compact = false) const;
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
    void autoRoutePendingChanged();
    void expandCallViewChanged();
    void showActiveCallBarChanged();
    void engineChanged();
    void shownChanged();
    // Every new state of the engine but the auto-answer countdown's ticks.
    void callsChanged();
    // Every event added to the engine: its name, the call and its flag.
    void sent(const QString& event, const QString& id, bool flag);

private:
    const ExtendedCall* find(const QString& id) const;
    void refresh();
    template <class E>
    void send(E event, const char* name, const QString& id, bool flag);

    QPointer<VoIPStateView> state_;
    QMetaObject::Connection stateChanged_;
    QPointer<CoreCallControls> engine_;
    bool expandCallView_ = true;
    bool showActiveCallBar_ = true;
    CallBarsShown shown_;
    double height_ = 0;
    int waitingCount_ = 0;
    bool transferAllowed_ = false;
    CallListModel* activeCall_;
    CallListModel* callingCall_;
    CallListModel* rowCall_;
    CallListModel* calls_;
};

} // namespace tvy
