#pragma once

// What the call screen's two network views show: the toast while the
// backend's requests are slow or unstable (until the agent dismisses it for
// as long as the trouble lasts), and the badge while the call's own audio
// suffers. Both read the process-wide network-quality grades.

#include "app/network_quality/network_quality_types.h"
#include "platform/async/clock.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class AppNetworkQualityMonitor;

// The toast's rule: a dismissal lasts until the grade is good again, and a
// new trouble after a good grade shows the toast again.
struct NetworkIssuesToastRule {
    NetworkQualityType last = NetworkQualityType::good;
    bool dismissed = false;

    // True when the grade changed.
    bool update(NetworkQualityType now);
    bool shown() const;
};

class NetworkIssuesToastModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The monitor read (the process's own unless set before completion).
    Q_PROPERTY(QObject* monitor READ monitorObject WRITE setMonitor NOTIFY monitorChanged)
    // Off while the view is not shown: reads stop until it is on again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    static constexpr Millis kReread{3000};

    explicit NetworkIssuesToastModel(QObject* parent = nullptr);
    ~NetworkIssuesToastModel() override;

    QObject* monitorObject() const;
    void setMonitor(QObject* monitor);
    bool active() const { return active_; }
    void setActive(bool on);
    bool shown() const { return rule_.shown(); }

    Q_INVOKABLE void dismiss();
    // Reads the grade again (the timer's and the monitor's doing).
    Q_INVOKABLE void refresh();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void monitorChanged();
    void activeChanged();
    void changed();

private:
    AppNetworkQualityMonitor& monitor() const;

    QPointer<AppNetworkQualityMonitor> monitor_;
    NetworkIssuesToastRule rule_;
    Timer reread_;
    bool active_ = true;
    bool started_ = false;
};

class NetworkQualityCallModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* monitor READ monitorObject WRITE setMonitor NOTIFY monitorChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The call's audio is slow or unstable (no call counts as good).
    Q_PROPERTY(bool issues READ issues NOTIFY changed)

public:
    explicit NetworkQualityCallModel(QObject* parent = nullptr);

    QObject* monitorObject() const;
    void setMonitor(QObject* monitor);
    bool active() const { return active_; }
    void setActive(bool on);
    bool issues() const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void monitorChanged();
    void activeChanged();
    void changed();

private:
    AppNetworkQualityMonitor& monitor() const;
    void refresh();

    QPointer<AppNetworkQualityMonitor> monitor_;
    NetworkQualityType grade_ = NetworkQualityType::good;
    bool active_ = true;
    bool started_ = false;
};

} // namespace tvy
