#pragma once

// The microphone test row's side of the process-wide level test: start and
// stop, whether it runs, the latest level (0..1) and whether the microphone
// counts as active. The test never outlives the row that started it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "platform/async/lifetime.h"
#endif

namespace tvy {

class MicLevelTestService;

class MicLevelTest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)

public:
    static constexpr double kActiveThreshold = 0.02;

    explicit MicLevelTest(QObject* parent = nullptr);
    ~MicLevelTest() override;

    bool running() const { return running_; }
    double level() const { return level_; }
    bool active() const { return isActive(level_); }
    bool failed() const { return failed_; }
    static bool isActive(double level) { return level > kActiveThreshold; }

    Q_INVOKABLE void toggle();
    // A level as the service publishes it (clamped to 0..1).
    Q_INVOKABLE void setLevel(double value);

signals:
    void changed();

private:
    void start();
    void stop();

    MicLevelTestService* service_ = nullptr;
    bool running_ = false;
    bool busy_ = false;
    bool failed_ = false;
    double level_ = 0;
    Lifetime lifetime_;
};

} // namespace tvy
