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

// What both views share: the monitor they read, and their switch, off while
// the view is not shown (reads stop until it is on again).
class NetworkQualityViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    // The monitor read (the process's own unless set before completion).
    Q_PROPERTY(QObject* monitor READ monitorObject WRITE setMonitor NOTIFY monitorChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    QObject* monitorObject() const;
    void setMonitor(QObject* monitor);
    bool active() const { return active_; }
    void setActive(bool on);

    void classBegin() override {}
    // Reads the grade again (the timer's and the monitor's doing).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void monitorChanged();
    void activeChanged();
    void changed();

protected:
    explicit NetworkQualityViewModel(QObject* parent) : QObject(parent) {}
    AppNetworkQualityMonitor& monitor() const;
    // From completion on: the monitor is fixed and its changes are read.
    void start();
    // Reads the grade; true when what the view shows changed.
    virtual bool reread() = 0;

private:
    QPointer<AppNetworkQualityMonitor> monitor_;
    bool active_ = true;
    bool started_ = false;
};

class NetworkIssuesToastModel : public NetworkQualityViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    static constexpr Millis kReread{3000};

    explicit NetworkIssuesToastModel(QObject* parent = nullptr);
    ~NetworkIssuesToastModel() override;

    bool shown() const { return rule_.shown(); }
    Q_INVOKABLE void dismiss();

    void componentComplete() override;

private:
    bool reread() override;

    NetworkIssuesToastRule rule_;
    Timer reread_;
};

class NetworkQualityCallModel : public NetworkQualityViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The call's audio is slow or unstable (no call counts as good).
    Q_PROPERTY(bool issues READ issues NOTIFY changed)

public:
    explicit NetworkQualityCallModel(QObject* parent = nullptr);

    bool issues() const;
    void componentComplete() override;

private:
    bool reread() override;

    NetworkQualityType grade_ = NetworkQualityType::good;
};

} // namespace tvy
