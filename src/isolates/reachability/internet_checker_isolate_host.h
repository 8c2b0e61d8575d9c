#pragma once

// The main thread's side of the reachability worker: starts it, restarts it
// with back-off when it dies, forwards commands to it and turns its messages
// into signals.

#include "isolates/reachability/internet_checker_messages.h"
#ifndef Q_MOC_RUN // moc cannot read the coroutine headers
#include "platform/async/completer.h"
#include "platform/async/task.h"
#endif

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QThread;

namespace tvy {

class Timer;

class InternetCheckerIsolateHost final : public QObject {
    Q_OBJECT
public:
    // What runs on a new worker thread; tests wrap the real one.
    using EntryPoint = std::function<void(InternetCheckerSpawnPayload)>;

    explicit InternetCheckerIsolateHost(InternetCheckerConfig config, EntryPoint entry = {},
                                        QObject* parent = nullptr);
    ~InternetCheckerIsolateHost() override;

    // Starts the worker when none runs or starts; completes when its handshake
    // arrived or the start failed.
    Task<void> start();
    void notifyConnectivity(bool hasNetworkInterface);
    void beginWakeGrace();
    // The verdict after one extra round; none without a worker, on time-out or
    // when the worker is lost meanwhile.
    Task<std::optional<bool>> refreshReachability();

    bool isRunning() const { return commandPort_.has_value(); }
    bool isRespawnScheduled() const;
    int respawnAttempts() const { return attempts_; }
    const InternetCheckerConfig& config() const { return config_; }

signals:
    void roundCompleted(const tvy::RoundCompletedMessage& message);
    void logged(const tvy::WorkerLogMessage& message);

private:
    struct PendingRefresh;

    Task<void> spawn();
    void onMessage(InternetCheckerMessage m);
    void send(InternetCheckerCommand c);
    void onWorkerLost(const std::string& reason);
    void teardown();
    void completeRefresh(int id, std::optional<bool> result);
    void hostLog(std::string message, std::optional<std::string> error = {});

    InternetCheckerConfig config_;
    EntryPoint entry_;
    std::optional<SendPort<InternetCheckerCommand>> commandPort_;
    std::optional<ConnectivityChangedCommand> lastConnectivity_;
    bool heldWakeGrace_ = false;
    std::map<int, std::unique_ptr<PendingRefresh>> pending_;
    int nextRefreshId_ = 0;
    int attempts_ = 0;

    QPointer<QThread> worker_;
    std::vector<QPointer<QThread>> liveThreads_;
    std::unique_ptr<ReceivePort<InternetCheckerMessage>> messages_;
    std::unique_ptr<ReceivePort<std::monostate>> exit_;
    std::unique_ptr<ReceivePort<std::string>> errors_;
    std::optional<Completer<bool>> handshake_;
    std::unique_ptr<Timer> handshakeTimer_;
    std::unique_ptr<Timer> respawnTimer_;
    std::unique_ptr<Timer> resetTimer_;
};

} // namespace tvy
