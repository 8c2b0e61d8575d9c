#pragma once

// What the main window shows, one object per topic: the update
// (`core.update.progress`), the agent's status (`core.status.name`) and the
// signed-in agent (`core.user.host`). Each is a child of the controller and
// reads the part that owns its topic (the window's own state for the agent);
// `changed` comes with every new value there.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>

#ifndef Q_MOC_RUN
#include "bloc/core/core_bloc.h"
#endif

namespace tvy {

struct CoreState;

class CoreTopicView : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

Q_SIGNALS:
    void changed();

protected:
    // Follows `part`, or the controller's own state without one.
    explicit CoreTopicView(CoreBloc& core, const CorePart* part = nullptr);
    const CoreState& state() const { return core_.state(); }
    // Adds a controller's event (a verb of the views).
    template <class E>
    void add(E event)
    {
        core_.add(std::move(event));
    }

private:
    CoreBloc& core_;
};

// The new version and its download.
class CoreUpdateView : public CoreTopicView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreBloc")
    Q_PROPERTY(tvy::CoreBloc::NewVersion severity READ severity NOTIFY changed)
    // The new version's number ("" when none is known).
    Q_PROPERTY(QString version READ version NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    // 0..1.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    // The downloaded installer ("" until one is).
    Q_PROPERTY(QString filePath READ filePath NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    CoreUpdateView(CoreBloc& core, const UpdateHandlers& part) : CoreTopicView(core, &part), part_(part) {}
    CoreBloc::NewVersion severity() const;
    QString version() const;
    bool downloading() const;
    double progress() const;
    QString filePath() const;
    bool failed() const;

    // The about screen's check and the update sheet's actions.
    Q_INVOKABLE void check();
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void cancelDownload();
    Q_INVOKABLE void install();
    // True the first time in the process: a critical or blocking version
    // forces the update sheet once per run, however often the main window
    // is made again.
    Q_INVOKABLE bool takeForcedSheet() const;

private:
    const UpdateHandlers& part_;
};

// The status in force and the custom statuses to choose from.
class CoreStatusView : public CoreTopicView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreBloc")
    Q_PROPERTY(tvy::CoreBloc::StatusKind kind READ kind NOTIFY changed)
    Q_PROPERTY(int id READ id NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // The fixed status (0-3) a custom status stands for by its period (the
    // status's own id for the fixed ones).
    Q_PROPERTY(int equivalentId READ equivalentId NOTIFY changed)
    // Whether the custom statuses were loaded; each entry of the two lists
    // is {"id", "name", "color"}.
    Q_PROPERTY(bool customLoaded READ customLoaded NOTIFY changed)
    Q_PROPERTY(QVariantList custom READ custom NOTIFY changed)
    Q_PROPERTY(QVariantList filteredCustom READ filteredCustom NOTIFY changed)

public:
    CoreStatusView(CoreBloc& core, const PresenceHandlers& part) : CoreTopicView(core, &part), part_(part) {}
    CoreBloc::StatusKind kind() const;
    int id() const;
    QString name() const;
    int equivalentId() const;
    bool customLoaded() const;
    QVariantList custom() const;
    QVariantList filteredCustom() const;

    // The status menu and the custom-status sheet: kinds 0-3 by id, a custom
    // status by its id among the loaded ones.
    Q_INVOKABLE void choose(int statusId);
    // A loaded custom status taken for the period of the fixed status
    // `periodStatusId` (1 an hour, 2 a day, 3 without end), whatever period
    // the server gave it.
    Q_INVOKABLE void chooseCustom(qint64 statusId, int periodStatusId);
    // The "Disable" action of the do-not-disturb bars.
    Q_INVOKABLE void disableDnd();
    Q_INVOKABLE void loadCustom();
    Q_INVOKABLE void filterCustom(const QString& query);

private:
    void take(AppStatus status);

    const PresenceHandlers& part_;
};

// The audio devices as the notification strip shows them.
class CoreAudioView : public CoreTopicView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreBloc")
    // The system refused the program its audio devices.
    Q_PROPERTY(bool accessError READ accessError NOTIFY changed)

public:
    CoreAudioView(CoreBloc& core, const AudioHandlers& part) : CoreTopicView(core, &part), part_(part) {}
    bool accessError() const { return part_.state().mediaDeviceAccessError; }

private:
    const AudioHandlers& part_;
};

// The real-time side as the tab bar and the no-internet notices show it.
class CoreRealtimeView : public CoreTopicView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreBloc")
    // The count on the messengers tab (0: none).
    Q_PROPERTY(int messengersBadge READ messengersBadge NOTIFY changed)
    Q_PROPERTY(bool internetAvailable READ internetAvailable NOTIFY changed)

public:
    CoreRealtimeView(CoreBloc& core, const RealtimeHandlers& part) : CoreTopicView(core, &part), part_(part) {}
    int messengersBadge() const { return part_.state().messengersBadge(); }
    bool internetAvailable() const { return part_.state().isInternetAvailable; }

private:
    const RealtimeHandlers& part_;
};

// The signed-in agent as the drawer and the settings show them.
class CoreUserView : public CoreTopicView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CoreBloc")
    Q_PROPERTY(QString employeeName READ employeeName NOTIFY changed)
    Q_PROPERTY(QString extensionNumber READ extensionNumber NOTIFY changed)
    Q_PROPERTY(QString sipName READ sipName NOTIFY changed)
    Q_PROPERTY(QString host READ host NOTIFY changed)
    Q_PROPERTY(QString photoUrl READ photoUrl NOTIFY changed)
    // The agent's departments by name.
    Q_PROPERTY(QStringList departments READ departments NOTIFY changed)
    // The account's administrator-managed auto answer is on: the agent's own
    // auto-answer settings take no effect meanwhile.
    Q_PROPERTY(bool autoAnswerManaged READ autoAnswerManaged NOTIFY changed)

public:
    explicit CoreUserView(CoreBloc& core) : CoreTopicView(core) {}
    QString employeeName() const;
    QString extensionNumber() const;
    QString sipName() const;
    QString host() const;
    QString photoUrl() const;
    QStringList departments() const;
    bool autoAnswerManaged() const;
};

} // namespace tvy
