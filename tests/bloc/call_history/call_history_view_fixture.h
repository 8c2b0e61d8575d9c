#pragma once

// The call history's platform for the screen's tests: QML makes a
// CallHistoryViewFixture, hands its `bloc` to the view and scripts the
// platform.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/call_history/call_history_bloc.h")

namespace tvy {
class CallHistoryBloc;
namespace test {
class CallHistoryBlocFixture;
class CapturedLog;
} // namespace test
} // namespace tvy

class CallHistoryViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::CallHistoryBloc* bloc READ bloc NOTIFY reset)
public:
    explicit CallHistoryViewFixture(QObject* parent = nullptr);
    ~CallHistoryViewFixture() override;

    tvy::CallHistoryBloc* bloc() const;

    // A fresh platform and controller with the first load queued: `my` own
    // calls (every fourth failed), `missed` missed calls, `ai` AI voice agent
    // calls over pages of `pageSize`, spread over the last days.
    Q_INVOKABLE void start(int my, int missed, int ai, bool voiceBot, int pageSize = 25);
    // The own calls fail to load (nothing cached): the error page.
    Q_INVOKABLE void startFailing();
    // Tab reports and AI page requests that reached the controller so far.
    Q_INVOKABLE int tabReports() const;
    Q_INVOKABLE int aiPageRequests() const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    void open(bool voiceBot);

    std::unique_ptr<tvy::test::CapturedLog> log_;
    std::unique_ptr<tvy::test::CallHistoryBlocFixture> fixture_;
};
