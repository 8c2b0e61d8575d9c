#pragma once

// The main page's world for the views' tests: a main-window controller over
// in-memory ports whose state the test sets directly (connectivity, version,
// statuses, counts, the download), the call engine's registration, and the
// drawer's auto-answer switch over a settings store whose cloud save the
// test answers.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/core/core_dial_links.h"
#endif

#include <memory>
#include <utility>

Q_MOC_INCLUDE("bloc/core/core_bloc.h")
Q_MOC_INCLUDE("bloc/core/core_page_scope.h")
Q_MOC_INCLUDE("bloc/core/voip_state_view.h")
Q_MOC_INCLUDE("bloc/core/auto_answer_switch.h")
Q_MOC_INCLUDE("bloc/dialer/dialer_bloc.h")

namespace tvy {
class CoreBloc;
class CorePageScope;
class VoIPStateView;
class AutoAnswerSwitch;
class DialerBloc;
} // namespace tvy

class CorePageFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::CoreBloc* core READ core NOTIFY reset)
    Q_PROPERTY(tvy::VoIPStateView* voipState READ voipState NOTIFY reset)
    Q_PROPERTY(tvy::AutoAnswerSwitch* autoAnswer READ autoAnswer NOTIFY reset)
    // What the main page is made with: the controller, the line and the
    // auto-answer switch above, and a navigation; none of the rest.
    Q_PROPERTY(tvy::CorePageScope* scope READ scope NOTIFY reset)
    // The dial pad's number, over an engine without calls.
    Q_PROPERTY(tvy::DialerBloc* dialer READ dialer NOTIFY reset)
    // The stored auto-answer value.
    Q_PROPERTY(bool storedAutoAnswer READ storedAutoAnswer)
    // The statuses reported to the platform (the last one's id; -1: none).
    Q_PROPERTY(int reports READ reports)
public:
    explicit CorePageFixture(QObject* parent = nullptr);
    ~CorePageFixture() override;

    tvy::CoreBloc* core() const;
    tvy::VoIPStateView* voipState() const;
    tvy::AutoAnswerSwitch* autoAnswer() const;
    tvy::DialerBloc* dialer() const;
    tvy::CorePageScope* scope() const;
    bool storedAutoAnswer() const;
    int reports() const;

    // A fresh world: a signed-in agent, Online, online, nothing loaded.
    Q_INVOKABLE void start();
    Q_INVOKABLE void setInternet(bool available);
    Q_INVOKABLE void setLang(const QString& lang);
    // A CoreBloc::NewVersion.
    Q_INVOKABLE void setSeverity(int severity);
    // `count` reasons for absence ("Reason 1"...); -1: not loaded.
    Q_INVOKABLE void setCustomStatuses(int count);
    // The current status: a fixed one by id, or the custom one `customId`
    // taken for the period of the fixed `id`.
    Q_INVOKABLE void setStatus(int id, int customId = -1);
    // The Messengers count; 0 removes the key.
    Q_INVOKABLE void setBadge(int count);
    Q_INVOKABLE void setUpdate(bool downloading, double progress, const QString& path, bool failed);
    Q_INVOKABLE void setDepartments(int count);
    Q_INVOKABLE void setManagedAutoAnswer(bool managed);
    Q_INVOKABLE void setLine(bool registered, bool transportConnected);
    // The audio devices cannot be used.
    Q_INVOKABLE void setAudioError(bool failed);
    // The window's close button.
    Q_INVOKABLE void requestClose();
    // The next cloud save's answer, held until answerSave() when `hold`.
    Q_INVOKABLE void holdSaves(bool hold);
    Q_INVOKABLE void answerSave(bool ok);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};

// Dial links as the test hands them over: the number waiting from before
// the main page, and what the strip did with it.
class TestDialLinks : public tvy::CoreDialLinks {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pending MEMBER pending)
    Q_PROPERTY(int shown MEMBER shown)
    Q_PROPERTY(int cleared MEMBER cleared)
public:
    using CoreDialLinks::CoreDialLinks;
    QString consumePending() override { return std::exchange(pending, QString()); }
    void clearPending() override { ++cleared; }
    void showWindow() override { ++shown; }

    QString pending;
    int shown = 0;
    int cleared = 0;
};
