#pragma once

// A test-only QML type: the call screen's faces over a scripted engine state
// (VoIPState put in by the test), a recorder of the engine events, a
// scripted call-card repository, the statistics streams and a dial pad whose
// calls and tones are recorded.

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "bloc/call/audio_stats_overlay.h"
#include "bloc/call_card/call_card_bloc.h"
#include "bloc/call/call_screen.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/dialer/dialer_bloc.h"
#include "ui/navigation/main_navigation.h"

#include <memory>

namespace tvy {

// What the call screen reads of the main window's controller.
class FakeCore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CallScreenFixture")
    Q_PROPERTY(bool closeWindows MEMBER closeWindows NOTIFY changed)
    Q_PROPERTY(QString callViewRoute MEMBER callViewRoute NOTIFY changed)
public:
    using QObject::QObject;
    bool closeWindows = false;
    QString callViewRoute;
Q_SIGNALS:
    void changed();
};

class CallScreenFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::CallScreen* screen READ screen CONSTANT)
    Q_PROPERTY(tvy::AudioStatsOverlayModel* audioStats READ audioStats CONSTANT)
    Q_PROPERTY(tvy::CallCardFactory* callCards READ callCards CONSTANT)
    Q_PROPERTY(tvy::DialerBloc* dialer READ dialer CONSTANT)
    Q_PROPERTY(tvy::FakeCore* core READ core CONSTANT)
    // The engine state the call bars read.
    Q_PROPERTY(tvy::VoIPStateView* voipState READ voipState CONSTANT)
    // Engine events as texts ("Accept(c1,true)"), in order, and the SMS
    // chats opened ("Sms(clientId,number)").
    Q_PROPERTY(QStringList events READ events NOTIFY eventsChanged)
    // What the pads dialled and the tones they sent.
    Q_PROPERTY(QStringList dialled READ dialled NOTIFY eventsChanged)
    Q_PROPERTY(QString tones READ tones NOTIFY eventsChanged)
    // The card repository's calls ("card u-1", "saveComment text", ...).
    Q_PROPERTY(QStringList cardCalls READ cardCalls NOTIFY eventsChanged)
    Q_PROPERTY(int statsListeners READ statsListeners NOTIFY eventsChanged)
    // The main window's navigation; the forms it opens for the call screen
    // name the engine, an object named "engine".
    Q_PROPERTY(tvy::ui::MainNavigation* navigation READ navigation CONSTANT)
public:
    explicit CallScreenFixture(QObject* parent = nullptr);
    ~CallScreenFixture() override;

    CallScreen* screen() const;
    AudioStatsOverlayModel* audioStats() const;
    CallCardFactory* callCards() const;
    DialerBloc* dialer() const;
    FakeCore* core() const;
    VoIPStateView* voipState() const;
    QStringList events() const;
    QStringList dialled() const;
    QString tones() const;
    QStringList cardCalls() const;
    int statsListeners() const;

    // The active call: id, status ("init", "connecting", "progress", "busy",
    // "declined", "ended"), type ("incoming", "outgoing", "powerDialer",
    // "listenIn"), number, from, to, reportsUniqueId, clientId, contactId,
    // muted, held, clientName, autocallback, and crmName (CRM data that
    // carries that first name).
    Q_INVOKABLE void setCall(const QVariantMap& call);
    // A second call ringing in beside the active one: id, number, clientName.
    Q_INVOKABLE void addRingingCall(const QVariantMap& call);
    Q_INVOKABLE void clearCall();
    // campaigns, powerDialerAccess, crm, host.
    Q_INVOKABLE void setUser(const QVariantMap& user);
    Q_INVOKABLE void setCloseCallView(bool close);
    Q_INVOKABLE void setAutoAnswer(const QString& callId, double progress);
    Q_INVOKABLE void clearEvents();
    // The card repository: answers wait while held.
    Q_INVOKABLE void holdCards(bool hold);
    Q_INVOKABLE void releaseCards();
    Q_INVOKABLE void failNextCardSave(const QString& message);
    Q_INVOKABLE void failNextCardLoad();
    // One statistics poll of a call.
    Q_INVOKABLE void pollStats(const QString& callId, int packetsReceived, double micLevel);
    Q_INVOKABLE QString clipboard() const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;
    ui::MainNavigation* navigation() { return &navigation_; }

Q_SIGNALS:
    void eventsChanged();

private:
    QObject engineOpener_;
    ui::MainNavigation navigation_{&engineOpener_};
    struct Parts;
    void push();
    std::unique_ptr<Parts> parts_;
};

} // namespace tvy
